#include "mapengine/lxuseful/LfS.h"

#include "mapengine/lxuseful/lxalloc.h"
#include "mapengine/lxuseful/textcase.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// One zeroed element in place of the block.
template <typename T> bool resetList(T*& list)
{
    void* block = LxRealloc(list, sizeof(T));
    if (!block)
        return false;
    std::memset(block, 0, sizeof(T));
    list = static_cast<T*>(block);
    return true;
}

template <typename T> bool allocList(T*& list)
{
    void* block = LxAllocZero(sizeof(T));
    list = static_cast<T*>(block);
    return block != nullptr;
}

template <typename T> void freeList(T*& list)
{
    std::free(list);
    list = nullptr;
}

std::uint16_t rangeLength(std::uint16_t first, std::uint16_t end)
{
    return end > first ? std::uint16_t(end - first) : 0;
}

// Copies each layer's range of the list into a new block in layer order and points the ranges
// at their new places. The new block is as long as the ranges together, so duplicated entries fit.
template <typename T>
void compactRanges(LfS* set, T*& list, std::uint16_t next, std::uint16_t LfLdS::*first,
                   std::uint16_t LfLdS::*end)
{
    if (next == 0)
        return;
    std::size_t total = 0;
    for (std::uint16_t i = 0; i < set->LdSNum; ++i)
        total += rangeLength(set->LdS[i].*first, set->LdS[i].*end);
    if (total > 0xFFFF)
        return; // the new ranges would not fit their 16-bit indexes
    T* fresh = static_cast<T*>(LxAllocZero(std::max<std::size_t>(total, 1) * sizeof(T)));
    if (!fresh)
        return;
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
    std::free(list);
    list = fresh;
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
    return allocList(set->Fil) && allocList(set->LdS) && allocList(set->GrF) && allocList(set->Obj) &&
           allocList(set->Dat);
}

int FreeLfS(LfS* set)
{
    if (!set)
        return 1;
    freeList(set->Fil);
    freeList(set->LdS);
    freeList(set->GrF);
    freeList(set->Obj);
    freeList(set->Dat);
    set->FilNum = set->LdSNum = 0;
    return 1;
}

int InitLfS(LfS* set)
{
    if (!set)
        return 0;
    set->FilNum = set->LdSNum = 0;
    return resetList(set->Fil) && resetList(set->LdS) && resetList(set->GrF) && resetList(set->Obj) &&
           resetList(set->Dat);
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
    compactRanges(set, set->GrF, GetNextGrF(set), &LfLdS::FirstGrF, &LfLdS::EndGrF);
    compactRanges(set, set->Obj, GetNextObj(set), &LfLdS::FirstObj, &LfLdS::EndObj);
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
