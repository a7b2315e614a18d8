/*
 * Opens the program without a firm, shows an atlas in its distribution window and lets tests click
 * on the map and compare screen points with map coordinates. SetUp prepares the atlas keys, icons,
 * library folder and control factory before it opens the window, which then has to hold the real
 * map control. The helpers work on the pointers SetUp leaves in the fixture.
 */
#include "atlaswindow.h"

#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/database/TKartoviControl.h"
#include "vexmain/shell/TKartoviControlWidget.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace vx::test {

void AtlasWindowTest::SetUp()
{
    QString why;
    ASSERT_TRUE(installDemoAtlasKeys(&why)) << why.toStdString();
    // The marker icons lie beside the program.
    const QDir data(qEnvironmentVariable("VEXLOR_SOURCE_DIR") + QStringLiteral("/data"));
    for (const QString& icon : data.entryList({QStringLiteral("*.ICO")}, QDir::Files))
        QFile::copy(data.filePath(icon), folder.filePath(icon));
    TKartoviControlWidget::SetLibraryFolder(qEnvironmentVariable("VEXLOR_BIN_DIR"));
    TKartoviControl::SetFactory(&TKartoviControlWidget::Make);
    program = std::make_unique<PlanningProgram>(QString(), true);
    w = program->OpenWindow();
    ASSERT_NE(w, nullptr);
    d = w->Distribution;
    ASSERT_NE(d, nullptr);
    real = dynamic_cast<TKartoviControlWidget*>(w->KartoviControl1);
    ASSERT_NE(real, nullptr) << "the window has no real map control";
    w->showMaximized();
    w->OpenMap(QStringLiteral("CzRep"), 90);
    w->PageControl2->setCurrentWidget(w->TabSheet5);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(program->Form));
    QCoreApplication::processEvents();
    surface = real->Widget()->findChild<QWidget*>(QStringLiteral("MapPaintWindow100"));
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(surface->isVisible());
    ASSERT_GT(surface->width(), 200);
    ASSERT_GT(surface->height(), 200);
}

void AtlasWindowTest::TearDown()
{
    // The program goes first, while the factory that its window was opened with is still set; the
    // null factory then keeps the real map control out of later tests.
    program.reset();
    TKartoviControl::SetFactory(nullptr);
}

void AtlasWindowTest::click(QPoint at)
{
    EXPECT_TRUE(QTest::qWaitFor([this] { return !w->Timer1->isActive(); }, 30000));
    QCursor::setPos(surface->mapToGlobal(at));
    QTest::mouseClick(surface, Qt::LeftButton, {}, at);
}

QPoint AtlasWindowTest::onScreen(const QString& x, const QString& y)
{
    // The control answers with text such as "120,45"; an answer that does not split into two parts
    // gives (-1, -1).
    const QStringList xy = real->Control()->MapToScreen(x, y).split(QLatin1Char(','));
    return xy.size() == 2 ? QPoint(xy[0].toInt(), xy[1].toInt()) : QPoint(-1, -1);
}

void AtlasWindowTest::expectAt(const QString& x, const QString& y, QPoint at, const char* what)
{
    const QPoint shown = onScreen(x, y);
    // The Manhattan length adds both distances: one pixel off each way makes 2 and passes, two and
    // one make 3 and fail.
    EXPECT_LE((shown - at).manhattanLength(), 2)
        << what << ": " << x.toStdString() << "," << y.toStdString() << " shows at " << shown.x() << ","
        << shown.y() << ", clicked " << at.x() << "," << at.y();
}

QAction* AtlasWindowTest::mapItem(const char* name) const
{
    return w->PopupMenu1->findChild<QAction*>(QString::fromLatin1(name));
}

} // namespace vx::test
