// The invoicing wizard through its launcher: the 36 values there and back, the pages and their
// buttons, the agenda page's test, the data folder split into agenda and year, and the invoice
// that the accounting writer makes of the wizard's values.
#include "exchangeuisupport.h"

#include "platform/accounting/ui/AgendaDialog.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/exchange/TCigFun.h"

#include "common/MainWindowDouble.h"
#include "AccountingFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Invoicing;
using vx::test::WhenShown;

namespace {

// Values as the log book passes them, with the hidden ones made distinct.
QVariantList given()
{
    // The order is fixed, because the tests reach into this list by index. The loop lays down the
    // first 13 texts and the appends below bring the list to 36 values, so a value added or
    // dropped here shifts all that follow.
    QVariantList v;
    for (const char* text : {"Autodoprava Novák", "Polní 7", "602 00", "Brno", "12345678", "CZ12345678", "",
                             "", "", "", "", "", "jiný text 13"})
        v << QString::fromUtf8(text);
    // Dates travel as text without leading zeros, and the wizard is expected to write them back in
    // the same form, such as "6.3.2003".
    v << QString("5.3.2003") << QString("19.3.2003") << QString("Fakturujeme Vám za dopravu zboží")
      << QString("jiný text 17") << QString("UZIV") << QString("BÚ") << QString("U-ZDANPLN")
      << QString("FV001");
    v << true << 2;
    // Four pairs, each a combo box index followed by its flag, which is why the selector test
    // steps through them by two.
    v << 1 << false << 2 << true << 0 << true << 2 << false;
    // Both folders and the customer's IČO start empty and only the series is set. A test that goes
    // past the agenda page must put the folders in first or choose them with Button4.
    v << QString() << QString() << QString("102") << QString();
    v << QString("Bez DPH: 100,00 Kč");
    return v;
}

using Step = std::function<void(TPruFakturaciDlg&)>;

// Goes forward until the page is showing.
void forwardTo(TPruFakturaciDlg& d, int page)
{
    // The agenda page does not let the wizard on while a folder or the series is missing, and the
    // loop ends only when the page is reached, so these must be filled before going past page 1. A
    // wizard already at or beyond the page is left where it is.
    while (d.ActivePage() < page)
        d.Button2->click();
}

class InvoicingWizard : public vx::test::LinkTest {
protected:
    // Returns the launcher's answer: true when the wizard was finished, false when it was
    // cancelled or closed.
    bool run(QVariantList& values, Step step)
    {
        // The step is queued before the launcher is called because that call blocks until the
        // dialog closes. Each step must therefore end by finishing or cancelling the wizard.
        WhenShown<TPruFakturaciDlg>(std::move(step));
        return io.ShowInvoicingWizard(values);
    }
    // The tool library's data root with the agenda folder Firma1/ROK.2003, configured for Money S3.
    void configureTools(const QString& root)
    {
        // ASSERT_TRUE leaves the function with a plain return, so this helper has to stay void.
        ASSERT_TRUE(QDir(root).mkpath("Firma1/ROK.2003"));
        ASSERT_TRUE(vx::accounting::SetToolsDataDir(2, root));
    }
    static void chooseFirma1()
    {
        // This only queues the choice for the moment the agenda dialog opens, so it has to be
        // called before the Button4 click that opens it. The first row of each list is enough, as
        // the tests' roots offer Firma1 and its 2003 folder there.
        WhenShown<vx::accounting::AgendaDialog>([](vx::accounting::AgendaDialog& d) {
            d.Agendas->setCurrentRow(0);
            d.Years->setCurrentRow(0);
            d.Ok->click();
        });
    }
};

TEST(InvoicingFolderSplit, AtTheFirstRokWithoutCase)
{
    // The path is cut before the last folder whose name begins with "ROK." in either letter case.
    // The "rok." inside "jarok.novak" does not count, because it is not at the start of a folder
    // name. With no such folder both results are the whole path, and an empty path gives two empty
    // results.
    const struct {
        const char* folder;
        const char* agenda;
        const char* year;
    } rows[] = {
        {"/d/Firma1/ROK.2003/", "/d/Firma1/", "ROK.2003/"},
        {"C:\\d\\Firma1\\rok.2003\\", "C:\\d\\Firma1\\", "rok.2003\\"},
        {"/d/Rok.firma/ROK.2003/", "/d/Rok.firma/", "ROK.2003/"}, // the last year folder
        {"/home/jarok.novak/money/Firma1/ROK.2003/", "/home/jarok.novak/money/Firma1/", "ROK.2003/"},
        {"/home/jarok.novak/money/Firma1/", "/home/jarok.novak/money/Firma1/",
         "/home/jarok.novak/money/Firma1/"},
        {"/d/Firma1/2003/", "/d/Firma1/2003/", "/d/Firma1/2003/"},
        {"", "", ""},
    };
    for (const auto& r : rows) {
        // The results start with junk so that an output left unset fails, above all in the row
        // where both must come back empty.
        QString agenda = "x", year = "y";
        SplitMoneyDataFolder(QString::fromUtf8(r.folder), agenda, year);
        EXPECT_EQ(agenda, QString::fromUtf8(r.agenda)) << r.folder;
        EXPECT_EQ(year, QString::fromUtf8(r.year)) << r.folder;
    }
}

TEST_F(InvoicingWizard, FinishedWritesBackEveryValueAndKeepsTheHiddenOnes)
{
    QTemporaryDir root;
    configureTools(root.path());
    QVariantList values = given();
    QStringList headings, captions;
    QList<bool> back;
    bool agendaReadOnly = false, yearReadOnly = false;
    QString issueShown, seriesShown;
    const bool done = run(values, [&](TPruFakturaciDlg& d) {
        // Each pass moves on by one page, records what it shows and edits it before the next pass
        // clicks forward.
        for (int page = 0; page < 4; ++page) {
            forwardTo(d, page);
            headings << d.Label1->text();
            captions << d.Button2->text();
            back << d.Button3->isEnabled();
            vx::test::saveScreenshot(&d, QString("invoicing-wizard-page%1").arg(page + 1));
            // The folders are still empty here, so they have to be chosen in this pass, or the
            // next forwardTo could not leave the page.
            if (page == 1) {
                agendaReadOnly = d.Edit13->isReadOnly();
                yearReadOnly = d.Edit14->isReadOnly();
                chooseFirma1();
                d.Button4->click();
                d.Edit15->setText("25596641");
            } else if (page == 2) {
                // The values handed in are read before the edits below replace them.
                issueShown = d.DateTimePicker1->text();
                seriesShown = d.Edit16->text();
                d.DateTimePicker1->setDate(QDate(2003, 3, 6));
                d.DateTimePicker2->setDate(QDate(2003, 3, 20));
                d.Edit16->setText("103");
                d.Edit17->setText("Doprava březen");
                d.Edit18->setText("3FV");
                d.Edit19->setText("19Ř01,02");
                d.Edit20->setText("311000");
            }
        }
        // On the last page the forward button, now captioned "Dokončit", finishes the wizard and
        // lets run() return true.
        d.Button2->click();
    });
    ASSERT_TRUE(done);
    EXPECT_EQ(headings, QStringList({"Průvodce vystavením faktury", "Jak fakturu vystavit?",
                                     "Faktura a její náležitosti...", "Dokončení fakturace..."}));
    EXPECT_EQ(captions, QStringList({"Další >", "Další >", "Další >", "Dokončit"}));
    EXPECT_EQ(back, QList<bool>({false, true, true, true}));
    EXPECT_TRUE(agendaReadOnly);
    EXPECT_TRUE(yearReadOnly);
    EXPECT_EQ(issueShown, "5.3.2003");
    EXPECT_EQ(seriesShown, "102");

    // A fresh given() with only the edited places replaced: a value not named below, such as "jiný
    // text 17", must come back as it went in.
    QVariantList expected = given();
    expected[IssueDate] = QString("6.3.2003");
    expected[DueDate] = QString("20.3.2003");
    expected[Description] = QString("Doprava březen");
    expected[Account] = QString("311000");
    expected[VatCode] = QString("19Ř01,02");
    expected[PreAccountCode] = QString("3FV");
    // The chosen folder comes back in two parts, each with its closing slash, so that agenda and
    // year joined together give the full data path.
    expected[AgendaFolder] = root.path() + "/Firma1/";
    expected[YearFolder] = QString("ROK.2003/");
    expected[NumberSeries] = QString("103");
    expected[CustomerIco] = QString("25596641");
    // This has to be an ASSERT, since the loop below indexes both lists up to Count.
    ASSERT_EQ(values.size(), Count);
    for (int v = 0; v < Count; ++v) {
        EXPECT_EQ(values[v], expected[v]) << "value " << v + 1;
        // The type is compared as well because QVariant can find numeric values of different types
        // equal, such as true and 1.
        EXPECT_EQ(values[v].typeId(), expected[v].typeId()) << "value " << v + 1;
    }
}

TEST_F(InvoicingWizard, TheLastPageShowsTheAmounts)
{
    QVariantList values = given();
    values[AgendaFolder] = QString("/d/Firma1/");
    values[YearFolder] = QString("ROK.2003/");
    QString shown;
    bool visible = false;
    ASSERT_TRUE(run(values, [&](TPruFakturaciDlg& d) {
        forwardTo(d, 3);
        shown = d.Label3->text();
        // Visibility has to be read inside the step: once the dialog has closed, its children
        // report that they are not visible.
        visible = d.Label3->isVisible();
        d.Button2->click();
    }));
    EXPECT_EQ(shown, "Bez DPH: 100,00 Kč");
    EXPECT_TRUE(visible);
    EXPECT_EQ(values[TotalText], given()[TotalText]);
}

TEST_F(InvoicingWizard, TheItemModeAndVatSelectorsCarryEachChoice)
{
    for (int mode : {0, 1, 2}) {
        QVariantList values = given();
        values[ItemMode] = mode;
        // Over the three modes each selector takes the indexes 0, 1 and 2, and each flag is both
        // true and false. Mode 1, for example, gives the indexes 1, 2, 0, 1 and the flags false,
        // true, false, true.
        for (int i = 0; i < 4; ++i) {
            values[DistanceVat + 2 * i] = (mode + i) % 3;
            values[DistanceVatIncluded + 2 * i] = (mode + i) % 2 == 0;
        }
        values[VatPayer] = mode == 1;
        values[AgendaFolder] = QString("/d/Firma1/");
        values[YearFolder] = QString("ROK.2003/");
        const QVariantList before = values;
        int shownMode = -1;
        QList<int> shownVat;
        ASSERT_TRUE(run(values, [&](TPruFakturaciDlg& d) {
            // Mode 0 is read from neither of these two buttons being checked.
            shownMode = d.RadioButton4->isChecked() ? 2 : d.RadioButton3->isChecked() ? 1 : 0;
            for (QComboBox* c : {d.ComboBox1, d.ComboBox2, d.ComboBox3, d.ComboBox4})
                shownVat << c->currentIndex();
            forwardTo(d, 3);
            d.Button2->click();
        }));
        EXPECT_EQ(shownMode, mode);
        // The fourth selector repeats the first, because (mode + 3) % 3 equals mode % 3.
        EXPECT_EQ(shownVat, QList<int>({mode % 3, (mode + 1) % 3, (mode + 2) % 3, mode % 3}));
        // Nothing was edited, so going through all the pages and finishing must give back the same
        // list.
        EXPECT_EQ(values, before) << "mode " << mode;
    }
}

TEST_F(InvoicingWizard, TheAgendaPageNamesTheLastMissingValueOnly)
{
    // When several values are missing there is still one message, and the series takes precedence
    // over the year and the year over the agenda. The first row lacks agenda and year and names
    // the year; the fourth lacks all three and names the series. An empty box text means that the
    // page lets the wizard on.
    const struct {
        const char* agenda;
        const char* year;
        const char* series;
        const char* box;
    } rows[] = {
        {"", "", "102", "Není zadán rok agendy!"},
        {"", "ROK.2003/", "102", "Není zadána agenda z které se bude faktura vystavovat!"},
        {"/d/Firma1/", "ROK.2003/", "", "Není zadána číselná řada!"},
        {"", "", "", "Není zadána číselná řada!"},
        {"/d/Firma1/", "ROK.2003/", "102", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.box);
        QVariantList values = given();
        values[AgendaFolder] = QString::fromUtf8(r.agenda);
        values[YearFolder] = QString::fromUtf8(r.year);
        values[NumberSeries] = QString::fromUtf8(r.series);
        // Messages of the row before would otherwise be counted in this one.
        answers.clear();
        int pageAfter = -1;
        EXPECT_FALSE(run(values, [&](TPruFakturaciDlg& d) {
            forwardTo(d, 1);
            d.Button2->click();
            // The page is read before cancelling: 1 means the click was refused, 2 that it was
            // accepted.
            pageAfter = d.ActivePage();
            d.Button1->click();
        }));
        if (*r.box) {
            ASSERT_EQ(answers.calls().size(), 1u);
            EXPECT_EQ(answers.calls()[0].text, QString::fromUtf8(r.box));
            EXPECT_EQ(answers.calls()[0].caption, "Chyba");
            EXPECT_EQ(pageAfter, 1);
        } else {
            EXPECT_TRUE(answers.calls().empty());
            EXPECT_EQ(pageAfter, 2);
        }
    }
}

TEST_F(InvoicingWizard, CancelledOnAnyPageChangesNothing)
{
    for (int page = 0; page < 4; ++page) {
        // The three ways out are the cancel button, the Escape key and closing the window. Each is
        // tried on each of the four pages, twelve runs in all.
        for (int how = 0; how < 3; ++how) {
            QVariantList values = given();
            values[AgendaFolder] = QString("/d/Firma1/");
            values[YearFolder] = QString("ROK.2003/");
            const QVariantList before = values;
            EXPECT_FALSE(run(values,
                             [&](TPruFakturaciDlg& d) {
                                 forwardTo(d, page);
                                 // The fields are set directly, whichever page is showing, so that
                                 // there is an edit to throw away even when cancelling on the
                                 // first page.
                                 d.Edit15->setText("99999999");
                                 d.Edit17->setText("změněno");
                                 d.DateTimePicker1->setDate(QDate(2020, 1, 1));
                                 if (how == 0)
                                     d.Button1->click();
                                 else if (how == 1)
                                     QTest::keyClick(&d, Qt::Key_Escape);
                                 else
                                     d.close();
                             }))
                << "page " << page << " way " << how;
            EXPECT_EQ(values, before);
        }
    }
}

TEST_F(InvoicingWizard, BackGoesOnePageAndRestoresTheForwardCaption)
{
    QVariantList values = given();
    values[AgendaFolder] = QString("/d/Firma1/");
    values[YearFolder] = QString("ROK.2003/");
    QStringList seen;
    EXPECT_FALSE(run(values, [&](TPruFakturaciDlg& d) {
        forwardTo(d, 3);
        d.Button3->click();
        // The flag is printed as 1 or 0, so "2 Další > 1" means page 2, the normal forward caption
        // and an enabled back button.
        seen << QString("%1 %2 %3").arg(d.ActivePage()).arg(d.Button2->text()).arg(d.Button3->isEnabled());
        d.Button3->click();
        d.Button3->click();
        seen << QString("%1 %2 %3").arg(d.ActivePage()).arg(d.Button2->text()).arg(d.Button3->isEnabled());
        d.Button1->click();
    }));
    EXPECT_EQ(seen, QStringList({"2 Další > 1", "0 Další > 0"}));
}

TEST_F(InvoicingWizard, TheFolderButtonTakesTheToolsFolderOrEmptiesBothFields)
{
    QTemporaryDir root;
    configureTools(root.path());
    QVariantList values = given();
    // Old folders are put in so that both the replacement and the later emptying can be seen.
    values[AgendaFolder] = QString("/stará/agenda/");
    values[YearFolder] = QString("ROK.1999/");
    QString agenda, year, afterFailure[2];
    EXPECT_FALSE(run(values, [&](TPruFakturaciDlg& d) {
        forwardTo(d, 1);
        chooseFirma1();
        d.Button4->click();
        agenda = d.Edit13->text();
        year = d.Edit14->text();
        // The program is gone: the tool library's message, then both fields empty.
        vx::accounting::SetToolsDataDir(2, root.filePath("chybí"));
        // No choice is queued this time, because the missing folder leads to the message instead
        // of the agenda dialog.
        d.Button4->click();
        afterFailure[0] = d.Edit13->text();
        afterFailure[1] = d.Edit14->text();
        d.Button1->click();
    }));
    EXPECT_EQ(agenda, root.path() + "/Firma1/");
    EXPECT_EQ(year, "ROK.2003/");
    EXPECT_EQ(afterFailure[0], "");
    EXPECT_EQ(afterFailure[1], "");
    // One call in total, so the successful first click gave no message.
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, "Money S3 nebylo na vašem počítači nalezeno.");
}

TEST_F(InvoicingWizard, ADateThatIsNoDateIsReportedBeforeTheWizardShows)
{
    const struct {
        // "31.2.2003" has the form of a date but is no day of the calendar, so checking the
        // pattern alone would not be enough.
        int value;
        const char* text;
    } rows[] = {{IssueDate, "dnes"}, {DueDate, "31.2.2003"}, {IssueDate, ""}};
    for (const auto& r : rows) {
        QVariantList values = given();
        values[r.value] = QString::fromUtf8(r.text);
        const QVariantList before = values;
        // The wizard is made here rather than by the launcher so that the answerer can ask whether
        // it is visible while the message is up.
        TPruFakturaciDlg wizard;
        // Starts as true, so the check below passes only if the message came and the wizard was
        // hidden at that moment.
        bool shown = true;
        vx::win::setAnswerer([&](const vx::win::MessageBoxCall& call) {
            shown = wizard.isVisible();
            EXPECT_EQ(call.text, QString("Neplatné datum: ") + QString::fromUtf8(r.text));
            EXPECT_EQ(call.caption, "Chyba");
            return vx::win::IDOK;
        });
        EXPECT_FALSE(wizard.Execute(values));
        EXPECT_FALSE(shown);
        EXPECT_EQ(values, before);
    }
    // A date with a time is a date.
    QVariantList values = given();
    values[IssueDate] = QString("5.3.2003 8:30:00");
    values[AgendaFolder] = QString("/d/Firma1/");
    values[YearFolder] = QString("ROK.2003/");
    EXPECT_TRUE(run(values, [](TPruFakturaciDlg& d) {
        forwardTo(d, 3);
        d.Button2->click();
    }));
    // The time is dropped on the way: "5.3.2003 8:30:00" comes back as the date alone.
    EXPECT_EQ(values[IssueDate], QString("5.3.2003"));
}

// The main window's hidden pictures, the invoicing wizard's one red.
class PictureHost : public vx::test::MainWindowDouble {
public:
    PictureHost()
    {
        // The labels are told apart by object name and belong to the window. Two colours are used
        // so that taking the wrong picture fails the test.
        for (const auto& [name, colour] : {std::pair{"Image3", Qt::red}, std::pair{"Image4", Qt::blue}}) {
            auto* label = new QLabel(&window);
            label->setObjectName(name);
            QPixmap picture(145, 293);
            picture.fill(colour);
            label->setPixmap(picture);
        }
    }
};

TEST_F(InvoicingWizard, TheSidePanelShowsTheMainWindowsInvoicingPicture)
{
    TMainManager manager;
    PictureHost host;
    // The chain from MainManager to the main form must be in place before the wizard is
    // constructed, since nothing but its constructor runs while the links are set.
    manager.InOutManager = &io;
    io.MainForm = &host;
    MainManager = &manager;
    TPruFakturaciDlg wizard;
    // The links are undone before the first assertion, which may leave the test early, because
    // they point to locals of this test. The picture must also outlast them.
    MainManager = nullptr;
    manager.InOutManager = nullptr;
    io.MainForm = nullptr;
    ASSERT_FALSE(wizard.Image1->pixmap().isNull());
    EXPECT_EQ(wizard.Image1->pixmap().toImage().pixelColor(10, 10), QColor(Qt::red));
}

TEST_F(InvoicingWizard, TheSeriesOfferedAreTheChosenAgendas)
{
    const struct {
        const char* agenda; // the stand-in agenda's description
        QStringList offered;
        const char* shown; // with the default 102 handed in
    } cases[] = {
        {"series.json", {"260", "310"}, "260"}, // the agenda has no 102: its first series
        {"wizard.json", {"102"}, "102"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.agenda);
        QTemporaryDir root;
        QString error;
        ASSERT_TRUE(vx::test::makeAgenda(c.agenda, root.path(), &error)) << error.toStdString();
        // Each case has its own temporary folder, so the tool library must be pointed at the new
        // one each time.
        ASSERT_TRUE(vx::accounting::SetToolsDataDir(2, root.path()));
        QVariantList values = given();
        QStringList offered;
        QString shown;
        ASSERT_TRUE(run(values, [&](TPruFakturaciDlg& d) {
            forwardTo(d, 1);
            chooseFirma1();
            d.Button4->click();
            d.Edit15->setText("25596641");
            forwardTo(d, 2);
            for (int i = 0; i < d.ComboBox5->count(); ++i)
                offered << d.ComboBox5->itemText(i);
            shown = d.Edit16->text();
            // Picking a series of the list takes it.
            d.ComboBox5->setCurrentIndex(d.ComboBox5->count() - 1);
            forwardTo(d, 3);
            d.Button2->click();
        }));
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(shown, QString::fromLatin1(c.shown));
        // The last series offered was picked, so the first case must return 310 although 260 was
        // shown.
        EXPECT_EQ(values[NumberSeries].toString(), c.offered.back());
    }
    // Without an agenda the series handed in stays and nothing is offered.
    QVariantList values = given();
    // The start value differs from 0, so the check below proves that the list was really read.
    int offered = -1;
    ASSERT_TRUE(run(values, [&](TPruFakturaciDlg& d) {
                    offered = d.ComboBox5->count();
                    d.reject();
                }) == false);
    EXPECT_EQ(offered, 0);
}

TEST_F(InvoicingWizard, TheWizardsValuesBecomeTheInvoiceOfTheChosenAgenda)
{
    QTemporaryDir root;
    QString error;
    ASSERT_TRUE(vx::test::makeAgenda("wizard.json", root.path(), &error)) << error.toStdString();
    ASSERT_TRUE(vx::accounting::SetToolsDataDir(2, root.path()));

    QVariantList values = given();
    ASSERT_TRUE(run(values, [&](TPruFakturaciDlg& d) {
        forwardTo(d, 1);
        chooseFirma1();
        d.Button4->click();
        d.Edit15->setText("25596641");
        forwardTo(d, 3);
        d.Button2->click();
    }));

    // As the log book writes it: one trip of 1500 at 22 %.
    TCigFun writer;
    // Folders, series, customer, texts and dates all come from the finished wizard; the amounts
    // are the test's own. 1830 is 1500 plus 22 % of it, which is 330.
    writer.WriteInvoice(values[AgendaFolder].toString(), values[YearFolder].toString(),
                        values[NumberSeries].toString(), values[CustomerIco].toString(),
                        values[Description].toString(), values[VatCode].toString(),
                        values[Account].toString(), values[PreAccountCode].toString(), 0, 0, 1500, 5, 22,
                        1830, values[IssueDate].toString(), values[DueDate].toString());
    writer.WriteInvoiceItem("Přeprava vozidlem 1A2 3456 ( 5.3.2003)", 1, 22, 1500, 1, 0);
    // The header and its item are handed over before Finish, whose outcome carries the status and
    // the number given to the document.
    const TCigFunOutcome outcome = writer.Finish();
    ASSERT_EQ(outcome.status, TCigFunStatus::Written) << outcome.message.toStdString();
    // The number is the wizard's series 102 followed by 0005.
    EXPECT_EQ(outcome.documentNumber, "1020005");

    // Both tables are read back from the chosen agenda's year folder and must match the stored
    // dumps exactly, so a change to given() or to the amounts above can call for new golden files.
    for (const char* table : {"VFaktury", "VFaktPol"}) {
        const QString dump =
            vx::test::dumpTable(root.filePath(QString("Firma1/ROK.2003/%1.DAT").arg(table)), QString());
        QFile golden(vx::test::accountingDataPath(QString("golden/wizard-%1.csv").arg(table)));
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << table;
        EXPECT_EQ(dump.toStdString(), QString::fromUtf8(golden.readAll()).toStdString()) << table;
    }
}

} // namespace
