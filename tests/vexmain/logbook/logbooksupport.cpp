/*
 * Builds the surroundings a log-book test runs in and a window double that writes down what it is
 * asked to do. SetUp creates the controller and main window, copies a firm file from a cached
 * template and opens it as "Con"; open() then puts a RecordingPutovky into the main window, and
 * the click and lookup helpers work on its tree and tabs. The double holds a reference to the
 * fixture's string list, so its calls appear there in the order they were made.
 */
#include "logbooksupport.h"

#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TDBStructure.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/shell/TInOutManager.h"

#include "common/SqlScript.h"
#include "platform/ado/Connection.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace vx::test {

QString CopyOfScriptedFirm(const QString& Script, const QString& Folder)
{
    static QTemporaryDir templates;
    // The map's size numbers the templates: the first script becomes firm0.mdb, a second one
    // firm1.mdb. Later tests in the same process only pay for a file copy.
    static QHash<QString, QString> made;
    QString from = made.value(Script);
    if (from.isEmpty()) {
        from = templates.filePath(QStringLiteral("firm%1.mdb").arg(made.size()));
        {
            // The block destroys the schema connection before the script's connection opens the
            // same file.
            TADOConnection schema;
            schema.setConnectionString(TInOutManager::BuildConnectionString(from));
            TDBStructure(0).CreateDatabase(&schema, from);
        }
        vx::ado::Connection c;
        c.setConnectionString(TInOutManager::BuildConnectionString(from));
        c.open();
        if (!RunSqlScript(Script, [&c](const QString& sql) { c.execute(sql); }))
            return {};
        // Reached only after the whole script ran, so a half-filled template is never copied on a
        // later call.
        made.insert(Script, from);
    }
    const QString to = QDir(Folder).filePath(QStringLiteral("Firma1_2026.mdb"));
    // QFile::copy refuses to overwrite, so a firm left here by an earlier call has to go first.
    QFile::remove(to);
    if (!QFile::copy(from, to)) {
        ADD_FAILURE() << "the fixture firm cannot be copied";
        return {};
    }
    return to;
}

// ---------------------------------------------------------------------------------------------

RecordingPutovky::RecordingPutovky(QStringList& Log) : Log(Log) {}

void RecordingPutovky::OpenTripsList(const QString& ConnectionString)
{
    Log << QStringLiteral("OpenTripsList ") + ConnectionString;
}

void RecordingPutovky::SetTripColumns(bool Km, bool EngineHours, bool Volume, bool LogBook)
{
    Log << QStringLiteral("SetTripColumns %1 %2 %3 %4").arg(Km).arg(EngineHours).arg(Volume).arg(LogBook);
}

void RecordingPutovky::SetTripFilter(const QString& Filter)
{
    Log << QStringLiteral("SetTripFilter ") + Filter;
}

void RecordingPutovky::LoadCar(int Key, const QString& Caption)
{
    Log << QStringLiteral("LoadCar %1 %2").arg(Key).arg(Caption);
    // Loading fills the page's fields, which the page's change handlers see.
    Edit1->setText(Caption);
    // Key 0 clears CheckBox5 and ticks CheckBox9; key 7 ticks CheckBox5, and CheckBox9 only when
    // LogBookVehicles holds 7.
    CheckBox5->setChecked(Key != 0);
    CheckBox9->setChecked(Key == 0 || LogBookVehicles.contains(Key));
}

void RecordingPutovky::LoadPerson(int Key, const QString& Caption)
{
    Log << QStringLiteral("LoadPerson %1 %2").arg(Key).arg(Caption);
    Edit11->setText(Caption);
}

void RecordingPutovky::FillServiceLists(int Key, bool Vehicle)
{
    Log << QStringLiteral("FillServiceLists %1 %2").arg(Key).arg(Vehicle);
}

void RecordingPutovky::EnableDoneListCommands(bool Enable)
{
    Log << QStringLiteral("EnableDoneListCommands %1").arg(Enable);
}

void RecordingPutovky::EnablePendingListCommands(bool Enable)
{
    Log << QStringLiteral("EnablePendingListCommands %1").arg(Enable);
}

// Matching the kind plus a blank keeps longer names with the same start out. For "LoadCar" the
// entry "LoadCar 7 1A1 0007" gives "7 1A1 0007"; an entry without arguments gives an empty string,
// so the number of calls stays right.
QStringList RecordingPutovky::Calls(const QString& Kind) const
{
    QStringList calls;
    for (const QString& entry : Log)
        if (entry == Kind || entry.startsWith(Kind + QLatin1Char(' ')))
            calls << entry.mid(Kind.size() + 1);
    return calls;
}

// ---------------------------------------------------------------------------------------------

void LogBookTest::SetUp()
{
    manager = std::make_unique<TMainManager>();
    MainManager = manager.get();
    InstallInOutManager(*manager);
    io = manager->GetInOutManager();
    form = new TMainForm(*io);
    form->Timer1->stop();
    form->Timer2->stop();
    form->resize(1200, 800);
    form->show();
    firmPath = MakeFirm();
    // A failed ASSERT ends SetUp and skips the test body, but TearDown still runs, with window
    // still null.
    ASSERT_FALSE(firmPath.isEmpty());
    io->FirmDatabasePath = firmPath;
    ASSERT_EQ(manager->DataVexlor->CreateConnection(QStringLiteral("Con")), 1);
    manager->DataVexlor->SetConnectionProperty(QStringLiteral("Con"), QStringLiteral("ConnectionString"),
                                               TInOutManager::BuildConnectionString(firmPath));
    ASSERT_EQ(manager->DataVexlor->SetConnectionProperty(QStringLiteral("Con"), QStringLiteral("Connected"),
                                                         QStringLiteral("1")),
              1);
}

QString LogBookTest::MakeFirm()
{
    return CopyOfScriptedFirm(QStringLiteral("logbook/firm.sql"), firmDir.path());
}

void LogBookTest::TearDown()
{
    // The controller frees the main window and its children; nothing is asked meanwhile.
    if (window)
        window->VehicleChanged = window->PersonChanged = false;
    manager.reset();
    MainManager = nullptr;
}

RecordingPutovky* LogBookTest::open()
{
    window = new RecordingPutovky(log);
    window->setWindowTitle(QStringLiteral("Jízdy"));
    window->FormCreate();
    form->AddAgendaWindow(window, QStringLiteral("Jízdy"));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    settle();
    return window;
}

QMdiSubWindow* LogBookTest::sub(QWidget* Window) const
{
    return qobject_cast<QMdiSubWindow*>(Window->parentWidget());
}

QAction* LogBookTest::mainItem(const char* Name) const
{
    return form->Item(QString::fromLatin1(Name));
}

QTreeWidgetItem* LogBookTest::node(vx::logbook::TGroup Group, const QString& Caption) const
{
    QTreeWidgetItem* group = window->GroupNode(Group);
    if (!group)
        return nullptr;
    // A null caption asks for the group itself; an empty but non-null one is looked up like other
    // text.
    if (Caption.isNull())
        return group;
    for (int i = 0; i < group->childCount(); ++i)
        if (group->child(i)->text(0) == Caption)
            return group->child(i);
    return nullptr;
}

void LogBookTest::click(QTreeWidgetItem* Node)
{
    QTreeWidget* tree = (clicked ? clicked : window)->TreeView1;
    // A node in a collapsed group has no rectangle to click, so the group is opened and the node
    // scrolled into view first.
    if (Node->parent())
        Node->parent()->setExpanded(true);
    tree->scrollToItem(Node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(Node).center());
    settle();
}

void LogBookTest::clickTab(vx::logbook::TTab Tab)
{
    // The enum value serves as the tab index, so TTab must keep the order of the pages.
    QTabBar* bar = (clicked ? clicked : window)->PageControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(int(Tab)).center());
    settle();
}

QStringList LogBookTest::boxes()
{
    QStringList texts;
    for (const auto& call : answers.calls())
        texts << call.text;
    answers.clear();
    return texts;
}

// Handling events can queue further ones, such as a layout after a show, hence more than one
// round.
void LogBookTest::settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace vx::test
