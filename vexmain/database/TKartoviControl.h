#pragma once
// The map control as the host's windows and the distribution see it: the members of the control's
// automation interface that they call, its events as callbacks, and the widget that a window
// places. The class knows no widgets and links no map library.
//
// Positions cross as texts in the control's current coordinate type (a new control: the map's
// internal whole-number coordinates). Route ids are the router's: 1 and up per atlas, -1 the
// routing engine failed to start, -4 no route between the points, 0 no atlas shown. A short used
// as a truth value counts as true only when it is 1.
//
// Implementations: the real map control (made by the factory the program sets), the fake of the
// tests, and one over the routing module for tools. Calls that arrive from another thread are
// handed by the implementation to the thread that owns the control.

#include <QString>

#include <functional>
#include <memory>

class QObject;
class QWidget;

class TKartoviControl {
public:
    // Makes a control for a window (the parent may be null); throws when the control cannot be
    // made.
    using Factory = std::function<std::unique_ptr<TKartoviControl>(QWidget* parent)>;

    TKartoviControl() = default;
    TKartoviControl(const TKartoviControl&) = delete;
    TKartoviControl& operator=(const TKartoviControl&) = delete;
    virtual ~TKartoviControl();

    // Routing: one router per atlas, holding a departure, through points and a destination.
    // Deletes the parts whose flag is 1.
    virtual void RoutingDeleteWaypoints(short departure, short through, short destination) = 0;
    // Type 0 sets the departure, 1 appends a through point, 2 sets the destination; any other
    // type is refused with a beep.
    virtual void RoutingAddWaypoint(short type, const QString& x, const QString& y) = 0;
    // The route from the departure through the through points to the destination; it stays in
    // the router, drawn, until it is deleted or the atlas changes.
    virtual int RoutingCalculateRoute() = 0;
    // Metres; 0 for an id the router does not know.
    virtual int RoutingGetLength(int routeId) = 0;
    // Driving time in seconds; 0 for an id the router does not know.
    virtual int RoutingGetTime(int routeId) = 0;
    // Removes a route and its drawing; an unknown id changes nothing.
    virtual void RoutingDeleteRoute(int routeId) = 0;
    // Draws the route highlighted; -1 when no atlas is shown.
    virtual int RoutingHighlightRoute(int routeId) = 0;

    // Map and layers.
    // The loaded atlas's short name, empty while none is loaded. Setting it loads that atlas
    // and clears the routing of the previous one (waypoints and routes).
    virtual QString Atlas() = 0;
    virtual void SetAtlas(const QString& atlas) = 0;
    // 80 or 90: the map data installation the atlas is taken from; set before Atlas.
    virtual short DataVersion() = 0;
    virtual void SetDataVersion(short version) = 0;
    // 0 (most detail) to 1000 (whole map); -1 while there is no map window. Setting keeps the
    // centre of the view.
    virtual short Zoom() = 0;
    virtual void SetZoom(short zoom) = 0;
    // Centre of the view; setting one keeps the zoom, an empty text is ignored.
    virtual QString XPos() = 0;
    virtual void SetXPos(const QString& x) = 0;
    virtual QString Ypos() = 0;
    virtual void SetYpos(const QString& y) = 0;
    virtual bool ShowScrollBars() = 0;
    virtual void SetShowScrollBars(bool show) = 0;
    // Shows (draw 1) or hides the layer; redraw 1 redraws the map. False when the id is empty,
    // the atlas has no such layer or there is no map window.
    virtual bool SwitchLayer(const QString& layer, short draw, short redraw) = 0;

    // Markers (user objects).
    // Adds nothing when the code is negative or in use, X, Y or the icon file is empty, or the
    // icon cannot be loaded.
    virtual void ObjectAdd(short code, const QString& x, const QString& y, const QString& label,
                           const QString& iconFile) = 0;
    // A code without an object changes nothing.
    virtual void ObjectDelete(short code) = 0;
    // Set by the host inside OnGetBubbleHelpText; the control keeps the last text set.
    virtual QString BubbleHelpText() = 0;
    virtual void SetBubbleHelpText(const QString& text) = 0;

    virtual bool Enabled() = 0;
    virtual void SetEnabled(bool enabled) = 0;

    // Members of the distribution window, the log book and the program settings.
    // Empties the combo box (a QComboBox) and adds "name [short name]" for each atlas of the
    // current data version; nothing when it is no combo box.
    virtual void GetInstalledMapsCombo(QObject* combo) = 0;
    // 1 internal coordinates, 2 degrees, minutes and seconds, 3 decimal degrees, 4 Křovák,
    // 5 British National Grid, 6 Ordnance Survey grid reference; a type the atlas cannot convert
    // is refused. -1 while there is no map window.
    virtual short CoordinatesType() = 0;
    virtual void SetCoordinatesType(short type) = 0;
    // "code x y" of the layer's record nearest to the point (an empty condition takes every
    // record); empty when the layer, X or Y is empty or nothing is found.
    virtual QString FindNearestObject(const QString& layer, const QString& x, const QString& y,
                                      const QString& condition) = 0;
    // The last cursor position over the map.
    virtual QString GetCursorXPos() = 0;
    virtual QString GetCursorYPos() = 0;
    // Removes every user object and repaints at once.
    virtual void ObjectDeleteAll() = 0;
    // State 3 blinks the object until the state changes; an unknown code changes nothing.
    virtual void ObjectSetState(short code, short state) = 0;
    // The route's itinerary, lines ending in CR LF; empty when the router gives none.
    virtual QString RoutingGetDescription(int routeId) = 0;
    virtual bool ShowStatusBar() = 0;
    virtual void SetShowStatusBar(bool show) = 0;

    // The window that shows the map, for the window that places it; null when the control has
    // none. The placing window's layout becomes its parent.
    virtual QWidget* Widget() = 0;

    // Events, fired on the control's thread; an unset one is not fired. The host may call any
    // member from inside a handler.
    std::function<void(const QString& x, const QString& y)> OnMapLButtonDown;
    // The map is about to show bubble help for the point; the host may set BubbleHelpText.
    std::function<void(const QString& x, const QString& y, const QString& layer, int code)>
        OnGetBubbleHelpText;
    std::function<void(short code, short order)> OnUserObjectClick;
    std::function<void(int code, const QString& layer)> OnObjectDoubleClick;
    // The view changed (zoom or position).
    std::function<void()> OnPosChanged;
    // Dragging over and dropping onto the map; source is what is dragged, x and y are widget
    // pixels. OnDragOver sets accept.
    std::function<void(QObject* source, int x, int y, bool* accept)> OnDragOver;
    std::function<void(QObject* source, int x, int y)> OnDragDrop;

    // The factory the program sets; an empty one means the program has no map control.
    static void SetFactory(Factory factory);
    static bool HasFactory();
    // A control for a window; null when no factory is set. Throws what the factory throws.
    static std::unique_ptr<TKartoviControl> Create(QWidget* parent = nullptr);

    // The highest route id the router has returned through this control, over every atlas; 0
    // before the first route.
    int HighestRouteId() const { return highestRouteId_; }

protected:
    // Implementations report every route id their router returns.
    void NoteRouteId(int routeId)
    {
        if (routeId > highestRouteId_)
            highestRouteId_ = routeId;
    }

private:
    int highestRouteId_ = 0;
};
