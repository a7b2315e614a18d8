// The print dialog: preparing it over a catalogue (pending-change blocks, empty columns, new layout
// files offered and added, agendas, postal reports, compiled reports), its filter controls, the
// rename of an entry, its keys and buttons.

#include "printtestsupport.h"

#include "vexmain/printing/TPrintNewDlg.h"
#include "vexmain/printing/reportcatalogue.h"
#include "vexmain/shell/TSetingManager.h"

#include "common/TestSupport.h"
#include "platform/ado/RecordsetXml.h"
#include "platform/report/Elements.h"
#include "platform/report/LayoutForm.h"
#include "platform/report/TQuickRep.h"
#include "platform/text/Clock.h"
#include "platform/win/MessageBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace vx::win;
using vx::printing::NextCatalogueKey;
using vx::test::PrintTree;

namespace {

using Markers = std::map<QString, QString>;

// The names of the filter controls that are not hidden.
QStringList ShownFilters(const TPrintNewDlg& d)
{
    // Uses isHidden rather than isVisible, because most tests never show the dialog, and a child
    // of an unshown window counts as not visible whatever its own state. The names come out in the
    // order of the list below, so expected lists must follow that order, not the order in which
    // the dialog shows the controls.
    QStringList shown;
    for (QWidget* w : std::initializer_list<QWidget*>{
             d.Label2, d.Label3, d.DateTimePicker1, d.Label4, d.DateTimePicker2, d.Label5, d.ComboBox1,
             d.Label6, d.ComboBox2, d.Label7, d.ComboBox3, d.ComboBox4, d.Label8, d.ComboBox5})
        if (!w->isHidden())
            shown << w->objectName();
    return shown;
}

// A layout file with a report and the marker labels given (name and caption).
void WriteLayout(const QString& path, const Markers& markers)
{
    // An ASSERT in a void helper returns from the helper alone. The calling test runs on, so a
    // failed write here can be followed by further failures in the caller.
    vx::report::LayoutForm form;
    auto* report = form.Create<vx::report::TQuickRep>(&form);
    for (const auto& [name, caption] : markers) {
        auto* label = form.Create<vx::report::TQRLabel>(report, name);
        // The label is created under the marker's name, and a null result is treated as the name
        // having been refused. The name must therefore work as a component name, while the caption
        // may be free text.
        ASSERT_NE(label, nullptr) << qPrintable(name);
        label->SetCaption(caption);
        label->SetVisible(false);
    }
    ASSERT_TRUE(vx::report::WriteLayoutFile(path, form));
}

// One catalogue row in short form. The columns missing here (file name, T4, T5, T6) are derived
// from Key in WriteCatalogue, so a test can work out the expected values from the key alone.
struct Row {
    int Key;
    const char* Name;
    int Agenda, T1, T2, T3, T7;
};

// A catalogue of the shipped file's columns holding the rows.
void WriteCatalogue(const QString& path, const std::vector<Row>& rows)
{
    // Serves for its field list alone; its rows are not copied. Taking the columns from the
    // shipped file keeps test catalogues in the same schema.
    vx::ado::RecordsetData shipped =
        vx::ado::readRecordsetXml(vx::test::testDataPath(QStringLiteral("printing/Tisk.xml")));
    std::vector<std::vector<QVariant>> values;
    // The values stand in the order of the shipped columns: key, name, file, agenda, a fixed 0, T1
    // to T7. Key 11 gives file "s11.kpr", T4 "popis 11", T5 "sloupec11" and T6 110. A column added
    // to the shipped file needs a value here at the same place.
    for (const Row& r : rows)
        values.push_back({r.Key, QString::fromUtf8(r.Name), QStringLiteral("s%1.kpr").arg(r.Key), r.Agenda, 0,
                          r.T1, r.T2, r.T3, QStringLiteral("popis %1").arg(r.Key),
                          QStringLiteral("sloupec%1").arg(r.Key), r.Key * 10, r.T7});
    // The writer takes pointers to rows. They are collected after the last push_back, since a
    // growing vector moves its elements and would leave earlier pointers dangling.
    std::vector<const std::vector<QVariant>*> pointers;
    for (const auto& v : values)
        pointers.push_back(&v);
    vx::ado::writeRecordsetXml(path, shipped.fields, pointers);
}

// A program folder with the folder "Tisk", a settings folder and recorded boxes.
class PrintFolder {
public:
    // Members are constructed before this body runs, so the program folder already exists when
    // "Tisk" is made inside it. No catalogue is placed there; a test copies the shipped one or
    // writes its own, or leaves it out to test its absence.
    PrintFolder() { QDir().mkpath(Tisk()); }
    QString Tisk() const { return program.filePath(QStringLiteral("Tisk")); }
    QString Catalogue() const { return Tisk() + QStringLiteral("/Tisk.xml"); }
    void CopyCatalogue() const
    {
        ASSERT_TRUE(QFile::copy(vx::test::testDataPath(QStringLiteral("printing/Tisk.xml")), Catalogue()));
    }
    QString Layout(const QString& name) const { return Tisk() + QLatin1Char('/') + name; }

    vx::test::ScopedSettingsFolder settings;
    vx::test::ScopedProgramFolder program;
    // Answers are queued with push before the code under test runs, and the boxes it raised are
    // read back through calls() afterwards.
    ScriptedAnswerer answers;
};

// Gives the file names offered for adding, in the order asked. It also checks the flags and the
// wording of each question box, so a changed text fails here and not just in the comparison of
// names.
QStringList Questions(const ScriptedAnswerer& answers)
{
    QStringList names;
    for (const MessageBoxCall& call : answers.calls())
        if (call.caption == CaptionQuestion) {
            EXPECT_EQ(call.flags, MB_YESNO | MB_ICONQUESTION);
            const QString text = call.text;
            EXPECT_TRUE(text.startsWith(QStringLiteral("Byla nalezena nová tisková sestava. (")) &&
                        text.endsWith(QStringLiteral(")\nPřejete si ji přidat do seznamu?")))
                << qPrintable(text);
            // Cuts out what stands between the brackets: "... (a.kpr)\nPřejete ..." becomes
            // "a.kpr)\nPřejete ..." after the first section and "a.kpr" after the second. A file
            // name that itself held a bracket would be cut short.
            names << text.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
        }
    return names;
}

// The counterpart of Questions: the remaining boxes as "caption|text|flags", with the flags in
// hexadecimal. An error box with an OK button ends in "10" and a warning box in "30".
QStringList Others(const ScriptedAnswerer& answers)
{
    QStringList boxes;
    for (const MessageBoxCall& call : answers.calls())
        if (call.caption != CaptionQuestion)
            boxes << QStringLiteral("%1|%2|%3").arg(call.caption, call.text).arg(call.flags, 0, 16);
    return boxes;
}

// The rows of a catalogue file as the landed reader gives them, as texts ("-" for NULL).
QStringList RowsOf(const vx::ado::RecordsetData& data)
{
    QStringList rows;
    for (const auto& row : data.rows) {
        // NULL becomes "-" while an empty string stays an empty cell, so a test can tell a column
        // never filled from one filled with nothing.
        QStringList cells;
        for (const QVariant& v : row)
            cells << (v.isValid() && !v.isNull() ? v.toString() : QStringLiteral("-"));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Name, type number and size of the fields in file order, to prove that rewriting a catalogue
// leaves its columns as they were.
QStringList SchemaOf(const vx::ado::RecordsetData& data)
{
    QStringList fields;
    for (const vx::ado::Field& f : data.fields)
        fields << QStringLiteral("%1 %2 %3").arg(f.name).arg(int(f.type)).arg(f.size);
    return fields;
}

// The reports that the distribution agenda lists without any catalogue row. The texts have the
// form of PrintTree: two spaces, the name, "#" and the key, "/" and the picture index, so 9900 and
// 9901 carry picture 1 and the other three picture 2.
const QStringList RozvozCompiled = {
    "  Plán rozvozu zboží - podrobně#9900/1", "  Rozpis nakládky#9901/1",
    "  Seznam požadavků - všech#9902/2",      "  Seznam požadavků - nezařazených#9903/2",
    "  Seznam požadavků - zařazených#9904/2",
};

QStringList Rozvoz(const QStringList& entries)
{
    // The expected tree of the distribution agenda: its node, the catalogue entries given, then
    // the compiled reports, which come last whatever the catalogue holds.
    return QStringList{"Rozvoz/0"} + entries + RozvozCompiled;
}

} // namespace

TEST(PrintCatalogue, NewKeysFollowTheLargestAndPassOverTheCompiledReports)
{
    // Keys 9900 to 9905 belong to compiled reports. After 9899 the next key is therefore 9906, and
    // a largest key inside the block, such as 9902, leads there too. Below the block it is the
    // largest plus one, but not less than 2, even for INT_MIN.
    const std::pair<int, int> cases[] = {{INT_MIN, 2}, {0, 2},       {1, 2},       {41, 42},
                                         {9898, 9899}, {9899, 9906}, {9902, 9906}, {9906, 9907}};
    for (const auto& [largest, next] : cases)
        EXPECT_EQ(NextCatalogueKey(largest), next) << largest;
}

TEST(PrintCatalogue, IconCodesPickTheirPictures)
{
    // The pictures do not run in step with the codes: codes 0 to 2 give 1 to 3, then 3 gives 6, 4
    // gives 7 and 5 gives 4. The numbers after the slash in the expected trees rest on this table.
    const int pictures[] = {1, 2, 3, 6, 7, 4};
    for (int t1 = 0; t1 < 6; ++t1)
        EXPECT_EQ(vx::printing::CatalogueIconIndex(t1), pictures[t1]) << t1;
    // A code outside 0 to 5, negative ones included, falls back to picture 0 and must not index
    // past the table.
    for (int other : {-1, 6, 9})
        EXPECT_EQ(vx::printing::CatalogueIconIndex(other), 0) << other;
    for (int key : {9900, 9901})
        EXPECT_EQ(vx::printing::CompiledIconIndex(key), 1);
    for (int key : {9902, 9903, 9904, 9905})
        EXPECT_EQ(vx::printing::CompiledIconIndex(key), 2);
}

// ---- Prepare ----

struct PrepareCase {
    const char* Name;
    const char* Agenda;
    // May be null, as in the case without a catalogue; the folder then holds just an empty "Tisk".
    std::function<void(PrintFolder&)> Setup;
    // Replies to the question boxes in the order they come up. The number must match the entries
    // of Questions, as a file can be asked about more than once.
    std::vector<int> Answers;
    QStringList Questions;
    QStringList Boxes;
    // What Prepare returns. False goes with an empty tree, but an empty tree alone is no failure:
    // an unknown agenda lists nothing and still returns true.
    bool Result;
    QStringList Tree;
    // Further checks on the files left behind, run after the common comparisons; may be null.
    std::function<void(PrintFolder&)> Check;
};

// Each case runs Prepare on a new dialog over a new folder, then compares the questions, the other
// boxes and the tree. The stored arguments and the disabled buttons are checked for failing cases
// as well.
TEST(PrintDialogPrepare, ListsTheAgendasEntriesAndAddsTheNewLayoutsAccepted)
{
    const auto copy = [](PrintFolder& f) { f.CopyCatalogue(); };
    // Compares bytes, not rows: when nothing was added, the file must not even be rewritten, since
    // a rewrite would change its text while giving the same rows.
    const auto unchanged = [](PrintFolder& f) {
        EXPECT_EQ(vx::test::readFileBytes(f.Catalogue()),
                  vx::test::readFileBytes(vx::test::testDataPath(QStringLiteral("printing/Tisk.xml"))));
    };
    const QStringList adresar = {"Adresář firem/0", "  Adresář firem#1/1"};
    // The box expected when a marker caption that should be a number is not one; the trailing 10
    // is the flags in hexadecimal.
    const QString integerError = QStringLiteral("Chyba|'x3' is not a valid integer value|10");
    const PrepareCase cases[] = {
        {"missing catalogue",
         "Adresar",
         nullptr,
         {},
         {},
         {QStringLiteral("Chyba|Nebyl nalezen soubor Tisk.xml!|30")},
         false,
         {},
         nullptr},
        {"distribution without Posta",
         "Rozvoz",
         copy,
         {},
         {},
         {},
         true,
         Rozvoz({"  Trasy rozvozu#3/4", "  Souhrn zboží#41/3", "  Zboží trasy#7/0"}),
         unchanged},
        {"distribution with Posta 0",
         "Rozvoz",
         [&](PrintFolder& f) {
             copy(f);
             // A stored 0 must act just like a missing setting, so the expected tree equals that
             // of the case before.
             TSetingManager(QStringLiteral("\\ProgramSeting"), 1).WriteInteger(QStringLiteral("Posta"), 0);
         },
         {},
         {},
         {},
         true,
         Rozvoz({"  Trasy rozvozu#3/4", "  Souhrn zboží#41/3", "  Zboží trasy#7/0"}),
         nullptr},
        {"distribution with Posta",
         "Rozvoz",
         [&](PrintFolder& f) {
             copy(f);
             // With the setting at 1 the postal entries 4, 2 and 9 join the list at their own
             // places among the others, not as a block and not in key order.
             TSetingManager(QStringLiteral("\\ProgramSeting"), 1).WriteInteger(QStringLiteral("Posta"), 1);
         },
         {},
         {},
         {},
         true,
         Rozvoz({"  Trasy rozvozu#3/4", "  Poštovní podací arch#4/2", "  Poštovní arch s pásmem#2/1",
                 "  Souhrn zboží#41/3", "  Zboží trasy#7/0", "  Krátký poštovní arch#9/6"}),
         nullptr},
        {"orders",
         "Objednávky",
         copy,
         {},
         {},
         {},
         true,
         {"Objednávky/0", "  Objednávka#8/1", "  Seznam dokladů#9905/2"},
         nullptr},
        {"the changed row of a pending update",
         "Zbozi",
         copy,
         {},
         {},
         {},
         true,
         {"Zboží/0", "  Seznam zboží#6/7"},
         nullptr},
        {"entries of other agendas only", "PutovkyV", copy, {}, {}, {}, true, {"Vozidla/0"}, nullptr},
        {"an agenda outside the table", "Jízdy", copy, {}, {}, {}, true, {}, nullptr},
        {"file names compared without letter case",
         "Adresar",
         [&](PrintFolder& f) {
             copy(f);
             // The catalogue already knows both files under another letter case. Neither may be
             // offered as new, hence no question and an untouched catalogue.
             WriteLayout(f.Layout("NOVA.KPR"), {});
             WriteLayout(f.Layout("Adresar.Kpr"), {});
         },
         {},
         {},
         {},
         true,
         adresar,
         unchanged},
        {"two new files, No then Yes",
         "Adresar",
         [&](PrintFolder& f) {
             copy(f);
             // Refused at first, then asked about again: accepting b.kpr makes the search for new
             // files start over, and a refusal is not remembered. This gives the sequence a.kpr
             // No, b.kpr Yes, a.kpr No.
             WriteLayout(f.Layout("a.kpr"), {{"NTS", "Nová A"}, {"Agenda", "1"}});
             // Marker captions fill the row: NTS the name, Agenda the agenda code, T1 to T3 their
             // columns. T1 of 2 gives picture 3, hence "#42/3" in the tree. The idVerze caption 7
             // turns up in no column of the written row.
             WriteLayout(f.Layout("b.kpr"), {{"NTS", "Nová B"},
                                             {"Agenda", "1"},
                                             {"T1", "2"},
                                             {"T2", "3"},
                                             {"T3", "1"},
                                             {"idVerze", "7"}});
             // Another extension is not offered, although the content is a proper layout.
             WriteLayout(f.Layout("poznamka.txt"), {});
         },
         {IDNO, IDYES, IDNO},
         {"a.kpr", "b.kpr", "a.kpr"},
         {},
         true,
         adresar + QStringList{"  Nová B#42/3"},
         [](PrintFolder& f) {
             const auto shipped =
                 vx::ado::readRecordsetXml(vx::test::testDataPath(QStringLiteral("printing/Tisk.xml")));
             const auto written = vx::ado::readRecordsetXml(f.Catalogue());
             EXPECT_EQ(SchemaOf(written), SchemaOf(shipped));
             // Existing rows stay as they were and the new one is appended. Its key is 42, one
             // above the largest shipped key, 41. T4 to T7 have no marker in the file and stay
             // NULL.
             EXPECT_EQ(RowsOf(written), RowsOf(shipped) + QStringList{"42|Nová B|b.kpr|1|0|2|3|1|-|-|-|-"});
         }},
        {"a file under the name of an entry of its agenda",
         "Adresar",
         [&](PrintFolder& f) {
             copy(f);
             // The name differs from the existing "Adresář firem" in letter case alone and still
             // counts as taken, so the file name is added in brackets to tell the two entries
             // apart.
             WriteLayout(f.Layout("moje.kpr"), {{"NTS", "adresář firem"}, {"Agenda", "1"}, {"T3", "1"}});
         },
         {IDYES},
         {"moje.kpr"},
         {},
         true,
         adresar + QStringList{"  adresář firem (moje.kpr)#42/1"},
         nullptr},
        {"a file without marker labels",
         "Adresar",
         [&](PrintFolder& f) {
             copy(f);
             // Without markers the file is still accepted and saved, but its agenda stays NULL, so
             // it appears under no agenda node and the tree is the same as before.
             WriteLayout(f.Layout("prazdna.kpr"), {});
         },
         {IDYES},
         {"prazdna.kpr"},
         {},
         true,
         adresar,
         [](PrintFolder& f) {
             // The substitute name "bez jména" fills the missing NTS caption. Numbers without a
             // marker are stored as NULL, not as 0, apart from the fixed 0 of the fifth column.
             EXPECT_EQ(RowsOf(vx::ado::readRecordsetXml(f.Catalogue())).last(),
                       "42|bez jména|prazdna.kpr|-|0|-|-|-|-|-|-|-");
         }},
        {"the next key passes over the compiled reports",
         "Zbozi",
         [&](PrintFolder& f) {
             // The largest key, 9899, sits right below the compiled block, so the file added next
             // gets 9906. Its T1 of 1 shows as picture 2.
             WriteCatalogue(f.Catalogue(), {{9899, "Poslední", 8, 0, 0, 1, 0}});
             WriteLayout(f.Layout("nova.kpr"), {{"NTS", "Nová"}, {"Agenda", "8"}, {"T1", "1"}});
         },
         {IDYES},
         {"nova.kpr"},
         {},
         true,
         {"Zboží/0", "  Poslední#9899/1", "  Nová#9906/2"},
         nullptr},
        {"a layout that cannot be read",
         "Adresar",
         [&](PrintFolder& f) {
             copy(f);
             // The file is offered by its name alone; its content is read after the Yes. The
             // failed read then ends Prepare with an error box, an empty tree and an unchanged
             // catalogue.
             QFile bad(f.Layout("vadna.kpr"));
             ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
             bad.write("toto není sestava");
         },
         {IDYES},
         {"vadna.kpr"},
         {QStringLiteral("Chyba|Invalid stream format|10")},
         false,
         {},
         unchanged},
        {"a marker that is no number",
         "Adresar",
         [&](PrintFolder& f) {
             copy(f);
             // The name is valid and T3 is not. The row must not be saved half filled, so the
             // whole preparation fails and the file keeps its bytes.
             WriteLayout(f.Layout("cislo.kpr"), {{"NTS", "Číslo"}, {"T3", "x3"}});
         },
         {IDYES},
         {"cislo.kpr"},
         {integerError},
         false,
         {},
         unchanged},
    };
    for (const PrepareCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new folder for each case, so added files, settings and recorded boxes do not carry
        // over to the next one.
        PrintFolder folder;
        if (c.Setup)
            c.Setup(folder);
        // Queued before Prepare, which raises the boxes while it runs.
        for (int answer : c.Answers)
            folder.answers.push(answer);
        TPrintNewDlg dialog;
        EXPECT_EQ(dialog.Prepare(QString::fromUtf8(c.Agenda), "r", "q", "u", "a"), c.Result);
        EXPECT_EQ(Questions(folder.answers), c.Questions);
        EXPECT_EQ(Others(folder.answers), c.Boxes);
        EXPECT_EQ(PrintTree(dialog), c.Tree);
        // Nothing is selected: no filter control, no printing.
        EXPECT_TRUE(ShownFilters(dialog).isEmpty());
        EXPECT_FALSE(dialog.Button3->isEnabled());
        EXPECT_FALSE(dialog.Button2->isEnabled());
        // Prepare stores its arguments in this order, also when it returns false. They are kept
        // because the tree is built again from them after a rename.
        EXPECT_EQ(QStringList({dialog.AgendaName, dialog.Restriction, dialog.RouteKey, dialog.UnassignedKey,
                               dialog.AssignedKey}),
                  QStringList({QString::fromUtf8(c.Agenda), "r", "q", "u", "a"}));
        if (c.Check)
            c.Check(folder);
    }
}

TEST(PrintDialogPrepare, ACatalogueThatCannotBeWrittenIsToldAndKeptAsItWas)
{
    PrintFolder folder;
    folder.CopyCatalogue();
    WriteLayout(folder.Layout("dalsi.kpr"), {{"NTS", "Nová"}, {"Agenda", "1"}});
    // Taken after the layout file is in place and before Prepare, so that a difference can come
    // from the failed save alone.
    const QByteArray before = vx::test::readFileBytes(folder.Catalogue());
    folder.answers.push(IDYES);
    TPrintNewDlg dialog;
    bool prepared = false;
    {
        // A file limit below the catalogue's size makes the write fail, also for root.
        vx::test::ScopedFileSizeLimit limit(512);
        // Runs inside the block so that the limit is lifted again before the checks read files.
        prepared = dialog.Prepare("Adresar", "", "", "", "");
    }
    // A failed save is reported but does not stop the dialog: the entries already stored can still
    // be printed.
    EXPECT_TRUE(prepared);
    ASSERT_EQ(Others(folder.answers).size(), 1);
    const MessageBoxCall& error = folder.answers.calls().back();
    EXPECT_EQ(error.caption, CaptionError);
    EXPECT_EQ(error.flags, MB_OK | MB_ICONERROR);
    EXPECT_TRUE(error.text.contains(folder.Catalogue())) << qPrintable(error.text);
    EXPECT_EQ(vx::test::readFileBytes(folder.Catalogue()), before);
    // The accepted entry is missing here: what could not be saved must not be listed as if it
    // were.
    EXPECT_EQ(PrintTree(dialog), QStringList({"Adresář firem/0", "  Adresář firem#1/1"}));
    // Asked once. The file is still new to the catalogue after the failed save, but it must not be
    // offered again in an endless round.
    EXPECT_EQ(Questions(folder.answers), QStringList{"dalsi.kpr"});
}

TEST(PrintDialogPrepare, TheFolderAndTheCatalogueAreFoundInAnyLetterCase)
{
    PrintFolder folder;
    // On a file system that tells letter cases apart, neither "Tisk" nor "Tisk.xml" now exists
    // under its usual name, so both have to be found by a comparison that ignores case.
    ASSERT_TRUE(QDir(folder.program.path()).rename(QStringLiteral("Tisk"), QStringLiteral("TISK")));
    const QString tisk = folder.program.filePath(QStringLiteral("TISK"));
    ASSERT_TRUE(QFile::copy(vx::test::testDataPath(QStringLiteral("printing/Tisk.xml")), tisk + "/tisk.XML"));
    WriteLayout(tisk + "/dalsi.kpr", {{"NTS", "Nová"}, {"Agenda", "1"}});
    folder.answers.push(IDYES);
    const QString working = QDir::currentPath();
    TPrintNewDlg dialog;
    EXPECT_TRUE(dialog.Prepare("Adresar", "", "", "", ""));
    EXPECT_EQ(PrintTree(dialog), QStringList({"Adresář firem/0", "  Adresář firem#1/1", "  Nová#42/1"}));
    // The new row went into the file that was found. The check after this one makes sure no second
    // catalogue was created beside it under the usual spelling.
    EXPECT_EQ(RowsOf(vx::ado::readRecordsetXml(tisk + "/tisk.XML")).size(), 12);
    EXPECT_FALSE(QFile::exists(tisk + "/Tisk.xml"));
    EXPECT_EQ(QDir::currentPath(), working);
}

// ---- Filter controls ----

class PrintDialogFilters : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The date controls take their defaults from the clock, so it is fixed to make the
        // expected dates constant.
        vx::clock::setFixedNow(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
        // Agenda 8 is the one prepared as "Zbozi". The fifth value, T2, is the mode that picks the
        // controls: 1 to 3 dates, 4 the customer, 5 to 7 both dates with customer, vehicle or
        // driver, 0 and 9 none. The last value, T7, adds the restriction list at 1 but not at 2,
        // whatever the dates do.
        WriteCatalogue(folder.Catalogue(), {
                                               {11, "Datum od", 8, 0, 1, 3, 0},
                                               {12, "Datum do", 8, 0, 2, 3, 0},
                                               {13, "Obě data", 8, 0, 3, 3, 0},
                                               {14, "Zákazník", 8, 0, 4, 4, 0},
                                               {15, "Data a zákazník", 8, 0, 5, 4, 0},
                                               {16, "Data a vozidlo", 8, 0, 6, 33, 0},
                                               {17, "Data a řidič", 8, 0, 7, 34, 0},
                                               {18, "Omezení", 8, 0, 0, 1, 1},
                                               {19, "Datum od a omezení", 8, 0, 1, 1, 1},
                                               {20, "Jiný režim", 8, 0, 9, 1, 2},
                                           });
    }
    // The fixed time is shared by the whole process, so it is replaced after each test to keep it
    // from reaching others.
    void TearDown() override { vx::clock::setFixedNow(QDateTime()); }
    // Searches the children of the first top-level node for the key stored under Qt::UserRole.
    // Gives null for an unknown key and for an empty tree.
    QTreeWidgetItem* Node(int key)
    {
        QTreeWidgetItem* top = dialog->TreeView1->topLevelItem(0);
        for (int i = 0; top && i < top->childCount(); ++i)
            if (top->child(i)->data(0, Qt::UserRole).toInt() == key)
                return top->child(i);
        return nullptr;
    }
    // Makes the entry current, which is what updates the filter controls, the buttons and
    // Selection. Choosing the item that is already current raises no change signal and so updates
    // nothing.
    void Select(int key)
    {
        QTreeWidgetItem* node = Node(key);
        ASSERT_NE(node, nullptr) << key;
        dialog->TreeView1->setCurrentItem(node);
    }

    PrintFolder folder;
    // Created along with the fixture, before SetUp fixes the clock. Date values that depend on the
    // fixed time must therefore come from a later selection, not from the constructor.
    std::unique_ptr<TPrintNewDlg> dialog = std::make_unique<TPrintNewDlg>();
};

TEST_F(PrintDialogFilters, EachModeShowsItsControls)
{
    ASSERT_TRUE(dialog->Prepare("Zbozi", "", "", "", ""));
    // The five controls of a full date range, shared by the modes that ask for both dates.
    const QStringList dates = {"Label2", "Label3", "DateTimePicker1", "Label4", "DateTimePicker2"};
    const std::pair<int, QStringList> cases[] = {
        {11, {"Label2", "Label3", "DateTimePicker1"}},
        {12, {"Label2", "Label4", "DateTimePicker2"}},
        {13, dates},
        {14, {"Label5", "ComboBox1"}},
        {15, dates + QStringList{"Label5", "ComboBox1"}},
        {16, dates + QStringList{"Label6", "ComboBox2"}},
        {17, dates + QStringList{"Label7", "ComboBox3"}},
        {18, {"Label8", "ComboBox5"}},
        {19, {"Label2", "Label3", "DateTimePicker1", "Label8", "ComboBox5"}},
        {20, {}},
    };
    for (const auto& [key, shown] : cases) {
        Select(key);
        EXPECT_EQ(ShownFilters(*dialog), shown) << key;
        EXPECT_TRUE(dialog->Button3->isEnabled()) << key;
        EXPECT_TRUE(dialog->Button2->isEnabled()) << key;
        // Selection is a static member, shared by all dialogs, and is filled from the row chosen
        // last. For key 11 it holds "popis 11", "sloupec11" and 110.
        EXPECT_EQ(TPrintNewDlg::Selection.T4, QStringLiteral("popis %1").arg(key));
        EXPECT_EQ(TPrintNewDlg::Selection.T5, QStringLiteral("sloupec%1").arg(key));
        EXPECT_EQ(TPrintNewDlg::Selection.T6, key * 10);
    }
    EXPECT_EQ(TPrintNewDlg::Selection.T7, 2);
    // The agenda node has no key: nothing shown, no printing, t7 reset.
    dialog->TreeView1->setCurrentItem(dialog->TreeView1->topLevelItem(0));
    EXPECT_TRUE(ShownFilters(*dialog).isEmpty());
    EXPECT_FALSE(dialog->Button3->isEnabled());
    EXPECT_EQ(TPrintNewDlg::Selection.T7, 0);
    // Going to the agenda node resets T7 alone; T4 still holds the text of entry 20, so code
    // reading Selection must not take it as proof that an entry is selected.
    EXPECT_EQ(TPrintNewDlg::Selection.T4, QStringLiteral("popis 20"));
}

TEST_F(PrintDialogFilters, TheDocumentListShowsTheDatesAndTheNumberSeries)
{
    ASSERT_TRUE(dialog->Prepare("Objednávky", "12", "", "", ""));
    // A compiled report with no row in this catalogue, so its controls cannot come from T2 and are
    // chosen by the key itself. It is the one case here that shows ComboBox4.
    Select(9905);
    EXPECT_EQ(ShownFilters(*dialog),
              QStringList({"Label2", "Label3", "DateTimePicker1", "Label4", "DateTimePicker2", "ComboBox4"}));
    EXPECT_TRUE(dialog->Button3->isEnabled());
}

TEST_F(PrintDialogFilters, EverySelectionResetsTheDates)
{
    ASSERT_TRUE(dialog->Prepare("Zbozi", "", "", "", ""));
    for (int key : {13, 16}) {
        // Dates unlike the defaults, so that the checks below prove a reset. The two keys differ,
        // which makes every Select a real change of the current item.
        dialog->DateTimePicker1->setDate(QDate(2020, 3, 5));
        dialog->DateTimePicker2->setDate(QDate(2021, 4, 6));
        Select(key);
        // The range runs from the first of January of the current year to today, whatever was set
        // by hand before.
        EXPECT_EQ(dialog->DateTimePicker1->date(), QDate(2026, 1, 1)) << key;
        EXPECT_EQ(dialog->DateTimePicker2->date(), QDate(2026, 6, 15)) << key;
    }
    EXPECT_EQ(dialog->DateTimePicker1->displayFormat(), QStringLiteral("d.M.yyyy"));
    EXPECT_TRUE(dialog->DateTimePicker1->calendarPopup());
}

TEST_F(PrintDialogFilters, ADateTypedOverTheWholeFieldIsTaken)
{
    // Replaces the time from SetUp. It must come before Select, which copies the clock's date into
    // the fields.
    vx::clock::setFixedNow(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
    ASSERT_TRUE(dialog->Prepare("Zbozi", "", "", "", ""));
    Select(13);
    // The fields start at 1.1.2026 and 17.12.2026. Typing the new date key by key passes through
    // unfinished texts, and these must not be corrected or rejected before the last digit.
    EXPECT_EQ(vx::test::typeDateOverAll(dialog->DateTimePicker1, QStringLiteral("1.12.2026")),
              QDate(2026, 12, 1));
    EXPECT_EQ(vx::test::typeDateOverAll(dialog->DateTimePicker2, QStringLiteral("21.12.2026")),
              QDate(2026, 12, 21));
}

// ---- Rename ----

class PrintDialogRename : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.CopyCatalogue();
        // Stands in for the input box, so no modal window waits for a user. It records caption,
        // prompt and the offered value, then returns Answer, which a test has to set before the
        // click.
        dialog.InputBox = [this](const QString& caption, const QString& prompt, const QString& value) {
            Asked << QStringList{caption, prompt, value}.join(QLatin1Char('|'));
            return Answer;
        };
        // A fatal failure here keeps the test body from running, so Select can rely on the agenda
        // node being there.
        ASSERT_TRUE(dialog.Prepare("Rozvoz", "klic=3", "0", "-1", "-1"));
    }
    void Select(int key)
    {
        QTreeWidgetItem* top = dialog.TreeView1->topLevelItem(0);
        for (int i = 0; i < top->childCount(); ++i)
            if (top->child(i)->data(0, Qt::UserRole).toInt() == key)
                dialog.TreeView1->setCurrentItem(top->child(i));
        // Also catches a key missing from the tree, since the loop then leaves the selection
        // unchanged.
        ASSERT_EQ(dialog.SelectedKey(), key);
    }
    // Read from disk every time, so it shows what was saved and not what the dialog holds in
    // memory.
    QStringList Rows() { return RowsOf(vx::ado::readRecordsetXml(folder.Catalogue())); }
    QStringList ShippedRows()
    {
        return RowsOf(vx::ado::readRecordsetXml(vx::test::testDataPath(QStringLiteral("printing/Tisk.xml"))));
    }

    PrintFolder folder;
    TPrintNewDlg dialog;
    QString Answer;
    QStringList Asked;
};

TEST_F(PrintDialogRename, AnEntryGetsTheNameAndTheTreeIsBuiltAgain)
{
    Select(41);
    ShownFilters(dialog);
    Answer = QStringLiteral("Zboží po trasách");
    dialog.Pejmenovatsestavu1Click();
    // The box is offered the present name as its starting value.
    EXPECT_EQ(Asked, QStringList{"Změna|Zadejte název sestavy:|Souhrn zboží"});
    QStringList expected = ShippedRows();
    // Entry 41 is the sixth row of the file. The bars around the name make sure that the whole
    // cell is replaced and not a part of another text.
    expected[5].replace(QStringLiteral("|Souhrn zboží|"), QStringLiteral("|Zboží po trasách|"));
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(PrintTree(dialog),
              Rozvoz({"  Trasy rozvozu#3/4", "  Zboží po trasách#41/3", "  Zboží trasy#7/0"}));
    // Building the tree again drops the selection, so a second rename needs a new Select first.
    EXPECT_EQ(dialog.SelectedKey(), std::nullopt);
    EXPECT_EQ(dialog.Restriction, QStringLiteral("klic=3"));
    EXPECT_TRUE(folder.answers.calls().empty());
}

// Two programs on one catalogue: a rename the other program saved meanwhile stays; a name both
// changed keeps the stored one and is told.
TEST_F(PrintDialogRename, AnotherProgramsRenameStays)
{
    // Plays the other program: a catalogue object of its own loads the file, renames and saves.
    // Save returns the conflicts it met, and an empty list means there were none.
    const auto otherRenames = [&](int Key, const QString& Name) {
        vx::printing::TReportCatalogue other;
        other.Load(folder.Catalogue());
        ASSERT_TRUE(other.Rename(Key, Name));
        EXPECT_EQ(other.Save(folder.Catalogue()), QStringList{});
    };
    const auto nameOf = [&](int Key) {
        vx::printing::TReportCatalogue now;
        now.Load(folder.Catalogue());
        return now.FindEntry(Key) ? now.FindEntry(Key)->Name : QString();
    };
    // The dialog loaded the file in SetUp and still holds the old name of entry 7. Saving its own
    // change to entry 41 must not write that old name back.
    otherRenames(7, QStringLiteral("Zboží jinak"));
    Select(41);
    Answer = QStringLiteral("Zboží po trasách");
    dialog.Pejmenovatsestavu1Click();
    EXPECT_EQ(nameOf(7) + "|" + nameOf(41), QStringLiteral("Zboží jinak|Zboží po trasách"));
    EXPECT_TRUE(folder.answers.calls().empty());

    // Now both sides change the same entry: the file says "Souhrn Brno" while the dialog still
    // knows "Zboží po trasách". The stored name wins and the one typed here is dropped with a
    // message.
    otherRenames(41, QStringLiteral("Souhrn Brno"));
    Select(41);
    Answer = QStringLiteral("Souhrn Žďár");
    dialog.Pejmenovatsestavu1Click();
    EXPECT_EQ(nameOf(41), QStringLiteral("Souhrn Brno"));
    ASSERT_EQ(folder.answers.calls().size(), 1u);
    EXPECT_EQ(
        folder.answers.calls()[0].text,
        QStringLiteral("Záznam mezitím změnil jiný uživatel. Pole „nazev“ nyní obsahuje „Souhrn Brno“."));
    // The tree is built from the merged state, so it shows both names from the other program,
    // including entry 7, which this dialog never touched.
    EXPECT_EQ(PrintTree(dialog), Rozvoz({"  Trasy rozvozu#3/4", "  Souhrn Brno#41/3", "  Zboží jinak#7/0"}));
}

TEST_F(PrintDialogRename, ACompiledReportChangesNoRowButTheFileIsWritten)
{
    Select(9901);
    Answer = QStringLiteral("Nakládka");
    dialog.Pejmenovatsestavu1Click();
    EXPECT_EQ(Asked, QStringList{"Změna|Zadejte název sestavy:|Rozpis nakládky"});
    EXPECT_EQ(Rows(), ShippedRows());
    // Rewritten by the program's writer, the pending changes applied.
    const QByteArray written = vx::test::readFileBytes(folder.Catalogue());
    EXPECT_FALSE(written.contains("rs:update"));
    // The compiled report keeps its built-in name, as there is no row in which a new one could be
    // stored.
    EXPECT_EQ(PrintTree(dialog), Rozvoz({"  Trasy rozvozu#3/4", "  Souhrn zboží#41/3", "  Zboží trasy#7/0"}));
}

TEST_F(PrintDialogRename, AnEmptyNameOrTheAgendaNodeChangesNothing)
{
    const QByteArray before = vx::test::readFileBytes(folder.Catalogue());
    Select(3);
    // An empty answer, as a cancelled box might give, counts as no rename.
    Answer = QString();
    dialog.Pejmenovatsestavu1Click();
    EXPECT_EQ(Asked.size(), 1);
    dialog.TreeView1->setCurrentItem(dialog.TreeView1->topLevelItem(0));
    // A usable name, so a rename wrongly carried out on the agenda node would show in the file.
    Answer = QStringLiteral("Jiné");
    dialog.Pejmenovatsestavu1Click();
    // Still one: without a key the click ends before the input box is opened.
    EXPECT_EQ(Asked.size(), 1);
    // Byte for byte the same: these two paths skip the save, unlike the rename of a compiled
    // report, which rewrites the file.
    EXPECT_EQ(vx::test::readFileBytes(folder.Catalogue()), before);
    EXPECT_EQ(dialog.SelectedKey(), std::nullopt);
}

TEST_F(PrintDialogRename, ARightClickSelectsTheNodeForTheMenu)
{
    dialog.resize(497, 359);
    // The window has to be shown and laid out before visualItemRect gives a usable position.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The second child is entry 41, because without the postal setting the order is 3, 41, 7.
    QTreeWidgetItem* node = dialog.TreeView1->topLevelItem(0)->child(1);
    // The signal is raised directly with a point in viewport coordinates, the same system
    // visualItemRect uses. Nothing was selected before, so the key checked next can come from this
    // point alone.
    emit dialog.TreeView1->customContextMenuRequested(dialog.TreeView1->visualItemRect(node).center());
    EXPECT_EQ(dialog.SelectedKey(), 41);
    EXPECT_TRUE(dialog.PopupMenu1->isVisible());
    EXPECT_EQ(dialog.PopupMenu1->actions().size(), 1);
    EXPECT_EQ(dialog.Pejmenovatsestavu1->text(), QStringLiteral("Přejmenovat sestavu"));
    // The popup is a window of its own and would otherwise stay open after the checks.
    dialog.PopupMenu1->close();
}

// ---- The look, the keys and the buttons ----

class RecordingDialog : public TPrintNewDlg {
public:
    // Replaces real printing: notes whether a preview or a print was asked for and reports
    // success.
    bool PrintReport(bool Preview) override
    {
        Printed << (Preview ? "náhled" : "tisk");
        return true;
    }
    QStringList Printed;
};

TEST(PrintDialog, HasItsLookAndItsButtons)
{
    PrintFolder folder;
    folder.CopyCatalogue();
    TPrintNewDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tisk"));
    EXPECT_EQ(dialog.size(), QSize(497, 359));
    EXPECT_EQ(dialog.Panel2->palette().color(QPalette::Window), QColor(19, 41, 85));
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("Co tisknout?"));
    EXPECT_EQ(dialog.TreeView1->indentation(), 20);
    EXPECT_TRUE(dialog.TreeView1->isHeaderHidden());
    EXPECT_EQ(dialog.TreeView1->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(dialog.Button3->text(), QStringLiteral("Náhled"));
    EXPECT_TRUE(dialog.Button3->isDefault());
    EXPECT_EQ(dialog.Button2->text(), QStringLiteral("Tisk"));
    EXPECT_FALSE(dialog.Button2->isDefault());
    EXPECT_EQ(dialog.Button1->text(), QStringLiteral("Storno"));
    const std::pair<QLabel*, const char*> captions[] = {
        {dialog.Label8, "Omezení"}, {dialog.Label2, "Vyberte datum"}, {dialog.Label3, "od"},
        {dialog.Label4, "do"},      {dialog.Label5, "zákazník"},      {dialog.Label6, "Vozidlo"},
        {dialog.Label7, "Řidič"}};
    for (const auto& [label, text] : captions)
        EXPECT_EQ(label->text(), QString::fromUtf8(text));
    // These four accept typed text, while the restriction list offers a fixed choice.
    for (QComboBox* typed : {dialog.ComboBox1, dialog.ComboBox2, dialog.ComboBox3, dialog.ComboBox4})
        EXPECT_TRUE(typed->isEditable()) << qPrintable(typed->objectName());
    EXPECT_FALSE(dialog.ComboBox5->isEditable());
    // The delegate needs a valid index to measure; with an empty list index(0, 0) would be
    // invalid.
    dialog.ComboBox5->addItem(QStringLiteral("Chlazení"));
    EXPECT_EQ(dialog.ComboBox5->itemDelegate()->sizeHint({}, dialog.ComboBox5->model()->index(0, 0)).height(),
              16);
}

TEST(PrintDialog, EnterPreviewsEscapeClosesAndTiskPrints)
{
    PrintFolder folder;
    folder.CopyCatalogue();
    // Shows the dialog without blocking, waits until it can take input, performs the action and
    // expects it to have closed the window. A plain show is used because exec would not return
    // before the action is sent.
    const auto run = [](RecordingDialog& dialog, const std::function<void()>& act) {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        act();
        EXPECT_FALSE(dialog.isVisible());
    };
    {
        RecordingDialog dialog;
        ASSERT_TRUE(dialog.Prepare("Rozvoz", "klic=1", "0", "-1", "-1"));
        // An entry must be current, since the preview and print buttons are disabled without one.
        dialog.TreeView1->setCurrentItem(dialog.TreeView1->topLevelItem(0)->child(0));
        // The key goes to the tree, which has to pass it on so that the default button, the
        // preview, is pressed.
        run(dialog, [&] { QTest::keyClick(dialog.TreeView1, Qt::Key_Return); });
        EXPECT_EQ(dialog.Printed, QStringList{"náhled"});
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    {
        RecordingDialog dialog;
        ASSERT_TRUE(dialog.Prepare("Rozvoz", "klic=1", "0", "-1", "-1"));
        dialog.TreeView1->setCurrentItem(dialog.TreeView1->topLevelItem(0)->child(0));
        run(dialog, [&] { QTest::keyClick(dialog.TreeView1, Qt::Key_Escape); });
        EXPECT_TRUE(dialog.Printed.isEmpty());
        // Escape leaves a rejected result and prints nothing, although an entry is selected.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    {
        RecordingDialog dialog;
        ASSERT_TRUE(dialog.Prepare("Rozvoz", "klic=1", "0", "-1", "-1"));
        dialog.TreeView1->setCurrentItem(dialog.TreeView1->topLevelItem(0)->child(0));
        run(dialog, [&] { dialog.Button2->click(); });
        EXPECT_EQ(dialog.Printed, QStringList{"tisk"});
    }
    {
        // Storno closes without printing.
        RecordingDialog dialog;
        ASSERT_TRUE(dialog.Prepare("Rozvoz", "klic=1", "0", "-1", "-1"));
        // No entry was selected here: cancelling must work while the other two buttons are
        // disabled.
        run(dialog, [&] { dialog.Button1->click(); });
        EXPECT_TRUE(dialog.Printed.isEmpty());
    }
    // Covers the four dialogs above, which share this folder: none of them raised a message box.
    EXPECT_TRUE(folder.answers.calls().empty());
}
