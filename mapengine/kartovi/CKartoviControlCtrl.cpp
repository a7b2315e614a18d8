/*
 * Wraps a map window in a Qt widget and drives it through the table of library functions in m_api.
 * The control first makes a window of its own, whose procedure receives the creation and
 * notification messages, and the map window is then made under it on the child widget m_mapWidget.
 * An atlas, position, zoom or label switch set before the map exists is kept in a member, and
 * onCreate hands it over. The public methods do their work inside onThread and check m_map first
 * wherever they need the map. Texts cross to the library as code page 1250 bytes and mostly come
 * back in fixed-size buffers.
 */
#include "mapengine/kartovi/CKartoviControlCtrl.h"

#include "mapengine/kartovi/KartoviStrings.h"
#include "mapengine/mapview/frame.h"
#include "mapengine/mapview/messages.h"
#include "platform/text/Cp1250.h"
#include "platform/win/MessageBox.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

using namespace vx::win;

namespace {

constexpr std::uintptr_t MapWindowId = 101;
constexpr std::uint32_t MapWindowStyle = 0x23F;
// Combined with MapKeepZoom or MapKeepPosition below when only one half of the view is to change.
constexpr std::uint32_t ModePosition = 15;
// Size of each coordinate text buffer; the library is not told it in the position calls, so it
// must hold the longest text that those calls write.
constexpr int TextSize = 128;
// The two lengths cut only texts that wait for the map; once the map exists, texts are passed on
// whole.
constexpr qsizetype PendingAtlasLength = 8;
constexpr qsizetype PendingPositionLength = 15;

const QString ControlProperty = QStringLiteral("KartoviControl");

// Controls of this library, and the window class of their own windows (one per loaded copy of
// the library, as a class belongs to its module).
std::mutex instancesLock;
// Counted only under instancesLock: the step from 0 to 1 registers the window class and the step
// back to 0 removes it.
int instances = 0;

// Each loaded copy of the library has its own instances variable, so its address in hexadecimal
// makes the class name differ between copies in one process.
QString controlClass()
{
    static const QString name = QStringLiteral("KartoviControlWindow-%1").arg(quintptr(&instances), 0, 16);
    return name;
}

bool given(const QString& text)
{
    return !text.isEmpty();
}

// Callers take constData() of the returned temporary, which lives until the end of the full call
// expression. A pointer stored from it would dangle after that statement.
QByteArray bytes(const QString& text)
{
    return vx::text::toCp1250(text);
}

// Needs zero-terminated data; null gives an empty string.
QString text(const char* data)
{
    return data ? vx::text::fromCp1250(QByteArray(data)) : QString();
}

// Reads up to the first zero or to size, whichever comes first, so a buffer filled to its last
// byte is not read past its end.
QString text(const char* data, std::size_t size)
{
    return vx::text::fromCp1250(data, qsizetype(strnlen(data, size)));
}

} // namespace

// Only registers the class and binds the library; the windows follow at the first show or at an
// explicit CreateControlWindow.
CKartoviControlCtrl::CKartoviControlCtrl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("KartoviControl"));
    {
        // The lock covers both the count and the registration, so a second control cannot go on
        // before the class exists.
        const std::lock_guard<std::mutex> guard(instancesLock);
        if (instances++ == 0)
            registerClass(controlClass(), &CKartoviControlCtrl::procedure);
    }
    QString box;
    // The address of a function in this module tells folderOf which library's folder to use. A
    // failed bind is reported, but the control is still constructed.
    if (!m_api.Bind(Library::folderOf(reinterpret_cast<const void*>(&controlClass)), &box))
        messageBox(nullptr, box, KartoviString(202), MB_OK | MB_ICONEXCLAMATION);
}

// The order matters: the map closes first, then the control's own window, and only then is the
// library unloaded, so no window of this control remains when its functions go away.
CKartoviControlCtrl::~CKartoviControlCtrl()
{
    CloseControl();
    if (m_self)
        destroyWindow(m_self);
    m_self = nullptr;
    m_api.Library.unload();
    bool last = false;
    {
        const std::lock_guard<std::mutex> guard(instancesLock);
        // Decrements first and compares after: with two controls alive the first to go gets 1 and
        // leaves the class registered, the second gets 0 and removes it.
        last = --instances == 0;
        if (last)
            unregisterClass(controlClass());
    }
    // Runs once the lock has been released, for the last control only, and only if the routing
    // library provided the function.
    if (last && Routing().RoutingExitInstance)
        Routing().RoutingExitInstance();
}

// At WM_CREATE, lParam is the control itself, as CreateControlWindow passes it, and not a creation
// structure. It is stored as a window property so that later messages can find their control.
LRESULT CKartoviControlCtrl::procedure(HWND window, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_CREATE) {
        auto* self = reinterpret_cast<CKartoviControlCtrl*>(lParam);
        setWindowProperty(window, ControlProperty, reinterpret_cast<std::intptr_t>(self));
        // Must be set before onCreate, which makes the map window as a child of m_self while
        // createWindow has not yet returned. Nothing else sets m_self to a window.
        self->m_self = window;
        return self->onCreate();
    }
    auto* self = reinterpret_cast<CKartoviControlCtrl*>(windowProperty(window, ControlProperty));
    // The property is missing until WM_CREATE has been handled, so earlier messages find no
    // control and are dropped.
    if (self && message == WM_NOTIFY && lParam)
        self->onNotify(reinterpret_cast<const NMHDR*>(lParam));
    return 0;
}

// Returns 0 when the window exists or was made and -1 when it could not be made. A map that failed
// to open still gives 0, because onCreate reports that itself.
int CKartoviControlCtrl::CreateControlWindow()
{
    return onThread([this] {
        if (m_self)
            return 0;
        m_creating = true;
        const HWND made = createWindow(controlClass(), nullptr, this, reinterpret_cast<LPARAM>(this), {});
        m_creating = false;
        if (!made) {
            // The WM_CREATE handler may already have set m_self, so a failed creation has to clear
            // it; the next show can then try again.
            m_self = nullptr;
            return -1;
        }
        if (isVisible())
            placeMapWindow();
        return 0;
    });
}

// Returns 0 on each path, so the control's own window stays even without a map; the other methods
// then find m_map null and do nothing or return a neutral value.
int CKartoviControlCtrl::onCreate()
{
    if (m_api.Failed)
        return 0;
    m_mapWidget = new QWidget(this);
    m_mapWidget->setObjectName(QStringLiteral("MapControlWindow%1").arg(MapWindowId));
    // Stays hidden until placeMapWindow gives it its size and shows it.
    m_mapWidget->hide();
    m_mapWidget->setGeometry(rect());
    m_map = createWindow(QString::fromLatin1(MapControlClass), m_self, m_mapWidget, 0,
                         {MapWindowId, MapWindowStyle});
    if (!m_map) {
        // Undoes the half-made state and marks the library as failed, which also keeps
        // GetInstalledMapsCombo from asking it for names.
        delete m_mapWidget;
        m_mapWidget = nullptr;
        m_api.Failed = 1;
        messageBox(this, KartoviString(205), KartoviString(202), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    m_api.UsrDrawLabels(m_map, m_objectDrawLabels ? 1 : 0, 0);
    // A waiting position or zoom is used only together with a waiting atlas, so without one there
    // is nothing more to apply.
    if (m_pendingAtlas.isEmpty())
        return 0;
    m_api.MakeAtlasMapWin(m_map, bytes(m_pendingAtlas).constData());
    m_pendingAtlas.clear();

    std::int32_t x = 0, y = 0;
    // Both coordinates are needed, and the conversion works only now that the map exists. If it
    // fails, position is false and the zoom alone may still be applied.
    bool position = given(m_pendingX) && given(m_pendingY) && toPoint(m_pendingX, m_pendingY, x, y);
    const bool zoom = m_pendingZoom != -1;
    // Four cases: position and zoom 5 set both; a position alone passes zoom 0 with MapKeepZoom;
    // zoom 5 alone passes 0, 0 with MapKeepPosition; neither just has the view recomputed. The
    // zeros are fillers beside the keep flags, not a target.
    if (position && zoom)
        m_api.SetMapWindow(m_map, ModePosition, x, y, m_pendingZoom);
    else if (position)
        m_api.SetMapWindow(m_map, ModePosition | MapKeepZoom, x, y, 0);
    else if (zoom)
        m_api.SetMapWindow(m_map, ModePosition | MapKeepPosition, 0, 0, m_pendingZoom);
    else
        m_api.SetMapWindow(m_map, MapRecompute, 0, 0, 0);
    return 0;
}

// Called after creation and on each show and resize, so it must accept being called before the map
// exists or again with nothing changed.
void CKartoviControlCtrl::placeMapWindow()
{
    if (!m_map || !m_mapWidget)
        return;
    m_mapWidget->setGeometry(0, 0, width(), height());
    m_mapWidget->show();
}

void CKartoviControlCtrl::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first show creates the windows if the program has not done so already. With m_self set,
    // later shows only place the map.
    if (!m_self)
        CreateControlWindow();
    placeMapWindow();
}

void CKartoviControlCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeMapWindow();
}

void CKartoviControlCtrl::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && m_mapWidget)
        m_mapWidget->setEnabled(isEnabled());
}

// Destroys the map window before the widget it lies on. Both pointers are cleared, so a second
// call, such as the destructor's after an explicit close, does nothing. The control's own window
// stays, and with m_self set a later show does not make the map anew.
void CKartoviControlCtrl::CloseControl()
{
    onThread([this] {
        if (m_map)
            destroyWindow(m_map);
        m_map = nullptr;
        delete m_mapWidget;
        m_mapWidget = nullptr;
    });
}

// Properties

QString CKartoviControlCtrl::BubbleHelpText()
{
    return onThread([this] { return m_bubbleHelpText; });
}

void CKartoviControlCtrl::SetBubbleHelpText(const QString& value)
{
    onThread([&] { m_bubbleHelpText = value; });
}

// Sets or clears one bit and leaves the others: clearing bit 0x4 in 0x23F gives 0x23B. Only the
// low 16 bits go through the widget's property. Without a map nothing happens here, though the
// calling setter has already stored its value.
void CKartoviControlCtrl::setStyleBit(std::uint32_t bit, bool on)
{
    if (!m_map)
        return;
    const std::uint32_t style = windowStyle(m_map);
    const std::uint32_t changed = on ? style | bit : style & ~bit;
    // the frame takes the new style from its widget and lays itself out again
    if (m_mapWidget)
        m_mapWidget->setProperty("MapStyle", uint(changed & 0xFFFF));
    else
        setWindowStyle(m_map, changed);
}

// The getters of the rulers, scroll bars, toolbar and status bar answer from members and not from
// the window's style, so they give the last value set even when there is no map.
bool CKartoviControlCtrl::ShowRulers()
{
    return onThread([this] { return m_showRulers; });
}

void CKartoviControlCtrl::SetShowRulers(bool show)
{
    onThread([&] {
        m_showRulers = show;
        setStyleBit(MapStyleRulers, show);
    });
}

bool CKartoviControlCtrl::ShowScrollBars()
{
    return onThread([this] { return m_showScrollBars; });
}

void CKartoviControlCtrl::SetShowScrollBars(bool show)
{
    onThread([&] {
        m_showScrollBars = show;
        setStyleBit(MapStyleScroll, show);
    });
}

bool CKartoviControlCtrl::ShowToolbar()
{
    return onThread([this] { return m_showToolbar; });
}

void CKartoviControlCtrl::SetShowToolbar(bool show)
{
    onThread([&] {
        m_showToolbar = show;
        setStyleBit(MapStyleToolBar, show);
    });
}

bool CKartoviControlCtrl::ShowStatusBar()
{
    return onThread([this] { return m_showStatusBar; });
}

void CKartoviControlCtrl::SetShowStatusBar(bool show)
{
    onThread([&] {
        m_showStatusBar = show;
        setStyleBit(MapStyleStatus, show);
    });
}

bool CKartoviControlCtrl::ObjectDrawLabels()
{
    return onThread([this] { return m_objectDrawLabels; });
}

void CKartoviControlCtrl::SetObjectDrawLabels(bool draw)
{
    onThread([&] {
        m_objectDrawLabels = draw;
        // Without a map the value just waits in the member, and onCreate passes it on when the map
        // is made.
        if (m_map)
            m_api.UsrDrawLabels(m_map, draw ? 1 : 0, 1);
    });
}

bool CKartoviControlCtrl::ShowBubbleHelp()
{
    return onThread([this] { return m_showBubbleHelp; });
}

void CKartoviControlCtrl::SetShowBubbleHelp(bool show)
{
    onThread([&] {
        m_showBubbleHelp = show;
        if (m_map)
            m_api.StartBubbleHelp(m_map, show ? 1 : 0);
    });
}

bool CKartoviControlCtrl::LockMapWindow()
{
    return onThread([this] { return m_lockMapWindow; });
}

void CKartoviControlCtrl::SetLockMapWindow(bool lock)
{
    onThread([&] {
        m_lockMapWindow = lock;
        if (m_map)
            m_api.LockMapWindowUpdate(m_map, lock ? 1 : 0);
    });
}

qint16 CKartoviControlCtrl::DataVersion()
{
    return onThread([this] { return m_dataVersion; });
}

// Keeps the version that the library answers with, which need not be the one asked for; without a
// map it becomes 90 whatever was asked. GetInstalledMapsCombo lists the atlases for this stored
// value.
void CKartoviControlCtrl::SetDataVersion(qint16 version)
{
    onThread([&] {
        m_dataVersion = m_map ? qint16(m_api.SetDataVersion(m_map, std::uint16_t(version))) : qint16(90);
    });
}

// Gives an empty array when there is no map or the library reports no atlas; callers use that as
// the test for an open atlas. Blanks around the name are trimmed.
QByteArray CKartoviControlCtrl::currentAtlas()
{
    char buffer[16] = {};
    if (!m_map || !m_api.GetCurrentAtlas(m_map, buffer))
        return {};
    return QByteArray(buffer, qsizetype(strnlen(buffer, sizeof buffer))).trimmed();
}

QString CKartoviControlCtrl::Atlas()
{
    return onThread([this] { return vx::text::fromCp1250(currentAtlas()); });
}

void CKartoviControlCtrl::SetAtlas(const QString& atlas)
{
    onThread([&] {
        // An empty name is ignored, so this setter cannot close an atlas or clear a waiting one.
        if (!given(atlas))
            return;
        if (!m_map) {
            m_pendingAtlas = atlas.left(PendingAtlasLength);
            return;
        }
        // Read before the switch, because the waypoints and routes to be deleted belong to the old
        // atlas and are addressed by its name. Each routing function is optional and is checked on
        // its own.
        const QByteArray current = currentAtlas();
        RoutingBinding& routing = Routing();
        if (!current.isEmpty()) {
            if (routing.RoutingDeleteWaypoints)
                routing.RoutingDeleteWaypoints(m_map, current.constData(), 1, 1, 1);
            if (routing.RoutingDeleteAllMapRoutes)
                routing.RoutingDeleteAllMapRoutes(m_map, current.constData());
        }
        m_api.MakeAtlasMapWin(m_map, bytes(atlas).constData());
        m_pendingAtlas.clear();
    });
}

// Converts a pair of coordinate texts into map numbers, which needs the open map window. px and py
// are written only on success, so a failed call leaves the caller's values alone.
bool CKartoviControlCtrl::toPoint(const QString& x, const QString& y, std::int32_t& px, std::int32_t& py)
{
    if (!m_map)
        return false;
    std::int32_t cx = 0, cy = 0;
    if (!m_api.StringCoordToKartovia(m_map, bytes(x).constData(), bytes(y).constData(), &cx, &cy))
        return false;
    px = cx;
    py = cy;
    return true;
}

QString CKartoviControlCtrl::XPos()
{
    return onThread([this] {
        char x[TextSize] = {}, y[TextSize] = {};
        if (!m_map)
            return QString();
        // The library gives both texts in one call; the one not wanted is dropped.
        m_api.GetCurrentPosition(m_map, x, y);
        return text(x, sizeof x);
    });
}

QString CKartoviControlCtrl::Ypos()
{
    return onThread([this] {
        char x[TextSize] = {}, y[TextSize] = {};
        if (!m_map)
            return QString();
        m_api.GetCurrentPosition(m_map, x, y);
        return text(y, sizeof y);
    });
}

void CKartoviControlCtrl::SetXPos(const QString& value)
{
    onThread([&] {
        if (!given(value))
            return;
        if (!m_map) {
            m_pendingX = value.left(PendingPositionLength);
            return;
        }
        char x[TextSize] = {}, y[TextSize] = {};
        // A point needs both coordinates, so the current Y is read back as text and converted
        // together with the new X. If the conversion fails, the map does not move. SetYpos does
        // the same with the roles exchanged.
        m_api.GetCurrentPosition(m_map, x, y);
        std::int32_t px = 0, py = 0;
        if (toPoint(value, text(y, sizeof y), px, py))
            m_api.SetMapWindow(m_map, ModePosition | MapKeepZoom, px, py, 0);
    });
}

void CKartoviControlCtrl::SetYpos(const QString& value)
{
    onThread([&] {
        if (!given(value))
            return;
        if (!m_map) {
            m_pendingY = value.left(PendingPositionLength);
            return;
        }
        char x[TextSize] = {}, y[TextSize] = {};
        m_api.GetCurrentPosition(m_map, x, y);
        std::int32_t px = 0, py = 0;
        if (toPoint(text(x, sizeof x), value, px, py))
            m_api.SetMapWindow(m_map, ModePosition | MapKeepZoom, px, py, 0);
    });
}

// The zoom is the return value of GetCurrentPosition, whose two texts are dropped here. Without a
// map or an atlas the answer is -1.
qint16 CKartoviControlCtrl::Zoom()
{
    return onThread([this] {
        if (!m_map || currentAtlas().isEmpty())
            return qint16(-1);
        char x[TextSize] = {}, y[TextSize] = {};
        return qint16(m_api.GetCurrentPosition(m_map, x, y));
    });
}

void CKartoviControlCtrl::SetZoom(qint16 zoom)
{
    onThread([&] {
        if (m_map)
            m_api.SetMapWindow(m_map, ModePosition | MapKeepPosition, 0, 0, zoom);
        else
            m_pendingZoom = zoom;
    });
}

qint16 CKartoviControlCtrl::CoordinatesType()
{
    return onThread([this] { return m_map ? qint16(m_api.GetCoordType(m_map)) : qint16(-1); });
}

void CKartoviControlCtrl::SetCoordinatesType(qint16 type)
{
    onThread([&] {
        if (m_map)
            m_api.SetCoordType(m_map, std::uint16_t(type));
    });
}

QString CKartoviControlCtrl::CoordinatesString()
{
    return onThread([this] {
        char buffer[512] = {};
        if (!m_map)
            return QString();
        m_api.GetCoordTypeString(m_map, buffer, int(sizeof buffer));
        return text(buffer, sizeof buffer);
    });
}

// User objects

void CKartoviControlCtrl::ObjectAdd(qint16 Code, const QString& X, const QString& Y, const QString& Label,
                                    const QString& IconFile)
{
    onThread([&] {
        std::int32_t x = 0, y = 0;
        // toPoint stands last because it needs the map and should see only non-empty texts. A
        // negative code is refused, since as an unsigned 16-bit number -1 would become 65535. The
        // label may be empty, the icon may not.
        if (!m_map || Code < 0 || !given(X) || !given(Y) || !given(IconFile) || !toPoint(X, Y, x, y))
            return;
        m_api.UsrAddObject(m_map, std::uint16_t(Code), x, y, bytes(Label).constData(),
                           bytes(IconFile).constData());
    });
}

void CKartoviControlCtrl::ObjectDelete(qint16 Code)
{
    onThread([&] {
        if (m_map)
            m_api.UsrDeleteObject(m_map, std::uint16_t(Code));
    });
}

void CKartoviControlCtrl::ObjectSetPosition(qint16 Code, const QString& X, const QString& Y)
{
    onThread([&] {
        std::int32_t x = 0, y = 0;
        // The last argument of UsrUpdateObject selects what changes: 1 the position, 2 the label,
        // 4 the icon, 8 the state. The arguments for the other parts are passed as zero or null.
        if (m_map && given(X) && given(Y) && toPoint(X, Y, x, y))
            m_api.UsrUpdateObject(m_map, std::uint16_t(Code), x, y, nullptr, nullptr, 0, 1);
    });
}

void CKartoviControlCtrl::ObjectSetIcon(qint16 Code, const QString& IconFile)
{
    onThread([&] {
        if (m_map && given(IconFile))
            m_api.UsrUpdateObject(m_map, std::uint16_t(Code), 0, 0, nullptr, bytes(IconFile).constData(), 0,
                                  4);
    });
}

void CKartoviControlCtrl::ObjectSetLabel(qint16 Code, const QString& Label)
{
    onThread([&] {
        // An empty label is ignored, so this call cannot remove a label.
        if (m_map && given(Label))
            m_api.UsrUpdateObject(m_map, std::uint16_t(Code), 0, 0, bytes(Label).constData(), nullptr, 0, 2);
    });
}

void CKartoviControlCtrl::ObjectSetState(qint16 Code, qint16 State)
{
    onThread([&] {
        if (m_map)
            m_api.UsrUpdateObject(m_map, std::uint16_t(Code), 0, 0, nullptr, nullptr, std::uint16_t(State),
                                  8);
    });
}

void CKartoviControlCtrl::ObjectEnsureVisible(qint16 Code)
{
    onThread([&] {
        if (m_map)
            m_api.UsrEnsureVisible(m_map, std::uint16_t(Code));
    });
}

void CKartoviControlCtrl::ObjectSetAllObjectsStatus(qint16 Status)
{
    onThread([&] {
        if (m_map)
            m_api.UsrAllObjectsStatus(m_map, std::uint16_t(Status), 1);
    });
}

void CKartoviControlCtrl::ObjectDeleteAll()
{
    onThread([&] {
        if (m_map)
            m_api.UsrDeleteAllObjects(m_map);
    });
}

QString CKartoviControlCtrl::ObjectGetPosition(qint16 iKod)
{
    return onThread([&] {
        char x[TextSize] = {}, y[TextSize] = {};
        if (!m_map || !m_api.UsrGetObjectPos(m_map, std::uint16_t(iKod), x, y))
            return QString();
        return text(x, sizeof x) + QLatin1Char(',') + text(y, sizeof y);
    });
}

// Combo boxes

void CKartoviControlCtrl::GetInstalledMapsCombo(QComboBox* combo)
{
    onThread([&] {
        if (!combo)
            return;
        combo->clear();
        // The list is cleared before this check, so a failed library leaves an empty box and not
        // old entries.
        if (m_api.Failed)
            return;
        AtlasNames names{};
        m_api.RegGetNames(&names, std::uint16_t(m_dataVersion));
        for (std::int32_t i = 0; i < names.Count && names.Names; ++i) {
            const QString name = text(names.Names[i].Name, sizeof names.Names[i].Name);
            const QString key = text(names.Names[i].Key, sizeof names.Names[i].Key);
            // Entries lacking a name or a key are skipped; the others read as the name followed by
            // the key in square brackets.
            if (!name.isEmpty() && !key.isEmpty())
                combo->addItem(QStringLiteral("%1 [%2]").arg(name, key));
        }
        // The name array belongs to the library and must be released by it, after the loop has
        // copied the texts into the box.
        m_api.FreeNames(&names);
    });
}

void CKartoviControlCtrl::GetAvailableCoordinatesCombo(QComboBox* combo)
{
    onThread([&] {
        if (!combo)
            return;
        combo->clear();
        // This entry with data 1 is present even without a map; the library adds its own entries
        // only when there is one.
        combo->addItem(KartoviString(206), 1);
        if (m_map)
            m_api.FillCoordinatesCombo(m_map, combo);
    });
}

// Map methods

QString CKartoviControlCtrl::pointText(std::int32_t x, std::int32_t y, bool second)
{
    // One library call writes both texts, and second chooses Y over X.
    char xt[TextSize] = {}, yt[TextSize] = {};
    m_api.MapNumToString(m_map, x, y, xt, yt);
    return second ? text(yt, sizeof yt) : text(xt, sizeof xt);
}

QString CKartoviControlCtrl::GetCursorXPos()
{
    return onThread([this] {
        POINT p;
        if (!m_map)
            return QString();
        // The library gives the cursor as map numbers, which pointText turns into text in the
        // map's current notation.
        m_api.GetCursorCoordinates(m_map, &p);
        return pointText(p.x, p.y, false);
    });
}

QString CKartoviControlCtrl::GetCursorYPos()
{
    return onThread([this] {
        POINT p;
        if (!m_map)
            return QString();
        m_api.GetCursorCoordinates(m_map, &p);
        return pointText(p.x, p.y, true);
    });
}

bool CKartoviControlCtrl::SwitchLayer(const QString& ChId, qint16 bDraw, qint16 bRedraw)
{
    return onThread([&] {
        if (!m_map || !given(ChId))
            return false;
        // Only 1 counts as on: 2 or -1 is passed to the library as 0.
        return m_api.SetLayer(m_map, bytes(ChId).constData(), bDraw == 1 ? 1 : 0, bRedraw == 1 ? 1 : 0) != 0;
    });
}

qint16 CKartoviControlCtrl::ObjectZoomRange(const QString& ChId, qint16 Id, qint16 ZoomMin, qint16 ZoomMax,
                                            qint16)
{
    return onThread([&] {
        if (m_map && given(ChId))
            m_api.SetObjectZoomRange(m_map, bytes(ChId).constData(), std::uint16_t(Id),
                                     std::uint16_t(ZoomMin), std::uint16_t(ZoomMax), 1);
        // The result is 0 in all cases, so callers cannot tell from it whether the range was set.
        return qint16(0);
    });
}

qint16 CKartoviControlCtrl::RefreshDatabase(const QString& ChId, const QString& chTextField,
                                            const QString& chDbPath, qint16)
{
    return onThread([&] {
        if (m_map && given(ChId) && given(chDbPath))
            m_api.UpdateDatabase(m_map, bytes(ChId).constData(), bytes(chTextField).constData(),
                                 bytes(chDbPath).constData(), 1);
        // As in ObjectZoomRange, the 0 says nothing about success.
        return qint16(0);
    });
}

qint16 CKartoviControlCtrl::FitMapWindow(const QString& left, const QString& top, const QString& right,
                                         const QString& bottom)
{
    return onThread([&] {
        RECT r;
        // The corners are converted as two pairs, left with top and right with bottom. A missing
        // text or a failed conversion returns 0 before the library is asked to move the map.
        if (!m_map || !given(left) || !given(top) || !given(right) || !given(bottom) ||
            !toPoint(left, top, r.left, r.top) || !toPoint(right, bottom, r.right, r.bottom))
            return qint16(0);
        return qint16(m_api.FitMapWindow(m_map, &r));
    });
}

QString CKartoviControlCtrl::FindNearestObject(const QString& ChId, const QString& X, const QString& Y,
                                               const QString& dBASECon)
{
    return onThread([&] {
        std::int32_t x = 0, y = 0;
        if (!m_map || !given(ChId) || !given(X) || !given(Y) || !toPoint(X, Y, x, y))
            return QString();
        // The result is copied into a QString at once, and a null answer becomes an empty string.
        return text(m_api.NearestObject(m_map, bytes(ChId).constData(), x, y, bytes(dBASECon).constData()));
    });
}

QString CKartoviControlCtrl::ScreenToMap(qint32 scX, qint32 scY)
{
    return onThread([&] {
        char x[TextSize] = {}, y[TextSize] = {};
        if (m_map)
            m_api.ScrToMap(m_map, scX, scY, x, y);
        // Without a map both buffers stay empty and the result is a lone comma, not an empty
        // string, so callers should not test it with isEmpty().
        return text(x, sizeof x) + QLatin1Char(',') + text(y, sizeof y);
    });
}

QString CKartoviControlCtrl::MapToScreen(const QString& chMapX, const QString& chMapY)
{
    return onThread([&] {
        POINT p;
        if (!m_map || !given(chMapX) || !given(chMapY) ||
            !m_api.MapToScr(m_map, &p, bytes(chMapX).constData(), bytes(chMapY).constData()))
            return QString();
        // Screen numbers are joined by a comma, so 120 and 45 give "120,45"; a failed conversion
        // gives an empty string instead.
        return QStringLiteral("%1,%2").arg(p.x).arg(p.y);
    });
}

void CKartoviControlCtrl::DrawMapToDeviceContext(qint32 width, qint32 height, QPainter* hdc)
{
    onThread([&] {
        // The painter stays the caller's, and a null one is ignored.
        if (m_map && hdc)
            m_api.PaintToHDC(m_map, hdc, width, height);
    });
}

void CKartoviControlCtrl::AboutBox()
{
    onThread([this] {
        // The dialog lives on the stack and owns the label, layout and buttons, so they all go
        // when exec() returns.
        QDialog box(this);
        box.setObjectName(QStringLiteral("AboutKartoviDlg"));
        box.setWindowTitle(QStringLiteral("About Kartovi Map Control"));
        auto* layout = new QVBoxLayout(&box);
        auto* label = new QLabel(QStringLiteral("Kartovi Map Control, Version 2.0"), &box);
        label->setObjectName(QStringLiteral("Label1"));
        layout->addWidget(label);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
        connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
        layout->addWidget(buttons);
        box.exec();
    });
}
