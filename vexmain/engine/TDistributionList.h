#pragma once
// The open distributions, each node keyed by the distribution's name. The list does not own them.

#include "vexmain/database/keyedlist.h"
#include "vexmain/engine/TDistribution.h"

class TDistributionList : public vx::engine::KeyedList<TDistribution> {
public:
    // Exact comparison; the cursor stays on the match.
    TDistribution* FindByName(const QString& name) { return FindByKey(name); }

    // No distribution of the name: nothing changes.
    void SetObecList(const QString& name, TObecList* list)
    {
        if (TDistribution* d = FindByName(name))
            d->Obce = list;
    }

    // d outside 0..9: nothing changes.
    void SetDigitObecList(const QString& name, TObecList* list, int d)
    {
        if (d < 0 || d > 9)
            return;
        if (TDistribution* dist = FindByName(name))
            dist->ObceByDigit[static_cast<std::size_t>(d)] = list;
    }
};
