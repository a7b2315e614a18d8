// "Nastavení výměny dat": preparing by key, the page walk, the definition row stored and read
// back by source type, the rows of a definition cancelled or finished, the pairs page with its
// dialogs, and the data-link buttons.

#include "exchangedialogsupport.h"

#include "vexmain/exchange/TInExSetingDlg.h"
#include "vexmain/exchange/TPredIm.h"
#include "vexmain/shell/TDataLinkDlg.h"
#include "vexmain/shell/shellservices.h"

#include "platform/ado/ConnectionText.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

using vx::win::IDNO;
using vx::win::IDYES;

namespace {

// The wizard with "Nastavit" counted instead of run.
class CountedWizard : public TInExSetingDlg {
public:
    // Prepare ends up here by itself for the preset keys -1 to -5, which is why the table below
    // expects one run for those and none for 0 and 7.
    void Button9Click() override { ++PresetRuns; }
    int PresetRuns = 0;
};

// The pair dialogs' arguments as the wizard hands them over.
struct PairDialogs : vx::test::ExchangeDialogs {
    // Filled by position in Execute of the double below, so reordering these fields silently swaps
    // values of the same type, such as Source and Target or ParentKey and PairKey.
    struct TableCall {
        QString Source, Target, ParentTable;
        int Definition, Known, ParentKey, PairKey;
    };
    // Filled by position in the same way. PairKey names the table pair that the field pair belongs
    // to, not the field pair itself.
    struct FieldCall {
        int PairKey, Definition;
        QString Source, Target, SourceTable, TargetTable;
        int Known;
    };
    // The calls are kept here and not in the doubles, because each double goes away with the
    // dialog that the wizard asked for. The order of the vector is the order of the clicks.
    std::vector<TableCall> Tables;
    std::vector<FieldCall> Fields;

    // A new double for each request, holding a reference to this object. The recorder therefore
    // has to outlive every dialog created from it.
    std::unique_ptr<IVlastnostiTabulky> CreateVlastnostiTabulky() override
    {
        struct Double : IVlastnostiTabulky {
            explicit Double(PairDialogs& f) : F(f) {}
            void Execute(const QString& s, const QString& t, int d, int k, const QString& p, int pk,
                         int key) override
            {
                // The order changes here: the parent table p comes fifth in the call but third in
                // the record, ahead of the numbers.
                F.Tables.push_back({s, t, p, d, k, pk, key});
            }
            // Returns at once with 0, the value of QDialog::Rejected, so no modal loop blocks the
            // test and the wizard sees a dialog that was not accepted.
            int Exec() override { return 0; }
            PairDialogs& F;
        };
        return std::make_unique<Double>(*this);
    }
    std::unique_ptr<INastavPoleDlg> CreateNastavPoleDlg() override
    {
        struct Double : INastavPoleDlg {
            explicit Double(PairDialogs& f) : F(f) {}
            void Execute(int pair, int d, const QString& s, const QString& t, const QString& st,
                         const QString& tt, int k) override
            {
                F.Fields.push_back({pair, d, s, t, st, tt, k});
            }
            int Exec() override { return 0; }
            PairDialogs& F;
        };
        return std::make_unique<Double>(*this);
    }
};

// Counts the data-link editors that come up and closes each.
class DataLinkWatch {
public:
    DataLinkWatch()
    {
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            // The cast gives null both when no modal widget is up and when the modal widget is of
            // another type, so message boxes and file dialogs are left alone.
            if (auto* editor = dynamic_cast<TDataLinkDlg*>(QApplication::activeModalWidget())) {
                Opened << editor->windowTitle();
                // Rejecting ends the modal loop and lets the blocked click return. The editor is
                // then no longer the active modal widget, so the next tick does not list it twice.
                editor->reject();
            }
        });
        Timer.start(10);
    }
    QStringList Opened;

private:
    // Declared after Opened, so it is destroyed first. The lambda captures this and writes to
    // Opened, and it cannot fire once the timer is gone.
    QTimer Timer;
};

class InExSeting : public vx::test::ExchangeDialogTest {
protected:
    void SetUp() override
    {
        ExchangeDialogTest::SetUp();
        // Every pair dialog the wizard asks for now comes from the recorder, so the real ones do
        // not appear in these tests.
        io.Dialogs = &pairs;
        io.FirmDatabasePath = firmPath();
        // Definition 7 owns the chain 20, 21, 22, each pair the parent of the next. Pair 23 and
        // its field pair 34 hang on definition 99, which has no row of its own; they are there to
        // show that work on definition 7 leaves foreign rows alone. Many counts below rest on
        // these numbers: one row in imex, three pairs for definition 7.
        openFirm({"INSERT INTO imex (klic, nazev, popis, od, do, adf, zbozi, pozadavky, typzdroje, zdroj2, "
                  "zpusob, nove, rozvoz, synpoleod, synpoledo, podminka, smazatfa, podminkafa) VALUES (7, "
                  "'Sklad', 'Zboží skladu', 'FILE NAME=/tmp/sklad.udl', '[:Aktualni databaze:]', 0, 1, 0, 1, "
                  "'', 2, 1, 1, 'Kod', 'kod', 'Stav>0', 1, 'datum>1')",
                  "INSERT INTO imextab (klic, idie, idklic, odtabulka, dotabulka, propojeni) VALUES "
                  "(20, 7, 0, 'Faktury', 'fa', ''), (21, 7, 20, 'Polozky', 'fapol', 'Cislo=Cislo'), "
                  "(22, 7, 21, 'Detail', 'fapol', 'Id=Id'), (23, 99, 0, 'Cizi', 'fa', '')",
                  "INSERT INTO imexpole (klic, idtab, odpole, dopole) VALUES (30, 20, 'Doklad', 'cislo'), "
                  "(31, 20, 'Firma', 'firma'), (32, 21, 'Popis', 'text1'), (33, 22, 'Id', 'mn'), "
                  "(34, 23, 'X', 'y')"});
    }
    // Returns the number as text. If the query gives no row at all, value(0) yields an empty
    // string, which differs from "0", so a failed query does not pass for an empty table.
    QString count(const char* table, const QString& where) const
    {
        return rows(QStringLiteral("select count(*) from %1 where %2").arg(QLatin1String(table), where))
            .value(0);
    }
    // Gives the 17 columns as one string joined by "|", in the order of the select. The golden
    // strings depend on that order, so a column added or moved here must be changed there too.
    QString definition(int key) const
    {
        return rows(QStringLiteral(
                        "select nazev, popis, od, do, adf, zbozi, pozadavky, typzdroje, zdroj2, zpusob, "
                        "nove, rozvoz, synpoleod, synpoledo, podminka, smazatfa, podminkafa from imex "
                        "where klic=%1")
                        .arg(key))
            .value(0);
    }
    // Gives the first column of the current agenda row, or an empty string if that row is not also
    // selected. Qt keeps "current" and "selected" apart, and the tests want both to agree.
    static QString agenda(const TInExSetingDlg& wizard)
    {
        const QTreeWidgetItem* row = wizard.ListView1->currentItem();
        return row && row->isSelected() ? row->text(0) : QString();
    }
    // Goes through the real button, so the checks that can hold the wizard on a page run as they
    // do for a user. Asking for three steps does not promise three pages.
    static void next(TInExSetingDlg& wizard, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            wizard.Button2->click();
    }
    // Lists the pair tree with parents before children, two spaces of indent per level and the key
    // behind "#". Pair 21 below pair 20 reads "  Polozky --> fapol #21", so one comparison covers
    // text, nesting and keys.
    static QStringList tree(const TInExSetingDlg& wizard)
    {
        QStringList texts;
        // The lambda calls itself, so it needs a named std::function captured by reference; a
        // lambda held in auto could not refer to itself here.
        std::function<void(const QTreeWidgetItem*, const QString&)> walk = [&](const QTreeWidgetItem* node,
                                                                               const QString& indent) {
            texts << indent + node->text(0) + QStringLiteral(" #") +
                         QString::number(TInExSetingDlg::NodeKey(node));
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i), indent + QStringLiteral("  "));
        };
        for (int i = 0; i < wizard.TreeView1->topLevelItemCount(); ++i)
            walk(wizard.TreeView1->topLevelItem(i), QString());
        return texts;
    }
    // Makes the pair with this key current. If no node has the key, the earlier selection stays,
    // and a later click would act on that one.
    static void select(TInExSetingDlg& wizard, int key)
    {
        for (QTreeWidgetItemIterator it(wizard.TreeView1); *it; ++it)
            if (TInExSetingDlg::NodeKey(*it) == key)
                wizard.TreeView1->setCurrentItem(*it);
    }

    PairDialogs pairs;
    QTemporaryDir folder;
};

// Keys above 0 open a stored definition, 0 starts an empty one, and -1 to -5 start one from a
// preset that also chooses the agenda, the known source and runs "Nastavit" once.
TEST_F(InExSeting, PrepareSetsTheWizardUpByKey)
{
    struct Case {
        int Key;
        const char *Name, *Description, *Agenda, *Known;
        int PresetRuns;
    };
    // Known is compared only for the new definitions, so its empty value in the row for key 7 says
    // nothing about the stored one.
    const Case cases[] = {
        {0, "Nové napojení", "Popis nového napojení...", "fa", "", 0},
        {7, "Sklad", "Zboží skladu", "zbozi", "", 0},
        {-1, "Nové napojení k Money S3", "Popis nového napojení k Money S3...", "fa", "Money S3", 1},
        {-2, "Nové napojení k Money 2000", "Popis nového napojení k Money 2000...", "fa", "Money 2000SE", 1},
        {-3, "Nové napojení k Money S3 vozidla", "Popis nového napojení k Money S3 vozidla...", "cars",
         "Money S3", 1},
        {-4, "Nové napojení k Money S3 adresář", "Popis nového napojení k Money S3 adresář firem...", "adf",
         "Money S3", 1},
        {-5, "Nové napojení k Money S3 zákazníci", "Popis nového napojení k Money S3 zákazníci...", "drivers",
         "Money S3", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        CountedWizard wizard;
        wizard.Prepare(c.Key);
        EXPECT_EQ(wizard.Edit1->text(), QString::fromUtf8(c.Name));
        EXPECT_EQ(wizard.Edit2->text(), QString::fromUtf8(c.Description));
        EXPECT_EQ(agenda(wizard), QString::fromUtf8(c.Agenda));
        EXPECT_EQ(wizard.ListView1->topLevelItemCount(), 5);
        EXPECT_EQ(wizard.PresetRuns, c.PresetRuns);
        EXPECT_EQ(wizard.ActivePage(), 0);
        // This flag decides what a cancel does: with it set the stored row is removed, without it
        // the definition stays. It must be false for an edit, or "Storno" would delete the user's
        // definition.
        EXPECT_EQ(wizard.CreatedHere, c.Key <= 0);
        EXPECT_EQ(wizard.Edit3->text(), QStringLiteral("[:Aktualni databaze:]"));
        if (c.Key > 0) {
            // An edit: the stored data link, the agenda fixed.
            EXPECT_EQ(wizard.DefinitionKey, 7);
            EXPECT_FALSE(wizard.ListView1->isEnabled());
            EXPECT_TRUE(wizard.RadioButton5->isChecked());
            EXPECT_EQ(wizard.Edit4->text(), QStringLiteral("FILE NAME=/tmp/sklad.udl"));
            EXPECT_TRUE(wizard.Edit4->isEnabled());
            EXPECT_FALSE(wizard.ComboBox1->isEnabled());
            // The seeded row has zpusob 2 and nove 1, which come back as RadioButton3 and a ticked
            // CheckBox2.
            EXPECT_TRUE(wizard.RadioButton3->isChecked());
            EXPECT_TRUE(wizard.CheckBox2->isChecked());
            EXPECT_EQ(tree(wizard), QStringList({"Faktury --> fa #20", "  Polozky --> fapol #21",
                                                 "    Detail --> fapol #22"}));
        } else {
            // Even a preset has no key yet; the row is first written when page 0 is left.
            EXPECT_EQ(wizard.DefinitionKey, 0);
            EXPECT_TRUE(wizard.ListView1->isEnabled());
            EXPECT_EQ(wizard.ComboBox1->currentText(), QString::fromUtf8(c.Known));
            // The known source is the one offered.
            EXPECT_TRUE(wizard.CheckBox1->isChecked());
            EXPECT_TRUE(wizard.RadioButton6->isChecked());
            EXPECT_TRUE(wizard.ComboBox1->isEnabled());
            EXPECT_TRUE(wizard.Button9->isEnabled());
            EXPECT_FALSE(wizard.Edit4->isEnabled());
            EXPECT_FALSE(wizard.Button10->isEnabled());
            EXPECT_TRUE(wizard.RadioButton4->isChecked());
            EXPECT_TRUE(wizard.RadioButton2->isChecked());
        }
    }
    // Nothing was stored.
    EXPECT_EQ(count("imex", QStringLiteral("1=1")), QStringLiteral("1"));
}

// Pages are numbered from 0. Page 2 chooses the source and page 3 holds the pairs; the source
// decides whether page 3 is visited at all, in both directions.
TEST_F(InExSeting, PageWalkTestsTheSourceAndSkipsThePairsOfXmlSources)
{
    TInExSetingDlg wizard;
    wizard.Prepare(0);
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Nastavení výměny dat"));
    EXPECT_EQ(wizard.size(), QSize(497, 359));
    EXPECT_FALSE(wizard.Button3->isEnabled());
    EXPECT_EQ(wizard.Label1->text(), QStringLiteral("Průvodce nastavením výměny dat"));

    // Back and forth over page 0 stores the one row again.
    next(wizard);
    // The key is remembered so that the second pass over page 0 can be shown to update this row
    // instead of inserting another.
    const int key = wizard.DefinitionKey;
    ASSERT_GT(key, 0);
    EXPECT_TRUE(wizard.Button3->isEnabled());
    wizard.Edit1->setText(QStringLiteral("Druhý název"));
    wizard.Button3->click();
    EXPECT_FALSE(wizard.Button3->isEnabled());
    next(wizard);
    EXPECT_EQ(wizard.DefinitionKey, key);
    // Leaves out the seeded definition, so 1 means that both passes over page 0 share one row.
    EXPECT_EQ(count("imex", QStringLiteral("klic<>7")), QStringLiteral("1"));
    EXPECT_EQ(rows(QStringLiteral("select nazev from imex where klic=%1").arg(key)),
              QStringList{"Druhý název"});

    // An empty known source stops on page 2.
    next(wizard);
    EXPECT_EQ(wizard.ActivePage(), 2);
    EXPECT_EQ(wizard.Label1->text(), QStringLiteral("Vyberte externí zdroj dat"));
    next(wizard);
    EXPECT_EQ(wizard.ActivePage(), 2);
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, QStringLiteral("Není vybrán zdroj dat!"));
    EXPECT_EQ(boxes.calls()[0].caption, QStringLiteral("Chyba"));
    EXPECT_EQ(boxes.calls()[0].flags, vx::win::MB_OK | vx::win::MB_ICONEXCLAMATION);

    // A data link goes on to the pairs.
    wizard.RadioButton5->click();
    EXPECT_TRUE(wizard.Edit4->isEnabled());
    // Switching to the data link is not enough: its field is still empty, so the wizard stays on
    // page 2 as it did for the known source.
    next(wizard);
    EXPECT_EQ(wizard.ActivePage(), 2);
    // The test creates no such file. For a data link, text in the field is enough to go on to the
    // pairs.
    wizard.Edit4->setText(QStringLiteral("FILE NAME=/tmp/x.udl"));
    next(wizard);
    EXPECT_EQ(wizard.ActivePage(), 3);

    // An existing XML file (any case of its extension) and the transfer queue skip the pairs.
    const QString xml = QDir(folder.path()).filePath(QStringLiteral("a.XmL"));
    // The temporary QFile is closed and destroyed at the end of the statement and leaves an empty
    // file behind. The wizard needs the file to exist; what it contains plays no part here.
    QFile(xml).open(QIODevice::WriteOnly);
    wizard.Button3->click();
    EXPECT_EQ(wizard.ActivePage(), 2);
    // Each round goes 2, 4, 2, 4, 5, 4, 2. It has to end on page 2, because the next source and
    // the missing file after the loop start from there.
    for (const QString& source : {xml, QStringLiteral("XML přenos")}) {
        SCOPED_TRACE(source.toStdString());
        // The data link was chosen above, so the first round has to switch back to the known
        // source; otherwise the label set next would not be the source tested.
        wizard.RadioButton6->click();
        EXPECT_FALSE(wizard.Edit4->isEnabled());
        wizard.Label16->setText(source);
        next(wizard);
        EXPECT_EQ(wizard.ActivePage(), 4);
        EXPECT_EQ(wizard.Label1->text(), QStringLiteral("Způsob importu"));
        // Back has to skip the pairs as well, or the user would land on a page that the way
        // forward never showed.
        wizard.Button3->click();
        EXPECT_EQ(wizard.ActivePage(), 2);
        next(wizard);
        next(wizard);
        EXPECT_EQ(wizard.ActivePage(), 5);
        EXPECT_EQ(wizard.Button2->text(), QStringLiteral("Dokončit"));
        // The caption of Button2 belongs to the last page only, so going back from page 5 has to
        // restore "Další >".
        wizard.Button3->click();
        EXPECT_EQ(wizard.Button2->text(), QStringLiteral("Další >"));
        wizard.Button3->click();
        EXPECT_EQ(wizard.ActivePage(), 2);
    }
    // A missing XML file has pairs.
    wizard.Label16->setText(QDir(folder.path()).filePath(QStringLiteral("chybi.xml")));
    next(wizard);
    EXPECT_EQ(wizard.ActivePage(), 3);
    // "XML přenos" chosen on page 0 names the queue.
    wizard.ComboBox1->setEditText(QStringLiteral("XML přenos"));
    EXPECT_EQ(wizard.Label16->text(), QStringLiteral("XML přenos"));
    EXPECT_TRUE(wizard.Button9->isEnabled());
    wizard.ComboBox1->setEditText(QString());
    EXPECT_FALSE(wizard.Button9->isEnabled());
}

// Each case fills one wizard, stores it, compares the row with a golden string, then opens a
// second wizard on the same key and checks the controls. Writing and reading are thus tested
// apart, so two errors that cancel each other out would still show.
TEST_F(InExSeting, TheRowIsStoredAndReadBackBySourceType)
{
    const QString xml = QDir(folder.path()).filePath(QStringLiteral("pozadavky.xml"));
    struct Case {
        int Type;
        QString Golden;
    };
    // The eighth column, typzdroje, is the type: 1 puts the data link into "od", 2 puts the known
    // source's name into "od" and its path into "zdroj2", 3 puts the connection string into "od".
    // In case 1, "1|0|0|1" is adf, zbozi, pozadavky and that type.
    const Case cases[] = {
        {1,
         QStringLiteral("Odkaz|Popis odkazu|FILE NAME=/data/zdroj.udl|[:Aktualni databaze:]|1|0|0|1||0|0|1|||"
                        "|0|")},
        {2, QStringLiteral(
                "Fronta|Popis fronty|XML soubor|[:Aktualni databaze:]|0|0|1|2|%1|1|0|0|||datum>=[:DATUM:]|1|"
                "stav=0")
                .arg(xml)},
        {3, QStringLiteral("Řetězec|Popis řetězce|Provider=SQLOLEDB.1;User ID=sa;"
                           "Password=tajne;Pwd='ta;jne';Data Source=s|"
                           "[:Aktualni databaze:]|0|1|0|3||2|1|0|Kod|kod||0|")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Type);
        int key = 0;
        {
            // Lives in its own block, so the first wizard is gone before the row is read and
            // nothing but the database carries values over to the second one.
            TInExSetingDlg wizard;
            wizard.Prepare(0);
            switch (c.Type) {
            case 1:
                wizard.Edit1->setText(QStringLiteral("Odkaz"));
                wizard.Edit2->setText(QStringLiteral("Popis odkazu"));
                // Row 0 of the list is "adf" and row 2, used in case 3, is "zbozi". Case 2 leaves
                // the list alone and so stores the default "fa", seen as 1 in the pozadavky
                // column.
                wizard.ListView1->setCurrentItem(wizard.ListView1->topLevelItem(0));
                wizard.RadioButton5->click();
                wizard.Edit4->setText(QStringLiteral("FILE NAME=/data/zdroj.udl"));
                // RadioButton1, 2 and 3 are stored as zpusob 0, 1 and 2, as the three golden
                // strings show in turn.
                wizard.RadioButton1->click();
                wizard.RadioButton8->setChecked(true);
                break;
            case 2:
                wizard.Edit1->setText(QStringLiteral("Fronta"));
                wizard.Edit2->setText(QStringLiteral("Popis fronty"));
                wizard.ComboBox1->setEditText(QStringLiteral("XML soubor"));
                wizard.Label16->setText(xml);
                // Without the update mode "nove" is not stored.
                wizard.RadioButton3->click();
                // Ticked while RadioButton3 is on, then the mode is changed by the next click. The
                // golden string expects 0 for nove, so a tick left over from another mode must not
                // reach the row.
                wizard.CheckBox2->setChecked(true);
                wizard.RadioButton2->click();
                wizard.Edit5->setText(QStringLiteral("datum>=[:DATUM:]"));
                wizard.CheckBox3->setChecked(true);
                wizard.Edit7->setText(QStringLiteral("stav=0"));
                break;
            case 3:
                wizard.Edit1->setText(QStringLiteral("Řetězec"));
                wizard.Edit2->setText(QStringLiteral("Popis řetězce"));
                wizard.ListView1->setCurrentItem(wizard.ListView1->topLevelItem(2));
                wizard.RadioButton7->setChecked(true);
                // setChecked does not emit clicked, so the handler has to be called by hand for
                // the wizard to take up the choice.
                wizard.RadioButton7Click();
                // The string is handed over whole, and the field shows only a masked copy. The
                // quoted value 'ta;jne' holds a semicolon on purpose: masking that cut at the
                // first ";" would leave "jne'" readable.
                wizard.SetConnectionText(QStringLiteral(
                    "Provider=SQLOLEDB.1;User ID=sa;Password=tajne;Pwd='ta;jne';Data Source=s"));
                EXPECT_EQ(
                    wizard.Edit6->text(),
                    QStringLiteral("Provider=SQLOLEDB.1;User ID=sa;Password=***;Pwd=***;Data Source=s"));
                wizard.RadioButton3->click();
                wizard.CheckBox2->setChecked(true);
                wizard.ComboBox2->setEditText(QStringLiteral("Kod"));
                wizard.ComboBox3->setEditText(QStringLiteral("kod"));
                break;
            }
            // Called directly instead of walking the pages, so neither the source nor its file is
            // checked; the paths in these cases need not exist.
            ASSERT_TRUE(wizard.SaveDefinition());
            key = wizard.DefinitionKey;
            // Finished: the row stays.
            wizard.CreatedHere = false;
            wizard.reject();
        }
        EXPECT_EQ(definition(key), c.Golden);

        CountedWizard wizard;
        wizard.Prepare(key);
        // The agenda is fixed once a definition is stored, whatever its source type.
        EXPECT_FALSE(wizard.ListView1->isEnabled());
        switch (c.Type) {
        case 1:
            EXPECT_EQ(agenda(wizard), QStringLiteral("adf"));
            EXPECT_TRUE(wizard.RadioButton5->isChecked());
            EXPECT_EQ(wizard.Edit4->text(), QStringLiteral("FILE NAME=/data/zdroj.udl"));
            EXPECT_TRUE(wizard.RadioButton1->isChecked());
            EXPECT_TRUE(wizard.RadioButton8->isChecked());
            break;
        case 2:
            EXPECT_EQ(agenda(wizard), QStringLiteral("fa"));
            EXPECT_TRUE(wizard.CheckBox1->isChecked());
            EXPECT_TRUE(wizard.RadioButton6->isChecked());
            EXPECT_EQ(wizard.ComboBox1->currentText(), QStringLiteral("XML soubor"));
            EXPECT_EQ(wizard.Label16->text(), xml);
            // A known source cannot become a data link here.
            EXPECT_FALSE(wizard.RadioButton5->isEnabled());
            EXPECT_FALSE(wizard.Button13->isEnabled());
            EXPECT_FALSE(wizard.ComboBox1->isEnabled());
            EXPECT_FALSE(wizard.Button9->isEnabled());
            EXPECT_EQ(wizard.Edit5->text(), QStringLiteral("datum>=[:DATUM:]"));
            EXPECT_TRUE(wizard.CheckBox3->isChecked());
            EXPECT_EQ(wizard.Edit7->text(), QStringLiteral("stav=0"));
            // This box goes with RadioButton3, and the stored mode here is 1.
            EXPECT_FALSE(wizard.CheckBox2->isEnabled());
            break;
        case 3:
            EXPECT_EQ(agenda(wizard), QStringLiteral("zbozi"));
            EXPECT_TRUE(wizard.RadioButton7->isChecked());
            // The field only displays the masked string, so it cannot be typed into.
            EXPECT_FALSE(wizard.Edit6->isEnabled());
            EXPECT_TRUE(wizard.Edit4->isEnabled());
            EXPECT_EQ(wizard.Edit6->text(),
                      QStringLiteral("Provider=SQLOLEDB.1;User ID=sa;Password=***;Pwd=***;Data Source=s"));
            EXPECT_TRUE(wizard.RadioButton3->isChecked());
            EXPECT_TRUE(wizard.CheckBox2->isEnabled());
            EXPECT_TRUE(wizard.CheckBox2->isChecked());
            EXPECT_FALSE(wizard.ComboBox2->isEnabled());
            EXPECT_EQ(wizard.ComboBox2->currentText(), QStringLiteral("Kod"));
            EXPECT_EQ(wizard.ComboBox3->currentText(), QStringLiteral("kod"));
            // Saved again unchanged, the connection string stays whole.
            ASSERT_TRUE(wizard.SaveDefinition());
            EXPECT_EQ(definition(key), c.Golden);
            break;
        }
    }

    // The vehicle and customer lists store no agenda flag.
    for (int row : {3, 4}) {
        TInExSetingDlg wizard;
        wizard.Prepare(0);
        wizard.ListView1->setCurrentItem(wizard.ListView1->topLevelItem(row));
        ASSERT_TRUE(wizard.SaveDefinition());
        EXPECT_EQ(
            rows(QStringLiteral("select coalesce(adf, 'x'), coalesce(zbozi, 'x'), coalesce(pozadavky, 'x'), "
                                "typzdroje, od from imex where klic=%1")
                     .arg(wizard.DefinitionKey)),
            QStringList{"x|x|x|2|"});
        wizard.CreatedHere = false;
    }
}

// A new definition is written as soon as page 0 is left, because the pairs need its key.
// Cancelling must therefore take back everything stored under that key, while finishing must keep
// it.
TEST_F(InExSeting, ACancelledNewDefinitionLeavesNoRowAndAFinishedOneStays)
{
    // "union all" keeps one line per table; a plain union would merge equal counts and lose track
    // of which table changed.
    const QStringList before =
        rows(QStringLiteral("select count(*) from imex union all select count(*) from "
                            "imextab union all select count(*) from imexpole union all "
                            "select count(*) from imexcopy"));
    {
        // Cancelled before anything was stored.
        TInExSetingDlg wizard;
        wizard.Prepare(0);
        // QDialog turns Escape into reject. The key is still 0 here, so the clean-up must cope
        // with having no row to delete.
        QTest::keyClick(&wizard, Qt::Key_Escape);
    }
    int key = 0;
    {
        TInExSetingDlg wizard;
        wizard.Prepare(0);
        next(wizard);
        key = wizard.DefinitionKey;
        ASSERT_GT(key, 0);
        const int top = wizard.AddTablePair(key, 0, QStringLiteral("A"), QStringLiteral("fa"), QString());
        // Nested below the first pair, so the cancel has to clear more than the top level, and the
        // field pairs of both levels with it.
        const int child = wizard.AddTablePair(key, top, QStringLiteral("B"), QStringLiteral("fapol"),
                                              QStringLiteral("x=y"));
        ASSERT_GT(child, top);
        EXPECT_GT(wizard.AddFieldPair(top, QStringLiteral("a"), QStringLiteral("cislo")), 0);
        EXPECT_GT(wizard.AddFieldPair(child, QStringLiteral("b"), QStringLiteral("mn")), 0);
        // Inserted with plain SQL, which gives the cancel a row in the fourth table as well.
        ASSERT_TRUE(raw(
            QStringLiteral("INSERT INTO imexcopy (idie, odfile, dofile) VALUES (%1, 'a', 'b')").arg(key)));
        wizard.Button1->click();
    }
    EXPECT_EQ(
        rows(QStringLiteral("select count(*) from imex union all select count(*) from imextab union all "
                            "select count(*) from imexpole union all select count(*) from imexcopy")),
        before);
    // Checked by key too, since equal totals alone do not say which rows went.
    EXPECT_EQ(count("imextab", QStringLiteral("idie=%1").arg(key)), QStringLiteral("0"));
    // The streamed text is evaluated only when the expectation fails, so calls()[0] is not touched
    // while the list is empty.
    EXPECT_TRUE(boxes.calls().empty()) << boxes.calls()[0].text.toStdString();

    // Finished with "Dokončit": the row and its pairs stay.
    TInExSetingDlg wizard;
    wizard.Prepare(0);
    next(wizard);
    key = wizard.DefinitionKey;
    wizard.AddTablePair(key, 0, QStringLiteral("A"), QStringLiteral("fa"), QString());
    wizard.Label16->setText(QStringLiteral("XML přenos"));
    // The wizard stands on page 1, and the transfer queue skips the pairs, so the three steps go
    // to 2, 4 and 5.
    next(wizard, 3);
    ASSERT_EQ(wizard.Button2->text(), QStringLiteral("Dokončit"));
    // Entered after the row was first stored, so finding it there below shows that "Dokončit"
    // saves once more.
    wizard.Edit5->setText(QStringLiteral("a=1"));
    next(wizard);
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(rows(QStringLiteral("select zdroj2, podminka from imex where klic=%1").arg(key)),
              QStringList{"XML přenos|a=1"});
    EXPECT_EQ(count("imextab", QStringLiteral("idie=%1").arg(key)), QStringLiteral("1"));

    // An edit closed with "Storno" keeps its definition; "Před importem" edits its copies.
    TInExSetingDlg edit;
    edit.Prepare(7);
    int copiesOf = 0;
    // Has to be set up before the click, because the click blocks until the copies dialog is
    // closed.
    vx::test::answerModal<TPredIm>([&](TPredIm& copies) {
        copiesOf = copies.DefinitionKey;
        copies.reject();
    });
    edit.Button15->click();
    EXPECT_EQ(copiesOf, 7);
    edit.Button1->click();
    EXPECT_EQ(count("imex", QStringLiteral("klic=7")), QStringLiteral("1"));

    // A definition deleted meanwhile is not made again.
    TInExSetingDlg gone;
    gone.Prepare(7);
    // Removes the row behind the open wizard, which still holds key 7.
    ASSERT_TRUE(raw(QStringLiteral("DELETE FROM imex WHERE klic=7")));
    next(gone);
    EXPECT_EQ(gone.ActivePage(), 0);
    EXPECT_EQ(count("imex", QStringLiteral("klic=7")), QStringLiteral("0"));
    EXPECT_EQ(boxes.calls().back().text, QStringLiteral("Nastavení výměny dat bylo mezitím smazáno."));
}

// The right is checked at each way of writing: leaving page 0 and adding a pair directly both
// refuse. AddTablePair reports this with 0, which is not a valid key, and the counts stay at the
// seeded one and three.
TEST_F(InExSeting, WithoutTheExchangeRightNothingIsWritten)
{
    io.Rights.Set(TRight::imp, false);
    TInExSetingDlg wizard;
    wizard.Prepare(0);
    next(wizard);
    EXPECT_EQ(wizard.ActivePage(), 0);
    EXPECT_EQ(wizard.AddTablePair(7, 0, QStringLiteral("A"), QStringLiteral("fa"), QString()), 0);
    EXPECT_EQ(count("imex", QStringLiteral("1=1")), QStringLiteral("1"));
    EXPECT_EQ(count("imextab", QStringLiteral("idie=7")), QStringLiteral("3"));
    ASSERT_FALSE(boxes.calls().empty());
    EXPECT_EQ(boxes.calls()[0].text, QStringLiteral("Nemáte oprávnění měnit nastavení výměny dat."));
}

// "Vložit..." takes the selected pair as the parent of a new one, while editing passes the
// selected pair's own key along with the parent it already has. The recorded calls tell the two
// apart.
TEST_F(InExSeting, ThePairsPageHandsTheSelectedPairToItsDialogsAndDeletesWithTheChildren)
{
    TInExSetingDlg wizard;
    wizard.Prepare(7);
    // Only the definition's own pairs, each level below its parent.
    ASSERT_EQ(tree(wizard).size(), 3);

    // "Vložit..." without a selection: a top-level pair.
    wizard.TreeView1->setCurrentItem(nullptr);
    wizard.Button5->click();
    select(wizard, 21);
    wizard.Button5->click();
    // Selected again before each click, so the test does not rely on the selection surviving a
    // dialog.
    select(wizard, 21);
    wizard.Button7->click();
    select(wizard, 20);
    wizard.Button7->click();
    ASSERT_EQ(pairs.Tables.size(), 4u);
    const auto expectCall = [&](size_t i, const char* parentTable, int parentKey, int pairKey) {
        SCOPED_TRACE(i);
        const PairDialogs::TableCall& call = pairs.Tables[i];
        EXPECT_EQ(call.Definition, 7);
        EXPECT_EQ(call.Source, QStringLiteral("FILE NAME=/tmp/sklad.udl"));
        // The definition stores only the placeholder for the current database; the dialogs have to
        // receive the real path of the firm database in its place.
        EXPECT_EQ(call.Target, firmPath());
        EXPECT_EQ(call.Known, 0);
        EXPECT_EQ(call.ParentTable, QString::fromLatin1(parentTable));
        EXPECT_EQ(call.ParentKey, parentKey);
        EXPECT_EQ(call.PairKey, pairKey);
    };
    // In order: insert at the top with no parent; insert below 21 with no pair key yet; edit 21,
    // whose parent is 20; edit 20, which has no parent and so passes an empty table and 0.
    expectCall(0, "", 0, 0);
    expectCall(1, "Polozky", 21, 0);
    expectCall(2, "Faktury", 20, 21);
    expectCall(3, "", 0, 20);

    select(wizard, 21);
    wizard.Button4->click();
    ASSERT_EQ(pairs.Fields.size(), 1u);
    EXPECT_EQ(pairs.Fields[0].PairKey, 21);
    EXPECT_EQ(pairs.Fields[0].Definition, 7);
    EXPECT_EQ(pairs.Fields[0].SourceTable, QStringLiteral("Polozky"));
    EXPECT_EQ(pairs.Fields[0].TargetTable, QStringLiteral("fapol"));

    // The key fields come from the first pair.
    wizard.ComboBox2DropDown();
    wizard.ComboBox3DropDown();
    EXPECT_EQ(vx::test::Items(wizard.ComboBox2), QStringList({"Doklad", "Firma"}));
    EXPECT_EQ(vx::test::Items(wizard.ComboBox3), QStringList({"cislo", "firma"}));
    // Refilling the list must not disturb the stored choice, even though "Kod" is not among the
    // offered names.
    EXPECT_EQ(wizard.ComboBox2->currentText(), QStringLiteral("Kod"));

    // "Smazat": No keeps the pair; Yes deletes it with its child and their field pairs.
    boxes.push(IDNO);
    wizard.Button6->click();
    EXPECT_EQ(tree(wizard).size(), 3);
    boxes.push(IDYES);
    wizard.Button6->click();
    EXPECT_EQ(tree(wizard), QStringList{"Faktury --> fa #20"});
    EXPECT_EQ(boxes.calls().back().text, QStringLiteral("Opravdu si přejete smazat aktuální tabulku?"));
    EXPECT_EQ(boxes.calls().back().caption, QStringLiteral("Dotaz"));
    // Pairs 21 and 22 are gone, and field pairs 32 and 33 with them. Pair 20 above the deleted one
    // stays, and so do 23 and 34 of the other definition.
    EXPECT_EQ(rows(QStringLiteral("select klic from imextab order by klic")), QStringList({"20", "23"}));
    EXPECT_EQ(rows(QStringLiteral("select klic from imexpole order by klic")),
              QStringList({"30", "31", "34"}));

    // A known source goes to the dialogs as its label with the flag.
    TInExSetingDlg known;
    known.Prepare(0);
    known.Label16->setText(QStringLiteral("/data/money/"));
    known.Button5->click();
    // The recorder is shared by both wizards, so the four calls made earlier still count and the
    // new one has index 4.
    ASSERT_EQ(pairs.Tables.size(), 5u);
    EXPECT_EQ(pairs.Tables[4].Source, QStringLiteral("/data/money/"));
    EXPECT_EQ(pairs.Tables[4].Known, 1);
}

TEST_F(InExSeting, DataLinkButtonsOpenOnlyDataLinksInTheProgramsEditor)
{
    QStringList started;
    // Catches anything that would be handed to the system to open, so the test can show that
    // nothing was.
    vx::shell::CurrentShellHandlers().OpenUrl = [&](const QUrl& url) {
        started << url.toString();
        return true;
    };
    const QString links = program.filePath(QStringLiteral("Připojení"));
    TInExSetingDlg wizard;
    wizard.Prepare(0);
    wizard.show();
    wizard.RadioButton5->click();
    // Runs from here to the end of the test. The counts of opened editors below add up and are not
    // reset between the steps.
    DataLinkWatch editors;

    // "Vytvořit" over an existing link asks first; No keeps the file.
    QDir().mkpath(links);
    const QString existing = QDir(links).filePath(QStringLiteral("stary.udl"));
    {
        // The block closes the file, so its bytes are on disk before the wizard looks at it.
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[oledb]\r\n");
    }
    {
        // Answers the file dialogs opened inside this block with the given path and records them,
        // which also shows which of the two dialogs the button used.
        vx::test::FileAnswers files({existing});
        boxes.push(IDNO);
        wizard.Button13->click();
        ASSERT_EQ(files.Dialogs.size(), 1u);
        EXPECT_EQ(files.Dialogs[0].Name, QStringLiteral("SaveDialog1"));
    }
    // Compared byte by byte, because a file that was merely recreated would still exist.
    EXPECT_EQ(vx::test::readFileBytes(existing), QByteArray("[oledb]\r\n"));
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].caption, QStringLiteral("Dotaz"));
    EXPECT_TRUE(wizard.Edit4->text().isEmpty());
    EXPECT_TRUE(editors.Opened.isEmpty());

    // A typed name of another extension becomes a new ".udl", opened in the editor.
    {
        vx::test::FileAnswers files({QDir(links).filePath(QStringLiteral("novy.txt"))});
        wizard.Button13->click();
    }
    const QString created = QDir(links).filePath(QStringLiteral("novy.udl"));
    // The editor was rejected by the watcher, and yet the file and the field stay: the link is
    // made before the editor opens.
    EXPECT_TRUE(QFileInfo::exists(created));
    EXPECT_EQ(wizard.Edit4->text(), QStringLiteral("FILE NAME=") + created);
    EXPECT_EQ(editors.Opened.size(), 1);

    // "Konfigurovat": a data link after "FILE NAME=" in any case opens in the editor.
    wizard.Edit4->setText(QStringLiteral("file name=  ") + existing + QStringLiteral("  "));
    wizard.Button14->click();
    EXPECT_EQ(editors.Opened.size(), 2);
    // Another file opens nothing.
    const QString text = QDir(folder.path()).filePath(QStringLiteral("x.txt"));
    QFile(text).open(QIODevice::WriteOnly);
    wizard.Edit4->setText(QStringLiteral("FILE NAME= ") + text);
    wizard.Button14->click();
    EXPECT_EQ(editors.Opened.size(), 2);
    // Neither the editor nor the system opener gets a file that is not a data link; the user sees
    // an error box instead.
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(boxes.calls().back().caption, QStringLiteral("Chyba"));

    // "Procházet" takes a link into the field.
    {
        vx::test::FileAnswers files({existing});
        wizard.Button10->click();
        ASSERT_EQ(files.Dialogs.size(), 1u);
        EXPECT_EQ(files.Dialogs[0].Name, QStringLiteral("OpenDialog1"));
    }
    EXPECT_EQ(wizard.Edit4->text(), QStringLiteral("FILE NAME=") + existing);

    // A link whose name holds ";" or "=" stays one name: quoted in the field, opened by it.
    const QString odd = QDir(links).filePath(QStringLiteral("Sklad; Žďár=1.udl"));
    // Copied so that the odd name exists on disk, which opening it below needs.
    QFile::copy(existing, odd);
    {
        vx::test::FileAnswers files({odd});
        wizard.Button10->click();
    }
    // Without the quotes the name would end at ";" when the text is read as a connection string,
    // leaving only "Sklad". Reading it back must give the full path again.
    EXPECT_EQ(wizard.Edit4->text(), QStringLiteral("FILE NAME=\"") + odd + u'"');
    EXPECT_EQ(vx::ado::udlFileName(wizard.Edit4->text()), odd);
    const qsizetype opened = editors.Opened.size();
    wizard.Button14->click();
    EXPECT_EQ(editors.Opened.size(), opened + 1);
    wizard.reject();
    // The handler holds a reference to the local list, so it is removed while that list still
    // exists.
    vx::shell::CurrentShellHandlers().OpenUrl = nullptr;
}

// Definition 7 is used because its data link takes the walk through the pairs page as well, so all
// six pages come up in order without a stop.
TEST_F(InExSeting, ScreenshotsOfTheSixPages)
{
    TInExSetingDlg wizard;
    wizard.Prepare(7);
    wizard.show();
    for (int page = 0; page < 6; ++page) {
        // Lets the pending layout and paint events of the page run before its picture is taken.
        QCoreApplication::processEvents();
        EXPECT_EQ(wizard.ActivePage(), page);
        vx::test::saveScreenshot(&wizard, QStringLiteral("exchange-wizard-page%1").arg(page + 1));
        // On the last round this is "Dokončit", which saves and closes the wizard; the check after
        // the loop relies on that.
        next(wizard);
    }
    EXPECT_FALSE(wizard.isVisible());
}

} // namespace
