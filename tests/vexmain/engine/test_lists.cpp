/*
 * Checks a linked list of route stops that carries one walking cursor and one saved cursor, then
 * the starting values of the plain model types. Most list tests build a small numbered list,
 * change it, and compare the ids left in order, so a broken link shows up as a wrong sequence. Two
 * ways of taking a node out are told apart throughout: Remove keeps a running walk going, while
 * Delete unsets the cursor. Sorting and batch deletion are also run on random lists against a
 * slower, simpler reference, with fixed seeds so that a failing round can be repeated.
 */
#include "platform/text/CzechText.h"
#include "vexmain/database/TObec.h"
#include "vexmain/engine/TCar.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStopList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

namespace {

// Stops numbered 0 .. n-1, appended in that order.
struct Fixture {
    // Id, starting position and the key's number are all the same here, so a test can name a stop
    // by any of them until the order changes.
    explicit Fixture(int n)
    {
        for (int i = 0; i < n; ++i) {
            stops.push_back(std::make_unique<TRouteStop>());
            stops.back()->id = i;
            list.Append(stops.back().get(), QString::number(i));
        }
    }
    // Reads the order through the items, so every node in the list must carry one.
    std::vector<int> ids() const
    {
        std::vector<int> out;
        for (TRouteStop* s : list.Items())
            out.push_back(s->id);
        return out;
    }
    // Owns the stops, while the list holds only plain pointers to them. Declared before the list,
    // so the list is destroyed first and its pointers stay valid to the end.
    std::vector<std::unique_ptr<TRouteStop>> stops;
    TRouteStopList list;
};

TEST(RouteStopList, MoveTo)
{
    struct Case {
        int id, position;
        bool result;
        std::vector<int> order;
    };
    // The position is counted before the stop is taken out, so a move towards the end lands one
    // lower than asked: 0 moved to 3 goes before stop 3 and ends at index 2. A move towards the
    // head lands exactly on the position. The count itself, 5 here, is already refused.
    const Case cases[] = {
        {0, 3, true, {1, 2, 0, 3, 4}}, // lands just before the stop that held position 3
        {4, 0, true, {4, 0, 1, 2, 3}},   {2, 2, true, {0, 1, 2, 3, 4}},  // own position
        {0, 5, false, {0, 1, 2, 3, 4}},                                  // past the end
        {1, -1, false, {0, 1, 2, 3, 4}}, {9, 0, false, {0, 1, 2, 3, 4}}, // not in the list
    };
    for (const Case& c : cases) {
        // A fresh list for each case, since a successful move would change the starting order of
        // the next one.
        Fixture f(5);
        EXPECT_EQ(f.list.MoveTo(c.id, c.position), c.result) << c.id << " -> " << c.position;
        EXPECT_EQ(f.ids(), c.order) << c.id << " -> " << c.position;
        EXPECT_EQ(f.list.Count(), 5);
    }
}

TEST(RouteStopList, CursorWalks)
{
    Fixture f(0);
    TRouteStop a, b, c;
    a.id = 1;
    b.id = 2;
    c.id = 3;
    EXPECT_EQ(f.list.First(), nullptr);
    EXPECT_EQ(f.list.Next(), nullptr);
    f.list.Append(&a, "1"); // on an empty list: the head
    EXPECT_EQ(f.list.First(), &a);
    f.list.Add(&b, "2"); // head, cursor untouched
    // The cursor is still on a, which stays the last node because b went in ahead of it.
    EXPECT_EQ(f.list.Next(), nullptr);
    EXPECT_EQ(f.list.First(), &b);
    f.list.Append(&c, "3"); // cursor ends on the former last node
    EXPECT_EQ(f.list.Next(), &c);
    EXPECT_EQ(f.list.Count(), 3);
    EXPECT_EQ(f.list.Next(), nullptr); // Count leaves the cursor past the end

    f.list.SaveCursor();
    EXPECT_EQ(f.list.First(), &b);
    // This save replaces the one made past the end. The list is now b, a, c: without the restore
    // the second Next would give c, and with it the walk resumes from b and gives a.
    f.list.SaveCursor();
    f.list.Next();
    f.list.RestoreCursor();
    EXPECT_EQ(f.list.Next(), &a);
}

TEST(RouteStopList, FindsCompareKeysExactly)
{
    TRouteStop a, b;
    a.id = 7;
    b.id = 70;
    TRouteStopList list;
    // The key need not match the id: this stop has id 7 but key "07", so a search that compared
    // keys as numbers would wrongly find it under "7".
    list.Add(&a, "07");
    // Add puts this stop at the head, which leaves the stop with id 7 as the last node for the
    // cursor check below.
    list.Add(&b, "Abc");
    EXPECT_EQ(list.FindByKey("7"), nullptr);
    EXPECT_EQ(list.FindByKey("abc"), nullptr);
    EXPECT_EQ(list.FindByKey("07"), &a);
    EXPECT_EQ(list.FindById(7), &a);
    EXPECT_EQ(list.Next(), nullptr); // the cursor stayed on the found node, the last one
    EXPECT_EQ(list.FindById(8), nullptr);
}

TEST(RouteStopList, RemoveDuringWalkContinues)
{
    Fixture f(5);
    std::vector<int> seen;
    // The node removed is the one the cursor stands on, so Next must still find its successor from
    // there. Removing 0 still leads to 1, and removing 4, the last, ends the walk.
    for (TRouteStop* s = f.list.First(); s; s = f.list.Next()) {
        seen.push_back(s->id);
        if (s->id % 2 == 0)
            f.list.Remove(s->id); // the head too
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(f.ids(), (std::vector<int>{1, 3}));
    EXPECT_EQ(f.stops[0]->id, 0); // items stay
}

TEST(RouteStopList, TwoRemovesInARowStillContinue)
{
    Fixture f(5);
    f.list.FindById(1);
    // Both the saved and the walking cursor stand on node 1 when it is taken out. A removed node
    // has to keep its link to the next one, because the saved cursor is later followed through 1
    // and 2 to reach 3.
    f.list.SaveCursor();
    f.list.Remove(1);
    f.list.Remove(2);
    EXPECT_EQ(f.list.Next(), f.stops[3].get());
    f.list.RestoreCursor(); // on the first removed node, whose next is the second
    EXPECT_EQ(f.list.Next(), f.stops[2].get());
    EXPECT_EQ(f.list.Next(), f.stops[3].get());
    EXPECT_EQ(f.ids(), (std::vector<int>{0, 3, 4}));
}

TEST(RouteStopList, DeleteAndInserts)
{
    Fixture f(3);
    f.list.Delete(42);
    EXPECT_EQ(f.list.Count(), 3);
    f.list.First();
    // The cursor is on stop 0, not on the one deleted, and is unset all the same. A loop that
    // takes stops out while walking therefore needs Remove.
    f.list.Delete(1);
    EXPECT_EQ(f.list.Next(), nullptr); // cursor unset
    EXPECT_EQ(f.ids(), (std::vector<int>{0, 2}));

    TRouteStop x, y, z;
    x.id = 10;
    y.id = 11;
    z.id = 12;
    EXPECT_EQ(f.list.InsertBefore(0, &x), 0); // new head
    f.list.InsertAfter(2, &y);
    // Neither insert finds id 99, so z must not appear: a fallback to the head or the end would
    // put 12 into the order below.
    f.list.InsertAfter(99, &z);
    f.list.InsertBefore(99, &z);
    EXPECT_EQ(f.ids(), (std::vector<int>{10, 0, 2, 11}));
    EXPECT_EQ(f.list.FindByKey("11"), &y); // keyed by the id
    EXPECT_EQ(f.list.IdAt(0), 10);
    EXPECT_EQ(f.list.IdAt(3), 11);
    EXPECT_EQ(f.list.IdAt(4), -1);
    EXPECT_EQ(f.list.ItemAt(1), f.stops[0].get());
    EXPECT_EQ(f.list.ItemAt(4), nullptr);

    f.list.DeleteAll();
    EXPECT_EQ(f.list.Count(), 0);
    EXPECT_EQ(f.list.IdAt(0), -1);
    // The list was emptied without destroying its items; x, y and z are locals, so the list must
    // never free what it holds.
    EXPECT_EQ(x.id, 10);
}

TEST(RouteStopList, SavedCursorOnDeletedNodeStaysUsable)
{
    Fixture f(3);
    f.list.FindById(1);
    f.list.SaveCursor();
    // Delete unsets the walking cursor but leaves the saved one on the deleted node, from which
    // the walk goes on to stop 2.
    f.list.Delete(1);
    f.list.RestoreCursor();
    EXPECT_EQ(f.list.Next(), f.stops[2].get());
}

// Append after every change that can take or give the last node: the new node ends the chain.
TEST(RouteStopList, AppendFollowsTheLastNode)
{
    Fixture f(3);
    TRouteStop a, b, c, d, e;
    a.id = 10;
    b.id = 11;
    c.id = 12;
    d.id = 13;
    e.id = 14;
    f.list.Delete(2); // the last node taken out
    f.list.Append(&a, "10");
    EXPECT_EQ(f.ids(), (std::vector<int>{0, 1, 10}));
    f.list.InsertAfter(10, &b); // a new last node
    f.list.Append(&c, "12");
    EXPECT_EQ(f.ids(), (std::vector<int>{0, 1, 10, 11, 12}));
    f.list.First();
    // Four steps from the head bring the cursor to 12, the fifth and last node, so the Remove
    // below takes out the last node from under the cursor. The next Append must link to 11, not to
    // the removed node.
    for (int i = 0; i < 4; ++i)
        f.list.Next();
    f.list.Remove(12); // during a walk
    f.list.Append(&d, "13");
    EXPECT_EQ(f.ids(), (std::vector<int>{0, 1, 10, 11, 13}));
    f.list.SortBy("kg", false); // relinked: all weights equal, nothing moves
    f.list.MoveTo(0, 5);        // position past the end: refused
    // Moving the last node to the head makes 11 the last one, and 14 has to follow it.
    f.list.MoveTo(13, 0);
    f.list.Append(&e, "14");
    EXPECT_EQ(f.ids(), (std::vector<int>{13, 0, 1, 10, 11, 14}));
    f.list.DeleteAll();
    // After DeleteAll nothing may still point to the old last node, or these two would be linked
    // behind it and be missing from the list.
    f.list.Append(&a, "10");
    f.list.Append(&b, "11");
    EXPECT_EQ(f.ids(), (std::vector<int>{10, 11}));
    EXPECT_EQ(f.list.Count(), 2);
}

// DeleteIds leaves the chain, the cursors and the walk from the saved cursor as Delete of each id
// in turn does, duplicate ids and ids of no node included.
TEST(RouteStopList, DeleteIdsAsDeletesInTurn)
{
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        const int n = int(random() % 12);
        std::vector<std::unique_ptr<TRouteStop>> stops;
        // Both lists hold the same stop pointers, so their walks can be compared by address even
        // where ids repeat.
        TRouteStopList one, batch;
        for (int i = 0; i < n; ++i) {
            stops.push_back(std::make_unique<TRouteStop>());
            stops.back()->id = int(random() % 6); // ids repeat
            one.Append(stops.back().get(), "");
            batch.Append(stops.back().get(), "");
        }
        std::vector<int> ids(random() % 8);
        // Ids asked for run from 0 to 6 while stops have 0 to 5, so 6 never matches a node.
        for (int& id : ids)
            id = int(random() % 7);
        // Gives -1 to n - 1; an empty list always gives -1.
        const int savedAt = int(random() % (n + 1)) - 1; // -1: no saved cursor
        for (TRouteStopList* list : {&one, &batch}) {
            // Called for its side effect of placing the cursor, which the next line saves.
            list->ItemAt(savedAt);
            list->SaveCursor();
            if (savedAt >= 0 && round % 2) // a node taken out before, the cursor left on it
                list->Remove(list->IdAt(savedAt));
        }
        for (int id : ids)
            one.Delete(id);
        batch.DeleteIds(ids);
        std::vector<int> left, leftBatch;
        for (TRouteStop* s : one.Items())
            left.push_back(s->id);
        for (TRouteStop* s : batch.Items())
            leftBatch.push_back(s->id);
        ASSERT_EQ(leftBatch, left) << "round " << round;
        EXPECT_EQ(batch.Next(), one.Next());
        one.RestoreCursor();
        batch.RestoreCursor();
        // Both lists are stepped together from the saved cursor. If the batch list ends early, its
        // null differs from s and the round fails.
        for (TRouteStop* s = one.Next(); s; s = one.Next())
            ASSERT_EQ(batch.Next(), s) << "round " << round;
        // The loop ended on a null from the first list, and this is the matching step of the
        // second, which must end there too.
        EXPECT_EQ(batch.Next(), nullptr);
        // An append after the deletions shows whether both lists still know their last node.
        TRouteStop tail;
        one.Append(&tail, "");
        batch.Append(&tail, "");
        EXPECT_EQ(batch.Items(), one.Items());
    }
}

// Only one of texts and weights is filled in a case, and the longer one gives the number of stops;
// the index in it is the stop's id.
struct SortCase {
    const char* caption;
    bool ascending;
    std::vector<const char*> texts; // firma, name, ulice or psc by caption
    std::vector<int> weights;
    std::vector<int> expected; // ids after the sort
};

TEST(RouteStopList, SortBy)
{
    // Equal stops may change their order, since out-of-order pairs are exchanged across the list.
    // For weights 1, 3, 2 descending, 3 trades with 1, then 2 trades with 1, giving ids 1, 2, 0.
    // Text follows Czech order: Rybná comes before Řečná because R sorts before Ř.
    const SortCase cases[] = {
        {"kg", true, {}, {2, 2, 1}, {2, 1, 0}}, // 2a, 2b, 1 -> 1, 2b, 2a
        {"kg", false, {}, {1, 3, 2}, {1, 2, 0}},
        {"Objem", true, {}, {5, 1, 3}, {1, 2, 0}},
        {"Obec", true, {"chata", "hora", "cesta", "Ivan"}, {}, {2, 1, 0, 3}}, // ch after h
        {"Obec", false, {"chata", "hora", "cesta", "Ivan"}, {}, {3, 0, 1, 2}},
        {"Firma", true, {"Žába", "zub", "Čert", "cop"}, {}, {3, 2, 1, 0}},
        {"Čas", true, {"b", "a"}, {}, {1, 0}},
        {"Datum", true, {"b", "a"}, {}, {1, 0}},
        {"Ulice", true, {"Řečná", "Rybná"}, {}, {1, 0}},
        {"PSČ", true, {"602 00", "110 00"}, {}, {1, 0}},
    };
    for (const SortCase& c : cases) {
        const int n = int(std::max(c.texts.size(), c.weights.size()));
        Fixture f(n);
        for (int i = 0; i < n; ++i) {
            TRouteStop& s = *f.stops[i];
            const QString text = i < int(c.texts.size()) ? QString::fromUtf8(c.texts[i]) : QString();
            // Fields not under test are equal in all stops, so a sort by the wrong one would leave
            // the order unchanged and fail the case.
            s.firma = s.name = s.ulice = s.psc = QStringLiteral("-");
            const QString caption = QString::fromUtf8(c.caption);
            if (caption == "Obec")
                s.name = text;
            else if (caption == "Ulice")
                s.ulice = text;
            else if (caption == QStringLiteral("PSČ"))
                s.psc = text;
            else
                s.firma = text;
            if (i < int(c.weights.size()))
                s.g = s.objem = c.weights[i];
        }
        f.list.SortBy(QString::fromUtf8(c.caption), c.ascending);
        EXPECT_EQ(f.ids(), c.expected) << c.caption << (c.ascending ? " asc" : " desc");
    }
}

// The exchange sort as a plain walk of ItemAt and MoveTo, to compare the list's sort with.
void exchangeSortByWeight(TRouteStopList& list, bool ascending)
{
    for (int i = 0; i < list.Count() - 1; ++i) {
        for (int j = i + 1; j < list.Count(); ++j) {
            // Read again for every pair, because a trade puts another stop at position i.
            TRouteStop* a = list.ItemAt(i);
            TRouteStop* b = list.ItemAt(j);
            // Negative only for a pair strictly out of order, so equal weights never trade.
            const int c = ascending ? (b->g < a->g ? -1 : 0) : (a->g < b->g ? -1 : 0);
            if (c < 0) {
                // The two moves together swap a and b, in this order. With A x B, moving A to
                // position 2 puts it just before B, giving x A B; moving B to 0 then gives B x A.
                // Moves go by id, so ids must be unique.
                list.MoveTo(a->id, j);
                list.MoveTo(b->id, i);
            }
        }
    }
}

TEST(RouteStopList, SortByMatchesExchangeSortWithMoves)
{
    std::mt19937 random(17);
    for (int round = 0; round < 20; ++round) {
        const int n = 2 + int(random() % 30);
        Fixture sorted(n), reference(n);
        for (int i = 0; i < n; ++i)
            sorted.stops[i]->g = reference.stops[i]->g = int(random() % 5);
        const bool ascending = round % 2 == 0;
        sorted.list.SortBy("kg", ascending);
        exchangeSortByWeight(reference.list, ascending);
        EXPECT_EQ(sorted.ids(), reference.ids()) << "round " << round;
    }
}

// Names with many equal keys (letter case, the same text twice) and nodes without an item: the
// order and the node keys are those of the exchange sort that compares every pair (a trading
// pair swaps its nodes, a node without an item never trades, a traded node is keyed by its id).
TEST(RouteStopList, SortByNameMatchesExchangeSort)
{
    // Mixes the ch letter, accents, letter case and an empty name, so that many pairs compare as
    // equal or nearly so.
    static const char* const names[] = {"chata",  "Chata",  "CHATA",  "hora", "cesta", "Čáslav",
                                        "čáslav", "Cáslav", "ch",     "h",    "",      "Žatec",
                                        "zatec",  "Říčany", "ricany", "Ivan"};
    std::mt19937 random(23);
    for (int round = 0; round < 40; ++round) {
        const int n = 2 + int(random() % 150);
        const QString caption = round % 3 == 0 ? QStringLiteral("Firma") : QStringLiteral("Obec");
        const bool ascending = round % 2 == 0;
        std::vector<std::unique_ptr<TRouteStop>> stops;
        std::vector<TRouteStop*> items;
        std::vector<QString> keys;
        TRouteStopList list;
        for (int i = 0; i < n; ++i) {
            // Differs from the plain id, so that a node keyed anew by the sort can be told from
            // one left alone.
            keys.push_back(QStringLiteral("k%1").arg(i));
            TRouteStop* s = nullptr;
            if (random() % 16 != 0) {
                stops.push_back(std::make_unique<TRouteStop>());
                s = stops.back().get();
                s->id = i;
                s->name = s->firma = QString::fromUtf8(names[random() % std::size(names)]);
            }
            items.push_back(s);
            list.Append(s, keys.back());
        }
        list.SortBy(caption, ascending);

        std::vector<bool> moved(n, false);
        for (int i = 0; i + 1 < n; ++i) {
            for (int j = i + 1; j < n; ++j) {
                // A node without an item keeps its place while others trade across it: hora, none,
                // cesta sorts ascending to cesta, none, hora, with keys 2, k1, 0.
                if (!items[i] || !items[j])
                    continue;
                const bool byName = caption == QLatin1String("Obec");
                const int c = vx::text::czechCompare(byName ? items[i]->name : items[i]->firma,
                                                     byName ? items[j]->name : items[j]->firma);
                if ((ascending ? -c : c) < 0) {
                    std::swap(items[i], items[j]);
                    std::swap(keys[i], keys[j]);
                    moved[i] = moved[j] = true;
                }
            }
        }
        // A position that took part in any trade gets the id of the stop now there, even if that
        // stop came back to where it began. Such a position always has an item, since empty nodes
        // never trade.
        for (int i = 0; i < n; ++i)
            if (moved[i])
                keys[i] = QString::number(items[i]->id);
        EXPECT_EQ(list.Items(), items) << "round " << round;
        for (int i = 0; i < n; ++i) {
            // Looks up both forms of key for each number, so a stale old key is caught as well as
            // a missing new one.
            for (const QString& key : {QStringLiteral("k%1").arg(i), QString::number(i)}) {
                const auto at = std::find(keys.begin(), keys.end(), key);
                EXPECT_EQ(list.FindByKey(key), at == keys.end() ? nullptr : items[at - keys.begin()])
                    << "round " << round << " key " << key.toStdString();
            }
        }
    }
}

TEST(Model, Defaults)
{
    const TRouteStop stop;
    // Times are fractions of a day: 15 minutes of 1440 here, 23:59 as 1439 / 1440 below, and 7:00
    // as 7 / 24 for a route's departure.
    EXPECT_DOUBLE_EQ(stop.zdrzeni, 15.0 / 1440.0);
    EXPECT_DOUBLE_EQ(stop.timeod, 0.0);
    EXPECT_DOUBLE_EQ(stop.timedo, (23 * 60 + 59) / 1440.0);
    EXPECT_DOUBLE_EQ(stop.datporizeni, 36526.0); // 1.1.2000
    EXPECT_DOUBLE_EQ(stop.datrozvozu, 36526.0);
    EXPECT_DOUBLE_EQ(stop.datdokonceni, 36526.0);
    // Stops the test here if it fails, because the next line reads through the pointer.
    ASSERT_TRUE(stop.lines);
    EXPECT_EQ(stop.lines->First(), nullptr);
    EXPECT_EQ(stop.codecount, 0);
    EXPECT_EQ(stop.klic, 0);

    const TRoute route;
    EXPECT_DOUBLE_EQ(route.timeodjezdu, 7.0 / 24.0);
    EXPECT_EQ(route.StopCount(), 0);
    EXPECT_EQ(route.maproute, 0);
    EXPECT_FALSE(route.idchecked);

    const TCar car;
    // An unset car has key -1, whereas an unset stop has 0.
    EXPECT_EQ(car.klic, -1);
    EXPECT_TRUE(car.prorozvoz);
    EXPECT_FALSE(car.externi);

    TObec obec;
    EXPECT_EQ(obec.Obyvatele, 0);
    obec.Nazev = QStringLiteral("Brno");
    obec.Okres = QStringLiteral("Brno-město");
    obec.PSC = QStringLiteral("60200");
    // Two spaces follow the name, but only one stands between the brackets.
    EXPECT_EQ(obec.Label(), QStringLiteral("Brno  (Brno-město) (60200)"));
}

TEST(Model, AtMostFiftyCodes)
{
    TRouteStop stop;
    for (int i = 0; i < 60; ++i)
        vx::engine::addRestrictionCode(stop, i);
    EXPECT_EQ(stop.codecount, 50);
    // Codes past the fiftieth are dropped rather than written over the last slot, which would
    // otherwise hold 59.
    EXPECT_EQ(stop.codes[49], 49);
}

} // namespace
