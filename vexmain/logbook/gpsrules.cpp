/*
 * Turns a recorded GPS track into trips between settlements, and holds the rules for stepping
 * through a track, filtering it by trip and choosing its files. A TGpsTrack is filled from a
 * recordset or an XML file and remembers its first unusable distance, which makes RunGpsImport
 * refuse the track before writing a trip. Otherwise each point's settlement is looked up through
 * the caller's steps and passed, in track order, to TGpsTripSplitter. The splitter returns a trip
 * when a later settlement change closes it, and Finish() yields the last one.
 */
#include "vexmain/logbook/gpsrules.h"

#include "vexmain/database/utilities.h"

#include "platform/ado/ConnectionText.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/RecordsetField.h"
#include "platform/ado/RecordsetXml.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vx::logbook {

TGpsColumns TGpsColumns::XmlTrack()
{
    // The trip column stays empty here, which the import and the trip filter take as "no such
    // column"; Suggested() fills it in.
    return {QStringLiteral("ZEM_DELKA"), QStringLiteral("ZEM_SIRKA"),  QStringLiteral("RYCHLOST"),
            QStringLiteral("CAS"),       QStringLiteral("VZDALENOST"), QString()};
}

std::array<QString, 6> TGpsColumns::Suggested()
{
    std::array<QString, 6> names = XmlTrack().ToArray();
    names[5] = QStringLiteral("ID_JIZDY");
    return names;
}

TGpsColumns TGpsColumns::FromArray(const std::array<QString, 6>& Names)
{
    return {Names[0], Names[1], Names[2], Names[3], Names[4], Names[5]};
}

std::array<QString, 6> TGpsColumns::ToArray() const
{
    return {Longitude, Latitude, Speed, Time, Distance, Trip};
}

QString GpsTrackFolder(const QString& ProgramFolder)
{
    const QDir program(ProgramFolder);
    const QString folder = program.filePath(QStringLiteral("GPS"));
    // An existing folder is used as it is. An empty result means that it could not be created, for
    // instance because a file has that name.
    if (QFileInfo(folder).isDir() || program.mkdir(QStringLiteral("GPS")))
        return folder;
    return {};
}

QString GpsTrackFolderError(const QString& ProgramFolder)
{
    return QStringLiteral("Složku „%1“ nelze vytvořit.")
        .arg(QDir(ProgramFolder).filePath(QStringLiteral("GPS")));
}

QString GpsOpenFilter()
{
    return QStringLiteral(
        "MDB (*.mdb);;XML (*.xml);;Všechny formáty (MDB,XML) (*.mdb *.xml);;Všechny soubory (*)");
}

QString GpsOpenPreselected()
{
    // This must match one entry of GpsOpenFilter() letter for letter, since a file dialog finds
    // the preselected filter by its text.
    return QStringLiteral("Všechny formáty (MDB,XML) (*.mdb *.xml)");
}

QString GpsSaveFilter()
{
    return QStringLiteral("XML (*.xml);;Všechny soubory (*)");
}

QString GpsSourceConnectionString(const QString& Path)
{
    return vx::ado::firmConnectionText(Path);
}

QString GpsTableQuery(const QString& Prefix, const QString& Table)
{
    QString inner = Table;
    // A closing bracket within the name is doubled so that it does not end the quoted name early:
    // "a]b" becomes "[a]]b]".
    inner.replace(QStringLiteral("]"), QStringLiteral("]]"));
    return Prefix + QLatin1Char('[') + inner + QLatin1Char(']');
}

QString GpsValueText(const QVariant& Value)
{
    if (!Value.isValid() || Value.isNull())
        return {};
    if (Value.typeId() == QMetaType::Double || Value.typeId() == QMetaType::Float) {
        const double d = Value.toDouble();
        // Whole numbers are written without decimals, so 5012345.0 gives "5012345" while 1.5 gives
        // "1.500". Below 9.0e15 a double still holds every whole number exactly and fits a qint64.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return QString::number(qint64(d));
        return QString::number(d, 'f', 3);
    }
    return Value.toString();
}

// Null and blank values count as 0, but a text that is no number gives NaN, which
// GpsDistanceValid() then rejects. A decimal comma is accepted: "12,5" gives 12.5.
double GpsValueNumber(const QVariant& Value)
{
    if (!Value.isValid() || Value.isNull())
        return 0;
    if (Value.typeId() == QMetaType::QString) {
        bool ok = false;
        QString text = Value.toString().trimmed();
        if (text.isEmpty())
            return 0;
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        const double d = text.toDouble(&ok);
        return ok ? d : std::numeric_limits<double>::quiet_NaN();
    }
    bool ok = false;
    const double d = Value.toDouble(&ok);
    return ok ? d : 0;
}

std::optional<QDateTime> GpsTime(const QVariant& Value)
{
    if (Value.typeId() == QMetaType::QDateTime || Value.typeId() == QMetaType::QDate) {
        // A date without a time becomes the start of that day.
        const QDateTime t = Value.toDateTime();
        if (t.isValid())
            return t;
        return std::nullopt;
    }
    const QDateTime t = vx::ado::parseDateTimeText(Value.toString().trimmed());
    if (t.isValid())
        return t;
    return std::nullopt;
}

// The code is what stands before the first blank: "123 Town" gives "123". An answer without a
// blank gives an empty code.
QString SettlementCode(const QString& Answer)
{
    const qsizetype blank = Answer.indexOf(QLatin1Char(' '));
    return blank < 0 ? QString() : Answer.left(blank);
}

bool GpsDistanceValid(double Distance)
{
    return std::isfinite(Distance) && Distance >= 0 && Distance <= MaxGpsDistance;
}

QString GpsDistanceText(const QVariant& Value)
{
    if (Value.typeId() == QMetaType::Double || Value.typeId() == QMetaType::Float)
        return QString::number(Value.toDouble(), 'g', 15);
    return Value.toString();
}

QString GpsDistanceMessage(int Record, const QString& Value)
{
    return QStringLiteral(
               "Vzdálenost „%1“ v %2. záznamu stopy není číslo od 0 do %3. Nic nebylo importováno.")
        .arg(Value)
        .arg(Record)
        .arg(qint64(MaxGpsDistance));
}

qint64 GpsKm(double Units)
{
    if (!std::isfinite(Units) || Units < 0)
        return 0;
    // Ten units make a kilometre, and halves round up: 124 units give 12 km, 125 give 13.
    return qint64(std::floor(Units / 10 + 0.5));
}

// A reading lower than the last one is taken as a counter that restarted from zero: 530 after 500
// adds 30, and 30 after 500 adds 30 as well.
double GpsGrowth(double Distance, double Last)
{
    return Distance >= Last ? Distance - Last : Distance;
}

// A trip "A - B" starts when B is entered but is closed only when the next settlement is, with the
// distance that stood at B. Say B is entered at 100 units, C at 250 and the track ends at 300: "A
// - B" is closed at 100 and "B - C" by Finish() at 300, so with nothing given out before they get
// 10 and 20 km.
std::optional<TGpsTrip> TGpsTripSplitter::Next(const QString& Settlement, double Distance,
                                               const QVariant& Time)
{
    // Kept in a local until the time has been read, so that a throw leaves the splitter as it was
    // at the point before. RunGpsImport relies on this when it calls Finish() after the error.
    const double driven = Driven + GpsGrowth(Distance, Last);
    std::optional<TGpsTrip> ended;
    if (Settlement != Previous) {
        // The time is read only when the settlement changes; an unreadable one at other points
        // does no harm.
        const std::optional<QDateTime> time = GpsTime(Time);
        if (!time)
            throw TGpsTimeError{Time.toString()};
        if (Started)
            ended = Close(StartedAt);
        Started = TGpsTrip{Previous + QStringLiteral(" - ") + Settlement, 0,
                           time->date().toString(QStringLiteral("d.M.yyyy"))};
        StartedAt = driven;
        Previous = Settlement;
    }
    Driven = driven;
    Last = Distance;
    return ended;
}

// The last trip runs to the end of the track. Close() clears Started, so a second call gives
// nothing.
std::optional<TGpsTrip> TGpsTripSplitter::Finish()
{
    if (!Started)
        return std::nullopt;
    return Close(Driven);
}

// Started must be set, since it is read without a check; both callers test it first.
TGpsTrip TGpsTripSplitter::Close(double EndsAt)
{
    TGpsTrip trip = *Started;
    Started.reset();
    // Kilometres are the difference of rounded totals, so that rounding errors do not add up.
    // Trips ending at 14 and 28 units get 1 and 3 - 1 = 2 km, 3 in all, where rounding each 1.4 km
    // alone would give 2.
    trip.Km = std::max<qint64>(0, GpsKm(EndsAt) - KmGiven);
    KmGiven += trip.Km;
    return trip;
}

// Stores a whole number that fits 32 bits directly in Whole and returns false. Anything else, such
// as 2.5, a text or a null, goes to Odd, with Whole as its index there, and returns true. The
// caller must keep that flag beside the number, because Text() cannot tell the two meanings apart
// without it.
bool TGpsTrack::Keep(const QVariant& Value, qint32& Whole)
{
    // The texts GpsValueText gives for these are those of the whole number.
    bool ok = false;
    qint64 n = 0;
    switch (Value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        n = Value.toLongLong(&ok);
        break;
    case QMetaType::Double: {
        const double d = Value.toDouble();
        ok = std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15;
        n = ok ? qint64(d) : 0;
        break;
    }
    default:
        break;
    }
    if (ok && n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max()) {
        Whole = qint32(n);
        return false;
    }
    // The index is taken before the push, while the size still equals the new element's position.
    Whole = qint32(Odd.size());
    Odd.push_back(Value);
    return true;
}

QString TGpsTrack::Text(qint32 Whole, bool IsOdd) const
{
    return IsOdd ? GpsValueText(Odd[size_t(Whole)]) : QString::number(Whole);
}

QString TGpsTrack::LongitudeText(int I) const
{
    const TPoint& p = Points[size_t(I)];
    return Text(p.Longitude, p.OddLongitude);
}

QString TGpsTrack::LatitudeText(int I) const
{
    const TPoint& p = Points[size_t(I)];
    return Text(p.Latitude, p.OddLatitude);
}

QVariant TGpsTrack::Time(int I) const
{
    const TPoint& p = Points[size_t(I)];
    return p.OddTime >= 0 ? Odd[size_t(p.OddTime)] : QVariant(p.Time);
}

// SetFields() must have run before, as FieldsAt says where in the row each value stands. A missing
// column or a short row yields an invalid value, which gives empty coordinate texts and a distance
// of 0.
void TGpsTrack::Add(const std::vector<QVariant>& Row)
{
    static const QVariant none;
    const auto value = [&Row](int Field) -> const QVariant& {
        return Field >= 0 && size_t(Field) < Row.size() ? Row[size_t(Field)] : none;
    };
    TPoint p;
    p.OddLongitude = Keep(value(FieldsAt[0]), p.Longitude);
    p.OddLatitude = Keep(value(FieldsAt[1]), p.Latitude);
    const QVariant& distance = value(FieldsAt[2]);
    p.Distance = GpsValueNumber(distance);
    // Only the first bad distance is recorded, counted from 1 so that 0 can mean none. A track
    // without a distance column is not checked.
    if (FieldsAt[2] >= 0 && BadRecord == 0 && !GpsDistanceValid(p.Distance)) {
        BadRecord = Count() + 1;
        BadText = GpsDistanceText(distance);
    }
    const QVariant& time = value(FieldsAt[3]);
    if (time.typeId() == QMetaType::QDateTime && time.toDateTime().isValid()) {
        p.Time = time.toDateTime();
    } else {
        p.OddTime = qint32(Odd.size());
        Odd.push_back(time);
    }
    Points.push_back(std::move(p));
}

namespace {

// The field numbers of the import's columns (longitude, latitude, distance, time) among the
// names, as a recordset finds them: the first equal name in any letter case; -1 for none.
std::array<int, 4> ImportFields(const TGpsColumns& Columns, const std::function<int(const QString&)>& Find)
{
    // An empty name means the column was not chosen, so it is not searched for.
    const auto field = [&Find](const QString& Name) { return Name.isEmpty() ? -1 : Find(Name); };
    return {field(Columns.Longitude), field(Columns.Latitude), field(Columns.Distance), field(Columns.Time)};
}

} // namespace

TGpsTrack TGpsTrack::FromRecordset(vx::ado::Recordset& Track, const TGpsColumns& Columns)
{
    TGpsTrack track;
    track.SetFields(ImportFields(Columns, [&Track](const QString& Name) { return Track.fieldIndex(Name); }));
    const int n = Track.recordCount();
    std::vector<QVariant> row(size_t(Track.fieldCount()));
    // Reading starts at the recordset's current record and moves it along, so the caller must have
    // placed it on the first record to get the whole track.
    for (int i = 0; i < n && !Track.eof(); ++i, Track.next()) {
        // The row is reused for each record and only the needed fields are fetched; the others
        // stay invalid.
        for (const int field : track.FieldsAt)
            if (field >= 0)
                row[size_t(field)] = Track.value(field);
        track.Add(row);
    }
    return track;
}

TGpsTrack TGpsTrack::FromXmlFile(const QString& Path, const TGpsColumns& Columns)
{
    TGpsTrack track;
    vx::ado::RecordsetXmlSink sink;
    // The field numbers have to be set before the first row arrives, because Add() looks its
    // values up through them.
    sink.columns = [&](const std::vector<vx::ado::Field>& Fields) {
        track.SetFields(ImportFields(Columns, [&Fields](const QString& Name) {
            for (size_t i = 0; i < Fields.size(); ++i)
                if (Fields[i].name.compare(Name, Qt::CaseInsensitive) == 0)
                    return int(i);
            return -1;
        }));
    };
    sink.row = [&track](std::vector<QVariant>& Values) { track.Add(Values); };
    vx::ado::readRecordsetXmlRows(Path, sink);
    return track;
}

TGpsImportResult RunGpsImport(const TGpsTrack& Track, const TGpsImportSteps& Steps)
{
    TGpsImportResult result;
    // Checked before the loop, so a bad distance anywhere in the track stops the import with no
    // trip written.
    if (Track.BadDistanceRecord() > 0) {
        result.BadDistance = true;
        result.Record = Track.BadDistanceRecord();
        result.Error = Track.BadDistanceText();
        return result;
    }
    const int n = Track.Count();
    TGpsTripSplitter splitter;
    QString message;
    const auto write = [&](const std::optional<TGpsTrip>& Trip) {
        if (!Trip)
            return;
        Steps.WriteTrip(*Trip);
        ++result.Trips;
    };
    for (int i = 0; i < n; ++i) {
        const QString lat = FormatDegMinSec(Track.LatitudeText(i));
        const QString lon = FormatDegMinSec(Track.LongitudeText(i));
        const double dist = Track.Distance(i);
        const QString code = SettlementCode(Steps.NearestTown(lat, lon));
        const QString name = Steps.MunicipalityName(code);
        ++result.Records;
        try {
            write(splitter.Next(name, dist, Track.Time(i)));
            // An empty text leaves the last trip's name in the progress message.
            if (!splitter.UnderWay().isEmpty())
                message = splitter.UnderWay();
        } catch (const TGpsTimeError& e) {
            // The trip under way is kept up to the point before.
            write(splitter.Finish());
            result.BadTime = true;
            result.Error = e.Text;
            return result;
        }
        // The percentage counts from the point's index, so the last of 4 points reports 75. A true
        // answer stops the import after this point; the trips written so far stay, and the one
        // under way is still written below.
        if (Steps.Progress && Steps.Progress(int(double(i) / n * 100), message))
            break;
    }
    write(splitter.Finish());
    return result;
}

TGpsImportResult RunGpsImport(vx::ado::Recordset& Track, const TGpsColumns& Columns,
                              const TGpsImportSteps& Steps)
{
    return RunGpsImport(TGpsTrack::FromRecordset(Track, Columns), Steps);
}

TGpsStep GpsStepForward(int RecNo, int Count, int Step, bool Repeat)
{
    // The last step is shortened to land on the final record: from 95 of 100 with a step of 10 it
    // shows 100. Only from there does the next step jump to the start or stop.
    if (RecNo < Count)
        return {TGpsStep::Show, RecNo + Step > Count ? Count : RecNo + Step};
    if (Repeat)
        return {TGpsStep::Jump, 1};
    return {TGpsStep::Stop, RecNo};
}

TGpsStep GpsStepBackward(int RecNo, int Count, int Step, bool Repeat)
{
    if (RecNo < 2) {
        if (Repeat)
            return {TGpsStep::Jump, Count};
        return {TGpsStep::Stop, RecNo};
    }
    // The mirror of the forward step: a step of 10 leads from 50 to 40, and from 5 to 1.
    return {TGpsStep::Show, Step + 1 >= RecNo ? 1 : RecNo - Step};
}

std::optional<int> GpsStepValue(const QString& Text)
{
    if (!IsIntegerText(Text))
        return std::nullopt;
    // toInt() gives 0 for a number too large for an int, so the lower limit refuses that as well.
    const int step = Text.trimmed().toInt();
    return step >= 1 ? std::optional<int>(step) : std::nullopt;
}

std::optional<int> GpsIntervalValue(const QString& Text)
{
    if (!IsIntegerText(Text))
        return std::nullopt;
    // An overflowing number becomes 0 here too and falls under the minimum of 10.
    const int interval = Text.trimmed().toInt();
    return interval >= 10 ? std::optional<int>(interval) : std::nullopt;
}

QString GpsAllTripsText()
{
    return QStringLiteral("...všechny...");
}

QString GpsTripFilter(const QString& Column, const QString& Chosen)
{
    // An empty filter shows the whole track, so an unusable choice or a missing trip column hides
    // no points.
    if (Chosen == GpsAllTripsText() || !IsIntegerText(Chosen) || Column.isEmpty())
        return {};
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QString name = Column;
    // A plain name goes in as it is, others in brackets: "ID_JIZDY" and "12" give "(ID_JIZDY=12)",
    // "Trip no" gives "([Trip no]=12)".
    if (!plain.match(Column).hasMatch()) {
        name.replace(QStringLiteral("]"), QStringLiteral("]]"));
        name = QLatin1Char('[') + name + QLatin1Char(']');
    }
    return QLatin1Char('(') + name + QLatin1Char('=') + QString::number(Chosen.trimmed().toLongLong()) +
           QLatin1Char(')');
}

QString GpsSaveFileName(const QString& Name)
{
    // The ending is compared in any letter case, so "a.XML" stays, while "a.gpx" becomes
    // "a.gpx.xml".
    if (Name.right(4).toUpper() == QLatin1String(".XML"))
        return Name;
    return Name + QStringLiteral(".xml");
}

} // namespace vx::logbook
