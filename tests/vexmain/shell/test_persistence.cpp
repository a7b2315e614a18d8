/*
 * Saves window layouts and calculation parameters through the settings classes, then checks both
 * what a later load returns and what really lies in the registry. Raw values are read and written
 * beside the classes under test, so value names, types and the root key are pinned down as well as
 * the round trip. The Load methods change what the caller passes in: the design values go in, and
 * a stored value replaces them where there is one. The tests therefore start from design values
 * that differ from the saved ones. The fixture holds a settings folder for the length of each
 * test.
 */
#include "vexmain/shell/TNastaveniADFForm.h"
#include "vexmain/database/TNastaveniEngineItemList.h"
#include "vexmain/shell/TNastaveniMainForm.h"
#include "vexmain/shell/TNastaveniPutovkyForm.h"
#include "vexmain/shell/TNastaveniRozvozForm.h"
#include "vexmain/shell/TNastaveniVypoctu.h"

#include "common/TestSupport.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vx::registry;

namespace {

const QString kProgram = QStringLiteral("software\\Korvana Software\\Vexlor\\");

// An absent value and one of another type both give nullopt, so comparing the result with a plain
// int fails for a number that was stored as text.
std::optional<std::int32_t> storedInt(Root root, const QString& section, const QString& name)
{
    const auto v = readValue(root, kProgram + section, name);
    if (!v || v->type != ValueType::DWord)
        return std::nullopt;
    // The conversion brings the sign back: a stored 0xFFFFFFFF reads as -1.
    return std::int32_t(v->number);
}

// ASSERT_TRUE needs a function returning void. It leaves only this helper, so after a failed write
// the calling test is marked as failed but runs on.
void storeInt(const QString& section, const QString& name, int value)
{
    ASSERT_TRUE(writeDWord(Root::CurrentUser, kProgram + section, name, std::uint32_t(value)));
}

class Persistence : public ::testing::Test {
protected:
    vx::test::ScopedSettingsFolder m_folder;
};

// The parameter list with its items freed at the end.
struct Params {
    TNastaveniEngineItemList list;
    ~Params()
    {
        // The destructor's body runs before the member list is destroyed, so Items() can still be
        // walked here.
        for (TNastaveniEngineItem* item : list.Items())
            delete item;
    }
    // Keyed by name, which makes a comparison of two lists independent of their item order. Of two
    // items with the same name only the later one in the list would remain.
    std::map<QString, QString> values()
    {
        std::map<QString, QString> out;
        for (TNastaveniEngineItem* item : list.Items())
            out[item->name] = item->value;
        return out;
    }
};

} // namespace

TEST_F(Persistence, MainFormFirstStartKeepsDesignAndMaximisedCloseKeepsCoordinates)
{
    // The initialisers are Top, Left, Width, Height, LeftPanel, Maximized, InfoPanel, AddressBar.
    // With nothing stored, all of the checked ones stay as they are except the panel width, which
    // goes from 0 to 1.
    TMainFormPlacement form{10, 20, 800, 600, 0, false, true, false};
    TNastaveniMainForm().Load(form);
    EXPECT_EQ(form.Top, 10);
    EXPECT_EQ(form.Width, 800);
    EXPECT_EQ(form.LeftPanel, 1); // a zero width panel could not be dragged open again
    EXPECT_FALSE(form.Maximized);
    EXPECT_TRUE(form.InfoPanel);

    TNastaveniMainForm().Save(TMainFormPlacement{30, 40, 900, 700, 150, false, false, true});
    // A maximised window's own rectangle must not replace the stored one, or the window would have
    // no normal size to return to. The rest is still saved: the panel width goes from 150 to 160
    // and InfoPanel from off to on.
    TNastaveniMainForm().Save(TMainFormPlacement{0, 0, 1920, 1080, 160, true, true, true});
    EXPECT_EQ(storedInt(Root::CurrentUser, "MainSeting", "MainFormMax"), 1);

    // Differs from the first save in each coordinate and from the second in the panel width and
    // the flags, so an untouched field would show up below.
    TMainFormPlacement reopened{10, 20, 800, 600, 50, false, false, false};
    TNastaveniMainForm().Load(reopened);
    EXPECT_TRUE(reopened.Maximized);
    EXPECT_EQ(reopened.Top, 30);
    EXPECT_EQ(reopened.Left, 40);
    EXPECT_EQ(reopened.Width, 900);
    EXPECT_EQ(reopened.Height, 700);
    EXPECT_EQ(reopened.LeftPanel, 160);
    EXPECT_TRUE(reopened.InfoPanel);
    EXPECT_TRUE(reopened.AddressBar);
}

// The minimums of the distribution window's panels and the trips tree, stored or not.
TEST_F(Persistence, PanelMinimums)
{
    // One load: the width or height the form had before it, the value put into the registry, and
    // the result wanted.
    struct Row {
        const char* section;
        const char* name;
        int design;
        int stored; // 0: nothing stored
        int loaded;
    };
    // The minimum is applied after the choice between design and stored value. Design 200 with 100
    // stored gives 170, not 200, and design 100 with nothing stored is raised to 170 too. The
    // pairs 59 and 61 around 60, and 139 below 140, hold the limits to the exact number.
    const Row rows[] = {
        {"RozvozFormSeting", "LeftPanelW", 100, 0, 170},
        {"RozvozFormSeting", "LeftPanelW", 200, 100, 170},
        {"RozvozFormSeting", "LeftPanelW", 200, 250, 250},
        {"RozvozFormSeting", "TrasyPanelH", 30, 0, 60},
        {"RozvozFormSeting", "TrasyPanelH", 100, 59, 60},
        {"RozvozFormSeting", "TrasyPanelH", 100, 61, 61},
        {"PutovkyFormSeting", "TreeView1W", 50, 0, 140},
        {"PutovkyFormSeting", "TreeView1W", 200, 139, 140},
        {"PutovkyFormSeting", "TreeView1W", 100, 300, 300},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.name << " stored " << r.stored);
        // Opened anew for each row inside the fixture's own folder, so that a value stored for one
        // row does not decide the next.
        vx::test::ScopedSettingsFolder folder;
        if (r.stored)
            storeInt(r.section, r.name, r.stored);
        int loaded = 0;
        if (QLatin1String(r.name) == "TreeView1W") {
            // Load works in place, so the variable has to hold the design width first; it is what
            // remains when nothing is stored.
            loaded = r.design;
            TNastaveniPutovkyForm().Load(loaded);
        } else {
            TRozvozFormLayout form;
            // Both panels get the design value, but only the one named by the row is read back.
            form.LeftPanelW = form.TrasyPanelH = r.design;
            TNastaveniRozvozForm().Load(form);
            loaded = QLatin1String(r.name) == "LeftPanelW" ? form.LeftPanelW : form.TrasyPanelH;
        }
        EXPECT_EQ(loaded, r.loaded);
    }
}

TEST_F(Persistence, DistributionWindowRoundTrip)
{
    TRozvozFormLayout saved;
    saved.LeftPanelW = 300;
    saved.TrasyPanelH = 120;
    // Each list has its own range of widths, so a list saved under another list's prefix cannot
    // pass unnoticed.
    saved.RouteColumns = {101, 102, 103, 104, 105, 106};
    saved.StopColumns = {31, 32};
    saved.ItemColumns = {41};
    saved.RequestColumns = {11, 12, 13};
    saved.NastTras = true;
    saved.ZobrazObec = true;
    saved.ZobrazMeritko = true;
    TNastaveniRozvozForm().Save(saved);

    // Names: prefix and the 0-based index without leading zeros.
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(storedInt(Root::CurrentUser, "RozvozFormSeting", "TrasyListW" + QString::number(n)),
                  101 + n);
    // The number in the prefix does not follow the order of the fields: stops are under
    // TrasyList3W, items under TrasyList4W, requests under TrasyList1W, and routes under
    // TrasyListW without a number.
    EXPECT_EQ(storedInt(Root::CurrentUser, "RozvozFormSeting", "TrasyList3W1"), 32);
    EXPECT_EQ(storedInt(Root::CurrentUser, "RozvozFormSeting", "TrasyList4W0"), 41);
    EXPECT_EQ(storedInt(Root::CurrentUser, "RozvozFormSeting", "TrasyList1W2"), 13);
    // A flag that is off is written as 0 and not left out. Without it the load below could not
    // switch off a flag that the design has on.
    EXPECT_EQ(storedInt(Root::CurrentUser, "RozvozFormSeting", "NastPozada"), 0);
    EXPECT_EQ(storedInt(Root::CurrentUser, "RozvozFormSeting", "ZobrazObec"), 1);

    // A list that lost a column reads only its own indexes; one that gained a column keeps the
    // design width of the new one.
    TRozvozFormLayout form;
    // The size of the vector on entry tells Load how many columns the list has. With five route
    // columns the stored sixth width, 106, is ignored; with three stop columns and two stored
    // widths the third stays at 50.
    form.RouteColumns = std::vector<int>(5, 50);
    form.StopColumns = std::vector<int>(3, 50);
    form.ItemColumns = {50};
    form.RequestColumns = {50, 50, 50};
    // On in the form but off in what was saved, so the load has to clear these two.
    form.NastPozada = true;
    form.ZobrazKg = true;
    TNastaveniRozvozForm().Load(form);
    EXPECT_EQ(form.LeftPanelW, 300);
    EXPECT_EQ(form.TrasyPanelH, 120);
    EXPECT_EQ(form.RouteColumns, (std::vector<int>{101, 102, 103, 104, 105}));
    EXPECT_EQ(form.StopColumns, (std::vector<int>{31, 32, 50}));
    EXPECT_EQ(form.ItemColumns, std::vector<int>{41});
    EXPECT_EQ(form.RequestColumns, (std::vector<int>{11, 12, 13}));
    EXPECT_TRUE(form.NastTras);
    EXPECT_FALSE(form.NastPozada);
    EXPECT_FALSE(form.ZobrazPozadavky);
    EXPECT_FALSE(form.ZobrazFirma);
    EXPECT_TRUE(form.ZobrazObec);
    EXPECT_FALSE(form.ZobrazKg);
    EXPECT_TRUE(form.ZobrazMeritko);
}

TEST_F(Persistence, AddressBookColumns)
{
    std::vector<int> widths = {150, 120, 90, 50};
    TNastaveniADFForm().Load(widths);
    EXPECT_EQ(widths, (std::vector<int>{150, 120, 90, 50}));
    TNastaveniADFForm().Save({200, 180, 160, 60});
    // The index counts from 0, so the fourth column is ADFListW3.
    EXPECT_EQ(storedInt(Root::CurrentUser, "ADFFormSeting", "ADFListW3"), 60);
    TNastaveniADFForm().Load(widths);
    EXPECT_EQ(widths, (std::vector<int>{200, 180, 160, 60}));
}

TEST_F(Persistence, CalcSettingsDefaultsInHeadInsertOrder)
{
    Params p;
    TNastaveniVypoctu().SetDefaults(&p.list);
    const auto items = p.list.Items();
    // Asserted, since the loop below indexes up to 33.
    ASSERT_EQ(items.size(), 34u);
    // Added at the head: the last parameter comes first.
    EXPECT_EQ(items.front()->id, 33);
    EXPECT_EQ(items.front()->name, "VychoziPrioritaCelkem");
    EXPECT_EQ(items.back()->name, "MaxZastavek");
    // Item i sits at position 33 - i: id 0 is at the end and id 33 at the front.
    for (int i = 0; i < 34; ++i)
        EXPECT_EQ(items[33 - i]->id, i);
    // The key is the item's id written as text.
    ASSERT_NE(p.list.FindByKey("11"), nullptr);
    EXPECT_EQ(p.list.FindByKey("11")->name, "Může i na červenou");
    EXPECT_EQ(p.list.FindByKey("19")->value, "Nová trasa");
    // Names are compared letter by letter because Load and Save also use them as registry value
    // names. Changing the spelling of one would cut it off from the value already stored.
    EXPECT_EQ(p.list.FindByKey("21")->name, "SmazatNeexistujiciPozdavky");
    EXPECT_EQ(p.list.FindByKey("13")->value, "3500000");
    EXPECT_EQ(p.list.FindByKey("17")->value, "0:15:00");
    EXPECT_EQ(p.list.FindByKey("6")->value, "");
}

TEST_F(Persistence, CalcSettingsLoadOverlaysTextsAndSaveWritesAll)
{
    const QString section = kProgram + "RozvozFormSeting";
    // A second, untouched set of defaults is the base of the expected result, so only the
    // differences need to be spelled out.
    Params defaults;
    TNastaveniVypoctu().SetDefaults(&defaults.list);

    ASSERT_TRUE(writeString(Root::LocalMachine, section, "MaxZastavek", "20"));
    ASSERT_TRUE(writeDWord(Root::LocalMachine, section, "VychoziVelikostUhlu", 30));
    // The same name under the current user is not the parameter's home.
    ASSERT_TRUE(writeString(Root::CurrentUser, section, "MaxDelkaTrasy", "5"));

    Params p;
    TNastaveniVypoctu().SetDefaults(&p.list);
    TNastaveniVypoctu().Load(&p.list);
    // Load fills in the items it finds in the list and adds none, which is why the defaults have
    // to be set before it.
    ASSERT_EQ(p.list.Items().size(), 34u);
    auto expected = defaults.values();
    expected["MaxZastavek"] = "20";
    expected["VychoziVelikostUhlu"] = ""; // stored as a number: no text
    EXPECT_EQ(p.values(), expected);

    // Key 19 is VychoziNazev, whose default is "Nová trasa".
    p.list.FindByKey("19")->value = "Trasa Brno";
    TNastaveniVypoctu().Save(&p.list);
    const QStringList names = valueNames(Root::LocalMachine, section);
    // Parameters still at their default are written too, one value for each of the 34 items.
    EXPECT_EQ(names.size(), 34);
    expected["VychoziNazev"] = "Trasa Brno";
    for (const auto& [name, value] : expected) {
        const auto v = readValue(Root::LocalMachine, section, name);
        ASSERT_TRUE(v) << qPrintable(name);
        // This covers VychoziVelikostUhlu as well: the number 30 stored above has been replaced by
        // an empty text.
        EXPECT_EQ(v->type, ValueType::String) << qPrintable(name);
        EXPECT_EQ(v->text, value) << qPrintable(name);
    }
}
