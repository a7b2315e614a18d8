/*
 * Keeps the report catalogue in two shapes: the recordset DataSet, which is edited and saved, and
 * plain rows with two indexes, which answer the look-ups. Load fills DataSet and keeps in AsRead
 * the rows as the file held them; Save uses that copy to tell the changes made here from those
 * made to the file by others. Snapshot rebuilds the plain rows from DataSet, so it has to follow
 * each change, or the look-ups answer from old rows. The free functions find the files, read a
 * layout's markers and choose keys.
 */
#include "vexmain/printing/reportcatalogue.h"

#include "vexmain/shell/TInOutManager.h"

#include "platform/ado/Error.h"
#include "platform/report/Elements.h"
#include "platform/report/LayoutForm.h"
#include "platform/report/ReportErrors.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace vx::printing {

namespace {

const QString PrintFolderName = QStringLiteral("Tisk");
const QString CatalogueFileName = QStringLiteral("Tisk.xml");

int IntegerOf(const QVariant& value)
{
    return value.isValid() && !value.isNull() ? value.toInt() : 0;
}

} // namespace

const std::vector<TAgendaInfo>& Agendas()
{
    static const std::vector<TAgendaInfo> agendas = {
        {"Adresar", "Adresář firem", 1}, {"Objednávky", "Objednávky", 2}, {"Rozvoz", "Rozvoz", 4},
        {"Import", "Výměna dat", 6},     {"Zbozi", "Zboží", 8},           {"PutovkyR", "Personál", 31},
        {"PutovkyRR", "Personál", 32},   {"PutovkyV", "Vozidla", 33},     {"PutovkyVA", "Vozidlo", 34},
    };
    return agendas;
}

// The pointer leads into the static table of Agendas, so it stays valid for the whole run.
const TAgendaInfo* FindAgenda(const QString& name)
{
    for (const TAgendaInfo& agenda : Agendas())
        if (name == QString::fromUtf8(agenda.Name))
            return &agenda;
    return nullptr;
}

std::vector<TCompiledReport> CompiledReports(const QString& agendaName)
{
    if (agendaName == QLatin1String("Rozvoz"))
        return {{9900, "Plán rozvozu zboží - podrobně"},
                {9901, "Rozpis nakládky"},
                {9902, "Seznam požadavků - všech"},
                {9903, "Seznam požadavků - nezařazených"},
                {9904, "Seznam požadavků - zařazených"}};
    if (agendaName == QStringLiteral("Objednávky"))
        return {{DocumentListKey, "Seznam dokladů"}};
    return {};
}

// An unknown code falls to picture 0, the one that AgendaIconIndex names too.
int CatalogueIconIndex(int t1)
{
    switch (t1) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 3;
    case 3:
        return 6;
    case 4:
        return 7;
    case 5:
        return 4;
    default:
        return 0;
    }
}

int CompiledIconIndex(int key)
{
    return key == 9900 || key == 9901 ? 1 : 2;
}

// An empty catalogue, passed as INT_MIN, gives 2; 41 gives 42; 9899 would give 9900 and is moved
// on to 9906. The caller keeps INT_MAX out, since adding one to it would overflow.
int NextCatalogueKey(int largestKey)
{
    const int key = std::max(largestKey, 1) + 1;
    return IsCompiledReportKey(key) ? LastCompiledKey + 1 : key;
}

QString FindEntryIgnoringCase(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    if (QFileInfo::exists(dir.filePath(name)))
        return dir.filePath(name);
    // On a file system that tells letter case apart, several entries can match; sorting by name
    // makes the choice the same on each call.
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

QString PrintFolderPath()
{
    const QString program = GetProgramDirectory();
    const QString found = FindEntryIgnoringCase(program, PrintFolderName);
    return found.isEmpty() ? QDir(program).filePath(PrintFolderName) : found;
}

QString CataloguePath()
{
    const QString folder = PrintFolderPath();
    const QString found = FindEntryIgnoringCase(folder, CatalogueFileName);
    return found.isEmpty() ? QDir(folder).filePath(CatalogueFileName) : found;
}

QStringList LayoutFileNames(const QString& folder)
{
    QStringList names;
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    // The suffix is what follows the last dot, so "a.b.kpr" counts as a layout.
    for (const QFileInfo& file : files)
        if (file.suffix().compare(QLatin1String("kpr"), Qt::CaseInsensitive) == 0)
            names << file.fileName();
    return names;
}

std::optional<TLayoutMarkers> ReadLayoutMarkers(const QString& path)
{
    const std::unique_ptr<vx::report::LayoutForm> form = vx::report::ReadLayoutFile(path);
    if (!form)
        return std::nullopt;
    const auto caption = [&form](const char* name) -> std::optional<QString> {
        // The cast gives null both for a missing component and for one that is not a label, so
        // either counts as a missing marker.
        if (auto* label = dynamic_cast<vx::report::TQRLabel*>(form->FindComponent(QString::fromLatin1(name))))
            return label->Caption();
        return std::nullopt;
    };
    TLayoutMarkers markers;
    // Only a missing label keeps the default name; a label with an empty caption gives an empty
    // name.
    if (const auto name = caption("NTS"))
        markers.Name = *name;
    markers.Agenda = caption("Agenda").value_or(QString());
    markers.T1 = caption("T1").value_or(QString());
    markers.T2 = caption("T2").value_or(QString());
    markers.T3 = caption("T3").value_or(QString());
    return markers;
}

void TReportCatalogue::Load(const QString& path)
{
    // Everything is emptied before the file is read, so that an exception from the read cannot
    // leave rows of the former file behind.
    Rows.clear();
    ByKey.clear();
    Files.clear();
    AsRead.clear();
    DataSet.close();
    DataSet.loadFromFile(path);
    AsRead = vx::ado::keyedRows(DataSet);
    Snapshot();
}

// Merges the changes into the file at the path and returns the conflict messages. AsRead is the
// common starting point of both sides, so it is renewed after a successful save; otherwise the
// next save would compare with rows that are out of date.
QStringList TReportCatalogue::Save(const QString& path)
{
    DataSet.setFiltered(false);
    // A catalogue without keys is written as it stands.
    if (DataSet.fieldIndex(QStringLiteral("klic")) < 0) {
        DataSet.saveToFile(path);
        return {};
    }
    vx::ado::FileMerge how;
    how.load = [&](vx::ado::Recordset& now) { now.loadFromFile(path); };
    how.save = [&](vx::ado::Recordset& now) { now.saveToFile(path); };
    // Keys given during the merge follow the same rule as those of AddLayout, so they too pass
    // over the compiled reports' range.
    how.nextKey = [](qint64 largest) { return qint64(NextCatalogueKey(int(largest))); };
    // A layout another program added meanwhile is not added twice.
    how.takeNew = [](vx::ado::Recordset& now, const vx::ado::RowValues& row) {
        // Without a file name or a file column there is nothing to compare, and the row is taken.
        const QString file = row.value(QStringLiteral("soubor")).toString();
        const int soubor = now.fieldIndex(QStringLiteral("soubor"));
        if (file.isEmpty() || soubor < 0)
            return true;
        for (now.first(); !now.eof(); now.next())
            if (now.value(soubor).toString().compare(file, Qt::CaseInsensitive) == 0)
                return false;
        return true;
    };
    QStringList both;
    try {
        both = vx::ado::saveMerged(DataSet, AsRead, path, how);
    } catch (...) {
        // The merge may have stopped half way, so the plain rows are rebuilt from whatever DataSet
        // now holds before the caller gets the exception.
        Snapshot();
        throw;
    }
    AsRead = vx::ado::keyedRows(DataSet);
    Snapshot();
    return both;
}

// Rebuilds Rows, ByKey and Files together from all rows of DataSet. Pointers handed out earlier by
// FindEntry are invalid afterwards.
void TReportCatalogue::Snapshot()
{
    Rows.clear();
    ByKey.clear();
    Files.clear();
    DataSet.setFiltered(false);
    const auto column = [this](const char* name) { return DataSet.fieldIndex(QString::fromLatin1(name)); };
    const int klic = column("klic"), nazev = column("nazev"), soubor = column("soubor"),
              agenda = column("agenda"), t1 = column("t1"), t2 = column("t2"), t3 = column("t3"),
              t4 = column("t4"), t5 = column("t5"), t6 = column("t6"), t7 = column("t7");
    // A column the file lacks has a negative index and reads as 0 or as an empty text, so older or
    // smaller catalogues still load.
    const auto integer = [this](int field) { return field < 0 ? 0 : IntegerOf(DataSet.value(field)); };
    const auto text = [this](int field) {
        return field < 0 || DataSet.isNull(field) ? QString() : DataSet.value(field).toString();
    };
    Rows.reserve(size_t(std::max(DataSet.recordCount(), 0)));
    for (DataSet.first(); !DataSet.eof(); DataSet.next()) {
        TCatalogueEntry e;
        e.Key = integer(klic);
        e.Name = text(nazev);
        e.File = text(soubor);
        e.Agenda = integer(agenda);
        e.T1 = integer(t1);
        e.T2 = integer(t2);
        e.T3 = integer(t3);
        e.T4 = text(t4);
        e.T5 = text(t5);
        e.T6 = integer(t6);
        e.T7 = integer(t7);
        // The first row of a repeated key keeps the index; later ones appear in Rows only.
        if (!ByKey.contains(e.Key))
            ByKey.insert(e.Key, int(Rows.size()));
        if (!e.File.isEmpty())
            Files.insert(e.File.toUpper());
        Rows.push_back(std::move(e));
    }
    DataSet.first();
}

// The result points into Rows and lasts until the next Load, Save, AddLayout or Rename.
const TCatalogueEntry* TReportCatalogue::FindEntry(int key) const
{
    const auto it = ByKey.constFind(key);
    return it == ByKey.constEnd() ? nullptr : &Rows[size_t(*it)];
}

bool TReportCatalogue::IsLayoutInCatalogue(const QString& fileName) const
{
    return Files.contains(fileName.toUpper());
}

// All markers are checked and the key is chosen before DataSet is touched, so a wrong marker
// leaves nothing to undo.
std::optional<int> TReportCatalogue::AddLayout(const TLayoutMarkers& markers, const QString& fileName,
                                               QString* error)
{
    // Each marker that is not empty must be a whole number.
    struct Number {
        const char* Column;
        // A reference into the caller's markers, which outlive this local table.
        const QString& Text;
    };
    const Number numbers[] = {
        {"agenda", markers.Agenda}, {"t1", markers.T1}, {"t2", markers.T2}, {"t3", markers.T3}};
    std::vector<std::pair<const char*, int>> values;
    for (const Number& n : numbers) {
        // An empty marker is left out of the values, so its column is not set at all, rather than
        // set to 0.
        if (n.Text.isEmpty())
            continue;
        const std::optional<int> value = vx::report::textToInteger(n.Text);
        if (!value) {
            if (error)
                *error = vx::report::invalidIntegerMessage(n.Text);
            return std::nullopt;
        }
        values.emplace_back(n.Column, *value);
    }
    int largest = INT_MIN;
    for (const TCatalogueEntry& e : Rows)
        largest = std::max(largest, e.Key);
    // One above the largest key would overflow here.
    if (largest == INT_MAX) {
        if (error)
            *error = QStringLiteral("V katalogu sestav již není volný klíč.");
        return std::nullopt;
    }
    const int key = NextCatalogueKey(largest);
    // A name an entry of the agenda already has is named apart by the file, so that the list does
    // not show one name twice (a layout saved under a shipped entry's name).
    const int agenda = markers.Agenda.isEmpty() ? 0 : vx::report::textToInteger(markers.Agenda).value_or(0);
    // With "Rozpis" already in the agenda, a second "rozpis" from a.kpr becomes "rozpis (a.kpr)".
    // The same name in another agenda does not matter.
    QString name = markers.Name;
    for (const TCatalogueEntry& e : Rows)
        if (e.Agenda == agenda && e.Name.compare(name, Qt::CaseInsensitive) == 0) {
            name = markers.Name + QStringLiteral(" (") + fileName + QLatin1Char(')');
            break;
        }

    DataSet.setFiltered(false);
    try {
        DataSet.insert();
        const auto set = [this](const char* column, const QVariant& value) {
            // A column that the catalogue lacks is passed over instead of failing the insert.
            const int field = DataSet.fieldIndex(QString::fromLatin1(column));
            if (field >= 0)
                DataSet.setValue(field, value);
        };
        set("klic", key);
        set("nazev", name);
        for (const auto& [column, value] : values)
            set(column, value);
        set("soubor", fileName);
        set("idklic", 0);
        DataSet.post();
    } catch (const vx::ado::Error& e) {
        // Drops the half-filled row; Rows still matches DataSet, so no Snapshot is needed.
        DataSet.cancel();
        if (error)
            *error = e.message();
        return std::nullopt;
    }
    Snapshot();
    return key;
}

bool TReportCatalogue::Rename(int key, const QString& name)
{
    bool renamed = false;
    const int nazev = DataSet.fieldIndex(QStringLiteral("nazev"));
    try {
        // The filter leaves just the rows of the key, so the record count tells whether the key is
        // unique. With no row or several, nothing is renamed.
        DataSet.setFilter(QStringLiteral("klic=%1").arg(key));
        DataSet.setFiltered(true);
        if (DataSet.recordCount() == 1 && nazev >= 0) {
            DataSet.first();
            DataSet.edit();
            DataSet.setValue(nazev, name);
            DataSet.post();
            renamed = true;
        }
    } catch (const vx::ado::Error&) {
        // A catalogue without the key column, or a name its column cannot hold: no row changes.
        DataSet.cancel();
    }
    // Runs after success and failure alike, so that the filter does not go on hiding the other
    // rows.
    DataSet.setFiltered(false);
    DataSet.setFilter(QString());
    Snapshot();
    return renamed;
}

} // namespace vx::printing
