// Mouse moves over the demo atlas at zoom 0 on a map window with every frame child (status
// coordinates and object, tooltip rectangle) against the first-hit test alone on the same points;
// painting 5,000 markers of a window against drawing the same 5,000 images with QPainter alone.
#include "mapengine/mapview/draw.h"
#include "mapengine/mapview/frame.h"
#include "mapengine/mapview/users.h"
#include "platform/registry/Registry.h"

#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Drives a map window with synthetic mouse moves and placed markers, and times the plain
// equivalents of both. The first fixture installs the demo atlas, opens a window on it and picks
// random points on its drawing surface; the marker fixture relies on that installation and adds a
// second window. Either one sets ok as its last act, so a failure at any step leaves it false and
// the benchmarks skip themselves. The fixtures are built on first use, before the timed loops.
constexpr int Moves = 10000;

struct Fixture {
    QTemporaryDir settings;
    QWidget widget;
    HWND window = nullptr;
    QWidget* surface = nullptr;
    std::vector<QPoint> points;
    bool ok = false;
    Fixture()
    {
        // Set before the install script starts, because a child process inherits the environment
        // as it is at that moment.
        qputenv("VEXLOR_REGISTRY_DIR", QFile::encodeName(settings.path()));
        QProcess install;
        install.start(QStringLiteral("python3"),
                      {QStringLiteral(VEXLOR_SOURCE_DIR "/tools/mkatlas/install.py"),
                       QStringLiteral(VEXLOR_SOURCE_DIR "/data")});
        QTemporaryFile reg;
        // The order of these tests matters: the output is complete once the script has ended, the
        // temporary file gets its name from open(), and flush() must come before the import reads
        // the file by name.
        if (!install.waitForFinished(60000) || install.exitCode() != 0 || !reg.open() ||
            reg.write(install.readAllStandardOutput()) < 0 || !reg.flush() ||
            !vx::registry::importRegFile(reg.fileName()))
            return;
        widget.resize(800, 600);
        window = vx::win::createWindow(QString::fromLatin1(MapControlClass), nullptr, &widget, 0, {1, 0x3FF});
        if (!window || !MakeAtlasMapWin(window, "CzRep"))
            return;
        widget.show();
        SetMapWindow(window, 15 | MapRecompute, -7500, -14990, 0);
        surface = MapChildWidget(*MapWinOf(window), MapIdPaint);
        std::mt19937 random(11);
        // The ranges come from the surface's size after the window is shown and positioned, so the
        // points lie within it; a surface resized later would no longer match them.
        std::uniform_int_distribution<int> x(0, surface->width() - 1), y(0, surface->height() - 1);
        for (int i = 0; i < Moves; ++i)
            points.emplace_back(x(random), y(random));
        ok = true;
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_MouseMovesOverTheFrame(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("demo atlas not installed");
        return;
    }
    for (auto _ : state)
        for (const QPoint& p : f.points) {
            QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(p), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
            // sendEvent returns after the handlers have run, so their work falls inside the
            // timing; a posted event would merely be queued.
            QCoreApplication::sendEvent(f.surface, &e);
        }
    benchmark::DoNotOptimize(MapStatusText(*MapWinOf(f.window), MapPart::Object));
}
BENCHMARK(BM_MouseMovesOverTheFrame)->Unit(benchmark::kMillisecond);

void BM_FirstHitReference(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("demo atlas not installed");
        return;
    }
    MapWin& win = *MapWinOf(f.window);
    for (auto _ : state)
        for (const QPoint& p : f.points)
            benchmark::DoNotOptimize(MapHitTest(win, POINT{p.x(), p.y()}, false));
}
BENCHMARK(BM_FirstHitReference)->Unit(benchmark::kMillisecond);

constexpr int Markers = 5000;

// A second window over the same view with 5,000 markers of one 16 × 16 icon.
struct MarkerFixture {
    QWidget widget;
    HWND window = nullptr;
    QImage icon;
    std::vector<QPoint> points;
    bool ok = false;
    MarkerFixture()
    {
        // Calling fixture() first puts the atlas in place and provides the folder for the icon
        // file. It also completes before this object, so it is destroyed after it.
        if (!fixture().ok)
            return;
        icon = QImage(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::transparent);
        // The temporary painter ends with this statement, so the drawing is finished before the
        // icon is saved. The red square covers pixels 3 to 12 and leaves a transparent border of
        // 3.
        QPainter(&icon).fillRect(QRect(3, 3, 10, 10), Qt::red);
        const QString file = fixture().settings.filePath(QStringLiteral("pin.ico"));
        if (!QImageWriter(file, "ico").write(icon))
            return;
        widget.resize(800, 600);
        window = vx::win::createWindow(QString::fromLatin1(MapControlClass), nullptr, &widget, 0, {2, 0});
        if (!window || !MakeAtlasMapWin(window, "CzRep"))
            return;
        widget.show();
        SetMapWindow(window, 15 | MapRecompute, -7500, -14990, 0);
        std::mt19937 random(12);
        std::uniform_int_distribution<int> x(0, 799), y(0, 599);
        for (int i = 0; i < Markers; ++i) {
            POINT p{x(random), y(random)};
            // The pixel position is stored before the conversion, which gets p by address; the
            // reference draws at these pixels, while UsrAddObject takes what the conversion leaves
            // in p.
            points.emplace_back(p.x, p.y);
            if (!CalcMapCoord(window, &p, 1, 2) ||
                !UsrAddObject(window, std::uint16_t(i + 1), p.x, p.y, nullptr,
                              QFile::encodeName(file).constData()))
                return;
        }
        ok = true;
    }
};

MarkerFixture& markers()
{
    static MarkerFixture f;
    return f;
}

void BM_PaintMarkers(benchmark::State& state)
{
    MarkerFixture& f = markers();
    if (!f.ok) {
        state.SkipWithError("markers not placed");
        return;
    }
    QImage target(800, 600, QImage::Format_RGB32);
    // One painter serves all iterations, so its setup is not timed and the markers are drawn over
    // those of the previous pass.
    QPainter painter(&target);
    MapWin& win = *MapWinOf(f.window);
    for (auto _ : state)
        MapPaintUsers(win, painter);
}
BENCHMARK(BM_PaintMarkers)->Unit(benchmark::kMillisecond);

void BM_DrawImagesReference(benchmark::State& state)
{
    MarkerFixture& f = markers();
    if (!f.ok) {
        state.SkipWithError("markers not placed");
        return;
    }
    QImage target(800, 600, QImage::Format_RGB32);
    QPainter painter(&target);
    for (auto _ : state)
        for (const QPoint& p : f.points)
            painter.drawImage(p.x() - 8, p.y() - 8, f.icon);
}
BENCHMARK(BM_DrawImagesReference)->Unit(benchmark::kMillisecond);

} // namespace
