#include <gtest/gtest.h>

#include "RoutesFixtures.h"
#include "mapengine/routes/CArea.h"
#include "platform/blokdb/CBlokdbFile.h"
#include "platform/win/MessageBox.h"

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

using routes_test::Network;

namespace {

std::vector<std::uint16_t> linkWords(const std::vector<TLink>& links)
{
    std::vector<std::uint16_t> words;
    for (const TLink& l : links)
        words.push_back(l.m_Value);
    return words;
}

constexpr std::uint16_t link(int leaveEnd, int enterEnd, int permitted, int index, int border = 0)
{
    return std::uint16_t(leaveEnd | enterEnd << 1 | permitted << 2 | border << 3 | index << 4);
}

class AreaQueries : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        CArea::ResetCommonBuffer();
        net = std::make_unique<Network>("basic", 1, GetParam());
        ASSERT_EQ(net->opened, 1);
        ASSERT_EQ(net->areasRead, 1);
    }
    CArea* area(std::uint16_t code) { return net->areas->GetArea(code); }
    std::unique_ptr<Network> net;
};

} // namespace

TEST_P(AreaQueries, RecordFieldsAndSectionStarts)
{
    EXPECT_EQ(net->areas->GetCount(), 6u);
    EXPECT_TRUE(net->areas->GetLoadDiagnostics().isEmpty())
        << net->areas->GetLoadDiagnostics().join("\n").toStdString();
    CArea* a = area(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetItemName(), QStringLiteral("Střed"));
    EXPECT_EQ(a->GetMapIName(), QStringLiteral("MAPA1"));
    EXPECT_EQ(a->GetRecount(), 0.5);
    EXPECT_EQ(a->GetCountryCode(), 2u);
    const RECT r = a->GetAreaBoundingRectangle();
    EXPECT_EQ(std::vector<int>({r.left, r.top, r.right, r.bottom}), std::vector<int>({-5, -6, 70, 80}));
    EXPECT_EQ(a->HasEdgeNearestObjects(), 1);
    EXPECT_EQ(a->HasJunctionDelays(), 1);
    EXPECT_EQ(a->GetNextArea(0), 2);
    EXPECT_EQ(a->GetNextAreaEdgeECode(0), 1000u);
    EXPECT_EQ(a->GetNextArea(1), 0xFFFF);
    // N = 3, L = 5, S = 12 + 8 + 10.
    EXPECT_EQ(a->GetFirstLinkRelativePosition(), 80u);
    EXPECT_EQ(a->GetFirstNearestObjectRelativePosition(), 120u);
    EXPECT_EQ(a->GetFirstJunctionDelayRelativePosition(), 144u);
    // Delays without nearest objects start directly after the shapes (N = 1, L = 2, S = 10).
    EXPECT_EQ(area(3)->GetFirstNearestObjectRelativePosition(), 54u);
    EXPECT_EQ(area(3)->GetFirstJunctionDelayRelativePosition(), 54u);
    EXPECT_EQ(area(2)->GetBorderEdgesCount(), 0u);
    // The later of two records with one code is kept.
    ASSERT_NE(area(6), nullptr);
    EXPECT_EQ(area(6)->GetItemName(), QStringLiteral("Druha"));
    EXPECT_EQ(area(6)->GetEdgesCount(), 2u);
}

TEST_P(AreaQueries, CodeConversionsFindEveryEdgeAndNothingBetween)
{
    const struct {
        std::uint16_t area;
        std::vector<std::uint32_t> codes;
        std::vector<std::uint32_t> absent;
    } cases[] = {
        {5, {42}, {0, 41, 43, 0xFFFFFFFF}},
        {2, {1000, 2000}, {999, 1500, 2001}},
        {1, {100, 200, 300}, {99, 150, 250, 301}},
        {4, {}, {0, 100}},
    };
    for (const auto& c : cases) {
        CArea* a = area(c.area);
        ASSERT_NE(a, nullptr);
        for (std::size_t i = 0; i < c.codes.size(); ++i) {
            EXPECT_EQ(a->EdgeCodeE2I(c.codes[i]), i) << c.codes[i];
            EXPECT_EQ(a->EdgeCodeI2E(std::uint16_t(i)), c.codes[i]);
        }
        for (std::uint32_t code : c.absent)
            EXPECT_EQ(a->EdgeCodeE2I(code), NoEdge) << code;
        EXPECT_EQ(a->EdgeCodeI2E(std::uint16_t(c.codes.size())), NoObject);
        std::uint32_t count = 99;
        std::vector<std::uint32_t> all;
        EXPECT_EQ(a->GetAllAreaEdgesECodes(&count, &all), 1);
        EXPECT_EQ(count, c.codes.size());
        EXPECT_EQ(all, c.codes);
    }
}

TEST_P(AreaQueries, EdgePropertiesWithAndWithoutOptionalSections)
{
    std::uint32_t length = 0, steps = 0, links = 0;
    TEdgeFlags flags;
    POINT start, end;
    std::vector<TEdgePoint> points;
    std::vector<TLink> words;
    TEdgeNearestObjects nearest;
    std::vector<TJunctionDelay> delays;
    ASSERT_EQ(area(1)->GetEdgeProperties(100, &length, &flags, &start, &end, &steps, &points, &links, &words,
                                         &nearest, &delays),
              1);
    EXPECT_EQ(length, 15u);
    EXPECT_EQ(flags.GetRoadClass(), 1u);
    EXPECT_EQ(flags.GetSpeedCategory(), 2u);
    EXPECT_TRUE(flags.AllowsDirection(0) && flags.AllowsDirection(1));
    EXPECT_EQ(std::make_pair(start.x, start.y), std::make_pair(0, 0));
    EXPECT_EQ(std::make_pair(end.x, end.y), std::make_pair(10, 5));
    ASSERT_EQ(steps, 2u);
    EXPECT_EQ(std::make_pair(int(points[0].dx), int(points[0].dy)), std::make_pair(10, 0));
    EXPECT_EQ(std::make_pair(int(points[1].dx), int(points[1].dy)), std::make_pair(0, 5));
    EXPECT_EQ(linkWords(words), (std::vector<std::uint16_t>{link(1, 0, 1, 1), link(1, 1, 0, 2),
                                                            link(0, 0, 1, 0, 1), link(1, 0, 1, 0)}));
    EXPECT_EQ(links, 4u);
    EXPECT_EQ(nearest.m_EnteredAtEnd, 11u);
    EXPECT_EQ(nearest.m_EnteredAtStart, 12u);
    EXPECT_EQ(delays, (std::vector<TJunctionDelay>{3, 4, 5, 6}));

    // A single point without links.
    ASSERT_EQ(
        area(1)->GetEdgeProperties(200, &length, nullptr, &start, &end, &steps, &points, &links, &words), 1);
    EXPECT_EQ(std::make_pair(start.x, start.y), std::make_pair(20, 20));
    EXPECT_EQ(std::make_pair(end.x, end.y), std::make_pair(20, 20));
    EXPECT_EQ(steps, 0u);
    EXPECT_EQ(links, 0u);
    EXPECT_TRUE(words.empty());

    // No sections in the file: no objects and zero delays.
    ASSERT_EQ(area(2)->GetEdgeProperties(2000, nullptr, &flags, nullptr, nullptr, nullptr, nullptr, &links,
                                         &words, &nearest, &delays),
              1);
    EXPECT_EQ(nearest.m_EnteredAtEnd, NoObject);
    EXPECT_EQ(nearest.m_EnteredAtStart, NoObject);
    EXPECT_EQ(delays, (std::vector<TJunctionDelay>{0}));
    EXPECT_FALSE(flags.AllowsDirection(1));

    // Delays directly after the shapes.
    ASSERT_EQ(area(3)->GetEdgeProperties(5000, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &links,
                                         &words, &nearest, &delays),
              1);
    EXPECT_EQ(delays, (std::vector<TJunctionDelay>{7, 9}));
    EXPECT_EQ(nearest.m_EnteredAtEnd, NoObject);

    // An unknown edge writes nothing.
    length = 777;
    EXPECT_EQ(area(1)->GetEdgeProperties(150, &length), 0);
    EXPECT_EQ(length, 777u);
}

TEST_P(AreaQueries, TypeConnectionRectangleAndRoundabout)
{
    CArea* a = area(1);
    EXPECT_EQ(a->GetEdgeType(100), QStringLiteral("Dálnice"));
    EXPECT_EQ(a->GetEdgeType(200), QStringLiteral("Silnice I. třídy"));
    EXPECT_EQ(a->GetEdgeType(300), QString());        // special edge, although its class is known
    EXPECT_EQ(area(2)->GetEdgeType(2000), QString()); // class without a row
    EXPECT_EQ(a->GetEdgeType(12345), QString());

    const struct {
        std::uint32_t from, to;
        int sameArea;
        int result, type;
        std::uint32_t nearest;
        TJunctionDelay delay;
    } connections[] = {
        {100, 200, 1, 1, 2, 22, 3},                                              // F's end to T's start
        {100, 300, 1, 1, 3, NoObject, 4},     {100, 1000, 0, 1, 0, NoObject, 5}, // across the border
        {200, 100, 1, 1, 255, 0xAAAA, 0xBB}, // no link: only the type is written
        {150, 100, 1, 0, 0xCC, 0xAAAA, 0xBB},
    };
    for (const auto& c : connections) {
        std::uint8_t type = 0xCC;
        std::uint32_t nearest = 0xAAAA;
        TJunctionDelay delay = 0xBB;
        EXPECT_EQ(a->GetEdgeConnection(c.from, c.to, c.sameArea, &type, &nearest, &delay), c.result)
            << c.from << "->" << c.to;
        EXPECT_EQ(type, c.type) << c.from << "->" << c.to;
        EXPECT_EQ(nearest, c.nearest) << c.from << "->" << c.to;
        EXPECT_EQ(delay, c.delay) << c.from << "->" << c.to;
    }

    const struct {
        std::uint32_t code;
        RECT expected;
    } rects[] = {
        {200, {19, 19, 21, 21}},
        {100, {-1, -1, 11, 6}},
        {300, {-21, 4, 11, 6}},
        {999, {0, 0, 0, 0}},
    };
    for (const auto& c : rects) {
        const RECT r = a->GetEdgeBoundRect(c.code);
        EXPECT_EQ(std::vector<int>({r.left, r.top, r.right, r.bottom}),
                  std::vector<int>({c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}))
            << c.code;
    }

    EXPECT_EQ(a->HasExitFromRoundabout(100, 300), 1); // 200 leaves at the same end, permitted
    EXPECT_EQ(a->HasExitFromRoundabout(100, 200), 0); // the other moves there are prohibited or a U-turn
    EXPECT_EQ(a->HasExitFromRoundabout(100, 1000), 0);
    EXPECT_EQ(a->HasExitFromRoundabout(200, 100), 0);
    EXPECT_EQ(a->HasExitFromRoundabout(999, 100), 0);
}

INSTANTIATE_TEST_SUITE_P(Preload, AreaQueries, ::testing::Values(0, 1));

TEST(SharedDescriptionBuffer, ReloadsOnlyWhenTheAreaOrEngineChanges)
{
    Network one("basic", 1, 0), two("basic", 2, 0), preloaded("basic", 3, 1);
    CArea* a = one.areas->GetArea(1);
    CArea* b = one.areas->GetArea(2);

    CArea::ResetCommonBuffer();
    std::uint64_t before = CArea::GetCommonBufferLoads();
    a->EdgeCodeE2I(100);
    a->EdgeCodeE2I(300);
    EXPECT_EQ(CArea::GetCommonBufferLoads() - before, 1u);

    CArea::ResetCommonBuffer();
    before = CArea::GetCommonBufferLoads();
    a->EdgeCodeE2I(100);
    b->EdgeCodeE2I(1000);
    a->EdgeCodeE2I(100);
    EXPECT_EQ(CArea::GetCommonBufferLoads() - before, 3u);

    // The same code in another network's engine is another label.
    before = CArea::GetCommonBufferLoads();
    two.areas->GetArea(1)->EdgeCodeE2I(100);
    a->EdgeCodeE2I(100);
    EXPECT_EQ(CArea::GetCommonBufferLoads() - before, 2u);

    // Preloaded areas never borrow.
    before = CArea::GetCommonBufferLoads();
    EXPECT_EQ(preloaded.areas->GetArea(1)->EdgeCodeE2I(300), 2);
    EXPECT_EQ(preloaded.areas->GetArea(2)->EdgeCodeE2I(2000), 1);
    EXPECT_EQ(CArea::GetCommonBufferLoads() - before, 0u);
}

namespace {

// An area of its own whose borrow the test holds.
class BorrowingArea : public CArea {
public:
    using CArea::CArea;
    using CArea::GetEdgesDescription;
    using CArea::ReleaseEdgesDescription;
};

TAreaInfo readAreaInfo(const QString& table, std::uint16_t code)
{
    CBlokdbFile db;
    TAreaInfo info;
    EXPECT_TRUE(db.Open(table, 1));
    for (std::uint32_t i = 0; db.SetCurrentRecord(i, 0); ++i) {
        if (db.GetWORDValue("CODE") != code)
            continue;
        info.m_Code = code;
        info.m_Flags = db.GetWORDValue("FLAGS");
        info.m_MRFPos = db.GetDWORDValue("MRFPOS");
        info.m_EdgesCount = std::uint32_t(db.GetINTValue("N_EDGES"));
        info.m_EdgeConnectionsCount = std::uint32_t(db.GetINTValue("N_EDGECONNECTIONS"));
        info.m_EdgeShapeBytes = std::uint32_t(db.GetINTValue("N_EDGESHAPE"));
        break;
    }
    return info;
}

} // namespace

TEST(SharedDescriptionBuffer, ReloadWaitsForTheHolderToGiveBack)
{
    Network net("basic", 1, 0);
    TAreaInfo info = readAreaInfo(routes_test::networkPath("basic", "abd"), 2);
    BorrowingArea holder(net.areas.get(), &info, &net.file, 0);
    CArea::ResetCommonBuffer();

    std::atomic<int> step{0};
    std::uint32_t firstCode = 0, secondCode = 0;
    std::thread holding([&] {
        const TEdgeDescription* d = holder.GetEdgesDescription();
        firstCode = d ? d[1].m_ECode : 0;
        step = 1;
        while (step.load() < 2)
            std::this_thread::yield();
        // Still the held area's records while the other waits.
        secondCode = d ? d[0].m_ECode : 0;
        holder.ReleaseEdgesDescription();
    });
    while (step.load() < 1)
        std::this_thread::yield();

    std::atomic<bool> done{false};
    std::uint16_t found = 0;
    std::thread waiting([&] {
        found = net.areas->GetArea(1)->EdgeCodeE2I(300);
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(done.load());
    step = 2;
    holding.join();
    waiting.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(firstCode, 2000u);
    EXPECT_EQ(secondCode, 1000u);
    EXPECT_EQ(found, 2);
}

namespace {

// Every answer of every area, folded into one text.
std::string digest(CAreasArray& areas)
{
    std::string out;
    for (CArea* a : areas.GetAreas()) {
        std::uint32_t count = 0;
        std::vector<std::uint32_t> codes;
        a->GetAllAreaEdgesECodes(&count, &codes);
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const std::uint32_t code = codes[i];
            std::uint32_t length = 0, links = 0;
            POINT start, end;
            std::vector<TLink> words;
            TEdgeNearestObjects nearest;
            std::vector<TJunctionDelay> delays;
            a->GetEdgeProperties(code, &length, nullptr, &start, &end, nullptr, nullptr, &links, &words,
                                 &nearest, &delays);
            out += std::to_string(a->EdgeCodeE2I(code)) + ":" + std::to_string(length) + ":" +
                   std::to_string(end.x) + ":" + std::to_string(links) + ":" +
                   std::to_string(nearest.m_EnteredAtStart);
            for (TJunctionDelay d : delays)
                out += "," + std::to_string(d);
            if (!codes.empty()) {
                std::uint8_t type = 0;
                a->GetEdgeConnection(code, codes[(i + 1) % codes.size()], 1, &type, nullptr, nullptr);
                out += "/" + std::to_string(type) + a->GetEdgeType(code).toStdString();
            }
            out += ";";
        }
    }
    return out;
}

} // namespace

TEST(SharedDescriptionBuffer, TwoThreadsAnswerAsOne)
{
    for (const char* name : {"basic", "smallgrid"}) {
        Network net(name, 1, 0);
        ASSERT_EQ(net.areasRead, 1);
        const std::string expected = digest(*net.areas);
        ASSERT_FALSE(expected.empty());
        std::string first, second;
        std::thread a([&] {
            for (int i = 0; i < 2; ++i)
                first = digest(*net.areas);
        });
        std::thread b([&] {
            for (int i = 0; i < 2; ++i)
                second = digest(*net.areas);
        });
        a.join();
        b.join();
        EXPECT_EQ(first, expected) << name;
        EXPECT_EQ(second, expected) << name;
    }
}

TEST(NetworkChecks, DamagedAreasAreSkippedWithTheirReasonAndTheRestLoads)
{
    Network net("negative", 1, 0);
    ASSERT_EQ(net.opened, 1);
    EXPECT_EQ(net.areasRead, 1);
    EXPECT_EQ(net.areas->GetCount(), 2u);
    ASSERT_NE(net.areas->GetArea(1), nullptr);
    ASSERT_NE(net.areas->GetArea(2), nullptr);
    EXPECT_EQ(net.areas->GetArea(1)->EdgeCodeE2I(300), 2);
    EXPECT_EQ(net.areas->GetArea(2)->GetEdgeType(1000), QStringLiteral("Ulice"));

    const struct {
        std::uint16_t code;
        const char* reason;
    } cases[] = {
        {10, "počet hran 5000 překračuje 4096"},
        {11, "odkaz 0 vede na hranu 7 z 2"},
        {12, "odkaz 0 vede na hraniční záznam 3 z 1"},
        {13, "hrana 0 má 65 odkazů"},
        {14, "hraniční záznamy mají 16 bajtů, potřeba je 48"},
        {15, "leží mimo soubor"},
        {16, "hrana 0 má chybné odsazení odkazů"},
        {17, "tvary hran nezačínají nebo nekončí"},
        {18, "leží mimo soubor"},
        {19, "záporný počet -1"},
        {20, "hrana 0 má chybný tvar"},
    };
    const QStringList& diagnostics = net.areas->GetLoadDiagnostics();
    EXPECT_EQ(diagnostics.size(), qsizetype(std::size(cases))) << diagnostics.join("\n").toStdString();
    for (const auto& c : cases) {
        EXPECT_EQ(net.areas->GetArea(c.code), nullptr) << c.code;
        const QString prefix = QStringLiteral("Oblast %1 (Oblast %1) sítě se nenačte: ").arg(c.code);
        bool found = false;
        for (const QString& d : diagnostics)
            found = found || (d.startsWith(prefix) && d.contains(QString::fromUtf8(c.reason)));
        EXPECT_TRUE(found) << c.code << " " << c.reason << "\n" << diagnostics.join("\n").toStdString();
    }
}

TEST(NetworkChecks, QueriesWithoutTheirBufferAnswerNotFound)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath("cut.mrf");
    ASSERT_TRUE(QFile::copy(routes_test::networkPath("basic"), copy));
    CMRFFile file;
    ASSERT_EQ(file.Open(copy.toUtf8().constData()), 1);
    CRoadsArray roads;
    CAreasArray areas(nullptr, 9, &roads);
    ASSERT_EQ(areas.ReadArray(routes_test::networkPath("basic", "abd"), &file, 0), 1);
    CArea* a = areas.GetArea(2);
    ASSERT_NE(a, nullptr);
    {
        QFile cut(copy);
        ASSERT_TRUE(cut.resize(40));
    }
    CArea::ResetCommonBuffer();
    vx::win::ScriptedAnswerer answers;
    EXPECT_EQ(a->EdgeCodeE2I(1000), NoEdge);
    std::uint32_t length = 5;
    EXPECT_EQ(a->GetEdgeProperties(1000, &length), 0);
    EXPECT_EQ(length, 5u);
    std::uint32_t count = 0;
    EXPECT_EQ(a->GetAllAreaEdgesECodes(&count, nullptr), 0);
    EXPECT_EQ(a->GetEdgeType(1000), QString());
    ASSERT_FALSE(answers.calls().empty());
    EXPECT_EQ(answers.calls()[0].caption, vx::win::CaptionError);
    // A later borrower tries again instead of using a stale label.
    const std::uint64_t before = CArea::GetCommonBufferLoads();
    EXPECT_EQ(a->EdgeCodeE2I(1000), NoEdge);
    EXPECT_EQ(CArea::GetCommonBufferLoads(), before);
}
