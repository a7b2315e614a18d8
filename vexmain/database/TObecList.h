#pragma once

#include "vexmain/database/TObec.h"
#include "vexmain/database/keyedlist.h"

#include <QtGlobal>

#include <cstdint>
#include <utility>
#include <vector>

// The numbers that the lookups compare, read once from the texts of the municipalities, one
// entry per municipality in the order they joined the list: the list's head is the last entry.
struct TObecPlaces {
    std::vector<TObec*> Towns;
    std::vector<std::pair<qint32, qint32>> Positions; // X and Y by WholeNumberOr0
    std::vector<qint32> Postcodes;                    // TObecList::PostcodeKey of PSC
};

class TObecList : public vx::engine::KeyedList<TObec> {
public:
    // New node at the head, its numbers read at once.
    void Add(TObec* item, const QString& key);

    // The numbers of the list as it stands (read anew after any other change of the chain).
    // User-interface thread, like every change of the list.
    const TObecPlaces& Places() const;

    // "123 45" as 12345; -1 for any other text.
    static qint32 PostcodeKey(const QString& postcode);

    // Calls visit(town) for each municipality whose postal code equals the text, in list order.
    template <typename Visit> void ForEachWithPostcode(const QString& postcode, Visit visit) const
    {
        const TObecPlaces& places = Places();
        const qint32 key = PostcodeKey(postcode);
        if (key < 0) {
            for (std::size_t i = places.Towns.size(); i-- > 0;)
                if (places.Towns[i]->PSC == postcode)
                    visit(places.Towns[i]);
            return;
        }
        const auto [from, to] = WithPostcodeKey(key);
        for (auto it = from; it != to; ++it)
            visit(places.Towns[*it]);
    }

private:
    void addPlace(TObec* town) const;
    // The entries of Places() whose postal code is the key, in list order.
    std::pair<const std::uint32_t*, const std::uint32_t*> WithPostcodeKey(qint32 key) const;

    mutable TObecPlaces places_;
    mutable std::uint64_t placesAt_ = 0; // changes_ when places_ was last in step
    // The entries of places_ with a postal code of the usual form, by their code and in list
    // order within one; made at the first lookup after a change.
    mutable std::vector<std::uint32_t> byPostcode_;
    mutable std::uint64_t byPostcodeAt_ = ~std::uint64_t(0); // placesAt_ when byPostcode_ was made
};
