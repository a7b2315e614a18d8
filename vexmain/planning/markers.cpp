/*
 * Chooses marker icons, builds labels and numbers the map markers. An object's code is its index
 * in objects_, and codes_ leads back from object to code. Both grow together in Code and are
 * emptied together by Clear.
 */
#include "vexmain/planning/markers.h"

namespace vx::planning {

QString MarkerIconFile(int kind)
{
    static const char* const files[] = {"KVS32.ICO",   "KVS.ICO",  "KVS32R.ICO", "KVS32S.ICO", "KVSZ32R.ICO",
                                        "KVSZ32S.ICO", "ZacT.ICO", "KonT.ICO",   "Omez16.ICO", "CAR.ICO"};
    return QLatin1String(kind >= 0 && kind < 10 ? files[kind] : files[0]);
}

QString MarkerLabel(const TMarkerLabelParts& parts, const QString& firm, const QString& town, int grams)
{
    QString label;
    const auto append = [&label](const QString& part) {
        // An empty firm adds nothing, so no separator precedes the town.
        if (!label.isEmpty())
            label += QStringLiteral(", ");
        label += part;
    };
    if (parts.firm)
        label += firm;
    if (parts.town)
        append(town);
    // Truncates: 1999 g shows as 1 kg.
    if (parts.weight)
        append(QString::number(grams / 1000) + QStringLiteral(" kg"));
    return label;
}

short RestrictionCode(int key)
{
    // Comparing before adding avoids overflow; key 2767 still fits, as 32767.
    return key >= 0 && key <= 32767 - RestrictionCodeBase ? short(RestrictionCodeBase + key) : short(-1);
}

short TMarkerCodes::Code(TMarkerObject object, int id)
{
    const qint64 k = key(object, id);
    if (const auto found = codes_.constFind(k); found != codes_.cend())
        return found.value();
    // After 9999 comes 10001.
    while (next_ == SearchTownCode || next_ == GpsVehicleCode)
        ++next_;
    if (next_ > LastCode)
        return -1;
    const auto code = short(next_++);
    codes_.insert(k, code);
    // Skipped codes leave None entries, which Object returns as such.
    if (objects_.size() <= size_t(code))
        objects_.resize(size_t(code) + 1, {TMarkerObject::None, 0});
    objects_[size_t(code)] = {object, id};
    return code;
}

short TMarkerCodes::Existing(TMarkerObject object, int id) const
{
    return codes_.value(key(object, id), short(-1));
}

std::pair<TMarkerObject, int> TMarkerCodes::Object(short code) const
{
    if (code < 0 || size_t(code) >= objects_.size())
        return {TMarkerObject::None, 0};
    return objects_[size_t(code)];
}

void TMarkerCodes::Clear()
{
    codes_.clear();
    objects_.clear();
    // Numbering restarts, so a code kept from before may name another object.
    next_ = 0;
}

} // namespace vx::planning
