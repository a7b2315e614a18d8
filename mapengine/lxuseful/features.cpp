/*
 * Manages the memory of a GFs record, which holds four arrays of map objects and two pools, one
 * for polyline vertices and one for label bytes. Objects refer to the pools by offset, so a pool
 * may move when it grows. One table describes the six arrays, and allocation, growth, emptying,
 * copying and freeing all run over it. AllocGFs comes first and FreeGFs last; in between, a caller
 * reserves room with a SpaceGf function, writes the elements and advances the count itself.
 */
#include "mapengine/lxuseful/GFs.h"

#include "mapengine/lxuseful/lxalloc.h"

#include "platform/text/Cp1250.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// The six object and pool arrays: where their block, count and capacity lie in the record.
struct ArrayInfo {
    // Byte offsets within GFs, which let one routine serve arrays of different element types.
    std::size_t block, count, capacity;
    std::uint32_t elementSize, step;
};

// Indexes into kArrays; the two orders must agree.
enum ArrayIndex { PntArray, RctArray, VecArray, TxtArray, VecFldArray, TxtFldArray };

// Capacities and counts are in elements. For the label pool an element is one byte.
constexpr ArrayInfo kArrays[] = {
    {offsetof(GFs, Pnt), offsetof(GFs, PntNum), offsetof(GFs, PntMax), sizeof(GfPnt), GfStep},
    {offsetof(GFs, Rct), offsetof(GFs, RctNum), offsetof(GFs, RctMax), sizeof(GfRct), GfStep},
    {offsetof(GFs, Vec), offsetof(GFs, VecNum), offsetof(GFs, VecMax), sizeof(GfVec), GfStep},
    {offsetof(GFs, Txt), offsetof(GFs, TxtNum), offsetof(GFs, TxtMax), sizeof(GfTxt), GfStep},
    {offsetof(GFs, VecFld), offsetof(GFs, VecFldNum), offsetof(GFs, VecFldMax), sizeof(POINT), GfFldStep},
    {offsetof(GFs, TxtFld), offsetof(GFs, TxtFldNum), offsetof(GFs, TxtFldMax), 1, GfFldStep},
};

// Fields of the packed record are read and written through copies, never through references.
template <typename T> T field(const GFs& set, std::size_t offset)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const char*>(&set) + offset, sizeof(T));
    return value;
}

// T must have exactly the size of the member at `offset`. Callers that pass a literal therefore
// name the type, as with a 32-bit zero for a count.
template <typename T> void setField(GFs& set, std::size_t offset, T value)
{
    std::memcpy(reinterpret_cast<char*>(&set) + offset, &value, sizeof(T));
}

void* blockOf(const GFs& set, const ArrayInfo& a)
{
    return field<void*>(set, a.block);
}

std::uint32_t countOf(const GFs& set, const ArrayInfo& a)
{
    return field<std::uint32_t>(set, a.count);
}

std::uint32_t capacityOf(const GFs& set, const ArrayInfo& a)
{
    return field<std::uint32_t>(set, a.capacity);
}

// Reallocates the array to `capacity` elements; false (block and capacity kept) on failure.
bool resize(GFs& set, const ArrayInfo& a, std::uint32_t capacity)
{
    // The result is held apart until it is known to be good; storing a null at once would lose the
    // old block.
    void* block = LxRealloc(blockOf(set, a), std::size_t(capacity) * a.elementSize);
    if (!block)
        return false;
    setField(set, a.block, block);
    setField(set, a.capacity, capacity);
    return true;
}

// Blocks and capacities stay. The box is left inverted, minimum at the top of the range and
// maximum at the bottom, so that the first coordinate compared with it replaces both ends.
void resetContents(GFs& set)
{
    for (const ArrayInfo& a : kArrays)
        setField<std::uint32_t>(set, a.count, 0);
    set.MinX = set.MinY = GfMaxCoord;
    set.MaxX = set.MaxY = GfMinCoord;
    set.LineLimit = GfLineLimit;
    set.AreaLimit = GfAreaLimit;
    set.StepLimit = GfStepLimit;
}

// Makes room for n more elements but leaves the count alone. The status is cleared on failure and
// not set on success, so one variable can gather the outcome of several calls; it may be null.
int space(GFs* set, const ArrayInfo& a, std::uint32_t n, int* status)
{
    if (status && *status == 0)
        return 0;
    bool ok = set != nullptr;
    if (ok) {
        // The sum is formed in 64 bits, where it cannot wrap.
        const std::uint64_t need = std::uint64_t(countOf(*set, a)) + n;
        const std::uint32_t capacity = capacityOf(*set, a);
        if (need > capacity) {
            // Rounds the shortage up to whole steps. With a step of 50 and a capacity of 100, a
            // need of 130 gives one step and 150, and a need of 151 gives two steps and 200.
            const std::uint64_t steps = (need - capacity + a.step - 1) / a.step;
            const std::uint64_t grown = capacity + steps * a.step;
            ok = grown <= 0xFFFFFFFFu && resize(*set, a, std::uint32_t(grown));
        }
    }
    if (!ok && status)
        *status = 0;
    return ok ? 1 : 0;
}

} // namespace

// Expects a record that owns no blocks: the old contents are overwritten, not freed. After a
// failure the blocks obtained so far remain in the record, and FreeGFs releases them.
int AllocGFs(GFs* set)
{
    if (!set)
        return 0;
    // The null pointers written here make the first resize an allocation and let FreeGFs run on a
    // half-built record.
    std::memset(set, 0, sizeof(GFs));
    resetContents(*set);
    for (const ArrayInfo& a : kArrays)
        if (!resize(*set, a, a.step))
            return 0;
    set->Hit = static_cast<GfHit*>(LxAllocZero(sizeof(GfHit)));
    if (!set->Hit)
        return 0;
    set->Act = static_cast<GfAct*>(LxAllocZero(GfActCount * GfActSize));
    return set->Act != nullptr;
}

// Releases what the record owns, not the record itself. Pointers are reset to null, so a second
// call does no harm.
int FreeGFs(GFs* set)
{
    if (!set)
        return 1;
    for (const ArrayInfo& a : kArrays) {
        std::free(blockOf(*set, a));
        setField<void*>(*set, a.block, nullptr);
        setField<std::uint32_t>(*set, a.count, 0);
        setField<std::uint32_t>(*set, a.capacity, 0);
    }
    std::free(set->Hit);
    set->Hit = nullptr;
    set->HitNum = 0;
    std::free(set->Act);
    set->Act = nullptr;
    set->ActNum = 0;
    return 1;
}

// Empties the set for reuse. A nonzero `shrink` also returns the arrays to one step of capacity,
// which gives memory back after a large set.
int InitGFs(GFs* set, int shrink)
{
    if (!set)
        return 0;
    bool ok = true;
    if (shrink)
        for (const ArrayInfo& a : kArrays)
            ok = resize(*set, a, a.step) && ok;
    resetContents(*set);
    return ok ? 1 : 0;
}

// As with the other five SpaceGf functions, growth may move the block: pointers into the array
// must be fetched again after the call.
int SpaceGfPnt(GFs* set, std::uint32_t n, int* status)
{
    return space(set, kArrays[PntArray], n, status);
}

int SpaceGfRct(GFs* set, std::uint32_t n, int* status)
{
    return space(set, kArrays[RctArray], n, status);
}

int SpaceGfVec(GFs* set, std::uint32_t n, int* status)
{
    return space(set, kArrays[VecArray], n, status);
}

int SpaceGfTxt(GFs* set, std::uint32_t n, int* status)
{
    return space(set, kArrays[TxtArray], n, status);
}

// Counts the vertices of the whole set, not those of one polyline.
int SpaceGfVecFld(GFs* set, std::uint32_t n, int* status)
{
    return space(set, kArrays[VecFldArray], n, status);
}

// The size is in bytes and has to include the terminator of each label.
int SpaceGfTxtFld(GFs* set, std::uint32_t n, int* status)
{
    return space(set, kArrays[TxtFldArray], n, status);
}

// Size 0 succeeds and leaves the block untouched. On failure *block is still the old, valid block.
int ReallocCopy(void** block, std::uint32_t size, const void* source)
{
    if (size == 0)
        return 1;
    if (!block || !source)
        return 0;
    // Compared before the reallocation, because afterwards the old address may no longer be valid.
    // For the same reason `source` must not point into the middle of the block.
    const bool same = source == *block; // growing the block in place keeps its contents
    void* grown = LxRealloc(*block, size);
    if (!grown)
        return 0;
    *block = grown;
    if (!same)
        std::memcpy(grown, source, size);
    return 1;
}

// A deep copy. Hit and Act are not copied; the destination keeps its own. A result of 0 can mean a
// partial copy, since the loop goes on with the other arrays after one has failed.
int CopyGfStr(GFs* destination, const GFs* source)
{
    if (!destination || !source)
        return 0;
    // Without this test InitGFs would empty the source before it is read.
    if (destination == source)
        return 1;
    bool ok = InitGFs(destination, 1) != 0;
    for (const ArrayInfo& a : kArrays) {
        const std::uint32_t capacity = capacityOf(*source, a);
        const std::uint64_t bytes = std::uint64_t(capacity) * a.elementSize;
        if (capacity == 0)
            continue; // nothing to copy: the array stays empty
        void* block = blockOf(*destination, a);
        // Copies the full capacity, not just the used part. Block, capacity and count are stored
        // together, so they agree whether or not this array succeeds.
        if (bytes <= 0xFFFFFFFFu && ReallocCopy(&block, std::uint32_t(bytes), blockOf(*source, a))) {
            setField(*destination, a.block, block);
            setField(*destination, a.capacity, capacity);
            setField(*destination, a.count, countOf(*source, a));
        } else {
            // The array stays empty at the size it has.
            ok = false;
        }
    }
    destination->Zoom = source->Zoom;
    destination->CenterX = source->CenterX;
    destination->CenterY = source->CenterY;
    destination->PrevZoom = source->PrevZoom;
    destination->PrevCenterX = source->PrevCenterX;
    destination->PrevCenterY = source->PrevCenterY;
    destination->MinX = source->MinX;
    destination->MinY = source->MinY;
    destination->MaxX = source->MaxX;
    destination->MaxY = source->MaxY;
    destination->LineLimit = source->LineLimit;
    destination->AreaLimit = source->AreaLimit;
    destination->StepLimit = source->StepLimit;
    return ok ? 1 : 0;
}

QString GfLabelText(const GFs& set, std::uint32_t offset)
{
    if (offset == GfNoLabel || !set.TxtFld || offset >= set.TxtFldNum)
        return {};
    const char* start = set.TxtFld + offset;
    // The search for the terminator stays within the used part of the pool and within
    // GfLabelChars, so a longer or unterminated label is cut there.
    const std::size_t room = std::min<std::size_t>(set.TxtFldNum - offset, GfLabelChars);
    const void* zero = std::memchr(start, 0, room);
    const std::size_t length = zero ? std::size_t(static_cast<const char*>(zero) - start) : room;
    return vx::text::fromCp1250(start, qsizetype(length));
}
