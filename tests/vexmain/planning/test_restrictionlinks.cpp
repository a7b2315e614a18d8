// Restriction links on the fixture firm: the readers of every source type, the writers of the
// save, the merge of goods-line codes, the limit of 50 codes and a failing query.

#include "planningsupport.h"

#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TCar.h"
#include "vexmain/engine/TPolozkaDokladu.h"
#include "vexmain/engine/TPolozkaDokladuList.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/planning/TMDIChild.h"

#include <gtest/gtest.h>

#include <vector>

using vx::win::ScriptedAnswerer;

namespace {

// Checks how restriction codes travel between the link table and vehicles, routes, stops and goods
// lines. A link is found by the key of its owner together with a source type, so equal keys of
// different sources must stay apart. Reading replaces the codes an object had, while collecting
// from goods lines adds to them. An object keeps its codes in a fixed array with a count, and the
// helpers here look only at the counted part.
template <class T> std::vector<int> codes(const T& object)
{
    return std::vector<int>(object.codes.begin(), object.codes.begin() + object.codecount);
}

// Starts the count at zero and overwrites from the front; entries behind the new count keep their
// old values and do not matter.
template <class T> void give(T& object, std::initializer_list<int> values)
{
    object.codecount = 0;
    for (int v : values)
        object.codes[size_t(object.codecount++)] = v;
}

// Only a part of the message, so the reports are recognised whatever else the text says.
const QString LimitText = QStringLiteral("nejvýše 50 omezení");

class Links : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(firm.path().isEmpty());
        program = std::make_unique<vx::test::PlanningProgram>(firm.path(), false);
        window = std::make_unique<TMDIChild>();
    }
    void TearDown() override
    {
        window.reset();
        program.reset();
    }
    // Counts the rows in the table itself, so the writers are checked without relying on the
    // window's readers.
    int links(int key, int type)
    {
        return firm.count(
            QStringLiteral("select count(*) from propojeniomezeni where idkliczdroj=%1 and idtypzdroje=%2")
                .arg(key)
                .arg(type));
    }
    int limitReports() const
    {
        int n = 0;
        for (const auto& call : answers.calls())
            n += call.text.contains(LimitText) ? 1 : 0;
        return n;
    }

    vx::test::ScopedSettingsFolder settings;
    ScriptedAnswerer answers;
    vx::test::PlanningFirm firm;
    std::unique_ptr<vx::test::PlanningProgram> program;
    std::unique_ptr<TMDIChild> window;
};

TEST_F(Links, EachReaderReplacesTheCodesByItsSource)
{
    TCar car;
    car.klic = 1;
    // Codes that differ from the stored ones show that reading replaces: adding would give five
    // codes instead of 4 and 9.
    give(car, {1, 2, 3});
    window->LoadVehicleRestrictions(&car);
    EXPECT_EQ(codes(car), (std::vector<int>{4, 9}));

    // A route that gets that vehicle gets its codes in place of its own.
    TRoute route;
    give(route, {5});
    window->LoadRouteRestrictions(&route, 1);
    EXPECT_EQ(codes(route), (std::vector<int>{4, 9}));
    // Vehicle 2 gives no codes, so the route must lose those it took from vehicle 1.
    window->LoadRouteRestrictions(&route, 2);
    EXPECT_TRUE(codes(route).empty());

    // A firm without links empties a stop's codes.
    TRouteStop stop;
    give(stop, {3, 7});
    window->LoadStopRestrictions(&stop, 13);
    EXPECT_TRUE(codes(stop).empty());
    window->LoadStopRestrictions(&stop, 12);
    EXPECT_EQ(codes(stop), (std::vector<int>{8}));
    // Key 12 as a stored stop is another source.
    window->LoadStoredRestrictions(&stop, 12, StoredStopSource);
    EXPECT_EQ(codes(stop), (std::vector<int>{3, 7}));
    window->LoadStoredRestrictions(&route, 5, StoredRouteSource);
    EXPECT_EQ(codes(route), (std::vector<int>{9}));

    TPolozkaDokladu line;
    window->LoadItemRestrictions(&line, 20);
    EXPECT_EQ(codes(line), (std::vector<int>{7, 8}));

    EXPECT_TRUE(answers.calls().empty());
    // The temporary data set must be gone after reading, so that its name is free for the next
    // reader.
    EXPECT_EQ(MainManager->DataVexlor->DataSetExists(QStringLiteral("Omez")), 0);
}

// The 7 of the first line and the 3 of the second are already on the request, so only 8 is added,
// behind the codes that were there.
TEST_F(Links, GoodsLineCodesJoinTheRequestOnce)
{
    TRouteStop request;
    give(request, {3, 7});
    TPolozkaDokladu first, second;
    give(first, {7, 8});
    give(second, {3});
    request.lines->Append(&first, QStringLiteral("1"));
    request.lines->Append(&second, QStringLiteral("2"));
    window->CollectItemRestrictions(&request);
    EXPECT_EQ(codes(request), (std::vector<int>{3, 7, 8}));
    // The lines are locals declared after the request and are destroyed before it, so the list
    // must not hold them any longer.
    request.lines->DeleteAll();
}

TEST_F(Links, SavedCodesReadBackAndARewriteReplacesThem)
{
    const int stopRow = 40;
    // The second pass finds the rows of the first. Without the delete it would count 4 links
    // instead of 2.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        window->DeleteRestrictionLinks(stopRow, StoredStopSource);
        for (int code : {5, 2})
            window->InsertRestrictionLink(stopRow, StoredStopSource, code);
        EXPECT_EQ(links(stopRow, StoredStopSource), 2);
        TRouteStop loaded;
        window->LoadStoredRestrictions(&loaded, stopRow, StoredStopSource);
        // The codes come back in the order they were written, 5 before 2, and are not sorted.
        EXPECT_EQ(codes(loaded), (std::vector<int>{5, 2}));
    }
    // Other sources keep theirs.
    EXPECT_EQ(links(12, StoredStopSource), 2);
    EXPECT_EQ(links(12, FirmSource), 1);
    EXPECT_EQ(MainManager->DataVexlor->DataSetExists(QStringLiteral("PropojeniOmezeni")), 0);
    EXPECT_TRUE(answers.calls().empty());
}

// Both writers have to use the caller's connection and must not commit on their own. Otherwise the
// rollback would leave code 9 in place of 3 and 7.
TEST_F(Links, WritersRunInsideTheCallersTransaction)
{
    TADOConnection* con = MainManager->DataVexlor->ConnectionsList->GetConnection(QStringLiteral("Con"));
    ASSERT_NE(con, nullptr);
    con->beginTransaction();
    window->DeleteRestrictionLinks(12, StoredStopSource);
    window->InsertRestrictionLink(12, StoredStopSource, 9);
    con->rollbackTransaction();
    TRouteStop stop;
    window->LoadStoredRestrictions(&stop, 12, StoredStopSource);
    EXPECT_EQ(codes(stop), (std::vector<int>{3, 7}));
}

TEST_F(Links, FiftyCodesAtMostWithOneReport)
{
    // One link more than fits: codes 1 to 50 are kept in their order, and the 51st causes the
    // report.
    for (int code = 1; code <= 51; ++code)
        firm.execute(QStringLiteral("INSERT INTO propojeniomezeni (idkliczdroj, idtypzdroje, idklicomezeni) "
                                    "VALUES (77, 2, %1)")
                         .arg(code));
    TCar car;
    car.klic = 77;
    window->LoadVehicleRestrictions(&car);
    ASSERT_EQ(car.codecount, 50);
    EXPECT_EQ(car.codes[0], 1);
    EXPECT_EQ(car.codes[49], 50);
    EXPECT_EQ(limitReports(), 1);
    EXPECT_EQ(answers.calls().size(), 1u);

    // The merge stops at the 50th code too.
    answers.clear();
    TRouteStop request;
    for (int code = 1; code <= 48; ++code)
        request.codes[size_t(request.codecount++)] = code;
    TPolozkaDokladu line;
    // Code 1 is already there and takes no place. 100 and 101 fill the last two, at indexes 48 and
    // 49; 102 and 103 no longer fit, yet give one report together.
    give(line, {1, 100, 101, 102, 103});
    request.lines->Append(&line, QStringLiteral("1"));
    window->CollectItemRestrictions(&request);
    EXPECT_EQ(request.codecount, 50);
    EXPECT_EQ(request.codes[48], 100);
    EXPECT_EQ(request.codes[49], 101);
    EXPECT_EQ(limitReports(), 1);
    request.lines->DeleteAll();
}

// The car starts with codes 4 and 9, so a count of 0 shows that a failed read empties them instead
// of leaving old restrictions in force.
TEST_F(Links, FailingQueryGivesNoCodes)
{
    firm.execute(QStringLiteral("DROP TABLE propojeniomezeni"));
    TCar car;
    car.klic = 1;
    give(car, {4, 9});
    window->LoadVehicleRestrictions(&car);
    EXPECT_EQ(car.codecount, 0);
    // The data layer reports the failure; nothing is said of the limit.
    EXPECT_FALSE(answers.calls().empty());
    EXPECT_EQ(limitReports(), 0);
    EXPECT_EQ(MainManager->DataVexlor->DataSetExists(QStringLiteral("Omez")), 0);
}

} // namespace
