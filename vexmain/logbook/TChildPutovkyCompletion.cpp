// The log-book window's "Doplnění km": the holes between the listed trips of the selected vehicle
// filled with new, unapproved trips by the wizard's limits, from the approved regular trips.

#include "vexmain/logbook/TChildPutovky.h"

#include "vexmain/logbook/completionrules.h"
#include "vexmain/logbook/triprules.h"

#include "vexmain/shell/TDialogFactory.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/ado/Error.h"
#include "platform/ado/Recordset.h"
#include "platform/win/MessageBox.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTableView>

using namespace vx::logbook;

namespace {

// Rows with idcar 0 serve as the templates, and their startkm and endkm hold the shortest and
// longest length they fit, not odometer readings: a length of 40 matches a row with 30 and 50. The
// length is bound twice, as delka and delkado. TTemplateQuery reads the columns by position, so
// the first nine must stay in the order of TemplateColumns() and the two limits must stay at 9 and
// 10.
const QString TemplateQuery = QStringLiteral(
    "SELECT driver, iddriver, trasa, ucel, soukroma, svozikem, mistophm, phml, phmkc, startkm, endkm "
    "FROM putovky WHERE idcar = 0 AND startkm <= :delka AND endkm >= :delkado AND "
    "odsouhlasena <> 0 ORDER BY klic");

// The 0 among the values belongs to odsouhlasena, so a new trip starts unapproved. Each other
// column has a placeholder of its own, and SpeedButton28Click has to supply a value, even a null
// one, under each of these names.
const QString InsertTrip = QStringLiteral(
    "INSERT INTO putovky (idcar, startkm, endkm, rozdil, uznano, spz, den, mesic, rok, datum, "
    "datumdo, odsouhlasena, driver, iddriver, trasa, ucel, soukroma, svozikem, mistophm, phml, "
    "phmkc, cenakm, cenacelkemkm, celkem) VALUES (:idcar, :startkm, :endkm, :rozdil, :uznano, :spz, "
    ":den, :mesic, :rok, :datum, :datumdo, 0, :driver, :iddriver, :trasa, :ucel, :soukroma, :svozikem, "
    ":mistophm, :phml, :phmkc, :cenakm, :cenacelkemkm, :celkem)");

// The listed rows in the list's order; the list's position is kept.
std::vector<TCompletionRow> ListedRows(vx::ado::Recordset& Rows)
{
    std::vector<TCompletionRow> rows;
    if (Rows.isEmpty())
        return rows;
    // The loop moves the recordset's own position, so the current row is remembered here and gone
    // back to after the last row.
    const vx::ado::Bookmark current = Rows.bookmark();
    const int start = Rows.requireField(QStringLiteral("startkm"));
    const int end = Rows.requireField(QStringLiteral("endkm"));
    const int day = Rows.requireField(QStringLiteral("datum"));
    rows.reserve(size_t(Rows.recordCount()));
    for (Rows.first(); !Rows.eof(); Rows.next()) {
        // A row without a date is kept with an invalid QDate, since its kilometres still count.
        // The handler tests the day with isValid() before proposing it as a limit.
        const QVariant date = Rows.value(day);
        rows.push_back({Rows.value(start).toInt(), Rows.value(end).toInt(),
                        date.isNull() ? QDate() : date.toDateTime().date()});
    }
    Rows.gotoBookmark(current);
    return rows;
}

// The approved regular trips of a length, each length asked of the database once per run.
class TTemplateQuery {
public:
    explicit TTemplateQuery(std::shared_ptr<vx::ado::Connection> Connection)
        : Connection(std::move(Connection))
    {
    }
    std::vector<TTripTemplate> operator()(int Length)
    {
        // A length asked before is answered with a copy of the remembered list. An empty list is
        // remembered too, so a length that no template fits is also queried just once.
        if (const auto known = Known.constFind(Length); known != Known.constEnd())
            return *known;
        std::vector<TTripTemplate> found;
        QSqlQuery q = Connection->select(
            TemplateQuery, {{QStringLiteral("delka"), Length}, {QStringLiteral("delkado"), Length}});
        while (q.next()) {
            TTripTemplate t;
            // Values takes the leading columns by index. The same index later picks the column
            // name from TemplateColumns(), so a column moved in the query would land in the wrong
            // field of the new trip.
            for (size_t c = 0; c < t.Values.size(); ++c)
                t.Values[c] = q.value(int(c));
            t.MinKm = q.value(9).toInt();
            t.MaxKm = q.value(10).toInt();
            found.push_back(std::move(t));
        }
        Known.insert(Length, found);
        return found;
    }

private:
    std::shared_ptr<vx::ado::Connection> Connection;
    QHash<int, std::vector<TTripTemplate>> Known;
};

} // namespace

// Reads the listed trips, lets the user set the limits in the dialog, has CompleteLogBook work out
// the missing trips and inserts them in one transaction. Then it reads the trips again and tells
// the outcome. The limits come back in args, and a cancelled dialog ends the run before anything
// is computed or written.
void TChildPutovky::SpeedButton28Click(QObject*)
{
    TInOutManager* io = InOut();
    if (!io || !ADODataSet1 || !ADODataSet1->active())
        return;
    DBGrid1->setEnabled(false);
    // The guard enables the grid again on each way out, be it an early return, a cancelled dialog
    // or an exception.
    const auto enableGrid = qScopeGuard([this] {
        DBGrid1->setEnabled(true);
        DBGrid1->viewport()->update();
    });

    TLogBookRebuildArgs args;
    // These values stand when fewer than two trips are listed: kilometres from 0 to 0, today for
    // both dates, Monday to Friday when the array is read from Monday.
    args.KmFrom = args.KmTo = QStringLiteral("0");
    args.DateFrom = args.DateTo = QDate::currentDate();
    args.Weekdays = {true, true, true, true, true, false, false};
    args.KmPerDay = QStringLiteral("125");
    std::vector<TCompletionRow> rows;
    try {
        rows = ListedRows(*ADODataSet1);
    } catch (const vx::ado::Error& e) {
        vx::win::messageBox(this, e.message(), vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
        return;
    }
    // The proposed range spans the list from its first start to its last end: trips 1000 to 1040
    // and 1100 to 1150 propose 1000 and 1150. An end row without a valid date leaves today's date
    // in place.
    if (rows.size() >= 2) {
        args.KmFrom = QString::number(rows.front().StartKm);
        args.KmTo = QString::number(rows.back().EndKm);
        if (rows.front().Day.isValid())
            args.DateFrom = rows.front().Day;
        if (rows.back().Day.isValid())
            args.DateTo = rows.back().Day;
    }
    if (!io->ShowLogBookRebuildDialog(args))
        return;
    const QString nothingAdded = QStringLiteral("Doplnění km nepřidalo žádnou jízdu.");
    // Nothing added is told with its reason, the status bar keeps the outcome.
    const auto tellNothing = [&](const TCompletionSettings& Settings) {
        io->SetStatusText(0, nothingAdded);
        vx::win::messageBox(
            this,
            QStringLiteral("Doplnění km nepřidalo žádnou jízdu: %1").arg(NothingAddedReason(rows, Settings)),
            vx::win::CaptionInformation, vx::win::MB_OK | vx::win::MB_ICONINFORMATION);
    };

    TCompletionSettings settings;
    settings.From = args.DateFrom;
    settings.To = args.DateTo;
    settings.KmFrom = CompletionNumber(args.KmFrom, 0);
    settings.KmTo = CompletionNumber(args.KmTo, 0);
    settings.Weekdays = args.Weekdays;
    settings.KmPerDay = CompletionNumber(args.KmPerDay, 100);
    // CompletionRandom, when set, replaces the global generator, which makes the choice of
    // templates repeatable. The default gives an index from 0 to Count - 1.
    const TRandomIndex random = CompletionRandom ? CompletionRandom : [](int Count) {
        return int(QRandomGenerator::global()->bounded(Count));
    };
    // A hole needs a trip on both sides, so a list of none or one ends here with the reason,
    // though only after the dialog was confirmed.
    if (rows.size() < 2) {
        tellNothing(settings);
        return;
    }

    // the end is told in the status bar, also when nothing was added
    QString said;
    const std::shared_ptr<vx::ado::Connection> connection = ADODataSet1->connection();
    try {
        // The template cache lives for this run only, so templates edited in between are seen by
        // the next run. std::ref passes this very object, so the lengths remembered stay in one
        // place.
        TTemplateQuery templates(connection);
        const std::vector<TCompletionTrip> trips =
            CompleteLogBook(rows, settings, std::ref(templates), random);
        // The text also steers the end of the method: nothingAdded leads to the message with the
        // reason, a count goes to the status bar, and an empty text after an error shows neither.
        said = trips.empty() ? nothingAdded : QStringLiteral("Doplněno jízd: %1").arg(trips.size());
        if (!trips.empty()) {
            // Every new trip or none: the rows go in one transaction.
            const int vehicle = SelectedInfo().Key;
            const QString plate = Edit1 ? Edit1->text() : QString();
            // As a typed or dropped trip: the vehicle's driver where no regular trip names one,
            // and its price per km.
            const QString driver = ComboBox7 ? ComboBox7->currentText() : QString();
            const QString pricePerKm = Edit31 ? Edit31->text() : QString();
            connection->beginTransaction();
            try {
                // A new trip from 1040 to 1100 gets 60 both as rozdil and as uznano. Its start and
                // end date are the same midnight, and den, mesic and rok repeat that day in parts.
                for (const TCompletionTrip& t : trips) {
                    vx::ado::Params values{
                        {QStringLiteral("idcar"), vehicle},
                        {QStringLiteral("startkm"), t.StartKm},
                        {QStringLiteral("endkm"), t.EndKm},
                        {QStringLiteral("rozdil"), t.EndKm - t.StartKm},
                        {QStringLiteral("uznano"), t.EndKm - t.StartKm},
                        {QStringLiteral("spz"), plate},
                        {QStringLiteral("den"), t.Day.day()},
                        {QStringLiteral("mesic"), t.Day.month()},
                        {QStringLiteral("rok"), t.Day.year()},
                        {QStringLiteral("datum"), QDateTime(t.Day, QTime(0, 0))},
                        {QStringLiteral("datumdo"), QDateTime(t.Day, QTime(0, 0))},
                    };
                    // A trip without a template still gets an entry for each template column, with
                    // a null value, so that the placeholders of InsertTrip are all bound.
                    for (size_t c = 0; c < TemplateColumns().size(); ++c)
                        values.insert(QString::fromLatin1(TemplateColumns()[c]),
                                      t.HasTemplate ? t.Template.Values[c] : QVariant());
                    // This has to follow the template columns, because it replaces the empty
                    // driver they may have put in. A driver named by the template is kept.
                    if (values.value(QStringLiteral("driver")).toString().isEmpty() && !driver.isEmpty())
                        values.insert(QStringLiteral("driver"), driver);
                    // The price is worked out from the vehicle's price per km and the length as
                    // text, by the rules in triprules.h. When the price per km comes out as 0, the
                    // three price columns are stored as null and not as 0.
                    TTripValues priced;
                    TakeVehiclePricePerKm(priced, pricePerKm);
                    PriceTrip(priced, QString::number(t.EndKm - t.StartKm));
                    const bool hasPrice = DecimalValue(priced.Text(QStringLiteral("cenakm"))) != 0;
                    for (const char* column : {"cenakm", "cenacelkemkm", "celkem"})
                        values.insert(QString::fromLatin1(column),
                                      hasPrice
                                          ? QVariant(DecimalValue(priced.Text(QString::fromLatin1(column))))
                                          : QVariant());
                    connection->execute(InsertTrip, values);
                }
                connection->commitTransaction();
            } catch (...) {
                // Any exception undoes the rows inserted so far and is thrown on. The outer
                // handler then shows a database error, while an exception of another type leaves
                // the method.
                connection->rollbackTransaction();
                throw;
            }
        }
    } catch (const vx::ado::Error& e) {
        vx::win::messageBox(this, e.message(), vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
        said.clear();
    }
    // The list is read again after an error as well, so it shows what the table really holds.
    RequeryTrips();
    UpdateTripCommands();
    if (said == nothingAdded)
        tellNothing(settings);
    else if (!said.isEmpty())
        io->SetStatusText(0, said);
}
