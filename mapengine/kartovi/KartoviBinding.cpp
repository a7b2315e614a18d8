/*
 * Resolves function pointers by name from two shared libraries. Bind fills one control's map
 * window pointers and stops with a message at the first stage that fails. Routing() hands out one
 * process-wide table instead, loaded on first use under routingLock, unless a replacement has been
 * set.
 */
#include "mapengine/kartovi/KartoviBinding.h"

#include "mapengine/kartovi/KartoviStrings.h"

#include <mutex>

const char* const MapViewFunctionNames[44] = {
#define KARTOVI_NAME(name) #name,
    KARTOVI_MAPVIEW_FUNCTIONS(KARTOVI_NAME)
#undef KARTOVI_NAME
};

// Binding goes on past a missing name, as Failed is tested after the whole list. Bind never clears
// Failed, so start again with a fresh object.
bool MapViewBinding::Bind(const QString& folder, QString* boxText)
{
    const QString file = QStringLiteral("libmapview.so");
    if (!Library.loadFrom(folder, file)) {
        // For the folder /opt/maps the text ends in "library: /opt/maps/libmapview.so".
        Failed = 1;
        *boxText = QStringLiteral("%1 %2/%3").arg(KartoviString(201), folder, file);
        return false;
    }
#define KARTOVI_BIND(name)                                                                                   \
    if (!Library.bind(#name, name))                                                                          \
        Failed = 1;
    KARTOVI_MAPVIEW_FUNCTIONS(KARTOVI_BIND)
#undef KARTOVI_BIND
    if (Failed) {
        *boxText = KartoviString(203);
        return false;
    }
    // This calls the member pointer just bound, so it must stay behind the Failed test.
    if (!InitMapView()) {
        Failed = 1;
        *boxText = KartoviString(204);
        return false;
    }
    return true;
}

namespace {

std::mutex routingLock;
const RoutingBinding* replaced = nullptr;

} // namespace

RoutingBinding& Routing()
{
    static RoutingBinding* module = nullptr;
    const std::lock_guard<std::mutex> guard(routingLock);
    // Tested before loading, so a replacement set early keeps the real module from being loaded.
    if (replaced)
        return *const_cast<RoutingBinding*>(replaced);
    if (!module) {
        // Kept for the life of the process: the routing module holds windows and settings.
        module = new RoutingBinding;
        // The address of Routing itself tells which folder this code was loaded from. A failed
        // load is not tried again, because module is already set.
        if (module->Library.loadFrom(vx::win::Library::folderOf(reinterpret_cast<const void*>(&Routing)),
                                     QStringLiteral("libruvo.so"))) {
#define KARTOVI_BIND(name) module->Library.bind(#name, module->name);
            KARTOVI_ROUTING_FUNCTIONS(KARTOVI_BIND)
#undef KARTOVI_BIND
        }
    }
    return *module;
}

void KartoviSetRoutingFunctions(const RoutingBinding* functions)
{
    // The pointer is kept without a copy, so the caller's table must outlive its use.
    const std::lock_guard<std::mutex> guard(routingLock);
    replaced = functions;
}
