/*
 * Writes elements of a feature set to a graphic file in the layout that ParseGrf reads.
 * InitWriteStr creates the file with a block total of 0. For each element WriteGrfObject decides
 * whether a new block starts, and its answer goes into the flags of WriteGrfData, which encodes
 * the record in the caller's buffer and then writes it. Counts are known only afterwards, so
 * patchBlock fills in a block's record count when the block ends and QuitWriteStr the total. A
 * failure sticks to the state: later writes do nothing and QuitWriteStr empties the file.
 */
#include "mapengine/lxuseful/grfwrite.h"

#include "mapengine/lxuseful/geometry.h"
#include "mapengine/lxuseful/grfbytes.h"
#include "mapengine/lxuseful/lxalloc.h"
#include "mapengine/lxuseful/objtypes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdio_ext.h>
#include <unistd.h>

using namespace lxuseful;

namespace {

// The record count is a 16-bit word and the step count has 24 bits: fuller blocks are split,
// longer polylines left out.
constexpr std::uint32_t kMaxBlockRecords = 65535;
constexpr std::uint32_t kMaxSteps = 0xFFFFFF;

bool fits24(std::int64_t v)
{
    return v >= GfMinCoord && v <= GfMaxCoord;
}

bool usable(const WriteStr* state)
{
    return state && state->File && !state->Failed;
}

// Gives up the whole file, since usable() is false from here on. The result lets callers note the
// failure and return in one statement.
bool fail(WriteStr* state)
{
    state->Failed = 1;
    return false;
}

// Room for `extra` more bytes after `used` in the encoding buffer, grown in steps.
bool room(WriteStr* state, std::uint32_t used, std::uint64_t extra)
{
    const std::uint64_t need = used + extra;
    if (need <= *state->BufSize)
        return true;
    // Rounds the shortage up to whole steps: with a step of 100, a buffer of 200 and a need of 350
    // the new size is 400.
    const std::uint64_t grown =
        *state->BufSize + (need - *state->BufSize + GrfBufferStep - 1) / GrfBufferStep * GrfBufferStep;
    if (grown > 0xFFFFFFFFu)
        return fail(state);
    void* block = LxRealloc(*state->Buf, std::size_t(grown));
    if (!block)
        return fail(state);
    *state->Buf = static_cast<char*>(block);
    *state->BufSize = std::uint32_t(grown);
    return true;
}

// Valid only until the next room(), which may move the buffer; positions are therefore kept as
// offsets.
std::uint8_t* at(WriteStr* state, std::uint32_t used)
{
    return reinterpret_cast<std::uint8_t*>(*state->Buf) + used;
}

bool writeFile(WriteStr* state, const void* data, std::size_t size)
{
    if (std::uint64_t(state->Written) + size > 0xFFFFFFFFu)
        return fail(state); // offsets are 32-bit
    if (size && std::fwrite(data, 1, size, state->File) != size)
        return fail(state);
    state->Written += std::uint32_t(size);
    return true;
}

// Writes the open block's record count over its count word.
bool patchBlock(WriteStr* state)
{
    // A block's head already goes out with a count of 1, so a single record needs no patch; 0
    // means that no block is open.
    if (state->BlockRec <= 1)
        return true;
    std::uint8_t word[2];
    writeU16(word, state->BlockRec);
    if (std::fseek(state->File, long(state->BlockPos), SEEK_SET) != 0 ||
        std::fwrite(word, 1, 2, state->File) != 2 || std::fseek(state->File, 0, SEEK_END) != 0)
        return fail(state);
    return true;
}

// The object is not written: a block it opened is given up, so the next object opens its block
// again at the same place.
int leaveOut(WriteStr* state, bool opens, bool counted)
{
    if (opens)
        state->Code = GrfNoCode;
    if (counted)
        ++state->Skipped;
    // Leaving an object out is no failure, so the caller can go on with the next one.
    return 1;
}

// Reserves nothing: callers ask room() first. They also check fits24, since a larger value would
// lose its high bits and land elsewhere.
bool appendS24(WriteStr* state, std::uint32_t& used, std::int32_t v)
{
    writeU24(at(state, used), std::uint32_t(v));
    used += 3;
    return true;
}

// The label of the element (empty without one): at most 256 characters and a zero.
bool appendLabel(WriteStr* state, std::uint32_t& used, std::uint32_t offset)
{
    if (!room(state, used, GfLabelChars + 1))
        return false;
    const GFs& set = *state->Set;
    std::size_t length = 0;
    if (offset != GfNoLabel && set.TxtFld && offset < set.TxtFldNum) {
        const char* text = set.TxtFld + offset;
        // Keeps the search and the copy within the used part of the pool, even when the label has
        // no zero.
        const std::size_t limit = std::min<std::size_t>(set.TxtFldNum - offset, GfLabelChars);
        const void* zero = std::memchr(text, 0, limit);
        length = zero ? std::size_t(static_cast<const char*>(zero) - text) : limit;
        std::memcpy(at(state, used), text, length);
    }
    *at(state, used + std::uint32_t(length)) = 0;
    used += std::uint32_t(length) + 1;
    return true;
}

int writeSteps(WriteStr* state, std::uint32_t* used, std::int32_t dx, std::int32_t dy, bool bytes)
{
    if (!usable(state) || !used)
        return 0;
    // A repeated point adds no step, so a line whose points all coincide ends up without steps and
    // buildPolyline drops it.
    if (dx == 0 && dy == 0)
        return 1;
    const std::int64_t limit = bytes ? 127 : 32767, size = bytes ? 2 : 4;
    // One part more than the limit goes into the longer side, so that no rounded part exceeds the
    // limit: 300 with the limit 127 gives 2 + 1 = 3 parts.
    const std::int64_t n = std::max(std::llabs(dx) / limit, std::llabs(dy) / limit) + 1;
    if (!room(state, *used, std::uint64_t(n * size)))
        return 0;
    const auto put = [&](std::int64_t x, std::int64_t y) {
        std::uint8_t* p = at(state, *used);
        if (bytes) {
            p[0] = std::uint8_t(std::int8_t(x));
            p[1] = std::uint8_t(std::int8_t(y));
        } else {
            writeU16(p, std::uint16_t(std::int16_t(x)));
            writeU16(p + 2, std::uint16_t(std::int16_t(y)));
        }
        *used += std::uint32_t(size);
    };
    if (n == 1) {
        put(dx, dy);
        return 1;
    }
    const double sx = double(dx) / double(n), sy = double(dy) / double(n);
    std::int64_t px = 0, py = 0;
    // Each cut is rounded from the full vector and stored as the difference from the previous cut,
    // so rounding errors do not add up. As byte steps, (300, 100) becomes (100, 33), (100, 34),
    // (100, 33).
    for (std::int64_t k = 1; k < n; ++k) {
        const auto cx = std::int64_t(std::floor(double(k) * sx + 0.5));
        const auto cy = std::int64_t(std::floor(double(k) * sy + 0.5));
        put(cx - px, cy - py);
        px = cx;
        py = cy;
    }
    // The last part takes what is left, so the steps add up to exactly (dx, dy).
    put(dx - px, dy - py);
    return 1;
}

// What became of an object: Record is ready to be written, LeftOut is counted in Skipped, Dropped
// is not, and Failed gives up the file.
enum class Built { Record, LeftOut, Dropped, Failed };

Built buildPoint(WriteStr* state, std::uint32_t& used, const GfPnt& p)
{
    if (!fits24(p.X) || !fits24(p.Y))
        return Built::LeftOut;
    if (!room(state, used, 6))
        return Built::Failed;
    appendS24(state, used, p.X);
    appendS24(state, used, p.Y);
    return Built::Record;
}

Built buildRect(WriteStr* state, std::uint32_t& used, const GfRct& r)
{
    if (!fits24(r.X1) || !fits24(r.Y1) || !fits24(r.X2) || !fits24(r.Y2))
        return Built::LeftOut;
    if (!room(state, used, 12))
        return Built::Failed;
    for (std::int32_t v : {r.X1, r.Y1, r.X2, r.Y2})
        appendS24(state, used, v);
    // readRecord expects a label exactly when ObjHasLabel says so, hence the same test here.
    if (ObjHasLabel(state->Type) && !appendLabel(state, used, r.Label))
        return Built::Failed;
    return Built::Record;
}

Built buildText(WriteStr* state, std::uint32_t& used, const GfTxt& t)
{
    if (!fits24(t.X) || !fits24(t.Y))
        return Built::LeftOut;
    if (!room(state, used, 7))
        return Built::Failed;
    appendS24(state, used, t.X);
    appendS24(state, used, t.Y);
    *at(state, used++) = std::uint8_t(t.Angle);
    return appendLabel(state, used, t.Label) ? Built::Record : Built::Failed;
}

Built buildPolyline(WriteStr* state, std::uint32_t& used, const GfVec& v)
{
    const GFs& set = *state->Set;
    // Summed in 64 bits, so that a large First cannot wrap around and pass the check.
    if (std::uint64_t(v.First) + v.Count > set.VecFldNum || v.Count == 0) {
        fail(state); // the element names coordinates that the pool does not hold
        return Built::Failed;
    }
    const POINT* points = set.VecFld + v.First;
    const bool area = ObjClass(state->Type) == ObjArea;
    std::uint32_t n = v.Count;
    // An area is closed implicitly, so final points equal to the first are cut off, though not
    // below two points.
    if (area)
        while (n >= 3 && points[n - 1].x == points[0].x && points[n - 1].y == points[0].y)
            --n;
    for (std::uint32_t i = 0; i < n; ++i)
        if (!fits24(points[i].x) || !fits24(points[i].y))
            return Built::LeftOut;
    std::uint8_t mode = 1;
    // Long segments would split into many byte steps, so a mean length above StepLimit selects
    // word steps. A StepLimit of 0 keeps byte steps.
    if (set.StepLimit > 0 && VectLength(points, n, 2) > double(set.StepLimit))
        mode = 2;
    const std::uint32_t limit = area ? set.AreaLimit : set.LineLimit;
    // With a limit of 50 a line of 50 points gets a box and one of 49 does not; a limit of 0 turns
    // boxes off.
    if (limit > 0 && limit <= n) {
        mode |= 4;
        if (!fits24(v.MinX) || !fits24(v.MinY) || !fits24(v.MaxX) || !fits24(v.MaxY))
            return Built::LeftOut;
    }
    if (!room(state, used, 1 + 12 + 3 + 6))
        return Built::Failed;
    *at(state, used++) = mode;
    if (mode & 4)
        for (std::int32_t c : {v.MinX, v.MinY, v.MaxX, v.MaxY})
            appendS24(state, used, c);
    // One segment may need several steps, so the number is not known yet: its three bytes are left
    // free and filled in after the loop.
    const std::uint32_t countAt = used;
    used += 3;
    appendS24(state, used, points[0].x);
    appendS24(state, used, points[0].y);
    const std::uint32_t stepsAt = used;
    const bool bytes = mode & 1;
    for (std::uint32_t i = 1; i < n; ++i) {
        // Both points fit 24 bits, so the differences cannot overflow.
        const std::int32_t dx = points[i].x - points[i - 1].x, dy = points[i].y - points[i - 1].y;
        if (!(bytes ? WriteByteSteps(state, &used, dx, dy) : WriteWordSteps(state, &used, dx, dy)))
            return Built::Failed;
    }
    if (used == stepsAt)
        return Built::Dropped;
    const std::uint32_t steps = (used - stepsAt) / (bytes ? 2 : 4);
    if (steps > kMaxSteps)
        return Built::LeftOut; // the count would not fit its 24 bits
    writeU24(at(state, countAt), steps);
    if (ObjHasLabel(state->Type) && !appendLabel(state, used, v.Label))
        return Built::Failed;
    return Built::Record;
}

} // namespace

// The buffer remains the caller's: room() updates *buffer and *capacity as it grows, and
// QuitWriteStr does not free it.
int InitWriteStr(WriteStr* state, GFs* set, const char* fileName, char** buffer, std::uint32_t* capacity)
{
    if (!state)
        return 0;
    std::memset(state, 0, sizeof(WriteStr));
    state->Code = GrfNoCode;
    if (!fileName || !buffer || !capacity)
        return 0;
    state->File = std::fopen(fileName, "wb");
    if (!state->File)
        return 0;
    std::setvbuf(state->File, nullptr, _IOFBF, 1 << 16);
    state->Buf = buffer;
    state->BufSize = capacity;
    state->Set = set;
    std::uint8_t head[6];
    writeU32(writeU16(head, 1), 0);
    if (!writeFile(state, head, sizeof(head))) {
        std::fclose(state->File);
        state->File = nullptr;
        return 0;
    }
    state->BlockPos = 6;
    return 1;
}

// Called before WriteGrfData for each element. A 0 means that the record joins the open block, but
// also that the object is to be skipped or writing has failed; WriteGrfData finds that out from
// the state.
std::uint32_t WriteGrfObject(WriteStr* state, std::uint16_t type, std::uint32_t code)
{
    if (!usable(state))
        return 0;
    state->SkipObject = 0;
    if (code > GfMaxCode || ObjClassNumber(type) == GfClassNone) {
        state->SkipObject = 1; // another object's code or an unreadable record otherwise
        return 0;
    }
    // The finished block must be patched before BlockRec is reset. Clearing Code forces a new
    // block even when the code stays the same.
    if (type != state->Type) {
        std::uint8_t marker[4];
        writeU16(writeU16(marker, 0), type);
        if (!patchBlock(state) || !writeFile(state, marker, sizeof(marker)))
            return 0;
        state->Type = type;
        state->BlockRec = 0;
        state->Code = GrfNoCode;
    }
    if (code == state->Code && state->BlockRec < kMaxBlockRecords)
        return 0;
    if (!patchBlock(state))
        return 0;
    // Counts the first record in advance, matching the 1 in the block's head. WriteGrfData writes
    // that head at BlockPos, together with the record.
    state->BlockRec = 1;
    state->Code = code;
    state->BlockPos = state->Written;
    return GrfNewBlock;
}

int WriteGrfData(WriteStr* state, std::uint32_t element, std::uint32_t flags)
{
    if (!usable(state))
        return 0;
    const bool opens = flags & GrfNewBlock;
    const std::uint32_t kind = flags & 0xFF;
    if (state->SkipObject) {
        state->SkipObject = 0;
        return leaveOut(state, false, true);
    }
    if (kind < GfClassPoint || kind > GfClassText)
        return leaveOut(state, opens, false);
    const GFs* set = state->Set;
    const std::uint32_t counts[] = {0, set ? set->PntNum : 0, set ? set->RctNum : 0, set ? set->VecNum : 0,
                                    set ? set->TxtNum : 0};
    if (kind != ObjClassNumber(state->Type) || element >= counts[kind])
        return fail(state); // a record that the type's readers would misread, or no element

    // The head is encoded in front of the block's first record, so an object that is left out
    // leaves no empty block in the file.
    std::uint32_t used = 0;
    if (opens) {
        if (!room(state, used, 5))
            return 0;
        writeU24(writeU16(at(state, 0), 1), state->Code);
        used = 5;
    }
    Built built = Built::Failed;
    switch (kind) {
    case GfClassPoint:
        built = buildPoint(state, used, set->Pnt[element]);
        break;
    case GfClassRect:
        built = buildRect(state, used, set->Rct[element]);
        break;
    case GfClassVec:
        built = buildPolyline(state, used, set->Vec[element]);
        break;
    case GfClassText:
        built = buildText(state, used, set->Txt[element]);
        break;
    }
    switch (built) {
    case Built::Failed:
        return fail(state);
    case Built::LeftOut:
        return leaveOut(state, opens, true);
    case Built::Dropped:
        return leaveOut(state, opens, false);
    case Built::Record:
        break;
    }
    if (!writeFile(state, *state->Buf, used))
        return 0;
    // The first record is already in BlockRec. Type markers do not enter BlockNum, just as
    // ParseGrf does not count them.
    if (opens)
        ++state->BlockNum;
    else
        ++state->BlockRec;
    return 1;
}

// Writes nothing; it only tells whether the state can still take objects.
int WriteGrfNumber(WriteStr* state)
{
    return usable(state) ? 1 : 0;
}

// Needed after every successful InitWriteStr, even when writing failed, because it closes the
// file. A result of 1 means a complete file.
int QuitWriteStr(WriteStr* state)
{
    if (!state || !state->File)
        return 0;
    std::uint8_t total[4];
    writeU32(total, state->BlockNum);
    // The total goes to offset 2, behind the format word. Flushing here brings out late write
    // errors while the file can still be emptied.
    bool ok = usable(state) && patchBlock(state) && std::fseek(state->File, 2, SEEK_SET) == 0 &&
              std::fwrite(total, 1, 4, state->File) == 4 && std::fflush(state->File) == 0;
    if (!ok) {
        // Nothing of an incomplete file may read as a graphic file: what is still buffered is
        // dropped and the file emptied.
        __fpurge(state->File);
        if (ftruncate(fileno(state->File), 0) != 0)
            ok = false;
    }
    // fclose stands first so that the file is closed whatever ok holds.
    ok = std::fclose(state->File) == 0 && ok;
    state->File = nullptr;
    return ok ? 1 : 0;
}

// Encodes into the buffer and advances *used without touching the file. A step reaches 127 each
// way here, 32767 in WriteWordSteps.
int WriteByteSteps(WriteStr* state, std::uint32_t* used, std::int32_t dx, std::int32_t dy)
{
    return writeSteps(state, used, dx, dy, true);
}

int WriteWordSteps(WriteStr* state, std::uint32_t* used, std::int32_t dx, std::int32_t dy)
{
    return writeSteps(state, used, dx, dy, false);
}
