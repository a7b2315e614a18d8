// The entries of the module for a host map program: its context menu, the commands, the sheet,
// the notice of city atlases and a waypoint with an address.

#include "RuvoTestSupport.h"

#include "mapengine/ruvo/CRoutePropertySheet.h"
#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/RoutingState.h"
#include "mapengine/ruvo/ruvo.h"
#include "mapengine/ruvo/ruvoext.h"
#include "platform/text/Cp1250.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstring>

using namespace ruvotest;

namespace {

// Drives the module's entry functions the way a host map program does: a record is filled and
// passed to LXExtModMenuFunct or LXExtModMainFunct, and the effect is read back from the menu, the
// atlas state, the sheet or the recorded beeps. SetUp registers the atlas CZ, which the helpers
// use unless told otherwise. An item command depends on the menu() call before it, because that
// call fixes the ids, the clicked point and the road sections the command works on. Id 0 needs no
// item and opens the sheet.
class Extension : public RuvoTest {
protected:
    void SetUp() override { registerAtlas("CZ", chainNetwork()); }
    // The module's pop-up of a new host menu, ids from 100, over (x, y).
    QMenu* menu(std::vector<std::uint32_t> edges, std::int32_t x = 1500, std::int32_t y = 0)
    {
        // Replacing the host destroys the previous one together with its pop-up, so a pointer from
        // an earlier menu() call must not be used after the next one.
        m_Host = std::make_unique<QMenu>();
        TLXExtMenuRecord r;
        r.m_pMenu = m_Host.get();
        r.m_FirstID = 100;
        r.m_X = x;
        r.m_Y = y;
        r.m_EdgeCount = std::uint32_t(edges.size());
        r.m_pEdges = edges.data();
        std::strcpy(r.m_Atlas, "CZ");
        // The result counts the items: five normally, six when road sections were clicked and the
        // item that forbids them is added.
        EXPECT_EQ(LXExtModMenuFunct(&r), edges.empty() ? 5 : 6);
        const auto menus = m_Host->findChildren<QMenu*>();
        return menus.isEmpty() ? nullptr : menus.front();
    }
    std::int32_t command(std::uint32_t id, const char* atlas = "CZ", std::int32_t action = 1)
    {
        TLXExtCommandRecord r;
        r.m_MapWindow = m_Map.handle();
        r.m_Action = action;
        r.m_CommandID = id;
        std::strcpy(r.m_Atlas, atlas);
        return LXExtModMainFunct(&r);
    }
    static QStringList texts(QMenu* m)
    {
        QStringList out;
        for (QAction* a : m->actions())
            out.append(a->text());
        return out;
    }
    std::unique_ptr<QMenu> m_Host;
};

TEST_F(Extension, MenuItemsAndTheirIds)
{
    QMenu* m = menu({});
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->title(), "Automobilové spojení");
    EXPECT_EQ(texts(m), (QStringList{"Trasu zahájit zde", "Trasu ukončit zde", "Přidat zastávku",
                                     "Smazat zadání trasy", "Spočítat trasu"}));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m->actions()[i]->data().toUInt(), 100u + i);
    EXPECT_FALSE(m->actions()[4]->isEnabled()) << "no start, no end";

    // With sections the forbidding item is inserted at index 3, so the later items move up by one:
    // deleting the input goes from 103 to 104 and computing from 104 to 105.
    m = menu({20, 999});
    ASSERT_EQ(m->actions().size(), 6);
    EXPECT_EQ(m->actions()[3]->text(), "Zakázat úsek silnice");
    EXPECT_EQ(m->actions()[3]->data().toUInt(), 103u);
    EXPECT_EQ(m->actions()[5]->data().toUInt(), 105u);

    // A count above the maximum or codes without their array: nothing is read.
    TLXExtMenuRecord bad;
    // The two bad records fail for one reason each: first a valid array with too large a count,
    // then an acceptable count with a null array.
    QMenu host;
    bad.m_pMenu = &host;
    bad.m_EdgeCount = LXExtMaxEdges + 1;
    std::uint32_t one = 1;
    bad.m_pEdges = &one;
    EXPECT_EQ(LXExtModMenuFunct(&bad), 0);
    bad.m_EdgeCount = 1;
    bad.m_pEdges = nullptr;
    EXPECT_EQ(LXExtModMenuFunct(&bad), 0);
    EXPECT_TRUE(host.actions().isEmpty());
    EXPECT_EQ(LXExtModMenuFunct(nullptr), 0);
}

TEST_F(Extension, CommandsSetTheRouteInputAtTheClickedPoint)
{
    menu({20, 999}, 1500, 0);
    ASSERT_EQ(command(100), 1);
    RoutingAtlasState* state = RoutingFindAtlasState("CZ");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->m_Start.Name(), "pozice zadána z mapy");
    EXPECT_EQ(state->m_Start.m_X, 1500);
    menu({}, 4500, 0);
    command(101);
    // Sent twice on purpose: through points at the same place are both kept.
    command(102);
    command(102);
    EXPECT_EQ(state->m_End.m_X, 4500);
    EXPECT_EQ(state->m_Through.size(), 2u);
    EXPECT_TRUE(menu({})->actions()[4]->isEnabled());

    menu({20, 999}, 1700, 3);
    // One command forbids both clicked sections. Section 20 gets its road name, 999 gets the
    // substitute name, and the clicked point is stored with them.
    command(103);
    ASSERT_EQ(state->m_Forbidden.size(), 2u);
    EXPECT_EQ(state->m_Forbidden[0].m_ECode, 20u);
    EXPECT_EQ(QString(state->m_Forbidden[0].m_Name), "Silnice 2");
    EXPECT_EQ(QString(state->m_Forbidden[1].m_Name), "Nepojmenovaná");
    EXPECT_EQ(state->m_Forbidden[1].m_X, 1700);
    EXPECT_EQ(QString(state->m_Forbidden[1].m_MapName), "CZ");

    // An id the menu did not give beeps.
    m_Boxes.clear();
    command(150);
    EXPECT_EQ(m_Boxes.beeps().size(), 1u);
    // "Smazat zadání trasy" with edges takes id 104.
    command(104);
    EXPECT_EQ(state->m_Start.m_Used, 0);
    EXPECT_TRUE(state->m_Through.empty());
    EXPECT_TRUE(state->m_Forbidden.empty());
}

TEST_F(Extension, TheSheetOpensOnItsPagesAndGoesWithTheMapWindow)
{
    menu({});
    ASSERT_EQ(command(0), 1);
    // Closing the map window may delete the sheet.
    const QPointer<CRoutePropertySheet> sheet = RoutingApp().m_pSheet;
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    command(0, "CZ", LXExtActionClose);
    QApplication::processEvents();
    EXPECT_TRUE(!sheet || !sheet->isVisible());
}

TEST_F(Extension, CityAtlasNoticeUntilItsBoxIsTicked)
{
    registerAtlas("Ph0", chainNetwork());
    int shown = 0;
    // The notice is modal and blocks command(), so its answer is queued beforehand and runs inside
    // the dialog's own event loop. When no notice opens, the lambda returns without counting.
    auto answer = [&shown](bool tick) {
        QTimer::singleShot(0, [&shown, tick] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || dialog->objectName() != "1502")
                return;
            ++shown;
            if (tick)
                dialog->findChild<QCheckBox*>()->setChecked(true);
            dialog->findChild<QPushButton*>("1")->click();
        });
    };
    answer(false);
    command(0, "Ph0", 0);
    EXPECT_EQ(shown, 1);
    answer(true);
    command(0, "Ph0", 0);
    EXPECT_EQ(shown, 2);
    answer(true);
    command(0, "Ph0", 0);
    // No dialog ran an event loop this time, so the queued answer is run here, while the counter
    // it refers to still exists.
    QApplication::processEvents();
    EXPECT_EQ(shown, 2) << "the ticked box keeps it away";
}

TEST_F(Extension, CallRoutingNamesTheWaypointByTheAddress)
{
    const QByteArray address = vx::text::toCp1250("Dlouhá 5");
    LXExtModCallRouting(m_Map.handle(), "CZ", RoutingWaypointThrough, 10, 20, address.constData());
    // Without an address no waypoint is set, so the start stays unused below.
    LXExtModCallRouting(m_Map.handle(), "CZ", RoutingWaypointStart, 10, 20, nullptr);
    RoutingAtlasState* state = RoutingFindAtlasState("CZ");
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(state->m_Through.size(), 1u);
    EXPECT_EQ(state->m_Through[0].Name(), "Dlouhá 5");
    EXPECT_EQ(vx::text::fromCp1250(state->m_Through[0].m_Note), "adresa");
    EXPECT_EQ(state->m_Start.m_Used, 0);
    EXPECT_STREQ(LX_EXTERN_DLL_INFO, "Europe,Europe2,SR,PH,CZ,BM,BRD,GB,MB");
    EXPECT_EQ(vx::text::fromCp1250(LX_EXTERN_MENU_TEXT), "Automobilové spojení");
}

} // namespace
