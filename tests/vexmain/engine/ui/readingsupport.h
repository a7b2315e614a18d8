#pragma once
// The reading tests' municipalities: a distribution over lists of its own.

#include "vexmain/database/TObec.h"
#include "vexmain/database/TObecList.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/requestreading.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace vx::test {

// A distribution over its own municipalities, each added at the head of its lists as the loader
// adds them; the walk therefore meets them in reverse order of adding.
class Towns {
public:
    Towns()
    {
        Distribution.Obce = &All;
        for (std::size_t d = 0; d < 10; ++d)
            Distribution.ObceByDigit[d] = &ByDigit[d];
    }
    // Added in walk order: the first added is walked first.
    void add(std::initializer_list<std::pair<const char*, const char*>> towns)
    {
        std::vector<TObec*> made;
        for (const auto& [name, psc] : towns) {
            auto town = std::make_unique<TObec>();
            town->id = int(Owned.size());
            town->Nazev = QString::fromUtf8(name);
            town->PSC = QString::fromUtf8(psc);
            town->X = QString::number(1000 + town->id);
            town->Y = QString::number(2000 + town->id);
            made.push_back(town.get());
            Owned.push_back(std::move(town));
        }
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            TObec* t = *it;
            All.Add(t, QString::number(t->id));
            if (!t->PSC.isEmpty() && t->PSC[0].isDigit())
                ByDigit[std::size_t(t->PSC[0].unicode() - '0')].Add(t, QString::number(t->id));
        }
    }
    // The X of the municipality found, "-" for none.
    QString find(const char* town, const char* psc)
    {
        QString x = QStringLiteral("-"), y = QStringLiteral("-");
        vx::engine::LocateMunicipalityPosition(QString::fromUtf8(town), QString::fromUtf8(psc), x, y,
                                               &Distribution);
        return x;
    }

    TDistribution Distribution;
    TObecList All;
    std::array<TObecList, 10> ByDigit;
    std::vector<std::unique_ptr<TObec>> Owned;
};

} // namespace vx::test
