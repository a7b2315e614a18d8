#pragma once
// Fixtures of the map window library's tests: layer-set files from the independent writer
// (tools/mkatlas), atlas keys, and a map window under a host that records its notifications.

#include "mapengine/mapview/MapWin.h"
#include "tests/common/TestSupport.h"

#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include <vector>

namespace mapviewtest {

// Writes each description as a layer-set file with the writer of tools/mkatlas (one run for
// all); false with the reason.
using LdfFiles = QList<QPair<QString, QJsonObject>>;
bool writeLdfs(const LdfFiles& files, QString* error = nullptr);
// A description: one layer per entry of `layerIds`, each with one graphic file and one type.
QJsonObject ldfDesc(int kind, const QString& title, const QString& atlas, const QStringList& layerIds);

// Writes the values of an atlas key under "Kartovia 9.0\Data" (8.0 for version 80): texts as
// strings, numbers as 32-bit values.
void writeAtlasKey(const QString& atlas, const QVariantMap& values, int version = 90);

// A fresh settings store and folders cfg, data, ext, mod, common for one atlas.
class AtlasFolders {
public:
    AtlasFolders();
    QString path(const QString& folder) const { return m_dir.filePath(folder); }
    // The atlas key with all folders, "AktCfg" = main and a start view.
    void install(const QString& atlas, const QString& main, int zoom = 1000, int x = 0, int y = 0);

private:
    vx::test::ScopedSettingsFolder m_settings;
    QTemporaryDir m_dir;
};

// A map window with a host window that records the codes of the notifications it receives.
class MapWindowFixture {
public:
    explicit MapWindowFixture(int width = 800, int height = 600);
    ~MapWindowFixture();
    HWND window = nullptr;
    HWND host = nullptr;
    MapWin& win() const { return *MapWinOf(window); }
    std::vector<std::uint32_t> notified; // notification codes
    std::vector<std::uintptr_t> senders; // their sender ids
};

// A layer set with the extent and atlas name only, for view tests without files.
void installExtent(HWND window, const char* atlas, std::int32_t left, std::int32_t top, std::int32_t right,
                   std::int32_t bottom);

// A shown 800 × 600 map window of style 0x3FF on the widget over the demo atlas (its keys
// installed first); null with the reason when that fails.
HWND openDemoWindow(QWidget& widget, QString* error);

// Pixels whose summed channel difference exceeds 48; -1 when the sizes differ.
int differingPixels(const QImage& got, const QImage& want);

} // namespace mapviewtest
