// The controller's members for reading requests into a distribution: the route-calculation
// setting lookup.

#include "vexmain/engine/TNastaveniEngineItemList.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TNastaveniVypoctu.h"

#include <memory>
#include <vector>

QString TInOutManager::GetCalcSetting(const QString& name)
{
    TNastaveniEngineItemList settings;
    TNastaveniVypoctu calculation;
    calculation.SetDefaults(&settings);
    calculation.Load(&settings);
    QString value;
    std::vector<std::unique_ptr<TNastaveniEngineItem>> items;
    for (TNastaveniEngineItem* item : settings.Items()) {
        items.emplace_back(item);
        if (item->name == name)
            value = item->value;
    }
    return value;
}
