/*
 * Joins a native map window to Qt: calls made on the interface go down to the map window library
 * through m_api, and the window's notifications come back up through onNotify as signals. The
 * routing members share one path. They enter onThread, ask currentAtlas and the routing module for
 * what they need, and give up with a neutral result when something is absent. The handle m_map is
 * the state they have in common, and it may be null before creation and after closing. It is
 * therefore read inside the work that onThread runs, not before it.
 */
#pragma once
// The map control: a widget that hosts one map window of the map window library as its only
// child and offers the automation interface _DKartoviControl over it. The map window library is
// loaded from the control's own folder when the control is made; the routing module beside it is
// called for the routing members. Members called from another thread run on the control's
// thread, the caller waiting.

#include "mapengine/kartovi/DKartoviControl.h"
#include "mapengine/kartovi/KartoviBinding.h"
#include "platform/win/BlockingCall.h"

#include <QMetaObject>
#include <QThread>
#include <QWidget>

#include <type_traits>

// QWidget has to stay the first base, because Qt's meta-object compiler expects the QObject side
// first under multiple inheritance. Both bases have virtual destructors, so deleting through
// either pointer destroys the whole control.
class CKartoviControlCtrl : public QWidget, public _DKartoviControl {
    Q_OBJECT
public:
    explicit CKartoviControlCtrl(QWidget* parent = nullptr);
    ~CKartoviControlCtrl() override;

    QString BubbleHelpText() override;
    void SetBubbleHelpText(const QString& text) override;
    bool ShowRulers() override;
    void SetShowRulers(bool show) override;
    bool ShowScrollBars() override;
    void SetShowScrollBars(bool show) override;
    bool ShowToolbar() override;
    void SetShowToolbar(bool show) override;
    bool ShowStatusBar() override;
    void SetShowStatusBar(bool show) override;
    bool ObjectDrawLabels() override;
    void SetObjectDrawLabels(bool draw) override;
    bool ShowBubbleHelp() override;
    void SetShowBubbleHelp(bool show) override;
    bool LockMapWindow() override;
    void SetLockMapWindow(bool lock) override;
    qint16 DataVersion() override;
    void SetDataVersion(qint16 version) override;
    QString Atlas() override;
    void SetAtlas(const QString& atlas) override;
    QString XPos() override;
    void SetXPos(const QString& x) override;
    QString Ypos() override;
    void SetYpos(const QString& y) override;
    qint16 Zoom() override;
    void SetZoom(qint16 zoom) override;
    qint16 CoordinatesType() override;
    void SetCoordinatesType(qint16 type) override;
    QString CoordinatesString() override;

    void ObjectAdd(qint16 Code, const QString& X, const QString& Y, const QString& Label,
                   const QString& IconFile) override;
    void ObjectDelete(qint16 Code) override;
    void ObjectSetPosition(qint16 Code, const QString& X, const QString& Y) override;
    void ObjectSetIcon(qint16 Code, const QString& IconFile) override;
    void ObjectSetLabel(qint16 Code, const QString& Label) override;
    void ObjectSetState(qint16 Code, qint16 State) override;
    void ObjectEnsureVisible(qint16 Code) override;
    void ObjectSetAllObjectsStatus(qint16 Status) override;
    void ObjectDeleteAll() override;
    // X and Y are accepted but not used by the implementation. The answer is the found position as
    // two texts with a space between, or an empty text.
    QString LocateOnePostcode(const QString& Postcode, const QString& X, const QString& Y,
                              qint16 SetMapPosition) override;
    void GetInstalledMapsCombo(QComboBox* hwndCombo) override;
    void GetAvailableCoordinatesCombo(QComboBox* hwndCombo) override;
    qint32 RoutingCalculatePostcodeRoute(const QString& chPCDFrom, const QString& chPCDThrough,
                                         const QString& chPCDTo) override;
    qint32 RoutingGetTime(qint32 idRoute) override;
    qint32 RoutingGetLength(qint32 idRoute) override;
    QString RoutingGetDescription(qint32 idRoute) override;
    qint32 RoutingHighlightRoute(qint32 idRoute) override;
    void RoutingDeleteRoute(qint32 idRoute) override;
    QString GetCursorXPos() override;
    QString GetCursorYPos() override;
    bool SwitchLayer(const QString& ChId, qint16 bDraw, qint16 bRedraw) override;
    qint16 ObjectZoomRange(const QString& ChId, qint16 Id, qint16 ZoomMin, qint16 ZoomMax,
                           qint16 bRedraw) override;
    qint16 RefreshDatabase(const QString& ChId, const QString& chTextField, const QString& chDbPath,
                           qint16 bRedraw) override;
    void RoutingAddWaypoint(qint16 sType, const QString& chX, const QString& chY) override;
    void RoutingDeleteWaypoints(qint16 bDeparture, qint16 bThrough, qint16 bDestination) override;
    qint32 RoutingCalculateRoute() override;
    QString RoutingGetNearestStreet(const QString& X, const QString& Y) override;
    qint16 FitMapWindow(const QString& left, const QString& top, const QString& right,
                        const QString& bottom) override;
    QString FindNearestObject(const QString& ChId, const QString& X, const QString& Y,
                              const QString& dBASECon) override;
    QString ObjectGetPosition(qint16 iKod) override;
    void RoutingHideRoute(qint32 idRoute) override;
    void AboutBox() override;
    QString ScreenToMap(qint32 scX, qint32 scY) override;
    QString MapToScreen(const QString& chMapX, const QString& chMapY) override;
    void DrawMapToDeviceContext(qint32 width, qint32 height, QPainter* hdc) override;

    // The two bases lie at different addresses in the object, so a host gets the widget from here
    // and must not cast the interface pointer by force.
    QWidget* Widget() override { return this; }
    int CreateControlWindow() override;
    void CloseControl() override;

    // The map window; null while there is none.
    vx::win::HWND MapWindow() const { return m_map; }
    // The control's own window, the map window's parent; null before creation.
    vx::win::HWND ControlWindow() const { return m_self; }

signals:
    // The codes are cut to 16 bits, which matches the short codes that ObjectAdd takes.
    void UserObjectClick(qint16 Code, qint16 Poradi);
    void UserObjectDoubleClick(qint16 Code);
    // One click can send several of these, one for each object hit, and then a last one with code
    // -1 and an empty layer id that marks the end.
    void ObjectClick(qint32 Code, const QString& ChId);
    void ObjectDoubleClick(qint32 Code, const QString& ChId);
    void PosChanged();
    // The vertices are internal coordinates as "x,y " pairs, not texts in the current coordinate
    // type.
    void UserSelectedArea(const QString& Coordinates);
    // Asks the host for a tooltip while the map window waits. The text is read as soon as the emit
    // returns, so a handler must be connected directly. A queued one would come too late for this
    // tooltip.
    void GetBubbleHelpText(const QString& chX, const QString& chY, const QString& ChId, qint32 Code);
    void MapLButtonDown(const QString& chX, const QString& chY);
    void MapRButtonDown(const QString& chX, const QString& chY);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Static because the window system calls a window procedure without an object.
    static vx::win::LRESULT procedure(vx::win::HWND window, vx::win::UINT message, vx::win::WPARAM wParam,
                                      vx::win::LPARAM lParam);
    int onCreate();
    // The header is the start of a larger record whose type follows from its code, so a new code
    // needs the matching cast.
    void onNotify(const vx::win::NMHDR* header);
    void placeMapWindow();
    void setStyleBit(std::uint32_t bit, bool on);
    // Text to internal point in the current coordinate type; false when it does not convert.
    bool toPoint(const QString& x, const QString& y, std::int32_t& px, std::int32_t& py);
    // Callers ask twice for the same point: false for the x text, true for the y text.
    QString pointText(std::int32_t x, std::int32_t y, bool second);
    // Callers keep the returned array in a local while its constData pointer is in use, and treat
    // an empty one as having no atlas to route in.
    QByteArray currentAtlas();
    // A postcode's point in internal coordinates; the caller puts the coordinate type back.
    bool postcodePoint(const QString& postcode, POINT& point, bool needType4);

    // Runs the work on the control's thread.
    template <typename F> auto onThread(F&& work) -> decltype(work())
    {
        using R = decltype(work());
        // A caller already on the control's thread runs the work in place, since waiting for its
        // own thread to pick the work up would never end.
        if (QThread::currentThread() == thread())
            return work();
        // A void result cannot be stored in a variable, so that case gets its own branch.
        // Capturing by reference is sound in both branches only because the caller waits until the
        // work is done.
        if constexpr (std::is_void_v<R>) {
            vx::win::callBlocking(this, [&] { work(); });
        } else {
            // The result type needs a default value. The type comes from the lambda itself, which
            // is why lambdas with several returns spell out qint32(0) or QString() to make them
            // agree.
            R result{};
            vx::win::callBlocking(this, [&] { result = work(); });
            return result;
        }
    }

    // Read after GetBubbleHelpText has been emitted. When no handler replaces it, the previous
    // text is shown again.
    QString m_bubbleHelpText;
    bool m_showRulers = false;
    bool m_showScrollBars = true;
    bool m_showToolbar = false;
    bool m_showStatusBar = false;
    bool m_objectDrawLabels = true;
    bool m_showBubbleHelp = false;
    bool m_lockMapWindow = false;
    qint16 m_dataVersion = 90;
    // Held by value for the control's whole life. CoordTypeKeeper keeps a reference to it.
    MapViewBinding m_api;
    QString m_pendingAtlas;
    QString m_pendingX;
    QString m_pendingY;
    qint16 m_pendingZoom = -1;

    vx::win::HWND m_self = nullptr;
    vx::win::HWND m_map = nullptr;
    QWidget* m_mapWidget = nullptr;
    bool m_creating = false;
};
