#pragma once
// The layer structure: the layers of an atlas with their files, graphic files, object types and
// the object types' style data, shared by the utility library and the map window. Records are
// byte-packed in field order; the five lists are C heap blocks (lxalloc.h) that always hold at
// least one element.

#include "mapengine/lxuseful/LxUsefulExport.h"

#include <cstdint>

#pragma pack(push, 1)

// A layer-set file that the loader read.
struct LfFil {
    std::uint16_t Kind;  // 1 main set, 5 extension set, 10 module set
    std::int16_t Marker; // -1 main and extension sets, 0 module sets
    char Name[12];       // file name without the set number and extension
    char Title[128];
    std::uint16_t FirstLdS; // the layers it added (end exclusive)
    std::uint16_t EndLdS;
};

struct LfLdS {
    char Name[40];
    char Id[10];            // zero-terminated identifier, the layer's name in the host's calls
    char Table[12];         // dBase table without extension
    char Group[12];         // group file; empty when the graphics are single files
    std::uint32_t Flags;    // bits 0-1 drawing mode; 0x80 the status bar names the layer alone
    std::uint16_t FirstGrF; // ranges in GrF and Obj, end exclusive
    std::uint16_t EndGrF;
    std::uint16_t FirstObj;
    std::uint16_t EndObj;
    std::uint16_t Reserved; // kept from the file
};

struct LfGrF {
    char Name[12]; // file name without folder and extension; the member name in a .grg
    std::uint16_t LowZoom;
    std::uint16_t EndZoom;
    std::int32_t Left, Top, Right, Bottom;
};

struct LfObj {
    std::uint16_t Type; // the object type code this entry draws
    char Name[36];
    std::uint16_t BaseLow, BaseEnd;
    std::uint32_t Style; // low 16 bits: fill or pen pattern
    std::uint16_t ShowLow, ShowEnd;
    std::uint32_t DatOffset; // style data in Dat
    std::uint32_t DatLength;
};

// Atlas-wide values, filled by the map window's layer-set loader.
struct LfCom {
    std::int32_t Left, Top, Right, Bottom;
    float MetresPerUnit;
    std::uint32_t Background;
    char Atlas[40];
    char MapCode[8];
    std::uint16_t SetNumber;
    char DatPath[512];
    char CfgPath[512];
    char ModPath[512];
    char ExtPath[512];
};

struct LfS {
    std::uint16_t FilNum;
    std::uint16_t LdSNum;
    LfFil* Fil;
    LfLdS* LdS;
    LfGrF* GrF;
    LfObj* Obj;
    std::uint8_t* Dat;
    LfCom Com;
};

#pragma pack(pop)

static_assert(sizeof(LfFil) == 148 && sizeof(LfLdS) == 88 && sizeof(LfGrF) == 32 && sizeof(LfObj) == 58);
static_assert(sizeof(LfCom) == 2122);

inline constexpr std::uint16_t LfNone = 0xFFFF;

extern "C" {

// Zeroes the record and allocates the five lists with one zeroed element each; 1 when all
// succeeded (stops at the first failure).
LXUSEFUL_EXPORT int AllocLfS(LfS* set);
// Frees the five lists (pointers become null); 1.
LXUSEFUL_EXPORT int FreeLfS(LfS* set);
// Both counts 0 and the five lists back to one zeroed element each; 1 when all succeeded.
LXUSEFUL_EXPORT int InitLfS(LfS* set);
// The largest end of graphic files (object types) over all layers: the first free index.
LXUSEFUL_EXPORT std::uint16_t GetNextGrF(const LfS* set);
LXUSEFUL_EXPORT std::uint16_t GetNextObj(const LfS* set);
// The largest data offset + length over the object types below GetNextObj: the first free byte.
LXUSEFUL_EXPORT std::uint32_t GetNextDat(const LfS* set);
// Makes GrF, Obj and Dat gap-free: each layer's entries in layer order, each object type's data
// in that order. Entries that no range covers disappear; an entry of two ranges is duplicated.
LXUSEFUL_EXPORT void CompactLf(LfS* set);
// The first layer whose identifier equals the text, ignoring case; 0xFFFF when there is none.
LXUSEFUL_EXPORT std::uint16_t LdSFromChId(const LfS* set, const char* id);

} // extern "C"
