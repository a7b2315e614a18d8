/*
 * Builds what the map window tests run on: layer-set files, atlas keys, folder trees and live map
 * windows. Descriptions from ldfDesc go to writeLdfs, which passes them as JSON to a Python child
 * process, so the bytes the library parses come from separate code. AtlasFolders ties the pieces
 * together: its install writes a key whose folder values point into the same temporary tree that
 * the sets are written to. A test constructs AtlasFolders first, adds keys and files, and loads
 * the atlas last. installExtent and openDemoWindow fill a window without that tree.
 */
#include "tests/mapengine/mapview/MapViewFixtures.h"

#include "platform/registry/Registry.h"

#include <QDir>
#include <QWidget>

#include <cstdlib>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryFile>

#include <cstring>

namespace mapviewtest {

namespace {

QString sourceDir()
{
    return qEnvironmentVariable("VEXLOR_SOURCE_DIR");
}

// Numbers the host window classes, so that two fixtures alive in one test register different class
// names.
int hostCount = 0;

} // namespace

bool writeLdfs(const LdfFiles& files, QString* error)
{
    QJsonArray list;
    for (const auto& [path, desc] : files)
        list.append(QJsonArray{path, desc});
    QTemporaryFile json(QDir::temp().filePath(QStringLiteral("ldf-XXXXXX.json")));
    // The flush matters: the child opens the file by name and would otherwise miss what still sits
    // in the write buffer. The file is deleted when `json` leaves scope, so the child has to
    // finish before the return.
    if (!json.open() || json.write(QJsonDocument(list).toJson()) < 0 || !json.flush()) {
        if (error)
            *error = QStringLiteral("cannot write ") + json.fileName();
        return false;
    }
    const QString script = QStringLiteral("import json, sys\n"
                                          "sys.path.insert(0, sys.argv[1])\n"
                                          "import ldf\n"
                                          "for path, desc in json.load(open(sys.argv[2])):\n"
                                          "    open(path, 'wb').write(ldf.ldf_bytes(desc))\n");
    QProcess writer;
    writer.start(
        QStringLiteral("python3"),
        {QStringLiteral("-c"), script, sourceDir() + QStringLiteral("/tools/mkatlas"), json.fileName()});
    // A python3 that does not start or runs beyond 60 seconds makes waitForFinished false. The
    // exit status is tested as well because an exit code means something only after a normal exit.
    const bool ok = writer.waitForFinished(60000) && writer.exitStatus() == QProcess::NormalExit &&
                    writer.exitCode() == 0;
    if (!ok && error)
        *error = QString::fromUtf8(writer.readAllStandardError());
    return ok;
}

// Kind 1 carries the extent, scale and background itself; the other kinds name the atlas they
// belong to instead. The id "Sidla" gives the layer "Sidla layer" with the graphic file "sidla".
QJsonObject ldfDesc(int kind, const QString& title, const QString& atlas, const QStringList& layerIds)
{
    QJsonObject d{{"title", title}, {"kind", kind}, {"map_code", "TEST"}};
    if (kind == 1) {
        d["extent"] = QJsonArray{-100000, -50000, 100000, 50000};
        d["metres_per_unit"] = 2.5;
        d["background"] = 0x00CCFFFF;
    } else {
        d["atlas"] = atlas;
    }
    QJsonArray layers;
    for (const QString& id : layerIds) {
        QJsonObject type{{"code", 0x3000},
                         {"name", id + " line"},
                         {"base", QJsonArray{0, 1000}},
                         {"display", QJsonArray{0, 500}},
                         {"style", QJsonObject{{"inner", 255}}}};
        QJsonObject file{
            {"name", id.toLower()}, {"zoom", QJsonArray{0, 1000}}, {"box", QJsonArray{-10, -20, 30, 40}}};
        layers.append(QJsonObject{{"name", id + " layer"},
                                  {"id", id},
                                  {"table", id.toLower()},
                                  {"flags", 2},
                                  {"files", QJsonArray{file}},
                                  {"types", QJsonArray{type}}});
    }
    d["layers"] = layers;
    return d;
}

void writeAtlasKey(const QString& atlas, const QVariantMap& values, int version)
{
    const QString key =
        QStringLiteral("SOFTWARE\\Lomaxa\\Kartovia %1\\Data\\").arg(version == 80 ? "8.0" : "9.0") + atlas;
    vx::registry::createKey(vx::registry::Root::LocalMachine, key);
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.value().typeId() == QMetaType::QString)
            vx::registry::writeString(vx::registry::Root::LocalMachine, key, it.key(), it.value().toString());
        else
            vx::registry::writeDWord(vx::registry::Root::LocalMachine, key, it.key(), it.value().toUInt());
    }
}

AtlasFolders::AtlasFolders()
{
    // The settings member is constructed before this body runs, so the common path below goes to
    // the store of this object.
    for (const char* folder : {"cfg", "data", "ext", "mod", "common"})
        QDir(m_dir.path()).mkdir(QString::fromLatin1(folder));
    vx::registry::writeString(vx::registry::Root::LocalMachine,
                              QStringLiteral("SOFTWARE\\Lomaxa\\Kartovia 9.0\\Data"),
                              QStringLiteral("CommPath"), path("common"));
}

// "DatPath" gets a closing slash on purpose, which the loader is expected to remove. The casts
// turn negative coordinates into their 32-bit pattern, as the key holds unsigned numbers.
void AtlasFolders::install(const QString& atlas, const QString& main, int zoom, int x, int y)
{
    writeAtlasKey(atlas, {{"Name", atlas + " atlas"},
                          {"Preview", QString()},
                          {"AktCfg", main},
                          {"CfgPath", path("cfg")},
                          {"DatPath", path("data") + "/"},
                          {"ExtPath", path("ext")},
                          {"ModPath", path("mod")},
                          {"MultPath", QString()},
                          {"Zoom", zoom},
                          {"X", std::uint32_t(x)},
                          {"Y", std::uint32_t(y)}});
}

MapWindowFixture::MapWindowFixture(int width, int height)
{
    const QString hostClass = QStringLiteral("TestMapHost%1").arg(++hostCount);
    // The lambda keeps `this`, so the fixture has to stay at its address while the host lives. It
    // copies the code out at once, as the header behind lParam belongs to the sender.
    vx::win::registerClass(
        hostClass, [this](HWND, vx::win::UINT message, vx::win::WPARAM wParam, vx::win::LPARAM lParam) {
            if (message == vx::win::WM_NOTIFY) {
                notified.push_back(reinterpret_cast<const vx::win::NMHDR*>(lParam)->code);
                senders.push_back(wParam);
            }
            return vx::win::LRESULT(0);
        });
    host = vx::win::createWindow(hostClass);
    window = vx::win::createWindow(QString::fromLatin1(MapControlClass), host, nullptr, 0, {101, 0x23F});
    vx::win::setWindowProperty(window, QStringLiteral("WID"), width);
    vx::win::setWindowProperty(window, QStringLiteral("HEI"), height);
}

MapWindowFixture::~MapWindowFixture()
{
    // The class name is read while the host still exists, and the class is unregistered only after
    // its window is gone.
    const QString hostClass = vx::win::windowClass(host);
    vx::win::destroyWindow(host);
    vx::win::unregisterClass(hostClass);
}

void installExtent(HWND window, const char* atlas, std::int32_t left, std::int32_t top, std::int32_t right,
                   std::int32_t bottom)
{
    LfS set{};
    AllocLfS(&set);
    // The set starts zeroed and one byte is held back, so a name that is cut still ends in NUL.
    std::strncpy(set.Com.Atlas, atlas, sizeof set.Com.Atlas - 1);
    set.Com.Left = left;
    set.Com.Top = top;
    set.Com.Right = right;
    set.Com.Bottom = bottom;
    set.Com.MetresPerUnit = 10;
    SetConfigMapWin(window, &set, 1);
    FreeLfS(&set);
}

int differingPixels(const QImage& got, const QImage& want)
{
    if (got.size() != want.size())
        return -1;
    int differing = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) {
            const QRgb a = got.pixel(x, y), b = want.pixel(x, y);
            // The comparison yields 0 or 1, which is added. Black against (16, 16, 16) sums to 48
            // and does not count; (17, 16, 16) sums to 49 and does.
            differing += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                             std::abs(qBlue(a) - qBlue(b)) >
                         48;
        }
    return differing;
}

HWND openDemoWindow(QWidget& widget, QString* error)
{
    // The keys come first because MakeAtlasMapWin looks the atlas up in them.
    if (!vx::test::installDemoAtlasKeys(error))
        return nullptr;
    widget.resize(800, 600);
    const HWND window =
        vx::win::createWindow(QString::fromLatin1(MapControlClass), nullptr, &widget, 0, {77, 0x3FF});
    if (!window || !MakeAtlasMapWin(window, "CzRep")) {
        if (error)
            *error = QStringLiteral("the map window over the demo atlas was not made");
        vx::win::destroyWindow(window);
        return nullptr;
    }
    widget.show();
    return window;
}

} // namespace mapviewtest
