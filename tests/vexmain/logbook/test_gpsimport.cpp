// "Import GPS" of the log-book window as the program makes it, over the fixture firm and a map
// of twenty settlements: the trips a track makes, the table dialog of a track database, the run's
// stops (a bad time, "Stop") and the vehicle kept for the whole run; the rules underneath.

#include "gpssupport.h"
#include "registersupport.h"

#include "vexmain/database/utilities.h"
#include "vexmain/engine/TBussinessManager.h"
#include "vexmain/engine/ui/TVypProDlg.h"
#include "vexmain/exchange/catalogtables.h"
#include "vexmain/logbook/TVyberTabulkyDlg.h"
#include "vexmain/logbook/gpsrules.h"
#include "vexmain/shell/TInOutManager.h"

#include "common/ModalSupport.h"
#include "platform/ado/ConnectionText.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/RecordsetXml.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <limits>

using namespace vx::logbook;

namespace vx::test {
namespace {

// ---------------------------------------------------------------------------------------------
// The rules

TEST(GpsRules, KilometresAreTenthsRoundedAndTheGrowthStartsAgainAfterARestart)
{
    // A unit is a tenth of a kilometre and half a kilometre goes up: 4.9 units give 0 and 5 give
    // 1. Negative input and NaN give 0, so the result can be added to an odometer without a check
    // of its own.
    const struct {
        double units;
        qint64 km;
    } kms[] = {{0, 0}, {4.9, 0}, {5, 1}, {19, 2}, {120, 12}, {129.9, 13}, {328.6, 33}, {-1, 0}};
    for (const auto& c : kms)
        EXPECT_EQ(GpsKm(c.units), c.km) << c.units;
    EXPECT_EQ(GpsKm(std::numeric_limits<double>::quiet_NaN()), 0);
    // A distance not below the last one grows by the difference, 260 after 120 giving 140. A
    // smaller one means the counter began again, so the whole new reading counts: 80 after 500 is
    // 80, not -420.
    const struct {
        double distance, last, growth;
    } growths[] = {{120, 0, 120}, {260, 120, 140}, {80, 80, 0}, {80, 500, 80}};
    for (const auto& c : growths)
        EXPECT_DOUBLE_EQ(GpsGrowth(c.distance, c.last), c.growth) << c.distance << " after " << c.last;
}

// The pieces of a track are cut where the settlement changes; they sum to the track's km.
TEST(GpsRules, TheTripsOfATrackSumToItsKilometres)
{
    const QVariant t(QDateTime(QDate(2024, 3, 5), QTime(8, 0)));
    // The expected km are differences of rounded running totals, not rounded pieces. With changes
    // at 6, 12, 18 and 24 units the totals round to 1, 1, 2 and 2 km, which gives 1, 0, 1, 0 after
    // the opening 0. Rounding each piece of 6 units by itself would give 4 km for a track of 2.4.
    const struct {
        const char* name;
        std::vector<std::pair<const char*, double>> points; // settlement, distance in units
        std::vector<qint64> km;
    } cases[] = {
        // 32,86 km in seven pieces, the last one driven on after its change: 33 km, not 25.
        {"track of 32,86 km",
         {{"A", 0}, {"B", 48}, {"C", 127}, {"D", 136}, {"E", 211}, {"F", 219}, {"G", 298.6}, {"G", 328.6}},
         {0, 5, 8, 1, 7, 1, 11}},
        // Pieces under 1 km carry what they drove into the next.
        {"pieces under 1 km", {{"A", 0}, {"B", 6}, {"C", 12}, {"D", 18}, {"E", 24}}, {0, 1, 0, 1, 0}},
        // The counter restarted at B: the growth starts again from 0.
        {"restarted counter", {{"A", 0}, {"A", 500}, {"B", 80}, {"C", 100}}, {0, 58, 2}},
        // Standing still between two changes is no distance.
        {"standing still", {{"A", 100}, {"B", 100}, {"C", 150}}, {10, 0, 5}},
        {"one settlement", {{"A", 0}, {"A", 100}, {"A", 255}}, {26}},
        {"no settlement", {{"", 0}, {"", 100}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TGpsTripSplitter splitter;
        std::vector<qint64> km;
        double driven = 0, last = 0;
        for (const auto& [town, dist] : c.points) {
            // The test adds up the growth on its own, restarts included, so the sum below is
            // compared with a figure that does not come from the splitter.
            driven += GpsGrowth(dist, last);
            last = dist;
            if (const auto trip = splitter.Next(QString::fromUtf8(town), dist, t))
                km.push_back(trip->Km);
        }
        // A trip is handed out when the next change comes, so the last one is still held here.
        // Finish also adds what was driven after that change: the last piece of the first case
        // runs from 219 to 328.6 units, 33 - 22 = 11 km.
        if (const auto trip = splitter.Finish())
            km.push_back(trip->Km);
        // The trip under way is given out once; a second Finish has nothing left.
        EXPECT_FALSE(splitter.Finish());
        EXPECT_EQ(km, c.km);
        qint64 sum = 0;
        for (qint64 k : km)
            sum += k;
        if (!km.empty())
            EXPECT_EQ(sum, GpsKm(driven));
    }
}

TEST(GpsRules, ADistanceThatIsNoSaneNumberStopsTheImportBeforeAnyTrip)
{
    using vx::ado::Field;
    using vx::ado::FieldType;
    const QVariant time(QDateTime(QDate(2024, 3, 5), QTime(8, 0)));
    // The bad value sits in the third of four records, with good ones around it. Numbers,
    // infinities, NaN and texts must all be refused, and the shown text is what the message will
    // quote; a number just over the bound keeps its digits instead of turning into an exponent.
    const struct {
        QVariant distance;
        const char* shown;
    } cases[] = {
        {1e300, "1e+300"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-5000.0, "-5000"},
        {QStringLiteral("inf"), "inf"},
        {MaxGpsDistance + 1, "100000001"},
        {QStringLiteral("abc"), "abc"},
        {QStringLiteral("12 km"), "12 km"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        vx::ado::Recordset track;
        // Variant columns let one track hold numbers and texts in the same field, so a text
        // reaches the check unconverted.
        track.openWith(
            {{QStringLiteral("VZDALENOST"), FieldType::Variant}, {QStringLiteral("CAS"), FieldType::Variant}},
            {{0.0, time}, {50.0, time}, {c.distance, time}, {200.0, time}});
        track.first();
        int lookups = 0, written = 0;
        TGpsImportSteps steps;
        steps.NearestTown = [&](const QString&, const QString&) {
            ++lookups;
            return QStringLiteral("L%1 0 0").arg(lookups);
        };
        steps.MunicipalityName = [](const QString& Code) { return Code; };
        steps.WriteTrip = [&](const TGpsTrip&) { ++written; };
        TGpsColumns columns;
        columns.Distance = QStringLiteral("VZDALENOST");
        columns.Time = QStringLiteral("CAS");
        const TGpsImportResult result = RunGpsImport(track, columns, steps);
        EXPECT_TRUE(result.BadDistance);
        // Records are numbered from 1 for the user, while Records, the count of those processed,
        // stays 0 because the check runs over the whole track before the walk begins.
        EXPECT_EQ(result.Record, 3);
        EXPECT_EQ(result.Error, QString::fromUtf8(c.shown));
        EXPECT_EQ(result.Records, 0);
        EXPECT_EQ(written, 0);
        EXPECT_EQ(lookups, 0) << "checked before the map is asked";
    }
    // The bound itself and a distance of 0 are distances; an empty text counts as no value.
    EXPECT_EQ(GpsValueNumber(QStringLiteral(" 1,5 ")), 1.5);
    // Blank text and a null value read as 0 and so pass the check, whereas text that is no number
    // yields a value that GpsDistanceValid refuses.
    EXPECT_EQ(GpsValueNumber(QStringLiteral("  ")), 0);
    EXPECT_EQ(GpsValueNumber(QVariant()), 0);
    EXPECT_FALSE(GpsDistanceValid(GpsValueNumber(QStringLiteral("x1"))));
    EXPECT_TRUE(GpsDistanceValid(MaxGpsDistance));
    EXPECT_TRUE(GpsDistanceValid(0));
    // Even the largest accepted distance converts exactly to whole kilometres.
    EXPECT_EQ(GpsKm(MaxGpsDistance), qint64(MaxGpsDistance) / 10);
    EXPECT_EQ(GpsDistanceMessage(3, QStringLiteral("-5000")),
              QStringLiteral("Vzdálenost „-5000“ v 3. záznamu stopy není číslo od 0 do 100000000. "
                             "Nic nebylo importováno."));
}

TEST(GpsRules, TheTripsOfATrackFollowTheChangesOfSettlement)
{
    TGpsTripSplitter splitter;
    const QVariant t(QDateTime(QDate(2024, 3, 5), QTime(8, 0)));
    QStringList trips;
    // Running totals of 10, 70 and 90 units at the three changes round to 1, 7 and 9 km, so the
    // trips have 1, 6 and 2 km. The points at 50 and 75 bring no change of settlement and just
    // move the total on.
    const struct {
        const char* town;
        double dist;
    } points[] = {{"", 0}, {"A", 10}, {"A", 50}, {"", 70}, {"", 75}, {"B", 90}};
    const auto add = [&](const std::optional<TGpsTrip>& trip) {
        if (trip)
            trips << trip->Text + QLatin1Char('|') + QString::number(trip->Km) + QLatin1Char('|') +
                         trip->Date;
    };
    for (const auto& p : points)
        add(splitter.Next(QString::fromUtf8(p.town), p.dist, t));
    // The trip to B is still under way: each change hands back the trip before it.
    EXPECT_EQ(trips, (QStringList{QStringLiteral(" - A|1|5.3.2024"), QStringLiteral("A - |6|5.3.2024")}));
    // The throw must leave the splitter usable and the point uncounted. Had the 100 units been
    // taken in, the trip to B would end at 10 km and show 3 instead of 2.
    EXPECT_THROW(splitter.Next(QStringLiteral("C"), 100, QStringLiteral("zítra")), TGpsTimeError);
    // A first point without a settlement is no change; a missing settlement closes the trip; the
    // point with the bad time is not counted.
    add(splitter.Finish());
    EXPECT_EQ(trips, (QStringList{QStringLiteral(" - A|1|5.3.2024"), QStringLiteral("A - |6|5.3.2024"),
                                  QStringLiteral(" - B|2|5.3.2024")}));
}

TEST(GpsRules, TextsOfTracks)
{
    // The code is the part before the first blank. A text without a blank is not a map answer and
    // gives no code, which later means no settlement.
    EXPECT_EQ(SettlementCode(QStringLiteral("L7 -100 -200")), QStringLiteral("L7"));
    EXPECT_EQ(SettlementCode(QStringLiteral("L7")), QString());
    EXPECT_EQ(SettlementCode(QString()), QString());
    // A large double must not be written with an exponent, because the text goes on to
    // FormatDegMinSec. A coordinate unit is 1/3,600,000 of a degree: 176400000 / 3600000 = 49
    // degrees.
    EXPECT_EQ(GpsValueText(QVariant(180000000.0)), QStringLiteral("180000000"));
    EXPECT_EQ(GpsValueText(QVariant(176400000)), QStringLiteral("176400000"));
    EXPECT_EQ(FormatDegMinSec(GpsValueText(QVariant(176400000.0))), QString::fromUtf8("49°00'00.0\""));
    EXPECT_DOUBLE_EQ(GpsValueNumber(QStringLiteral("12,5")), 12.5);
    EXPECT_EQ(GpsSaveFileName(QStringLiteral("/x/jizda1")), QStringLiteral("/x/jizda1.xml"));
    EXPECT_EQ(GpsSaveFileName(QStringLiteral("/x/JIZDA.XML")), QStringLiteral("/x/JIZDA.XML"));
    // The trip number goes into the filter unquoted, so anything but a whole number gives an empty
    // filter, as does the entry for all trips. A column name with blanks is put in brackets.
    EXPECT_EQ(GpsTripFilter(QStringLiteral("ID_JIZDY"), QStringLiteral("7")), QStringLiteral("(ID_JIZDY=7)"));
    EXPECT_EQ(GpsTripFilter(QStringLiteral("ID_JIZDY"), GpsAllTripsText()), QString());
    EXPECT_EQ(GpsTripFilter(QStringLiteral("ID_JIZDY"), QStringLiteral("1,5")), QString());
    EXPECT_EQ(GpsTripFilter(QStringLiteral("číslo jízdy"), QStringLiteral("2")),
              QStringLiteral("([číslo jízdy]=2)"));
    // A closing bracket inside the name is doubled; otherwise it would end the name early and the
    // rest would be read as SQL.
    EXPECT_EQ(GpsTableQuery(QStringLiteral("SELECT  * FROM "), QStringLiteral("a]b")),
              QStringLiteral("SELECT  * FROM [a]]b]"));
}

TEST(GpsRules, ATrackPathStaysOneValueOfTheConnectionText)
{
    // The path holds semicolons, a quote and what look like further items. Reading the item back
    // must give the whole path, which shows that the text was quoted and that no second Data
    // Source or Mode came in.
    const QString odd = QStringLiteral("/tmp/a;Mode=Read;Data Source=/etc/x\"y.mdb");
    const QString text = GpsSourceConnectionString(odd);
    EXPECT_EQ(vx::ado::connectionItem(text, QStringLiteral("Data Source")), odd);
    EXPECT_EQ(vx::ado::providerOfText(text), vx::ado::ProviderJet);
    EXPECT_EQ(vx::ado::udlFileName(GpsSourceConnectionString(QStringLiteral("/tmp/a;b.UDL"))),
              QStringLiteral("/tmp/a;b.UDL"));
    // An XML track is no database, and the empty text tells the caller so.
    EXPECT_EQ(GpsSourceConnectionString(QStringLiteral("/tmp/track.xml")), QString());
}

TEST(GpsRules, ThePlayerStepsToTheEndsAndRepeats)
{
    // Plays at most five ticks over ten records, so a repeating walk ends as well. The record of
    // one step is the start of the next, and a jump is marked in the text to tell it from a plain
    // step.
    const auto walk = [](bool Forward, int From, int Step, bool Repeat) {
        QStringList seen;
        int recNo = From;
        for (int tick = 0; tick < 5; ++tick) {
            const TGpsStep s =
                Forward ? GpsStepForward(recNo, 10, Step, Repeat) : GpsStepBackward(recNo, 10, Step, Repeat);
            if (s.Action == TGpsStep::Stop) {
                seen << QStringLiteral("stop");
                break;
            }
            seen << (s.Action == TGpsStep::Jump ? QStringLiteral("jump %1") : QStringLiteral("%1"))
                        .arg(s.Record);
            recNo = s.Record;
        }
        return seen.join(QLatin1Char(' '));
    };
    EXPECT_EQ(walk(true, 1, 3, false), QStringLiteral("4 7 10 stop"));
    // Reaching the end and jumping are two ticks: 10 is shown first, and the next tick goes to
    // record 1.
    EXPECT_EQ(walk(true, 7, 3, true), QStringLiteral("10 jump 1 4 7 10"));
    EXPECT_EQ(walk(false, 10, 3, false), QStringLiteral("7 4 1 stop"));
    // A step of 3 back from record 2 would land at -1; it is held at 1, so the first record is
    // shown before the jump.
    EXPECT_EQ(walk(false, 2, 3, true), QStringLiteral("1 jump 10 7 4 1"));
    EXPECT_EQ(GpsStepValue(QStringLiteral("3")), 3);
    // A step must be a whole number from 1 up; for the interval below the lower bound is 10.
    for (const char* refused : {"0", "-2", "x", "", "1,5"})
        EXPECT_FALSE(GpsStepValue(QString::fromUtf8(refused))) << refused;
    EXPECT_EQ(GpsIntervalValue(QStringLiteral("50")), 50);
    EXPECT_EQ(GpsIntervalValue(QStringLiteral("10")), 10);
    for (const char* refused : {"9", "0", "-100", "abc"})
        EXPECT_FALSE(GpsIntervalValue(QString::fromUtf8(refused))) << refused;
}

TEST(CatalogTables, TablesAreFoundByNameInAnyLetterCase)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("src.mdb"));
    // In plain character order the capital M would come before the small j. The indexes expected
    // below hold only because the sorting ignores letter case.
    const QJsonObject tables{{QStringLiteral("MSysObjects"), QJsonArray{QJsonArray{QStringLiteral("Id")}}},
                             {QStringLiteral("jizdy"), QJsonArray{QJsonArray{QStringLiteral("x")}}}};
    RunGpsTrackTool({QStringLiteral("db"), db}, QJsonDocument(tables).toJson());
    const QString text = GpsSourceConnectionString(db);
    // The catalog lists its tables by name, letter case aside.
    EXPECT_EQ(FindCatalogTableIndex(text, QStringLiteral("JIZDY")), 0);
    EXPECT_EQ(FindCatalogTableIndex(text, QStringLiteral("msysobjects")), 1);
    // A part of a name is no match. A database that does not exist and an empty connection text
    // give -1 as well, so the caller has a single failure value to test.
    EXPECT_EQ(FindCatalogTableIndex(text, QStringLiteral("jizd")), -1);
    EXPECT_EQ(FindCatalogTableIndex(GpsSourceConnectionString(dir.filePath(QStringLiteral("none.mdb"))),
                                    QStringLiteral("jizdy")),
              -1);
    EXPECT_EQ(FindCatalogTableIndex(QString(), QStringLiteral("jizdy")), -1);
}

// ---------------------------------------------------------------------------------------------
// The import reading a track file row by row against the reading it replaced: the whole file
// loaded into a recordset and the walk over its records, kept here as it was.

TGpsImportResult WalkAsBefore(vx::ado::Recordset& Track, const TGpsColumns& Columns,
                              const TGpsImportSteps& Steps)
{
    TGpsImportResult result;
    // The caller must have placed the recordset on its first record: the count covers the whole
    // set, but the walk begins where the cursor stands.
    const int n = Track.recordCount();
    // An unnamed column gets -1, which the value lambda turns into a null value, so a track
    // without that column can still be walked.
    const auto column = [&Track](const QString& Name) {
        return Name.isEmpty() ? -1 : Track.fieldIndex(Name);
    };
    const int lonField = column(Columns.Longitude), latField = column(Columns.Latitude);
    const int timeField = column(Columns.Time), distField = column(Columns.Distance);
    const auto value = [&Track](int Field) { return Field < 0 ? QVariant() : Track.value(Field); };
    // The distances are checked in a pass of their own, so that a bad one late in the track stops
    // the run before a question is asked or a trip written. The bookmark remembers where the walk
    // has to begin.
    if (distField >= 0 && n > 0 && !Track.eof()) {
        const vx::ado::Bookmark start = Track.bookmark();
        for (int i = 0; i < n && !Track.eof(); ++i, Track.next()) {
            const QVariant distance = Track.value(distField);
            if (!GpsDistanceValid(GpsValueNumber(distance))) {
                result.BadDistance = true;
                result.Record = i + 1;
                result.Error = GpsDistanceText(distance);
                return result;
            }
        }
        // Without this the cursor would stand at the end after the check, and the loop below would
        // process nothing.
        Track.gotoBookmark(start);
    }
    TGpsTripSplitter splitter;
    QString message;
    const auto write = [&](const std::optional<TGpsTrip>& Trip) {
        if (!Trip)
            return;
        Steps.WriteTrip(*Trip);
        ++result.Trips;
    };
    for (int i = 0; i < n && !Track.eof(); ++i) {
        const QString lat = FormatDegMinSec(GpsValueText(value(latField)));
        const QString lon = FormatDegMinSec(GpsValueText(value(lonField)));
        const double dist = GpsValueNumber(value(distField));
        const QString code = SettlementCode(Steps.NearestTown(lat, lon));
        const QString name = Steps.MunicipalityName(code);
        // Counted before the time is read, so a record with a bad time is included in Records.
        ++result.Records;
        try {
            write(splitter.Next(name, dist, value(timeField)));
            // The message keeps the last text that was not empty, so the progress still shows a
            // trip while none is under way.
            if (!splitter.UnderWay().isEmpty())
                message = splitter.UnderWay();
        } catch (const TGpsTimeError& e) {
            // The splitter did not take in the bad point, so this writes the trip as it stood at
            // the record before. The return skips the Finish after the loop, and the recordset
            // stays on the bad record.
            write(splitter.Finish());
            result.BadTime = true;
            result.Error = e.Text;
            return result;
        }
        Track.next();
        // The share is taken from the index before the step: five records report 0, 20, 40, 60 and
        // 80, never 100. A stop breaks out of the loop but still reaches Finish, so the trip under
        // way is written.
        if (Steps.Progress && Steps.Progress(int(double(i) / n * 100), message))
            break;
    }
    write(splitter.Finish());
    return result;
}

// Everything an import run shows: the questions and the progress (their number and a digest of
// them in order), the trips and the result.
struct ImportSeen {
    int Questions = 0, Progress = 0;
    // Questions and progress share one digest in the order they came, so two runs differ here even
    // when the counts agree and just the interleaving has changed.
    QByteArray Digest;
    QStringList Trips;
    QString Result;
    bool operator==(const ImportSeen&) const = default;
};

// Runs an import with the answers of the lookup (a map code for the latitude and longitude
// texts); the run is stopped after record StopAt (from 1) when it is given.
ImportSeen SeenOf(const std::function<TGpsImportResult(const TGpsImportSteps&)>& Run,
                  const std::function<QString(const QString&, const QString&)>& Lookup, int StopAt = 0)
{
    // Runs one import with recording steps and returns what they saw. The texts are fed into a
    // hash and not kept, since a track of 200,000 fixes asks and reports that many times each.
    ImportSeen seen;
    QCryptographicHash digest(QCryptographicHash::Sha1);
    const auto add = [&digest](char Kind, const QString& A, const QString& B) {
        digest.addData(QByteArrayView(&Kind, 1));
        // A QString holds two bytes per character, hence the size times 2. The kind byte and the
        // separator keep a question from looking like a progress report and mark where the first
        // text ends.
        digest.addData(QByteArrayView(reinterpret_cast<const char*>(A.constData()), A.size() * 2));
        digest.addData(QByteArrayView("|", 1));
        digest.addData(QByteArrayView(reinterpret_cast<const char*>(B.constData()), B.size() * 2));
    };
    TGpsImportSteps steps;
    steps.NearestTown = [&](const QString& Latitude, const QString& Longitude) {
        ++seen.Questions;
        add('q', Latitude, Longitude);
        return Lookup(Latitude, Longitude);
    };
    steps.MunicipalityName = [](const QString& Code) {
        // An empty code must stay an empty name. With the prefix added, a point without a
        // settlement would turn into a settlement of its own and make other trips.
        return Code.isEmpty() ? QString() : QStringLiteral("Obec ") + Code;
    };
    steps.WriteTrip = [&](const TGpsTrip& Trip) {
        seen.Trips << QStringLiteral("%1|%2|%3").arg(Trip.Text).arg(Trip.Km).arg(Trip.Date);
    };
    steps.Progress = [&](int Percent, const QString& Message) {
        ++seen.Progress;
        add('p', QString::number(Percent), Message);
        // True asks the run to stop. With StopAt 3 that happens at the third report, after the
        // third record has been handled; 0 lets the run go to its end.
        return StopAt > 0 && seen.Progress >= StopAt;
    };
    const TGpsImportResult r = Run(steps);
    seen.Digest = digest.result();
    seen.Result = QStringLiteral("records %1 trips %2 time %3 distance %4 at %5 «%6»")
                      .arg(r.Records)
                      .arg(r.Trips)
                      .arg(r.BadTime)
                      .arg(r.BadDistance)
                      .arg(r.Record)
                      .arg(r.Error);
    return seen;
}

// The import of the file against the reading it replaced, and against the walk over the
// records of the loaded recordset (a database track's way); what the former reading showed.
ImportSeen ExpectTheImportOfBefore(const QString& Path,
                                   const std::function<QString(const QString&, const QString&)>& Lookup,
                                   int StopAt = 0)
{
    const TGpsColumns columns = TGpsColumns::XmlTrack();
    vx::ado::Recordset loaded;
    // The whole file goes into a recordset, which serves two of the three runs: WalkAsBefore and
    // RunGpsImport over records. The run between them reads the file itself.
    loaded.loadFromFile(Path);
    loaded.first();
    const ImportSeen before = SeenOf(
        [&](const TGpsImportSteps& Steps) { return WalkAsBefore(loaded, columns, Steps); }, Lookup, StopAt);
    const ImportSeen now = SeenOf(
        [&](const TGpsImportSteps& Steps) {
            return RunGpsImport(TGpsTrack::FromXmlFile(Path, columns), Steps);
        },
        Lookup, StopAt);
    // The first run left the cursor at its end or at the record where it stopped, so it has to go
    // back before the records are walked again.
    loaded.first();
    const ImportSeen overRecords = SeenOf(
        [&](const TGpsImportSteps& Steps) { return RunGpsImport(loaded, columns, Steps); }, Lookup, StopAt);
    // Result, trips and question count are compared one by one first, so a failure names the
    // difference. The full comparison after them covers the digest, which can only say that
    // something differs.
    EXPECT_EQ(now.Result, before.Result);
    EXPECT_EQ(now.Trips, before.Trips);
    EXPECT_EQ(now.Questions, before.Questions);
    EXPECT_TRUE(now == before) << "the questions or the progress differ";
    EXPECT_TRUE(overRecords == before) << "the walk over the records differs";
    return before;
}

TEST(GpsTrackReading, TheSharedNmeaTrackMakesTheTripsOfTheFormerReading)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bt451.xml"));
    RunGpsTrackTool({QStringLiteral("nmea"), testDataPath(QStringLiteral("gps/bt451.nmea")), path});
    ASSERT_TRUE(QFileInfo::exists(path));
    // Two settlements at the log's two captures.
    GpsMap map({{QStringLiteral("Stojí"), QStringLiteral("LT1"), 55.7970, 23.5690},
                {QStringLiteral("Jede"), QStringLiteral("LT2"), 55.7803, 23.5786}});
    const ImportSeen seen =
        ExpectTheImportOfBefore(path, [&](const QString& Latitude, const QString& Longitude) {
            return map.FindNearestObject(QStringLiteral("sidla"), Latitude, Longitude, QString());
        });
    EXPECT_EQ(seen.Trips.size(), 2);
    // One question for each of the thirteen fixes; a repeated position is not answered from
    // memory.
    EXPECT_EQ(seen.Questions, 13);
}

// A generated track of the program's own layout, or of text columns, written as the program writes
// recordset files.
QString WriteGeneratedTrack(const QString& Path, int Fixes, bool Texts, int BadDistanceAt = 0)
{
    using vx::ado::Field;
    using vx::ado::FieldType;
    // With Texts set, every column but the speed is stored as text, so the import has to parse it.
    // Otherwise the columns have number and date types, the latitude as a 64-bit integer.
    const FieldType whole = Texts ? FieldType::String : FieldType::Integer;
    const std::vector<Field> fields{
        {QStringLiteral("ZEM_DELKA"), whole},
        {QStringLiteral("ZEM_SIRKA"), Texts ? FieldType::String : FieldType::LargeInt},
        {QStringLiteral("RYCHLOST"), FieldType::Float},
        {QStringLiteral("CAS"), Texts ? FieldType::String : FieldType::DateTime},
        {QStringLiteral("VZDALENOST"), Texts ? FieldType::String : FieldType::Float}};
    const QDateTime start(QDate(2024, 5, 1), QTime(20, 0));
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(size_t(Fixes));
    for (int i = 0; i < Fixes; ++i) {
        // Northwards 3 m a second, the device's counter restarted every 70,000 fixes.
        const qint64 lat = 176400000 + qint64(i) * 97;
        // The counter grows by 0.03 units, 3 m, a fix and falls back to 0 at fixes 70,000 and
        // 140,000. A long track therefore also runs through the restart rule of GpsGrowth.
        const double dist = (i % 70000) * 0.03;
        const QDateTime at = start.addSecs(2 * i);
        std::vector<QVariant> row;
        if (!Texts) {
            // Once in 9973 fixes the latitude is 5,000,000,000, which does not fit into 32 bits
            // and is far beyond 90 degrees.
            row = {QVariant(50400000 + i % 11), QVariant(i % 9973 == 5000 ? qint64(5000000000) : lat),
                   QVariant(50.0), QVariant(at), QVariant(dist)};
            if (i % 7919 == 100)
                row[1] = QVariant(); // no latitude: no settlement
        } else {
            // Whole numbers with blanks or fractions, dates in the Czech form, a bad one that makes
            // no trip and, late, one that does; distances with a decimal comma.
            const QString lon = i % 13 == 0   ? QStringLiteral(" %1").arg(50400000 + i % 11)
                                : i % 17 == 0 ? QStringLiteral("%1.5").arg(50400000)
                                              : QString::number(50400000 + i % 11);
            QString time = at.toString(QStringLiteral("d.M.yyyy H:mm:ss"));
            // The time is parsed when a trip begins, so this bad one between two changes of
            // settlement goes unnoticed.
            if (i == 1001)
                time = QStringLiteral("zítra");
            // These 500 fixes must contain a change. The test's bands are 20,000 units of latitude
            // wide and a fix moves 97, so a new band comes about every 206 fixes and meets a time
            // that cannot be read.
            if (i >= Fixes - 1500 && i < Fixes - 1000)
                time = QStringLiteral("32.13.2024");
            row = {QVariant(lon), QVariant(QString::number(lat)), QVariant(50.0), QVariant(time),
                   QVariant(QString::number(dist, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')))};
        }
        // BadDistanceAt counts from 1 like the record number in the result; 0 means no bad
        // distance.
        if (BadDistanceAt > 0 && i + 1 == BadDistanceAt)
            row[4] = Texts ? QVariant(QStringLiteral("-1")) : QVariant(-1.0);
        rows.push_back(std::move(row));
    }
    // The writer takes pointers to the rows. They are collected after the last push_back, because
    // a vector that grows may move its rows.
    std::vector<const std::vector<QVariant>*> refs;
    for (const auto& row : rows)
        refs.push_back(&row);
    vx::ado::writeRecordsetXml(Path, fields, refs);
    return Path;
}

TEST(GpsTrackReading, AGeneratedTrackOf200000FixesMakesTheTripsOfTheFormerReading)
{
    QTemporaryDir dir;
    // A settlement for every 20 seconds of latitude, seven names in turn.
    const auto band = [](const QString& Latitude, const QString&) {
        // Degrees times 180 gives a number for each 20 seconds of latitude, and the remainder
        // picks one of seven names. The two zeros stand where coordinates would, because
        // SettlementCode needs a blank after the code.
        const std::optional<double> degrees = DegreesOfDms(Latitude);
        return degrees ? QStringLiteral("B%1 0 0").arg(qint64(*degrees * 180) % 7) : QString();
    };
    const ImportSeen big = ExpectTheImportOfBefore(
        WriteGeneratedTrack(dir.filePath(QStringLiteral("big.xml")), 200000, false), band);
    EXPECT_EQ(big.Questions, 200000);
    // The latitude crosses about 970 bands over the track. The 26 fixes without a latitude add two
    // changes each, one out of the settlement and one back, which lifts the count above 1000.
    EXPECT_GT(big.Trips.size(), 1000);
    // Texts of every kind, a bad time that ends the run late; the same stopped in the middle.
    const QString texts = WriteGeneratedTrack(dir.filePath(QStringLiteral("texts.xml")), 20000, true);
    const ImportSeen texted = ExpectTheImportOfBefore(texts, band);
    EXPECT_TRUE(texted.Result.contains(QStringLiteral("time 1 distance 0"))) << texted.Result.toStdString();
    // The stop comes before the bad times that begin at index 18,500, so the run ends by request
    // and not by an error. It also gets past the unreadable time at index 1001.
    EXPECT_EQ(ExpectTheImportOfBefore(texts, band, 12345).Progress, 12345);
    // A bad distance late in the file: nothing is asked.
    for (const bool asTexts : {false, true}) {
        const ImportSeen bad = ExpectTheImportOfBefore(
            WriteGeneratedTrack(dir.filePath(QStringLiteral("bad.xml")), 20000, asTexts, 19000), band);
        // In the text track the records just before number 19,000 have unreadable times too. The
        // distance is still what gets reported, since all distances are checked before any time is
        // looked at.
        EXPECT_TRUE(bad.Result.contains(QStringLiteral("distance 1 at 19000 «-1»")))
            << bad.Result.toStdString();
        EXPECT_EQ(bad.Questions, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// The import in the log-book window

struct GpsDialogs : TDialogFactory {
    // The factory hands out the real table dialog; other dialogs come from the base class.
    std::unique_ptr<IVyberTabulkyDlg> CreateVyberTabulkyDlg() override
    {
        return std::make_unique<TVyberTabulkyDlg>();
    }
};

class GpsImportTest : public RegisterTest {
protected:
    // The base class comes first because io, manager and the database are used right after it. The
    // driver and odometer are written before the window opens, and the map is attached once the
    // window exists. The last click selects the vehicle whose trips the tests expect.
    void SetUp() override
    {
        RegisterTest::SetUp();
        io->Dialogs = &gpsDialogs;
        io->AtlasCode = QStringLiteral("Demo");
        io->MapVersion = 90;
        towns = GridTowns();
        municipalities = std::make_unique<ScopedMunicipalities>(manager->GetBussinessManager(), towns);
        exec(QStringLiteral("UPDATE cars SET driver = 'Novák', startkm = 1000 WHERE klic = 7"));
        openTrips();
        // The window and the test share this map, so a test can hook into its questions during a
        // run and read what was asked afterwards.
        map = std::make_shared<GpsMap>(towns);
        trips->KartoviControl1 = map;
        click(item(TGroup::Vehicles, QStringLiteral("1A1 0007")));
    }
    void TearDown() override
    {
        // The municipalities were made with the business manager, so they are released before the
        // base class takes its objects down.
        municipalities.reset();
        RegisterTest::TearDown();
    }
    // Settlements are addressed by capital letters from A on. The index is not checked, so the
    // letter must lie within the list.
    const GpsTown& town(char Name) const { return towns[size_t(Name - 'A')]; }
    // The trips of a settlement letter, a distance and a time each.
    QString track(const QString& Name, const std::vector<std::tuple<char, double, QString>>& Points)
    {
        QJsonArray points;
        for (const auto& [name, dist, time] : Points)
            points.append(TrackPoint(town(name), dist, time));
        const QString path = program.filePath(QStringLiteral("GPS/") + Name);
        QDir().mkpath(program.filePath(QStringLiteral("GPS")));
        EXPECT_TRUE(WriteTrack(path, points));
        return path;
    }
    // "Import GPS" on the file as the user chooses it.
    void import(const QString& Path)
    {
        // The answer is prepared first, because the trigger opens a modal file dialog and does not
        // come back before it is closed.
        answerModal<QFileDialog>([Path](QFileDialog& Dialog) { ChooseFile(Dialog, Path); });
        trips->SpeedButton40->trigger();
        settle();
    }
    QStringList imported()
    {
        // One text for each trip in key order: vehicle, route, second text, driver, odometer at
        // start and end, km and day. Rows with vehicle 0 are left out, so an empty list means that
        // nothing was imported.
        return rows(
            QStringLiteral("SELECT idcar, trasa, text1, driver, startkm, endkm, rozdil, date(datum) FROM "
                           "putovky WHERE idcar <> 0 ORDER BY klic"));
    }
    static QString day(int Hour)
    {
        return QStringLiteral("2024-03-05T%1:00:00").arg(Hour, 2, 10, QLatin1Char('0'));
    }

    GpsDialogs gpsDialogs;
    std::vector<GpsTown> towns;
    std::unique_ptr<ScopedMunicipalities> municipalities;
    std::shared_ptr<GpsMap> map;
};

TEST_F(GpsImportTest, EachChangeOfSettlementIsATripChainedFromTheLastOdometer)
{
    const QString path =
        track(QStringLiteral("track_ABC.xml"), {{'A', 0, day(8)},
                                                {'A', 50, day(9)},
                                                {'B', 120, day(10)},
                                                {'B', 180, day(11)},
                                                {'C', 260, QStringLiteral("2024-03-06T07:30:00")}});
    import(path);
    // The 50 units driven within A belong to the trip that leaves it, so the first trip has 0 km
    // and A - B has the full 12. Each start is the previous end, beginning with the vehicle's
    // 1000. The date is that of the point where the settlement changed.
    EXPECT_EQ(imported(), (QStringList{QStringLiteral("7| - A| - A|Novák|1000|1000|0|2024-03-05"),
                                       QStringLiteral("7|A - B|A - B|Novák|1000|1012|12|2024-03-05"),
                                       QStringLiteral("7|B - C|B - C|Novák|1012|1026|14|2024-03-06")}));
    // Every point asked once, the latitude's text as X, in degrees, minutes and seconds.
    ASSERT_EQ(map->Questions.size(), 5);
    EXPECT_EQ(map->Questions[0],
              QStringLiteral("sidla|%1|%2|2")
                  .arg(FormatDegMinSec(QString::number(qRound64((49.0 + 0.0001) * 3.6e6))),
                       FormatDegMinSec(QString::number(qRound64((14.0 - 0.0001) * 3.6e6)))));
    // The atlas was loaded once, before the first question, and the coordinate type restored.
    EXPECT_EQ(map->Calls.filter(QStringLiteral("Atlas = ")), QStringList{QStringLiteral("Atlas = Demo")});
    EXPECT_NE(map->CoordinatesType(), 2);
    EXPECT_TRUE(boxes().isEmpty());
    // Nothing is left running: the list and the tree take input again.
    EXPECT_FALSE(trips->PinnedNode);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(GpsImportTest, APrivateCarsTripsSumToTheTrackAndGetTheirCompensation)
{
    // The shipped rates and fuel prices; a private car that takes the listed price.
    for (const char* file : {"Sazby.xml", "PHM.xml"})
        ASSERT_TRUE(QFile::copy(sourceFolder() + QStringLiteral("/data/") + QString::fromLatin1(file),
                                program.filePath(QString::fromLatin1(file))));
    exec(QStringLiteral("UPDATE cars SET vlastnik = 1, druhvozidla = 'Osobní', prumers = 6, "
                        "druhpaliva = 'Natural 95', skutecnacenaphm = 0 WHERE klic = 7"));
    // The UPDATE above went past the window, which already had this vehicle selected. Choosing
    // another one and returning makes it a new selection before the import.
    click(item(TGroup::Vehicles, QStringLiteral("3C3 0012")));
    click(item(TGroup::Vehicles, QStringLiteral("1A1 0007")));
    EXPECT_FALSE(trips->SpeedButton4->isEnabled()); // no trip to edit yet
    // 33,6 km in pieces under whole km.
    import(track(QStringLiteral("private.xml"), {{'A', 0, day(8)}, {'B', 125, day(9)}, {'B', 190, day(10)}, {
                                                     'C',
                                                     336,
                                                     day(11)
                                                 }}));
    // 2024: 5,60 Kč a km and Natural 95 at 38,20 Kč: 13 km give 72,8 + 29,796 = 102,596 Kč, shown
    // to the tenth (102,60); 21 km give 117,6 + 48,132 = 165,732 Kč (165,70).
    EXPECT_EQ(rows(QStringLiteral("SELECT trasa, rozdil, nahradacelkem FROM putovky WHERE idcar = 7 "
                                  "ORDER BY klic")),
              (QStringList{QStringLiteral(" - A|0|0"), QStringLiteral("A - B|13|102.6"),
                           QStringLiteral("B - C|21|165.7")}));
    // The odometer grows by the rounded length of the whole track: 336 units are 33.6 km, so 34,
    // the same as 13 + 21.
    EXPECT_EQ(value(QStringLiteral("SELECT MAX(endkm) - MIN(startkm) FROM putovky WHERE idcar = 7")),
              QStringLiteral("34"));
    // The trips written can be edited at once.
    EXPECT_TRUE(trips->SpeedButton4->isEnabled());
}

TEST_F(GpsImportTest, ARestartedCounterAndAnUnknownSettlementMakeTheirOwnTrips)
{
    // The first reading of 500 counts in full from 0 and makes 50 km. The lower 80 after it is
    // taken as a restart and adds 8 km, so the odometer never runs backwards.
    const QString path = track(QStringLiteral("restart.xml"), {{'A', 500, day(8)}, {'B', 80, day(9)}});
    import(path);
    EXPECT_EQ(imported(), (QStringList{QStringLiteral("7| - A| - A|Novák|1000|1050|50|2024-03-05"),
                                       QStringLiteral("7|A - B|A - B|Novák|1050|1058|8|2024-03-05")}));
}

TEST_F(GpsImportTest, ABadTimeStopsTheRunAndKeepsTheTripsBeforeIt)
{
    const QString path =
        track(QStringLiteral("badtime.xml"),
              {{'A', 0, day(8)}, {'A', 50, day(9)}, {'B', 120, QStringLiteral("bad")}, {'C', 200, day(11)}});
    import(path);
    // The trip under way runs up to the point before the bad one.
    EXPECT_EQ(imported(), QStringList{QStringLiteral("7| - A| - A|Novák|1000|1005|5|2024-03-05")});
    // The settlement of the bad point is asked for before its time is read, hence three questions;
    // the fourth point is not reached.
    EXPECT_EQ(map->Questions.size(), 3);
    const QStringList shown = boxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("není platné datum a čas"))) << shown[0].toStdString();
}

TEST_F(GpsImportTest, ABadDistanceStopsTheImportWithNoTripWritten)
{
    // JSON has no number for infinity or NaN, so those two are handed over as texts.
    const struct {
        QJsonValue distance;
        const char* shown;
    } cases[] = {{1e300, "1e+300"},
                 {QStringLiteral("inf"), "inf"},
                 {QStringLiteral("nan"), "nan"},
                 {-5000, "-5000"},
                 {QStringLiteral("neznámá"), "neznámá"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        QJsonArray points{TrackPoint(town('A'), 0, day(8)), TrackPoint(town('A'), 50, day(9)),
                          TrackPoint(town('B'), 0, day(10)), TrackPoint(town('C'), 200, day(11))};
        // toObject returns a copy, so the changed point has to be put back into the array.
        QJsonObject bad = points[2].toObject();
        bad[QStringLiteral("dist")] = c.distance;
        points[2] = bad;
        const QString path = program.filePath(QStringLiteral("GPS/vzdalenost.xml"));
        QDir().mkpath(program.filePath(QStringLiteral("GPS")));
        ASSERT_TRUE(WriteTrack(path, points));
        import(path);
        // The first two points are good, yet no trip may appear; the message names record 3 and
        // says that nothing was imported.
        EXPECT_TRUE(imported().isEmpty());
        EXPECT_EQ(boxes(), QStringList{GpsDistanceMessage(3, QString::fromUtf8(c.shown))});
    }
}

TEST_F(GpsImportTest, StopEndsTheRunAfterTheCurrentRecordAndAClickedNodeChangesNothing)
{
    const QString path = track(QStringLiteral("stop.xml"), {{'A', 0, day(8)},
                                                            {'B', 100, day(9)},
                                                            {'C', 200, day(10)},
                                                            {'D', 300, day(11)},
                                                            {'E', 400, day(12)}});
    // Runs inside the map's lookup, in the middle of the import, so the test can act as a user
    // while the run is under way.
    map->OnQuestion = [this](int Number) {
        if (Number == 2) {
            // The user clicks another vehicle: the run keeps its vehicle and the tree its node.
            QTreeWidgetItem* other = item(TGroup::Vehicles, QStringLiteral("3C3 0012"));
            QTest::mouseClick(trips->TreeView1->viewport(), Qt::LeftButton, {},
                              trips->TreeView1->visualItemRect(other).center());
            // The selection is also set directly, so the tree is tried both by a mouse click and
            // by a call from code.
            trips->TreeView1->setCurrentItem(other);
        }
        if (Number == 3) {
            TVypProDlg* progress = nullptr;
            // The import creates its progress window itself, so the visible one is looked up among
            // the top-level widgets.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = dynamic_cast<TVypProDlg*>(w); p && p->isVisible())
                    progress = p;
            ASSERT_NE(progress, nullptr);
            EXPECT_EQ(progress->windowTitle(), QStringLiteral("Import jízd"));
            EXPECT_EQ(progress->Label1->text(), QStringLiteral("Probíhá tvorba záznamů z GPS..."));
            // This is the report of the second record, as the third is still being looked up.
            EXPECT_EQ(progress->Label4->text(), QStringLiteral("A - B"));
            // The answer has to be waiting before the click, because the button opens a
            // confirmation question at once.
            answers.push(vx::win::IDYES);
            progress->Button1->click();
        }
    };
    import(path);
    // The stop was confirmed during the third lookup, but that record is still completed. So B - C
    // is written with its 10 km, and D and E are never asked for.
    EXPECT_EQ(imported(), (QStringList{QStringLiteral("7| - A| - A|Novák|1000|1000|0|2024-03-05"),
                                       QStringLiteral("7|A - B|A - B|Novák|1000|1010|10|2024-03-05"),
                                       QStringLiteral("7|B - C|B - C|Novák|1010|1020|10|2024-03-05")}));
    EXPECT_EQ(map->Questions.size(), 3);
    EXPECT_EQ(trips->SelectedNode(), item(TGroup::Vehicles, QStringLiteral("1A1 0007")));
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Opravdu si přejete ukončit výpočet?")});
}

// The file is read to its end before anything is asked or written, and a fault anywhere in it is
// told as the data layer tells it.
TEST_F(GpsImportTest, ATrackFileThatCannotBeReadIsToldAndNothingIsImported)
{
    const QString good = track(QStringLiteral("good.xml"), {{'A', 0, day(8)}, {'B', 100, day(9)}});
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file is cut or extended at the end of its data section, and its first row serves as the
    // pattern for the rows put in.
    const qsizetype end = bytes.indexOf("</rs:data>"), row = bytes.indexOf("<z:row");
    ASSERT_GT(row, 0);
    ASSERT_GT(end, row);
    // Rows enough to fill several pieces of the reading before the bad one.
    const QByteArray rows = bytes.mid(row, bytes.indexOf("/>", row) + 2 - row).repeated(5000);
    // An unreadable file brings two messages, the failed load and then the failed opening of the
    // set left without a source. A file that does not exist brings just the second.
    const QString load = QStringLiteral("ADODataSetsList: Čtení DataSetu ze souboru selhalo., Soubor není "
                                        "platný soubor sady záznamů: ");
    const QString open = QStringLiteral(
        "ADODataSetsList: Chyba při nastavování property: , Chybí text příkazu (CommandText).");
    const struct {
        const char* name;
        QByteArray content;
        QStringList told;
    } cases[] = {
        {"cut.xml",
         bytes.left(end),
         {load +
              QStringLiteral("Premature end of document. (řádek %1).").arg(bytes.left(end).count('\n') + 1),
          open}},
        {"latebad.xml",
         bytes.left(end) + rows + "<z:row ZEM_DELKA='x'/>" + bytes.mid(end),
         {load + QStringLiteral("hodnota „x“ pole „ZEM_DELKA“ neodpovídá jeho typu."), open}},
        {"nothing.xml",
         QByteArray("not xml"),
         {load + QStringLiteral("Start tag expected. (řádek 1)."), open}},
        {"missing.xml", QByteArray(), {open}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = program.filePath(QStringLiteral("GPS/") + QString::fromLatin1(c.name));
        // Empty content means that the file is not created at all, which is the missing file case.
        if (!c.content.isEmpty()) {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.content);
        }
        import(path);
        EXPECT_TRUE(imported().isEmpty());
        EXPECT_TRUE(map->Questions.isEmpty());
        EXPECT_EQ(boxes(), c.told);
    }
}

TEST_F(GpsImportTest, CancellingTheFileDialogChangesNothing)
{
    answerModal<QFileDialog>([](QFileDialog& Dialog) { Dialog.reject(); });
    trips->SpeedButton40->trigger();
    settle();
    EXPECT_TRUE(imported().isEmpty());
    EXPECT_TRUE(map->Questions.isEmpty());
    // The folder is there even though the dialog was cancelled and this test made no track.
    EXPECT_TRUE(QFileInfo(program.filePath(QStringLiteral("GPS"))).isDir());
}

// A track database: the system table first, the track under other column names, and a table whose
// name carries quotes and a statement.
class GpsDatabaseTest : public GpsImportTest {
protected:
    QString database()
    {
        const QString path = program.filePath(QStringLiteral("GPS/gps_src.mdb"));
        // The first row of a table gives its column names and the later ones the values. None of
        // these names is one the dialog suggests, so the columns have to be chosen by hand.
        QJsonArray jizdy{QJsonArray{QStringLiteral("delka"), QStringLiteral("sirka"), QStringLiteral("v"),
                                    QStringLiteral("kdy"), QStringLiteral("ujeto"), QStringLiteral("jizda")}};
        int k = 0;
        for (char name : {'A', 'A', 'B', 'C'}) {
            const GpsTown& t = town(name);
            // Coordinates are stored as whole units of 1/3,600,000 degree. The distances are 0,
            // 100, 200 and 300 units, so A - B gets 20 km, the stretch within A included, and B -
            // C gets 10.
            jizdy.append(QJsonArray{qRound64(t.Longitude * 3.6e6), qRound64(t.Latitude * 3.6e6), 50,
                                    day(8 + k), 100 * k, 1});
            ++k;
        }
        QJsonObject tables{{QStringLiteral("MSysObjects"), QJsonArray{QJsonArray{QStringLiteral("Id")}}},
                           {QStringLiteral("jizdy"), jizdy},
                           {QStringLiteral("x\"]; DROP TABLE jizdy; --"), jizdy}};
        QDir().mkpath(program.filePath(QStringLiteral("GPS")));
        RunGpsTrackTool({QStringLiteral("db"), path}, QJsonDocument(tables).toJson());
        return path;
    }
    // The dialog's six lists set to the database's columns.
    static void mapColumns(TVyberTabulkyDlg& Dialog)
    {
        // The order must match the dialog's lists: longitude, latitude, speed, time, distance,
        // trip.
        const QStringList names{QStringLiteral("delka"), QStringLiteral("sirka"), QStringLiteral("v"),
                                QStringLiteral("kdy"),   QStringLiteral("ujeto"), QStringLiteral("jizda")};
        for (int i = 0; i < 6; ++i)
            Dialog.Columns[size_t(i)]->setCurrentText(names[i]);
    }
};

TEST_F(GpsDatabaseTest, TheTableDialogPreselectsTheFirstUserTableAndInsistsOnEveryColumn)
{
    const QString path = database();
    WhenShown<TVyberTabulkyDlg>([this](TVyberTabulkyDlg& Dialog) {
        EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("Nastavení GPS"));
        EXPECT_EQ(Dialog.ComboBox1->count(), 3);
        EXPECT_EQ(Dialog.ComboBox1->itemText(1), QStringLiteral("MSysObjects"));
        EXPECT_EQ(Dialog.ComboBox1->currentText(), QStringLiteral("jizdy"));
        for (QComboBox* column : Dialog.Columns) {
            EXPECT_TRUE(column->isEnabled());
            EXPECT_EQ(column->count(), 6);
            EXPECT_EQ(column->currentIndex(), -1); // no suggested name among them
        }
        // The first confirmation comes with no column chosen. It must bring the message and leave
        // the dialog open, so that the same dialog can be filled in and confirmed again.
        Dialog.Button1->click();
        EXPECT_EQ(boxes(), QStringList{QStringLiteral("Všechna pole musejí být vyplněna.")});
        EXPECT_TRUE(Dialog.isVisible());
        mapColumns(Dialog);
        Dialog.Button1->click();
    });
    import(path);
    EXPECT_EQ(imported(), (QStringList{QStringLiteral("7| - A| - A|Novák|1000|1000|0|2024-03-05"),
                                       QStringLiteral("7|A - B|A - B|Novák|1000|1020|20|2024-03-05"),
                                       QStringLiteral("7|B - C|B - C|Novák|1020|1030|10|2024-03-05")}));
}

TEST_F(GpsDatabaseTest, ATableNameWithQuotesIsReadAsANameNotRun)
{
    const QString path = database();
    WhenShown<TVyberTabulkyDlg>([](TVyberTabulkyDlg& Dialog) {
        Dialog.ComboBox1->setCurrentIndex(2);
        // The handler is called directly, so the column lists belong to the newly chosen table
        // before mapColumns picks from them.
        Dialog.ComboBox1Change();
        mapColumns(Dialog);
        Dialog.Button1->click();
    });
    import(path);
    // Three trips show that the odd table was really read, and finding the other table afterwards
    // shows that the DROP in the name did not run.
    EXPECT_EQ(imported().size(), 3);
    EXPECT_EQ(FindCatalogTableIndex(GpsSourceConnectionString(path), QStringLiteral("jizdy")), 0);
}

TEST_F(GpsDatabaseTest, AnAccessFileIsRefusedBeforeAnyTableIsAskedFor)
{
    QDir().mkpath(program.filePath(QStringLiteral("GPS")));
    const QString path = program.filePath(QStringLiteral("GPS/access.mdb"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length is given because the text contains zero bytes and would otherwise end at the
        // first one. The rest pads the file to 2048 bytes.
        f.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2028, '\0'));
    }
    // Were the table dialog shown, it would be closed here and counted.
    bool asked = false;
    // A modal dialog runs its own event loop, in which this timer still fires. An unexpected
    // dialog is thus closed and recorded instead of holding up the test for good.
    QTimer guard;
    guard.setInterval(50);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (auto* dialog = dynamic_cast<TVyberTabulkyDlg*>(QApplication::activeModalWidget())) {
            asked = true;
            dialog->reject();
        }
    });
    guard.start();
    import(path);
    guard.stop();
    EXPECT_FALSE(asked);
    const QStringList told = boxes();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("Microsoft Access (Jet)"))) << told[0].toStdString();
    EXPECT_TRUE(imported().isEmpty());
}

TEST(TableDialog, SystemTablesAreListedButNotPreselected)
{
    TVyberTabulkyDlg dialog;
    dialog.ComboBox1->addItems(
        {QStringLiteral("MSysObjects"), QStringLiteral("msysACEs"), QStringLiteral("trasy")});
    // Names beginning with MSys in any letter case are passed over, so the third entry is chosen.
    EXPECT_TRUE(dialog.SelectFirstUserTable());
    EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("trasy"));
    dialog.ComboBox1->removeItem(2);
    // Removing an item may leave another one current. Clearing the choice first makes sure that
    // the -1 below means nothing was selected.
    dialog.ComboBox1->setCurrentIndex(-1);
    EXPECT_FALSE(dialog.SelectFirstUserTable());
    EXPECT_EQ(dialog.ComboBox1->currentIndex(), -1);
    for (QComboBox* column : dialog.Columns)
        EXPECT_FALSE(column->isEnabled());
    // SelectItem also ignores letter case; unlike SelectFirstUserTable it can choose a system
    // table.
    TVyberTabulkyDlg::SelectItem(dialog.ComboBox1, QStringLiteral("MSYSOBJECTS"));
    EXPECT_EQ(dialog.ComboBox1->currentIndex(), 0);
}

TEST_F(GpsDatabaseTest, ACancelledTableChoiceReadsNothing)
{
    const QString path = database();
    WhenShown<TVyberTabulkyDlg>([](TVyberTabulkyDlg& Dialog) { Dialog.Button2->click(); });
    import(path);
    EXPECT_TRUE(imported().isEmpty());
    EXPECT_TRUE(map->Questions.isEmpty());
}

// The real log of a receiver turned into a track by the independent tool: two settlements placed
// at its two captures.
TEST_F(GpsImportTest, ARealReceiverLogImportsWithTheToolsOwnDistances)
{
    const QString path = program.filePath(QStringLiteral("GPS/bt451.xml"));
    QDir().mkpath(program.filePath(QStringLiteral("GPS")));
    const QByteArray out =
        RunGpsTrackTool({QStringLiteral("nmea"), testDataPath(QStringLiteral("gps/bt451.nmea")), path});
    // The tool prints one JSON object for each fix, and its distances serve as the expected
    // values, computed outside the program.
    std::vector<QJsonObject> fixes;
    for (const QByteArray& line : out.split('\n'))
        if (!line.trimmed().isEmpty())
            fixes.push_back(QJsonDocument::fromJson(line).object());
    ASSERT_EQ(fixes.size(), 13u);
    map->Towns = {{QStringLiteral("Stojí"), QStringLiteral("LT1"), 55.7970, 23.5690},
                  {QStringLiteral("Jede"), QStringLiteral("LT2"), 55.7803, 23.5786}};
    // The old municipalities go first. Assigning directly would build the new set while the old
    // one was still in place and destroy the old one afterwards.
    municipalities.reset();
    municipalities = std::make_unique<ScopedMunicipalities>(manager->GetBussinessManager(), map->Towns);
    import(path);
    // The change comes with the first fix of the drive, dated there; the trip runs on to the last
    // fix, so the two sum to the tool's distance of the whole log.
    const double before = fixes[0][QStringLiteral("VZDALENOST")].toDouble();
    const double whole = fixes.back()[QStringLiteral("VZDALENOST")].toDouble();
    // The ninth fix is the first one of the drive, where the settlement changes; the first ten
    // characters of its time are the day.
    const QString changeDay = fixes[8][QStringLiteral("CAS")].toString().left(10);
    // The second trip has the difference of two rounded totals, not the rounded difference, which
    // could be off by a kilometre and break the odometer chain.
    EXPECT_EQ(imported(), (QStringList{QStringLiteral("7| - Stojí| - Stojí|Novák|1000|%1|%2|2009-12-09")
                                           .arg(1000 + GpsKm(before))
                                           .arg(GpsKm(before)),
                                       QStringLiteral("7|Stojí - Jede|Stojí - Jede|Novák|%1|%2|%3|%4")
                                           .arg(1000 + GpsKm(before))
                                           .arg(1000 + GpsKm(whole))
                                           .arg(GpsKm(whole) - GpsKm(before))
                                           .arg(changeDay)}));
    EXPECT_EQ(map->Questions.size(), 13);
}

} // namespace
} // namespace vx::test
