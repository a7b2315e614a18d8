#include "mapengine/lxuseful/LfS.h"

#include "mapengine/lxuseful/lxalloc.h"
#include "mapengine/lxuseful/textcase.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The lists are members of the byte-packed LfS, so they are read and assigned through the
// record itself, never through references or pointers to them (which would be misaligned).

// One zeroed element in place of the block; null (the block left as it was) when it fails.
template <typename T> T* oneZeroed(T* list)
{
    void* block = LxRealloc(list, sizeof(T));
    if (block)
        std::memset(block, 0, sizeof(T));
    return static_cast<T*>(block);
}

template <typename T> T* newList()
{
    return static_cast<T*>(LxAllocZero(sizeof(T)));
}

std::uint16_t rangeLength(std::uint16_t first, std::uint16_t end)
{
    return end > first ? std::uint16_t(end - first) : 0;
}

// Copies each layer's range of the list into a new block in layer order and points the ranges
// at their new places; the new block, or null when the list stays. The new block is as long as
// the ranges together, so duplicated entries fit. The caller frees the old block.
template <typename T>
T* compactRanges(LfS* set, const T* list, std::uint16_t next, std::uint16_t LfLdS::*first,
                 std::uint16_t LfLdS::*end)
{
    if (next == 0)
        return nullptr;
    std::size_t total = 0;
    for (std::uint16_t i = 0; i < set->LdSNum; ++i)
        total += rangeLength(set->LdS[i].*first, set->LdS[i].*end);
    if (total > 0xFFFF)
        return nullptr; // the new ranges would not fit their 16-bit indexes
    T* fresh = static_cast<T*>(LxAllocZero(std::max<std::size_t>(total, 1) * sizeof(T)));
    if (!fresh)
        return nullptr;
    std::uint16_t k = 0;
    for (std::uint16_t i = 0; i < set->LdSNum; ++i) {
        LfLdS& layer = set->LdS[i];
        const std::uint16_t length = rangeLength(layer.*first, layer.*end);
        if (length)
            std::memcpy(fresh + k, list + (layer.*first), length * sizeof(T));
        k = std::uint16_t(k + length);
        layer.*first = std::uint16_t(k - length);
        layer.*end = k;
    }
    return fresh;
}

void compactDat(LfS* set)
{
    const std::uint32_t next = GetNextDat(set);
    if (next == 0)
        return;
    std::uint64_t total = 0;
    for (std::uint16_t i = 0; i < set->LdSNum; ++i)
        for (std::uint16_t j = set->LdS[i].FirstObj; j < set->LdS[i].EndObj; ++j)
            total += set->Obj[j].DatLength;
    if (total > 0xFFFFFFFFu)
        return;
    auto* fresh = static_cast<std::uint8_t*>(LxAllocZero(std::max<std::uint64_t>(total, 1)));
    if (!fresh)
        return;
    std::uint32_t p = 0;
    for (std::uint16_t i = 0; i < set->LdSNum; ++i) {
        for (std::uint16_t j = set->LdS[i].FirstObj; j < set->LdS[i].EndObj; ++j) {
            LfObj& type = set->Obj[j];
            if (type.DatLength)
                std::memcpy(fresh + p, set->Dat + type.DatOffset, type.DatLength);
            type.DatOffset = p;
            p += type.DatLength;
        }
    }
    std::free(set->Dat);
    set->Dat = fresh;
}

} // namespace

int AllocLfS(LfS* set)
{
    if (!set)
        return 0;
    std::memset(set, 0, sizeof(LfS));
    return (set->Fil = newList<LfFil>()) && (set->LdS = newList<LfLdS>()) && (set->GrF = newList<LfGrF>()) &&
           (set->Obj = newList<LfObj>()) && (set->Dat = newList<std::uint8_t>());
}

int FreeLfS(LfS* set)
{
    if (!set)
        return 1;
    std::free(set->Fil);
    std::free(set->LdS);
    std::free(set->GrF);
    std::free(set->Obj);
    std::free(set->Dat);
    set->Fil = nullptr;
    set->LdS = nullptr;
    set->GrF = nullptr;
    set->Obj = nullptr;
    set->Dat = nullptr;
    set->FilNum = set->LdSNum = 0;
    return 1;
}

int InitLfS(LfS* set)
{
    if (!set)
        return 0;
    set->FilNum = set->LdSNum = 0;
    // Each list is replaced only when its new block was had; the first failure stops.
    LfFil* fil = oneZeroed(set->Fil);
    if (!fil)
        return 0;
    set->Fil = fil;
    LfLdS* layers = oneZeroed(set->LdS);
    if (!layers)
        return 0;
    set->LdS = layers;
    LfGrF* grf = oneZeroed(set->GrF);
    if (!grf)
        return 0;
    set->GrF = grf;
    LfObj* obj = oneZeroed(set->Obj);
    if (!obj)
        return 0;
    set->Obj = obj;
    std::uint8_t* dat = oneZeroed(set->Dat);
    if (!dat)
        return 0;
    set->Dat = dat;
    return 1;
}

std::uint16_t GetNextGrF(const LfS* set)
{
    std::uint16_t next = 0;
    for (std::uint16_t i = 0; set && i < set->LdSNum; ++i)
        next = std::max(next, set->LdS[i].EndGrF);
    return next;
}

std::uint16_t GetNextObj(const LfS* set)
{
    std::uint16_t next = 0;
    for (std::uint16_t i = 0; set && i < set->LdSNum; ++i)
        next = std::max(next, set->LdS[i].EndObj);
    return next;
}

std::uint32_t GetNextDat(const LfS* set)
{
    std::uint64_t next = 0;
    const std::uint16_t types = GetNextObj(set);
    for (std::uint16_t j = 0; j < types; ++j)
        next = std::max(next, std::uint64_t(set->Obj[j].DatOffset) + set->Obj[j].DatLength);
    return std::uint32_t(std::min<std::uint64_t>(next, 0xFFFFFFFFu));
}

void CompactLf(LfS* set)
{
    if (!set)
        return;
    if (LfGrF* fresh = compactRanges(set, set->GrF, GetNextGrF(set), &LfLdS::FirstGrF, &LfLdS::EndGrF)) {
        std::free(set->GrF);
        set->GrF = fresh;
    }
    if (LfObj* fresh = compactRanges(set, set->Obj, GetNextObj(set), &LfLdS::FirstObj, &LfLdS::EndObj)) {
        std::free(set->Obj);
        set->Obj = fresh;
    }
    compactDat(set);
}

std::uint16_t LdSFromChId(const LfS* set, const char* id)
{
    if (!set || !id)
        return LfNone;
    for (std::uint16_t i = 0; i < set->LdSNum; ++i)
        if (lxuseful::equalsNoCase(set->LdS[i].Id, sizeof(set->LdS[i].Id), id, std::strlen(id)))
            return i;
    return LfNone;
}
