// The layer structure (allocation, free places, compaction, layer lookup) and the graphic-feature
// set (allocation, space reservations with the chained status, copies and frees).

#include "GfsFixture.h"
#include "mapengine/PackedValue.h"

#include "mapengine/lxuseful/LfS.h"
#include "mapengine/lxuseful/lxalloc.h"
#include "mapengine/lxuseful/objtypes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace lxuseful_test;

namespace {

struct ScopedLfS {
    ScopedLfS() { AllocLfS(&set); }
    // A test may call FreeLfS itself before this runs, because freeing a set a second time is
    // harmless and returns 1.
    ~ScopedLfS() { FreeLfS(&set); }
    LfS set;
};

// Layers with the given ranges in GrF and Obj; every covered entry is named after its index, every
// object type gets `dataLength` bytes of style data filled with its index.
void addLayers(LfS& set, const std::vector<std::pair<int, int>>& grfRanges,
               const std::vector<std::pair<int, int>>& objRanges, std::uint32_t dataLength = 2)
{
    // Ranges are half open and both lists need the same length, as one index walks them together.
    // The arrays reach up to the highest end, gaps included, so an entry's name or type still
    // tells its old index after it has moved. With a dataLength of 3, object 2 owns bytes 6 to 8,
    // each holding 2. The set keeps ownership, which is why its own arrays are reallocated here.
    set.LdSNum = std::uint16_t(grfRanges.size());
    set.LdS = static_cast<LfLdS*>(std::realloc(set.LdS, sizeof(LfLdS) * grfRanges.size()));
    std::memset(set.LdS, 0, sizeof(LfLdS) * grfRanges.size());
    int grfEnd = 0, objEnd = 0;
    for (std::size_t i = 0; i < grfRanges.size(); ++i) {
        LfLdS& l = set.LdS[i];
        std::snprintf(l.Id, sizeof(l.Id), "v%u", unsigned(i % 1000));
        l.FirstGrF = std::uint16_t(grfRanges[i].first);
        l.EndGrF = std::uint16_t(grfRanges[i].second);
        l.FirstObj = std::uint16_t(objRanges[i].first);
        l.EndObj = std::uint16_t(objRanges[i].second);
        grfEnd = std::max(grfEnd, grfRanges[i].second);
        objEnd = std::max(objEnd, objRanges[i].second);
    }
    set.GrF = static_cast<LfGrF*>(std::realloc(set.GrF, sizeof(LfGrF) * std::size_t(std::max(grfEnd, 1))));
    set.Obj = static_cast<LfObj*>(std::realloc(set.Obj, sizeof(LfObj) * std::size_t(std::max(objEnd, 1))));
    set.Dat =
        static_cast<std::uint8_t*>(std::realloc(set.Dat, std::size_t(std::max(objEnd, 1)) * dataLength));
    for (int g = 0; g < grfEnd; ++g) {
        std::memset(&set.GrF[g], 0, sizeof(LfGrF));
        std::snprintf(set.GrF[g].Name, sizeof(set.GrF[g].Name), "g%d", g);
    }
    for (int o = 0; o < objEnd; ++o) {
        std::memset(&set.Obj[o], 0, sizeof(LfObj));
        set.Obj[o].Type = std::uint16_t(0x1000 + o);
        set.Obj[o].DatOffset = std::uint32_t(o) * dataLength;
        set.Obj[o].DatLength = dataLength;
        std::memset(set.Dat + std::size_t(o) * dataLength, o, dataLength);
    }
}

int g_allowed = 0;
int g_calls = 0;
bool countingHook(std::size_t)
{
    // Counted before the decision, so a refused growth shows up in g_calls as well.
    ++g_calls;
    return g_allowed-- > 0;
}

// Lets `allowed` growths succeed while it lives; counts every growth.
struct ScopedGrowthLimit {
    explicit ScopedGrowthLimit(int allowed)
    {
        g_allowed = allowed;
        g_calls = 0;
        LxSetReallocHook(countingHook);
    }
    // Removes the hook altogether instead of restoring an earlier one, so two limits must not be
    // nested.
    ~ScopedGrowthLimit() { LxSetReallocHook(nullptr); }
};

} // namespace

TEST(LayerStructure, LayersAreFoundByIdentifierIgnoringCase)
{
    ScopedLfS s;
    EXPECT_EQ(LdSFromChId(&s.set, "sidla"), LfNone); // an empty structure
    addLayers(s.set, {{0, 1}, {1, 2}, {2, 3}}, {{0, 1}, {1, 2}, {2, 3}});
    std::strcpy(s.set.LdS[1].Id, "sidla");
    // The literal is split because a hex escape swallows the hex digits after it: without the
    // break, the first "e" would become part of the escape. The bytes 0x9E and 0x8E are the small
    // and capital form of one letter, so folding ASCII letters alone would not find this layer.
    std::strcpy(s.set.LdS[2].Id, "\x9E"
                                 "elez"); // "železnice", Windows-1250
    EXPECT_EQ(LdSFromChId(&s.set, "SIDLA"), 1);
    EXPECT_EQ(LdSFromChId(&s.set, "Sidla"), 1);
    EXPECT_EQ(LdSFromChId(&s.set, "\x8E"
                                  "ELEZ"),
              2);
    EXPECT_EQ(LdSFromChId(&s.set, "sidl"), LfNone);
    EXPECT_EQ(LdSFromChId(&s.set, ""), LfNone);
    EXPECT_EQ(LdSFromChId(&s.set, nullptr), LfNone);
    // An identifier may fill its whole field, so the lookup has to stop at the end of the field
    // and cannot count on a terminating zero.
    std::memset(s.set.LdS[0].Id, 'x', sizeof(s.set.LdS[0].Id)); // ten characters, no zero
    EXPECT_EQ(LdSFromChId(&s.set, "xxxxxxxxxx"), 0);
}

TEST(LayerStructure, CompactionClosesGapsAndMovesStyleData)
{
    ScopedLfS s;
    // Entries 3 and 4 of GrF and entry 1 of Obj belong to no layer, and the second layer's object
    // lies before those of the first. The next free place is the highest end of a range, gaps or
    // not: 7, 4, and 4 * 3 = 12 bytes of style data.
    addLayers(s.set, {{0, 3}, {5, 7}}, {{2, 4}, {0, 1}}, 3);
    EXPECT_EQ(GetNextGrF(&s.set), 7);
    EXPECT_EQ(GetNextObj(&s.set), 4);
    EXPECT_EQ(GetNextDat(&s.set), 12u);
    CompactLf(&s.set);
    EXPECT_EQ((std::vector<int>{s.set.LdS[0].FirstGrF, s.set.LdS[0].EndGrF, s.set.LdS[1].FirstGrF,
                                s.set.LdS[1].EndGrF}),
              (std::vector<int>{0, 3, 3, 5}));
    EXPECT_EQ(GetNextGrF(&s.set), 5);
    EXPECT_STREQ(s.set.GrF[2].Name, "g2");
    EXPECT_STREQ(s.set.GrF[3].Name, "g5");
    EXPECT_STREQ(s.set.GrF[4].Name, "g6");
    // Object types 2, 3 of the first layer, then 0 of the second, with their data in that order.
    EXPECT_EQ((std::vector<int>{s.set.Obj[0].Type, s.set.Obj[1].Type, s.set.Obj[2].Type}),
              (std::vector<int>{0x1002, 0x1003, 0x1000}));
    EXPECT_EQ(
        (std::vector<std::uint32_t>{s.set.Obj[0].DatOffset, s.set.Obj[1].DatOffset, s.set.Obj[2].DatOffset}),
        (std::vector<std::uint32_t>{0, 3, 6}));
    // The 9 bytes are now 2 2 2 3 3 3 0 0 0: data follow their objects in layer order and the 3
    // bytes of the unused object 1 are gone.
    EXPECT_EQ((std::vector<int>{s.set.Dat[0], s.set.Dat[3], s.set.Dat[6], s.set.Dat[8]}),
              (std::vector<int>{2, 3, 0, 0}));
    EXPECT_EQ(GetNextDat(&s.set), 9u);
}

TEST(LayerStructure, OverlappingRangesAreDuplicatedWithinTheNewList)
{
    // Two layers of the same three entries: six entries afterwards, none written past the list.
    ScopedLfS s;
    // Each layer receives its own copy of what it covers, so the lists grow: 3 + 3 entries, 2 + 2
    // objects and 4 * 2 bytes. New lists sized by the old contents would be overrun. Byte 6 starts
    // the data of the fourth object, the second copy of object 1, and therefore holds 1.
    addLayers(s.set, {{0, 3}, {0, 3}}, {{0, 2}, {0, 2}});
    CompactLf(&s.set);
    EXPECT_EQ(GetNextGrF(&s.set), 6);
    EXPECT_STREQ(s.set.GrF[5].Name, "g2");
    EXPECT_EQ(GetNextObj(&s.set), 4);
    EXPECT_EQ(GetNextDat(&s.set), 8u);
    EXPECT_EQ(s.set.Dat[6], 1);
}

TEST(LayerStructure, StyleDataBeyond65535BytesKeepItsOffsets)
{
    ScopedLfS s;
    addLayers(s.set, {{0, 1}, {1, 2}}, {{0, 1}, {1, 2}}, 35000); // 70,000 bytes
    EXPECT_EQ(GetNextDat(&s.set), 70000u);
    // A value that differs from its neighbours marks the last byte of the second block. Its
    // position does not fit 16 bits, where 69999 would wrap to 4463, so sizes and offsets must
    // stay 32 bits wide throughout the compaction.
    s.set.Dat[69999] = 0x5A;
    CompactLf(&s.set);
    EXPECT_EQ(s.set.Obj[1].DatOffset, 35000u);
    EXPECT_EQ(s.set.Dat[69999], 0x5A);
    EXPECT_EQ(GetNextDat(&s.set), 70000u);
}

TEST(LayerStructure, WithoutLayersNothingIsFreeAndCompactionLeavesTheLists)
{
    ScopedLfS s;
    EXPECT_EQ(GetNextGrF(&s.set), 0);
    EXPECT_EQ(GetNextObj(&s.set), 0);
    EXPECT_EQ(GetNextDat(&s.set), 0u);
    // With no layers there is nothing to copy, and the set must keep the very arrays it had rather
    // than swap them for empty ones.
    const LfGrF* grf = s.set.GrF;
    const std::uint8_t* dat = s.set.Dat;
    CompactLf(&s.set);
    EXPECT_EQ(vxtest::packed(s.set.GrF), grf);
    EXPECT_EQ(vxtest::packed(s.set.Dat), dat);

    addLayers(s.set, {{0, 2}}, {{0, 2}});
    EXPECT_EQ(InitLfS(&s.set), 1);
    EXPECT_EQ(s.set.LdSNum, 0);
    EXPECT_EQ(s.set.GrF[0].Name[0], 0);
    EXPECT_EQ(GetNextGrF(&s.set), 0);
    {
        // AllocLfS gives up halfway here, so FreeLfS has to cope with a set of which some lists
        // were never allocated.
        ScopedGrowthLimit limit(2);
        LfS failing;
        EXPECT_EQ(AllocLfS(&failing), 0); // the third list cannot be allocated
        FreeLfS(&failing);
    }
    EXPECT_EQ(FreeLfS(&s.set), 1);
    EXPECT_EQ(vxtest::packed(s.set.GrF), nullptr);
    EXPECT_EQ(FreeLfS(&s.set), 1);
}

TEST(FeatureSet, AllocationAndEmptying)
{
    ScopedGFs s;
    EXPECT_EQ((std::vector<std::uint32_t>{s.set.PntMax, s.set.RctMax, s.set.VecMax, s.set.TxtMax,
                                          s.set.VecFldMax, s.set.TxtFldMax}),
              (std::vector<std::uint32_t>{256, 256, 256, 256, 16384, 16384}));
    // The empty box is turned inside out: the minimum starts at the top of the signed 24-bit range
    // and the maximum at the bottom, so a first coordinate inside the range is both below the one
    // and above the other.
    EXPECT_EQ((std::vector<int>{s.set.MinX, s.set.MinY, s.set.MaxX, s.set.MaxY}),
              (std::vector<int>{8388607, 8388607, -8388608, -8388608}));
    EXPECT_EQ((std::vector<std::uint32_t>{s.set.LineLimit, s.set.AreaLimit, s.set.StepLimit}),
              (std::vector<std::uint32_t>{30, 40, 250}));
    ASSERT_NE(vxtest::packed(s.set.Act), nullptr);
    const auto* act = reinterpret_cast<const std::uint8_t*>(s.set.Act);
    EXPECT_EQ(act[0], 0);
    EXPECT_EQ(act[GfActCount * GfActSize - 1], 0);

    addPoint(s.set, POINROUN, 1, 5, 5);
    int status = 1;
    // Room grows in steps of 256 points, which makes 1024 here. The two InitGFs calls below differ
    // in this: with 0 the count is cleared and the room stays, with 1 the room returns to the
    // initial 256.
    SpaceGfPnt(&s.set, 1000, &status);
    s.set.Zoom = 300;
    s.set.HitNum = 2;
    EXPECT_EQ(InitGFs(&s.set, 0), 1);
    EXPECT_EQ(s.set.PntNum, 0u);
    EXPECT_EQ(s.set.PntMax, 1024u); // kept without shrinking
    EXPECT_EQ(vxtest::packed(s.set.MinX), 8388607);
    EXPECT_EQ(InitGFs(&s.set, 1), 1);
    EXPECT_EQ(s.set.PntMax, 256u);
    EXPECT_EQ(s.set.Zoom, 300); // the view and hit list stay
    EXPECT_EQ(s.set.HitNum, 2);
}

TEST(FeatureSet, ReservationsGrowInStepsAndChainTheirStatus)
{
    ScopedGFs s;
    int status = 1;
    EXPECT_EQ(SpaceGfPnt(&s.set, 600, &status), 1);
    EXPECT_EQ(s.set.PntMax, 768u);
    EXPECT_EQ(SpaceGfVecFld(&s.set, 20000, &status), 1);
    EXPECT_EQ(s.set.VecFldMax, 32768u);
    EXPECT_EQ(SpaceGfTxt(&s.set, 256, &status), 1);
    EXPECT_EQ(s.set.TxtMax, 256u); // it fits as it is

    {
        ScopedGrowthLimit limit(0);
        status = 0;
        EXPECT_EQ(SpaceGfRct(&s.set, 10000, &status), 0);
        EXPECT_EQ(g_calls, 0); // nothing allocated
        status = 1;
        // 300 polylines exceed the room for 256, so this call does ask for memory and is refused.
        // The old array, its size and its contents must all stay as they were, which means the
        // pointer may be replaced only after a growth has succeeded.
        GfVec* before = s.set.Vec;
        s.set.Vec[0].Head.Code = 77;
        EXPECT_EQ(SpaceGfVec(&s.set, 300, &status), 0);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(s.set.Vec, before);
        EXPECT_EQ(s.set.VecMax, 256u);
        EXPECT_EQ(vxtest::packed(s.set.Vec[0].Head.Code), 77u);
        // One character would fit without any growth. The call fails purely because status is
        // already 0, so a caller can chain reservations and test the status once at the end.
        EXPECT_EQ(SpaceGfTxtFld(&s.set, 1, &status), 0); // a chained call after the failure
        EXPECT_EQ(g_calls, 1);
    }
    // The status is still 0 from the block above and has to be set again, or the call would be
    // refused without looking at the count. Rounding 0xFFFFFFFF up to a multiple of 256 gives
    // 2^32, which wraps to 0 in 32 bits and would pass for a tiny request.
    status = 1;
    EXPECT_EQ(SpaceGfPnt(&s.set, 0xFFFFFFFFu, &status), 0); // the count would pass 32 bits
    EXPECT_EQ(s.set.PntMax, 768u);
}

TEST(FeatureSet, CopiesAndFrees)
{
    ScopedGFs source, destination;
    addVec(source.set, LINETEXT, 4, {{1, 2}, {3, 4}, {5, 6}}, QByteArray("D 1"));
    int status = 1;
    // Raises the room to 49152, three steps of 16384, so that the copy has to enlarge the
    // destination's vertex array.
    SpaceGfVecFld(&source.set, 40000, &status);
    source.set.Zoom = 120;
    source.set.CenterX = -7000;
    source.set.PrevZoom = 1000;
    source.set.MinX = -3;
    source.set.StepLimit = 99;
    destination.set.HitNum = 5;
    GfHit* hits = destination.set.Hit;
    GfAct* active = destination.set.Act;

    const GfVec before = destination.set.Vec[0];
    EXPECT_EQ(CopyGfStr(nullptr, &source.set), 0);
    EXPECT_EQ(CopyGfStr(&destination.set, nullptr), 0);
    EXPECT_EQ(std::memcmp(&destination.set.Vec[0], &before, sizeof(GfVec)), 0);

    // A copy takes over the objects, their arrays and the view, but in memory of its own, because
    // each set frees its arrays itself. The hit list and the active objects remain those of the
    // destination.
    ASSERT_EQ(CopyGfStr(&destination.set, &source.set), 1);
    EXPECT_EQ(destination.set.VecNum, 1u);
    EXPECT_EQ(destination.set.VecFldMax, source.set.VecFldMax);
    EXPECT_EQ(destination.set.VecFld[2], (POINT{5, 6}));
    EXPECT_EQ(GfLabelText(destination.set, destination.set.Vec[0].Label), QStringLiteral("D 1"));
    EXPECT_NE(destination.set.VecFld, source.set.VecFld);
    EXPECT_EQ(destination.set.Zoom, 120);
    EXPECT_EQ(destination.set.CenterX, -7000);
    EXPECT_EQ(destination.set.PrevZoom, 1000);
    EXPECT_EQ(vxtest::packed(destination.set.MinX), -3);
    EXPECT_EQ(vxtest::packed(destination.set.StepLimit), 99u);
    EXPECT_EQ(vxtest::packed(destination.set.Hit), hits);
    EXPECT_EQ(vxtest::packed(destination.set.Act), active);
    EXPECT_EQ(destination.set.HitNum, 5);

    // A copy that cannot grow leaves the array empty at the size it has, never claiming more.
    {
        // Six growths cover the six object arrays going back to their initial sizes, and a later
        // one is refused. The vertex room therefore ends at 16384 instead of the source's 49152,
        // with a count of 0.
        ScopedGrowthLimit limit(6); // the shrinking of the destination, then no copy
        EXPECT_EQ(CopyGfStr(&destination.set, &source.set), 0);
    }
    EXPECT_EQ(destination.set.VecFldNum, 0u);
    EXPECT_EQ(destination.set.VecFldMax, 16384u);

    void* block = std::malloc(4);
    EXPECT_EQ(ReallocCopy(&block, 0, nullptr), 1);
    {
        ScopedGrowthLimit limit(0);
        // After a refused growth the caller still owns the old block, so the pointer must come
        // back unchanged or the memory would be lost.
        void* kept = block;
        EXPECT_EQ(ReallocCopy(&block, 8, "abcdefgh"), 0);
        EXPECT_EQ(block, kept);
    }
    EXPECT_EQ(ReallocCopy(&block, 8, "abcdefgh"), 1);
    EXPECT_EQ(std::memcmp(block, "abcdefgh", 8), 0);
    std::free(block);

    EXPECT_EQ(FreeGFs(&source.set), 1);
    EXPECT_EQ(source.set.Pnt, nullptr);
    EXPECT_EQ(source.set.PntMax, 0u);
    EXPECT_EQ(FreeGFs(&source.set), 1);
    EXPECT_EQ(FreeGFs(nullptr), 1);
    status = 1;
    // Freeing leaves null arrays with zero sizes, which is a valid starting point for a
    // reservation. The array made here is released by the destructor.
    EXPECT_EQ(SpaceGfPnt(&source.set, 1, &status), 1); // a freed set grows from nothing
    EXPECT_NE(source.set.Pnt, nullptr);
}
