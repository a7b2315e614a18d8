/*
 * Tests the loading of municipality files into the registry's lists and the combo box, from
 * parsing one line to replacing the lists with those of another file. Most tests write a small
 * file into a temporary folder, start the loader through the registry and wait while the event
 * loop runs. A recording view stands in for the user interface and samples the registry's flags at
 * the moment a label turns to "Ok", which makes the order of flags and labels testable. Further
 * tests cover stopping a load, sharing lists with distributions and splitting the work by a step
 * budget.
 */
#include "townfile.h"

#include "vexmain/database/TownLoaderView.h"
#include "vexmain/engine/TBussinessManager.h"
#include "vexmain/engine/TObecIniThead.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

// Records what the loader shows and checks the order of labels and flags as they change.
class RecordingView : public TTownLoaderView {
public:
    explicit RecordingView(const TBussinessManager* registry) : registry(registry) {}

    void SetReadLabel(const QString& text) override
    {
        // The flag is sampled only when the label changes to "Ok", so a repeated "Ok" cannot
        // overwrite the first reading.
        if (text == QLatin1String("Ok") && read != text)
            readOkWhileListsRead = registry->ListsRead;
        read = text;
    }
    void SetFilledLabel(const QString& text) override
    {
        if (text == QLatin1String("Ok") && filled != text) {
            filledOkWhileListsRead = registry->ListsRead;
            filledOkWhileLoaded = registry->Loaded;
        }
        filled = text;
    }
    QString PercentLabel() const override { return percent; }
    void SetPercentLabel(const QString& text) override
    {
        percent = text;
        percents.push_back(text.toInt());
    }
    int ComboCount() const override { return int(combo.size()); }
    void AddComboItem(const QString& text) override { combo.push_back(text); }
    void ClearCombo() override { combo.clear(); }

    const TBussinessManager* registry;
    QString read = QStringLiteral("NE"), filled = QStringLiteral("NE"), percent = QStringLiteral("0");
    std::vector<int> percents;
    QStringList combo;
    // Each flag starts at the opposite of what the order test expects, so a label that never turns
    // to "Ok" fails that test instead of passing by default.
    bool readOkWhileListsRead = true, filledOkWhileListsRead = false, filledOkWhileLoaded = true;
};

// Twenty municipalities; the fifth lacks its district.
QStringList twentyLines()
{
    QStringList lines;
    for (int i = 1; i <= 20; ++i)
        lines << vx::test::townLine(i, QStringLiteral("Obec %1").arg(i, 2, 10, QLatin1Char('0')),
                                    i == 5 ? QString() : QStringLiteral("Okres %1").arg(i % 3),
                                    QStringLiteral("%1%2 01").arg(i % 10).arg(i % 10));
    lines[0] = vx::test::townLine(1, QStringLiteral("Čáslav"), QStringLiteral("Kutná Hora"),
                                  QStringLiteral("286 01"));
    lines[1] = vx::test::townLine(2, QStringLiteral("Ústí nad Orlicí"), QStringLiteral("Ústí nad Orlicí"),
                                  QStringLiteral("562 01"), QString());
    lines[2] = vx::test::townLine(3, QStringLiteral("Šternberk"), QStringLiteral("Olomouc"),
                                  QStringLiteral("785 01"), QStringLiteral(" Obyvatele=\"mnoho\""));
    lines[3] = vx::test::townLine(4, QStringLiteral("Žďár"), QStringLiteral("Blansko"), QString());
    lines[5] =
        vx::test::townLine(6, QStringLiteral("Dolní Lhota"), QStringLiteral("Opava"), QLatin1String(""));
    return lines;
}

struct Fixture {
    // Members are destroyed in reverse order, so the folder outlives the registry and the view
    // that is bound to it.
    QTemporaryDir dir;
    TBussinessManager registry;
    RecordingView view{&registry};

    // Returning the name lets the call be nested directly in load(). A failed write is reported
    // but does not stop the test.
    QString write(const QString& name, const QStringList& lines)
    {
        EXPECT_TRUE(vx::test::writeTownFile(dir.filePath(name), lines));
        return name;
    }
    void load(const QString& name, int expected)
    {
        registry.StartLoader(&view, name, expected, dir.path());
        registry.WaitLoaded();
    }
    // A set ignores order and merges equal names, so tests that care about either look at Items()
    // or Count() instead.
    std::set<QString> names(TObecList* list)
    {
        std::set<QString> out;
        for (TObec* t : list->Items())
            out.insert(t->Nazev);
        return out;
    }
};

TEST(TownLoader, TwentyLinesOneWithoutDistrict)
{
    Fixture f;
    f.load(f.write(QStringLiteral("CR_obce.xml"), twentyLines()), 20);

    EXPECT_TRUE(f.registry.ListsRead);
    EXPECT_TRUE(f.registry.Loaded);
    TObecList* all = f.registry.GetObecList();
    // Twenty lines minus the one without a district. This has to be an ASSERT because items.back()
    // and items.front() below need a filled list.
    ASSERT_EQ(all->Count(), 19);
    EXPECT_EQ(f.names(all).count(QStringLiteral("Obec 05")), 0u);
    // End signalled although one line gave nothing; flags and labels in their order.
    EXPECT_EQ(f.view.read, QLatin1String("Ok"));
    EXPECT_EQ(f.view.filled, QLatin1String("Ok"));
    // "Read" turns to "Ok" before ListsRead is raised. "Filled" turns to "Ok" after ListsRead but
    // before Loaded, so whoever sees Loaded also finds both labels finished.
    EXPECT_FALSE(f.view.readOkWhileListsRead);
    EXPECT_TRUE(f.view.filledOkWhileListsRead);
    EXPECT_FALSE(f.view.filledOkWhileLoaded);
    EXPECT_EQ(f.view.percent, QLatin1String("100"));
    EXPECT_LE(*std::max_element(f.view.percents.begin(), f.view.percents.end()), 100);

    // Reverse of the file's order, ids by reading order, names decoded from windows-1250.
    std::vector<TObec*> items = all->Items();
    EXPECT_EQ(items.back()->Nazev, QStringLiteral("Čáslav"));
    EXPECT_EQ(items.back()->id, 0);
    // The dropped line uses up no id: the 19 municipalities get 0 to 18 without a gap, and the
    // last line of the file comes first in the list.
    EXPECT_EQ(items.front()->id, 18);
    TObec* caslav = items.back();
    EXPECT_EQ(caslav->Okres, QStringLiteral("Kutná Hora"));
    EXPECT_EQ(caslav->PSC, QStringLiteral("286 01"));
    EXPECT_EQ(caslav->X, QStringLiteral("-700001"));
    EXPECT_EQ(caslav->Y, QStringLiteral("-1000001"));
    EXPECT_EQ(caslav->LXkod, QStringLiteral("5001"));
    EXPECT_EQ(caslav->Obyvatele, 1200);
    EXPECT_EQ(items[items.size() - 2]->Obyvatele, 0); // Ústí: no population
    EXPECT_EQ(items[items.size() - 3]->Obyvatele, 0); // Šternberk: not a number

    // The combo box: an empty item first, then one label per municipality.
    ASSERT_EQ(f.view.combo.size(), 20);
    EXPECT_EQ(f.view.combo[0], QString());
    EXPECT_TRUE(f.view.combo.contains(QStringLiteral("Čáslav  (Kutná Hora) (286 01)")));
    EXPECT_TRUE(f.view.combo.contains(QStringLiteral("Žďár  (Blansko) ()")));
}

TEST(TownLoader, DigitListsByFirstPostcodeDigit)
{
    Fixture f;
    f.load(f.write(QStringLiteral("CR_obce.xml"), twentyLines()), 20);
    std::set<QString> inDigits;
    int total = 0;
    for (int d = 0; d < 10; ++d) {
        TObecList* list = f.registry.GetDigitObecList(d);
        for (TObec* t : list->Items()) {
            EXPECT_EQ(t->PSC.at(0).digitValue(), d) << t->Nazev.toStdString();
            inDigits.insert(t->Nazev);
            ++total;
        }
    }
    // Šternberk belongs here through its postcode "785 01", the other two through the generated
    // "77 01".
    EXPECT_EQ(f.names(f.registry.GetDigitObecList(7)),
              (std::set<QString>{QStringLiteral("Šternberk"), QStringLiteral("Obec 07"),
                                 QStringLiteral("Obec 17")}));
    // Empty or missing postcode: only in the list of all.
    EXPECT_EQ(inDigits.count(QStringLiteral("Žďár")), 0u);
    EXPECT_EQ(inDigits.count(QStringLiteral("Dolní Lhota")), 0u);
    // Of the 19 loaded municipalities, the two without a usable postcode are in no digit list,
    // which leaves 17.
    EXPECT_EQ(total, 17);
    // Digits run from 0 to 9, and the first index past them gives a null pointer rather than an
    // empty list.
    EXPECT_EQ(f.registry.GetDigitObecList(10), nullptr);
}

TEST(TownLoader, ExpectedCountOnlyScalesThePercentage)
{
    struct Case {
        int expected;
        // With 5 expected, the 19 municipalities would come to 380 percent, so the display has to
        // be capped. Zero and negative counts have to be survived as divisors. In no case may the
        // expected count decide when loading ends.
        QString readAfterLoad;
    } cases[] = {{5, QStringLiteral("Ok")},
                 {19, QStringLiteral("Ok")},
                 {40, QStringLiteral("Ok")},
                 {0, QStringLiteral("Ok")},
                 {-3, QStringLiteral("Ok")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        Fixture f;
        f.load(f.write(QStringLiteral("Europe.xml"), twentyLines()), c.expected);
        EXPECT_TRUE(f.registry.Loaded);
        EXPECT_EQ(f.registry.GetObecList()->Count(), 19);
        EXPECT_EQ(f.view.read, c.readAfterLoad);
        EXPECT_EQ(f.view.filled, QLatin1String("Ok"));
        EXPECT_EQ(f.view.combo.size(), 20);
        for (int p : f.view.percents)
            EXPECT_LE(p, 100);
    }
}

TEST(TownLoader, MissingOrEmptyFileIsReadyAtOnceWithEmptyLists)
{
    // The empty name leaves nothing but the folder, and "sub" names a folder, so three different
    // ways of having no file are tried.
    for (const QString& name : {QStringLiteral("Praha.xml"), QString(), QStringLiteral("sub")}) {
        SCOPED_TRACE(name.toStdString());
        Fixture f;
        QDir(f.dir.path()).mkdir(QStringLiteral("sub")); // a folder is not a file
        f.load(name, 8362);
        EXPECT_TRUE(f.registry.ListsRead);
        EXPECT_TRUE(f.registry.Loaded);
        EXPECT_EQ(f.view.read, QLatin1String("Ok"));
        EXPECT_EQ(f.view.filled, QLatin1String("Ok"));
        EXPECT_EQ(f.registry.GetObecList()->Count(), 0);
        for (int d = 0; d < 10; ++d)
            EXPECT_EQ(f.registry.GetDigitObecList(d)->Count(), 0);
        // Without a file the combo box does not even get its leading empty item.
        EXPECT_TRUE(f.view.combo.isEmpty());
    }
    Fixture f;
    // Here the file exists but is written from no lines, and loading still has to finish with an
    // empty list.
    f.load(f.write(QStringLiteral("SR_obce.xml"), {}), 10);
    EXPECT_TRUE(f.registry.Loaded);
    EXPECT_EQ(f.registry.GetObecList()->Count(), 0);
}

TEST(TownLoader, ParseLine)
{
    struct Case {
        QString line;
        bool ok;
        QString x;
    } cases[] = {
        {QStringLiteral(R"(klic="1" Nazev="A" X="10" Y="20" Okres="B")"), true, QStringLiteral("10")},
        // LXkod="..." must not stand in for X
        {QStringLiteral(R"(klic="1" Nazev="A" LXkod="7" Y="20" Okres="B")"), false, {}},
        {QStringLiteral(R"(klic="1" Nazev="A" LXkod="7" X="-5,5" Y="20" Okres="B")"), true,
         QStringLiteral("-5,5")},
        {QStringLiteral(R"(Nazev="A" X="10" Y="20" Okres="B")"), false, {}},
        {QStringLiteral(R"(klic="1" Nazev="A" X="10" Y="20" Okres="B)"), false, {}},
        {QStringLiteral(R"(klic="1" Nazev="" X="" Y="" Okres="")"), true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        TObec town;
        EXPECT_EQ(TObecIniThead::ParseLine(c.line, town), c.ok);
        // After a failed parse the contents of town are not part of what is tested, so X is
        // compared only on success.
        if (c.ok) {
            EXPECT_EQ(town.X, c.x);
        }
    }
}

TEST(TownLoader, OverlongLineIsReadAsSeveralLines)
{
    Fixture f;
    // The spaces put before this municipality fill a whole MaxLineLength on their own, so its text
    // lies past the limit and is parsed from a later piece. The following line checks that reading
    // goes on normally after the split.
    const QString tail =
        vx::test::townLine(2, QStringLiteral("Konec"), QStringLiteral("B"), QStringLiteral("1"));
    f.load(
        f.write(QStringLiteral("CR_obce.xml"),
                {QString(TObecIniThead::MaxLineLength, QLatin1Char(' ')) + tail,
                 vx::test::townLine(3, QStringLiteral("Další"), QStringLiteral("C"), QStringLiteral("2"))}),
        2);
    EXPECT_EQ(f.names(f.registry.GetObecList()),
              (std::set<QString>{QStringLiteral("Konec"), QStringLiteral("Další")}));
}

TEST(TownLoader, WaitKeepsTheEventLoopRunning)
{
    Fixture f;
    QStringList lines;
    for (int i = 0; i < 2000; ++i)
        lines << vx::test::townLine(i, QStringLiteral("Obec %1").arg(i), QStringLiteral("O"),
                                    QStringLiteral("110 00"));
    const QString name = f.write(QStringLiteral("CR_obce.xml"), lines);
    // The timer can fire only while events are processed, so a count above zero shows that the
    // wait ran the event loop instead of blocking it.
    int ticks = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] { ++ticks; });
    probe.start(1);
    f.registry.StartLoader(&f.view, name, 2000, f.dir.path());
    EXPECT_FALSE(f.registry.Loaded);

    // Two distributions under one name, created while loading: the last one is found, both got the lists.
    f.registry.CreateDistribution(QStringLiteral("Rozvoz 1"));
    // The test never waits explicitly. Loaded is true once this call returns, so the waiting
    // happens inside the registry's own calls.
    TDistribution* first = f.registry.FindDistribution(QStringLiteral("Rozvoz 1"));
    EXPECT_TRUE(f.registry.Loaded);
    EXPECT_GT(ticks, 0);
    f.registry.CreateDistribution(QStringLiteral("Rozvoz 1"));
    TDistribution* second = f.registry.FindDistribution(QStringLiteral("Rozvoz 1"));
    EXPECT_NE(first, second);
    // Names are matched with case, so the lower-case spelling finds nothing and gives null.
    EXPECT_EQ(f.registry.FindDistribution(QStringLiteral("rozvoz 1")), nullptr);
    for (TDistribution* d : {first, second}) {
        // The pointers themselves are compared: distributions share the registry's lists and do
        // not hold copies. Every postcode here starts with 1, so digit list 1 is as long as the
        // full list.
        ASSERT_EQ(d->Obce, f.registry.Municipalities);
        EXPECT_EQ(d->Obce->Count(), 2000);
        EXPECT_EQ(d->ObceByDigit[1], f.registry.MunicipalitiesByDigit[1]);
        EXPECT_EQ(d->ObceByDigit[1]->Count(), 2000);
    }
}

TEST(TownLoader, NewAtlasReplacesListsAndStopsTheRunningLoader)
{
    Fixture f;
    f.load(f.write(QStringLiteral("CR_obce.xml"), twentyLines()), 20);
    f.registry.CreateDistribution(QStringLiteral("Starý"));
    TDistribution* old = f.registry.FindDistribution(QStringLiteral("Starý"));

    QStringList big;
    for (int i = 0; i < 3000; ++i)
        big << vx::test::townLine(i, QStringLiteral("Velká %1").arg(i), QStringLiteral("O"),
                                  QStringLiteral("3"));
    f.registry.StartLoader(&f.view, f.write(QStringLiteral("Europe.xml"), big), 3000, f.dir.path());
    // Starting a load lowers both flags and sets the label back from "Ok" to "NE" at once, before
    // any event is processed. Otherwise a caller could take the previous atlas for the new one.
    EXPECT_FALSE(f.registry.ListsRead);
    EXPECT_FALSE(f.registry.Loaded);
    EXPECT_EQ(f.view.filled, QLatin1String("NE"));
    // A second start cancels and joins the first loader; only the last file is published.
    f.load(f.write(QStringLiteral("Praha.xml"),
                   {vx::test::townLine(1, QStringLiteral("Praha"), QStringLiteral("Praha"),
                                       QStringLiteral("110 00"))}),
           1);
    EXPECT_TRUE(f.registry.Loaded);
    EXPECT_EQ(f.names(f.registry.GetObecList()), std::set<QString>{QStringLiteral("Praha")});
    EXPECT_EQ(f.view.combo, (QStringList{QString(), QStringLiteral("Praha  (Praha) (110 00)")}));
    // The earlier distribution keeps the lists it was given.
    EXPECT_EQ(old->Obce->Count(), 19);
    // A new load has to build new lists. Emptying the old ones in place would take the 19
    // municipalities away from the earlier distribution.
    EXPECT_NE(old->Obce, f.registry.Municipalities);

    // Stopping mid-load leaves the flags down and nothing waits on the stopped loader.
    f.registry.StartLoader(&f.view, QStringLiteral("Europe.xml"), 3000, f.dir.path());
    f.registry.StopLoader();
    EXPECT_FALSE(f.registry.LoaderRunning());
    EXPECT_FALSE(f.registry.Loaded);
    // With the loader stopped, Loaded will not rise any more, so this getter has to return a list
    // without waiting for it.
    EXPECT_NE(f.registry.GetObecList(), nullptr);
}

// What one load leaves: the lists (ids and names in list order), the combo box, every
// percentage shown, the labels and the order of labels and flags.
struct LoadOutcome {
    std::vector<std::vector<QString>> lists;
    QStringList combo;
    std::vector<int> percents;
    QString read, filled, percent;
    bool readOkWhileListsRead, filledOkWhileListsRead, filledOkWhileLoaded;
    // Compares all members, so two loads count as equal only if even the sequence of displayed
    // percentages matches.
    bool operator==(const LoadOutcome&) const = default;
};

LoadOutcome loadWithBudget(const QString& folder, const QString& name, int expected, int budget)
{
    TBussinessManager registry;
    RecordingView view(&registry);
    // The loader is built directly instead of through StartLoader so that its budget can be set
    // before it starts. Being declared last, it is destroyed before the view and the registry it
    // points to.
    TObecIniThead loader(&view, &registry, name, expected, folder);
    loader.SetStepBudget(budget);
    loader.start();
    // The loader needs this thread's event loop to get ahead. WaitForMoreEvents sleeps while
    // nothing is pending, so the loop does not spin.
    while (!registry.Loaded)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    loader.Stop();
    LoadOutcome out;
    // The full list comes first and the digit lists follow in order, so lists[0] holds all
    // municipalities. Strings are copied out because the registry ends with this function.
    std::vector<TObecList*> lists{registry.Municipalities};
    for (TObecList* digit : registry.MunicipalitiesByDigit)
        lists.push_back(digit);
    for (TObecList* list : lists) {
        out.lists.emplace_back();
        for (TObec* t : list->Items())
            out.lists.back().push_back(QString::number(t->id) + QLatin1Char(' ') + t->Nazev);
    }
    out.combo = view.combo;
    out.percents = view.percents;
    out.read = view.read;
    out.filled = view.filled;
    out.percent = view.percent;
    out.readOkWhileListsRead = view.readOkWhileListsRead;
    out.filledOkWhileListsRead = view.filledOkWhileListsRead;
    out.filledOkWhileLoaded = view.filledOkWhileLoaded;
    return out;
}

// Calls that run steps until their time budget is spent leave what one step a call leaves.
TEST(TownLoader, BudgetedCallsGiveWhatOneStepACallGives)
{
    Fixture f;
    QStringList lines;
    std::mt19937 random(41);
    std::size_t towns = 0;
    for (int i = 0; i < 3000; ++i) {
        // Kind 0 gives a line without a district, which is not counted in towns. Kind 1 gives one
        // without a postcode, which counts but enters no digit list. With 500 possible names for
        // 3000 lines, names repeat, and the recorded ids keep such entries apart.
        const int kind = int(random() % 20);
        towns += kind != 0;
        lines << vx::test::townLine(i, QStringLiteral("Obec %1").arg(random() % 500),
                                    kind == 0 ? QString() : QStringLiteral("Okres %1").arg(kind),
                                    kind == 1 ? QString()
                                              : QStringLiteral("%1%2 01").arg(random() % 10).arg(kind));
    }
    // The file is written once and read by every load. This matters because the order in which the
    // random arguments above are evaluated is unspecified, so the contents may differ between
    // compilers.
    const QString name = f.write(QStringLiteral("CR_obce.xml"), lines);
    // The second count is lower than the number of lines, so the comparison also covers
    // percentages scaled by too small a total.
    for (const int expected : {3000, 2500}) {
        SCOPED_TRACE(expected);
        // A budget of 0 runs one step a call and serves as the reference for the two larger
        // budgets.
        const LoadOutcome plain = loadWithBudget(f.dir.path(), name, expected, 0);
        EXPECT_EQ(plain.lists[0].size(), towns); // lines without a district give none
        EXPECT_EQ(plain.combo.size(), qsizetype(plain.lists[0].size()) + 1);
        EXPECT_TRUE(loadWithBudget(f.dir.path(), name, expected, 4) == plain);
        EXPECT_TRUE(loadWithBudget(f.dir.path(), name, expected, 1000) == plain);
    }
}

} // namespace

// The demo atlas's municipality file of data/, with the default atlas's expected count.
TEST(TownLoader, ReadsTheDemoMunicipalityFile)
{
    TBussinessManager registry;
    RecordingView view(&registry);
    // VEXLOR_SOURCE_DIR has to name the folder that contains data; if it is unset, the path
    // becomes "/data". The expected count is far above the 41 municipalities in the file, and
    // loading still has to complete.
    registry.StartLoader(&view, QStringLiteral("CR_obce.xml"), 19947,
                         qEnvironmentVariable("VEXLOR_SOURCE_DIR") + QStringLiteral("/data"));
    registry.WaitLoaded();
    TObecList* all = registry.GetObecList();
    ASSERT_EQ(all->Count(), 41);
    EXPECT_EQ(view.combo.size(), 42);
    EXPECT_EQ(view.combo.count(QStringLiteral("Bautzen  (Bautzen) (026 25)")), 1);
    const std::vector<TObec*> items = all->Items();
    // Lists run in reverse of the file, so the last item is the first municipality read.
    const TObec* bautzen = items.back();
    EXPECT_EQ(bautzen->Nazev, QStringLiteral("Bautzen"));
    EXPECT_EQ(bautzen->X, QStringLiteral("-7489"));
    EXPECT_EQ(bautzen->Y, QStringLiteral("-15021"));
    EXPECT_EQ(bautzen->LXkod, QStringLiteral("500001"));
    std::set<QString> codes;
    for (const TObec* t : items)
        codes.insert(t->LXkod);
    // As many different codes as municipalities means that no LXkod occurs twice in the file.
    EXPECT_EQ(codes.size(), 41u);
    EXPECT_EQ(view.filled, QLatin1String("Ok"));
}
