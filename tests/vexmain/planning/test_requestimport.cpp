// The request import of the distribution window on the fixture firm: the reader replaced by a
// double that adds requests, the address book by a double over a few firms. Completion, goods
// lookups, loads, dropped requests of vanished documents and of no load, the options, the
// progress window and the stored-row check.

#include "planningsupport.h"

#include "platform/text/Clock.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/database/TObecList.h"
#include "vexmain/engine/TPolozkaDokladu.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/engine/ui/TReadNeedsDlg.h"
#include "vexmain/shell/TPrubehDlg.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <tuple>

using vx::win::ScriptedAnswerer;

namespace {

// Runs the request import of a distribution window against a small firm database and checks what
// it leaves in requests, lines, routes, settings and messages. In the fixture tests a window
// subclass replaces the reader and the address book, while goods, documents and restriction codes
// come from the database. A test fills the shared distribution directly or through the reader
// callback, then starts the import by the window's click handler. The last test instead goes
// through the main window, its shortcut and the real reader dialog.
struct Firm {
    QString X, Y;
    int Key = 0;
    double Service = 0;
    std::array<QString, 7> Favourites;
    QString Name, Street, Postcode, Town;
};

// What the window saw while the completion ran.
struct Seen {
    QString Message, Caption, Counter;
    // The -1 cannot be taken for a maximum that was really read from the bar.
    int BarMaximum = -1;
    bool MainEnabled = true;
};

class ImportWindow : public TMDIChild {
public:
    std::function<void(TDistribution&)> Reader;
    bool Cancel = false;
    bool AnswerSimplified = false, AnswerDropZero = false;
    // These keep the options as the import passed them in, before the answers overwrite them.
    bool GivenSimplified = false, GivenDropZero = false;
    std::map<QString, Firm> Firms;
    std::map<int, Seen> SeenAt; // by the counter's step
    int MapRedraws = 0;

    // The two options go both ways: they arrive with the stored choice and leave with the
    // dialog's. A cancelled read leaves them alone and gives back the current counter; otherwise
    // the result 500 must end up in NumberCounter.
    int ReadRequests(bool& Simplified, bool& Cancelled, bool& DropZeroLoads) override
    {
        GivenSimplified = Simplified;
        GivenDropZero = DropZeroLoads;
        Cancelled = Cancel;
        if (Cancel)
            return Distribution->NumberCounter;
        Simplified = AnswerSimplified;
        DropZeroLoads = AnswerDropZero;
        if (Reader)
            Reader(*Distribution);
        return 500;
    }
    // Returns 1 and fills the outputs for a known key. For an unknown key it returns 0 and leaves
    // the outputs as the caller set them.
    int ReadFirm(const QString& ExternalKey, QString& X, QString& Y, int& Key, double& ServiceTime,
                 std::array<QString, 7>& FavouriteRoutes, QString& Name, QString& Street, QString& PostalCode,
                 QString& Town) override
    {
        // Recorded before the search, so that a request with an unknown key leaves a snapshot too.
        Record();
        const auto it = Firms.find(ExternalKey);
        if (it == Firms.end())
            return 0;
        const Firm& f = it->second;
        X = f.X, Y = f.Y, Key = f.Key, ServiceTime = f.Service, FavouriteRoutes = f.Favourites;
        Name = f.Name, Street = f.Street, PostalCode = f.Postcode, Town = f.Town;
        return 1;
    }
    void ShowRoutesOnMap(bool, bool) override { ++MapRedraws; }

private:
    // Looks for the visible progress window among the top-level widgets, since the import hands
    // none to the address book. A second call at the same bar value replaces the earlier snapshot.
    void Record()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TPrubehDlg*>(w); p && p->isVisible()) {
                Seen s;
                s.Message = p->Label1->text();
                s.Caption = p->windowTitle();
                s.Counter = p->Label3->text();
                s.BarMaximum = p->ProgressBar1->maximum();
                TMainForm* form = TMainForm::Application();
                // Without a main form this is false as well, so a test that expects a disabled
                // form must first make sure that there is one.
                s.MainEnabled = form && form->isEnabled();
                SeenAt[p->ProgressBar1->value()] = s;
            }
    }
};

class Import : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(firm.path().isEmpty());
        // Documents 501 and 502 are the ones this fixture adds; the tests use numbers such as 777
        // for documents that must not be found.
        firm.execute(QStringLiteral("INSERT INTO fa (klic, firma) VALUES (501, 'A')"));
        firm.execute(QStringLiteral("INSERT INTO fa (klic, firma) VALUES (502, 'B')"));
        // A piece of goods 30 weighs 600 g and takes 2 cm3, so a line of two gives 1200 g and 4
        // cm3. Goods 31 has a weight but no volume.
        firm.execute(QStringLiteral("INSERT INTO zbozi (klic, kod, nazev, g, mj, objem, mjo, idtypo) VALUES "
                                    "(30, 'CH-1', 'Chléb', 600, 'g', "
                                    "2, 'cm3', 4)"));
        firm.execute(QStringLiteral("INSERT INTO zbozi (klic, kod, nazev, g, mj, objem, mjo, idtypo) VALUES "
                                    "(31, 'Rohlík', 'Rohlík', 50, "
                                    "'g', 0, 'cm3', 0)"));
        program = std::make_unique<vx::test::PlanningProgram>(firm.path(), true);
        window = std::make_unique<ImportWindow>();
        // The window works on the fixture's own distribution, which lets a test prepare and
        // inspect requests and routes directly.
        window->Distribution = &d;
        municipality.Nazev = QStringLiteral("Brno");
        municipality.PSC = QStringLiteral("602 00");
        municipality.X = QStringLiteral("-598000");
        municipality.Y = QStringLiteral("-1160000");
        towns.Add(&municipality, QStringLiteral("Brno"));
        // The list stands under 6, the first digit of postcode 602 00.
        d.ObceByDigit[6] = &towns;
    }
    void TearDown() override
    {
        // The window is destroyed before the program it was created under.
        window.reset();
        program.reset();
    }

    // Makes a request that belongs to no list yet. Its 700 g and 5 cm3 stand for what the reader
    // delivered, so a test can tell them from loads computed from lines. Document 0 means that it
    // has no document.
    TRouteStop* request(const char* firmName, int document = 0)
    {
        TRouteStop* r = d.CreateStop();
        r->firma = QString::fromUtf8(firmName);
        r->iddoklad = document;
        r->g = 700;
        r->objem = 5;
        return r;
    }
    // The name goes both to the line's own text and to the document name; a test that needs them
    // to differ changes one afterwards.
    TPolozkaDokladu* line(TRouteStop* r, const char* name, const char* code, float quantity)
    {
        TPolozkaDokladu* l = d.CreateLine();
        l->text1 = l->nazev = QString::fromUtf8(name);
        l->idkod = QString::fromUtf8(code);
        l->mn = quantity;
        r->lines->Append(l, QString::number(l->id));
        return l;
    }
    void unassigned(TRouteStop* r) { d.Requests.Append(r, QString::number(r->id)); }
    // The sums are added while the stops are appended, so a stop needs its final weight, volume
    // and delay before it is passed in. Later changes to a stop do not reach the route's sums by
    // themselves.
    TRoute* route(std::initializer_list<TRouteStop*> stops)
    {
        TRoute* t = d.CreateRoute();
        d.Routes.Append(t, QString::number(t->id));
        for (TRouteStop* s : stops) {
            t->stops->Append(s, QString::number(s->id));
            TDistribution::AddSums(t, s);
        }
        return t;
    }
    // Switches the check that drops requests whose document no longer exists. It is written as
    // text, "0" or "1".
    void setCheck(const char* value)
    {
        TSetingManager(QStringLiteral("\\RozvozFormSeting"), 1)
            .WriteString(QStringLiteral("SmazatNeexistujiciPozdavky"), QString::fromLatin1(value));
    }
    // Picks the reports about dropped requests out of the recorded messages and joins text and
    // caption, so one comparison covers both.
    std::vector<QString> dropMessages() const
    {
        std::vector<QString> texts;
        for (const auto& call : answers.calls())
            if (call.text.startsWith(QStringLiteral("Pro neexistenci")))
                texts.push_back(call.text + QLatin1Char('|') + call.caption);
        return texts;
    }
    // Calls the handler directly, without menu or shortcut; the import has finished when it
    // returns.
    void run() { window->Nast1Click(nullptr); }

    // Members are destroyed in reverse order, so the settings folder and the answerer outlast the
    // database, the program and the window.
    vx::test::ScopedSettingsFolder settings;
    ScriptedAnswerer answers;
    vx::test::PlanningFirm firm;
    std::unique_ptr<vx::test::PlanningProgram> program;
    TDistribution d;
    TObec municipality;
    TObecList towns;
    std::unique_ptr<ImportWindow> window;
};

TEST_F(Import, AddressBookFillsEachFieldAndTheMunicipalityListsThePosition)
{
    Firm f;
    f.X = QStringLiteral("100"), f.Y = QStringLiteral("200"), f.Key = 12, f.Service = 0.02;
    f.Favourites = {QStringLiteral("Po"), QStringLiteral("Út"), QStringLiteral("St"), QStringLiteral("Čt"),
                    QStringLiteral("Pá"), QStringLiteral("So"), QStringLiteral("Ne")};
    f.Name = QStringLiteral("Pekárna U Mlýna"), f.Street = QStringLiteral("Mlýnská 1");
    f.Postcode = QStringLiteral("602 00"), f.Town = QStringLiteral("Brno");
    window->Firms[QStringLiteral("EX-12")] = f;
    TRouteStop *known = nullptr, *unknown = nullptr, *nowhere = nullptr;
    // The requests are created inside the callback, so they first exist when the import calls the
    // reader, and the pointers are set only after the run has started.
    window->Reader = [&](TDistribution&) {
        known = request("x");
        known->exadf = QStringLiteral("EX-12");
        unknown = request("Neznámá");
        unknown->exadf = QStringLiteral("EX-99");
        // The key EX-99 is not in the address book, so the position has to come from the
        // municipality. The postcode without a space must still match the stored 602 00.
        unknown->name = QStringLiteral("Brno"), unknown->psc = QStringLiteral("60200");
        nowhere = request("Nikde");
        // Neither the address book nor the municipality list knows this place, which gives the
        // position "0", "0" and not empty texts.
        nowhere->name = QStringLiteral("Praha"), nowhere->psc = QStringLiteral("110 00");
        for (TRouteStop* r : {known, unknown, nowhere})
            unassigned(r);
    };
    run();
    EXPECT_EQ(d.NumberCounter, 500);
    EXPECT_EQ(known->idx, "100");
    EXPECT_EQ(known->idy, "200");
    EXPECT_EQ(known->idadf, 12);
    EXPECT_DOUBLE_EQ(known->zdrzeni, 0.02);
    const QStringList days = {known->otpo, known->otut, known->otst, known->otct,
                              known->otpa, known->otso, known->otne};
    EXPECT_EQ(days, QStringList({"Po", "Út", "St", "Čt", "Pá", "So", "Ne"}));
    EXPECT_EQ(known->firma, f.Name);
    EXPECT_EQ(known->ulice, f.Street);
    EXPECT_EQ(known->psc, f.Postcode);
    EXPECT_EQ(known->name, f.Town);
    // The firm's restriction codes (adf 12 links code 8).
    ASSERT_EQ(known->codecount, 1);
    EXPECT_EQ(known->codes[0], 8);
    EXPECT_EQ(unknown->idx, "-598000");
    EXPECT_EQ(unknown->idy, "-1160000");
    EXPECT_EQ(unknown->firma, "Neznámá");
    EXPECT_EQ(nowhere->idx, "0");
    EXPECT_EQ(nowhere->idy, "0");
    // A request without a position is listed all the same.
    EXPECT_EQ(window->ListView1->topLevelItemCount(), 3);
}

TEST_F(Import, GoodsLookupPassesAndLoads)
{
    TRouteStop *heavy = nullptr, *light = nullptr;
    TPolozkaDokladu *byCode = nullptr, *byDocName = nullptr, *stored = nullptr, *none = nullptr,
                    *lost = nullptr;
    window->Reader = [&](TDistribution&) {
        heavy = request("Těžká");
        byCode = line(heavy, "chleba", "ch-1", 2); // 2 × 600 g
        light = request("Lehká");
        byDocName = line(light, "ROHLÍK", "", 0); // found by kod = document name, but weighs 0
        stored = line(light, "", "", 1);          // a stored plan's line: only its name
        stored->text1 = QStringLiteral("chléb");
        none = line(light, "", "", 1);
        lost = line(light, "Neznámé", "X-9", 3);
        lost->g = 4;
        // With quantity 0 the goods are still found but add no load. With the original 1 they
        // would add 600 g and 2 cm3 and spoil the expected 4 g of the request.
        stored->mn = 0;
        unassigned(heavy);
        unassigned(light);
    };
    run();
    EXPECT_EQ(byCode->idzbozi, 30);
    EXPECT_FLOAT_EQ(byCode->gjednotka, 600);
    EXPECT_FLOAT_EQ(byCode->g, 1200);
    EXPECT_EQ(byCode->mj, "g");
    EXPECT_FLOAT_EQ(byCode->objemcelkem, 4);
    EXPECT_EQ(byCode->idtypo, 4);
    EXPECT_EQ(byCode->text1, "Chléb");
    // 2 × 600 g and 2 × 2 cm3 replace the 700 g and 5 cm3 that the reader gave.
    EXPECT_EQ(heavy->g, 1200);
    EXPECT_EQ(heavy->objem, 4);
    // The goods' restriction codes (7, 8 of goods 20 are not these goods: none).
    EXPECT_EQ(byDocName->idzbozi, 31);
    EXPECT_EQ(byDocName->text1, "Rohlík");
    EXPECT_EQ(stored->idzbozi, 30);
    EXPECT_EQ(none->idzbozi, 0);
    EXPECT_EQ(lost->idzbozi, 0);
    EXPECT_FLOAT_EQ(lost->g, 4);
    // The lines weigh 4 g: that replaces the reader's weight; their volume is 0: the reader's stays.
    EXPECT_EQ(light->g, 4);
    EXPECT_EQ(light->objem, 5);
}

// Each case uses a fresh line, so a goods key left by one search cannot pass for the result of the
// next. Goods 0 in the table means that the lookup returns false and leaves the key at 0.
TEST_F(Import, GoodsLookupTable)
{
    struct Case {
        const char* name;
        const char* docName;
        const char* code;
        bool byName;
        int goods;
    } cases[] = {
        {"x", "x", "CH-1", false, 30},      // by the document code
        {"x", "x", "ch-1", false, 30},      // any case
        {"x", "rohlík", "", false, 31},     // by kod = document name
        {"Chléb", "ch-1", "", true, 30},    // by name: kod = document name, nazev = the line's name
        {"Jiné", "ch-1", "", true, 0},      // ... the line's name must agree
        {"Chléb", "", "", true, 30},        // by nazev
        {"Chléb", "", "", false, 0},        // by code without code or document name
        {"", "", "", true, 0},              // nothing to seek
        {"x", "x", "' or 1=1 --", false, 0} // the value is bound
    };
    for (const Case& c : cases) {
        TPolozkaDokladu l;
        l.text1 = QString::fromUtf8(c.name);
        l.nazev = QString::fromUtf8(c.docName);
        l.idkod = QString::fromUtf8(c.code);
        l.mn = 1;
        EXPECT_EQ(window->LookUpGoods(&l, c.byName), c.goods != 0)
            << c.name << "/" << c.docName << "/" << c.code;
        EXPECT_EQ(l.idzbozi, c.goods) << c.name << "/" << c.docName << "/" << c.code;
    }
    // Goods 20 links codes 7 and 8.
    TPolozkaDokladu l;
    l.idkod = QStringLiteral("MR-01");
    // A code count left from before must be replaced, not extended: two linked codes give 2, not
    // 3.
    l.codecount = 1;
    ASSERT_TRUE(window->LookUpGoods(&l, false));
    ASSERT_EQ(l.codecount, 2);
    EXPECT_EQ(l.codes[0], 7);
    EXPECT_EQ(l.codes[1], 8);
}

// The lookups through the statements kept for the run take what the data layer's datasets took
// (their handles held, the lookups run through them as before): goods by code and by name with
// odd and missing values, their restriction codes up to the limit and past it, a firm's codes.
TEST_F(Import, KeptLookupsReadWhatTheDataSetsRead)
{
    // A fractional weight and a missing volume unit show whether both ways of reading convert
    // values alike.
    firm.execute(QStringLiteral("INSERT INTO zbozi (klic, kod, nazev, g, mj, objem, mjo, idtypo) VALUES "
                                "(40, 'MK-7', 'Mléko', 1030.25, 'l', 1.5, NULL, 2)"));
    // Weight, volume, units and type are all missing here, so the two ways must agree on what a
    // missing value becomes.
    firm.execute(QStringLiteral("INSERT INTO zbozi (klic, kod, nazev) VALUES (41, 'Sůl', 'Sůl')"));
    // Differs from goods 40 only in the case of the code, which the search ignores. The lookup by
    // name can tell the two apart, as their names differ.
    firm.execute(QStringLiteral("INSERT INTO zbozi (klic, kod, nazev, g) VALUES (42, 'mk-7', 'Mléko 2', 7)"));
    // Links one code more than a line can hold, so that reading goods 40 runs into the limit.
    for (int code = 1; code <= vx::engine::MaxCodes + 1; ++code)
        firm.execute(QStringLiteral("INSERT INTO propojeniomezeni (idkliczdroj, idtypzdroje, idklicomezeni) "
                                    "VALUES (40, %1, %2)")
                         .arg(int(GoodsSource))
                         .arg(100 + code));
    // Goods 41 and firm 41 share the key, and only the source type keeps their codes apart. Both
    // places of %1 are filled by the first arg call.
    firm.execute(QStringLiteral("INSERT INTO propojeniomezeni (idkliczdroj, idtypzdroje, idklicomezeni) "
                                "VALUES (41, %1, 9), (41, %2, 5), (41, %1, 3)")
                     .arg(int(GoodsSource))
                     .arg(int(FirmSource)));
    struct Case {
        const char* name;
        const char* docName;
        const char* code;
        bool byName;
    } cases[] = {
        {"x", "", "MK-7", false},  {"x", "", "mk-7", false},  {"Mléko 2", "mk-7", "", true},
        {"Sůl", "", "", true},     {"x", "sůl", "", false},   {"Chléb", "", "CH-1", false},
        {"Jiné", "Sůl", "", true}, {"x", "", "MR-01", false}, {"x", "", "X-9", false},
    };
    // Runs one search on a new line and returns what it filled in. Creating the two handles first
    // forces the lookup through the data sets; without them it uses the kept statements.
    const auto lookUp = [&](const Case& c, bool throughDataSets) {
        TPolozkaDokladu l;
        l.text1 = QString::fromUtf8(c.name);
        l.nazev = QString::fromUtf8(c.docName);
        l.idkod = QString::fromUtf8(c.code);
        l.mn = 3;
        if (throughDataSets) {
            EXPECT_EQ(MainManager->DataVexlor->CreateDataSet(QStringLiteral("ZB")), 1);
            EXPECT_EQ(MainManager->DataVexlor->CreateDataSet(QStringLiteral("Omez")), 1);
        }
        const bool found = window->LookUpGoods(&l, c.byName);
        if (throughDataSets) {
            // The lookup must have released the goods handle itself. The handle for the codes is
            // deleted here, so that it cannot send the next case down the data set way.
            EXPECT_FALSE(MainManager->DataVexlor->DataSetExists(QStringLiteral("ZB")));
            MainManager->DataVexlor->DeleteDataSet(QStringLiteral("Omez"));
        }
        // The order matters to the check after the loop, which takes the code count as element 10.
        return std::make_tuple(found, l.idzbozi, l.gjednotka, l.g, l.mj, l.objem, l.mjo, l.idtypo,
                               l.objemcelkem, l.text1, l.codecount, l.codes);
    };
    // The code limit's reports (a held handle is reported besides).
    const auto limitReports = [&] {
        return std::count_if(answers.calls().begin(), answers.calls().end(), [](const auto& call) {
            return call.text.contains(QStringLiteral("Záznam může mít nejvýše"));
        });
    };
    for (const Case& c : cases) {
        const auto before = limitReports();
        const auto kept = lookUp(c, false);
        const auto keptReports = limitReports() - before;
        const auto viaDataSets = lookUp(c, true);
        EXPECT_EQ(kept, viaDataSets) << c.name << "/" << c.docName << "/" << c.code;
        // The second difference counts only the reports of the data set way: with 2 before and 1
        // from the kept way, the total must now be 4.
        EXPECT_EQ(keptReports, limitReports() - before - keptReports) << c.code;
    }
    // The loop only shows that both ways agree. This pins the result itself: exactly the maximum
    // number of codes is kept, and the surplus one causes a single report.
    const auto before = limitReports();
    EXPECT_EQ(std::get<10>(lookUp(cases[0], false)), vx::engine::MaxCodes);
    EXPECT_EQ(limitReports() - before, 1);

    TRouteStop stop;
    // Key 41 read as a firm must give only code 5, not the codes 9 and 3 of the goods with the
    // same key.
    window->LoadStopRestrictions(&stop, 41);
    ASSERT_EQ(stop.codecount, 1);
    EXPECT_EQ(stop.codes[0], 5);
}

// Documents 777 and 778 are missing from the table, one on an unassigned request and one on a
// route's stop, which makes the two dropped. A request with document 0 has nothing to check and
// stays.
TEST_F(Import, VanishedDocumentsAreDroppedOnlyWhenAskedAndLowerTheRouteSums)
{
    struct Case {
        const char* setting;
        int dropped;
    } cases[] = {{"0", 0}, {"1", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        // Both cases share one fixture, so the messages, requests and routes of the first must go
        // before the second is set up.
        answers.clear();
        setCheck(c.setting);
        d.Requests.DeleteAll();
        d.Routes.DeleteAll();
        TRouteStop* kept = request("A", 501);
        TRouteStop* gone = request("Storno", 777);
        TRouteStop* free = request("Bez dokladu", 0);
        for (TRouteStop* r : {kept, gone, free})
            unassigned(r);
        TRouteStop* stop = request("B", 502);
        TRouteStop* goneStop = request("Storno 2", 778);
        // Set before the route is built, so its sums start at 1000 g and 12 cm3. Dropping this
        // stop must bring them to 700 g and 5 cm3.
        goneStop->g = 300, goneStop->objem = 7, goneStop->zdrzeni = 0.01;
        TRoute* t = route({stop, goneStop});
        window->AnswerSimplified = true;
        run();
        EXPECT_EQ(window->DocumentCheck, c.dropped > 0);
        EXPECT_EQ(d.Requests.Count(), 3 - (c.dropped ? 1 : 0));
        EXPECT_EQ(d.Requests.FindById(gone->id) == nullptr, c.dropped > 0);
        EXPECT_NE(d.Requests.FindById(free->id), nullptr);
        EXPECT_EQ(t->stops->Count(), 2 - (c.dropped ? 1 : 0));
        // A simplified import keeps the sums, less the dropped stop.
        EXPECT_EQ(t->g, 700 + (c.dropped ? 0 : 300));
        EXPECT_FLOAT_EQ(t->objem, 5 + (c.dropped ? 0 : 7));
        if (c.dropped)
            EXPECT_EQ(dropMessages(),
                      std::vector<QString>{"Pro neexistenci byly smazány některé požadavky. (2)|Informace"});
        else
            EXPECT_TRUE(dropMessages().empty());
    }
}

// A query that fails says nothing about the document, so it must not count as a missing one.
// Otherwise a database fault would delete requests and stops that are still valid.
TEST_F(Import, FailingDocumentQueryDropsNothing)
{
    setCheck("1");
    firm.execute(QStringLiteral("DROP TABLE fa"));
    TRouteStop* a = request("A", 777);
    TRouteStop* b = request("B", 778);
    unassigned(a);
    unassigned(b);
    TRoute* t = route({request("C", 779)});
    run();
    EXPECT_EQ(d.Requests.Count(), 2);
    EXPECT_EQ(t->stops->Count(), 1);
    EXPECT_TRUE(dropMessages().empty());
    int unverified = 0;
    for (const auto& call : answers.calls())
        unverified += call.text.startsWith(QStringLiteral("Existenci dokladů")) ? 1 : 0;
    // Three documents could not be verified, but the user gets one message for the whole run.
    EXPECT_EQ(unverified, 1);
}

TEST_F(Import, ZeroLoadsDropOnlyUnassignedUncounted)
{
    setCheck("1");
    window->AnswerDropZero = true;
    TRouteStop* empty = request("Prázdná");
    empty->g = 0, empty->objem = 0;
    TRouteStop* volumeOnly = request("Objem");
    // The volume of 5 stays, so this is still a load: weight and volume must both be zero for a
    // request to be dropped.
    volumeOnly->g = 0;
    unassigned(empty);
    unassigned(volumeOnly);
    TRouteStop* emptyStop = request("Prázdná zastávka");
    emptyStop->g = 0, emptyStop->objem = 0;
    // A stop already planned on a route stays even without a load, because the option covers only
    // unassigned requests.
    TRoute* t = route({emptyStop});
    run();
    EXPECT_EQ(d.Requests.FindById(empty->id), nullptr);
    EXPECT_NE(d.Requests.FindById(volumeOnly->id), nullptr);
    EXPECT_EQ(t->stops->Count(), 1);
    // Requests dropped for their zero load are not reported as requests with vanished documents,
    // even with the document check switched on.
    EXPECT_TRUE(dropMessages().empty());
    EXPECT_TRUE(TSetingManager(QStringLiteral("\\ProgramSeting"), 0).ReadBool("SmazatSNulovouHmotnosti") ==
                1);
}

TEST_F(Import, RouteSumsAreThoseOfAllStopsAfterAFullImport)
{
    TRouteStop* weighed = request("S");
    line(weighed, "Chléb", "CH-1", 3); // 1800 g, 6 cm3
    weighed->zdrzeni = 0.01;
    TRouteStop* weightless = request("T"); // 700 g, 5 cm3 from the reader
    weightless->zdrzeni = 0.02;
    TRoute* t = route({weighed, weightless});
    // Wrong sums on purpose: if the import added to them instead of starting from zero, the weight
    // would come out as 2501 and not 2500.
    t->g = 1, t->objem = 1, t->zdrzeni = 1;
    // The first stop gets 3 × 600 g and 3 × 2 cm3 from its line; the second has no lines and keeps
    // its 700 g and 5 cm3.
    run();
    EXPECT_EQ(weighed->g, 1800);
    EXPECT_EQ(weighed->objem, 6);
    EXPECT_EQ(t->g, 2500);
    EXPECT_FLOAT_EQ(t->objem, 11);
    EXPECT_DOUBLE_EQ(t->zdrzeni, 0.03);
}

// With the simplified option no goods are sought, so a line that would give 1800 g leaves the
// request at 700 g. This holds for new requests and for stops on routes.
TEST_F(Import, SimplifiedImportLeavesLinesWeightsAndSums)
{
    window->AnswerSimplified = true;
    TPolozkaDokladu* l = nullptr;
    TRouteStop* r = nullptr;
    window->Reader = [&](TDistribution&) {
        r = request("R");
        l = line(r, "Chléb", "CH-1", 3);
        unassigned(r);
    };
    TRouteStop* stop = request("S");
    TPolozkaDokladu* stopLine = line(stop, "Chléb", "CH-1", 3);
    TRoute* t = route({stop});
    // A sum that does not fit the stops; a recalculation would turn it into 700.
    t->g = 9;
    run();
    EXPECT_EQ(l->idzbozi, 0);
    EXPECT_EQ(r->g, 700);
    EXPECT_EQ(stopLine->idzbozi, 0);
    EXPECT_EQ(stop->g, 700);
    EXPECT_EQ(t->g, 9);
    EXPECT_TRUE(TSetingManager(QStringLiteral("\\ProgramSeting"), 0).ReadBool("ZjednodusenyImport") == 1);
}

TEST_F(Import, OptionsAreReadWhenTheyExistAndStoredOnlyAfterOk)
{
    // Hides the fixture's member of the same name; in this test it means the settings section.
    TSetingManager program(QStringLiteral("\\ProgramSeting"), 0);
    // Missing: no; an unreadable value: yes.
    window->Cancel = true;
    run();
    EXPECT_FALSE(window->GivenSimplified);
    EXPECT_FALSE(window->GivenDropZero);
    program.WriteString(QStringLiteral("ZjednodusenyImport"), QStringLiteral("nevím"));
    program.WriteBool(QStringLiteral("SmazatSNulovouHmotnosti"), 0);
    TRouteStop* r = request("R");
    r->exadf = QStringLiteral("EX");
    unassigned(r);
    const int redraws = window->MapRedraws;
    run();
    EXPECT_TRUE(window->GivenSimplified);
    // The dialog was cancelled, so the address step did not run: even the "0" for an unknown place
    // is missing.
    EXPECT_FALSE(window->GivenDropZero);
    // Cancelled: nothing changed or stored, the redraw all the same.
    EXPECT_EQ(r->idx, "");
    EXPECT_EQ(program.ReadString(QStringLiteral("ZjednodusenyImport")), "nevím");
    EXPECT_EQ(window->MapRedraws, redraws + 1);
    EXPECT_EQ(window->ListView1->topLevelItemCount(), 1);
}

TEST_F(Import, ProgressWindowCountsAndTheMainWindowIsDisabledMeanwhile)
{
    window->Reader = [&](TDistribution&) {
        // The key has no firm, so each call only records the progress window and the requests stay
        // without address data.
        for (int i = 0; i < 120; ++i) {
            TRouteStop* r = request("R");
            r->exadf = QStringLiteral("EX");
            unassigned(r);
        }
    };
    TMainForm* form = TMainForm::Application();
    // Makes the disabled state checked below meaningful, as the recorder also reports false when
    // there is no main form.
    ASSERT_NE(form, nullptr);
    run();
    ASSERT_TRUE(window->SeenAt.count(3));
    // Taken at the third step, in the middle of the run, when the window must show both the step
    // and the total.
    const Seen& s = window->SeenAt[3];
    EXPECT_EQ(s.Message, "Probíhá přiřazení polohy na mapě...");
    EXPECT_EQ(s.Caption, "Průběh...");
    EXPECT_EQ(s.Counter, "3/120");
    EXPECT_EQ(s.BarMaximum, 120);
    EXPECT_FALSE(s.MainEnabled);
    EXPECT_TRUE(form->isEnabled());
    // The progress window must be destroyed after the run, not merely hidden, because hidden
    // top-level widgets are listed here too.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TPrubehDlg*>(w), nullptr);
}

// Gone means that the query ran and found no row; Unknown means that it could not run. RowExists
// answers false to both, so code that deletes on a missing row has to ask for the state.
TEST_F(Import, StoredRowStateTellsGoneFromFailed)
{
    using S = TMDIChild::TRowState;
    EXPECT_EQ(window->StoredRowState("fa", "klic", "501"), S::Exists);
    EXPECT_TRUE(window->RowExists("fa", "klic", "501"));
    EXPECT_EQ(window->StoredRowState("fa", "klic", "9"), S::Gone);
    // The value is compared as a whole and does not become part of the condition, which would
    // otherwise be true for some row.
    EXPECT_FALSE(window->RowExists("fa", "klic", "501 or 1=1"));
    EXPECT_EQ(window->StoredRowState("fa where 1=1 --", "klic", "9"), S::Unknown);
    firm.execute(QStringLiteral("DROP TABLE fa"));
    // The same row was found above; without its table it must be Unknown and not Gone.
    EXPECT_EQ(window->StoredRowState("fa", "klic", "501"), S::Unknown);
    EXPECT_FALSE(window->RowExists("fa", "klic", "501"));
}

} // namespace

namespace {

// The program as the user runs it: the main window, its distribution window, F3 and the real
// reader, whose dialog takes the orders of the day.
TEST(ImportProgram, F3ReadsTheOrdersIntoTheRequestList)
{
    vx::test::ScopedSettingsFolder settings;
    ScriptedAnswerer answers;
    vx::test::PlanningFirm firm;
    ASSERT_FALSE(firm.path().isEmpty());
    firm.executeScript(QStringLiteral("reading/firm.sql"));
    vx::test::PlanningProgram program(firm.path(), true);
    program.InOut->FirmFileName = QStringLiteral("Firma1_2026.mdb");
    TMDIChild* window = program.OpenWindow();
    ASSERT_NE(window, nullptr);
    // The reader takes the orders of the current day, so the clock is held at 2 March 2003 for the
    // time of the import.
    vx::clock::setFixedNow(QDateTime(QDate(2003, 3, 2), QTime(9, 0)));
    TSetingManager(QStringLiteral("\\ProgramSeting"), 0).WriteInteger(QStringLiteral("Import"), 1);
    bool answered = false;
    // The dialog is modal and blocks the key press below until it closes. The timer is set
    // beforehand and fires inside the dialog's own event loop, where it can press the button.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TReadNeedsDlg*>(QApplication::activeModalWidget());
        // A failed assertion leaves only this lambda, so the flag set further down is what tells
        // the test whether the dialog was really answered.
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->ListView1->currentItem()->text(0), QStringLiteral("Ručně zadané objednávky"));
        answered = true;
        dialog->Button2->click();
    });
    QAction* item = program.Form->Item(QStringLiteral("Nast1"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_F3));
    // A shortcut reaches its action only in an active window, so the form is made active before
    // the key is sent.
    program.Form->activateWindow();
    QApplication::setActiveWindow(program.Form);
    QTest::keyClick(program.Form, Qt::Key_F3);
    // An empty date and time ends the fixed clock, so that it does not stay on for later tests.
    vx::clock::setFixedNow(QDateTime());
    EXPECT_TRUE(answered);
    QStringList firms;
    for (int i = 0; i < window->ListView1->topLevelItemCount(); ++i)
        firms << window->ListView1->topLevelItem(i)->text(0);
    // Sorted so that the check does not depend on the order of the rows in the list.
    firms.sort();
    EXPECT_EQ(firms, QStringList({"Objednávka Novák", "Objednávka Zlín"}));
    EXPECT_TRUE(program.Form->isEnabled());
    vx::test::saveScreenshot(program.Form, QStringLiteral("planning-import"));
}

} // namespace
