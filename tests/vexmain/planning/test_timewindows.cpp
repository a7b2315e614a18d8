// Widget-free follow-up edit rules: itinerary line fields, times cut to the minute or second,
// the time-window check and the fitting of waiting times.

#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/planmap/itineraryfields.h"
#include "vexmain/planmap/timewindows.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace vx::planning;

namespace {

// Times are fractions of a day, so 12:00 is 0.5 and adding 1 moves a time by a whole day.
double Clock(int h, int m, int s = 0)
{
    return (h * 3600.0 + m * 60.0 + s) / 86400.0;
}

QString Text(double value)
{
    // Half a second is added before the cut, so a tiny binary error does not turn 8:40:00 into
    // 8:39:59. Hours are not wrapped at 24: a value of 1.5 prints as 36:00:00, which makes a day
    // that was not dropped visible.
    const qint64 s = qint64(value * 86400.0 + 0.5);
    return QString::asprintf("%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
}

TEST(ItineraryFields, RunsOfTabsSeparateFourFields)
{
    // Fields 1 to 3 count only when a tab follows them; whatever remains is field 4. In "a\tb" the
    // tab closes "a", and "b" goes to field 4 with 2 and 3 empty. A tab at the start closes an
    // empty field 1.
    const struct {
        const char* line;
        const char* f1;
        const char* f2;
        const char* f3;
        const char* f4;
    } cases[] = {
        {"a\t\tb\tc\td\te", "a", "b", "c", "d\te"},
        {"no tab at all", "", "", "", "no tab at all"},
        {"\ta\tb", "", "a", "", "b"},
        {"a\tb", "a", "", "", "b"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        const QString line = QString::fromUtf8(c.line);
        EXPECT_EQ(ItineraryLineField(line, 1), QString::fromUtf8(c.f1)) << c.line;
        EXPECT_EQ(ItineraryLineField(line, 2), QString::fromUtf8(c.f2)) << c.line;
        EXPECT_EQ(ItineraryLineField(line, 3), QString::fromUtf8(c.f3)) << c.line;
        EXPECT_EQ(ItineraryLineField(line, 4), QString::fromUtf8(c.f4)) << c.line;
        // A number outside 1 to 4 returns the line unchanged.
        EXPECT_EQ(ItineraryLineField(line, 0), line);
        EXPECT_EQ(ItineraryLineField(line, 5), line);
    }
    EXPECT_EQ(StripLeadingTabs(QStringLiteral("\t\tx\ty")), QStringLiteral("x\ty"));
    EXPECT_EQ(StripLeadingTabs(QStringLiteral("\t\t")), QString());
}

TEST(TimeCutting, DaysAndSmallerUnitsDropped)
{
    EXPECT_EQ(Text(CutToMinute(Clock(8, 40, 59))), QStringLiteral("8:40:00"));
    EXPECT_EQ(Text(CutToMinute(1 + Clock(1, 5, 30))), QStringLiteral("1:05:00"));
    EXPECT_EQ(Text(CutToSecond(Clock(23, 59, 30) + 0.4 / 86400)), QStringLiteral("23:59:30"));
    EXPECT_EQ(Text(CutToSecond(2 + Clock(7, 0))), QStringLiteral("7:00:00"));
    // A time before midnight wraps to the time of day.
    EXPECT_EQ(Text(CutToSecond(-Clock(0, 30))), QStringLiteral("23:30:00"));
    // The hour has no leading zero and the seconds are cut, so 7:05:59 gives 7:05 and not 7:06.
    EXPECT_EQ(HourMinuteText(Clock(7, 5, 59)), QStringLiteral("7:05"));
    EXPECT_EQ(HourMinuteText(Clock(23, 59)), QStringLiteral("23:59"));
}

// Builds a route from stops given by their offset from departure (time2) and their window (timeod
// to timedo). The list owns the stops through unique pointers, so the pointers handed out stay
// valid when it grows.
struct RouteFixture {
    TRoute route;
    std::vector<std::unique_ptr<TRouteStop>> owned;
    TRouteStop* Add(const char* firm, double time2, double from, double to)
    {
        owned.push_back(std::make_unique<TRouteStop>());
        TRouteStop* stop = owned.back().get();
        stop->id = int(owned.size());
        stop->firma = QString::fromUtf8(firm);
        stop->name = QStringLiteral("Obec");
        stop->time2 = time2;
        stop->timeod = from;
        stop->timedo = to;
        route.stops->Append(stop, QString::number(stop->id));
        return stop;
    }
};

TEST(TimeWindowCheck, OffersTheStartThatMeetsTheWindowAndStopsAtTheFirstYes)
{
    RouteFixture f;
    // With departure at 7:00 firm A is reached at 7:45, before its window opens at 9:00. The
    // offered start is 9:00 less 0:45, which is 8:15. B would still be early then, at 9:15, but
    // the first yes ends the check.
    f.route.timeodjezdu = Clock(7, 0);
    f.Add("A", Clock(0, 45), Clock(9, 0), Clock(10, 0));
    f.Add("B", Clock(1, 0), Clock(11, 0), Clock(12, 0));
    QStringList asked;
    EXPECT_TRUE(CheckTimeWindows(f.route, [&](const QString& text) {
        asked << text;
        return true;
    }));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], QStringLiteral("Firma 'A', Obec\nmusí být obsloužena mezi 9:00 a 10:00.\n"
                                       "Předpokládaný čas je nyní 7:45\n"
                                       "Přejete si změnit čas začátku z 7:00 na 8:15 ?"));
    EXPECT_EQ(Text(f.route.timeodjezdu), QStringLiteral("8:15:00"));
}

TEST(TimeWindowCheck, BoundsInsideAndNoChangesWhenEveryAnswerIsNo)
{
    RouteFixture f;
    // The stops are reached at 8:00 and 12:00, exactly on the bounds, and both count as inside.
    f.route.timeodjezdu = Clock(7, 0);
    f.Add("exactly at start", Clock(1, 0), Clock(8, 0), Clock(12, 0));
    f.Add("exactly at end", Clock(5, 0), Clock(8, 0), Clock(12, 0));
    int asked = 0;
    EXPECT_FALSE(CheckTimeWindows(f.route, [&](const QString&) { return ++asked, true; }));
    EXPECT_EQ(asked, 0);

    // Reached at 23:59:30, half a minute after the window ends at 23:59, so even the default end
    // is a real limit.
    f.Add("late default window", Clock(16, 59, 30), 0, Clock(23, 59));
    f.Add("early", Clock(0, 10), Clock(9, 0), Clock(10, 0));
    QStringList firms;
    EXPECT_FALSE(CheckTimeWindows(f.route, [&](const QString& text) {
        // The text between the first two apostrophes is the firm's name.
        firms << text.section(QLatin1Char('\''), 1, 1);
        return false;
    }));
    EXPECT_EQ(firms, (QStringList{QStringLiteral("late default window"), QStringLiteral("early")}));
    EXPECT_EQ(Text(f.route.timeodjezdu), QStringLiteral("7:00:00"));
}

TEST(TimeWindowCheck, AStartBeforeMidnightWrapsToItsTimeOfDay)
{
    RouteFixture f;
    f.route.timeodjezdu = Clock(7, 0);
    // Reached at 9:00, long after the window. The start that fits is 1:00 less 2:00, an hour
    // before midnight, which is offered and stored as 23:00.
    f.Add("A", Clock(2, 0), Clock(1, 0), Clock(1, 30));
    QString asked;
    EXPECT_TRUE(CheckTimeWindows(f.route, [&](const QString& text) { return asked = text, true; }));
    EXPECT_TRUE(asked.endsWith(QStringLiteral("z 7:00 na 23:00 ?"))) << asked.toStdString();
    EXPECT_EQ(Text(f.route.timeodjezdu), QStringLiteral("23:00:00"));
}

TEST(TimeWindowFitting, WaitsUpToEachWindowStartDelayLaterStops)
{
    RouteFixture f;
    f.route.timeodjezdu = Clock(7, 0);
    // A is reached at 7:30 and waits 0:30 until 8:00. That moves B from 8:10 to 8:40, inside its
    // window, and C from 8:40 to 9:10, so C waits 0:20 until 9:30. The departure itself does not
    // move.
    TRouteStop* a = f.Add("A", Clock(0, 30), Clock(8, 0), Clock(12, 0));
    TRouteStop* b = f.Add("B", Clock(1, 10), 0, Clock(23, 59));
    TRouteStop* c = f.Add("C", Clock(1, 40), Clock(9, 30), Clock(10, 0));
    FitToTimeWindows(f.route);
    EXPECT_EQ(Text(a->timevlozka), QStringLiteral("0:30:00"));
    EXPECT_EQ(Text(b->timevlozka), QStringLiteral("0:00:00"));
    EXPECT_EQ(Text(c->timevlozka), QStringLiteral("0:20:00"));
    EXPECT_EQ(Text(f.route.timeodjezdu), QStringLiteral("7:00:00"));
}

TEST(TimeWindowFitting, NoWaitAtTheWindowStartOrLaterAndSecondsCut)
{
    RouteFixture f;
    f.route.timeodjezdu = Clock(7, 0, 40);
    TRouteStop* exact = f.Add("exact", Clock(1, 0, 50), Clock(8, 0), Clock(12, 0));
    TRouteStop* late = f.Add("late", Clock(6, 0), Clock(8, 0), Clock(12, 0));
    // A wait already entered on a stop that needs none is kept, and it does not shift the next
    // stop. That one is reached at 13:10:40 for a window from 13:30:45, and the gap of 0:20:05
    // becomes 0:20.
    late->timevlozka = Clock(0, 5);
    TRouteStop* seconds = f.Add("seconds", Clock(6, 10), Clock(13, 30, 45), Clock(14, 0));
    FitToTimeWindows(f.route);
    EXPECT_EQ(Text(exact->timevlozka), QStringLiteral("0:00:00"));
    EXPECT_EQ(Text(late->timevlozka), QStringLiteral("0:05:00"));
    EXPECT_EQ(Text(seconds->timevlozka), QStringLiteral("0:20:00"));
}

} // namespace
