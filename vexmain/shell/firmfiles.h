#pragma once
// Names and whole-file operations of the firm databases: the first free name of a new firm,
// the name of the next year's copy and the backup copy into "Zaloha" beside the program.

#include <QString>

#include <functional>

#include <stdexcept>

namespace vx::ado {
class Connection;
}

// Raised when a folder the operation needs cannot be made; the text is for the user.
class EFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The next year's file of sourcePath in its own folder: the year suffix "_nnnn" of an earlier
// new year replaced, "(n)" added while the name is taken. "" for a source that is not ".mdb".
QString MakeNewFileName(QString sourcePath, QString year);

// The year of a firm file: its name's year suffix "_nnnn", else the current year.
int FirmYearOf(QString path, int currentYear);
// The year a new year of sourcePath is made for: the year after the file's own (FirmYearOf).
QString NextYearOf(QString sourcePath, int currentYear);

// A row of the number series (table cisrady): description, prefix and next number.
struct TNumberSeriesRow {
    QString Popis;
    QString Pred;
    QString Cislo;
};
// The order series a new firm of the year starts with, so that its first order has a number:
// "Objednávky <year>", prefix "OBJ<year>/", next number "0001".
TNumberSeriesRow FirstOrderSeries(int year);
// Adds FirstOrderSeries(year) to the firm database of the connection; true when written (an
// error of the database is thrown).
bool WriteFirstOrderSeries(vx::ado::Connection& connection, int year);

// Whether the name typed for a firm file may be one: ".mdb" at its end, one name of its folder
// (vx::text::fileNameProblem), not hidden.
bool IsFirmFileName(const QString& name);
// Whether a path typed for a new firm file may name one: its file name is a firm file name and
// no part of it holds a control character.
bool IsFirmFilePath(const QString& path);

// The first free "Firma<n>_<yyyy>.mdb" of the data folder (full path), yyyy the current year.
QString DefaultMdbFileName();
// The same rule in a given folder (ending with a separator or not).
QString DefaultMdbFileNameIn(QString folder, QString year);

// The dated backup name "Zaloha_ddmmyyyy_<file>" in the folder "Zaloha" beside the program.
QString BackupTargetPath(QString path);

// Copies a firm file into "Zaloha": 2 when path is no ".mdb", 0 when it is missing or the copy
// failed, 1 when copied. A SQLite file is copied as one consistent snapshot (also while
// another connection writes) into a temporary file that then replaces the dated copy; the
// source is never written. Throws EFolderError when "Zaloha" cannot be made.
int BackupDatabase(QString path);

// What to do instead of the program's backup, for a firm on a database server (a data link):
// the server's own dump of the link's database, with its server, port and user (never its
// password).
QString ServerBackupAdvice(const QString& linkPath);
// What to do instead of "Nový rok", for a firm on a database server: a new firm database on the
// server and the master data taken over into it from the old one.
QString ServerNewYearAdvice(const QString& linkPath);

// Copies a firm file to target (an existing target is replaced only once the copy is whole).
// A SQLite file is copied as one consistent snapshot, other files byte for byte. The copy is
// made as "Kopie_xxxxxxxx.tmp" beside the target, held locked meanwhile; the ones that copies
// cut short left there (no running copy holds them) are removed first.
bool CopyDatabaseFile(QString source, QString target);

// The steps of a new year, each reported when done: the copy made, the odometers carried over and
// each deletion of the old year (NewYearDeletions, in one transaction), the commit, the rename to
// the new name.
constexpr int NewYearDeletions = 8;
constexpr int NewYearSteps = NewYearDeletions + 3;
// Makes target the next year's firm of source: a copy under a temporary name beside target, the
// old year's rows removed in it (PrepareNewYearDatabase), and only then renamed to target. A
// failure, or the program killed at any step, leaves no new firm (killed, only a temporary
// copy that the next copy removes), a success the whole one. False after a message.
bool MakeNewYearDatabase(QString source, QString target, const std::function<void(int Step)>& stepDone = {});

// In the copy at path (an existing ".mdb"), sets each vehicle's starting km to where its trips
// ended (the highest end km, when above 0), then removes the old year's documents, trips,
// stored distributions and the service records that are not open planned actions, in one
// transaction. 1 when done; 0 after a message when the file cannot be opened or a statement
// fails (nothing is then changed).
int PrepareNewYearDatabase(QString path);

// The server template "DefaultSQL.udl" in the folder "SQL" of the data folder.
QString DefaultSqlLinkPath();
// Makes the folder "SQL" of the data folder when missing (one level) and returns it; throws
// EFolderError when it cannot be made.
QString EnsureDefaultSqlFolder();
