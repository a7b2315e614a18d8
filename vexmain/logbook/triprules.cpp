/*
 * Carries a trip between its values, which are texts kept by column name, and the argument
 * structures of the waybill and trip dialogs. DefaultTripValues starts a new trip,
 * TakeVehiclePricePerKm and PriceTrip fill in its prices, and the To and From pairs copy it into a
 * dialog's arguments and back. Other functions read the texts as numbers and dates, choose the
 * list's columns and captions, and build the conditions for filters and reports. Nothing is
 * remembered between calls; the static tables are constant.
 */
#include "vexmain/logbook/triprules.h"

#include "vexmain/logbook/tripvalues.h"

#include "vexmain/database/utilities.h"
#include "vexmain/shell/TDialogFactory.h"

#include "platform/text/CzechFormat.h"

#include <cmath>
#include <limits>

namespace vx::logbook {

namespace {

QStringList Names(std::initializer_list<const char*> Names)
{
    QStringList list;
    for (const char* n : Names)
        list << QString::fromLatin1(n);
    return list;
}

// The waybill dialog's texts by their place in TWaybillArgs::Texts.
const std::array<const char*, waybill::TextCount>& WaybillColumns()
{
    // Position is the only link: entry i names the column that belongs to Texts[i]. The order must
    // therefore follow the numbering of the dialog's texts, because a swapped pair would put one
    // column's value into another without an error.
    static const std::array<const char*, waybill::TextCount> columns = {
        "startkm", "endkm",   "rozdil",          "uznano",   "cenakm",  "cenacelkemkm",
        "startmh", "endmh",   "rozdilmh",        "uznanomh", "cenamh",  "cenacelkemmh",
        "objem",   "cenao",   "cenacelkemobjem", "celkem",   "cislo",   "spz",
        "driver",  "driver2", "zakaznik",        "phml",     "phmkc",   "addcarspz",
        "hodin",   "cenahod", "cenacelkemhod",   "text1",    "mistophm"};
    return columns;
}

QString MonthDayYear(const QDate& Day)
{
    // The month comes first because a date between # signs in a filter is read that way: 5 March
    // 2024 becomes 3/5/2024, whatever the user's own date format is.
    return QStringLiteral("%1/%2/%3")
        .arg(Day.month())
        .arg(Day.day())
        .arg(Day.year(), 4, 10, QLatin1Char('0'));
}

} // namespace

// Built on the first call and kept for the rest of the run, so callers may hold the reference. The
// other column lists here work the same way.
const QStringList& TripTextColumns()
{
    static const QStringList columns = Names({"startkm",
                                              "endkm",
                                              "rozdil",
                                              "uznano",
                                              "cenakm",
                                              "cenacelkemkm",
                                              "startmh",
                                              "endmh",
                                              "rozdilmh",
                                              "uznanomh",
                                              "cenamh",
                                              "cenacelkemmh",
                                              "objem",
                                              "cenao",
                                              "cenacelkemobjem",
                                              "celkem",
                                              "cislo",
                                              "hodin",
                                              "cenahod",
                                              "cenacelkemhod",
                                              "spz",
                                              "addcarspz",
                                              "driver",
                                              "driver2",
                                              "zakaznik",
                                              "text1",
                                              "phml",
                                              "phmkc",
                                              "trasa",
                                              "ucel",
                                              "mistophm",
                                              "procentasvozikem",
                                              "phmkcl",
                                              "nahradacelkem"});
    return columns;
}

// The km, decimal and plain lists do not overlap, so a column found in one of them has one kind
// only. A column moved to another kind must be taken out of its old list.
const QStringList& TripKmColumns()
{
    static const QStringList columns = Names({"startkm", "endkm", "rozdil", "uznano"});
    return columns;
}

const QStringList& TripDecimalColumns()
{
    static const QStringList columns = Names(
        {"cenakm",        "cenacelkemkm", "startmh", "endmh",           "rozdilmh", "uznanomh",     "cenamh",
         "cenacelkemmh",  "objem",        "cenao",   "cenacelkemobjem", "celkem",   "hodin",        "cenahod",
         "cenacelkemhod", "phml",         "phmkc",   "phmkcl",          "nahrada",  "nahradacelkem"});
    return columns;
}

// procentasvozikem is in neither this list nor the km and decimal ones, so a walk over the three
// does not meet it.
const QStringList& TripPlainColumns()
{
    static const QStringList columns = Names(
        {"cislo", "spz", "addcarspz", "driver", "driver2", "zakaznik", "text1", "trasa", "ucel", "mistophm"});
    return columns;
}

TTripValues DefaultTripValues(const QString& Plate, const QDate& Today)
{
    TTripValues v;
    // Number columns start as "0" and not empty, so they can be read and summed from the start.
    // The "0" in cenakm also tells TakeVehiclePricePerKm that the trip has no price of its own
    // yet.
    for (const char* c :
         {"startkm",         "endkm",    "rozdil",       "uznano", "cenakm",       "cenacelkemkm",  "startmh",
          "endmh",           "rozdilmh", "uznanomh",     "cenamh", "cenacelkemmh", "objem",         "cenao",
          "cenacelkemobjem", "celkem",   "cislo",        "hodin",  "cenahod",      "cenacelkemhod", "phml",
          "phmkc",           "phmkcl",   "nahradacelkem"})
        v.Set(QString::fromLatin1(c), QStringLiteral("0"));
    for (const char* c : {"addcarspz", "driver", "driver2", "zakaznik", "text1", "trasa", "ucel", "mistophm"})
        v.Set(QString::fromLatin1(c), QString());
    v.Set(QStringLiteral("spz"), Plate);
    v.Set(QStringLiteral("procentasvozikem"), QStringLiteral("15"));
    // Written with a comma, the decimal sign that CommaText produces.
    v.Set(QStringLiteral("nahrada"), QStringLiteral("3,5"));
    // Equal days mark a one-day trip. TripDateTo relies on this to move the last day along when
    // the first day is changed.
    v.Datum = v.DatumDo = Today;
    return v;
}

void TakeVehiclePricePerKm(TTripValues& Values, const QString& VehiclePricePerKm)
{
    const QString column = QStringLiteral("cenakm");
    double price = 0, vehiclePrice = 0;
    // The trip's own price wins: the vehicle's is taken only when the trip has none, an unreadable
    // one or 0, and when the vehicle's is above 0. With "0" in the trip and "4,50" at the vehicle
    // the trip gets "4,50"; a trip with "6" keeps it.
    if ((!ReadNumber(Values.Text(column), price) || price == 0) &&
        ReadNumber(VehiclePricePerKm, vehiclePrice) && vehiclePrice > 0)
        Values.Set(column, CommaText(VehiclePricePerKm.trimmed()));
}

// The caller passes the km, so it decides which distance is charged. The price per km must be in
// Values beforehand, so TakeVehiclePricePerKm has to run first where the vehicle's price is to
// count.
void PriceTrip(TTripValues& Values, const QString& Km)
{
    const QString kmPrice = ProductAmountText(Km, Values.Text(QStringLiteral("cenakm")));
    // An empty product is stored as "0", as in a new trip.
    Values.Set(QStringLiteral("cenacelkemkm"), kmPrice.isEmpty() ? QStringLiteral("0") : kmPrice);
    QStringList prices;
    // The km price was set just above and so enters the sum with its new value. The prices for
    // engine hours, volume and hours are added as they stand and are not recalculated here.
    for (const char* column : {"cenacelkemkm", "cenacelkemmh", "cenacelkemobjem", "cenacelkemhod"})
        prices << Values.Text(QString::fromLatin1(column));
    Values.Set(QStringLiteral("celkem"), SumAmountText(prices));
}

// Finds the last day after the first day has changed from OldDatum to Datum. A one-day trip stays
// one: with both days on 1 March and a new first day of 5 March, the last day becomes 5 March. A
// longer trip from 1 to 3 March keeps 3 March when it starts on the 2nd, but ends on the 5th when
// it starts on the 5th.
QDate TripDateTo(const QDate& OldDatum, const QDate& DatumDo, const QDate& Datum)
{
    // Without a valid first day there is nothing to compare with, so the last day stays.
    if (!Datum.isValid())
        return DatumDo;
    if (!DatumDo.isValid() || DatumDo == OldDatum || DatumDo < Datum)
        return Datum;
    return DatumDo;
}

// Continues the series with the highest trailing number and keeps its prefix and width. "A-009"
// and "B-12" give "B-13", because 12 is above 9; "A-009" alone gives "A-010". With no usable
// number the series starts at "1".
QString NextWaybillNumber(const QStringList& Numbers)
{
    QString prefix, digits;
    qulonglong highest = 0;
    for (const QString& number : Numbers) {
        const QString text = number.trimmed();
        qsizetype start = text.size();
        // Walks back over the digits at the end of the text. isDigit also accepts digits of other
        // scripts, which toULongLong does not convert, hence the limit to ASCII.
        while (start > 0 && text.at(start - 1).isDigit() && text.at(start - 1).unicode() < 128)
            --start;
        // At most 18 digits, so that the next one still fits.
        if (start == text.size() || text.size() - start > 18)
            continue;
        const qulonglong value = text.mid(start).toULongLong();
        // On equal numbers the later one in the list supplies the prefix. A number of zeros alone
        // is passed over, which lets highest == 0 mean that none was found.
        if (value >= highest && value > 0) {
            highest = value;
            prefix = text.left(start);
            digits = text.mid(start);
        }
    }
    if (highest == 0)
        return QStringLiteral("1");
    // The old digit count is a minimum width: "009" goes on to "010" and "99" grows to "100". The
    // prefix is joined after arg() has run, so a "%1" inside it is not replaced.
    return prefix + QStringLiteral("%1").arg(highest + 1, int(digits.size()), 10, QLatin1Char('0'));
}

void ToWaybillArgs(const TTripValues& Values, TWaybillArgs& Args)
{
    const auto& columns = WaybillColumns();
    for (size_t i = 0; i < columns.size(); ++i)
        Args.Texts[i] = Values.Text(QString::fromLatin1(columns[i]));
    // Only the first day goes to the dialog, at midnight; FromWaybillArgs works out the last day
    // again.
    Args.Day = QDateTime(Values.Datum, QTime(0, 0));
}

void FromWaybillArgs(const TWaybillArgs& Args, TTripValues& Values)
{
    const auto& columns = WaybillColumns();
    for (size_t i = 0; i < columns.size(); ++i)
        Values.Set(QString::fromLatin1(columns[i]), Args.Texts[i]);
    // The dialog shows no last day.
    Values.DatumDo = TripDateTo(Values.Datum, Values.DatumDo, Args.Day.date());
    // Must follow the TripDateTo call, which needs the former first day. Set earlier, a one-day
    // trip moved back from 5 to 2 March would keep 5 March as its last day and turn into four
    // days.
    Values.Datum = Args.Day.date();
}

// Copies texts unchanged, so the dialog gets numbers just as the trip holds them. A field added
// here needs its counterpart in FromTripArgs if the dialog may change it.
void ToTripArgs(const TTripValues& Values, TTripArgs& Args)
{
    const auto t = [&](const char* c) { return Values.Text(QString::fromLatin1(c)); };
    Args.StartKm = t("startkm");
    Args.EndKm = t("endkm");
    Args.DifferenceKm = t("rozdil");
    Args.AcceptedKm = t("uznano");
    Args.Plate = t("spz");
    Args.Driver = t("driver");
    Args.Date = QDateTime(Values.Datum, QTime(0, 0));
    Args.DateTo = QDateTime(Values.DatumDo, QTime(0, 0));
    Args.FuelLitres = t("phml");
    Args.FuelAmount = t("phmkc");
    Args.RefuellingPlace = t("mistophm");
    Args.Route = t("trasa");
    Args.Purpose = t("ucel");
    Args.WithTrailer = Values.SVozikem;
    Args.PrivateTrip = Values.Soukroma;
    Args.TrailerPercentage = t("procentasvozikem");
    Args.PricePerLitre = t("phmkcl");
    Args.Nahrada = t("nahrada");
    Args.Compensation = t("nahradacelkem");
}

// Takes back what the dialog returns, except AcceptedKm: uznano keeps the value that the trip had
// before.
void FromTripArgs(const TTripArgs& Args, TTripValues& Values)
{
    const auto set = [&](const char* c, const QString& Text) { Values.Set(QString::fromLatin1(c), Text); };
    set("startkm", Args.StartKm);
    set("endkm", Args.EndKm);
    set("rozdil", Args.DifferenceKm);
    set("spz", Args.Plate);
    set("driver", Args.Driver);
    // Read before Datum is replaced, for the same reason as in FromWaybillArgs. Here the last day
    // comes from the dialog, yet it still follows the first day when it was left at the old one or
    // lies before the new one.
    Values.DatumDo = TripDateTo(Values.Datum, Args.DateTo.date(), Args.Date.date());
    Values.Datum = Args.Date.date();
    set("phml", Args.FuelLitres);
    set("phmkc", Args.FuelAmount);
    set("mistophm", Args.RefuellingPlace);
    set("trasa", Args.Route);
    set("ucel", Args.Purpose);
    Values.SVozikem = Args.WithTrailer;
    Values.Soukroma = Args.PrivateTrip;
    set("procentasvozikem", Args.TrailerPercentage);
    set("phmkcl", Args.PricePerLitre);
    set("nahrada", Args.Nahrada);
    set("nahradacelkem", Args.Compensation);
}

// Reads km as a whole number, with halves going up; text that is no number, or one that does not
// fit an int, gives 0.
int WholeKm(const QString& Text)
{
    QString digits = Text;
    // Blanks and no-break spaces may group the thousands: "12 345,5" is read as 12345.5 and gives
    // 12346.
    digits.remove(QLatin1Char(' '));
    digits.remove(QChar(0x00A0));
    double value = 0;
    if (!ReadNumber(digits, value) || !std::isfinite(value))
        return 0;
    // Halves go up for negative values too, so -2.5 gives -2 where std::round would give -3.
    const double rounded = std::floor(value + 0.5);
    // Checked before the cast, which is undefined outside the int range. Such a number gives 0 and
    // is not cut to the limit as in VolumeCapacityCm3.
    if (rounded > std::numeric_limits<int>::max() || rounded < std::numeric_limits<int>::min())
        return 0;
    return static_cast<int>(rounded);
}

double DecimalValue(const QString& Text)
{
    double value = 0;
    // Infinity and NaN count as no number. Unlike WholeKm, this removes no grouping blanks before
    // reading.
    return ReadNumber(Text, value) && std::isfinite(value) ? value : 0;
}

int WholeNumber(const QString& Text)
{
    // toInt itself gives 0 for an integer too large for an int, so overflow ends like any other
    // unusable text.
    return IsIntegerText(Text) ? Text.toInt() : 0;
}

QDate TripDate(const QString& Text)
{
    // Drops a time of day: "5.3.2024 14:30" is parsed as "5.3.2024". Trimming comes first because
    // a leading blank would make the first section empty.
    return vx::text::parseDate(Text.trimmed().section(QLatin1Char(' '), 0, 0));
}

const std::array<TTripColumn, 41>& TripColumns()
{
    // The order counts, since TripColumnsShown answers by the same positions. The last value of an
    // entry is its visibility where no rule there applies. The number of entries is part of the
    // type, so a new column needs it raised in the return type as well.
    static const std::array<TTripColumn, 41> columns = {{
        {"klic", "", 0, false},
        {"idklic", "", 0, false},
        {"poradi", "", 0, false},
        {"cislo", "Číslo", 50, true},
        {"idcar", "", 0, false},
        {"spz", "", 0, false},
        {"znacka", "", 0, false},
        {"mesic", "Měsíc", 0, false},
        {"den", "", 0, false},
        {"rok", "", 0, false},
        {"datum", "", 60, true},
        {"trasa", "", 200, true},
        {"ucel", "Účel", 100, true},
        {"startkm", "Poč. km", 50, true},
        {"endkm", "Kon. km", 50, true},
        {"rozdil", "Rozdíl km", 50, true},
        {"uznano", "Uznáno km", 50, true},
        {"startmh", "Poč. Mh", 50, true},
        {"endmh", "Kon. Mh", 50, true},
        {"rozdilmh", "Rozdíl Mh", 50, true},
        {"uznanomh", "Uznáno Mh", 50, true},
        {"objem", "", 50, true},
        {"driver", "Řidič", 50, true},
        {"iddriver", "", 0, false},
        {"driver2", "Závozník", 50, true},
        {"iddriver2", "", 0, false},
        {"zakaznik", "Zákazník", 50, true},
        {"idzakaznik", "", 0, false},
        {"phml", "PHM l", 50, true},
        {"phmkc", "PHM Kč", 50, true},
        {"cenakm", "Cena za 1km", 50, true},
        {"cenamh", "Cena za 1Mh", 50, true},
        {"procent", "", 0, false},
        {"cenao", "Cena za 1objem", 50, true},
        {"celkem", "", 50, true},
        {"cenacelkemkm", "Cena za km", 50, true},
        {"cenacelkemobjem", "Cena za objem", 50, true},
        {"cenacelkemmh", "Cena za Mh", 50, true},
        {"text1", "Poznámka", 0, false},
        {"nahradacelkem", "Náhrada", 50, true},
        {"odsouhlasena", "Ok", 50, true},
    }};
    return columns;
}

// Decides for the log book or the waybill list which columns appear, one flag for each entry of
// TripColumns in its order. In the log book the three km readings show even with Km off, and
// EngineHours and Volume have no effect.
std::vector<bool> TripColumnsShown(bool Km, bool EngineHours, bool Volume, bool LogBook)
{
    const auto& columns = TripColumns();
    std::vector<bool> shown(columns.size());
    const auto in = [](const QString& f, std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (f == QLatin1String(n))
                return true;
        return false;
    };
    for (size_t i = 0; i < columns.size(); ++i) {
        const QString f = QString::fromLatin1(columns[i].Field);
        // The table's own setting holds for columns that no rule below names, so datum, driver,
        // phml and phmkc show in both lists, while keys such as klic and idcar stay hidden.
        bool s = columns[i].Shown;
        // The name groups in this chain do not overlap, so the order of the tests does not matter.
        // A field put into two groups would follow the first one only.
        if (in(f, {"cislo", "driver2", "zakaznik", "celkem"}))
            s = !LogBook;
        else if (in(f, {"startkm", "endkm", "rozdil"}))
            s = LogBook || Km;
        else if (in(f, {"uznano", "cenakm", "cenacelkemkm"}))
            s = !LogBook && Km;
        else if (in(f, {"startmh", "endmh", "rozdilmh", "uznanomh", "cenamh", "cenacelkemmh"}))
            s = !LogBook && EngineHours;
        else if (in(f, {"objem", "cenao", "cenacelkemobjem"}))
            s = !LogBook && Volume;
        else if (in(f, {"trasa", "ucel", "nahradacelkem", "odsouhlasena"}))
            s = LogBook;
        shown[i] = s;
    }
    return shown;
}

// The place in the array carries the meaning: new, edit, delete.
std::array<QString, 3> TripMenuCaptions(bool LogBook)
{
    if (LogBook)
        return {QStringLiteral("Nová jízda"), QStringLiteral("Editovat jízdu"),
                QStringLiteral("Smazat jízdu")};
    return {QStringLiteral("Nová puťovka"), QStringLiteral("Editovat puťovku"),
            QStringLiteral("Smazat puťovku")};
}

QString MonthPeriodCondition(int MonthIndex, int Year)
{
    // Without a month there is no condition at all, not even on the year. Month 3 of 2024 gives
    // "(mesic=3) and (rok=2024)".
    if (MonthIndex <= 0)
        return {};
    return QStringLiteral("(mesic=%1) and (rok=%2)").arg(MonthIndex).arg(Year, 4, 10, QLatin1Char('0'));
}

QString DialogFilterCondition(const QDate& From, const QDate& To, const QString& Customer)
{
    // For a last day of 31 March 2024 the upper bound is datum<#4/1/2024#. Both dates must be
    // valid, since an invalid one would be written as 0/0/0000.
    QString condition =
        // the whole last day: a trip may be stored with its time of day
        QStringLiteral("(datum>=#%1#) AND (datum<#%2#)").arg(MonthDayYear(From), MonthDayYear(To.addDays(1)));
    // An empty customer adds nothing, so the days alone filter the trips.
    if (!Customer.isEmpty())
        condition += QStringLiteral(" AND (zakaznik LIKE %1)").arg(QuotedText(Customer));
    return condition;
}

// Picks the report, its condition and the key of the current trip by the kind of node. The key is
// passed on only for a single vehicle; the other requests leave it empty.
TTripPrint TripPrintRequest(const TNodeInfo& Node, int CurrentKey)
{
    // Tested first, so a single vehicle gets its own trips: key 7 gives "(putovky.idcar=7)".
    if (Node.IsVehicle())
        return {QStringLiteral("PutovkyVA"), QStringLiteral("(putovky.idcar=%1)").arg(Node.Key),
                QString::number(CurrentKey)};
    if (Node.Own == TGroup::Vehicles || Node.Own == TGroup::RetiredVehicles)
        return {QStringLiteral("PutovkyV"), {}, {}};
    // A driver's trips are found by the node's caption and not by a key, so a trip whose driver
    // text differs from the caption is left out.
    if (Node.IsDriver())
        return {QStringLiteral("PutovkyRR"),
                QStringLiteral("(putovky.driver LIKE %1)").arg(QuotedText(Node.Caption)),
                {}};
    // The remaining nodes get a report without a condition.
    return {QStringLiteral("PutovkyR"), {}, {}};
}

} // namespace vx::logbook
