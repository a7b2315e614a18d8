// The distribution window's plan XML export and import commands, its detour sets and the map
// pop-up's restrictions item, driven through the window's menus and file dialogs.

#include "planningsupport.h"

#include "vexmain/engine/TDistribution.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planmap/planxml.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/shell/TInOutManager.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Q_OBJECT and Q_INVOKABLE make LoadList callable by name through Qt's meta-object system, which
// needs the moc file included at the end. Each call is counted and reports success.
class RestrictionsWindow : public QWidget {
    Q_OBJECT
public:
    Q_INVOKABLE bool LoadList() { return ++Loads, true; }
    int Loads = 0;
};

// Hands out a RestrictionsWindow in place of the real one and counts how many were made. The
// QPointer turns null when the window is destroyed, which is how the tests see that it was closed
// and not merely hidden.
class RestrictionsDouble : public TDialogFactory {
public:
    QWidget* CreateRestrictionsWindow(QWidget*) override
    {
        ++Opened;
        // Created without the parent passed in, and not deleted by this class; Window only
        // observes it.
        Window = new RestrictionsWindow;
        return Window;
    }
    int Opened = 0;
    QPointer<RestrictionsWindow> Window;
};

// Answers the next file dialog of the name: Answer gets it, a cancelled dialog when it returns
// an empty name, else the name is accepted.
class FileDialogAnswer {
public:
    // Must be constructed before the command is triggered: a modal dialog runs its own event loop
    // inside the trigger call, and the timer firing in that loop is what answers it. Name is kept
    // as a bare pointer, so it has to outlive the object, as a string literal does.
    FileDialogAnswer(const char* Name, std::function<QString(QFileDialog*)> Answer)
    {
        Timer.setInterval(10);
        QObject::connect(&Timer, &QTimer::timeout, [this, Name, Answer] {
            // Until a modal file dialog with the right object name is up, each tick simply returns
            // and the next one looks again. Other modal windows are left alone.
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != QLatin1String(Name))
                return;
            // Stopped before the answer is worked out, so one object answers one dialog even if
            // events are processed meanwhile.
            Timer.stop();
            Seen = true;
            const QString chosen = Answer(dialog);
            if (chosen.isEmpty()) {
                dialog->reject();
                return;
            }
            vx::test::ChooseFile(*dialog, chosen);
        });
        Timer.start();
    }
    // Lets a test tell a dialog that was answered from one that never appeared.
    bool Seen = false;

private:
    QTimer Timer;
};

// Each test gets its own settings folder, program folder and database, with a planning window
// showing the fixture plan. These helpers are declared before program and so outlive it even when
// members are destroyed without TearDown.
class PlanXmlCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(firm.path().isEmpty());
        program = std::make_unique<vx::test::PlanningProgram>(firm.path(), true);
        // Set before the window opens, so that the restrictions window comes from the test double
        // from the start.
        program->InOut->Dialogs = &dialogs;
        window = program->OpenWindow();
        ASSERT_NE(window, nullptr);
        // Points into the window and is valid only as long as the program lives.
        d = window->Distribution;
        vx::test::PutFixtureModel(*d);
        // The plan was put straight into the model, so both lists have to be filled by hand to
        // match it.
        window->FillRouteList(0, 0, 3);
        window->FillRequestList(0);
    }
    void TearDown() override
    {
        // The factory is a member of the fixture and not owned by the program, so the pointer is
        // taken back before the program goes.
        program->InOut->Dialogs = nullptr;
        program.reset();
    }
    // ASSERT_TRUE leaves only this helper: after a failed trigger the calling test runs on.
    void trigger(const char* Name) { ASSERT_TRUE(program->Trigger(Name)) << Name; }
    QString xmlFolder() const { return folder.filePath(QStringLiteral("XML")); }
    // The text of the current plan as a snapshot to compare files and states with. The lookup
    // gives an empty number for every document.
    QByteArray planText()
    {
        return vx::planmap::writePlanXml(*d, [](int) { return QString(); });
    }

    vx::test::ScopedSettingsFolder settings;
    vx::test::ScopedProgramFolder folder;
    vx::win::ScriptedAnswerer answers;
    vx::test::PlanningFirm firm;
    RestrictionsDouble dialogs;
    std::unique_ptr<vx::test::PlanningProgram> program;
    TMDIChild* window = nullptr;
    TDistribution* d = nullptr;
};

TEST_F(PlanXmlCommands, ExportWritesTheChosenNameWithXmlIntoTheFolderItMakes)
{
    // The precondition for showing that the command itself creates the folder.
    ASSERT_FALSE(QFileInfo(xmlFolder()).exists());
    FileDialogAnswer answer("SaveDialog1", [this](QFileDialog* dialog) {
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        // Canonical paths are compared because a temporary folder may be reached through a
        // symbolic link.
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(xmlFolder()).canonicalPath());
        EXPECT_EQ(dialog->nameFilters(),
                  (QStringList{QStringLiteral("XML (*.xml)"), QStringLiteral("všechny soubory (*.*)")}));
        // Chosen with a .txt ending, to be written as plan.XML with no plan.txt beside it.
        return QDir(xmlFolder()).filePath(QStringLiteral("plan.txt"));
    });
    trigger("Exportrozvozu1");
    EXPECT_TRUE(answer.Seen);
    const QString written = QDir(xmlFolder()).filePath(QStringLiteral("plan.XML"));
    EXPECT_EQ(vx::test::readFileBytes(written), planText());
    EXPECT_FALSE(QFileInfo::exists(QDir(xmlFolder()).filePath(QStringLiteral("plan.txt"))));
    EXPECT_TRUE(answers.calls().empty());

    // Written again over the old file without a question, taking away what killed exports left;
    // a cancelled dialog writes nothing.
    for (const QString& left : {written + QStringLiteral(".HaaZIJ"),
                                QDir(xmlFolder()).filePath(QStringLiteral(".plan.XML.0a1b2c3d.tmp"))}) {
        QFile file(left);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // setFileTime works only on an open file. The leftovers are dated one hour back, so they
        // do not look like files of an export that is still running.
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    // Without requests the new text differs from the old file, so the comparison below proves that
    // the file was really rewritten.
    d->Requests.DeleteAll();
    FileDialogAnswer again("SaveDialog1", [&](QFileDialog*) { return written; });
    trigger("Exportrozvozu1");
    EXPECT_EQ(vx::test::readFileBytes(written), planText());
    // QDir::Hidden is needed because one leftover starts with a dot and would otherwise be missing
    // from the listing on Unix, whether removed or not.
    EXPECT_EQ(QDir(xmlFolder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("plan.XML")});
    EXPECT_FALSE(planText().contains("Pozadavky"));
    FileDialogAnswer cancel("SaveDialog1", [](QFileDialog*) { return QString(); });
    trigger("Exportrozvozu1");
    EXPECT_TRUE(cancel.Seen);
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(PlanXmlCommands, SaveDialogsSuggestThePlansDate)
{
    // Runs a save command, reads the proposed name from the dialog's file name field and cancels,
    // so nothing is written. If the field is not found the name stays empty and the comparison
    // fails.
    const auto suggested = [this](const char* item, const char* dialogName) {
        QString name;
        FileDialogAnswer answer(dialogName, [&name](QFileDialog* dialog) {
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name = edit->text();
            return QString();
        });
        trigger(item);
        EXPECT_TRUE(answer.Seen) << item;
        return name;
    };
    // With no plan open, the date picker of the main form supplies the name.
    program->Form->DateTimePicker1->setDate(QDate(2026, 3, 5));
    EXPECT_EQ(suggested("Exportrozvozu1", "SaveDialog1"), QStringLiteral("2026-03-05.XML"));
    // An open plan: its own date.
    firm.execute(QStringLiteral("INSERT INTO rozvoz (klic, nazev, datvyt) VALUES (7, 'P', #4/2/2026#)"));
    // Matches the klic of the row just inserted. The SQL date literal puts the month first, so
    // #4/2/2026# is 2 April and gives 2026-04-02.
    window->OpenPlanId = 7;
    EXPECT_EQ(suggested("Exportrozvozu1", "SaveDialog1"), QStringLiteral("2026-04-02.XML"));
    // Zero means no open plan, so the picture dialog goes back to the picker's 5 March.
    window->OpenPlanId = 0;
    QString picture;
    FileDialogAnswer answer("SavePictureDialog1", [&picture](QFileDialog* dialog) {
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            picture = edit->text();
        return QString();
    });
    window->Uloitdosouboru1Click(nullptr);
    EXPECT_EQ(picture, QStringLiteral("2026-03-05.BMP"));
}

TEST_F(PlanXmlCommands, AFolderThatCannotBeMadeIsReported)
{
    // A plain file under the folder's name makes creating the folder fail, whatever rights the
    // test runs with.
    QFile blocker(xmlFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // No dialog answer is armed here, so both commands must report the folder and stop before a
    // file dialog opens.
    for (const char* item : {"Exportrozvozu1", "Importrozvozu1"}) {
        // The calls pile up otherwise, and the second command would be seen with two of them.
        answers.clear();
        trigger(item);
        ASSERT_EQ(answers.calls().size(), 1u) << item;
        EXPECT_EQ(answers.calls()[0].text, QStringLiteral("Nelze vytvořit adresář."));
        EXPECT_EQ(answers.calls()[0].caption, QStringLiteral("Chyba"));
    }
}

TEST_F(PlanXmlCommands, ImportAsksReplacesThePlanAndClosesTheRestrictionsWindow)
{
    ASSERT_TRUE(QDir().mkdir(xmlFolder()));
    const QString file = QDir(xmlFolder()).filePath(QStringLiteral("a.XML"));
    // Taken before anything is changed; it serves both as the import file and as the proof that a
    // refused import left the plan alone.
    const QByteArray exported = planText();
    {
        // The inner block closes the file, and so flushes it, before the import reads it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(exported);
    }
    const int routes = d->Routes.Count();
    const int requests = d->Requests.Count();
    // Gives the import a detour to clear. Together with the plan id set below, it must survive the
    // refused file and be gone after the good one.
    TRoute* detour = d->CreateRoute();
    d->Detours1.Append(detour, QString::number(detour->id));
    window->OpenPlanId = 20;

    // A refused file: the plan and the restrictions window stay.
    const QString bad = QDir(xmlFolder()).filePath(QStringLiteral("bad.XML"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Well-formed XML with a time that cannot be read, so the refusal comes from the value,
        // and the message has to name its element.
        f.write("<?xml version=\"1.0\"?>\r\n<Rozvoz>\r\n<Trasa><Time1>x</Time1></Trasa>\r\n</Rozvoz>\r\n");
    }
    window->Dopravnomezen1Click(nullptr);
    ASSERT_FALSE(dialogs.Window.isNull());
    // Answers the question about saving changes with No; it must be queued before the command
    // runs.
    answers.push(vx::win::IDNO);
    FileDialogAnswer refused("OpenDialog1", [&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        return bad;
    });
    trigger("Importrozvozu1");
    // The question about saving comes first and the error second, so the file is refused only
    // after the user has answered.
    ASSERT_EQ(answers.calls().size(), 2u);
    EXPECT_EQ(answers.calls()[0].text, QStringLiteral("Přejete si uložit změny v rozvozu?"));
    EXPECT_EQ(answers.calls()[1].caption, QStringLiteral("Chyba"));
    EXPECT_TRUE(answers.calls()[1].text.contains(QStringLiteral("bad.XML")));
    EXPECT_TRUE(answers.calls()[1].text.contains(QStringLiteral("Time1")));
    EXPECT_FALSE(dialogs.Window.isNull());
    EXPECT_EQ(planText(), exported);
    EXPECT_EQ(d->Detours1.Count(), 1);
    EXPECT_EQ(window->OpenPlanId, 20);

    // The exported file: the plan as it was written, unsaved, the lists and detours emptied.
    answers.clear();
    // Clearing emptied the recorded calls, and this run asks about saving again, so it needs an
    // answer of its own.
    answers.push(vx::win::IDNO);
    FileDialogAnswer good("OpenDialog1", [&](QFileDialog*) { return file; });
    trigger("Importrozvozu1");
    EXPECT_TRUE(good.Seen);
    // Only the question about saving: a successful import shows no message.
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_TRUE(dialogs.Window.isNull());
    EXPECT_EQ(d->Routes.Count(), routes);
    EXPECT_EQ(d->Requests.Count(), requests);
    EXPECT_EQ(d->Detours1.Count(), 0);
    // The imported plan belongs to no stored one, so the former id 20 must not stay attached to
    // it.
    EXPECT_EQ(window->OpenPlanId, 0);
    EXPECT_EQ(window->ListView2->topLevelItemCount(), routes);
    EXPECT_EQ(window->ListView1->topLevelItemCount(), requests);
    EXPECT_EQ(d->Routes.First()->name, QStringLiteral("Trasa 1"));

    // A cancelled dialog changes nothing and asks nothing more.
    answers.clear();
    FileDialogAnswer cancel("OpenDialog1", [](QFileDialog*) { return QString(); });
    const QByteArray now = planText();
    // No answer is queued: cancelling must end the import before the question about saving is
    // reached.
    trigger("Importrozvozu1");
    EXPECT_TRUE(cancel.Seen);
    EXPECT_EQ(planText(), now);
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(PlanXmlCommands, MapPopupOpensTheRestrictionsWindowAndDetoursLoadBesideTheProgram)
{
    QAction* item = window->PopupMenu1->findChild<QAction*>(QStringLiteral("Dopravnomezen1"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Dopravní omezení..."));
    item->trigger();
    EXPECT_EQ(dialogs.Opened, 1);
    ASSERT_FALSE(dialogs.Window.isNull());
    // Open already: shown again, not made anew.
    dialogs.Window->hide();
    // The hidden window is found again, reloaded through LoadList and shown. The two openings
    // together make one window and one load.
    item->trigger();
    EXPECT_EQ(dialogs.Opened, 1);
    EXPECT_EQ(dialogs.Window->Loads, 1);
    EXPECT_TRUE(dialogs.Window->isVisible());

    for (const char* name : {"objizdky1.xml", "objizdky2.xml"})
        ASSERT_TRUE(QFile::copy(vx::test::testDataPath(QStringLiteral("detours/") + QLatin1String(name)),
                                folder.filePath(QLatin1String(name))));
    window->LoadDetours(0);
    window->LoadDetours(1);
    // Index 0 fills Detours1 and index 1 fills Detours2. The test data holds two detours for the
    // first set and none for the second.
    EXPECT_EQ(d->Detours1.Count(), 2);
    EXPECT_EQ(d->Detours2.Count(), 0);
    EXPECT_TRUE(answers.calls().empty());

    // The points of one detour appended to a list of the caller.
    TRouteStopList stops;
    window->LoadDetourPoints(&stops, 4, 0);
    EXPECT_EQ(stops.Count(), 3);
    // The second set has no points for this number: nothing is added, and the three already in the
    // caller's list stay.
    window->LoadDetourPoints(&stops, 4, 1);
    EXPECT_EQ(stops.Count(), 3);

    // An unreadable header file: the set is emptied and the file named.
    {
        QFile f(folder.filePath(QStringLiteral("objizdky2.xml")));
        // Truncate replaces the good copy with an element that is never closed, so the parser has
        // to fail.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("<xml>");
    }
    window->LoadDetours(0);
    // The two detours loaded earlier must go: a failed load leaves the set empty and does not keep
    // the old content.
    EXPECT_EQ(d->Detours1.Count(), 0);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].caption, QStringLiteral("Chyba"));
    EXPECT_TRUE(answers.calls()[0].text.contains(QStringLiteral("objizdky2.xml")));
}

} // namespace

#include "test_planxmlcommands.moc"
