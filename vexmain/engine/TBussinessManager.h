#pragma once
// The registry of open distributions and the municipalities of the current atlas: one list of all
// of them and ten lists by the first digit of the postal code, handed to every new distribution.
// The floors below the engine reach it through TBussinessRegistry.

#include "vexmain/database/TBussinessRegistry.h"
#include "vexmain/database/TObecList.h"
#include "vexmain/engine/TDistributionList.h"

#include <QString>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class TObecIniThead;
class TTownLoaderView;

// Municipalities of one load and the eleven lists over them: all, then digits 0 to 9.
struct TTownLists {
    std::vector<std::unique_ptr<TObec>> Towns;
    std::array<TObecList, 11> Lists;

    // Keeps the municipality and puts it at the head of the list of all and of its digit's list.
    TObec* Add(std::unique_ptr<TObec> town)
    {
        TObec* item = town.get();
        Towns.push_back(std::move(town));
        const QString key = QString::number(item->id);
        Lists[0].Add(item, key);
        if (!item->PSC.isEmpty() && item->PSC[0] >= QLatin1Char('0') && item->PSC[0] <= QLatin1Char('9'))
            Lists[1 + static_cast<std::size_t>(item->PSC[0].unicode() - '0')].Add(item, key);
        return item;
    }
};

class TBussinessManager : public TBussinessRegistry {
public:
    TBussinessManager();
    ~TBussinessManager() override;

    // The engine's registry behind a registry of the main manager; null for another kind.
    static TBussinessManager* Of(TBussinessRegistry* registry)
    {
        return dynamic_cast<TBussinessManager*>(registry);
    }

    void CreateDistribution(const QString& name) override;
    TDistribution* FindDistribution(const QString& name) override;

    // Let the event loop run while a loader is still working, then the lists.
    TObecList* GetObecList();
    TObecList* GetDigitObecList(int d);

    // Takes the lists of a finished load; the lists they replace stay alive for the
    // distributions that were given them.
    void Publish(std::unique_ptr<TTownLists> lists);

    void StartLoader(TTownLoaderView* view, const QString& fileName, int expectedCount,
                     const QString& folder = QString()) override;
    void StopLoader() override;
    bool LoaderRunning() const override;
    void WaitFor(const std::atomic<bool>& flag) override;

    TDistributionList Distributions;
    std::array<TObecList*, 10> MunicipalitiesByDigit{};

private:
    std::vector<std::unique_ptr<TTownLists>> lists_; // the last one is current
    std::vector<std::unique_ptr<TDistribution>> owned_;
    std::unique_ptr<TObecIniThead> loader_;
};
