// The preview window: its page buttons and label over a job of one page and a growing job, the
// zoom commands and the zoom box, backup names through the real save dialog, a failed save, save
// and load with the loaded pages printed, damaged backups, mailing the backup, and the preview
// hook that returns only once the window has closed (with a screenshot at page 2), by its close
// button or by Escape.
#include "ReportFirm.h"
#include "vexmain/planning/planningsupport.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/printing/TPreViewForm.h"
#include "vexmain/printing/TPrintNewDlg.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TMailRecipientsDlg.h"

#include "common/FakeXdgEmail.h"
#include "common/TestSupport.h"
#include "platform/report/engine/PreviewControl.h"
#include "platform/report/engine/ReportBackup.h"
#include "platform/report/engine/ReportPainter.h"
#include "platform/report/engine/ReportRunner.h"
#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace vx::report;
using namespace vx::win;
using vx::test::answerModal;

namespace {

// The number in the text makes each page differ from its neighbours, so comparing lists of pages
// also catches a wrong order.
ReportPage numberedPage(int number)
{
    ReportPage page;
    PageItem item;
    item.Rect = QRectF(200, 200, 1000, 60);
    item.Clip = item.Rect;
    item.Text = QStringLiteral("Strana %1").arg(number);
    item.Font.Family = QStringLiteral("Liberation Sans");
    page.Items.push_back(item);
    return page;
}

// The page buttons "<<", "<", ">", ">>" as 1 (enabled) or 0, and the label.
QString pageControls(const TPreViewForm& form)
{
    // Buttons and label go into one string, so a failed check shows the whole state: "0011 1/3" is
    // the first of three pages, with only the forward buttons enabled.
    QString state;
    for (const QToolButton* b : {form.SpeedButton2, form.SpeedButton3, form.SpeedButton4, form.SpeedButton5})
        state += b->isEnabled() ? u'1' : u'0';
    return state + u' ' + form.Label1->text();
}

// "Uložit" and the e-mail button as 1 (enabled) or 0.
QString jobButtons(const TPreViewForm& form)
{
    // The first character becomes a QString so that + joins text; two plain char16_t values would
    // be added as integers.
    return QString(form.SpeedButton12->isEnabled() ? u'1' : u'0') +
           (form.SpeedButton14->isEnabled() ? u'1' : u'0');
}

// The text of a PDF, read from the standard output of pdftotext ("-" as the output name). If the
// program can't be started the result is empty, so a caller comparing two results must also look
// for a known text.
QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One job is finished before the window gets it, the other grows while the window is attached, so
// the controls have to follow the job's own changes as well as the clicks.
TEST(PreviewWindow, PageControlsFollowTheJobAndThePageCommands)
{
    ReportJob single;
    single.AddPage(numberedPage(1));
    single.Finish();
    TPreViewForm one;
    one.SetJob(&single);
    EXPECT_EQ(pageControls(one), "0000 1/1");
    EXPECT_EQ(jobButtons(one), "11");

    // Declared before the window, so the job is destroyed after the window that points to it.
    ReportJob growing;
    TPreViewForm form;
    form.SetJob(&growing);
    // The steps run in order, each from the state the one before left. New pages change the count
    // but not the page shown; saving and mailing wait for Finish. From 3/3 the "<" button gives
    // 2/3, where all four buttons work, and Clear brings back the state without pages, whose label
    // still reads 1/1.
    const struct {
        const char* step;
        std::function<void()> action;
        const char* controls;
        const char* jobButtons;
    } steps[] = {
        {"attached without pages", [] {}, "0000 1/1", "00"},
        {"page 1 came", [&] { growing.AddPage(numberedPage(1)); }, "0000 1/1", "00"},
        {"page 2 came", [&] { growing.AddPage(numberedPage(2)); }, "0011 1/2", "00"},
        {"page 3 came", [&] { growing.AddPage(numberedPage(3)); }, "0011 1/3", "00"},
        {"finished", [&] { growing.Finish(); }, "0011 1/3", "11"},
        {">>", [&] { form.SpeedButton5->click(); }, "1100 3/3", "11"},
        {"<", [&] { form.SpeedButton3->click(); }, "1111 2/3", "11"},
        {"<<", [&] { form.SpeedButton2->click(); }, "0011 1/3", "11"},
        {">", [&] { form.SpeedButton4->click(); }, "1111 2/3", "11"},
        {"pages dropped", [&] { growing.Clear(); }, "0000 1/1", "00"},
    };
    for (const auto& s : steps) {
        s.action();
        EXPECT_EQ(pageControls(form), QString::fromLatin1(s.controls)) << s.step;
        EXPECT_EQ(jobButtons(form), QString::fromLatin1(s.jobButtons)) << s.step;
    }
    // The window's design.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Náhled"));
    // The mask joins both flags, so the check fails if either button is present.
    EXPECT_FALSE(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(form.SpeedButton1->text(), QStringLiteral("Tisk"));
    EXPECT_EQ(form.SpeedButton9->text(), QStringLiteral("Nastavení..."));
    EXPECT_EQ(form.SpeedButton14->toolTip(), QStringLiteral("Odešle tiskovou sestavu emailem..."));
    EXPECT_FALSE(form.SpeedButton6->icon().isNull());
    QStringList zooms;
    for (int i = 0; i < form.ComboBox1->count(); ++i)
        zooms << form.ComboBox1->itemText(i);
    EXPECT_EQ(zooms.join(u' '), "25 33 50 66 75 100 125 133 150 166 175 200");
    // The starting zoom; the zoom steps in the test below count from it.
    EXPECT_EQ(form.ComboBox1->currentText(), "100");
    EXPECT_TRUE(form.StatusBar1->currentMessage().isEmpty());
}

// The first page is drawn while the job is still generating, its page count not yet known; once
// the job has finished the page shown is drawn again with the count, without paging.
TEST(PreviewWindow, TheFirstPageShowsThePageCountOnceTheJobHasFinished)
{
    ReportJob job;
    TPreViewForm form;
    // The second window below gets the same size; the drawings can be compared as images only when
    // both are equally large.
    form.resize(900, 700);
    form.SetJob(&job);
    ReportPage first = numberedPage(1);
    // The mark stands for a count that isn't known yet; Finish puts the number in its place in the
    // stored page.
    first.Items[0].Text = QStringLiteral("Strana 1 z ") + PageCountMark;
    job.AddPage(first);
    // The widget inside the control is grabbed, not the window, so page buttons and label, which
    // change with the second page, can't make the images differ. The same widget is grabbed again
    // after Finish.
    QWidget* sheet = form.QRPreview1->widget();
    const QImage generating = sheet->grab().toImage();
    job.AddPage(numberedPage(2));
    job.Finish();
    // Checked on the stored page first: if the images then don't differ, the drawing is at fault
    // and not the replacement of the mark.
    ASSERT_EQ(job.Page(0).Items[0].Text, QStringLiteral("Strana 1 z 2"));
    const QImage finished = sheet->grab().toImage();
    EXPECT_NE(finished, generating);
    // As a preview opened on the finished job draws it.
    TPreViewForm again;
    again.resize(900, 700);
    again.SetJob(&job);
    EXPECT_EQ(again.QRPreview1->widget()->grab().toImage(), finished);
}

// Covers the ways to set the zoom: the step buttons, an entry chosen or typed in the box, and the
// two fits. After each, the control's zoom is checked against the box.
TEST(PreviewWindow, ZoomCommandsAndTheZoomBox)
{
    ReportJob job;
    job.AddPage(numberedPage(1));
    job.Finish();
    TPreViewForm form;
    form.SetJob(&job);
    form.resize(900, 600);
    form.show();
    // The fits at the end are measured against the viewport, so the window has to be on the screen
    // with its layout done.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QLineEdit* edit = form.ComboBox1->lineEdit();
    // Empties the box and types key by key, so the box passes through an empty text and each
    // unfinished number: "80" is first "8". Without Enter, only the reaction to the changed text
    // is tested.
    auto type = [&](const char* text, bool enter) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(text));
        if (enter)
            QTest::keyClick(edit, Qt::Key_Return);
    };
    // The buttons move by 10, so 100 becomes 110, 120, 130 and then 120 again. Letters leave the
    // zoom at 120 and stay in the box, even after Enter. A typed 80 counts without Enter; 5000 is
    // cut to the maximum and the box then shows 400, from where zooming in changes nothing.
    const struct {
        const char* step;
        std::function<void()> action;
        int zoom;
        const char* box;
    } steps[] = {
        {"zoom in", [&] { form.SpeedButton6->click(); }, 110, "110"},
        {"zoom in", [&] { form.SpeedButton6->click(); }, 120, "120"},
        {"zoom in", [&] { form.SpeedButton6->click(); }, 130, "130"},
        {"zoom out", [&] { form.SpeedButton7->click(); }, 120, "120"},
        {"letters typed", [&] { type("ab", false); }, 120, "ab"},
        {"letters and Enter", [&] { type("ab", true); }, 120, "ab"},
        {"50 chosen", [&] { form.ComboBox1->setCurrentIndex(form.ComboBox1->findText("50")); }, 50, "50"},
        {"80 typed", [&] { type("80", false); }, 80, "80"},
        {"5000 and Enter", [&] { type("5000", true); }, PreviewControl::MaximumZoom, "400"},
        {"zoom in at the top", [&] { form.SpeedButton6->click(); }, PreviewControl::MaximumZoom, "400"},
    };
    for (const auto& s : steps) {
        s.action();
        EXPECT_EQ(form.QRPreview1->Zoom(), s.zoom) << s.step;
        EXPECT_EQ(form.ComboBox1->currentText(), QString::fromLatin1(s.box)) << s.step;
    }
    // The whole page fits the control; the page's width fits it too and is the larger zoom
    // for a portrait page in a wide window.
    form.SpeedButton10->click();
    // The fit's zoom depends on the window's size, so no fixed number is expected; the box only
    // has to agree with the control.
    const int whole = form.QRPreview1->Zoom();
    EXPECT_EQ(form.ComboBox1->currentText(), QString::number(whole));
    const QSize viewport = form.QRPreview1->viewport()->size();
    const QImage page = form.QRPreview1->PageImage();
    EXPECT_LE(page.height(), viewport.height());
    // The lower bound matters too: a page drawn much too small would also fit. The page has to
    // fill more than three quarters of the height, and below, of the width.
    EXPECT_GT(page.height(), viewport.height() * 3 / 4);
    form.SpeedButton11->click();
    const int width = form.QRPreview1->Zoom();
    EXPECT_EQ(form.ComboBox1->currentText(), QString::number(width));
    EXPECT_GT(width, whole);
    const int pageWidth = form.QRPreview1->PageImage().width();
    EXPECT_LE(pageWidth, viewport.width());
    EXPECT_GT(pageWidth, viewport.width() * 3 / 4);
}

// A window over a report's job (seznam, 120 documents) in a folder of its own.
class PreviewFiles : public ::testing::Test {
protected:
    // The order is fixed: the documents must be in the database before the layout is run over it,
    // and the job must be filled before the window gets it.
    void SetUp() override
    {
        firm.insertDocuments(120);
        run = std::make_unique<vx::test::LayoutRun>(QStringLiteral("seznam"), firm);
        ASSERT_NE(run->report, nullptr);
        runner = std::make_unique<ReportRunner>(*run->report, run->data.get());
        runner->Generate(job);
        // More than two pages, so that page 2 has neighbours on both sides and all four page
        // buttons are enabled there, as the damaged backup test expects.
        ASSERT_GT(job.PageCount(), 2);
        form.SetJob(&job);
    }

    QString file(const QString& name) const { return dir.filePath(name); }

    // The save or load command with the dialog answered by the name in the folder.
    void saveAs(const QString& name)
    {
        // The answer is arranged before the click, because the click opens a modal dialog and
        // comes back only after it has been closed.
        answerModal<QFileDialog>([this, name](QFileDialog& d) { vx::test::ChooseFile(d, file(name)); });
        form.SpeedButton12->click();
    }
    void load(const QString& name)
    {
        answerModal<QFileDialog>([this, name](QFileDialog& d) { vx::test::ChooseFile(d, file(name)); });
        form.SpeedButton13->click();
    }

    // Members are destroyed from the last to the first: the window goes before its job, and the
    // runner before the report and data it refers to. Keep this order when adding members.
    vx::test::ReportFirm firm;
    std::unique_ptr<vx::test::LayoutRun> run;
    std::unique_ptr<ReportRunner> runner;
    ReportJob job;
    TPreViewForm form;
    QTemporaryDir dir;
    // Stands in for the message boxes and records their text, caption and flags; an empty list of
    // calls means that no message came.
    ScriptedAnswerer answers;
};

TEST_F(PreviewFiles, BackupNamesThroughTheSaveDialog)
{
    // The ending .tzv is added unless the name already has it in any mix of capitals. Another
    // ending is kept in front of it: "plan.txt" gives "plan.txt.tzv", while "x.TzV" stays as
    // typed.
    const struct {
        const char* typed;
        const char* written;
    } names[] = {
        {"plan", "plan.tzv"}, {"PLAN.TZV", "PLAN.TZV"}, {"plan.txt", "plan.txt.tzv"}, {"x.TzV", "x.TzV"}};
    QStringList written;
    for (const auto& n : names) {
        saveAs(QString::fromLatin1(n.typed));
        written << QString::fromLatin1(n.written);
        // Reading the file under the expected name checks the name and the contents at once.
        const auto pages = DecodePrintBackup(vx::test::readFileBytes(file(written.back())));
        ASSERT_TRUE(pages.has_value()) << n.typed;
        EXPECT_EQ(*pages, job.Pages()) << n.typed;
    }
    // Cancelled: nothing written.
    answerModal<QFileDialog>([](QFileDialog& d) { d.reject(); });
    form.SpeedButton12->click();
    // Both lists go through the same sort, since QDir may order capitals differently. Comparing
    // the whole folder also finds a file left over by the cancelled dialog or by a save.
    written.sort();
    QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    files.sort();
    EXPECT_EQ(files, written);
    EXPECT_TRUE(answers.calls().empty());

    // A write that fails is told, and the old file stays.
    const QByteArray before = vx::test::readFileBytes(file("plan.tzv"));
    {
        // The backup needs more than 256 bytes, so writing it fails. The limit is lifted at the
        // end of this block, before the results are read. The name "plan" leads to the existing
        // plan.tzv, whose bytes were kept above.
        vx::test::ScopedFileSizeLimit limit(256);
        saveAs("plan");
    }
    // Has to be fatal, because the lines below read the first call. One call also means that the
    // failure is told once.
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].caption, CaptionError);
    EXPECT_EQ(answers.calls()[0].flags, MB_OK | MB_ICONERROR);
    EXPECT_TRUE(answers.calls()[0].text.contains(QDir::toNativeSeparators(file("plan.tzv"))))
        << qPrintable(answers.calls()[0].text);
    EXPECT_EQ(vx::test::readFileBytes(file("plan.tzv")), before);
}

// Takes the pages through save, load and print. They are compared first as data and then as the
// text of two PDFs, one written directly from the generated job and one printed from the loaded
// one.
TEST_F(PreviewFiles, LoadedPagesEqualTheGeneratedOnesAndPrintAlike)
{
    saveAs("seznam");
    const std::vector<ReportPage> generated = job.Pages();
    const QString generatedPdf = file("generated.pdf");
    ASSERT_TRUE(WritePdf(job, generatedPdf));

    // Another report's job in a window of its own takes the backup's pages.
    ReportJob other;
    // This job starts out different in everything the load must change: other pages, not finished,
    // and with a source.
    other.AddPage(numberedPage(1));
    other.AddPage(numberedPage(2));
    other.SetSource(runner.get());
    TPreViewForm second;
    second.SetJob(&other);
    // Moves to page 2, so that the label 1/n below shows that loading goes back to the first page.
    second.SpeedButton5->click();
    answerModal<QFileDialog>([this](QFileDialog& d) { vx::test::ChooseFile(d, file("seznam.tzv")); });
    second.SpeedButton13->click();
    EXPECT_EQ(other.Pages(), generated);
    EXPECT_TRUE(other.IsFinished());
    // The loaded pages didn't come from the report, so the job must drop the runner that was set
    // as its source.
    EXPECT_EQ(other.Source(), nullptr);
    EXPECT_EQ(second.Job(), &other);
    EXPECT_EQ(pageControls(second), QStringLiteral("0011 1/%1").arg(generated.size()));
    EXPECT_EQ(jobButtons(second), "11");

    // "Nastavení..." opens nothing for loaded pages.
    int opened = 0;
    // A modal dialog would hold up the click below. The timer also runs inside the dialog's own
    // event loop, where it counts the dialog and closes it, so the test fails instead of hanging.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++opened;
            modal->close();
        }
    });
    watch.start(5);
    second.SpeedButton9->click();
    // Leaves time for a dialog that opens only after the click has returned.
    QTest::qWait(50);
    watch.stop();
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(answers.calls().empty());

    // "Tisk" prints the loaded pages on the printer chosen in the dialog.
    const QString printedPdf = file("printed.pdf");
    // The output is set on the window's printer before the dialog comes; accepting the dialog
    // unchanged then prints to the file and needs no real printer.
    second.Printer().setOutputFormat(QPrinter::PdfFormat);
    second.Printer().setOutputFileName(printedPdf);
    answerModal<QPrintDialog>([](QPrintDialog& d) { d.accept(); });
    second.SpeedButton1->click();
    // Checked before the possible skip, so printing itself is tested even where pdftotext isn't
    // installed.
    ASSERT_TRUE(vx::test::readFileBytes(printedPdf).startsWith("%PDF"));
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed; scripts/setup installs it";
    const QString text = pdfText(generatedPdf);
    // A known document number must be found first; otherwise two empty texts would count as equal
    // below.
    EXPECT_TRUE(text.contains(QStringLiteral("F0120"))) << qPrintable(text.left(400));
    EXPECT_EQ(pdfText(printedPdf), text);
}

TEST_F(PreviewFiles, DamagedBackupsAreToldAndTheShownPagesStay)
{
    saveAs("seznam");
    const QByteArray good = vx::test::readFileBytes(file("seznam.tzv"));
    QByteArray countPastEnd = good;
    // Writes the changed page count over four bytes at offset 7, little-endian. A backup of 4
    // pages then claims 5, so reading runs past its end. The call to data() detaches the copy and
    // leaves the good bytes unchanged.
    qToLittleEndian(quint32(job.PageCount() + 1), countPastEnd.data() + 7);
    const struct {
        const char* name;
        QByteArray bytes;
    } damaged[] = {{"truncated.tzv", good.left(good.size() * 2 / 3)},
                   {"count.tzv", countPastEnd},
                   {"empty.tzv", QByteArray()}};
    // Moves off the first page, so the test can tell a position that was kept from one that was
    // reset.
    form.SpeedButton4->click();
    const std::vector<ReportPage> shown = job.Pages();
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.name);
        QFile out(file(d.name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(d.bytes);
        // Closed before the load, so that the bytes are in the file and not still in the buffer.
        out.close();
        // Each round counts only its own message.
        answers.clear();
        load(d.name);
        ASSERT_EQ(answers.calls().size(), 1u);
        EXPECT_EQ(answers.calls()[0].caption, CaptionError);
        EXPECT_TRUE(answers.calls()[0].text.startsWith(QStringLiteral("Tiskovou zálohu nelze načíst: ") +
                                                       QDir::toNativeSeparators(file(d.name))))
            << qPrintable(answers.calls()[0].text);
        // A failed load must leave the job as it was: pages, source and the page shown. The load
        // therefore may not touch the job before the whole file has been read.
        EXPECT_EQ(job.Pages(), shown);
        EXPECT_EQ(job.Source(), runner.get());
        EXPECT_EQ(pageControls(form), QStringLiteral("1111 2/%1").arg(shown.size()));
    }
}

// Mailing the backup through the firm's address book and the mail program.
class PreviewMail : public ::testing::Test {
protected:
    // The window finds the address book through the global MainManager, so the manager and its
    // connection must be ready before the mail command. The connection string has to be set before
    // "Connected", which opens the database with it.
    void SetUp() override
    {
        firm.execute(QStringLiteral("INSERT INTO adf (klic, firma, email) VALUES (90, 'Alfa', 'a@x.cz')"));
        firm.execute(QStringLiteral("INSERT INTO adf (klic, firma, email) VALUES (91, 'Beta', 'b@y.cz')"));
        manager.InOutManager = &io;
        MainManager = &manager;
        manager.DataVexlor->CreateConnection(QStringLiteral("Con"));
        manager.DataVexlor->SetConnectionProperty(QStringLiteral("Con"), QStringLiteral("ConnectionString"),
                                                  firm.connectionText());
        ASSERT_EQ(manager.DataVexlor->SetConnectionProperty(QStringLiteral("Con"),
                                                            QStringLiteral("Connected"), "1"),
                  1);
        job.AddPage(numberedPage(1));
        job.AddPage(numberedPage(2));
        job.Finish();
        form.SetJob(&job);
    }
    // The global must not outlive the fixture's manager. The link to io is cleared as well, since
    // io is declared after the manager and so is destroyed before it.
    void TearDown() override
    {
        MainManager = nullptr;
        manager.InOutManager = nullptr;
    }

    // The mail command; the recipients ticked by address when the picker comes.
    void mail(int answer, std::optional<QStringList> tick)
    {
        // Answers the question that the mail command asks first. Without a value in tick no picker
        // is expected; an empty list means that the picker comes and is confirmed with nobody
        // ticked.
        answers.push(answer);
        if (tick)
            answerModal<TMailRecipientsDlg>([tick](TMailRecipientsDlg& picker) {
                // An entry is ticked when its text contains the address, so the entry may show
                // more than the address.
                for (int i = 0; i < picker.ListBox1->count(); ++i)
                    for (const QString& address : *tick)
                        if (picker.ListBox1->item(i)->text().contains(address))
                            picker.ListBox1->item(i)->setCheckState(Qt::Checked);
                picker.Button1->click();
            });
        form.SpeedButton14->click();
    }

    vx::test::ReportFirm firm;
    vx::test::ScopedProgramFolder program;
    vx::test::ScopedSettingsFolder settings;
    TMainManager manager;
    TInOutManager io;
    ReportJob job;
    TPreViewForm form;
    ScriptedAnswerer answers;
};

// Three outcomes: the question answered No, the picker confirmed without recipients, and a real
// sending. The first two must neither write the backup nor start the mail program.
TEST_F(PreviewMail, TheBackupGoesAsTiskTzv)
{
    vx::test::FakeXdgEmail fake;
    const QString backup = program.filePath(QStringLiteral("Tisk.tzv"));
    EXPECT_EQ(TPreViewForm::MailBackupPath(), backup);

    mail(IDNO, std::nullopt);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text,
              QStringLiteral("Přejete si tiskovou sestavu odeslat elektronickou poštou?"));
    EXPECT_EQ(answers.calls()[0].caption, CaptionQuestion);
    EXPECT_EQ(answers.calls()[0].flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_FALSE(QFile::exists(backup));
    EXPECT_FALSE(fake.ran());

    mail(IDYES, QStringList());
    EXPECT_FALSE(QFile::exists(backup));
    EXPECT_FALSE(fake.ran());

    // The first round writes a new backup, the second finds an old file under the same name and
    // must replace it; the old bytes would not decode to the job's pages.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Removes the record of the round before, so the arguments read below belong to this one.
        QFile::remove(fake.log());
        if (round == 1) {
            // The block ends the life of this QFile and so closes it before the mail command
            // writes the same path.
            QFile old(backup);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("stará");
        }
        mail(IDYES, QStringList{"a@x.cz", "b@y.cz"});
        const auto pages = DecodePrintBackup(vx::test::readFileBytes(backup));
        ASSERT_TRUE(pages.has_value());
        EXPECT_EQ(*pages, job.Pages());
        ASSERT_TRUE(fake.ran());
        const QStringList args = fake.arguments();
        const qsizetype subject = args.indexOf("--subject");
        ASSERT_GE(subject, 0) << qPrintable(args.join(u' '));
        // value() gives an empty string when nothing follows the option, so a missing argument
        // fails the check instead of reading past the list.
        EXPECT_EQ(args.value(subject + 1), QStringLiteral("Tisk"));
        const qsizetype attach = args.indexOf("--attach");
        ASSERT_GE(attach, 0) << qPrintable(args.join(u' '));
        EXPECT_EQ(args.value(attach + 1), backup);
        EXPECT_EQ(args.last(), QStringLiteral("mailto:a@x.cz,b@y.cz"));
    }
}

// Preview runs the hook and holds the test until the window is closed, so the work on the window
// is done by a timer that ticks in the meantime. What it sees is stored and checked after Preview
// has returned.
TEST(PreviewHook, ReturnsOnlyOnceTheWindowHasClosed)
{
    vx::test::ReportFirm firm;
    firm.insertDocuments(60);
    vx::test::LayoutRun run(QStringLiteral("seznam"), firm);
    ASSERT_NE(run.report, nullptr);
    // Two pages exactly: one click on ">" then reaches the last page, which gives "1100 2/2"
    // below.
    ASSERT_EQ(run.Prepare()->PageCount(), 2);
    ReportRunner runner(*run.report, run.data.get());
    TPrintNewDlg owner;
    runner.SetPreviewHook([&](ReportJob& job) { owner.ShowLayoutPreview(job); });

    // The window of the owner (the class has no meta-object of its own).
    auto window = [&owner]() -> TPreViewForm* {
        // The cast finds the window by its C++ type; findChildren could not pick it out without a
        // meta-object.
        for (QWidget* w : owner.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (auto* form = dynamic_cast<TPreViewForm*>(w))
                return form;
        return nullptr;
    };
    bool closed = false;
    QString shownAtClose;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        TPreViewForm* form = window();
        if (!form || !form->isVisible() || !form->Job() || !form->Job()->IsFinished()) {
            // No finished job within a minute: the window is closed, and the test fails.
            if (form && clock.elapsed() > 60000)
                form->close();
            return;
        }
        // Stopped first, so that a tick during the steps below can't start them a second time.
        poll.stop();
        form->SpeedButton4->click();
        shownAtClose = pageControls(*form);
        vx::test::saveScreenshot(form, QStringLiteral("preview"));
        // Set before the window is closed; if Preview returned earlier, the flag would still be
        // false and the check after it would fail.
        closed = true;
        form->close();
    });
    poll.start(10);
    ASSERT_TRUE(runner.Preview());
    EXPECT_TRUE(closed);
    EXPECT_LT(clock.elapsed(), 60000);
    EXPECT_EQ(shownAtClose, "1100 2/2");
    // Deferred deletion waits for an event loop, and none runs here any more. Sending these events
    // by hand lets the next check see that the window is really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window(), nullptr);
    EXPECT_FALSE(runner.IsGenerating());
}

// Without a window manager there is no title bar: the window's own button and Escape close it,
// and the hook returns.
TEST(PreviewHook, TheCloseButtonAndEscapeCloseTheWindow)
{
    vx::test::ReportFirm firm;
    firm.insertDocuments(3);
    vx::test::LayoutRun run(QStringLiteral("seznam"), firm);
    ASSERT_NE(run.report, nullptr);
    // Each way of closing gets a runner and an owner of its own, so no window is left over from
    // the round before.
    for (const bool escape : {false, true}) {
        ReportRunner runner(*run.report, run.data.get());
        TPrintNewDlg owner;
        runner.SetPreviewHook([&](ReportJob& job) { owner.ShowLayoutPreview(job); });
        bool asked = false, closedByIt = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            TPreViewForm* form = nullptr;
            for (QWidget* w : owner.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (auto* f = dynamic_cast<TPreViewForm*>(w))
                    form = f;
            if (!form || !form->isVisible() || asked)
                return;
            // Set before anything is closed: it shows that the window did come, and keeps a later
            // tick from acting again.
            asked = true;
            poll.stop();
            ASSERT_TRUE(form->SpeedButtonZavrit);
            EXPECT_EQ(form->SpeedButtonZavrit->text(), QStringLiteral("Zavřít"));
            if (escape) {
                form->activateWindow();
                QApplication::setActiveWindow(form);
                // The key goes to the preview control inside the window, not to the window itself,
                // so Escape has to work while that control has the focus.
                QTest::keyClick(form->QRPreview1, Qt::Key_Escape);
            } else {
                form->SpeedButtonZavrit->click();
            }
            // Read before the fallback below closes the window; otherwise a button or key without
            // effect would pass as having closed it.
            closedByIt = !form->isVisible();
            // Not closed: the test ends the wait.
            if (form->isVisible())
                form->close();
        });
        poll.start(10);
        vx::win::ScriptedAnswerer answers;
        ASSERT_TRUE(runner.Preview()) << escape;
        EXPECT_TRUE(asked) << escape;
        EXPECT_TRUE(closedByIt) << escape;
        EXPECT_TRUE(answers.calls().empty());
        // The hook holds a reference to the owner, which is declared after the runner and so
        // destroyed first. Clearing the hook keeps the runner from holding a reference to an
        // object that is gone.
        runner.SetPreviewHook({});
    }
}

} // namespace
