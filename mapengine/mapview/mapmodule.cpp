// Module state, window classes and the map window's life.

#include "mapengine/lxuseful/lxuseful.h"
#include "mapengine/mapview/MapWin.h"
#include "mapengine/mapview/atlas.h"
#include "mapengine/mapview/draw.h"
#include "mapengine/mapview/frame.h"
#include "mapengine/mapview/librarytable.h"
#include "mapengine/mapview/messages.h"
#include "mapengine/mapview/users.h"
#include "mapengine/mapview/zoom.h"
#include "platform/registry/Registry.h"
#include "platform/text/Cp1250.h"

#include <QFile>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

using namespace vx::win;

namespace {

// Keeps the library's shared state in one heap record and ties each map window handle to its
// MapWin. Loading the library allocates the work buffer and registers the three window classes;
// WM_CREATE then builds a window's record and WM_DESTROY takes it down, with the table engine
// running from the first window to the last. Other messages and the exports that take a window
// find its record through MapWinOf and give up when it returns null. Unloading undoes the load,
// but the shared record and the registered tables are freed only when no window is left.
struct Module {
    int lastError = 0;
    // A malloc block, so that MapWorkBuffer can grow it with realloc. workSize is its length in
    // bytes and is 0 while there is no block.
    void* work = nullptr;
    std::size_t workSize = 0;
    QImage* icons = nullptr;
    // Set after the first attempt even when it found no picture, so MapIconStrip does not try
    // again on each call.
    bool iconsLoaded = false;
    std::uint16_t iconVersion = 90;
    bool registered[3] = {};
    // Owns the records. Each MapWin has its own heap block, so a reference to one stays valid
    // while other windows come and go.
    std::map<HWND, std::unique_ptr<MapWin>> windows;
    MapTableEngine* engine = nullptr;
    std::vector<std::function<void()>> atUnload; // frees the library's tables
};

// Freed by the library's unload hook when no map window is left; at process exit a window may
// still be there and go after the hook.
Module* moduleData = nullptr;

Module& module()
{
    // Made by whichever caller comes first, so no caller depends on the order in which static
    // constructors run.
    if (!moduleData)
        moduleData = new Module;
    return *moduleData;
}

// The dBase engine of the layer tables: read-only, open failures left to the caller.
class BuiltinEngine : public MapTableEngine {
public:
    bool Init(int version, int second) override
    {
        vx::codebase::Engine& e = MapCodeBase();
        if (vx::codebase::initEngine(&e, nullptr, version, second) != 0)
            return false;
        e.readOnly = 1;
        e.errOpen = 0;
        return true;
    }
    void Release() override { vx::codebase::quitEngine(&MapCodeBase()); }
};

MapTableEngine& engine()
{
    static BuiltinEngine builtin;
    // Looked up on each call, so Release goes to the engine set at that moment, not to the one
    // that was initialised.
    return module().engine ? *module().engine : builtin;
}

QString versionKey(std::uint16_t version)
{
    return version == 80 ? QStringLiteral("SOFTWARE\\Lomaxa\\Kartovia 8.0")
                         : QStringLiteral("SOFTWARE\\Lomaxa\\Kartovia 9.0");
}

// Replaces the strip for the whole library. The old image is deleted first, so a pointer got
// earlier from MapIconStrip must not be used after this.
void loadIcons(std::uint16_t version)
{
    Module& m = module();
    delete m.icons;
    m.icons = nullptr;
    const auto value = vx::registry::readValue(vx::registry::Root::LocalMachine,
                                               versionKey(version) + QStringLiteral("\\lxuseful"),
                                               QStringLiteral("BitmapIcons"));
    if (value && value->type == vx::registry::ValueType::String && !value->text.isEmpty())
        m.icons = BmpLoadFile(QFile::encodeName(value->text).constData());
    // The built-in picture steps in when the registry value is absent, is not a string or is
    // empty, and when its file gave no image. If this fails too, the strip stays null.
    if (!m.icons) {
        QImage builtin(QStringLiteral(":/mapview/ICONS.bmp"));
        if (!builtin.isNull())
            m.icons = new QImage(builtin);
    }
    m.iconVersion = version;
    m.iconsLoaded = true;
}

LRESULT createMapWindow(HWND window)
{
    Module& m = module();
    // The first window starts the engine; later ones share it. The test works because the new
    // window enters the map further down.
    if (m.windows.empty() && !engine().Init(6401, 1477))
        return -1;
    auto win = std::make_unique<MapWin>();
    win->Self = window;
    win->Host = parentWindow(window);
    // When AllocLfS fails, AllocGFs is not run, yet both sets are freed. FreeGFs therefore has to
    // accept a set just as MapWin made it.
    if (!AllocLfS(&win->Lf) || !AllocGFs(&win->Gf)) {
        FreeLfS(&win->Lf);
        FreeGFs(&win->Gf);
        if (m.windows.empty())
            engine().Release();
        return -1;
    }
    win->Gf.Zoom = -1;
    win->Lf.Com.SetNumber = 1;
    MapWin* record = win.get();
    // Entered before the frame is built, so that calls made during MapCreateFrame can find the
    // record through MapWinOf. The raw pointer is taken first because win is null after the move.
    m.windows[window] = std::move(win);
    if (!MapCreateFrame(*record)) {
        MapDestroyFrame(*record);
        FreeLfS(&record->Lf);
        FreeGFs(&record->Gf);
        m.windows.erase(window);
        if (m.windows.empty())
            engine().Release();
        return -1;
    }
    return 0;
}

void destroyMapWindow(HWND window)
{
    Module& m = module();
    const auto it = m.windows.find(window);
    // A window whose creation failed has had its record erased already, so a WM_DESTROY for it
    // ends here.
    if (it == m.windows.end())
        return;
    MapWin& win = *it->second;
    MapDestroyFrame(win);
    MapUsersRelease(win);
    FreeLfS(&win.Lf);
    FreeGFs(&win.Gf);
    MapFreeEngine(win);
    // Erasing deletes the MapWin, so it follows every step that still takes win. The engine stops
    // after that, and only if this was the last window.
    m.windows.erase(it);
    if (m.windows.empty())
        engine().Release();
}

LRESULT mapWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // These two come before the lookup: at WM_CREATE there is no record yet, and destroyMapWindow
    // searches the map itself, without the isWindow test of MapWinOf.
    switch (message) {
    case WM_CREATE:
        return createMapWindow(window);
    case WM_DESTROY:
        destroyMapWindow(window);
        return 0;
    }
    MapWin* win = MapWinOf(window);
    if (!win)
        return 0;
    switch (message) {
    case WM_MAPSETCONFIG:
        return SetConfigMapWin(window, reinterpret_cast<const LfS*>(lParam), BOOL(wParam));
    case WM_MAPSETGFS:
        // While ViewUpdate is set, the set sent is not copied, though the answer is still 1.
        if (win->ViewUpdate)
            return 1;
        return CopyGfStr(&win->Gf, reinterpret_cast<const GFs*>(lParam));
    case WM_MAPSENDACTIVE:
        SendActive(window, BOOL(wParam), reinterpret_cast<void*>(lParam));
        return 0;
    case WM_MAPMOUSEMODE:
    case WM_MAPMOUSEEND:
    case WM_COMMAND:
        return MapWindowMessage(*win, message, wParam, lParam);
    }
    return 0;
}

LRESULT childProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return MapChildProcedure(window, message, wParam, lParam);
}

const char* const classNames[3] = {MapControlClass, MapScaleClass, MapPaintClass};

void unregisterClasses()
{
    Module& m = module();
    // A class that could not be unregistered keeps its flag, so InitMapView skips it and the next
    // call here tries it again.
    for (int i = 2; i >= 0; --i)
        if (m.registered[i] && unregisterClass(QString::fromLatin1(classNames[i])))
            m.registered[i] = false;
}

__attribute__((constructor)) void attach()
{
    Module& m = module();
    m.work = std::malloc(MapWorkStep);
    // A failed malloc is no error here: realloc on a null block acts as malloc, so MapWorkBuffer
    // tries again when first asked.
    m.workSize = m.work ? MapWorkStep : 0;
    InitMapView();
}

__attribute__((destructor)) void detach()
{
    Module& m = module();
    unregisterClasses();
    delete m.icons;
    m.icons = nullptr;
    std::free(m.work);
    m.work = nullptr;
    m.workSize = 0;
    // A window left over still needs its record and the tables, so both stay. Only the classes,
    // the icons and the work buffer have gone by now.
    if (!m.windows.empty())
        return;
    // Runs before the delete because the list is part of the module record. A callback must not
    // call MapFreeAtUnload, as growing the vector would break this loop.
    for (const auto& free : m.atUnload)
        free();
    delete moduleData;
    moduleData = nullptr;
}

} // namespace

MapTableEngine::~MapTableEngine() = default;

void MapFreeAtUnload(std::function<void()> free)
{
    module().atUnload.push_back(std::move(free));
}

void SetMapTableEngine(MapTableEngine* engine)
{
    // The engine is not owned. Change it only while no map window is open, or Init and Release
    // reach different engines; null brings back the built-in one.
    module().engine = engine;
}

MapWin* MapWinOf(HWND window)
{
    Module& m = module();
    const auto it = m.windows.find(window);
    // The map keeps ownership, and the pointer dies with the window. Code that sends a message to
    // the host has to ask again before using it.
    return it != m.windows.end() && isWindow(window) ? it->second.get() : nullptr;
}

int MapWinCount()
{
    return int(module().windows.size());
}

void MapSetLastError(int code)
{
    module().lastError = code;
}

QString MapErrorText(int code)
{
    switch (code) {
    case 0:
        return QStringLiteral("Operace proběhla úspěšně");
    case 1:
        return QStringLiteral("Nelze otevřít zadaný soubor s ikonou");
    case 2:
        return QStringLiteral("Kód již existuje");
    case 3:
        return QStringLiteral("Nelze nalézt okno s mapou");
    case 4:
        return QStringLiteral("Objekt se zadaným kódem neexistuje");
    case MapErrNoMemory:
        return QStringLiteral("Nelze vytvořit paměťový prostor");
    case MapErrObjectType:
        return QStringLiteral("Objekt není popsán v konfiguračním souboru");
    case MapErrOpenFile:
        return QStringLiteral("Nelze otevřít soubor");
    case MapErrCdRom:
        return QStringLiteral("Nelze číst z média CD-ROM");
    case MapErrNoAtlasKey:
        return QStringLiteral("Nelze nalézt data atlasu v registru");
    case MapErrCreateKey:
        return QStringLiteral("Nelze vytvořit data atlasu v registru");
    case MapErrReadValue:
        return QStringLiteral("Nelze načíst nějaká data data atlasu z registru");
    case MapErrWriteValue:
        return QStringLiteral("Nelze uložit nějaká data data atlasu do registru");
    }
    return QString();
}

void* MapWorkBuffer(std::size_t size)
{
    Module& m = module();
    if (size <= m.workSize && m.work)
        return m.work;
    // Rounds up to whole steps: with a step of 100, a request for 101 would give (101 + 99) / 100
    // * 100 = 200. All callers share the block and growth may move it, so a pointer from an
    // earlier call must be dropped.
    const std::size_t grown = (size + MapWorkStep - 1) / MapWorkStep * MapWorkStep;
    void* block = std::realloc(m.work, grown);
    // On failure the old block and its size stay valid, so nothing in the module changes.
    if (!block)
        return nullptr;
    m.work = block;
    m.workSize = grown;
    return block;
}

std::size_t MapWorkBufferSize()
{
    return module().workSize;
}

QImage* MapIconStrip()
{
    Module& m = module();
    if (!m.iconsLoaded)
        loadIcons(m.iconVersion);
    return m.icons;
}

bool MapIsMinimised(const MapWin& win)
{
    const QWidget* frame = windowWidget(win.Self);
    return frame && frame->window()->isMinimized();
}

void MapSurfaceSize(const MapWin& win, int& width, int& height)
{
    const QWidget* frame = windowWidget(win.Self);
    const QWidget* surface = windowWidget(win.Paint);
    // A hidden frame, or one without its surface, takes its size from the window's WID and HEI
    // properties instead.
    if (frame && surface && frame->isVisible()) {
        width = surface->width();
        height = surface->height();
        return;
    }
    width = int(windowProperty(win.Self, QStringLiteral("WID")));
    height = int(windowProperty(win.Self, QStringLiteral("HEI")));
}

void MapNotify(const MapWin& win, std::uint32_t code)
{
    if (!win.Host)
        return;
    // The header lives on the stack, so the host may read it only during the message.
    NMHDR header;
    header.hwndFrom = win.Self;
    header.idFrom = windowId(win.Self);
    header.code = code;
    sendMessage(win.Host, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

extern "C" {

BOOL InitMapView()
{
    Module& m = module();
    for (int i = 0; i < 3; ++i) {
        if (m.registered[i])
            continue;
        const QString name = QString::fromLatin1(classNames[i]);
        m.registered[i] = registerClass(name, i == 0 ? WindowProcedure(mapWindowProcedure)
                                                     : WindowProcedure(childProcedure));
        if (!m.registered[i]) {
            // One failure takes back all three classes, including those registered by an earlier
            // call.
            unregisterClasses();
            return 0;
        }
    }
    return 1;
}

int MapApiGetLastErrorCode()
{
    return module().lastError;
}

int MapApiGetLastErrorString(char* buffer, int length)
{
    const int code = module().lastError;
    if (!buffer || length <= 0)
        return code;
    // Clearing the buffer and copying at most length - 1 bytes leaves a terminator. With code 3
    // and length 6 the caller gets "(#3) " and a zero.
    std::memset(buffer, 0, std::size_t(length));
    const QByteArray text = vx::text::toCp1250(QStringLiteral("(#%1) %2").arg(code).arg(MapErrorText(code)));
    std::memcpy(buffer, text.constData(),
                std::min<std::size_t>(std::size_t(text.size()), std::size_t(length - 1)));
    return code;
}

void* GetMapApiHandle(std::uint16_t which)
{
    return which == 2 ? MapIconStrip() : nullptr;
}

BOOL SetMapApiHandle(void* handle, std::uint16_t which)
{
    if (which != 2 || !handle)
        return 0;
    Module& m = module();
    auto* image = static_cast<QImage*>(handle);
    // Handing back the strip already held must not delete it, as it stays in use.
    if (image != m.icons)
        delete m.icons;
    m.icons = image;
    m.iconsLoaded = true;
    return 1;
}

std::uint32_t EngagedMemory(HWND window)
{
    const MapWin* win = MapWinOf(window);
    if (!win)
        return 0;
    const LfS& lf = win->Lf;
    const GFs& gf = win->Gf;
    // Each product is widened before it is multiplied and the sum is capped, so 5,000,000,000
    // bytes are reported as 4,294,967,295 and do not wrap.
    std::uint64_t bytes = sizeof(MapWin);
    bytes += std::uint64_t(lf.FilNum) * sizeof(LfFil) + std::uint64_t(lf.LdSNum) * sizeof(LfLdS);
    bytes += std::uint64_t(GetNextGrF(&lf)) * sizeof(LfGrF) + std::uint64_t(GetNextObj(&lf)) * sizeof(LfObj);
    bytes += GetNextDat(&lf);
    bytes += std::uint64_t(gf.PntMax) * sizeof(GfPnt) + std::uint64_t(gf.RctMax) * sizeof(GfRct);
    bytes += std::uint64_t(gf.VecMax) * sizeof(GfVec) + std::uint64_t(gf.TxtMax) * sizeof(GfTxt);
    bytes += std::uint64_t(gf.VecFldMax) * sizeof(POINT) + gf.TxtFldMax;
    bytes += std::uint64_t(gf.HitNum) * sizeof(GfHit) + std::uint64_t(GfActCount) * GfActSize;
    return std::uint32_t(std::min<std::uint64_t>(bytes, 0xFFFFFFFFu));
}

std::uint16_t SetDataVersion(HWND window, std::uint16_t version)
{
    MapWin* win = MapWinOf(window);
    if (!win)
        return 90;
    if (version == 80 || version == 90)
        win->DataVersion = version;
    // Runs even when the version was refused: 85 leaves DataVersion as it was but still reloads
    // its icons. The strip is shared, so the change shows in all map windows.
    loadIcons(win->DataVersion);
    return win->DataVersion;
}

BOOL GetCurrentAtlas(HWND window, char* buffer)
{
    const MapWin* win = MapWinOf(window);
    if (!win || !buffer)
        return 0;
    // The caller's buffer needs 9 bytes: 8 are copied whatever the length of the name, then the
    // terminator.
    std::memcpy(buffer, win->Lf.Com.Atlas, 8);
    buffer[8] = '\0';
    return 1;
}

} // extern "C"
