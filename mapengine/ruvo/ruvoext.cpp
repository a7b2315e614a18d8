/*
 * Serves the host map program: builds the routing pop-up menu for a click, runs the chosen command
 * and takes waypoints that come with an address. Building a menu leaves the clicked point, the
 * command ids and the road edges in one static state, which the next command call reads back, so a
 * command belongs to the menu built last. The three exported functions do their work inside
 * Guarded, which starts the module when needed and turns standard exceptions into a plain failure
 * result. Waypoints and forbidden edges go into the state of the current atlas, so m_CurrentAtlas
 * is set before that state is fetched.
 */
#include "mapengine/ruvo/ruvoext.h"

#include "mapengine/routes/CEdgesBlokdbFile.h"
#include "mapengine/routes/CRoutesEngine.h"
#include "mapengine/ruvo/CRoutePropertySheet.h"
#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/RoutingState.h"
#include "mapengine/ruvo/RoutingStrings.h"
#include "mapengine/ruvo/routedrawing.h"
#include "mapengine/ruvo/routeplan.h"
#include "mapengine/ruvo/ruvo.h"
#include "platform/text/Cp1250.h"
#include "platform/text/CzechText.h"
#include "platform/win/MessageBox.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>
#include <exception>
#include <vector>

RUVO_API const char LX_EXTERN_DLL_INFO[] = "Europe,Europe2,SR,PH,CZ,BM,BRD,GB,MB";
// The accented letters are written as byte escapes, é as E9 and í as ED in Windows-1250, so the
// exported bytes do not depend on the encoding of the source file.
RUVO_API const char LX_EXTERN_MENU_TEXT[] = "Automobilov\xe9 spojen\xed";

namespace {

using vx::win::HWND;

// These values index the arrays of TExtMenuState, with CmdCount as their size. They are not the
// host's ids: those follow the position of an item in the menu.
enum TExtCommand { CmdStart, CmdEnd, CmdThrough, CmdForbid, CmdClear, CmdCompute, CmdCount };

// What the last menu left for its commands.
struct TExtMenuState {
    std::uint32_t m_IDs[CmdCount] = {};
    // Tells whether the last menu offered the command. An id of 0 in m_IDs proves nothing, because
    // unused entries are 0 too.
    bool m_Has[CmdCount] = {};
    std::int32_t m_X = 0;
    std::int32_t m_Y = 0;
    // Edges under the click, kept without a name until the forbid command is run; building a menu
    // therefore needs no name lookups.
    std::vector<TForbiddenEdge> m_Pending;
};
TExtMenuState& MenuState()
{
    static TExtMenuState state;
    return state;
}

// The search for the zero stops at the field's size, so a field filled to its last byte is still
// read within its bounds.
QString FieldText(const char* field, std::size_t size)
{
    return vx::text::fromCp1250(field, qsizetype(strnlen(field, size)));
}

// Runs the body with the started application, or gives back `failure` when the start fails or a
// standard exception is thrown, so that none of these reaches the host. The result type comes from
// `failure`, which is why callers write std::int32_t(0).
template <typename R, typename F> R Guarded(R failure, F&& body)
{
    try {
        CRoutingModuleApp& app = RoutingApp();
        app.EnsureStarted();
        return app.IsStarted() ? body(app) : failure;
    } catch (const std::exception&) {
        return failure;
    }
}

// The notice about city atlases; false when the user asked not to see it again.
void ShowCityNotice(CRoutingModuleApp& app, const QString& atlas)
{
    CRegistry& store = app.m_CurrentUser;
    const QString key = atlas + QStringLiteral("\\Settings");
    std::uint32_t value = 0;
    // Goes in as the room in `value` and is checked afterwards: a stored value of another size
    // does not count as the user's choice.
    std::uint32_t size = 4;
    if (store.SetCurrentPath(key, CRegistry::Base) &&
        store.GetValue(QStringLiteral("DoNotShowAgain"), &value, &size) && size == 4 && value != 0)
        return;
    QDialog dialog(vx::win::windowWidget(app.m_MapWindow));
    dialog.setObjectName(QStringLiteral("1502"));
    dialog.setWindowTitle(RoutingString(IDS_ROUTING));
    auto* layout = new QVBoxLayout(&dialog);
    auto* text =
        new QLabel(QStringLiteral("Data automobilové dopravy zvoleného atlasu města obsahují pouze silnice v "
                                  "katastru města. Pro okolní části a vesnice bude vždy nalezena silnice na "
                                  "hranici města."),
                   &dialog);
    text->setWordWrap(true);
    auto* check = new QCheckBox(QStringLiteral("Tuto zprávu již nezobrazovat"), &dialog);
    check->setObjectName(QStringLiteral("1503"));
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    layout->addWidget(text);
    layout->addWidget(check);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.exec();
    const std::uint32_t checked = check->isChecked() ? 1 : 0;
    // The path is set again because the dialog ran its own event loop, in which other code can
    // move the store's current path. The choice is written either way; an unticked box stores 0
    // and the notice comes again next time.
    if (store.SetCurrentPath(key, CRegistry::Base))
        store.SetValue(QStringLiteral("DoNotShowAgain"), REG_DWORD, &checked, 4);
}

// The name of an edge from the engine's edge table, "Nepojmenovaná" without one.
QString EdgeName(std::uint32_t ecode)
{
    QString name;
    if (CRoutesEngine* engine = RoutingApp().Engine()) {
        // A table got from GetEdgesDB is given back with ReleaseEdgesDB before leaving; a null one
        // is not released.
        if (CEdgesBlokdbFile* edges = engine->GetEdgesDB()) {
            name = edges->GetEdgeName(ecode).value_or(QString());
            engine->ReleaseEdgesDB();
        }
    }
    return name.trimmed().isEmpty() ? RoutingString(IDS_UNNAMED) : name;
}

// Translates the host's id back into a command of the last menu and runs it on the atlas state.
// False means that the id is not one of that menu or is the compute command, which the caller
// handles by itself. The waypoint commands return at once, while forbidding and clearing go on to
// the drawing call at the end.
bool RunCommand(RoutingAtlasState* state, std::uint32_t id)
{
    TExtMenuState& menu = MenuState();
    int command = -1;
    for (int c = 0; c < CmdCount; ++c)
        if (menu.m_Has[c] && menu.m_IDs[c] == id)
            command = c;
    switch (command) {
    case CmdStart:
        RoutingSetWaypoint(state, RoutingWaypointStart, menu.m_X, menu.m_Y, nullptr,
                           RoutingString(IDS_NOTE_FROM_MAP));
        return true;
        break;
    case CmdEnd:
        RoutingSetWaypoint(state, RoutingWaypointEnd, menu.m_X, menu.m_Y, nullptr,
                           RoutingString(IDS_NOTE_FROM_MAP));
        return true;
        break;
    case CmdThrough:
        RoutingSetWaypoint(state, RoutingWaypointThrough, menu.m_X, menu.m_Y, nullptr,
                           RoutingString(IDS_NOTE_FROM_MAP));
        return true;
        break;
    case CmdForbid:
        // Works on copies, so the names are filled in for the atlas state and the menu's own list
        // stays unnamed.
        for (TForbiddenEdge edge : menu.m_Pending) {
            edge.m_Name = EdgeName(edge.m_ECode);
            state->m_Forbidden.push_back(edge);
        }
        state->m_InputChanged = 1;
        break;
    case CmdClear:
        state->m_Start = RoutingWaypoint();
        state->m_End = RoutingWaypoint();
        state->m_Through.clear();
        state->m_Forbidden.clear();
        state->m_InputChanged = 1;
        break;
    default:
        return false;
    }
    RoutingDrawRouteInput(1, RECT{});
    return true;
}

} // namespace

RUVO_API std::int32_t LXExtModMenuFunct(const TLXExtMenuRecord* record)
{
    // No edges with a null pointer is a good record; a count without a pointer is not.
    if (!record || !record->m_pMenu || record->m_EdgeCount > LXExtMaxEdges ||
        (record->m_EdgeCount && !record->m_pEdges))
        return 0;
    return Guarded(std::int32_t(0), [&](CRoutingModuleApp& app) {
        const QString atlas = FieldText(record->m_Atlas, sizeof record->m_Atlas);
        app.m_CurrentAtlas = atlas;
        RoutingAtlasState* state = RoutingCurrentAtlasState();
        TExtMenuState& menu = MenuState();
        // Drops the ids and edges of the menu before, so an old forbid command cannot act on this
        // click.
        menu = TExtMenuState();
        menu.m_X = record->m_X;
        menu.m_Y = record->m_Y;
        for (std::uint32_t i = 0; i < record->m_EdgeCount; ++i) {
            TForbiddenEdge edge(record->m_pEdges[i]);
            edge.m_MapName = CLXString(atlas);
            edge.m_X = record->m_X;
            edge.m_Y = record->m_Y;
            menu.m_Pending.push_back(edge);
        }
        QMenu* popup = record->m_pMenu->addMenu(RoutingString(IDS_ROUTING));
        struct Item {
            TExtCommand command;
            const char* text;
        };
        std::vector<Item> items{{CmdStart, "Trasu zahájit zde"},
                                {CmdEnd, "Trasu ukončit zde"},
                                {CmdThrough, "Přidat zastávku"},
                                {CmdClear, "Smazat zadání trasy"},
                                {CmdCompute, "Spočítat trasu"}};
        // Inserted after the third item, which moves the later ids by one. With a first id of 100
        // and edges present, forbid gets 103, clear 104 and compute 105, and 6 is returned;
        // without edges clear gets 103, compute 104, and the result is 5.
        if (record->m_EdgeCount)
            items.insert(items.begin() + 3, Item{CmdForbid, "Zakázat úsek silnice"});
        std::uint32_t id = record->m_FirstID;
        for (const Item& item : items) {
            QAction* action = popup->addAction(QString::fromUtf8(item.text));
            action->setData(id);
            menu.m_IDs[item.command] = id;
            menu.m_Has[item.command] = true;
            // Computing needs both ends of the route; without an atlas state the item stays
            // disabled as well.
            if (item.command == CmdCompute)
                action->setEnabled(state && state->m_Start.m_Used && state->m_End.m_Used);
            ++id;
        }
        return std::int32_t(items.size());
    });
}

RUVO_API std::int32_t LXExtModMainFunct(const TLXExtCommandRecord* record)
{
    if (!record)
        return 0;
    return Guarded(std::int32_t(0), [&](CRoutingModuleApp& app) {
        CRoutePropertySheet* sheet = app.m_pSheet;
        // Window actions are answered before the application's fields are overwritten, since
        // closing and activating compare the record's window with the one the sheet was opened
        // for. They count as done even when there is no sheet.
        switch (record->m_Action) {
        case LXExtActionClose:
            if (sheet && app.m_MapWindow == record->m_MapWindow)
                sheet->close();
            return std::int32_t(1);
        case LXExtActionActivate:
            if (sheet) {
                const bool ours = app.m_MapWindow == record->m_MapWindow;
                // A sheet that belongs to another map window is disabled and minimized until its
                // own window is activated again.
                sheet->setEnabled(ours);
                if (ours)
                    sheet->showNormal();
                else
                    sheet->showMinimized();
            }
            return std::int32_t(1);
        case LXExtActionNone:
            return std::int32_t(1);
        default:
            break;
        }
        app.m_MapWindow = record->m_MapWindow;
        app.m_MapUnitScale = record->m_MapUnitScale;
        app.m_LocaleID = record->m_LocaleID;
        app.m_CurrentAtlas = FieldText(record->m_Atlas, sizeof record->m_Atlas);
        app.m_ShowMessages = 1;
        app.m_Interactive = 1;
        app.m_DrawRouteInput = 1;
        RoutingAtlasState* state = RoutingCurrentAtlasState();
        if (!state || !RoutingEngineStart())
            return std::int32_t(0);
        if (record->m_Action == 0 &&
            (app.m_CurrentAtlas == QLatin1String("Ph0") || app.m_CurrentAtlas == QLatin1String("Bm0")))
            ShowCityNotice(app, app.m_CurrentAtlas);
        const TExtMenuState& menu = MenuState();
        // Without the m_Has test, a call with id 0 before the first menu would equal the empty
        // compute id and open the wrong page.
        const bool compute = menu.m_Has[CmdCompute] && record->m_CommandID == menu.m_IDs[CmdCompute];
        if (record->m_CommandID != 0 && !compute) {
            // An unknown id gives a beep, yet the call still counts as handled.
            if (!RunCommand(state, record->m_CommandID))
                vx::win::messageBeep(0);
            return std::int32_t(1);
        }
        sheet = app.PropertySheet();
        if (QWidget* map = vx::win::windowWidget(app.m_MapWindow))
            sheet->move(map->mapToGlobal(QPoint(0, 0)));
        // The compute command opens the sheet on its last page, a plain call on its first.
        sheet->SetActivePage(compute ? sheet->GetPageCount() - 1 : 0);
        sheet->show();
        sheet->raise();
        return std::int32_t(1);
    });
}

RUVO_API void LXExtModCallRouting(HWND mapWindow, const char* atlas, std::int32_t type, std::int32_t x,
                                  std::int32_t y, const char* address)
{
    if (!address)
        return;
    Guarded(0, [&](CRoutingModuleApp& app) {
        // A map window that still exists is kept; the caller's window is taken only when the
        // stored one is gone.
        if (!vx::win::isWindow(app.m_MapWindow))
            app.m_MapWindow = mapWindow;
        app.m_ShowMessages = 1;
        app.m_CurrentAtlas = atlas ? vx::text::fromCp1250(atlas, qsizetype(std::strlen(atlas))) : QString();
        RoutingAtlasState* state = RoutingCurrentAtlasState();
        if (!state || !RoutingEngineStart())
            return 0;
        // The count before the call shows whether a stop was really added. With 2 stops before and
        // 3 after, the last one is the new waypoint; with 2 after, there is none to change and the
        // pointer below stays null.
        const std::size_t through = state->m_Through.size();
        RoutingSetWaypoint(state, type, x, y, address, RoutingString(IDS_NOTE_ADDRESS));
        // The address is the name as given, an empty one too.
        RoutingWaypoint* w = type == RoutingWaypointStart        ? &state->m_Start
                             : type == RoutingWaypointEnd        ? &state->m_End
                             : state->m_Through.size() > through ? &state->m_Through.back()
                                                                 : nullptr;
        if (w && !*address)
            std::memset(w->m_Name, 0, sizeof w->m_Name);
        return 0;
    });
}
