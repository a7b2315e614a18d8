#pragma once
// Atlases: the installed atlas keys, the layer-set files and the files of the layers.

#include "mapengine/lxuseful/LfS.h"
#include "mapengine/mapview/MapViewExport.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

struct MapWin;

// The key of an atlas generation: "SOFTWARE\Lomaxa\Kartovia 9.0" (8.0 for version 80).
MAPVIEW_EXPORT QString MapProductKey(std::uint16_t version);

// A layer set being built from layer-set files: the lists grow as files are added.
class MAPVIEW_EXPORT LfBuilder {
public:
    std::vector<LfFil> Fil;
    std::vector<LfLdS> LdS;
    std::vector<LfGrF> GrF;
    std::vector<LfObj> Obj;
    QByteArray Dat;
    LfCom Com{};

    // Parses one whole file of the given kind entry and appends its records; false (nothing
    // appended) when the file does not parse or the lists would overflow their 16-bit indexes.
    bool addFile(const QByteArray& file, LfFil& entry);
    // Moves the lists into the layer set's C heap blocks (at least one element each); false when
    // an allocation failed (the set is then empty).
    bool store(LfS& set) const;
};

// The kind and atlas short name of a layer-set file from its first bytes: false when the bytes
// do not hold a title and a kind.
MAPVIEW_EXPORT bool LdfKindOf(const QByteArray& head, std::uint16_t& kind, QByteArray& atlas);

// The file `name` + `extension` in the folder, its name matched ignoring case, or empty: a name
// with a folder part, "..", a NUL or nothing, an empty folder, or a match that leads outside the
// folder give nothing.
MAPVIEW_EXPORT QString FindInFolder(const QString& folder, const QString& name, const QString& extension);

// The data file of the layer (index into LdS): the name cut to 8 characters without extension,
// looked for in the folder of the layer-set file that added the layer (extension set: extension
// folder, module set: module folder), then the data folder, then "CommPath"; empty when missing.
MAPVIEW_EXPORT QString LocateLayerFile(const LfS& set, std::uint16_t layer, const char* name,
                                       const char* extension, std::uint16_t version);

// A full copy of the layer set into `target`, whose lists are freed first; false when an
// allocation failed (the target is then empty).
MAPVIEW_EXPORT bool CopyLfS(LfS& target, const LfS& source);
