#pragma once
// The distribution window's marker scheme: the icon file of each marker kind, the label of a
// request or stop marker, and the table of marker codes.
//
// Marker codes are the map control's 16-bit user-object codes. The window numbers its own
// markers (requests and stops, route starts and ends) through the table, in 0 to 29999 without
// 10000 and 20000; those two and 30000 and up are the fixed codes of other windows.

#include <QHash>
#include <QString>

#include <utility>
#include <vector>

namespace vx::planning {

// Icon file name of a marker kind (0 to 9); any other kind takes kind 0's.
QString MarkerIconFile(int kind);

// Marker kinds.
enum TMarkerKind : int {
    SearchTownMarker = 0,
    RequestDeliveryMarker = 2,
    RequestCollectionMarker = 3,
    StopDeliveryMarker = 4,
    StopCollectionMarker = 5,
    RouteStartMarker = 6,
    RouteEndMarker = 7,
    RestrictionMarker = 8,
    GpsVehicleMarker = 9,
};

// Which parts a request or stop label shows (the map's label boxes).
struct TMarkerLabelParts {
    bool firm = true;
    bool town = false;
    bool weight = false;
};
// Firm, then town, then whole kilograms of the weight in grams (" kg"), parts joined by ", ".
QString MarkerLabel(const TMarkerLabelParts& parts, const QString& firm, const QString& town, int grams);

// Fixed codes of other windows' markers.
constexpr short SearchTownCode = 10000;
constexpr short GpsVehicleCode = 20000;
constexpr int RestrictionCodeBase = 30000;
// The restriction's code; -1 (no marker) when 30000 + key does not fit in a code.
short RestrictionCode(int key);

// What a marker of the window shows.
enum class TMarkerObject : unsigned char {
    None,
    Stop,       // a request or a stop of a route (the id is the TRouteStop's)
    RouteStart, // the id is the route's
    RouteEnd,
};

class TMarkerCodes {
public:
    // The object's code, given out at the first call and kept until Clear; -1 when every code
    // is in use.
    short Code(TMarkerObject object, int id);
    // The code already given to the object, or -1.
    short Existing(TMarkerObject object, int id) const;
    // The object of a code given out; None with id 0 for any other code.
    std::pair<TMarkerObject, int> Object(short code) const;
    // Every code is free again (the map's markers are all gone).
    void Clear();
    // Codes given out since the last Clear.
    int Size() const { return int(codes_.size()); }

    static constexpr int LastCode = 29999;

private:
    static qint64 key(TMarkerObject object, int id) { return (qint64(object) << 32) | quint32(id); }

    QHash<qint64, short> codes_;
    std::vector<std::pair<TMarkerObject, int>> objects_; // by code; None where not given
    int next_ = 0;
};

} // namespace vx::planning
