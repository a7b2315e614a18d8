/*
 * Lets a host use the control without linking to its library. The host looks up the factory by
 * name, casts it to the function type given here, calls it with a parent widget, and from then on
 * works through virtual calls. Events run the other way, as signals of the widget that Widget()
 * returns, found by the texts in KartoviEvents. Host and library must be built from the same
 * declarations, since the order of the virtual members is the binary contract between them. The
 * tables repeat names and signatures as plain data, so a change to the class or its signals has to
 * be made there by hand as well.
 */
#pragma once
// The automation interface of the map control, as its host sees it: the members in the order of
// their dispatch ids, the member and event tables as data, and the factory that the control's
// library exports. The host includes this header only; it loads the library at run time and
// connects the events (Qt signals of Widget(), named and typed as in KartoviEvents) by name.
//
// Positions cross as texts in the control's current coordinate type. A short used as a truth
// value counts as true only when it is 1. Texts that are empty count as not given.

#include <QString>
#include <QtGlobal>

// Only pointers to these classes cross the interface, so forward declarations are enough and a
// host that does not use them needs no widget headers.
class QComboBox;
class QPainter;
class QWidget;

class _DKartoviControl {
public:
    // Has to be written out, because declaring the copy constructor, even as deleted, takes the
    // implicit default constructor away.
    _DKartoviControl() = default;
    // A control stands for one widget with its window, which cannot be duplicated.
    _DKartoviControl(const _DKartoviControl&) = delete;
    _DKartoviControl& operator=(const _DKartoviControl&) = delete;
    // Allows deletion through the interface pointer. A control with a parent is also deleted by
    // that parent, after which this pointer must not be used.
    virtual ~_DKartoviControl() = default;

    // 1-15: properties
    virtual QString BubbleHelpText() = 0;
    // Meant to be called from a GetBubbleHelpText handler too: the tooltip takes the text that is
    // set when the handler returns. What goes beyond 255 bytes in the Windows-1250 code page is
    // not shown.
    virtual void SetBubbleHelpText(const QString& text) = 0;
    virtual bool ShowRulers() = 0;
    virtual void SetShowRulers(bool show) = 0;
    virtual bool ShowScrollBars() = 0;
    virtual void SetShowScrollBars(bool show) = 0;
    virtual bool ShowToolbar() = 0;
    virtual void SetShowToolbar(bool show) = 0;
    virtual bool ShowStatusBar() = 0;
    virtual void SetShowStatusBar(bool show) = 0;
    virtual bool ObjectDrawLabels() = 0;
    virtual void SetObjectDrawLabels(bool draw) = 0;
    virtual bool ShowBubbleHelp() = 0;
    virtual void SetShowBubbleHelp(bool show) = 0;
    virtual bool LockMapWindow() = 0;
    virtual void SetLockMapWindow(bool lock) = 0;
    virtual qint16 DataVersion() = 0;
    virtual void SetDataVersion(qint16 version) = 0;
    virtual QString Atlas() = 0;
    virtual void SetAtlas(const QString& atlas) = 0;
    virtual QString XPos() = 0;
    virtual void SetXPos(const QString& x) = 0;
    virtual QString Ypos() = 0;
    virtual void SetYpos(const QString& y) = 0;
    virtual qint16 Zoom() = 0;
    virtual void SetZoom(qint16 zoom) = 0;
    virtual qint16 CoordinatesType() = 0;
    virtual void SetCoordinatesType(qint16 type) = 0;
    // The one property without a setter.
    virtual QString CoordinatesString() = 0;

    // 16-49 and -552: methods
    virtual void ObjectAdd(qint16 Code, const QString& X, const QString& Y, const QString& Label,
                           const QString& IconFile) = 0;
    // Codes are signed shorts, and the click events return them in the same form, so a negative
    // code such as -1 comes back as -1.
    virtual void ObjectDelete(qint16 Code) = 0;
    virtual void ObjectSetPosition(qint16 Code, const QString& X, const QString& Y) = 0;
    virtual void ObjectSetIcon(qint16 Code, const QString& IconFile) = 0;
    virtual void ObjectSetLabel(qint16 Code, const QString& Label) = 0;
    virtual void ObjectSetState(qint16 Code, qint16 State) = 0;
    virtual void ObjectEnsureVisible(qint16 Code) = 0;
    virtual void ObjectSetAllObjectsStatus(qint16 Status) = 0;
    virtual void ObjectDeleteAll() = 0;
    // Returns the x and y texts with one space between them, in the coordinate type the host has
    // set, or an empty text when there is no map window or the postcode is not found. X and Y do
    // not affect the result.
    virtual QString LocateOnePostcode(const QString& Postcode, const QString& X, const QString& Y,
                                      qint16 SetMapPosition) = 0;
    virtual void GetInstalledMapsCombo(QComboBox* hwndCombo) = 0;
    virtual void GetAvailableCoordinatesCombo(QComboBox* hwndCombo) = 0;
    // Gives -1 when the start or end postcode is not found, 0 when there is no atlas or the
    // routing module cannot be used, and otherwise the module's own result. A middle postcode that
    // is not found is left out without notice. Waypoints entered before with RoutingAddWaypoint
    // are replaced.
    virtual qint32 RoutingCalculatePostcodeRoute(const QString& chPCDFrom, const QString& chPCDThrough,
                                                 const QString& chPCDTo) = 0;
    // In seconds, according to the help text in the table. Gives 0 when the module cannot be
    // asked.
    virtual qint32 RoutingGetTime(qint32 idRoute) = 0;
    // In metres, according to the help text in the table, with the same 0 as RoutingGetTime.
    virtual qint32 RoutingGetLength(qint32 idRoute) = 0;
    // Empty when the module cannot be asked or has no description for the route.
    virtual QString RoutingGetDescription(qint32 idRoute) = 0;
    // Gives -1, not 0, when the module cannot be asked.
    virtual qint32 RoutingHighlightRoute(qint32 idRoute) = 0;
    virtual void RoutingDeleteRoute(qint32 idRoute) = 0;
    virtual QString GetCursorXPos() = 0;
    virtual QString GetCursorYPos() = 0;
    virtual bool SwitchLayer(const QString& ChId, qint16 bDraw, qint16 bRedraw) = 0;
    virtual qint16 ObjectZoomRange(const QString& ChId, qint16 Id, qint16 ZoomMin, qint16 ZoomMax,
                                   qint16 bRedraw) = 0;
    virtual qint16 RefreshDatabase(const QString& ChId, const QString& chTextField, const QString& chDbPath,
                                   qint16 bRedraw) = 0;
    // Adds one waypoint for a later RoutingCalculateRoute. An empty or unreadable position is
    // ignored and not reported.
    virtual void RoutingAddWaypoint(qint16 sType, const QString& chX, const QString& chY) = 0;
    // The three flags are independent. Call it with 1, 1, 1 before entering a fresh set of points,
    // since added points stay until they are deleted.
    virtual void RoutingDeleteWaypoints(qint16 bDeparture, qint16 bThrough, qint16 bDestination) = 0;
    // The last step after RoutingDeleteWaypoints and RoutingAddWaypoint. Gives 0 when there is no
    // atlas or the module cannot be used.
    virtual qint32 RoutingCalculateRoute() = 0;
    // Returns the street's code and name as "code;name", or an empty text when none is found or
    // the position does not convert.
    virtual QString RoutingGetNearestStreet(const QString& X, const QString& Y) = 0;
    virtual qint16 FitMapWindow(const QString& left, const QString& top, const QString& right,
                                const QString& bottom) = 0;
    virtual QString FindNearestObject(const QString& ChId, const QString& X, const QString& Y,
                                      const QString& dBASECon) = 0;
    virtual QString ObjectGetPosition(qint16 iKod) = 0;
    // Takes the route off the map display, while RoutingDeleteRoute is the member that removes it
    // from memory.
    virtual void RoutingHideRoute(qint32 idRoute) = 0;
    virtual void AboutBox() = 0;
    virtual QString ScreenToMap(qint32 scX, qint32 scY) = 0;
    virtual QString MapToScreen(const QString& chMapX, const QString& chMapY) = 0;
    virtual void DrawMapToDeviceContext(qint32 width, qint32 height, QPainter* hdc) = 0;

    // The control as a widget (the sender of the events).
    virtual QWidget* Widget() = 0;
    // Creates the map window now when the control has none yet (otherwise it is created when the
    // control is first shown); 0, or -1 when the control's own window could not be made.
    virtual int CreateControlWindow() = 0;
    // Closes the control: the map window is destroyed; later members find none.
    virtual void CloseControl() = 0;
};

// One member or event of the interface.
struct KartoviMemberInfo {
    // Identifies the entry. Members and events are numbered separately, so 1 is BubbleHelpText
    // here and UserObjectClick among the events.
    int DispId;
    // Spelled exactly as the C++ member, including Ypos with its small p. A property's setter is
    // this name with Set in front, such as SetZoom for Zoom.
    const char* Name;
    // One entry covers both getter and setter. It does not promise a setter: CoordinatesString is
    // a property and has none.
    bool Property;
    // Czech text to be decoded as UTF-8. It can be empty, as for AboutBox, but is not null.
    const char* Help; // UTF-8
};

// Search by DispId instead of computing an index. AboutBox has the standard id -552 and stands
// between 46 and 47, as in the class, so ids 1 to 46 are at index id - 1 while 47 is at index 47.
inline constexpr KartoviMemberInfo KartoviMembers[] = {
    {1, "BubbleHelpText", true, "Text bublinové nápovědy"},
    {2, "ShowRulers", true, "Zobrazovat měřítka"},
    {3, "ShowScrollBars", true, "Zobrazovat rolovací pásky"},
    {4, "ShowToolbar", true, "Zobrazit panel nástrojů"},
    {5, "ShowStatusBar", true, "Zobrazit stavovou řádku"},
    {6, "ObjectDrawLabels", true, "Vykreslovat popisky uživatelských objektů"},
    {7, "ShowBubbleHelp", true, "Zobrazovat bublinovou nápovědu"},
    {8, "LockMapWindow", true, "Zamknout vykreslování mapy"},
    {9, "DataVersion", true, "Verze dat"},
    {10, "Atlas", true, "Zkratka Atlasu"},
    {11, "XPos", true, "x-ová souřadnice středu mapy"},
    {12, "Ypos", true, "y-ová souřadnice středu mapy"},
    {13, "Zoom", true, "Zvětšení mapy"},
    {14, "CoordinatesType", true, "Typ souřadnic"},
    {15, "CoordinatesString", true, "Název typu souřadnic"},
    {16, "ObjectAdd", false, "Přidá uživatelský objekt"},
    {17, "ObjectDelete", false, "Vymaže uživatelský objekt"},
    {18, "ObjectSetPosition", false, "Nastaví pozici uživatelského objektu"},
    {19, "ObjectSetIcon", false, "Nastaví ikonu uživatelského objektu"},
    {20, "ObjectSetLabel", false, "Nastaví popisek uživatelského objektu"},
    {21, "ObjectSetState", false, "Nastaví způsob vykreslování uživatelského objektu"},
    {22, "ObjectEnsureVisible", false, "Zajistí viditelnost uživatelského objektu"},
    {23, "ObjectSetAllObjectsStatus", false, "Nasatví způsob vykreslování všech uživatelských objektů"},
    {24, "ObjectDeleteAll", false, "Smaže všechny uživatelské objekty"},
    {25, "LocateOnePostcode", false, "Vyhledá jeden postcode"},
    {26, "GetInstalledMapsCombo", false, "Naplní combobox seznamem všech nainstalovaných atlasů"},
    {27, "GetAvailableCoordinatesCombo", false,
     "Naplní combobox seznamem všech dostupných formátů souřadnic"},
    {28, "RoutingCalculatePostcodeRoute", false, "Spočítá automobilovou trasu zadanou postcody"},
    {29, "RoutingGetTime", false, "Vrátí celkovou délku určité trasy v sekundách"},
    {30, "RoutingGetLength", false, "Vrátí celkovou délku určité trasy v metrech"},
    {31, "RoutingGetDescription", false, "Vrátí textový popis vybrané automobilové trasy"},
    {32, "RoutingHighlightRoute", false, "Zvýrazní určitou automobilovou trasu na mapě"},
    {33, "RoutingDeleteRoute", false, "Vymaže určitou autom,obilovou trasu z paměti"},
    {34, "GetCursorXPos", false, "Vrátí x-ovou souřadnici kursoru"},
    {35, "GetCursorYPos", false, "Vrátí y-ovou souřadnici kursoru"},
    {36, "SwitchLayer", false, "Zapne/vypne vykreslování určité vrstvy"},
    {37, "ObjectZoomRange", false, "Nastaví meze vykreslování objektu v určité vrstvě"},
    {38, "RefreshDatabase", false, "Aktualizuje grafická data z databáze"},
    {39, "RoutingAddWaypoint", false, "Přidá jeden z bodů zadání automobilové trasy"},
    {40, "RoutingDeleteWaypoints", false, "Vymaže zadání automobilové trasy"},
    {41, "RoutingCalculateRoute", false, "Vypočte automobilovou trasu podle předchozího zadání"},
    {42, "RoutingGetNearestStreet", false, "Vrátí kód a název nejbližší komunikace"},
    {43, "FitMapWindow", false, "Nastaví mapu do požadovaného výřezu"},
    {44, "FindNearestObject", false, "Najde nejbližší objekt v určité vrstvě"},
    {45, "ObjectGetPosition", false, "Vrátí pozici uživatelského objektu"},
    {46, "RoutingHideRoute", false, "Skryje zvýrazněnou trasu"},
    {-552, "AboutBox", false, ""},
    {47, "ScreenToMap", false, "Převede obrazovkové souřadnice klienta na mapové"},
    {48, "MapToScreen", false, "Převede mapové souřadnice na obrazovkové souřadnice klienta"},
    {49, "DrawMapToDeviceContext", false, "Namaluje mapu daných rozměrů do poskytnutého device kontextu"},
};

// The events: Signal is the Qt signal of Widget() as SIGNAL() writes it.
struct KartoviEventInfo {
    int DispId;
    const char* Name;
    // The normalized signature, in which const QString& becomes QString.
    // QMetaObject::indexOfSignal looks signals up in this form, while a text-based connect also
    // needs the digit 2 that SIGNAL() puts in front. A mismatch with the declared signal shows up
    // only at run time, when the connection fails.
    const char* Signal;
    const char* Help; // UTF-8
};

// Ids run from 1 to 9 in order here. The entries must follow the signals section of the control
// class in name and parameter types.
inline constexpr KartoviEventInfo KartoviEvents[] = {
    {1, "UserObjectClick", "UserObjectClick(qint16,qint16)", "Uživatel klikl na uživatelský objekt"},
    {2, "UserObjectDoubleClick", "UserObjectDoubleClick(qint16)", "Uživatel dvojklikl na uživatelský objekt"},
    {3, "ObjectClick", "ObjectClick(qint32,QString)", "Uživatel klikl na objekt"},
    {4, "ObjectDoubleClick", "ObjectDoubleClick(qint32,QString)", "Uživatel dvojklikl na objekt"},
    {5, "PosChanged", "PosChanged()", "Byla změněna pozice mapy"},
    {6, "UserSelectedArea", "UserSelectedArea(QString)", "Uživatel dokončill zadávání uživatelské plochy"},
    {7, "GetBubbleHelpText", "GetBubbleHelpText(QString,QString,QString,qint32)",
     "Bude zobrazena bublinová nápověda"},
    {8, "MapLButtonDown", "MapLButtonDown(QString,QString)",
     "Uživatel klikl levým tlačítkem myši v ploše mapového okna"},
    {9, "MapRButtonDown", "MapRButtonDown(QString,QString)",
     "Uživatel klikl pravým tlačítkem myši v ploše mapového okna"},
};

// The factory the library exports: a new control (a widget with that parent), never null.
using CreateKartoviControlFunction = _DKartoviControl* (*)(QWidget* parent);
// The name is looked up exactly as written, so the export must carry it without C++ name
// decoration. The address found has no type, so the compiler cannot notice a factory whose
// parameters differ from the function type above.
inline constexpr const char* CreateKartoviControlName = "CreateKartoviControl";
