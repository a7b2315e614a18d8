#pragma once
// The report catalogue of the print dialog: "Tisk.xml" in the folder "Tisk" beside the program,
// a recordset file with one row per layout file of that folder, and the tables the dialog lists
// it by (agendas, tree pictures, the compiled reports). No widgets here.

#include "platform/ado/FileRowsMerge.h"
#include "platform/ado/Recordset.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vx::printing {

// Keys 9900 to 9905 belong to the compiled reports and never stand in the catalogue.
constexpr int FirstCompiledKey = 9900;
constexpr int LastCompiledKey = 9905;
inline bool IsCompiledReportKey(int key)
{
    return key >= FirstCompiledKey && key <= LastCompiledKey;
}
// The number-series report of the orders window.
constexpr int DocumentListKey = 9905;

// A caller's agenda: its name, the caption of the tree's top node, the code in column `agenda`.
struct TAgendaInfo {
    const char* Name;
    const char* Caption;
    int Code;
};
const std::vector<TAgendaInfo>& Agendas();
// By name, compared exactly; null for a name outside the table.
const TAgendaInfo* FindAgenda(const QString& name);

struct TCompiledReport {
    int Key;
    const char* Name;
};
// The compiled reports that end the agenda's list, in order (none for most agendas).
std::vector<TCompiledReport> CompiledReports(const QString& agendaName);

// The tree's picture of an entry's icon code `t1`, and of a compiled report.
int CatalogueIconIndex(int t1);
int CompiledIconIndex(int key);
constexpr int AgendaIconIndex = 0;
constexpr int TreePictureCount = 8;

// The key of an added entry: one above the largest key (taken as at least 1), the compiled
// reports' range passed over.
int NextCatalogueKey(int largestKey);

// The path of the folder's entry whose name equals the name without regard to letter case, an
// exact match first; empty when there is none.
QString FindEntryIgnoringCase(const QString& folder, const QString& name);
// The folder "Tisk" of the program folder (its name in any letter case); the program folder's
// "Tisk" when there is none.
QString PrintFolderPath();
// "Tisk.xml" of that folder (in any letter case); that folder's "Tisk.xml" when there is none.
QString CataloguePath();
// The names of the folder's files whose extension is ".kpr" in any letter case, in name order.
QStringList LayoutFileNames(const QString& folder);

// The catalogue values of a layout file's marker labels, as their texts.
struct TLayoutMarkers {
    QString Name = QStringLiteral("bez jména"); // NTS
    QString Agenda, T1, T2, T3;
};
// Reads the layout file; none, with the fault told through the report layer's error sink, when
// the file cannot be read.
std::optional<TLayoutMarkers> ReadLayoutMarkers(const QString& path);

// One catalogue row as the dialog reads it; an empty or missing integer column reads as 0.
// `t6` of a layout of report kind 1 that lists its whole tables: the caller's record
// restriction does not filter them (the address book's and the goods' lists beside their cards).
constexpr int WholeTableList = 1;

struct TCatalogueEntry {
    int Key = 0;
    QString Name; // nazev
    QString File; // soubor
    int Agenda = 0;
    int T1 = 0, T2 = 0, T3 = 0;
    QString T4, T5;
    int T6 = 0, T7 = 0;
};

// The loaded catalogue: the recordset with the file's columns and rows, edited in memory. Save
// writes the changes made since the load over the file as stored now, so that what another
// program saved meanwhile stays, and then holds the file as written. Load and Save throw
// vx::ado::Error; a failed load leaves nothing loaded.
class TReportCatalogue {
public:
    void Load(const QString& path);
    // The messages of the fields another program changed too (the stored values kept).
    QStringList Save(const QString& path);
    bool Loaded() const { return DataSet.active(); }

    // The rows in file order.
    const std::vector<TCatalogueEntry>& Entries() const { return Rows; }
    const TCatalogueEntry* FindEntry(int key) const;
    // An entry's `soubor` equals the name without regard to letter case.
    bool IsLayoutInCatalogue(const QString& fileName) const;

    // Appends the entry of a new layout file (`idklic` 0, an empty marker leaving its column
    // empty) and returns its key; none, with the class library's message, when a marker that
    // must be a number is not one; nothing is added then.
    std::optional<int> AddLayout(const TLayoutMarkers& markers, const QString& fileName, QString* error);
    // Sets `nazev` of the row with the key when exactly one row has it.
    bool Rename(int key, const QString& name);

    vx::ado::Recordset DataSet;

private:
    void Snapshot();
    std::vector<TCatalogueEntry> Rows;
    QHash<int, int> ByKey; // the first row of a key
    QSet<QString> Files;   // `soubor` in upper case
    vx::ado::KeyedRows AsRead;
};

} // namespace vx::printing
