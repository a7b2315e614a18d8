/*
 * Checks TInOutManager from the choice of an atlas by name to the openers of the agenda windows
 * and the town loader. The plain tests call its static functions or build one over a temporary
 * settings folder. The Openers tests take it from a TMainManager and give it HostDouble as the
 * main window, which records what the openers ask for. The loader tests write small town files,
 * start the loader with a view and wait for it before they look at the results.
 */
#include "vexmain/shell/TInOutManager.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/database/TownLoaderView.h"
#include "vexmain/engine/TBussinessManager.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/TownLoaderWidgets.h"

#include "common/TestSupport.h"
#include "tests/vexmain/engine/townfile.h"

#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

struct AtlasResult {
    QString code;
    int version = 0;
    QString file;
    int count = 0;
    bool praha = false;
};

// The result starts from the defaults of AtlasResult, and SelectAtlas writes into it by reference.
// A name that selects nothing therefore shows up as empty texts, zeros and false, which is what
// the last rows of the table expect.
AtlasResult select(const QString& name)
{
    AtlasResult r;
    TInOutManager::SelectAtlas(name, r.code, r.version, r.file, r.count, r.praha);
    return r;
}

struct Row {
    const char* name;
    const char* code;
    int version;
    const char* file;
    int count;
    bool praha;
};

// Row holds UTF-8 literals, so both texts are converted before the comparison. The row's name is
// not compared here: one caller uses it as input, the other compares it with AtlasName itself.
void expectAtlas(const Row& row, const QString& code, int version, const QString& file, int count, bool praha)
{
    EXPECT_EQ(code, QString::fromUtf8(row.code));
    EXPECT_EQ(version, row.version);
    EXPECT_EQ(file, QString::fromUtf8(row.file));
    EXPECT_EQ(count, row.count);
    EXPECT_EQ(praha, row.praha);
}

TEST(AtlasChoice, Table)
{
    const Row rows[] = {
        {"Česká Republika 8", "CzRep", 80, "CR_obce.xml", 19947, false},
        {"Česká Republika 9", "Cz", 90, "CR_9_obce.xml", 20127, false},
        {"Česká Republika 10", "C1", 90, "CR_9_obce.xml", 20127, false},
        {"Evropa", "Europe", 90, "Europe.xml", 73081, false},
        {"Praha", "PH", 90, "Praha.xml", 8362, true},
        {"Brno", "BM", 90, "", 0, false},
        {"Slovenská Republika 8", "SR", 80, "SR_obce.xml", 2910, false},
        {"Slovenská Republika 9", "SR", 90, "SR_obce.xml", 2910, false},
        // exact names only: the outputs stay as they were
        {"česká republika 8", "", 0, "", 0, false},
        {"Praha ", "", 0, "", 0, false},
        {"", "", 0, "", 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AtlasResult r = select(QString::fromUtf8(row.name));
        expectAtlas(row, r.code, r.version, r.file, r.count, r.praha);
    }
}

// A null name means that no atlas is stored, and the first Czech atlas is then taken. A stored
// name that matches no atlas, such as the lower-case one, is kept in AtlasName while the other
// fields hold the values of "Česká Republika 8".
TEST(AtlasChoice, StoredAtlasAtConstruction)
{
    // name: the atlas name kept, then what it selects
    const std::pair<const char*, Row> cases[] = {
        {nullptr, {"Česká Republika 8", "CzRep", 80, "CR_obce.xml", 19947, false}},
        {"Praha", {"Praha", "PH", 90, "Praha.xml", 8362, true}},
        {"Brno", {"Brno", "BM", 90, "", 0, false}},
        {"česká republika 8", {"česká republika 8", "CzRep", 80, "CR_obce.xml", 19947, false}},
    };
    for (const auto& [stored, row] : cases) {
        SCOPED_TRACE(stored ? stored : "(none)");
        // Each case gets its own settings folder, so an atlas stored by one case cannot reach the
        // next. The value must be written before the TInOutManager below is constructed, as the
        // constructor is what reads it.
        vx::test::ScopedSettingsFolder settings;
        if (stored)
            TSetingManager(QStringLiteral("\\ProgramSeting"), 1)
                .WriteString(QStringLiteral("Atlas"), QString::fromUtf8(stored));
        TInOutManager io;
        EXPECT_EQ(io.AtlasName, QString::fromUtf8(row.name));
        expectAtlas(row, io.AtlasCode, io.MapVersion, io.TownFile, io.TownCount, io.PrahaAtlas);
        EXPECT_TRUE(io.RunFlag);
        EXPECT_FALSE(io.CreatingDistributionWindow);
    }
}

TEST(TransferInterval, HoursMinutesAndSecondsCount)
{
    // Three parts are hours, minutes and seconds: "1:01:01" is 3600000 + 60000 + 1000 = 3661000
    // ms. Two parts are hours and minutes, so "0:05" is five minutes, 300000 ms. Text that is no
    // time of day, "25:00:00" included, gives the passed default of 60000, but "0:00:00" is a
    // valid zero and does not fall back to it.
    const std::pair<const char*, int> cases[] = {
        {"0:02:30", 150000}, {"00:02:30", 150000}, {"1:00:00", 3600000}, {"1:01:01", 3661000}, {"0:00:00", 0},
        {"0:05", 300000},    {"x", 60000},         {"", 60000},          {"25:00:00", 60000},
    };
    for (const auto& [text, ms] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(TInOutManager::TransferInterval(QString::fromLatin1(text), 60000), ms);
    }
    // The folder starts without a stored interval, so the first call returns its default. After
    // "2:00:10" is written, the same call gives 7200000 + 10000 = 7210000 ms.
    vx::test::ScopedSettingsFolder settings;
    EXPECT_EQ(TInOutManager::StoredTransferInterval(60000), 60000);
    TSetingManager(QStringLiteral("\\ProgramSeting"), 1)
        .WriteString(QStringLiteral("IntImp"), QStringLiteral("2:00:10"));
    EXPECT_EQ(TInOutManager::StoredTransferInterval(60000), 7210000);
}

// The main window's side of the openers: children by caption, creations and activations.
class HostDouble : public TAgendaWindowHost {
public:
    bool HasChildWithCaption(const QString& caption) override { return children.count(caption) > 0; }
    void ActivateChildByCaption(const QString& caption) override { activated.push_back(caption); }
    QWidget* CreateAgendaWindow(TAgenda agenda, const QString& caption) override
    {
        // The creation is recorded before duringCreate runs, but the window joins the children
        // only afterwards. An open made from inside the callback thus finds no child with that
        // caption, and only the manager's own state can turn it away.
        created.emplace_back(agenda, caption);
        if (duringCreate)
            duringCreate();
        auto window = std::make_unique<QWidget>();
        window->setWindowTitle(caption);
        QWidget* w = window.get();
        children[caption] = std::move(window);
        // The map keeps the ownership. The returned pointer dies when the children are cleared or
        // the host is replaced.
        return w;
    }
    void UpdateWindowList(bool force) override
    {
        EXPECT_TRUE(force);
        ++listUpdates;
    }

    std::map<QString, std::unique_ptr<QWidget>> children;
    std::vector<std::pair<TAgenda, QString>> created;
    std::vector<QString> activated;
    int listUpdates = 0;
    std::function<void()> duringCreate;
};

// Gives each test a fresh manager whose TInOutManager talks to the host double. The settings
// folder is declared first, so it is in place before SetUp builds the manager and outlives it. io
// is a plain pointer to an object of the manager and must not be used after the manager is reset,
// nor may registry(), which asks the manager on each call.
class Openers : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = std::make_unique<TMainManager>();
        MainManager = manager.get();
        InstallInOutManager(*manager);
        io = manager->GetInOutManager();
        io->AgendaHost = &host;
    }
    void TearDown() override
    {
        // The global pointer is cleared only after the manager is gone, so code run by its
        // destructors still finds MainManager set. When a test has already freed the manager, this
        // reset does nothing.
        manager.reset(); // controller, registry, hub in that order
        MainManager = nullptr;
    }

    vx::test::ScopedSettingsFolder settings;
    std::unique_ptr<TMainManager> manager;
    TBussinessManager& registry() { return *TBussinessManager::Of(manager->GetBussinessManager()); }
    TInOutManager* io = nullptr;
    HostDouble host;
};

struct OpenerCase {
    const char* caption;
    TAgenda agenda;
    TRight right;
    std::function<void(TInOutManager&, const QString&)> open;
};

// Pairs each opener with the agenda it must ask the host for and the one right it must check. A
// new opener needs a row here to be covered by the test below.
std::vector<OpenerCase> openerCases()
{
    return {
        {"Rozvoz", TAgenda::Distribution, TRight::roz,
         [](TInOutManager& m, const QString& c) { m.OpenDistributionWindow(c); }},
        {"Jízdy", TAgenda::Trips, TRight::jiz,
         [](TInOutManager& m, const QString& c) { m.OpenTripsWindow(c); }},
        {"Adresář", TAgenda::AddressBook, TRight::adf,
         [](TInOutManager& m, const QString& c) { m.OpenAddressBookWindow(c); }},
        {"Výměna dat", TAgenda::Exchange, TRight::imp,
         [](TInOutManager& m, const QString& c) { m.OpenExchangeWindow(c); }},
        {"Měrné jednotky", TAgenda::Units, TRight::mer,
         [](TInOutManager& m, const QString& c) { m.OpenUnitsWindow(c); }},
        {"Zboží", TAgenda::Goods, TRight::zbo,
         [](TInOutManager& m, const QString& c) { m.OpenGoodsWindow(c); }},
        {"Oblíbené trasy pro rozvoz", TAgenda::FavouriteRoutes, TRight::obl,
         [](TInOutManager& m, const QString& c) { m.OpenFavouriteRoutesWindow(c); }},
        {"Objednávky", TAgenda::Orders, TRight::obj,
         [](TInOutManager& m, const QString& c) { m.OpenOrdersWindow(c); }},
    };
}

TEST_F(Openers, OneWindowPerCaptionAndTheRightCheckedInTheOpener)
{
    for (const OpenerCase& c : openerCases()) {
        const QString caption = QString::fromUtf8(c.caption);
        SCOPED_TRACE(c.caption);
        // Assigning a new double empties the children, the records and the counter in place. The
        // address stays the same, so io->AgendaHost remains valid.
        host = HostDouble();
        io->Rights.GrantAll();
        c.open(*io, caption);
        ASSERT_EQ(host.created.size(), 1u);
        EXPECT_EQ(host.created[0].first, c.agenda);
        EXPECT_EQ(host.created[0].second, caption);
        EXPECT_EQ(host.listUpdates, 1);
        // Opened again: the first window is activated, none is made.
        c.open(*io, caption);
        EXPECT_EQ(host.created.size(), 1u);
        EXPECT_EQ(host.activated, std::vector<QString>{caption});

        // Without the agenda's right: nothing opens and nothing is activated, whatever else is granted.
        host = HostDouble();
        io->Rights.Set(c.right, false);
        c.open(*io, caption);
        EXPECT_TRUE(host.created.empty());
        // The window is put among the children by hand, so this open would activate it if the
        // right were not checked first. The call before it covers the other branch, where a window
        // would have been created.
        host.children[caption] = std::make_unique<QWidget>();
        c.open(*io, caption);
        EXPECT_TRUE(host.activated.empty());
        EXPECT_EQ(host.listUpdates, 0);
        // Other rights off do not stop it.
        io->Rights.Granted.fill(false);
        // Now the agenda's right is the only one granted. The child is removed as well, because
        // otherwise the opener would activate it instead of creating a window.
        io->Rights.Set(c.right, true);
        host.children.clear();
        c.open(*io, caption);
        EXPECT_EQ(host.created.size(), 1u);
    }
}

TEST_F(Openers, DistributionWindow)
{
    // A non-null marker that is never dereferenced. It becomes null only if the nested open really
    // runs and returns null, so the check below cannot pass when the callback was skipped.
    QWidget* inner = reinterpret_cast<QWidget*>(1);
    host.duringCreate = [&] {
        // The distribution is registered before the window; a second open meanwhile gets nothing.
        EXPECT_TRUE(io->CreatingDistributionWindow);
        EXPECT_NE(registry().FindDistribution(QStringLiteral("Rozvoz")), nullptr);
        inner = io->OpenDistributionWindow(QStringLiteral("Rozvoz"));
    };
    QWidget* window = io->OpenDistributionWindow(QStringLiteral("Rozvoz"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Rozvoz"));
    EXPECT_EQ(inner, nullptr);
    EXPECT_EQ(host.created.size(), 1u);
    EXPECT_FALSE(io->CreatingDistributionWindow);
    TDistribution* distribution = registry().FindDistribution(QStringLiteral("Rozvoz"));
    ASSERT_NE(distribution, nullptr);
    EXPECT_EQ(distribution->Obce, registry().Municipalities);

    // The window exists now, so opening again activates it and returns null, not the existing
    // window. The callback is dropped first, as its checks hold only during the first creation.
    host.duringCreate = nullptr;
    EXPECT_EQ(io->OpenDistributionWindow(QStringLiteral("Rozvoz")), nullptr);
    EXPECT_EQ(host.activated, std::vector<QString>{QStringLiteral("Rozvoz")});
    EXPECT_EQ(registry().FindDistribution(QStringLiteral("Rozvoz")), distribution);
    // Neither the lost right nor the vanished window removes the distribution from the registry:
    // the same object is still found.
    io->Rights.Set(TRight::roz, false);
    host.children.clear();
    EXPECT_EQ(io->OpenDistributionWindow(QStringLiteral("Rozvoz")), nullptr);
    EXPECT_EQ(registry().FindDistribution(QStringLiteral("Rozvoz")), distribution);
}

// Keeps in plain fields what the loader shows, so the tests can read it without widgets. The
// percent text and the item count can also be read back through the interface.
class LabelsView : public TTownLoaderView {
public:
    void SetReadLabel(const QString& text) override { read = text; }
    void SetFilledLabel(const QString& text) override { filled = text; }
    QString PercentLabel() const override { return percent; }
    void SetPercentLabel(const QString& text) override { percent = text; }
    int ComboCount() const override { return int(combo.size()); }
    void AddComboItem(const QString& text) override { combo.push_back(text); }
    void ClearCombo() override { combo.clear(); }
    QString read, filled, percent;
    QStringList combo;
};

// Runs the loader from start to end, then restarts and stops it, then frees the manager under a
// running one. The program folder is redirected through the environment variable, whose earlier
// value or absence is restored at the end. The file holds one town although the Praha atlas states
// 8362, and the load still ends with "Ok". The combo box then has two items, a blank one and the
// town.
TEST_F(Openers, TownLoaderOverTheAtlasFileBesideTheProgram)
{
    QTemporaryDir programDir;
    const QByteArray saved = qgetenv("VEXLOR_PROGRAM_DIR");
    qputenv("VEXLOR_PROGRAM_DIR", programDir.path().toLocal8Bit());
    ASSERT_TRUE(
        vx::test::writeTownFile(programDir.filePath(QStringLiteral("Praha.xml")),
                                {vx::test::townLine(1, QStringLiteral("Praha 5"), QStringLiteral("Praha"),
                                                    QStringLiteral("150 00"))}));
    LabelsView view;
    io->TownView = &view;
    io->SelectAtlas(QStringLiteral("Praha"), io->AtlasCode, io->MapVersion, io->TownFile, io->TownCount,
                    io->PrahaAtlas);
    io->StartTownLoader(&registry());
    // Loading runs on after StartTownLoader returns, so the checks below need this wait.
    registry().WaitLoaded();
    EXPECT_TRUE(registry().Loaded);
    EXPECT_TRUE(manager->IsTownListReady());
    EXPECT_EQ(manager->GetObecList()->Count(), 1);
    EXPECT_EQ(view.filled, QLatin1String("Ok"));
    EXPECT_EQ(view.combo, (QStringList{QString(), QStringLiteral("Praha 5  (Praha) (150 00)")}));

    // A restart clears the combo box first; a stop ends the loader before it publishes.
    io->StartTownLoader(&registry());
    EXPECT_TRUE(view.combo.isEmpty());
    io->StopTownLoader();
    // The stop also withdraws the state of the first load: the registry is no longer loaded and
    // the town list no longer ready.
    EXPECT_FALSE(registry().LoaderRunning());
    EXPECT_FALSE(registry().Loaded);
    EXPECT_FALSE(manager->IsTownListReady());
    // The manager freed while a loader runs: the controller stops it before the registry goes.
    io->StartTownLoader(&registry());
    // io and registry() are invalid from here on. The view is a local of the test and so outlives
    // the loader that still writes to it.
    manager.reset();
    MainManager = nullptr;
    if (saved.isNull())
        qunsetenv("VEXLOR_PROGRAM_DIR");
    else
        qputenv("VEXLOR_PROGRAM_DIR", saved);
}

// Checks the real widgets and the Czech order: "Ch" is a letter after "H", so Cheb follows Hradec,
// and "Č" comes after "C", so Čáslav follows Cvikov. The names are written in a different order,
// so the order of the file cannot satisfy the check.
TEST(TownLoaderWidgets, LabelsAndTheComboInCzechOrder)
{
    QTemporaryDir dir;
    QStringList lines;
    for (const char* name : {"Cheb", "Hradec", "Čáslav", "Brno", "Cvikov"})
        lines << vx::test::townLine(int(lines.size()), QString::fromUtf8(name), QStringLiteral("O"),
                                    QStringLiteral("1"));
    ASSERT_TRUE(vx::test::writeTownFile(dir.filePath(QStringLiteral("CR_obce.xml")), lines));
    // The starting texts differ from the expected ones, so the final checks prove that the loader
    // has set all three labels.
    QLabel filled(QStringLiteral("NE")), read(QStringLiteral("NE")), percent(QStringLiteral("0"));
    QComboBox combo;
    TTownLoaderWidgets view(&filled, &read, &percent, &combo);
    // Declared after the view and the widgets, so the registry is destroyed before them.
    TBussinessManager registry;
    registry.StartLoader(&view, QStringLiteral("CR_obce.xml"), 5, dir.path());
    registry.WaitLoaded();
    QStringList items;
    // An item reads like "Brno  (O) (1)"; the part before the first blank is the town's name. The
    // blank first item stays an empty text.
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i).section(QLatin1Char(' '), 0, 0);
    EXPECT_EQ(items,
              (QStringList{QString(), QStringLiteral("Brno"), QStringLiteral("Cvikov"),
                           QStringLiteral("Čáslav"), QStringLiteral("Hradec"), QStringLiteral("Cheb")}));
    EXPECT_EQ(filled.text(), QLatin1String("Ok"));
    EXPECT_EQ(read.text(), QLatin1String("Ok"));
    EXPECT_EQ(percent.text(), QLatin1String("100"));
}

} // namespace
