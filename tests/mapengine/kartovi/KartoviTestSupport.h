#pragma once
// The map control as the tests make it: loaded at run time from a folder (the build's program
// folder, or a folder of copies), a routing module double that records its calls, and the
// control's windows.

#include "mapengine/kartovi/DKartoviControl.h"
#include "mapengine/kartovi/KartoviBinding.h"
#include "platform/win/Library.h"

#include <QString>
#include <QThread>

#include <memory>
#include <string>
#include <vector>

namespace kartovitest {

// The build's program folder.
QString binFolder();

// The control library of one folder, loaded for the life of the process.
class ControlLibrary {
public:
    // False with the reason when the library or its factory is missing.
    bool load(const QString& folder, QString* error = nullptr);
    std::unique_ptr<_DKartoviControl> create(QWidget* parent = nullptr) const;
    // Replaces the routing module of this library's controls (null: the module beside it).
    void setRouting(const RoutingBinding* functions) const;

private:
    vx::win::Library m_library;
    CreateKartoviControlFunction m_create = nullptr;
    void (*m_setRouting)(const RoutingBinding*) = nullptr;
};

// The library in the build's program folder.
ControlLibrary& builtControl();

// The control's own window and its map window (child 101); null when there is none.
vx::win::HWND controlWindow(_DKartoviControl& control);
vx::win::HWND mapWindow(_DKartoviControl& control);

// A routing module that records each call ("add ATLAS TYPE X Y", "delete ATLAS A B C",
// "compute ATLAS", "length ATLAS ID", "time ATLAS ID", "description ATLAS ID", "free",
// "highlight ATLAS ID", "clear ATLAS ID", "forget ATLAS ID", "forgetall ATLAS", "street ATLAS X Y",
// "exit"). Compute answers ComputeResult; length 1000 × id, time 60 × id.
struct RoutingDouble {
    RoutingDouble();
    ~RoutingDouble();
    RoutingBinding Functions;
    static std::vector<std::string>& Log();
    static int& ComputeResult();
    // The thread the last computation ran on.
    static QThread*& ComputeThread();
};

} // namespace kartovitest
