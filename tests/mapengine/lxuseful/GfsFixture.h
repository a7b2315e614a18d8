#pragma once
// Graphic-feature sets for the utility library's tests: a set that frees itself, elements added
// from plain values or from the object form of tools/mkatlas (JSON), and a writer run.

#include "mapengine/lxuseful/GFs.h"
#include "mapengine/lxuseful/grfread.h"
#include "mapengine/lxuseful/grfwrite.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

#include <ostream>

inline bool operator==(POINT a, POINT b)
{
    return a.x == b.x && a.y == b.y;
}
inline std::ostream& operator<<(std::ostream& out, POINT p)
{
    return out << "(" << p.x << "," << p.y << ")";
}

namespace lxuseful_test {

struct ScopedGFs {
    ScopedGFs();
    ~ScopedGFs();
    ScopedGFs(const ScopedGFs&) = delete;
    ScopedGFs& operator=(const ScopedGFs&) = delete;
    GFs set;
};

// One object of the set: its class number and element index.
struct Element {
    std::uint16_t kind;
    std::uint32_t index;
};

using Label = std::optional<QByteArray>; // Windows-1250 bytes; none: no label offset

Element addPoint(GFs& set, std::uint16_t type, std::uint32_t code, std::int32_t x, std::int32_t y);
Element addRect(GFs& set, std::uint16_t type, std::uint32_t code, RECT r, const Label& label = {});
Element addVec(GFs& set, std::uint16_t type, std::uint32_t code, const std::vector<POINT>& points,
               const Label& label = {});
Element addText(GFs& set, std::uint16_t type, std::uint32_t code, std::int32_t x, std::int32_t y,
                std::int16_t angle, const Label& label);
// An object as tools/mkatlas/grf.py describes it.
Element addJsonObject(GFs& set, const QJsonObject& object);

struct WriteRun {
    bool opened = false;
    std::vector<int> results; // WriteGrfData's, per object
    int quit = -1;
    std::uint32_t skipped = 0;
    QByteArray bytes; // the file afterwards
};

// Writes the objects in order as GrfFromDbf drives the writer, into the file.
WriteRun writeObjects(GFs& set, const std::vector<Element>& objects, const QString& path);

// What a graphic file holds, as ParseGrf walks it.
struct Parsed {
    struct Block {
        std::uint16_t type;
        std::uint32_t code;
        std::uint16_t records;
    };
    struct Record {
        std::uint16_t type;
        std::uint32_t code;
        POINT point;
        RECT rect;
        std::uint8_t angle;
        std::uint8_t mode;
        RECT box;
        std::vector<POINT> vertices;
        std::optional<QByteArray> label;
    };
    GrfResult result = GrfOk;
    std::uint32_t blockTotal = 0;
    std::vector<std::uint16_t> markers;
    std::vector<Block> blocks;
    std::vector<Record> records;
};
Parsed parse(const QByteArray& bytes);

// A file of the test's own temporary folder.
QString tempPath(const QString& name);

std::uint32_t u32At(const QByteArray& bytes, int at);
std::uint16_t u16At(const QByteArray& bytes, int at);

} // namespace lxuseful_test
