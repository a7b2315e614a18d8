// The municipality lookups over the shared list of the current atlas.

#include "vexmain/database/TBussinessRegistry.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/database/TObec.h"
#include "vexmain/database/TObecList.h"
#include "vexmain/database/TownLoaderView.h"
#include "vexmain/masterdata/lookups.h"
#include "vexmain/shell/TInOutManager.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QListWidget>
#include <QStringList>

namespace {

// Waits until every label is in the main window's combo box, then its items.
QStringList municipalityLabels(const TTownLoaderView* view)
{
    TBussinessRegistry* registry = MainManager->GetBussinessManager();
    registry->WaitFor(registry->Loaded);
    // Without a view or a model the result is an empty list, not an error.
    const QAbstractItemModel* model = view ? view->ComboModel() : nullptr;
    QStringList labels;
    if (!model)
        return labels;
    const int rows = model->rowCount();
    labels.reserve(rows);
    for (int row = 0; row < rows; ++row)
        labels.append(model->index(row, 0).data(Qt::DisplayRole).toString());
    return labels;
}

// The first municipality in list order that the test accepts.
template <typename Match> TObec* firstMunicipality(TObecList* list, Match match)
{
    // Null entries are skipped. The pointer returned is the list's own entry, not a copy.
    for (TObec* town : list->Items())
        if (town && match(*town))
            return town;
    return nullptr;
}

} // namespace

void TInOutManager::FillMunicipalityCombo(QComboBox* combo)
{
    // The labels are fetched before the combo is cleared, so the old items stay during the wait.
    // Updates are off meanwhile so that the emptied combo is not painted.
    const QStringList labels = municipalityLabels(TownView);
    combo->setUpdatesEnabled(false);
    combo->clear();
    combo->addItems(labels);
    combo->setUpdatesEnabled(true);
}

void TInOutManager::FillMunicipalityList(QListWidget* list)
{
    const QStringList labels = municipalityLabels(TownView);
    list->clear();
    list->addItems(labels);
}

void TInOutManager::InstallMunicipalityLookups()
{
    // Both functions capture `this`, so they may be called only while this controller exists.
    MunicipalityComboFiller = [this](QComboBox* combo) { FillMunicipalityCombo(combo); };
    MunicipalityFinder = [this](const QString& label) { return FindMunicipalityByLabel(label); };
}

TObecList* TInOutManager::GetMunicipalityList()
{
    return MainManager->GetObecList();
}

// The label must match exactly; when several municipalities share it, the first in list order is
// returned, and null when none has it.
TObec* TInOutManager::FindMunicipalityByLabel(const QString& label)
{
    return firstMunicipality(GetMunicipalityList(), [&](const TObec& town) { return town.Label() == label; });
}

TObec* TInOutManager::FindMunicipalityByMapCode(const QString& code)
{
    return firstMunicipality(GetMunicipalityList(), [&](const TObec& town) { return town.LXkod == code; });
}

// Compares the point with every stored position. `Positions` and `Towns` run in parallel, so one
// index serves both. Null is returned when there are no positions.
TObec* TInOutManager::FindNearestMunicipality(const QString& x, const QString& y)
{
    const qint64 x0 = WholeNumberOr0(x);
    const qint64 y0 = WholeNumberOr0(y);
    const TObecPlaces& places = GetMunicipalityList()->Places();
    TObec* best = nullptr;
    qint64 bestDistance = -1;
    // From the last entry to the first: in list order.
    for (std::size_t i = places.Positions.size(); i-- > 0;) {
        const qint64 d = MapDistance(x0, y0, places.Positions[i].first, places.Positions[i].second);
        // -1 marks that nothing has been measured yet. The strict comparison keeps the entry met
        // first on a tie: with distances 25, 25 and 40 at indexes 0, 1 and 2, the walk takes 2,
        // then 1, and index 0 no longer replaces it.
        if (bestDistance == -1 || d < bestDistance) {
            best = places.Towns[i];
            bestDistance = d;
        }
    }
    return best;
}
