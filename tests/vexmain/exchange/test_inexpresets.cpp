// "Nastavit" of the exchange wizard: the accounting presets stored by key and by the button over
// a stand-in tool library and link dialog, Pohoda's Access file, the XML sources, and the pairs
// replaced (not doubled) when the agenda's folder changes; "Exportovat" and "Importovat" with the
// definition file, read back by the wizard and by Python's XML reader.

#include "AccountingFixture.h"
#include "exchangedialogsupport.h"

#include "vexmain/exchange/TInExSetingDlg.h"
#include "vexmain/exchange/TInportDB.h"
#include "vexmain/exchange/definitionfile.h"

#include "platform/accounting/MnTools.h"
#include "platform/accounting/ui/toollibrary.h"
#include "platform/text/Cp1250.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <utility>

using vx::win::IDNO;
using vx::win::IDYES;

namespace {

// The accounting tools as the program sees them once the user has chosen an agenda: the root
// "/money/", the agenda of the test and the year "ROK.2003"; or a library that is missing.
class FolderTools : public vx::accounting::ToolLibrary {
public:
    // Construction installs the object at once and keeps the library that was active, and the
    // destructor puts that one back. Nested instances must therefore end in the reverse order of
    // their creation, which scopes and fixture members do by themselves.
    FolderTools() { previous = vx::accounting::InstallToolLibrary(this); }
    ~FolderTools() override { vx::accounting::InstallToolLibrary(previous); }
    // The installed pointer is the address of this very object. A copy would never be installed
    // itself, yet its destructor would restore the previous library while the original is still in
    // use.
    FolderTools(const FolderTools&) = delete;
    FolderTools& operator=(const FolderTools&) = delete;

    // A missing library throws before the kind is noted, so Kinds lists the successful requests
    // alone. Root and Agenda are copied into the new tools, so a test that changes them afterwards
    // affects the next request and not tools already handed out.
    std::unique_ptr<vx::accounting::clsMnTools> CreateTools(int kind) override
    {
        if (Missing)
            throw vx::accounting::ToolsError(QStringLiteral("missing"));
        Kinds << kind;
        // Detection succeeds and no login is needed, so a preset can go straight to the folder.
        // The tests expect the three answers joined as root, agenda, slash, year, slash: "/money/"
        // with "Firma1" and "ROK.2003" gives "/money/Firma1/ROK.2003/".
        struct Tools : vx::accounting::clsMnTools {
            Tools(QString root, QString agenda) : Root(std::move(root)), Agenda(std::move(agenda)) {}
            void InitServerData() override {}
            bool isMoneyDetectOK() override { return true; }
            bool NeedLogin() override { return false; }
            void showLogin() override {}
            void showAgends() override {}
            QString strMONDATADIR() override { return Root; }
            QString LastAgend() override { return Agenda; }
            QString LastYear() override { return QStringLiteral("ROK.2003"); }
            QString Root, Agenda;
        };
        return std::make_unique<Tools>(Root, Agenda);
    }
    // Unlike CreateTools, this neither looks at Missing nor notes the kind. The reader answers "1"
    // to whatever value it is asked for.
    std::unique_ptr<vx::accounting::Registr> CreateRegistr(int) override
    {
        struct Reader : vx::accounting::Registr {
            void InitServerData() override {}
            QString GetKeyVal(const QString&, const QString&) override { return QStringLiteral("1"); }
        };
        return std::make_unique<Reader>();
    }

    // The root carries its own closing slash, since the expected folders show the agenda following
    // it directly. A test that sets another root has to append the slash.
    QString Root = QStringLiteral("/money/");
    QString Agenda = QStringLiteral("Firma1");
    bool Missing = false;
    // One entry for each successful CreateTools, in the order of the calls, so a test can check
    // both which kind was asked for and how often.
    QList<int> Kinds;

private:
    vx::accounting::ToolLibrary* previous = nullptr;
};

// The link settings dialog answering the kind and marking of the test; records what it was
// asked.
struct LinkDialog : vx::test::ExchangeDialogs {
    // Kind and Marking hold the values the dialog was opened with, that is the preselection, and
    // not what the test answered. Enabled holds the four remaining arguments in their order.
    struct Asked {
        int Kind, Marking;
        QList<int> Enabled;
    };
    // The answer given on confirmation. Confirm set to false makes the dialog behave as cancelled.
    int Kind = 1, Marking = 1;
    bool Confirm = true;
    std::vector<Asked> Calls;

    // The returned dialog keeps a reference to this object, so answers changed between its
    // creation and Execute still count, and this object must outlive the dialog.
    std::unique_ptr<ICiglerNastavDlg> CreateCiglerNastavDlg() override
    {
        struct Double : ICiglerNastavDlg {
            explicit Double(LinkDialog& f) : F(f) {}
            // The first two arguments go both ways: they bring the preselection in and carry the
            // choice out. A cancelled dialog returns 0 and leaves them as they were.
            int Execute(int& a, int& b, int c, int d, int e, int f) override
            {
                // Recorded before the answer overwrites the arguments and before a cancel returns.
                // A cancelled dialog therefore counts as a call too, which the tests rely on when
                // they compare the number of calls.
                F.Calls.push_back({a, b, {c, d, e, f}});
                if (!F.Confirm)
                    return 0;
                a = F.Kind;
                b = F.Marking;
                return 1;
            }
            LinkDialog& F;
        };
        return std::make_unique<Double>(*this);
    }
};

class Presets : public vx::test::ExchangeDialogTest {
protected:
    void SetUp() override
    {
        // The base runs first so that the assignments below have the last word over whatever it
        // prepares.
        ExchangeDialogTest::SetUp();
        io.Dialogs = &link;
        io.FirmDatabasePath = firmPath();
        openFirm({});
    }
    // The definition's pairs, each parent given by its line number (0 for a top pair), and then
    // their field pairs, each by the line of its pair.
    QStringList pairs(int definition) const
    {
        // Database keys differ from run to run and between definitions, so both queries are
        // rewritten to line numbers. The keys list holds the key of each table pair at its
        // position, and two definitions of the same shape then give equal lists whatever their
        // keys are.
        QStringList lines, keys;
        for (const QString& row :
             rows(QStringLiteral("select klic, idklic, odtabulka, dotabulka, propojeni from "
                                 "imextab where idie=%1 order by klic")
                      .arg(definition))) {
            QStringList f = row.split(QLatin1Char('|'));
            keys << f[0];
            // indexOf gives -1 for a parent that is not listed, which becomes 0, the mark of a top
            // pair. For keys 20, 21 and 22, where 21 hangs on 20 and 22 on 21, the parents come
            // out as 0, 1 and 2. The order by key matters: a parent with a higher key than its
            // child would also show as 0.
            f[1] = QString::number(keys.indexOf(f[1]) + 1);
            // The pair's own key is dropped here; it served only to fill the list of keys.
            lines << f.mid(1).join(QLatin1Char('|'));
        }
        // Field pairs follow after all table pairs, in the order they were stored. An operation
        // that is NULL reads the same as an empty one, so the comparison does not depend on which
        // of the two was written.
        for (const QString& row :
             rows(QStringLiteral("select p.idtab, p.odpole, p.dopole, coalesce(p.operace, '') "
                                 "from imexpole p join imextab t on t.klic=p.idtab where "
                                 "t.idie=%1 order by p.klic")
                      .arg(definition))) {
            QStringList f = row.split(QLatin1Char('|'));
            // Two spaces tell a field line from a table line. A field whose idtab is the second
            // key listed starts with "  2|".
            f[0] = QStringLiteral("  ") + QString::number(keys.indexOf(f[0]) + 1);
            lines << f.join(QLatin1Char('|'));
        }
        return lines;
    }
    QString imex(int definition) const
    {
        // The columns are joined by "|" and the tests pick them by position: 3 is the folder in
        // zdroj2 and 8 is the condition. NULL in adf or pozadavky reads as "x", which keeps it
        // apart from a stored 0. An unknown key gives an empty string.
        return rows(QStringLiteral(
                        "select nazev, od, typzdroje, zdroj2, coalesce(adf, 'x'), "
                        "coalesce(pozadavky, 'x'), rozvoz, zpusob, podminka from imex where klic=%1")
                        .arg(definition))
            .value(0);
    }
    // With no definition stored the maximum is no number and toInt makes it 0, so a caller can ask
    // for a key greater than 0 to learn that something was stored.
    int lastDefinition() const { return rows(QStringLiteral("select max(klic) from imex")).value(0).toInt(); }
    // Sets the current item as a click on the row would. A row that does not exist would clear the
    // current item instead, because topLevelItem then returns null.
    static void selectAgenda(TInExSetingDlg& wizard, int row)
    {
        wizard.ListView1->setCurrentItem(wizard.ListView1->topLevelItem(row));
    }

    // As a fixture member it is installed before SetUp runs and stays until the fixture is
    // destroyed, so wizards created in a test body find it.
    FolderTools tools;
    LinkDialog link;
};

// The format is that of pairs(): two table lines, then seven field pairs of the invoice head and
// two of its items. The list is shared by both Money programs and by the button, which must store
// the same set.
const QStringList InvoicePairs = {
    "0|VFaktury|fa|",       "1|VFaktPol|fapol|Cislo=Cislo",
    "  1|Doklad|cislo|",    "  1|Odberatel|idexad|",
    "  1|O_Nazev|firma|",   "  1|O_Ulice|ulice|",
    "  1|O_Mesto|obec|",    "  1|O_Psc|psc|",
    "  1|Vystaveno|datum|", "  2|Popis|text1|",
    "  2|PocetMJ|mn|",
};

// Prepare with a negative key runs a preset and stores it on its own. The cases share one
// database, so each is judged by the newest definition and not by the whole table.
TEST_F(Presets, ThePresetKeysStoreTheirDefinitionWithoutTheWizard)
{
    // Kind 0 marks a preset that must not open the link dialog; otherwise Kind and Marking are the
    // dialog's answer. Imex is the line of imex() and shows the marking in its seventh column: 1
    // is stored as rozvoz 0 and 2 as rozvoz 1. An empty Message means that no box may appear.
    const struct Case {
        int Key, Kind, Marking;
        const char* Imex;
        QStringList Pairs;
        const char* Message;
    } cases[] = {
        {-1, 1, 1, "Nové napojení k Money S3|Money S3|2|/money/Firma1/ROK.2003/|0|1|0|2|", InvoicePairs, ""},
        {-1,
         3,
         2,
         "Nové napojení k Money S3|Money S3|2|/money/Firma1/ROK.2003/|0|1|1|2|",
         {"0|ObSezObj|fa|", "  1|Doklad|cislo|", "  1|Adresa|idexad|", "  1|A_Nazev|firma|",
          "  1|A_Ulice|ulice|", "  1|A_Mesto|obec|", "  1|A_Psc|psc|", "  1|Vystaveno|datum|"},
         ""},
        {-1,
         2,
         1,
         "Nové napojení k Money S3|Money S3|2|/money/Firma1/ROK.2003/|0|1|0|2|",
         {"0|Pfaktury|fa|", "1|PFaktPol|fapol|Cislo=Cislo", "  1|Doklad|cislo|", "  1|Dodavatel|idexad|",
          "  1|D_Nazev|firma|", "  1|D_Ulice|ulice|", "  1|D_Mesto|obec|", "  1|D_Psc|psc|",
          "  1|Vystaveno|datum|", "  2|Popis|text1|", "  2|PocetMJ|mn|"},
         ""},
        {-2, 1, 1, "Nové napojení k Money 2000|Money 2000SE|2|/money/Firma1/ROK.2003/|0|1|0|2|", InvoicePairs,
         ""},
        {-4,
         0,
         0,
         "Nové napojení k Money S3 adresář|Money S3|2|/money/Firma1/ROK.2003/|1|0|0|1|",
         {"0|ADRESARF|adf|", "  1|Cislo|exklic|", "  1|Nazev|firma|", "  1|Ulice|ulice|", "  1|Misto|obec|",
          "  1|PSC|psc|"},
         "Nastavení pro import Adresáře bylo dokončeno."},
        {-5,
         0,
         0,
         "Nové napojení k Money S3 zákazníci|Money S3|2|/money/Firma1/ROK.2003/|x|x|0|1|",
         {"0|ADRESARF|drivers|", "  1|Nazev|jmeno|", "  1|Nazev|zkratka|", "  1|Ulice|ulice|",
          "  1|Misto|obec|"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        // The calls and boxes of the previous case would otherwise be counted with this one.
        link.Calls.clear();
        boxes.clear();
        link.Kind = c.Kind;
        link.Marking = c.Marking;
        const int before = lastDefinition();
        {
            // The wizard is gone before the tables are read, so the checks also show that the
            // definition outlives the wizard that made it.
            TInExSetingDlg wizard;
            wizard.Prepare(c.Key);
        }
        const int key = lastDefinition();
        // Stops the test if nothing new was stored. Without it the lines below would compare the
        // definition left by the previous case.
        ASSERT_GT(key, before);
        EXPECT_EQ(imex(key), QString::fromUtf8(c.Imex));
        // Documents match on their number and only new ones are added.
        if (c.Kind)
            EXPECT_EQ(
                rows(QStringLiteral("select nove, synpoleod, synpoledo from imex where klic=%1").arg(key)),
                QStringList{"1|Doklad|cislo"});
        EXPECT_EQ(pairs(key), c.Pairs);
        // The first character of the message tells whether a box is expected: an empty text asks
        // for an empty list of boxes, not for one box with an empty text.
        EXPECT_EQ(boxTexts(), c.Message[0] ? QStringList{QString::fromUtf8(c.Message)} : QStringList{});
        // Only the documents ask for the kind, all four offered, invoices and delivery preselected.
        if (c.Kind) {
            ASSERT_EQ(link.Calls.size(), 1u);
            // The preselection is 1 and 1 in each of these cases, even in the one after the answer
            // 3 and 2, so an earlier choice is not carried over to the next wizard.
            EXPECT_EQ(link.Calls[0].Kind, 1);
            EXPECT_EQ(link.Calls[0].Marking, 1);
            EXPECT_EQ(link.Calls[0].Enabled, (QList<int>{1, 1, 1, 1}));
        } else {
            EXPECT_TRUE(link.Calls.empty());
        }
    }
    // One request of tools for each of the six cases in their order. Kind 1 belongs to the Money
    // 2000 preset, key -2, and the others ask for kind 2.
    EXPECT_EQ(tools.Kinds, (QList<int>{2, 2, 2, 1, 2, 2}));

    // The vehicles store nothing; a cancelled link dialog or missing tools neither.
    const int before = lastDefinition();
    boxes.clear();
    {
        TInExSetingDlg wizard;
        wizard.Prepare(-3);
    }
    EXPECT_EQ(boxTexts(), QStringList{"Nastavení pro import vozidel"});
    EXPECT_EQ(boxes.calls()[0].caption, QStringLiteral("Chyba"));
    // Key -1 gets its tools here, and the preset is given up only at the link dialog.
    link.Confirm = false;
    {
        TInExSetingDlg wizard;
        wizard.Prepare(-1);
    }
    link.Confirm = true;
    tools.Missing = true;
    boxes.clear();
    {
        TInExSetingDlg wizard;
        wizard.Prepare(-4);
    }
    EXPECT_EQ(boxTexts(),
              QStringList{"Knihovny k Money S3 nenalezeny\n\nPropojení s účetním programem (adresář s "
                          "agendami a uživatele) nastavíte v Nastavení programu na stránce „Fakturace“."});
    EXPECT_EQ(lastDefinition(), before);
    // The total equals the number of pairs that belong to definitions up to the last good one,
    // which holds only if none of the three attempts left pairs behind under a newer definition
    // key.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from imextab")).value(0),
              rows(QStringLiteral("select count(*) from imextab where idie<=%1").arg(before)).value(0));
}

// Goes the whole way from preset to data: an agenda is generated on disk, the preset stores a
// definition pointing at it, and the exchange engine runs that definition. A wrong source or field
// name in the preset would show up here as missing or empty values.
TEST_F(Presets, TheRequestsPresetReadsTheAgendasInvoicesWithTheirItems)
{
    QTemporaryDir money;
    QString error;
    ASSERT_TRUE(vx::test::makeAgenda(QStringLiteral("road.json"), money.path(), &error))
        << error.toStdString();
    // QTemporaryDir gives a path without a closing slash, and the root needs one.
    tools.Root = money.path() + QLatin1Char('/');
    {
        TInExSetingDlg wizard;
        wizard.Prepare(-1);
    }
    const int key = lastDefinition();
    ASSERT_GT(key, 0);
    // Section 3 of the line is zdroj2, the folder the engine will read from.
    EXPECT_EQ(imex(key).section(QLatin1Char('|'), 3, 3), money.path() + QStringLiteral("/Firma1/ROK.2003/"));
    {
        // The three calls work on the same definition in this order: its files are copied, the
        // definition is loaded, and then it is run. The date passed is later than those of both
        // invoices, the 14th and 15th of March 2003.
        TInportDB engine;
        engine.CopyExchangeFiles(key);
        engine.LoadExchangeDefinition(key, QDate(2003, 3, 20));
        engine.RunExchange(key);
    }
    // The rows brought in carry the definition's key in idinex, so the key closes each expected
    // line.
    const QString k = QString::number(key);
    EXPECT_EQ(
        rows(QStringLiteral(
            "select cislo, idexad, firma, ulice, obec, psc, datum, idinex from fa order by klic")),
        (QStringList{"FV-2003-001|11|Pekařství Novák|Masarykova 12|Brno|60200|2003-03-14 00:00:00|" + k,
                     "FV-2003-002|12|Řeznictví Dvořák|Lidická 3|Blansko|67801|2003-03-15 00:00:00|" + k}));
    // The join goes over the key in idfa and not over the document number, so it proves that the
    // items were attached to the right new invoice: two to the first and one to the second.
    EXPECT_EQ(
        rows(QStringLiteral("select f.cislo, p.text1, p.mn, p.idinex from fapol p join fa f on f.klic=p.idfa "
                            "order by p.klic")),
        (QStringList{"FV-2003-001|Mouka hladká|20|" + k, "FV-2003-001|Droždí|5|" + k,
                     "FV-2003-002|Uzené maso|12.5|" + k}));
}

// One wizard goes through a series of clicks in which each depends on what the one before stored.
// The number of link dialogs is cumulative: one for the first click, none for the repeated one,
// then one each for the refused and the cancelled change.
TEST_F(Presets, TheSameFolderAddsNothingAndAChangedOneReplacesThePairsWhenAsked)
{
    TInExSetingDlg wizard;
    wizard.Prepare(0);
    selectAgenda(wizard, 1);
    wizard.ComboBox1->setEditText(QStringLiteral("Money S3"));
    wizard.Button9Click();
    // Prepare(0) began without a key; storing the preset gave the wizard one.
    const int key = wizard.DefinitionKey;
    ASSERT_GT(key, 0);
    EXPECT_EQ(pairs(key), InvoicePairs);
    EXPECT_EQ(wizard.Label16->text(), QStringLiteral("/money/Firma1/ROK.2003/"));
    EXPECT_EQ(wizard.TreeView1->topLevelItemCount(), 1);
    EXPECT_EQ(wizard.TreeView1->topLevelItem(0)->child(0)->text(0), QStringLiteral("VFaktPol --> fapol"));

    // Unchanged: not even the link dialog.
    wizard.Button9Click();
    // Still the single call of the first click, so the unchanged folder was recognised before the
    // dialog was opened.
    EXPECT_EQ(link.Calls.size(), 1u);
    EXPECT_EQ(pairs(key), InvoicePairs);
    EXPECT_TRUE(boxTexts().isEmpty());

    // Another agenda: the user keeps the pairs, nothing is stored.
    const QStringList before = rows(QStringLiteral("select klic from imextab where idie=%1").arg(key));
    // The library now answers "/money/Firma2/ROK.2003/", which differs from the stored folder and
    // makes the next click a change.
    tools.Agenda = QStringLiteral("Firma2");
    link.Kind = 3;
    // The answer has to be queued before the click that brings up the question.
    boxes.push(IDNO);
    wizard.Button9Click();
    EXPECT_EQ(boxTexts(), QStringList{"Nahradit stávající nastavení tabulek?"});
    EXPECT_EQ(boxes.calls()[0].caption, QStringLiteral("Dotaz"));
    // The keys are compared and not the contents, because pairs deleted and stored again would
    // look the same but get new keys.
    EXPECT_EQ(rows(QStringLiteral("select klic from imextab where idie=%1").arg(key)), before);
    EXPECT_EQ(imex(key).section(QLatin1Char('|'), 3, 3), QStringLiteral("/money/Firma1/ROK.2003/"));
    // The folder shown is the stored one again, so the button asks once more.
    EXPECT_EQ(wizard.Label16->text(), QStringLiteral("/money/Firma1/ROK.2003/"));
    // The agenda is still Firma2, so this click starts the change again and ends it at the link
    // dialog.
    link.Confirm = false;
    wizard.Button9Click();
    EXPECT_EQ(link.Calls.size(), 3u);
    EXPECT_EQ(wizard.Label16->text(), QStringLiteral("/money/Firma1/ROK.2003/"));
    link.Confirm = true;

    // And once more, replacing: one set, of the new kind, with the new folder.
    tools.Agenda = QStringLiteral("Firma3");
    boxes.clear();
    boxes.push(IDYES);
    wizard.Button9Click();
    EXPECT_EQ(boxTexts(), QStringList{"Nahradit stávající nastavení tabulek?"});
    EXPECT_EQ(pairs(key).value(0), QStringLiteral("0|ObSezObj|fa|"));
    // One table pair and its seven field pairs. Had the new set been added to the old one, there
    // would be 19 lines, the 11 of the invoices and these 8.
    EXPECT_EQ(pairs(key).size(), 8);
    // Looks over the whole table for field pairs whose table pair is gone. pairs() could not
    // reveal them, because its join leaves such rows out.
    EXPECT_EQ(
        rows(QStringLiteral("select count(*) from imexpole where idtab not in (select klic from imextab)"))
            .value(0),
        QStringLiteral("0"));
    EXPECT_EQ(imex(key).section(QLatin1Char('|'), 3, 3), QStringLiteral("/money/Firma3/ROK.2003/"));
    EXPECT_EQ(wizard.TreeView1->topLevelItemCount(), 1);

    // Tools that fail now leave the folder shown and store nothing.
    tools.Missing = true;
    boxes.clear();
    wizard.Button9Click();
    EXPECT_EQ(boxTexts(),
              QStringList{"Knihovny k Money S3 nenalezeny\n\nPropojení s účetním programem (adresář s "
                          "agendami a uživatele) nastavíte v Nastavení programu na stránce „Fakturace“."});
    // The folder of the last successful click remains, and so do the eight lines stored with it.
    EXPECT_EQ(wizard.Label16->text(), QStringLiteral("/money/Firma3/ROK.2003/"));
    EXPECT_EQ(pairs(key).size(), 8);
    wizard.CreatedHere = false;
}

TEST_F(Presets, PohodaTakesTheAccessFileAndTheConditionOfTheKind)
{
    const QString folder = program.filePath(QStringLiteral("Připojení"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString first = folder + QStringLiteral("/pohoda.mdb"),
                  second = folder + QStringLiteral("/jina.mdb");
    // The files bear the Access extension but are SQLite databases, which is the format the wizard
    // accepts.
    for (const QString& file : {first, second})
        vx::ado::Connection::createSqliteDatabase(file);
    // The same pairs serve both kinds; issued and received documents differ only in the condition
    // on RelTpFak, 1 or 11.
    const QStringList pohodaPairs = {"0|FA|fa|",          "1|FApol|fapol|ID=RefAg", "  1|Cislo|cislo|",
                                     "  1|RefAD|idexad|", "  1|Firma|firma|",       "  1|Ulice|ulice|",
                                     "  1|Obec|obec|",    "  1|PSC|psc|",           "  1|Datum|datum|",
                                     "  2|SText|text1|",  "  2|Mnozstvi|mn|"};
    // Each round makes a new wizard with a definition of its own, so one call of the link dialog
    // is expected in each.
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        link.Calls.clear();
        link.Kind = kind;
        link.Marking = 2;
        TInExSetingDlg wizard;
        wizard.Prepare(0);
        selectAgenda(wizard, 1);
        wizard.ComboBox1->setEditText(QStringLiteral("Pohoda 2002"));
        {
            // The block limits the queued file answer to this one click, so an unexpected later
            // dialog cannot use it.
            vx::test::FileAnswers files({first});
            wizard.Button9Click();
            ASSERT_EQ(files.Dialogs.size(), 1u);
            EXPECT_EQ(files.Dialogs[0].Name, QStringLiteral("OpenDialog1"));
        }
        ASSERT_EQ(link.Calls.size(), 1u);
        // Only the first two kinds are enabled here, while the Money presets enable all four.
        EXPECT_EQ(link.Calls[0].Enabled, (QList<int>{1, 1, 0, 0}));
        const int key = wizard.DefinitionKey;
        EXPECT_EQ(pairs(key), pohodaPairs);
        EXPECT_EQ(wizard.Edit5->text(),
                  kind == 1 ? QStringLiteral("RelTpFak=1") : QStringLiteral("RelTpFak=11"));
        EXPECT_TRUE(wizard.RadioButton7->isChecked());
        EXPECT_TRUE(wizard.RadioButton8->isChecked());
        // The line ends with an empty condition: at this point it stands in Edit5 but not yet in
        // the table. The file is in od with zdroj2 empty, and marking 2 gives rozvoz 1.
        EXPECT_EQ(imex(key), QStringLiteral("Nové napojení|%1|3||0|1|1|1|").arg(first));
        // The condition is stored with the definition.
        ASSERT_TRUE(wizard.SaveDefinition());
        EXPECT_EQ(imex(key).section(QLatin1Char('|'), 8), wizard.Edit5->text());
        // The same file again, or a cancelled dialog, stores nothing.
        wizard.ComboBox1->setEditText(QStringLiteral("Pohoda 2002"));
        // The empty string acts as the cancelled file dialog. In both rounds the count of link
        // dialogs must stay at one and the pairs must not change.
        for (const QString& answer : {first, QString()}) {
            vx::test::FileAnswers files({answer});
            wizard.Button9Click();
        }
        EXPECT_EQ(link.Calls.size(), 1u);
        EXPECT_EQ(pairs(key), pohodaPairs);
        // With another agenda only the file changes.
        selectAgenda(wizard, 0);
        {
            vx::test::FileAnswers files({second});
            wizard.Button9Click();
        }
        EXPECT_EQ(wizard.ConnectionText(), second);
        EXPECT_EQ(link.Calls.size(), 1u);
        wizard.CreatedHere = false;
    }
}

TEST_F(Presets, PohodaRefusesAnAccessFileBeforeAnythingIsStored)
{
    const QString folder = program.filePath(QStringLiteral("Připojení"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The header of a Jet 4 file, and a file that is no database at all.
    const QString jet = folder + QStringLiteral("/pohoda.mdb"), other = folder + QStringLiteral("/text.mdb");
    {
        QFile f(jet);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length 20 is given because the literal contains zero bytes, at the first of which a
        // plain conversion would stop: 4 bytes, the 15 of the name and a closing zero. With the
        // 2028 zeros the file has 2048 bytes.
        f.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2028, '\0'));
        QFile g(other);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        // The block ends after this write, and the destructors of both files flush and close them.
        // The wizard would otherwise find them without their contents.
        g.write("pokladna");
    }
    link.Calls.clear();
    TInExSetingDlg wizard;
    wizard.Prepare(0);
    selectAgenda(wizard, 1);
    // The text before the first attempt, to which the wizard must hold after each refusal.
    const QString before = wizard.ConnectionText();
    // Each file goes with the fragment of the message that explains its refusal, so the two causes
    // must be told apart and not merely rejected.
    const std::pair<QString, QString> cases[] = {{jet, QStringLiteral("Microsoft Access (Jet)")},
                                                 {other, QStringLiteral("není databáze SQLite 3")}};
    for (const auto& [file, reason] : cases) {
        SCOPED_TRACE(file.toStdString());
        boxes.clear();
        wizard.ComboBox1->setEditText(QStringLiteral("Pohoda 2002"));
        {
            vx::test::FileAnswers files({file});
            wizard.Button9Click();
        }
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(boxes.calls()[0].caption, QStringLiteral("Chyba"));
        EXPECT_TRUE(boxes.calls()[0].text.contains(file));
        EXPECT_TRUE(boxes.calls()[0].text.contains(reason)) << boxes.calls()[0].text.toStdString();
        // The refusal comes before the link dialog, so the user is not asked about kinds for a
        // file that cannot be used. The key stays 0 because no definition was created either.
        EXPECT_TRUE(link.Calls.empty());
        EXPECT_EQ(wizard.DefinitionKey, 0);
        EXPECT_EQ(wizard.ConnectionText(), before);
    }
    wizard.CreatedHere = false;
}

TEST_F(Presets, TheXmlSourcesOnlyNameTheirSource)
{
    const QString folder = program.filePath(QStringLiteral("Připojení"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/pozadavky.xml");
    // Creates an empty file; the temporary object closes it at the end of the statement. An empty
    // one is enough, as this source only takes over the path.
    QFile(file).open(QIODevice::WriteOnly);
    TInExSetingDlg wizard;
    wizard.Prepare(0);
    selectAgenda(wizard, 1);
    wizard.ComboBox1->setEditText(QStringLiteral("XML soubor"));
    {
        vx::test::FileAnswers files({file});
        wizard.Button9Click();
    }
    EXPECT_EQ(wizard.Label16->text(), file);
    wizard.ComboBox1->setEditText(QStringLiteral("XML přenos"));
    // Cleared so that the next check proves the click wrote the text.
    wizard.Label16->clear();
    wizard.Button9Click();
    EXPECT_EQ(wizard.Label16->text(), QStringLiteral("XML přenos"));
    // A text that is none of the known sources must leave the label as the previous click set it.
    wizard.ComboBox1->setEditText(QStringLiteral("Něco jiného"));
    wizard.Button9Click();
    EXPECT_EQ(wizard.Label16->text(), QStringLiteral("XML přenos"));
    EXPECT_EQ(wizard.DefinitionKey, 0);
    EXPECT_TRUE(link.Calls.empty());
    EXPECT_EQ(rows(QStringLiteral("select count(*) from imex")).value(0), QStringLiteral("0"));
}

} // namespace

// "Exportovat" and "Importovat": the definition file written and read back.

namespace {

// Builds on the presets' fixture and adds five definitions: 7 is a chain of three tables, 8 a tree
// with siblings, 9 has no pairs, and 10 is the empty target of the imports. 99 owns a pair that
// belongs in no export and would appear there if pairs were not chosen by definition.
class DefinitionFile : public Presets {
protected:
    void SetUp() override
    {
        Presets::SetUp();
        ASSERT_TRUE(raw(QStringLiteral("INSERT INTO imex (klic, nazev, typzdroje) VALUES (7, 'Řetěz', 1), "
                                       "(8, 'Strom', 1), (9, 'Prázdná', 1), "
                                       "(10, 'Cíl', 1), (99, 'Cizí', 1)")));
        // The parent is the third value. In definition 7 pair 22 hangs on 21 and 21 on 20. In
        // definition 8 pairs 41 and 42 are both under 40, 43 is under 42, and 44 is a second top
        // pair. Pair 20 alone has synchronisation fields, to show that the file does not carry
        // them.
        ASSERT_TRUE(raw(QStringLiteral(
            "INSERT INTO imextab (klic, idie, idklic, odtabulka, dotabulka, propojeni, sod, sdo) VALUES "
            "(20, 7, 0, 'Faktury', 'fa', '', 'Cislo', 'cislo'), (21, 7, 20, 'Polozky', 'fapol', "
            "'Cislo=Cislo', '', ''), "
            "(22, 7, 21, 'Detail', 'fapol', 'Id=Id', '', ''), (23, 99, 0, 'Cizi', 'fa', '', '', ''), "
            "(40, 8, 0, 'A', 'fa', '', '', ''), (41, 8, 40, 'B', 'fapol', 'x=y', '', ''), "
            "(42, 8, 40, 'C', 'fapol', 'x=z', '', ''), (43, 8, 42, 'D', 'fapol', 'z=w', '', ''), "
            "(44, 8, 0, 'E', 'adf', '', '', '')")));
        // Operations occur as an empty text, as "K2L" and as NULL, and one source name contains
        // characters that XML must escape. Pairs 22, 40 and 42 have no fields at all.
        ASSERT_TRUE(raw(QStringLiteral(
            "INSERT INTO imexpole (klic, idtab, odpole, dopole, operace) VALUES (30, 20, 'Číslo', 'cislo', "
            "''), "
            "(31, 20, 'Firma', 'firma', 'K2L'), (32, 21, 'Popis & <text>', 'text1', NULL), (34, 23, 'X', "
            "'y', ''), "
            "(50, 41, 'b1', 'mn', ''), (51, 43, 'd1', 'text1', 'K2L'), (52, 44, 'e', 'firma', '')")));
        // This only composes the path. A test that writes a file there by itself has to make the
        // folder first.
        folder = program.filePath(QStringLiteral("Připojení"));
    }
    // The definition's file as "Exportovat" writes it, chosen as the name in "Připojení"; the
    // file is BASE.XML.
    QString exported(int definition, const QString& chosen, const QString& base)
    {
        TInExSetingDlg wizard;
        wizard.Prepare(definition);
        vx::test::FileAnswers files({folder + QLatin1Char('/') + chosen});
        wizard.Button12Click();
        // These are EXPECT and not ASSERT because the function returns a value, and a fatal
        // assertion can only stand in a function returning void. For that reason the next line
        // guards against an empty list before it reads the first dialog.
        EXPECT_EQ(files.Dialogs.size(), 1u);
        EXPECT_EQ(files.Dialogs.empty() ? QString() : files.Dialogs[0].Name, QStringLiteral("SaveDialog1"));
        // Whatever extension was chosen, the file is expected with ".XML": the tests choose
        // "prazdna.txt", "retez.xml" and the bare "strom". The capitals matter on a file system
        // that distinguishes case.
        const QString path = folder + QLatin1Char('/') + base + QStringLiteral(".XML");
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        return path;
    }
    // The file added to the definition by "Importovat"; the wizard's tree afterwards.
    QStringList imported(int definition, const QString& path)
    {
        // Each call opens a new wizard on the definition, so the tree includes what earlier
        // imports stored there.
        TInExSetingDlg wizard;
        wizard.Prepare(definition);
        vx::test::FileAnswers files({path});
        wizard.Button11Click();
        QStringList tree;
        // The iterator visits a parent before its children, so the lines keep the order of the
        // tree. The depth is the number of ancestors: a pair with two of them is indented by four
        // spaces.
        for (QTreeWidgetItemIterator it(wizard.TreeView1); *it; ++it) {
            int depth = 0;
            for (const QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
                ++depth;
            tree << QString(depth * 2, QLatin1Char(' ')) + (*it)->text(0);
        }
        return tree;
    }
    static QByteArray contents(const QString& path)
    {
        // Opened without text mode, so the line ends are compared byte by byte as they are in the
        // file.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }
    // The file as Python's XML reader sees it: every "Tabulka" in document order, its field
    // pairs indented.
    static QStringList python(const QString& path)
    {
        // An independent reader guards against a writer and a reader that share the same mistake.
        // The script visits the tables at whatever depth, but takes only the field pairs directly
        // inside a table's own "Pole". A table without "Pole" makes the script fail.
        QProcess reader;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Output to a pipe would otherwise follow the locale, and Czech names could fail or come
        // out in another encoding than the UTF-8 decoded below.
        environment.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
        reader.setProcessEnvironment(environment);
        reader.start(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral(
                 "import sys, xml.etree.ElementTree as ET\n"
                 "t = lambda e, n: e.findtext(n) or ''\n"
                 "for p in ET.parse(sys.argv[1]).getroot().iter('Tabulka'):\n"
                 "    print('|'.join(t(p, n) for n in ('OdTabulka', 'DoTabulka', 'Propojeni')))\n"
                 "    for d in p.find('Pole').findall('Dvojice'):\n"
                 "        print('  ' + '|'.join(t(d, n) for n in ('OdPole', 'DoPole', 'Operace')))\n"),
             path});
        EXPECT_TRUE(reader.waitForFinished(30000));
        EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
        // The last print ends with a line break; skipping empty parts avoids an empty entry at the
        // end.
        return QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QString folder;
};

// The expected file contents: every line, the last included, ends with CR and LF, and the whole is
// turned to windows-1250, the encoding its declaration names.
QByteArray Lines(std::initializer_list<const char*> lines)
{
    QString text;
    for (const char* line : lines)
        text += QString::fromUtf8(line) + QStringLiteral("\r\n");
    return vx::text::toCp1250(text);
}

TEST_F(DefinitionFile, AnEmptyDefinitionIsTheDeclarationAndTheRoot)
{
    // The name is chosen with ".txt" to show that the extension is replaced and not appended.
    EXPECT_EQ(contents(exported(9, QStringLiteral("prazdna.txt"), QStringLiteral("prazdna"))),
              Lines({R"(<?xml version="1.0" encoding="windows-1250" ?>)", "<NastaveniImportu>",
                     "</NastaveniImportu>"}));
    EXPECT_TRUE(imported(10, folder + QStringLiteral("/prazdna.XML")).isEmpty());
    EXPECT_TRUE(pairs(10).isEmpty());
}

TEST_F(DefinitionFile, AChainIsWrittenFlatAndReadBackWithItsFieldPairsAndOperations)
{
    const QString path = exported(7, QStringLiteral("retez.xml"), QStringLiteral("retez"));
    // The chain needs no nesting, so the tables stand side by side under a root without a version.
    // "Propojeni" and "Operace" are left out when empty or NULL, while "Pole" is written even for
    // a table with no fields.
    EXPECT_EQ(contents(path), Lines({R"(<?xml version="1.0" encoding="windows-1250" ?>)",
                                     "<NastaveniImportu>",
                                     "\t<Tabulka>",
                                     "\t\t<OdTabulka>Faktury</OdTabulka>",
                                     "\t\t<DoTabulka>fa</DoTabulka>",
                                     "\t\t<Pole>",
                                     "\t\t\t<Dvojice>",
                                     "\t\t\t\t<OdPole>Číslo</OdPole>",
                                     "\t\t\t\t<DoPole>cislo</DoPole>",
                                     "\t\t\t</Dvojice>",
                                     "\t\t\t<Dvojice>",
                                     "\t\t\t\t<OdPole>Firma</OdPole>",
                                     "\t\t\t\t<DoPole>firma</DoPole>",
                                     "\t\t\t\t<Operace>K2L</Operace>",
                                     "\t\t\t</Dvojice>",
                                     "\t\t</Pole>",
                                     "\t</Tabulka>",
                                     "\t<Tabulka>",
                                     "\t\t<OdTabulka>Polozky</OdTabulka>",
                                     "\t\t<DoTabulka>fapol</DoTabulka>",
                                     "\t\t<Propojeni>Cislo=Cislo</Propojeni>",
                                     "\t\t<Pole>",
                                     "\t\t\t<Dvojice>",
                                     "\t\t\t\t<OdPole>Popis &amp; &lt;text&gt;</OdPole>",
                                     "\t\t\t\t<DoPole>text1</DoPole>",
                                     "\t\t\t</Dvojice>",
                                     "\t\t</Pole>",
                                     "\t</Tabulka>",
                                     "\t<Tabulka>",
                                     "\t\t<OdTabulka>Detail</OdTabulka>",
                                     "\t\t<DoTabulka>fapol</DoTabulka>",
                                     "\t\t<Propojeni>Id=Id</Propojeni>",
                                     "\t\t<Pole>",
                                     "\t\t</Pole>",
                                     "\t</Tabulka>",
                                     "</NastaveniImportu>"}));
    EXPECT_EQ(python(path),
              (QStringList{"Faktury|fa|", "  Číslo|cislo|", "  Firma|firma|K2L", "Polozky|fapol|Cislo=Cislo",
                           "  Popis & <text>|text1|", "Detail|fapol|Id=Id"}));

    EXPECT_EQ(imported(10, path),
              (QStringList{"Faktury --> fa", "  Polozky --> fapol", "    Detail --> fapol"}));
    // The keys of the two definitions differ, and the line numbers in pairs() are what makes them
    // comparable.
    EXPECT_EQ(pairs(10), pairs(7));
    // The synchronisation fields are not in the file.
    EXPECT_EQ(rows(QStringLiteral("select coalesce(sod, '') from imextab where idie=10 and idklic=0")),
              QStringList{""});
    // A second import adds the chain again, as a new top pair.
    imported(10, path);
    // Definition 7 gives six lines, three tables and three fields, so the target must have twelve
    // after two imports.
    const QStringList once = pairs(7);
    const QStringList twice = pairs(10);
    EXPECT_EQ(twice.size(), 2 * once.size());
    EXPECT_EQ(twice.mid(0, 6),
              (QStringList{"0|Faktury|fa|", "1|Polozky|fapol|Cislo=Cislo", "2|Detail|fapol|Id=Id",
                           "0|Faktury|fa|", "4|Polozky|fapol|Cislo=Cislo", "5|Detail|fapol|Id=Id"}));
}

// Siblings cannot be expressed by the flat form, in which each table hangs on the one before it: C
// would become a child of B.
TEST_F(DefinitionFile, ATreeWithSiblingsIsWrittenNestedAndReadBackAsThatTree)
{
    const QString path = exported(8, QStringLiteral("strom"), QStringLiteral("strom"));
    const QString text = vx::text::fromCp1250(contents(path));
    // The version attribute marks the nested form; the flat file has the root element without it.
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\" ?>\r\n"
                                               "<NastaveniImportu verze=\"2\">\r\n\t<Tabulka>\r\n")))
        << text.toStdString();
    // A child table follows its parent's "Pole" inside the parent and is indented one step deeper.
    EXPECT_TRUE(
        text.contains(QStringLiteral("\t\t</Pole>\r\n\t\t<Tabulka>\r\n\t\t\t<OdTabulka>B</OdTabulka>")));
    // The script lists tables in document order without their depth. The nesting itself is proved
    // by the tree and the pairs below.
    EXPECT_EQ(python(path), (QStringList{"A|fa|", "B|fapol|x=y", "  b1|mn|", "C|fapol|x=z", "D|fapol|z=w",
                                         "  d1|text1|K2L", "E|adf|", "  e|firma|"}));
    EXPECT_EQ(imported(10, path),
              (QStringList{"A --> fa", "  B --> fapol", "  C --> fapol", "    D --> fapol", "E --> adf"}));
    EXPECT_EQ(pairs(10), pairs(8));
}

TEST_F(DefinitionFile, AFileWithABadNameIsRefusedWhole)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/zly.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first table is acceptable and the second has a bad name, so a reader that stored tables
    // as it went would leave the first one behind.
    file.write(
        "<NastaveniImportu><Tabulka><OdTabulka>A</OdTabulka><DoTabulka>fa</DoTabulka><Pole></Pole></Tabulka>"
        "<Tabulka><OdTabulka>adf --</OdTabulka><DoTabulka>adf</DoTabulka><Pole></Pole></Tabulka>"
        "</NastaveniImportu>");
    // Closing flushes the text to disk before the wizard opens the same path.
    file.close();
    boxes.clear();
    EXPECT_TRUE(imported(10, path).isEmpty());
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].contains(QStringLiteral("\"adf --\""))) << boxTexts()[0].toStdString();
    EXPECT_TRUE(boxTexts()[0].contains(QStringLiteral("nic nebylo uloženo")));
    EXPECT_TRUE(pairs(10).isEmpty());
}

// The reader alone, over documents written by hand.
TEST(DefinitionDocument, LegacyFilesReadAsAChainWithEarlierTextsKept)
{
    QList<vx::exchange::TDefinitionTablePair> read;
    QString error;
    // A pair arises at "Pole" with a closing tag, not at "<Pole/>". "Bez pole" therefore makes no
    // pair, but its name is kept and joins the next table's "fapol". "Prazdny prvek" is
    // overwritten by the last name, which in turn keeps "fapol". The link "p=q" is not carried on.
    // Among fields the second one keeps the source "a" but not the operation "K2L".
    ASSERT_TRUE(vx::exchange::ReadDefinitionDocument(
        "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<!-- nastaveni -->\n<NastaveniImportu>\n"
        " <Tabulka><OdTabulka> A </OdTabulka><DoTabulka>fa</DoTabulka><Propojeni>p=q</Propojeni>"
        "<Pole><Dvojice><OdPole>a</OdPole><DoPole>cislo</DoPole><Operace>K2L</Operace></Dvojice>"
        "<Dvojice><DoPole>firma</DoPole></Dvojice></Pole></Tabulka>\n"
        " <Tabulka><OdTabulka>Bez pole</OdTabulka></Tabulka>\n"
        " <Tabulka><DoTabulka>fapol</DoTabulka><Pole></Pole></Tabulka>\n"
        " <Tabulka><OdTabulka>Prazdny prvek</OdTabulka><Pole/></Tabulka>\n"
        " <Tabulka><OdTabulka>\xC8\xEDslo</OdTabulka><Jine>x</Jine><Pole></Pole></Tabulka>\n"
        "</NastaveniImportu>\n",
        read, error))
        << error.toStdString();
    QStringList lines;
    for (const auto& pair : read) {
        // Parent is an index into the list that was read, with -1 for a top pair. This differs
        // from pairs(), where lines are counted from 1 and 0 means the top.
        lines << QStringLiteral("%1|%2|%3|%4").arg(pair.Parent).arg(pair.Source, pair.Target, pair.Link);
        for (const auto& field : pair.Fields)
            lines << QStringLiteral("  %1|%2|%3").arg(field.Source, field.Target, field.Operation);
    }
    EXPECT_EQ(lines, (QStringList{"-1|A|fa|p=q", "  a|cislo|K2L", "  a|firma|", "0|Bez pole|fapol|",
                                  "1|Číslo|fapol|"}));
}

TEST(DefinitionDocument, FilesAreReadWithinTheirBound)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("maly.xml"));
    // The callback answers with an empty text when the file was read as expected and otherwise
    // with the error.
    vx::test::expectReadWithinBound(
        path, vx::exchange::MaxDefinitionFileSize,
        "<NastaveniImportu><Tabulka><OdTabulka>A</OdTabulka><DoTabulka>fa</DoTabulka><Pole></Pole></Tabulka>"
        "</NastaveniImportu>",
        QStringLiteral("Soubor %1 je větší než 16 MiB a nečte se."), [&] {
            QList<vx::exchange::TDefinitionTablePair> read;
            QString error;
            // A failed read must also leave the list empty. If it does not, the addition to the
            // message makes the comparison fail.
            if (!vx::exchange::ReadDefinitionFile(path, read, error))
                return read.isEmpty() ? error : error + QStringLiteral(" (dvojice dány)");
            return read.size() == 1 && read[0].Target == QStringLiteral("fa")
                       ? QString()
                       : QStringLiteral("jiné dvojice");
        });
    QList<vx::exchange::TDefinitionTablePair> read;
    QString error;
    const QString missing = dir.filePath(QStringLiteral("chybi.xml"));
    // A file that does not exist is reported with its path on the first line, and the check leaves
    // the text after the line break open.
    EXPECT_FALSE(vx::exchange::ReadDefinitionFile(missing, read, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Soubor %1 nelze otevřít.\n").arg(missing)))
        << error.toStdString();
}

TEST(DefinitionDocument, AFileWithoutDeclarationIsWindows1250AndADeclaredUtf8OneIsUtf8)
{
    // The same name in two encodings: "Čí" is the bytes C8 ED in windows-1250 and C4 8C C3 AD in
    // UTF-8. Decoding either document by the other's rule would give a different name.
    for (const QByteArray& document :
         {QByteArray("<NastaveniImportu><Tabulka><OdTabulka>\xC8\xEDslo</OdTabulka><Pole></Pole>"
                     "</Tabulka></NastaveniImportu>"),
          QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NastaveniImportu><Tabulka><OdTabulka>"
                     "\xC4\x8C\xC3\xADslo</OdTabulka><Pole></Pole></Tabulka></NastaveniImportu>")}) {
        QList<vx::exchange::TDefinitionTablePair> read;
        QString error;
        ASSERT_TRUE(vx::exchange::ReadDefinitionDocument(document, read, error)) << error.toStdString();
        ASSERT_EQ(read.size(), 1);
        EXPECT_EQ(read[0].Source, QStringLiteral("Číslo"));
    }
}

TEST(DefinitionDocument, BadNamesAndUnsafeOrBrokenDocumentsAreRefused)
{
    // The name is put in as it is, without escaping, so a case can pass an entity such as "&quot;"
    // and test the name after the reader has resolved it.
    const auto document = [](const QString& name) {
        return (QStringLiteral(
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NastaveniImportu><Tabulka><OdTabulka>") +
                name + QStringLiteral("</OdTabulka><Pole></Pole></Tabulka></NastaveniImportu>"))
            .toUtf8();
    };
    // Error is a fragment the message must contain. An empty one is contained in any text, so for
    // "a&#1;b" only the refusal is checked and not its wording.
    const struct Case {
        QByteArray Document;
        bool Read;
        const char* Error;
    } cases[] = {
        {document(QStringLiteral("Účty")), true, ""},
        {document(QString(250, QLatin1Char('x'))), true, ""},
        {document(QString(251, QLatin1Char('x'))), false, "není přípustný"},
        {document(QStringLiteral("adf --")), false, "\"adf --\""},
        {document(QStringLiteral("a;drop")), false, "není přípustný"},
        {document(QStringLiteral("a'b")), false, "není přípustný"},
        {document(QStringLiteral("a&quot;b")), false, "není přípustný"},
        {document(QStringLiteral("a&#1;b")), false, ""},
        // a source may be an accounting table file: it stays in its data folder
        {document(QStringLiteral("../../Jina/Adresar")), false, "oddělovač složek"},
        {document(QStringLiteral("..\\Adresar")), false, "oddělovač složek"},
        {document(QStringLiteral("/etc/passwd")), false, "oddělovač složek"},
        {document(QStringLiteral("..")), false, "oddělovač složek"},
        {document(QStringLiteral("dbo.fa")), true, ""},
        {"<!DOCTYPE NastaveniImportu [<!ENTITY e "
         "\"fa\">]><NastaveniImportu><Tabulka><OdTabulka>&e;</OdTabulka>"
         "<Pole></Pole></Tabulka></NastaveniImportu>",
         false, "DTD"},
        {"<NastaveniImportu><Tabulka><OdTabulka>A</OdTabulka><Pole>", false, "není platný soubor XML"},
        {QByteArray(vx::exchange::MaxDefinitionFileSize + 1, ' '), false, "větší"},
        {QByteArray("<NastaveniImportu>").repeated(1) + QByteArray("<a>").repeated(300), false, "vnořeny"},
    };
    // The limits are tested at their edge: a name of 250 characters passes and one of 251 does
    // not. The oversized document consists of spaces and is no valid XML either, so the expected
    // text shows that its size is what gets reported.
    for (const Case& c : cases) {
        // Shortened because one of the documents is larger than 16 MiB.
        SCOPED_TRACE(c.Document.left(120).toStdString());
        QList<vx::exchange::TDefinitionTablePair> read;
        QString error;
        EXPECT_EQ(vx::exchange::ReadDefinitionDocument(c.Document, read, error), c.Read);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.Error))) << error.toStdString();
        // Each accepted document holds exactly one table, and a refused one must give no pairs at
        // all.
        EXPECT_EQ(read.size(), c.Read ? 1 : 0);
        // The first pair exists only after a successful read. The name check used on its own must
        // agree with the reader that let the name through.
        if (c.Read)
            EXPECT_TRUE(vx::exchange::IsAcceptableName(read[0].Source));
    }
}

} // namespace
