#include "vexmain/logbook/completionrules.h"

#include <algorithm>
#include <optional>

namespace vx::logbook {

namespace {

// An empty date reads as the zero date, as the data layer gives it.
QDate DayOf(const QDate& Day)
{
    return Day.isValid() ? Day : QDate(1899, 12, 30);
}

int Draw(const TRandomIndex& Random, int Count)
{
    const int k = Random ? Random(Count) : 0;
    return std::clamp(k, 0, Count - 1);
}

// The piece that fills (part of) the hole between the previous trip, ending at Previous on
// PreviousDay, and the row; none when the hole is closed or does not qualify.
std::optional<TCompletionTrip> Piece(int Previous, const QDate& PreviousDay, const TCompletionRow& Row,
                                     const TCompletionSettings& Settings, const TTemplateSource& Templates,
                                     const TRandomIndex& Random)
{
    if (Row.StartKm <= Previous)
        return std::nullopt;
    const QDate day = NextAllowedDay(DayOf(PreviousDay), Settings.Weekdays);
    if (!day.isValid() || !(day < DayOf(Row.Day)) || day < Settings.From || day > Settings.To)
        return std::nullopt;
    const bool capped = Row.StartKm - Previous >= Settings.KmPerDay;
    const int end = capped ? Previous + Settings.KmPerDay : Row.StartKm;
    if (Previous < Settings.KmFrom || end > Settings.KmTo)
        return std::nullopt;

    TCompletionTrip trip;
    trip.StartKm = Previous;
    trip.EndKm = end;
    trip.Day = day;
    const std::vector<TTripTemplate> fitting =
        Templates ? Templates(end - Previous) : std::vector<TTripTemplate>{};
    if (!fitting.empty()) {
        trip.Template = fitting[size_t(Draw(Random, int(fitting.size())))];
        trip.HasTemplate = true;
        if (capped) {
            const int shortest = trip.Template.MinKm;
            const int longest = std::min(Settings.KmPerDay, trip.Template.MaxKm);
            const int extra = longest > shortest ? Draw(Random, longest - shortest) : 0;
            trip.EndKm = Previous + shortest + extra;
        }
    }
    return trip;
}

bool CanComplete(const std::vector<TCompletionRow>& Rows, const TCompletionSettings& Settings)
{
    // A day's kilometres under 1 would give trips of no or negative length for ever.
    return Rows.size() >= 2 && Settings.KmPerDay >= 1 &&
           std::any_of(Settings.Weekdays.begin(), Settings.Weekdays.end(), [](bool On) { return On; });
}

} // namespace

const std::array<const char*, 9>& TemplateColumns()
{
    static const std::array<const char*, 9> columns = {"driver",   "iddriver", "trasa", "ucel", "soukroma",
                                                       "svozikem", "mistophm", "phml",  "phmkc"};
    return columns;
}

QDate NextAllowedDay(const QDate& After, const std::array<bool, 7>& Weekdays)
{
    if (!After.isValid())
        return {};
    for (int step = 1; step <= 7; ++step) {
        const QDate day = After.addDays(step);
        if (Weekdays[size_t(day.dayOfWeek() - 1)])
            return day;
    }
    return {};
}

std::vector<TCompletionTrip> CompleteLogBook(const std::vector<TCompletionRow>& Rows,
                                             const TCompletionSettings& Settings,
                                             const TTemplateSource& Templates, const TRandomIndex& Random)
{
    std::vector<TCompletionTrip> trips;
    if (!CanComplete(Rows, Settings))
        return trips;
    int previous = Rows[0].EndKm;
    QDate previousDay = Rows[0].Day;
    for (size_t i = 1; i < Rows.size(); ++i) {
        // The hole before the row, piece by piece: each new trip is the previous one of the next.
        while (auto trip = Piece(previous, previousDay, Rows[i], Settings, Templates, Random)) {
            trip->Before = int(i);
            previous = trip->EndKm;
            previousDay = trip->Day;
            trips.push_back(std::move(*trip));
        }
        previous = Rows[i].EndKm;
        previousDay = Rows[i].Day;
    }
    return trips;
}

std::vector<TCompletionTrip> CompleteLogBookByWalks(const std::vector<TCompletionRow>& Rows,
                                                    const TCompletionSettings& Settings,
                                                    const TTemplateSource& Templates,
                                                    const TRandomIndex& Random)
{
    std::vector<TCompletionTrip> trips;
    if (!CanComplete(Rows, Settings))
        return trips;
    // The list as it grows: the listed rows (their index) and the new ones (-1).
    struct Listed {
        TCompletionRow Row;
        int Origin;
    };
    std::vector<Listed> list;
    list.reserve(Rows.size());
    for (size_t i = 0; i < Rows.size(); ++i)
        list.push_back({Rows[i], int(i)});
    for (bool inserted = true; inserted;) {
        inserted = false;
        int previous = list[0].Row.EndKm;
        QDate previousDay = list[0].Row.Day;
        for (size_t i = 1; i < list.size(); ++i) {
            if (auto trip = Piece(previous, previousDay, list[i].Row, Settings, Templates, Random)) {
                size_t after = i;
                while (list[after].Origin < 0)
                    ++after;
                trip->Before = list[after].Origin;
                list.insert(list.begin() + std::ptrdiff_t(i), {{trip->StartKm, trip->EndKm, trip->Day}, -1});
                trips.push_back(std::move(*trip));
                inserted = true;
                break;
            }
            previous = list[i].Row.EndKm;
            previousDay = list[i].Row.Day;
        }
    }
    return trips;
}

bool IsWholeNumber(const QString& Text)
{
    bool ok = false;
    Text.trimmed().toInt(&ok);
    return ok && !Text.trimmed().isEmpty();
}

int CompletionNumber(const QString& Text, int Fallback)
{
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    return ok ? value : Fallback;
}

} // namespace vx::logbook
