/*
 * Keeps the municipalities' coordinates and postal codes as numbers beside the keyed list, so that
 * lookups need not parse texts. The change counter of the list tells whether the numbers are in
 * step; a stale set is rebuilt at the next request, and the postal code index is rebuilt after it.
 */
#include "vexmain/database/TObecList.h"

#include "vexmain/database/wholenumber.h"

#include <algorithm>

void TObecList::Add(TObec* item, const QString& key)
{
    // Tested before the base class changes the chain: the new entry may be appended only if the
    // numbers matched the list until now. Otherwise Places rebuilds them all.
    const bool inStep = placesAt_ == changes_;
    KeyedList::Add(item, key);
    if (inStep) {
        addPlace(item);
        placesAt_ = changes_;
    }
}

const TObecPlaces& TObecList::Places() const
{
    if (placesAt_ != changes_) {
        places_ = {};
        const std::vector<Node*> nodes = chainNodes();
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
            addPlace((*it)->item);
        placesAt_ = changes_;
    }
    return places_;
}

std::pair<const std::uint32_t*, const std::uint32_t*> TObecList::WithPostcodeKey(qint32 key) const
{
    const TObecPlaces& places = Places();
    if (byPostcodeAt_ != placesAt_) {
        byPostcode_.clear();
        // Entries run oldest first but the list newest first, so indices are gathered from the
        // end, and the stable sort keeps that order within one code.
        for (std::size_t i = places.Postcodes.size(); i-- > 0;)
            if (places.Postcodes[i] >= 0)
                byPostcode_.push_back(std::uint32_t(i));
        std::stable_sort(byPostcode_.begin(), byPostcode_.end(), [&](std::uint32_t a, std::uint32_t b) {
            return places.Postcodes[a] < places.Postcodes[b];
        });
        byPostcodeAt_ = placesAt_;
    }
    const std::vector<qint32>& codes = places.Postcodes;
    // With no match both bounds meet and the range is empty.
    const auto from = std::lower_bound(byPostcode_.begin(), byPostcode_.end(), key,
                                       [&](std::uint32_t i, qint32 k) { return codes[i] < k; });
    const auto to = std::upper_bound(from, byPostcode_.end(), key,
                                     [&](qint32 k, std::uint32_t i) { return k < codes[i]; });
    return {byPostcode_.data() + (from - byPostcode_.begin()),
            byPostcode_.data() + (to - byPostcode_.begin())};
}

qint32 TObecList::PostcodeKey(const QString& postcode)
{
    if (postcode.size() != 6 || postcode.at(3) != QLatin1Char(' '))
        return -1;
    qint32 key = 0;
    for (qsizetype i = 0; i < 6; ++i) {
        if (i == 3)
            continue;
        // The unsigned 16-bit result wraps for characters below '0' ('/' gives 65535), so one
        // comparison refuses both sides.
        const char16_t digit = static_cast<char16_t>(postcode.at(i).unicode() - u'0');
        if (digit > 9)
            return -1;
        key = key * 10 + digit;
    }
    return key;
}

// A node without a municipality has no place: no lookup can give it.
void TObecList::addPlace(TObec* town) const
{
    if (!town)
        return;
    places_.Towns.push_back(town);
    places_.Positions.emplace_back(WholeNumberOr0(town->X), WholeNumberOr0(town->Y));
    places_.Postcodes.push_back(PostcodeKey(town->PSC));
}
