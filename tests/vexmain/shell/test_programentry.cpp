#include "vexmain/shell/programentry.h"

#include "vexmain/database/TBussinessRegistry.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/shell/TAboutBox1.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TMainWindowHost.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/UsersFile.h"

#include "common/TestSupport.h"
#include "platform/ado/Recordset.h"
#include "platform/win/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLocale>
#include <QToolButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QTranslator>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vx::win;

namespace {

// What the start sequence did, in order.
QStringList events;

// A main window that records the controller's calls and, like the real one, closes itself at
// its first timer tick once the run flag is off.
class MainWindowDouble : public QWidget, public TMainWindowHost {
public:
    explicit MainWindowDouble(TInOutManager& c) : controller(c) { resize(400, 300); }
    // The controller keeps a plain pointer to the window, so it is cleared here before it dangles.
    // The controller must therefore outlive the window.
    ~MainWindowDouble() override { controller.MainForm = nullptr; }
    QWidget* Window() override { return this; }
    void RestorePlacement() override { events << "RestorePlacement"; }
    void EnableAgendaCommands(bool enable) override
    {
        // The flag appears in the event as 0 or 1, so disabling reads "EnableAgendaCommands(0)".
        events << QStringLiteral("EnableAgendaCommands(%1)").arg(enable);
    }
    int TransferTimerInterval() const override { return interval; }
    // Only remembered; no timer runs. The starting 60000 differs from the interval a test stores,
    // which shows that the start really set it.
    void SetTransferTimerInterval(int ms) override { interval = ms; }
    void EnableTransferTimer(bool enable) override { transferOn = enable; }
    void SetStatusPanelText(int, const QString&) override {}

    TInOutManager& controller;
    int interval = 60000;
    bool transferOn = false;
};

// A copy of the state that is gone once RunProgram has returned. runFlag starts as true, so a test
// that finds it false knows that the message loop was reached.
struct Outcome {
    int result = -1;
    bool runFlag = true;
    bool startFailed = false;
    bool firmListShown = false;
    bool loginShown = false;
    int interval = 0;
    bool transferOn = false;
    QString firmPath;
};

class ProgramEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list is global and would otherwise still hold the events of the test before.
        events.clear();
        TSetingManager settings(QStringLiteral("\\ProgramSeting"), 1);
        // Points the program at the temporary folder, where writeOneUser puts its file. The slash
        // at the end belongs to the value, and the users file path is built from the same form.
        settings.WriteString(QStringLiteral("DataDir"), data.path() + "/");
    }

    // With this file present a normal start asks for a login; without it none is shown. Tests
    // choose between the two by calling this before run.
    void writeOneUser()
    {
        std::vector<QVariant> row{1, QStringLiteral("Jan"), QStringLiteral("x"), QString()};
        // One value for each right follows the four leading ones. The row must match
        // UsersFileFields() in number and order.
        for (int i = 0; i < RightCount; ++i)
            row.push_back(1);
        vx::ado::Recordset rs;
        rs.openWith(UsersFileFields(), {row});
        rs.saveToFile(UsersFilePath(data.path() + "/"));
    }

    // Runs the program with the given checks; the message loop only lets the windows' timers
    // run until the main window is gone or hidden.
    Outcome run(bool mapControl, bool dataAccess, std::function<void(TInOutManager&)> more = {})
    {
        Outcome out;
        TProgramEntry entry;
        // The hooks capture locals by reference, which holds because RunProgram returns before
        // they go out of scope.
        entry.MapControlCheck = [&] {
            events << "MapControlCheck";
            return mapControl;
        };
        entry.DataAccessCheck = [&] {
            events << "DataAccessCheck";
            return dataAccess;
        };
        entry.MainFormFactory = [](TInOutManager& c) -> TMainWindowHost* {
            events << "MainForm";
            return new MainWindowDouble(c);
        };
        entry.Configure = [&](TInOutManager& c) {
            // The writable arguments are left alone, which counts as choosing no firm. Whether the
            // splash is still open is noted at the moment of the call, as it cannot be told
            // afterwards.
            c.ChooseFirm = [&](const QString&, QString&, QString&) {
                out.firmListShown = true;
                events << QStringLiteral("FirmList(splash %1)").arg(c.AboutBox ? "open" : "closed");
            };
            c.MessageLoop = [&c, &out] {
                out.runFlag = c.RunFlag;
                out.startFailed = MainManager->StartFailed;
                out.firmPath = c.FirmDatabasePath;
                // The cast is valid because MainFormFactory above makes nothing but this class.
                auto* d = static_cast<MainWindowDouble*>(c.MainForm);
                out.interval = d->interval;
                out.transferOn = d->transferOn;
                // the main window's first tick closes it when the program is not to go on
                if (!c.RunFlag)
                    d->close();
                events << "MessageLoop";
                return 0;
            };
            if (more)
                more(c);
        };
        // a login dialog is cancelled as soon as it shows
        QTimer loginWatch;
        // A modal dialog blocks RunProgram in its own event loop, so only a timer can reach it.
        // The first active modal QDialog found is taken for the login, which is why the main
        // window double is a plain widget.
        QObject::connect(&loginWatch, &QTimer::timeout, [&] {
            if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                out.loginShown = true;
                dlg->reject();
            }
        });
        loginWatch.start(20);
        out.result = RunProgram(entry);
        return out;
    }

    QTemporaryDir data;
    vx::test::ScopedProgramFolder program;
};

TEST_F(ProgramEntry, BothChecksFailingShowTwoBoxesInOrderAndEndWithoutLoginOrFirm)
{
    // There is a user, so a login would be due; its absence below is the effect of the failed
    // checks.
    writeOneUser();
    ScriptedAnswerer answers;
    const Outcome out = run(false, false);
    EXPECT_EQ(out.result, 0);
    ASSERT_EQ(answers.calls().size(), 2u);
    // The end of the expected text, after "s.r.o., ", is taken from the box itself. Only the part
    // before it is fixed here, and the contact details may change freely.
    EXPECT_EQ(answers.calls()[0].text, QStringLiteral("Není nainstalována komponenta Kartovia! Program nelze "
                                                      "spustit.\nKontaktujde Korvana Software s.r.o., ") +
                                           QString(answers.calls()[0].text).section("s.r.o., ", 1));
    EXPECT_TRUE(answers.calls()[0].text.startsWith(
        QStringLiteral("Není nainstalována komponenta Kartovia! Program nelze spustit.\nKontaktujde Korvana "
                       "Software s.r.o., ")));
    EXPECT_EQ(
        answers.calls()[1].text,
        QStringLiteral("Není nainstalována podpora ADO! Program nelze spustit.\n"
                       "Chybí databázové ovladače Qt 6 pro SQLite (soubory firem) a PostgreSQL (firmy na "
                       "serveru).\n"
                       "Nainstalujete je programem adoprep, který je uložen vedle programu:\n") +
            QCoreApplication::applicationDirPath() +
            QStringLiteral("/adoprep\nSpusťte jej jako správce (root); spustí příkaz\n"
                           "apt-get install --no-install-recommends libqt6sql6-sqlite libqt6sql6-psql\n"
                           "Bez práv správce jej zadejte sami se sudo na začátku.\n"));
    EXPECT_FALSE(answers.calls()[1].text.contains(QStringLiteral(".exe")));
    for (const MessageBoxCall& c : answers.calls()) {
        EXPECT_EQ(c.caption, QStringLiteral("Chyba"));
        EXPECT_EQ(c.flags, 16u);
    }
    // Two separate states: a failed check sets StartFailed and clears the run flag, while a
    // cancelled login only clears the run flag.
    EXPECT_TRUE(out.startFailed);
    EXPECT_FALSE(out.runFlag);
    EXPECT_FALSE(out.loginShown);
    EXPECT_FALSE(out.firmListShown);
    // The window is made before the checks, the second check runs even though the first has
    // failed, and the message loop is still entered so that the window can close itself.
    EXPECT_EQ(events, QStringList({"MainForm", "RestorePlacement", "EnableAgendaCommands(0)",
                                   "MapControlCheck", "DataAccessCheck", "MessageLoop"}));
    EXPECT_EQ(MainManager, nullptr);
}

TEST_F(ProgramEntry, OnlyDataAccessFailingClosesTheSplashBeforeItsBox)
{
    // Both start with the opposite of what is expected, so the test also fails if no box appears.
    bool splashOpenAtBox = true;
    bool windowVisibleAtBox = false;
    TInOutManager* controller = nullptr;
    // The state has to be read while the box is up. The controller pointer is set by then, because
    // Configure runs before the checks.
    Answerer previous = setAnswerer([&](const MessageBoxCall&) {
        splashOpenAtBox = controller->AboutBox != nullptr;
        windowVisibleAtBox = controller->MainForm && controller->MainForm->Window()->isVisible();
        return IDOK;
    });
    bool splashAtStart = false;
    const Outcome out = run(true, false, [&](TInOutManager& c) {
        controller = &c;
        // Configure runs with the splash already on screen, so this proves that there was one to
        // close.
        splashAtStart = c.AboutBox && c.AboutBox->isVisible();
    });
    // Put back before the locals that the answerer refers to go out of scope.
    setAnswerer(previous);
    EXPECT_TRUE(splashAtStart);
    EXPECT_FALSE(splashOpenAtBox);
    EXPECT_TRUE(windowVisibleAtBox);
    EXPECT_TRUE(out.startFailed);
    EXPECT_FALSE(out.firmListShown);
    EXPECT_EQ(out.result, 0);
}

TEST_F(ProgramEntry, NormalStartOffersTheFirmListAfterTheSplashAndStartsTheTransferTimer)
{
    // The interval is stored as a time: 0:02:30 is 2 * 60 + 30 = 150 seconds, hence the 150000
    // milliseconds below.
    TSetingManager(QStringLiteral("\\ProgramSeting"), 1)
        .WriteString(QStringLiteral("IntImp"), QStringLiteral("0:02:30"));
    ScriptedAnswerer answers;
    const Outcome out = run(true, true);
    EXPECT_EQ(out.result, 0);
    EXPECT_TRUE(answers.calls().empty());
    EXPECT_TRUE(out.runFlag);
    EXPECT_FALSE(out.loginShown);
    EXPECT_TRUE(out.firmListShown);
    EXPECT_TRUE(events.contains("FirmList(splash closed)"));
    // no firm chosen: the agenda commands are disabled again
    EXPECT_EQ(events.count("EnableAgendaCommands(0)"), 2);
    EXPECT_EQ(out.interval, 150000);
    EXPECT_TRUE(out.transferOn);
}

TEST_F(ProgramEntry, CancelledLoginEndsWithoutAFirm)
{
    writeOneUser();
    ScriptedAnswerer answers;
    const Outcome out = run(true, true);
    EXPECT_TRUE(out.loginShown);
    EXPECT_FALSE(out.runFlag);
    // Cancelling is the user's choice and not a failure, so the result below is 0 as well.
    EXPECT_FALSE(out.startFailed);
    EXPECT_FALSE(out.firmListShown);
    EXPECT_TRUE(out.firmPath.isEmpty());
    EXPECT_EQ(out.result, 0);
}

TEST_F(ProgramEntry, EscapedExceptionIsLoggedAndGivesAFailureCode)
{
    // thrown before a window exists: logged, no box
    {
        ScriptedAnswerer answers;
        TProgramEntry entry;
        // No checks or window factory are set, since the exception leaves RunProgram before they
        // are needed.
        entry.Configure = [](TInOutManager&) { throw std::runtime_error("Porucha A"); };
        EXPECT_NE(RunProgram(entry), 0);
        EXPECT_TRUE(answers.calls().empty());
        // A run ended by an exception may leave the manager behind. It is removed here so that the
        // next run starts without one; deleting a null pointer would do no harm.
        delete MainManager;
        MainManager = nullptr;
    }
    // thrown inside the message loop: logged and shown
    {
        ScriptedAnswerer answers;
        const Outcome out = run(true, true, [](TInOutManager& c) {
            // An empty hook leaves the firm list out, so that the run goes on to the message loop.
            c.ChooseFirm = {};
            // The return type must be written out: a lambda that only throws is taken to return
            // void and would not fit the hook. As this replaces the loop that fills the outcome,
            // only its result says anything here.
            c.MessageLoop = []() -> int { throw std::runtime_error("Porucha B"); };
        });
        EXPECT_NE(out.result, 0);
        ASSERT_EQ(answers.calls().size(), 1u);
        EXPECT_TRUE(answers.calls()[0].text.contains("Porucha B"));
        EXPECT_EQ(answers.calls()[0].caption, QStringLiteral("Chyba"));
        delete MainManager;
        MainManager = nullptr;
    }
    // Both messages must be in the one file, so the second run adds to the log and does not start
    // it again.
    const QByteArray log = vx::test::readFileBytes("error.log");
    EXPECT_TRUE(log.contains("Porucha A"));
    EXPECT_TRUE(log.contains("Porucha B"));
}

TEST_F(ProgramEntry, HelpFileLiesInTheProgramFolderWhateverTheWorkingFolder)
{
    QTemporaryDir elsewhere;
    // The working folder belongs to the whole process, so it is restored for the tests that follow
    // and before the temporary folder is removed.
    const QString saved = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    EXPECT_EQ(ApplicationHelpFile(), QDir(program.path()).filePath("Help"));
    QDir::setCurrent(saved);
}

// The box names the packages that the installer beside the program really installs.
TEST(DataAccessMissing, NamesTheInstallersPackages)
{
    // Read from the source tree, so VEXLOR_SOURCE_DIR has to be set for this test.
    QFile script(QDir(qEnvironmentVariable("VEXLOR_SOURCE_DIR")).filePath("adoprep/dbsupport-install"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly)) << script.fileName().toStdString();
    const QString text = QString::fromUtf8(script.readAll());
    // The leading line break makes sure that the assignment starts a line. The group takes what
    // stands between the quotes.
    const QRegularExpressionMatch line = QRegularExpression("\npackages=\"([^\"]+)\"").match(text);
    ASSERT_TRUE(line.hasMatch());
    // The line break after the packages closes the match: a further package in the box would fail,
    // and so would another order.
    EXPECT_TRUE(DataAccessMissingText().contains("apt-get install --no-install-recommends " +
                                                 line.captured(1) + "\n"))
        << DataAccessMissingText().toStdString();
}

TEST(AboutBox, ClosingTwiceDoesNothingTheSecondTime)
{
    TMainManager manager;
    // The global points to an object on the stack and is set to null at the end, while that object
    // still exists.
    MainManager = &manager;
    InstallInOutManager(manager);
    TInOutManager& c = *manager.InOutManager;
    c.ShowAboutBox(false);
    ASSERT_NE(c.AboutBox, nullptr);
    EXPECT_EQ(c.AboutBox->size(), QSize(512, 361));
    EXPECT_TRUE(c.AboutBox->windowFlags() & Qt::FramelessWindowHint);
    vx::test::saveScreenshot(c.AboutBox, "about-box");
    c.CloseAboutBox();
    EXPECT_EQ(c.AboutBox, nullptr);
    // The first call set the pointer to null, and the second has to accept that.
    c.CloseAboutBox();
    EXPECT_EQ(c.AboutBox, nullptr);
    MainManager = nullptr;
}

// The engine sets the registry's factory in each program that links it, though the program calls
// nothing of it: this one links the engine and uses no symbol of it.
TEST(MainManager, MakesTheEnginesRegistryInAProgramOfTheEngine)
{
    TMainManager manager;
    // Asserted, because the next lines use the pointer.
    ASSERT_NE(manager.GetBussinessManager(), nullptr);
    EXPECT_NE(manager.GetBussinessManager()->Municipalities, nullptr);
    // Merely getting the registry does not start the loader, so the town list is not ready either.
    EXPECT_FALSE(manager.GetBussinessManager()->LoaderRunning());
    EXPECT_FALSE(manager.IsTownListReady());
}

} // namespace

TEST(QtTranslation, QtsOwnDialogsSpeakCzech)
{
    ASSERT_TRUE(InstallQtTranslation());
    EXPECT_TRUE(InstallQtTranslation()); // once only
    // The translator is a child of the application object. A second one here would mean that the
    // repeated call had installed it again.
    EXPECT_EQ(QApplication::instance()->findChildren<QTranslator*>().size(), 1);
    QFileDialog dialog;
    // A native dialog would have no Qt child widgets to look up.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // These are the object names that Qt gives the parts of its own dialog, not names set by this
    // program.
    auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    // The label and the buttons are joined into one string, so a failure shows all the texts at
    // once. The & marks the shortcut letter.
    QStringList texts{lookIn->text()};
    for (QAbstractButton* button : buttons->buttons())
        texts << button->text();
    EXPECT_EQ(texts.join('|'), QStringLiteral("Hledat v:|&Uložit|Zrušit"));
}

// Whatever locale the environment gives, the date pop-ups name months in Czech and start on Monday.
TEST(QtTranslation, DatePopupsAreCzechWhateverTheEnvironment)
{
    // The United States locale is the telling case for the weekday, as its weeks start on Sunday.
    const struct {
        QLocale environment;
    } cases[] = {{QLocale::c()},
                 {QLocale(QLocale::English, QLocale::UnitedStates)},
                 {QLocale(QLocale::German, QLocale::Germany)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment.name().toStdString());
        // Set before each call, so InstallQtTranslation has to bring Czech back even when its
        // translator is already installed. The date edit is made afterwards because a widget takes
        // its locale when it is created.
        QLocale::setDefault(c.environment);
        InstallQtTranslation();
        QDateEdit edit;
        edit.setCalendarPopup(true);
        edit.setDate(QDate(2026, 12, 17));
        QCalendarWidget* calendar = edit.calendarWidget();
        ASSERT_NE(calendar, nullptr);
        calendar->setSelectedDate(edit.date());
        auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        ASSERT_NE(month, nullptr);
        // The form that stands alone, "prosinec", and not "prosince" as used within a date.
        EXPECT_EQ(month->text(), QStringLiteral("prosinec"));
        EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
    }
}
