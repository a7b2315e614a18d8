#pragma once
// GPS tracks in the log book, without widgets: the columns of a track, the texts a track's
// sources are reached with, the trips that the changes of settlement along a track make, the
// steps of the player and the names it saves under.
//
// A track point: longitude and latitude as whole numbers of thousandths of a second of arc,
// speed in km/h, time as a date and time, distance cumulative from the start of the track (ten
// units make one kilometre) and, for database tracks, the trip of the recording device.

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace vx::ado {
class Recordset;
}

namespace vx::logbook {

// The column names of a track, in the order of the table dialog.
struct TGpsColumns {
    QString Longitude, Latitude, Speed, Time, Distance, Trip;

    // The fixed names of an XML track: ZEM_DELKA, ZEM_SIRKA, RYCHLOST, CAS, VZDALENOST; the trip
    // column is empty.
    static TGpsColumns XmlTrack();
    // The names the table dialog suggests, ID_JIZDY for the trip among them.
    static std::array<QString, 6> Suggested();
    static TGpsColumns FromArray(const std::array<QString, 6>& Names);
    std::array<QString, 6> ToArray() const;
};

// The folder "GPS" in the program's folder, made (one level) when it is missing; empty when it
// can be neither found nor made.
QString GpsTrackFolder(const QString& ProgramFolder);
// The text of the error report when the folder cannot be had.
QString GpsTrackFolderError(const QString& ProgramFolder);

// The open dialogs' filter, its third entry the one preselected.
QString GpsOpenFilter();
QString GpsOpenPreselected();
QString GpsSaveFilter();

// The connection text of a track database: a data link (".udl") or a firm-style file
// (".mdb"), by the last four characters in any letter case; empty for any other file. The path
// stays one value of its item (see vx::ado::firmConnectionText).
QString GpsSourceConnectionString(const QString& Path);
// The query of a track table: the prefix ("SELECT  * FROM " of the import, "select * from " of
// the player) and the table's name in brackets.
QString GpsTableQuery(const QString& Prefix, const QString& Table);

// A value of a track's record as text: whole numbers without a fraction or an exponent,
// whatever type the column has; NULL empty.
QString GpsValueText(const QVariant& Value);
// A value as a number (decimal point or comma); 0 when it is none or an empty text, NaN for a
// text that is no number (no distance, GpsDistanceValid).
double GpsValueNumber(const QVariant& Value);
// The date and time of a time value (a date-time or a text in ISO form or "d.M.yyyy[ H:mm[:ss]]");
// nullopt when it is none.
std::optional<QDateTime> GpsTime(const QVariant& Value);

// The settlement's map code in the map's answer "code x y": the text before its first blank;
// empty when the answer has no blank.
QString SettlementCode(const QString& Answer);

// The largest distance a track may hold: ten million kilometres, beyond any vehicle's life.
constexpr double MaxGpsDistance = 1e8;
// True for a distance the import can use: a finite number from 0 to MaxGpsDistance.
bool GpsDistanceValid(double Distance);
// A distance value as the message of a bad one shows it ("1e+300", "inf", "nan", "-5000").
QString GpsDistanceText(const QVariant& Value);
// The message of a bad distance in the record of that number (from 1).
QString GpsDistanceMessage(int Record, const QString& Value);

// The kilometres of a distance in the track's units (ten make one kilometre), rounded half up;
// 0 for a distance that is no finite number of 0 or more.
qint64 GpsKm(double Units);
// What the track grew by from the point before to this one: the difference, or the distance
// alone where it fell (the device's counter restarted).
double GpsGrowth(double Distance, double Last);

// One trip of the import: the text (route and note), its length and its date ("d.m.yyyy").
struct TGpsTrip {
    QString Text;
    qint64 Km = 0;
    QString Date;
};

// The trips of a track from its points in order: one each time the settlement changes (an
// empty settlement counts like any other), from the previous settlement to the new one, dated
// by the point of the change. A trip runs from the change before to its own; the last one runs
// on to the track's last point. The lengths are counted on the distance driven from the track's
// start and rounded once there, each trip taking what the rounding gives over the trips before
// it, so that the trips sum to the track's kilometres.
class TGpsTripSplitter {
public:
    // The trip the point ends, or none: a change of settlement starts the next trip and hands
    // back the one before it. Time is read only on a change; a time that is no date and time
    // throws TGpsTimeError, and the point is not counted.
    std::optional<TGpsTrip> Next(const QString& Settlement, double Distance, const QVariant& Time);
    // The last trip, up to the last point counted; none when no point started one (or it was
    // handed back already).
    std::optional<TGpsTrip> Finish();
    // The text of the trip under way; empty before the first change.
    QString UnderWay() const { return Started ? Started->Text : QString(); }

private:
    // The trip started last, ending EndsAt units into the track.
    TGpsTrip Close(double EndsAt);

    QString Previous;
    double Last = 0;    // the distance of the point before
    double Driven = 0;  // the units driven up to the point before
    qint64 KmGiven = 0; // the km of the trips handed back
    std::optional<TGpsTrip> Started;
    double StartedAt = 0; // the units driven up to the change that started it
};

struct TGpsTimeError {
    QString Text;
};

// What one import run asks and tells.
struct TGpsImportSteps {
    // "code x y" of the settlement nearest to the point (latitude text as X, longitude as Y).
    std::function<QString(const QString& Latitude, const QString& Longitude)> NearestTown;
    // The municipality name of a map code; empty when there is none.
    std::function<QString(const QString& Code)> MunicipalityName;
    std::function<void(const TGpsTrip& Trip)> WriteTrip;
    // After each record: the percent done and the text of the trip under way (empty while none); true
    // when the run is to end.
    std::function<bool(int Percent, const QString& Message)> Progress;
};

// A track as the import reads it: for each point only what the import takes of it (longitude,
// latitude, distance and time), in the order read; the first distance that is not valid is kept
// aside (GpsDistanceValid).
class TGpsTrack {
public:
    // The records of a recordset from the current one on; a missing column gives empty values.
    static TGpsTrack FromRecordset(vx::ado::Recordset& Track, const TGpsColumns& Columns);
    // An XML track file read row by row (no row kept but these); throws vx::ado::Error as
    // readRecordsetXml does.
    static TGpsTrack FromXmlFile(const QString& Path, const TGpsColumns& Columns);

    int Count() const { return int(Points.size()); }
    // The values of point I as GpsValueText gives them, the distance as GpsValueNumber and the
    // time as it was read.
    QString LongitudeText(int I) const;
    QString LatitudeText(int I) const;
    double Distance(int I) const { return Points[size_t(I)].Distance; }
    QVariant Time(int I) const;
    // The record (from 1) of the first distance that is not valid, 0 when all are; its value as
    // GpsDistanceText gives it.
    int BadDistanceRecord() const { return BadRecord; }
    QString BadDistanceText() const { return BadText; }

private:
    // Longitude and latitude: a whole number of up to 32 bits in place, anything else as an index
    // among the odd values.
    struct TPoint {
        qint32 Longitude = 0, Latitude = 0;
        qint32 OddTime = -1; // index of the time among the odd values; -1: Time holds it
        bool OddLongitude = false, OddLatitude = false;
        double Distance = 0;
        QDateTime Time;
    };
    // Field numbers in the order longitude, latitude, distance, time; -1 for none.
    void SetFields(const std::array<int, 4>& Fields) { FieldsAt = Fields; }
    void Add(const std::vector<QVariant>& Row);
    // Keeps a longitude or latitude value in Whole; true when it went among the odd values.
    bool Keep(const QVariant& Value, qint32& Whole);
    QString Text(qint32 Whole, bool Odd) const;

    std::array<int, 4> FieldsAt{-1, -1, -1, -1};
    // In blocks, so that growing never holds the points twice.
    std::deque<TPoint> Points;
    std::vector<QVariant> Odd;
    int BadRecord = 0;
    QString BadText;
};

struct TGpsImportResult {
    int Records = 0; // records read
    int Trips = 0;
    bool BadTime = false;     // a time value that is no date and time stopped the run
    bool BadDistance = false; // a distance that is not valid stopped the import before any trip
    int Record = 0;           // the record of the bad distance (from 1)
    QString Error;            // the bad value as text
};
// Walks the points in order. Every distance is checked first: a bad one stops the import before
// any point is asked for.
TGpsImportResult RunGpsImport(const TGpsTrack& Track, const TGpsImportSteps& Steps);
// The same over the records of a recordset from the current one on (TGpsTrack::FromRecordset).
TGpsImportResult RunGpsImport(vx::ado::Recordset& Track, const TGpsColumns& Columns,
                              const TGpsImportSteps& Steps);

// The player's move at a timer tick from record RecNo of Count.
struct TGpsStep {
    enum Kind { Show, Jump, Stop } Action = Stop;
    int Record = 0; // Show: move there and show it; Jump: move there without showing it
};
TGpsStep GpsStepForward(int RecNo, int Count, int Step, bool Repeat);
TGpsStep GpsStepBackward(int RecNo, int Count, int Step, bool Repeat);
// The step and the interval (ms) a text of the player's edits gives; nullopt keeps the value
// as it was (no whole number, a step below 1, an interval below 10 ms).
std::optional<int> GpsStepValue(const QString& Text);
std::optional<int> GpsIntervalValue(const QString& Text);

// The first entry of the filter's trip list.
QString GpsAllTripsText();
// The filter of a chosen trip: "(column=N)" for a whole number, empty for anything else
// ("...všechny..." among it). A column name that is not a plain word is bracketed.
QString GpsTripFilter(const QString& Column, const QString& Chosen);
// The name a track is saved under: ".xml" appended unless the last four characters are
// ".XML" in any letter case.
QString GpsSaveFileName(const QString& Name);

} // namespace vx::logbook
