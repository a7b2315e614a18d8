/*
 * Checks the lookups over the list of municipalities: by label, map code, nearest position and
 * postal code, and the filling of widgets while the list is still loading. One fixture writes a
 * small town file and starts the registry's loader on it, so its tests meet a list that is still
 * arriving. The other reads the demo file directly, adds twins and odd entries, publishes the
 * result and sets the loaded flags itself. The broad comparisons take their expected town from
 * plain scans that parse the texts at each call, so the lookups must agree with them down to ties.
 */
#include "masterdatafixture.h"

#include "vexmain/database/utilities.h"
#include "vexmain/engine/TBussinessManager.h"
#include "vexmain/engine/TObecIniThead.h"
#include "vexmain/engine/townfile.h"
#include "vexmain/masterdata/TADFrm.h"
#include "vexmain/masterdata/lookups.h"
#include "vexmain/shell/TownLoaderWidgets.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

using vx::test::MasterDataTest;

namespace {

// All values are UTF-8 texts, the coordinates too, because the file carries them as attributes and
// some rows need coordinates that are no numbers.
struct Town {
    const char* name;
    const char* district;
    const char* psc;
    const char* x;
    const char* y;
    const char* code;
};

// In list order; the loader puts every new line at the head, so the file holds them reversed.
const Town Towns[] = {
    {"Lhota", "Kolín", "280 02", "1000", "1000", "A1"},
    {"Lhota", "Kolín", "280 02", "5000", "5000", "A2"}, // the label of the first
    {"Bor", "Tachov", "348 02", "2000", "0", "B1"},
    {"Zádub", "Cheb", "354 01", "0", "2000", "B1"}, // the map code of the one before
    {"Nula", "Praha", "100 00", "abc", "", "N0"},   // no whole numbers: counts as 0, 0
    {"Blízko", "Kolín", "280 02", "1003", "1001", "C1"},
};

// The extra towns come first in the file and so end up behind the six known ones: whatever extra
// is, Towns[i] stays at list place i.
QStringList townLines(int extra)
{
    QStringList lines;
    // Keys from 1000 and coordinates from 90000 keep these towns clear of the six keys and of the
    // points asked for. One argument fills %1 in three places: i = 0 gives klic 1000, the name
    // "Daleko 1000" and the code D1000.
    for (int i = 0; i < extra; ++i)
        lines << QStringLiteral("<Obec klic=\"%1\" Nazev=\"Daleko %1\" X=\"%2\" Y=\"90000\" Okres=\"Okres\" "
                                "PSC=\"999 99\" "
                                "LXkod=\"D%1\" />")
                     .arg(1000 + i)
                     .arg(90000 + i);
    // The index is a signed int because the loop ends by passing below 0.
    for (int i = int(std::size(Towns)) - 1; i >= 0; --i) {
        const Town& t = Towns[i];
        lines
            << QStringLiteral(
                   "<Obec klic=\"%1\" Nazev=\"%2\" X=\"%3\" Y=\"%4\" Okres=\"%5\" PSC=\"%6\" LXkod=\"%7\" />")
                   .arg(i + 1)
                   .arg(QString::fromUtf8(t.name), QString::fromUtf8(t.x), QString::fromUtf8(t.y),
                        QString::fromUtf8(t.district), QString::fromUtf8(t.psc), QString::fromUtf8(t.code));
    }
    return lines;
}

class Municipalities : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        io.TownView = &view;
        registry = TBussinessManager::Of(manager->GetBussinessManager());
    }
    void TearDown() override
    {
        // The loader was given the address of view, so it is stopped while the widgets still
        // exist, and before the base takes down the manager the registry came from.
        registry->StopLoader();
        io.TownView = nullptr;
        MasterDataTest::TearDown();
    }
    // Starts loading the file of the towns above behind `extra` far-away ones.
    void startLoading(int extra = 0)
    {
        ASSERT_TRUE(vx::test::writeTownFile(program.filePath("CR_obce.xml"), townLines(extra)));
        // The count covers the whole file: 6 without extra towns, 306 with 300 of them.
        registry->StartLoader(&view, "CR_obce.xml", int(std::size(Towns)) + extra, program.path());
    }
    // The town of the list place, in list order.
    TObec* town(int place) { return manager->GetObecList()->Items().at(size_t(place)); }

    QLabel filled, read, percent;
    QComboBox hidden;
    TTownLoaderWidgets view{&filled, &read, &percent, &hidden};
    TBussinessManager* registry = nullptr;
};

} // namespace

TEST_F(Municipalities, FindersOverTheList)
{
    startLoading();
    // Before the list is read, the finder waits for it.
    TObec* first = io.FindMunicipalityByLabel("Lhota  (Kolín) (280 02)");
    // The finder was called right after the start, so this shows that it waited instead of
    // searching a partial list.
    EXPECT_TRUE(registry->ListsRead);
    ASSERT_EQ(io.GetMunicipalityList()->Count(), 6);
    EXPECT_EQ(first, town(0));
    // The label has two spaces after the name; with one space nothing is found, as the match is
    // exact.
    EXPECT_EQ(io.FindMunicipalityByLabel("Lhota (Kolín) (280 02)"), nullptr);
    EXPECT_EQ(io.FindMunicipalityByLabel("Zádub  (Cheb) (354 01)"), town(3));
    // Places 2 and 3 both carry B1, and the first in list order wins. The next line shows that
    // case matters.
    EXPECT_EQ(io.FindMunicipalityByMapCode("B1"), town(2));
    EXPECT_EQ(io.FindMunicipalityByMapCode("b1"), nullptr);

    // Distances are whole tens of units, so near points tie and the earlier town wins. 3000, 3000
    // lies 2000 away on both axes from the first two towns, 282 each, hence place 0. From 1800,
    // 1000 it is 800 units to the first (80) and 797 to the last (79), hence place 5.
    const struct {
        const char* x;
        const char* y;
        int place;
    } nearest[] = {
        {"1000", "1000", 0}, {"3000", "3000", 0}, // equal truncated distances to the first two: the first
        {"1003", "1001", 0}, // under 10 units from the first and the last: distance 0, the first
        {"1009", "991", 0},  {"4990", "5000", 1}, {"2000", "-30", 2},
        {"0", "0", 4},                                                 // "abc" and "" count as 0
        {"", "", 4},         {"12,5", "x", 4},    {"1800", "1000", 5}, // 80 from the first, 79 from the last
    };
    for (const auto& n : nearest)
        EXPECT_EQ(io.FindNearestMunicipality(n.x, n.y), town(n.place)) << n.x << " " << n.y;
}

TEST(MunicipalityDistance, TensOfMapUnits)
{
    // The figures fit squares divided by 100 and truncated per axis before the root. 9, -9 gives 0
    // + 0, so 0, although the straight line is 12.7 units; 15, 15 gives 2 + 2, so 2. The last row
    // has an offset beyond 32 bits.
    const struct {
        qint64 dx, dy, distance;
    } cases[] = {
        {9, -9, 0},
        {10, 0, 1},
        {19, 0, 1},
        {-30, 40, 5},
        {15, 15, 2},
        {2000, 2000, 282},
        {-3000000000LL, 0, 300000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapDistance(0, 0, c.dx, c.dy), c.distance) << c.dx << " " << c.dy;
}

// No loader is started here. Filling still clears the combo box, so the old item must go even
// though nothing replaces it.
TEST_F(Municipalities, AnEmptyListHasNoNearest)
{
    EXPECT_EQ(io.FindNearestMunicipality("1", "1"), nullptr);
    EXPECT_EQ(io.FindMunicipalityByLabel(""), nullptr);
    QComboBox combo;
    combo.addItem("stará");
    io.FillMunicipalityCombo(&combo);
    EXPECT_EQ(combo.count(), 0);
}

TEST_F(Municipalities, FillsWaitForTheLoaderAndMayBeEnteredAgain)
{
    // The handler below has to come in before loading ends; the long file keeps the loader busy
    // until then.
    const int extra = 300;
    startLoading(extra);
    QListWidget list;
    list.addItem("stará");
    bool handlerRan = false, loadedWhenEntered = true;
    TObec* nearestInside = nullptr;
    // A timer of 0 ms fires only from an event loop, so the handler can run only while
    // FillMunicipalityCombo waits below.
    QTimer::singleShot(0, [&] {
        handlerRan = true;
        // Read before the nested fill, which itself returns only when the list is loaded.
        loadedWhenEntered = registry->Loaded;
        io.FillMunicipalityList(&list);
        nearestInside = io.FindNearestMunicipality("1000", "1000");
    });
    QComboBox combo;
    combo.addItem("stará");
    io.FillMunicipalityCombo(&combo);

    ASSERT_TRUE(handlerRan);
    EXPECT_FALSE(loadedWhenEntered);
    EXPECT_TRUE(registry->Loaded);
    // The labels of the hidden combo box in its sorted order, its leading empty item included.
    const int total = int(std::size(Towns)) + extra + 1;
    ASSERT_EQ(hidden.count(), total);
    ASSERT_EQ(combo.count(), total);
    ASSERT_EQ(list.count(), total);
    // The outer and the nested fill must both be complete and in the same order, so neither may
    // have copied a half-filled box.
    for (int i = 0; i < total; ++i) {
        EXPECT_EQ(combo.itemText(i), hidden.itemText(i));
        EXPECT_EQ(list.item(i)->text(), hidden.itemText(i));
    }
    EXPECT_EQ(combo.itemText(0), "");
    EXPECT_EQ(combo.itemText(1), "Blízko  (Kolín) (280 02)");
    EXPECT_EQ(nearestInside, town(0));
}

TEST(MunicipalityDistance, WholeNumbersAsTheIntegerTextRule)
{
    // Covers signs, both ends of the int range and the first values past them, blanks, decimals
    // and a digit that is not ASCII.
    for (const char* text :
         {"0", "-0", "+12", "-700000", "2147483647", "-2147483648", "2147483648", "-2147483649", "", "-", "+",
          " 1", "1 ", "1.0", "1,0", "12a", "٣", "99999999999999999999"}) {
        const QString t = QString::fromUtf8(text);
        // toInt also gives 0 for a number that does not fit, so 2147483648 is expected as 0
        // whichever way IsIntegerText decides.
        EXPECT_EQ(WholeNumberOr0(t), IsIntegerText(t) ? t.toInt() : 0) << text;
    }
}

namespace {

// The rules as they read the texts at every call, to compare the lookups with.
const TObec* nearestOverTexts(TObecList& list, const QString& x, const QString& y)
{
    const qint64 x0 = WholeNumberOr0(x), y0 = WholeNumberOr0(y);
    const TObec* best = nullptr;
    // -1 marks that no town was taken yet; a real distance is 0 or more.
    qint64 bestDistance = -1;
    for (const TObec* town : list.Items()) {
        const qint64 d = MapDistance(x0, y0, WholeNumberOr0(town->X), WholeNumberOr0(town->Y));
        // The strict comparison keeps the earliest of equally distant towns. An empty list leaves
        // nullptr.
        if (bestDistance == -1 || d < bestDistance) {
            best = town;
            bestDistance = d;
        }
    }
    return best;
}

// Returns the last town of the postal code whose name agrees with the given one, or the first town
// of the code when no name agrees.
const TObec* postcodeOverTexts(TObecList& list, const QString& name, const QString& postcode)
{
    // Any five characters get a space after the third: "60200" becomes "602 00", and "123 4"
    // becomes "123  4" with two spaces. Town codes are not reshaped, so a town stored with five
    // characters is never matched.
    const QString code = postcode.size() == 5 ? postcode.left(3) + u' ' + postcode.right(2) : postcode;
    // An empty code finds nothing, even though the list holds a town whose code is empty.
    if (code.isEmpty())
        return nullptr;
    const QString upper = name.toUpper();
    const TObec* taken = nullptr;
    for (const TObec* town : list.Items()) {
        if (town->PSC != code)
            continue;
        const QString townName = town->Nazev.toUpper();
        // Names are compared over the shorter length, so "zv" agrees with "Zvláštní", and an empty
        // name agrees with every town of the code.
        const qsizetype n = std::min(townName.size(), upper.size());
        if (!taken || townName.left(n) == upper.left(n))
            taken = town;
    }
    return taken;
}

// Publishes a doubled demo list without a loader. Ties and odd texts are frequent in it, which is
// where a prepared lookup could part from the plain scan.
class DemoMunicipalities : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        auto lists = std::make_unique<TTownLists>();
        const QString demo = QDir(qEnvironmentVariable("VEXLOR_SOURCE_DIR")).filePath("data/CR_obce.xml");
        ASSERT_TRUE(TObecIniThead::ReadFile(demo, *lists));
        ASSERT_GT(lists->Towns.size(), 40u);
        // Every town once more, so that distances and postal codes tie, and texts that are no
        // whole numbers or no postal code of the usual form.
        const std::size_t demoCount = lists->Towns.size();
        // Runs to the count taken beforehand, since Add makes the same vector longer, and uses an
        // index because growth may move the elements.
        for (std::size_t i = 0; i < demoCount; ++i) {
            auto twin = std::make_unique<TObec>(*lists->Towns[i]);
            twin->id = int(demoCount + i);
            if (i % 5 == 1)
                twin->X = twin->X + QStringLiteral(" ");
            if (i % 7 == 2)
                twin->PSC.remove(u' ');
            if (i % 11 == 3)
                twin->Nazev = twin->Nazev.toLower();
            lists->Add(std::move(twin));
        }
        for (const char* psc : {"", "1234", "abc de", "602 01 ", "٣٣٣ ٣٣"}) {
            auto odd = std::make_unique<TObec>();
            odd->id = int(lists->Towns.size());
            odd->Nazev = QStringLiteral("Zvláštní");
            odd->PSC = QString::fromUtf8(psc);
            odd->X = QStringLiteral("-7000,5");
            odd->Y = QStringLiteral("-14000");
            lists->Add(std::move(odd));
        }
        TBussinessManager::Of(manager->GetBussinessManager())->Publish(std::move(lists));
        // No loader ran to set these flags, and a finder waits until the list is read.
        manager->GetBussinessManager()->ListsRead = true;
        manager->GetBussinessManager()->Loaded = true;
        list = manager->GetObecList();
    }

    TObecList* list = nullptr;
};

} // namespace

TEST_F(DemoMunicipalities, NearestAsTheRuleOverTheTexts)
{
    // The grid has 53 x values and 42 y values, 2226 points. At least 41 demo towns, doubled, and
    // 5 odd ones add 18 points each, so the check for more than 3000 at the end guards against a
    // list that came out too short.
    QStringList xs, ys;
    for (int v = -12000; v <= -3000; v += 173)
        xs << QString::number(v);
    for (int v = -17500; v <= -12000; v += 131)
        ys << QString::number(v);
    int checked = 0;
    for (const QString& x : xs)
        for (const QString& y : ys) {
            // Pointers are compared, so of two twins at one place the same one must be returned.
            ASSERT_EQ(io.FindNearestMunicipality(x, y), nearestOverTexts(*list, x, y))
                << x.toStdString() << " " << y.toStdString();
            ++checked;
        }
    // At and around every town: within ten units the distance truncates to 0.
    for (const TObec* town : list->Items())
        for (int dx : {0, 5, -9, 10, -15, 31})
            for (int dy : {0, 9, -10}) {
                const QString x = QString::number(WholeNumberOr0(town->X) + dx);
                const QString y = QString::number(WholeNumberOr0(town->Y) + dy);
                ASSERT_EQ(io.FindNearestMunicipality(x, y), nearestOverTexts(*list, x, y))
                    << x.toStdString() << " " << y.toStdString();
                ++checked;
            }
    for (const char* text : {"", "abc", "12,5", "+5", "-0", "2147483648", "-2147483648", " -7489"}) {
        const QString t = QString::fromUtf8(text);
        EXPECT_EQ(io.FindNearestMunicipality(t, QStringLiteral("-15021")),
                  nearestOverTexts(*list, t, QStringLiteral("-15021")))
            << text;
        EXPECT_EQ(io.FindNearestMunicipality(t, t), nearestOverTexts(*list, t, t)) << text;
    }
    EXPECT_GT(checked, 3000);
}

TEST_F(DemoMunicipalities, PostcodeRuleAsOverTheTexts)
{
    QStringList codes = {"", "00000", "1234", "123 4", "abc de", "602 01 ", "٣٣٣ ٣٣", "٣٣٣٣٣"};
    QStringList names = {"", "Zvláštní", "zv", "Nikde"};
    for (const TObec* town : list->Items()) {
        // Each code is asked as stored, without its space and with a blank appended, which makes
        // it a different code.
        codes << town->PSC << QString(town->PSC).remove(u' ') << town->PSC + u' ';
        names << town->Nazev << town->Nazev.toLower() << town->Nazev.left(3)
              << town->Nazev + QStringLiteral(" x");
    }
    codes.removeDuplicates();
    names.removeDuplicates();
    int found = 0;
    for (const QString& code : codes)
        for (const QString& name : names) {
            const TObec* expected = postcodeOverTexts(*list, name, code);
            // The marker text shows whether a failed search leaves the output alone.
            QString x = QStringLiteral("old"), y = QStringLiteral("old");
            const bool ok = TADFrm::FindPositionByPostcode(list, name, code, x, y);
            ASSERT_EQ(ok, expected != nullptr) << name.toStdString() << "/" << code.toStdString();
            if (expected) {
                EXPECT_EQ(x, expected->X) << name.toStdString() << "/" << code.toStdString();
                EXPECT_EQ(y, expected->Y) << name.toStdString() << "/" << code.toStdString();
                ++found;
            } else {
                EXPECT_EQ(x, QStringLiteral("old"));
            }
        }
    // Makes sure that the comparison did not pass merely because both sides found nothing.
    EXPECT_GT(found, 1000);
}

// The rule stays in step with the list as municipalities join it at either end and leave it
// after lookups were made.
TEST_F(DemoMunicipalities, PostcodeRuleFollowsTheListsChanges)
{
    const TObec* model = list->Items().front();
    const QString code = model->PSC;
    const QStringList names = {model->Nazev, QStringLiteral("Vexlorov"), QStringLiteral("Ústí")};
    const auto check = [&](const char* step) {
        for (const QString& name : names)
            for (const QString& c : {code, QString(code).remove(u' '), QStringLiteral("999 99")})
                EXPECT_EQ(TADFrm::FindMunicipalityByPostcode(list, name, c),
                          postcodeOverTexts(*list, name, c))
                    << step << " " << name.toStdString() << "/" << c.toStdString();
    };
    check("as read");
    // Owns the added towns while the list holds plain pointers to them, so each one is deleted
    // from the list before the test ends.
    std::vector<std::unique_ptr<TObec>> added;
    const auto town = [&](const char* name, const char* psc) {
        added.push_back(std::make_unique<TObec>(*model));
        // Keys start at 900001, apart from those of the fixture, because Delete goes by the key.
        added.back()->id = 900000 + int(added.size());
        added.back()->Nazev = QString::fromUtf8(name);
        added.back()->PSC = psc ? QString::fromUtf8(psc) : code;
        added.back()->X = QString::number(-5000 - int(added.size()));
        return added.back().get();
    };
    list->Add(town("Vexlorov", nullptr), QStringLiteral("a"));
    check("joined at the head");
    list->Append(town("Vexlorov", nullptr), QStringLiteral("b"));
    list->Append(town("Ústí", "999 99"), QStringLiteral("c"));
    check("joined at the tail");
    // Removes the one at the tail, so the name has to lead back to the namesake still at the head.
    list->Delete(added[1]->id);
    check("the last Vexlorov gone");
    list->Delete(added[0]->id);
    list->Delete(added[2]->id);
    check("all gone");
}
