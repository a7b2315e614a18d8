/*
 * Supplies the settings list and the fixture that the engine dialog tests run on. SetUp opens the
 * program over the firm, publishes the three test towns in the manager's registry, fills the
 * hidden combo with their labels and lends the town view to the in/out manager. TearDown withdraws
 * that pointer before the program goes. Because label also builds the combo texts, a test can find
 * a town by the same string.
 */
#include "engineuisupport.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TBussinessManager.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TNastaveniVypoctu.h"

namespace vx::test {

SettingsList::SettingsList(const std::map<QString, QString>& values, bool defaults)
{
    if (defaults)
        TNastaveniVypoctu().SetDefaults(&List);
    for (const auto& [name, value] : values) {
        bool found = false;
        // The loop has no break, so a name held by several items sets them all; a name held by
        // none is appended as a new item.
        for (TNastaveniEngineItem* item : List.Items())
            if (item->name == name) {
                item->value = value;
                found = true;
            }
        if (!found) {
            auto* item = new TNastaveniEngineItem;
            item->name = name;
            item->value = value;
            List.Append(item, name);
        }
    }
}

SettingsList::~SettingsList()
{
    for (TNastaveniEngineItem* item : List.Items())
        delete item;
}

std::map<QString, QString> SettingsList::values()
{
    std::map<QString, QString> out;
    for (const TNastaveniEngineItem* item : List.Items())
        out[item->name] = item->value;
    return out;
}

QString SettingsList::value(const QString& name)
{
    // values() returns a temporary map, so an unknown name gives an empty text and adds nothing to
    // List.
    return values()[name];
}

const TownRow TestTowns[3] = {
    {"Brno", "Brno-město", "602 00", "-598000", "-1160000"},
    {"Zlín", "Zlín", "760 01", "-518000", "-1169000"},
    {"Žďár nad Sázavou", "Žďár nad Sázavou", "591 01", "-628000", "-1120000"},
};

void EngineDialogsTest::SetUp()
{
    ASSERT_FALSE(firm.path().isEmpty());
    program = std::make_unique<PlanningProgram>(firm.path(), false);
    program->InOut->Dialogs = &dialogs;

    auto lists = std::make_unique<TTownLists>();
    for (size_t i = 0; i < std::size(TestTowns); ++i) {
        auto town = std::make_unique<TObec>();
        town->id = int(i) + 1;
        town->Nazev = QString::fromUtf8(TestTowns[i].Name);
        town->Okres = QString::fromUtf8(TestTowns[i].District);
        town->PSC = QString::fromUtf8(TestTowns[i].PostCode);
        town->X = QString::fromUtf8(TestTowns[i].X);
        town->Y = QString::fromUtf8(TestTowns[i].Y);
        // The list takes the raw pointer before the move below, which leaves town null.
        lists->Lists[0].Append(town.get(), QString::number(town->id));
        lists->Towns.push_back(std::move(town));
    }
    TBussinessManager* registry = TBussinessManager::Of(program->Manager->GetBussinessManager());
    registry->Publish(std::move(lists));
    registry->ListsRead = true;
    registry->Loaded = true;
    towns = std::make_unique<TTownLoaderWidgets>(&filled, &read, &percent, &hidden);
    for (size_t i = 0; i < std::size(TestTowns); ++i)
        towns->AddComboItem(label(int(i)));
    io().TownView = towns.get();
}

void EngineDialogsTest::TearDown()
{
    // SetUp can stop at its assertion before program exists, and TearDown still runs then.
    if (program)
        io().TownView = nullptr;
    program.reset();
}

TInOutManager& EngineDialogsTest::io()
{
    return *program->InOut;
}

QString EngineDialogsTest::label(int town) const
{
    const TownRow& t = TestTowns[town];
    // Town 0 gives "Brno  (Brno-město) (602 00)", with two spaces before the first bracket.
    return QString::fromUtf8(t.Name) + QStringLiteral("  (") + QString::fromUtf8(t.District) +
           QStringLiteral(") (") + QString::fromUtf8(t.PostCode) + QLatin1Char(')');
}

} // namespace vx::test
