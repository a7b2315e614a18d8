/*
 * Loads the map control's library at run time, wraps its entry points for the tests, and builds a
 * routing module out of lambdas that append one line of text per call. A test makes controls
 * through builtControl, hands a RoutingDouble's Functions to setRouting and then reads Log. The
 * log, the id that compute answers and the thread it ran on are function-local statics, because
 * the lambdas capture nothing and have no object to reach them through. Two doubles alive at once
 * would share them, and making the second clears what the first recorded.
 */
#include "KartoviTestSupport.h"

#include <QDir>
#include <QWidget>

#include <cstdlib>
#include <cstring>

namespace kartovitest {

QString binFolder()
{
    // The canonical path has its symbolic links resolved, and is empty when the folder does not
    // exist.
    return QDir(qEnvironmentVariable("VEXLOR_BIN_DIR")).canonicalPath();
}

bool ControlLibrary::load(const QString& folder, QString* error)
{
    // The chain stops at the first step that fails, so the error text below is read straight after
    // that step.
    const bool loaded = m_library.loadFrom(folder, QStringLiteral("libkartovi.so")) &&
                        m_library.bind(CreateKartoviControlName, m_create) &&
                        m_library.bind("KartoviSetRoutingFunctions", m_setRouting);
    if (!loaded && error)
        *error = m_library.errorText();
    return loaded;
}

std::unique_ptr<_DKartoviControl> ControlLibrary::create(QWidget* parent) const
{
    return std::unique_ptr<_DKartoviControl>(m_create ? m_create(parent) : nullptr);
}

void ControlLibrary::setRouting(const RoutingBinding* functions) const
{
    if (m_setRouting)
        m_setRouting(functions);
}

ControlLibrary& builtControl()
{
    // Never deleted, so controls and the routing module can rely on it until the process ends. A
    // library that was not found shows up later, as a null control from create.
    static ControlLibrary* library = [] {
        auto* made = new ControlLibrary;
        made->load(binFolder());
        return made;
    }();
    return *library;
}

vx::win::HWND controlWindow(_DKartoviControl& control)
{
    return vx::win::windowOfWidget(control.Widget());
}

vx::win::HWND mapWindow(_DKartoviControl& control)
{
    const vx::win::HWND self = controlWindow(control);
    return self ? vx::win::dialogItem(self, 101) : nullptr;
}

namespace {

void note(const std::string& line)
{
    RoutingDouble::Log().push_back(line);
}

std::string atlas(const char* name)
{
    // Building a std::string from a null pointer is undefined, so a null atlas gets a text of its
    // own in the log.
    return name ? name : "(null)";
}

} // namespace

std::vector<std::string>& RoutingDouble::Log()
{
    static std::vector<std::string> log;
    return log;
}

int& RoutingDouble::ComputeResult()
{
    static int result = 7;
    return result;
}

QThread*& RoutingDouble::ComputeThread()
{
    static QThread* thread = nullptr;
    return thread;
}

RoutingDouble::RoutingDouble()
{
    // The statics outlive each double, so a new one resets all three; otherwise a test would see
    // the calls of the test before it.
    Log().clear();
    ComputeResult() = 7;
    ComputeThread() = nullptr;
    Functions.RoutingAddWaypoint = [](vx::win::HWND, const char* a, std::int32_t type, std::int32_t x,
                                      std::int32_t y, const char*) {
        note("add " + atlas(a) + " " + std::to_string(type) + " " + std::to_string(x) + " " +
             std::to_string(y));
    };
    Functions.RoutingDeleteWaypoints = [](vx::win::HWND, const char* a, int s, int t, int e) {
        note("delete " + atlas(a) + " " + std::to_string(s) + " " + std::to_string(t) + " " +
             std::to_string(e));
    };
    Functions.RoutingComputeRoute = [](vx::win::HWND, const char* a) {
        note("compute " + atlas(a));
        // Lets a test check that a call made on another thread was carried over to the control's
        // own.
        ComputeThread() = QThread::currentThread();
        return std::int32_t(ComputeResult());
    };
    Functions.RoutingDeleteRoute = [](vx::win::HWND, const char* a, std::int32_t id) {
        note("forget " + atlas(a) + " " + std::to_string(id));
    };
    Functions.RoutingDeleteAllMapRoutes = [](vx::win::HWND, const char* a) { note("forgetall " + atlas(a)); };
    Functions.RoutingHighlightRoute = [](vx::win::HWND, const char* a, std::int32_t id) {
        note("highlight " + atlas(a) + " " + std::to_string(id));
        return std::int32_t(1);
    };
    Functions.RoutingClearRoute = [](vx::win::HWND, const char* a, std::int32_t id) {
        note("clear " + atlas(a) + " " + std::to_string(id));
        return std::int32_t(1);
    };
    Functions.RoutingGetRouteTime = [](const char* a, std::int32_t id) {
        note("time " + atlas(a) + " " + std::to_string(id));
        // Derived from the id, so a wrong id shows in the result: 7 gives 420.
        return std::int32_t(60 * id);
    };
    Functions.RoutingGetRouteLength = [](const char* a, std::int32_t id) {
        note("length " + atlas(a) + " " + std::to_string(id));
        return std::uint32_t(1000 * id);
    };
    Functions.RoutingGetNearestStreet = [](vx::win::HWND, const char* a, std::int32_t x, std::int32_t y,
                                           std::uint32_t* code, char* name) {
        note("street " + atlas(a) + " " + std::to_string(x) + " " + std::to_string(y));
        *code = 1234;
        std::strcpy(name, "Hlavn\xed"); // Hlavní in Windows-1250
        return 1;
    };
    Functions.RoutingGetRouteDescription = [](vx::win::HWND, const char* a, std::int32_t id) -> const char* {
        note("description " + atlas(a) + " " + std::to_string(id));
        // The caller owns this copy until it hands it to RoutingFreeRouteDescription, hence malloc
        // here and free there. The text takes 12 characters and the terminator, which fits in 16.
        char* copy = static_cast<char*>(std::malloc(16));
        std::strcpy(copy, "Start\r\nC\xedl\r\n"); // "Cíl"
        return copy;
    };
    Functions.RoutingFreeRouteDescription = [](const char* text) {
        note("free");
        std::free(const_cast<char*>(text));
    };
    Functions.RoutingExitInstance = [] { note("exit"); };
}

RoutingDouble::~RoutingDouble() = default;

} // namespace kartovitest
