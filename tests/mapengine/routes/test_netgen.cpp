#include <gtest/gtest.h>

#include "RoutesFixtures.h"
#include "mapengine/routes/CArea.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

struct Loaded {
    explicit Loaded(const QString& mrf)
    {
        opened = file.Open(mrf.toUtf8().constData());
        areas = std::make_unique<CAreasArray>(nullptr, 1, nullptr);
        QString abd = mrf;
        abd.replace(abd.size() - 3, 3, "abd");
        read = areas->ReadArray(abd, &file, 0);
    }
    CMRFFile file;
    std::unique_ptr<CAreasArray> areas;
    int opened = 0;
    int read = 0;
};

} // namespace

// The generator's summary of what it wrote, against what the areas read.
TEST(NetgenNetworks, ThreeAreasReadAsTheGeneratorWroteThem)
{
    const QString dir = routes_test::netgenDir("examples");
    Loaded net(dir + "/three_areas.mrf");
    ASSERT_EQ(net.opened, 1);
    ASSERT_EQ(net.read, 1);
    QFile summaryFile(dir + "/three_areas.json");
    ASSERT_TRUE(summaryFile.open(QIODevice::ReadOnly));
    const QJsonArray areas = QJsonDocument::fromJson(summaryFile.readAll()).object()["areas"].toArray();
    ASSERT_EQ(std::uint32_t(areas.size()), net.areas->GetCount());
    for (const QJsonValue& av : areas) {
        const QJsonObject a = av.toObject();
        CArea* area = net.areas->GetArea(std::uint16_t(a["code"].toInt()));
        ASSERT_NE(area, nullptr);
        const QJsonArray edges = a["edges"].toArray();
        EXPECT_EQ(area->GetEdgesCount(), std::uint32_t(edges.size()));
        EXPECT_EQ(area->HasEdgeNearestObjects(), (a["flags"].toInt() & 4) ? 1 : 0);
        EXPECT_EQ(area->HasJunctionDelays(), (a["flags"].toInt() & 2) ? 1 : 0);
        const QJsonArray borders = a["borders"].toArray();
        ASSERT_EQ(area->GetBorderEdgesCount(), std::uint32_t(borders.size()));
        for (int i = 0; i < borders.size(); ++i) {
            EXPECT_EQ(area->GetNextArea(i), borders[i].toObject()["area"].toInt());
            EXPECT_EQ(area->GetNextAreaEdgeECode(i),
                      std::uint32_t(borders[i].toObject()["edge"].toInteger()));
        }
        for (const QJsonValue& ev : edges) {
            const QJsonObject e = ev.toObject();
            const std::uint32_t code = std::uint32_t(e["code"].toInteger());
            EXPECT_EQ(area->EdgeCodeE2I(code), e["index"].toInt()) << code;
            std::uint32_t length = 0, steps = 0, links = 0;
            TEdgeFlags flags;
            std::vector<TLink> words;
            ASSERT_EQ(area->GetEdgeProperties(code, &length, &flags, nullptr, nullptr, &steps, nullptr,
                                              &links, &words),
                      1);
            EXPECT_EQ(flags.m_Value, std::uint32_t(e["flags"].toInteger())) << code;
            EXPECT_EQ(length, std::uint32_t(e["length"].toInteger())) << code;
            EXPECT_EQ(steps, std::uint32_t(e["steps"].toInt())) << code;
            const QJsonArray expected = e["links"].toArray();
            ASSERT_EQ(links, std::uint32_t(expected.size())) << code;
            for (int i = 0; i < expected.size(); ++i)
                EXPECT_EQ(words[i].m_Value, expected[i].toInt()) << code;
        }
    }
}

TEST(NetgenNetworks, EachDamagedNetworkIsRefusedOrLoadsWithoutItsBadArea)
{
    const QString dir = routes_test::netgenDir("negatives");
    const struct {
        const char* name;
        int badArea; // 0: the main file itself is refused
        const char* reason;
    } cases[] = {
        {"bad_signature", 0, ""},
        {"signature_utf8", 0, ""},
        {"version_1", 0, ""},
        {"version_3", 0, ""},
        {"short_header", 0, ""},
        {"truncated_block", 2, "leží mimo soubor"},
        {"too_many_edges", 3, "počet hran 4097 překračuje 4096"},
        {"link_out_of_range", 4, "odkaz 0 vede na hranu 7 z 2"},
        {"border_link_out_of_range", 5, "odkaz 0 vede na hraniční záznam 3 z 0"},
        {"short_border", 6, "hraniční záznamy mají 20 bajtů, potřeba je 32"},
    };
    for (const auto& c : cases) {
        Loaded net(dir + "/" + c.name + ".mrf");
        if (c.badArea == 0) {
            EXPECT_EQ(net.opened, 0) << c.name;
            continue;
        }
        ASSERT_EQ(net.opened, 1) << c.name;
        EXPECT_EQ(net.read, 1) << c.name;
        EXPECT_EQ(net.areas->GetArea(std::uint16_t(c.badArea)), nullptr) << c.name;
        ASSERT_NE(net.areas->GetArea(1), nullptr) << c.name;
        EXPECT_EQ(net.areas->GetArea(1)->EdgeCodeE2I(11), 1) << c.name;
        const QStringList& d = net.areas->GetLoadDiagnostics();
        ASSERT_EQ(d.size(), 1) << c.name << "\n" << d.join("\n").toStdString();
        EXPECT_TRUE(d[0].startsWith(QStringLiteral("Oblast %1 ").arg(c.badArea)) &&
                    d[0].contains(QString::fromUtf8(c.reason)))
            << c.name << ": " << d[0].toStdString();
    }
}
