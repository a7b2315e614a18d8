// Tidying of the router's itinerary lines.

#include "vexmain/planmap/itinerarytext.h"

#include <gtest/gtest.h>

namespace {

struct TidyCase {
    const char* Name;
    QStringList In;
    QStringList Out;
};

TEST(ItineraryText, TidiesEveryKindOfLine)
{
    // The remark is cut out alone, so the space before it survives and the expected line is
    // "\tPraha " with a trailing blank.
    const QString fromMap = QString::fromUtf8("Praha (pozice zadána z mapy)");
    // Positions in the case names count from 1: in "123456789\tX" the tab is character 10 and the
    // line stays, while in "12345678\tX" it is character 9 and gains a second tab.
    const TidyCase cases[] = {
        {"time column dropped", {"12:30\tA\tB"}, {"A\t\tB"}},
        {"colon at position 2", {"1:30\tA"}, {"\tA"}},
        {"colon later stays", {"Ulice: 5\tA"}, {"Ulice: 5\t\tA"}},
        {"map remark removed once", {fromMap}, {"\tPraha "}},
        {"no tab gets a leading tab", {"Cíl"}, {"\tCíl"}},
        {"continuation joined above", {"A\tB", "\t\tC"}, {"A\t\tB C"}},
        {"two continuations", {"A\tB", "\t\tC", "\t\tD", "E"}, {"A\t\tB C D", "\tE"}},
        {"continuation as first line", {"\t\tC"}, {"\tC"}},
        {"tab at position 10 unchanged", {"123456789\tX"}, {"123456789\tX"}},
        {"tab at position 9", {"12345678\tX"}, {"12345678\t\tX"}},
        {"nothing", {}, {}},
    };
    for (const TidyCase& c : cases)
        EXPECT_EQ(vx::planning::CleanItineraryLines(c.In), c.Out) << c.Name;
}

} // namespace
