/*
 * Drives the real log-book window through its menu actions and checks the outcome with SQL on the
 * program's open connection. SetUp adds to the log-book fixture an agenda factory, a dialog
 * double, a scripted input box and three units. openTrips() sets trips, so it has to come before
 * item(), treeItem() and addVolume(). Answers for the input box go in through inputs, and its
 * questions come out in prompts.
 */
#include "registersupport.h"

#include "vexmain/app/TProgramAgendaFactory.h"
#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/ado/Connection.h"

#include <QAction>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace vx::test {

namespace {

TProgramAgendaFactory& Agendas()
{
    // Static, so it outlives the main windows of single tests, which are given only its address.
    static TProgramAgendaFactory factory;
    return factory;
}

QSqlDatabase Firm()
{
    return MainManager->DataVexlor->ConnectionsList->GetConnection(QStringLiteral("Con"))->database();
}

} // namespace

void RegisterTest::SetUp()
{
    LogBookTest::SetUp();
    form->AgendaFactory = &Agendas();
    io->Dialogs = &dialogs;
    form->InputBox = [this](const QString& Caption, const QString& Prompt, const QString& Value) {
        prompts << Caption + QLatin1Char('|') + Prompt + QLatin1Char('|') + Value;
        // With no answer queued the box returns the value it was offered, as if confirmed
        // unchanged; otherwise the answers are used up from the front.
        if (inputs.empty())
            return Value;
        const QString answer = inputs.front();
        inputs.erase(inputs.begin());
        return answer;
    };
    // cm3 is the base unit: the other two name its klic 1 in idklic, and koeficient counts cm3, so
    // 2 dm3 are 2000.
    exec(QStringLiteral("INSERT INTO mj (klic, idklic, nazev, koeficient) VALUES (1, 0, 'cm3', 1)"));
    exec(QStringLiteral("INSERT INTO mj (klic, idklic, nazev, koeficient) VALUES (2, 1, 'dm3', 1000)"));
    exec(QStringLiteral("INSERT INTO mj (klic, idklic, nazev, koeficient) VALUES (3, 1, 'm3', 1000000)"));
}

void RegisterTest::TearDown()
{
    // Nothing is asked while the program closes.
    if (trips)
        trips->VehicleChanged = trips->PersonChanged = false;
    io->Dialogs = nullptr;
    LogBookTest::TearDown();
}

TChildPutovky* RegisterTest::openTrips()
{
    mainItem("Puovky1")->trigger();
    settle();
    // The first entry of ChildOrder() is taken for the window just opened; the cast gives null for
    // another kind of window.
    const auto children = form->ChildOrder();
    trips = children.isEmpty() ? nullptr : qobject_cast<TChildPutovky*>(children.first()->widget());
    EXPECT_NE(trips, nullptr);
    // Sends the base fixture's click() and clickTab() to this window, as window is set only by
    // open().
    clicked = trips;
    if (trips) {
        children.first()->showMaximized();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(trips));
    }
    settle();
    return trips;
}

void RegisterTest::exec(const QString& Sql)
{
    QSqlQuery q(Firm());
    EXPECT_TRUE(q.exec(Sql)) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
}

QStringList RegisterTest::rows(const QString& Sql)
{
    QSqlQuery q(Firm());
    EXPECT_TRUE(q.exec(Sql)) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
    QStringList out;
    while (q.next()) {
        QStringList columns;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            if (v.isNull()) {
                columns << QString();
            } else if (v.typeId() == QMetaType::Double) {
                // A whole 1000 prints as "1000" and gets ".0"; 0.5 has its point already, and an
                // exponent form such as 1e+20 is left as it is.
                QString text = QString::number(v.toDouble(), 'g', 15);
                if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
                    text += QStringLiteral(".0");
                columns << text;
            } else {
                columns << v.toString();
            }
        }
        out << columns.join(QLatin1Char('|'));
    }
    return out;
}

QString RegisterTest::value(const QString& Sql)
{
    const QStringList all = rows(Sql);
    // A query without rows gives "(none)", which keeps it apart from a first row whose only column
    // is empty.
    return all.isEmpty() ? QStringLiteral("(none)") : all.first();
}

QTreeWidgetItem* RegisterTest::item(vx::logbook::TGroup Group, const QString& Caption) const
{
    QTreeWidgetItem* group = trips->GroupNode(Group);
    if (!group || Caption.isNull())
        return group;
    for (int i = 0; i < group->childCount(); ++i)
        if (group->child(i)->text(0) == Caption)
            return group->child(i);
    return nullptr;
}

QAction* RegisterTest::treeItem(const char* Name) const
{
    return trips->PopupMenu1->findChild<QAction*>(QString::fromLatin1(Name));
}

void RegisterTest::addVolume(const QString& Unit, const QString& Count)
{
    trips->PageControl2->setCurrentWidget(trips->ListView4->parentWidget());
    trips->Vloit2->trigger();
    settle();
    QTreeWidget* picker = trips->ListView5;
    EXPECT_TRUE(picker->isVisible());
    const QList<QTreeWidgetItem*> found = picker->findItems(Unit, Qt::MatchExactly);
    EXPECT_EQ(found.size(), 1) << Unit.toStdString();
    if (!found.isEmpty())
        picker->setCurrentItem(found.first());
    QTest::keyClick(picker, Qt::Key_Return);
    settle();
    if (!Count.isNull()) {
        // Queued before the action asks for it; an answer still waiting in inputs would be taken
        // first. A null Count skips the question.
        inputs.push_back(Count);
        trips->Zmnaobjemu1->trigger();
    }
}

} // namespace vx::test
