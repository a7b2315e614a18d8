// Reading graphic files and group files as outside input: damaged and cut files end the parse
// without reading past their end; the filter chooses blocks, heads and the search rectangle;
// group-file members are found in any letter case and never read past the file.

#include "GfsFixture.h"

#include "common/TestSupport.h"
#include "mapengine/lxuseful/CGrgFile.h"
#include "mapengine/lxuseful/objtypes.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstring>

using namespace lxuseful_test;

namespace {

// A small file of every record layout.
QByteArray sampleFile()
{
    // The objects are written in the order listed, with the codes 1 to 5 that the filter test
    // relies on. The byte 0xED is "í" in Windows-1250, so the label reads back as "Lipník".
    ScopedGFs s;
    const std::vector<Element> objects{
        addPoint(s.set, POINROUN, 1, -5, 7),
        addRect(s.set, RECTRAST, 2, RECT{0, 0, 40, 30}, QByteArray("relief")),
        addVec(s.set, LINETEXT, 3, {{0, 0}, {300, -20}, {300, 100}}, QByteArray("D 4")),
        addVec(s.set, AREANORM, 4, {{10, 10}, {20, 10}, {20, 20}}),
        addText(s.set, TEXTNORM, 5, 100, 200, 180, QByteArray("Lipn\xEDk")),
    };
    return writeObjects(s.set, objects, tempPath("sample.grf")).bytes;
}

GrfResult read(GFs& set, const QByteArray& bytes, GrfFilter* filter = nullptr)
{
    return ReadGrfToGFs(&set, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                        std::size_t(bytes.size()), filter);
}

// A copy in a block of its own size, so that a read past its end is caught by the sanitizers.
GrfResult readExact(GFs& set, const QByteArray& bytes)
{
    // For an empty input data() may be null, so the shortest cut also tries the reader with no
    // bytes at all.
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    return ReadGrfToGFs(&set, copy.data(), copy.size(), nullptr);
}

// Builds file bytes from pairs of value and size, lowest byte first: {0x1000, 2} gives 00 10.
// Sizes above 4 are filled with zeros, since shifting a 32-bit value by 32 or more is undefined.
QByteArray le(std::initializer_list<std::pair<std::uint32_t, int>> fields)
{
    QByteArray out;
    for (const auto& [value, size] : fields)
        for (int i = 0; i < size; ++i)
            out.append(i < 4 ? char((value >> (8 * i)) & 0xFF) : '\0');
    return out;
}

} // namespace

TEST(GrfReader, ReadsEveryRecordLayout)
{
    ScopedGFs s;
    ASSERT_EQ(read(s.set, sampleFile()), GrfOk);
    ASSERT_EQ(s.set.PntNum, 1u);
    EXPECT_EQ(s.set.Pnt[0].X, -5);
    ASSERT_EQ(s.set.RctNum, 1u);
    EXPECT_EQ(GfLabelText(s.set, s.set.Rct[0].Label), QStringLiteral("relief"));
    ASSERT_EQ(s.set.VecNum, 2u);
    const GfVec& line = s.set.Vec[0];
    // The step of 300 becomes three and the step of 120 stays whole, so the three points given are
    // read as 1 + 3 + 1 = 5. The check of the last one shows that the parts add up to the original
    // end.
    EXPECT_EQ(line.Count, 5u); // the first step cut into three parts
    EXPECT_EQ(s.set.VecFld[line.First + line.Count - 1], (POINT{300, 100}));
    EXPECT_EQ((std::vector<int>{line.MinX, line.MinY, line.MaxX, line.MaxY}),
              (std::vector<int>{0, -20, 300, 100}));
    EXPECT_EQ(GfLabelText(s.set, line.Label), QStringLiteral("D 4"));
    EXPECT_EQ(s.set.Vec[1].Label, GfNoLabel);
    ASSERT_EQ(s.set.TxtNum, 1u);
    EXPECT_EQ(s.set.Txt[0].Angle, 180);
    EXPECT_EQ(GfLabelText(s.set, s.set.Txt[0].Label), QStringLiteral("Lipník"));
    // The bounds of the set join those of its objects: -5 comes from the point, -20 and 300 from
    // the line, 200 from the text.
    EXPECT_EQ((std::vector<int>{s.set.MinX, s.set.MinY, s.set.MaxX, s.set.MaxY}),
              (std::vector<int>{-5, -20, 300, 200}));
}

TEST(GrfReader, ACutFileEndsTheParseWithoutReadingPastItsEnd)
{
    const QByteArray whole = sampleFile();
    ScopedGFs all;
    ASSERT_EQ(read(all.set, whole), GrfOk);
    const std::uint32_t objects = all.set.PntNum + all.set.RctNum + all.set.VecNum + all.set.TxtNum;
    for (int size = 0; size < whole.size(); ++size) {
        ScopedGFs s;
        const GrfResult r = readExact(s.set, whole.left(size));
        // The head is six bytes, a 2-byte format and a 4-byte block count. A shorter piece is not
        // recognised as a graphic file; from six bytes on it is one that ends too early.
        EXPECT_EQ(r, size < 6 ? GrfNotGraphic : GrfShort) << size;
        // Even with a single byte missing, the label of the last text has lost its closing zero,
        // so at least that object must be absent.
        EXPECT_LT(s.set.PntNum + s.set.RctNum + s.set.VecNum + s.set.TxtNum, objects) << size;
    }
}

TEST(GrfReader, DamagedHeadsAndRecords)
{
    // Format 1 with one block announced; most cases below put their damage after this head.
    const QByteArray head = le({{1, 2}, {1, 4}});
    // A marker, which is a zero word followed by the type, and then a block: record count 1, code
    // 7 and the point (1, 2).
    const QByteArray pointBlock = le({{0, 2}, {0x1000, 2}, {1, 2}, {7, 3}, {1, 3}, {2, 3}});
    // The first word decides how the bytes go on: zero starts a marker, anything else is the
    // record count of a block. A block with no marker before it therefore has no type. The parse
    // ends after the announced number of blocks, which is why bytes behind them do no harm while
    // missing blocks make the file short.
    const struct {
        const char* what;
        QByteArray bytes;
        GrfResult result;
    } cases[] = {
        {"format 2", le({{2, 2}, {1, 4}}) + pointBlock.mid(0), GrfNotGraphic},
        {"block count above 2^24 - 1", le({{1, 2}, {0x1000000, 4}}) + pointBlock, GrfNotGraphic},
        {"a block before any marker", head + le({{1, 2}, {7, 3}, {1, 3}, {2, 3}}), GrfDamaged},
        {"a type of no class", head + le({{0, 2}, {0x6000, 2}, {1, 2}, {7, 3}, {1, 6}}), GrfDamaged},
        {"a step count past the end",
         head + le({{0, 2}, {0x3000, 2}, {1, 2}, {7, 3}, {1, 1}, {0xFFFFFF, 3}, {0, 3}, {0, 3}, {0x0101, 2}}),
         GrfShort},
        {"a label without its zero",
         head + le({{0, 2}, {0x5000, 2}, {1, 2}, {7, 3}, {0, 3}, {0, 3}, {90, 1}}) + "abc", GrfShort},
        {"more blocks announced than held", le({{1, 2}, {2, 4}}) + pointBlock, GrfShort},
        {"the announced blocks, trailing bytes ignored", head + pointBlock + "xyz", GrfOk},
    };
    for (const auto& c : cases) {
        ScopedGFs s;
        EXPECT_EQ(readExact(s.set, c.bytes), c.result) << c.what;
    }

    // A label of more than 256 characters keeps 256.
    ScopedGFs s;
    ASSERT_EQ(readExact(s.set, head + le({{0, 2}, {0x5000, 2}, {1, 2}, {7, 3}, {0, 3}, {0, 3}, {90, 1}}) +
                                   QByteArray(400, 'x') + QByteArray(1, '\0')),
              GrfOk);
    ASSERT_EQ(s.set.TxtNum, 1u);
    EXPECT_EQ(GfLabelText(s.set, s.set.Txt[0].Label).size(), 256);
    // The 256 characters kept and the zero that ends them.
    EXPECT_EQ(s.set.TxtFldNum, 257u);
}

TEST(GrfReader, TheFilterChoosesBlocksHeadsAndPlaces)
{
    // Changes made to the head in TakeBlock show up in the objects read from that block, and a
    // false result leaves the block out. ObjType is set from the code here, so the point with code
    // 1 must come out with ObjType 1.
    class Filter : public GrfFilter {
    public:
        bool TakeBlock(GfHead& head) override
        {
            head.Layer = 3;
            head.ObjType = std::uint16_t(head.Code);
            head.State = 0xFF;
            return head.Type != RECTRAST;
        }
        // Hands out the address of its own member, so the area can be changed between two reads,
        // as is done further down.
        const RECT* SearchRect() const override { return &area; }
        bool TakeVecLabels() const override { return false; }
        RECT area{-10, -10, 15, 15};
    } filter;
    ScopedGFs s;
    ASSERT_EQ(read(s.set, sampleFile(), &filter), GrfOk);
    EXPECT_EQ(s.set.RctNum, 0u); // its block was not taken
    // The text stands at (100, 200), while the search rectangle ends at 15 in both directions.
    EXPECT_EQ(s.set.TxtNum, 0u); // outside the rectangle
    ASSERT_EQ(s.set.PntNum, 1u);
    EXPECT_EQ(s.set.Pnt[0].Head.Layer, 3);
    EXPECT_EQ(s.set.Pnt[0].Head.ObjType, 1);
    EXPECT_EQ(s.set.Pnt[0].Head.State, 0xFF);
    ASSERT_EQ(s.set.VecNum, 2u); // the line meets the rectangle through its box, the area touches it
    EXPECT_EQ(s.set.Vec[0].Label, GfNoLabel);
    // Polylines are taken or left out whole: the line keeps its 5 points although most of it lies
    // outside, and the area its 3.
    EXPECT_EQ(s.set.VecFldNum, 5u + 3u);

    filter.area = RECT{1000, 1000, 2000, 2000};
    // Sets the counts back, so the zeros below speak for the second read alone.
    InitGFs(&s.set, 0);
    ASSERT_EQ(read(s.set, sampleFile(), &filter), GrfOk);
    EXPECT_EQ(s.set.VecNum + s.set.PntNum + s.set.TxtNum, 0u);
    EXPECT_EQ(s.set.VecFldNum, 0u); // coordinates of a polyline left out are given back
}

TEST(GrgFile, MembersAreFoundInAnyLetterCase)
{
    CGrgFile grg;
    ASSERT_TRUE(
        grg.Open(qEnvironmentVariable("VEXLOR_SOURCE_DIR") + QStringLiteral("/data/atlas/common/ulice.grg")));
    EXPECT_EQ(grg.GetMembers().size(), 40u);
    const int index = grg.Find("Habrinov");
    // Stops the test when the name is not found, since the index is used for reading below.
    ASSERT_GE(index, 0);
    for (const char* name : {"habrinov", "HABRINOV", "hAbRiNoV"})
        EXPECT_EQ(grg.Find(name), index) << name;
    // The whole name must match; the beginning of one, or an empty name, finds nothing.
    EXPECT_EQ(grg.Find("Habrin"), -1);
    EXPECT_EQ(grg.Find(""), -1);
    QByteArray image;
    ASSERT_TRUE(grg.ReadMember(index, image));
    ScopedGFs s;
    EXPECT_EQ(read(s.set, image), GrfOk);
    EXPECT_GT(s.set.VecNum, 0u);
    // The directory is in name order regardless of letter case, which is checked neighbour by
    // neighbour from the second entry on.
    for (std::size_t i = 1; i < grg.GetMembers().size(); ++i)
        EXPECT_LE(QString::compare(QString::fromLatin1(grg.GetMembers()[i - 1].Name),
                                   QString::fromLatin1(grg.GetMembers()[i].Name), Qt::CaseInsensitive),
                  0);
}

TEST(GrgFile, NothingIsReadPastTheFile)
{
    const QByteArray header = QByteArray("Grupov\xFD soubor Kartoviy 6.0+\n").leftJustified(32, '\0');
    const QByteArray member = sampleFile();
    // A directory entry has 20 bytes: the name padded with zeros to 12, then offset and size with
    // 4 bytes each.
    const auto entry = [](const char* name, std::uint32_t offset, std::uint32_t size) {
        return QByteArray(name).leftJustified(12, '\0') + le({{offset, 4}, {size, 4}});
    };
    // The first byte after the directory: 32 for the header, 2 for the count and two entries of
    // 20, together 74.
    const int start = 32 + 2 + 2 * 20;
    // Both entries point at the same member. The first gives its true size, and the second one
    // byte more, which would reach past the end of the file.
    const QByteArray good = header + le({{2, 2}}) + entry("Ulice", start, std::uint32_t(member.size())) +
                            entry("Dlouhy", start, std::uint32_t(member.size()) + 1) + member;
    const QString path = tempPath("group.grg");
    {
        // The inner block closes the file and so writes its buffer out before the group file is
        // opened.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(good);
    }
    CGrgFile grg;
    ASSERT_TRUE(grg.Open(path));
    QByteArray image;
    EXPECT_TRUE(grg.ReadMember(grg.Find("ULICE"), image));
    EXPECT_EQ(image, member);
    EXPECT_FALSE(grg.ReadMember(grg.Find("dlouhy"), image)); // one byte past the end
    // The image still held the member from the read before; a failed read must empty it, so that
    // old data is not taken for the new member.
    EXPECT_TRUE(image.isEmpty());
    // The directory has only two entries, so an index beyond them is refused.
    EXPECT_FALSE(grg.ReadMember(7, image));

    // A directory that announces more entries than the file holds.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Three entries would need 32 + 2 + 60 = 94 bytes, but only 54 are written.
        f.write(header + le({{3, 2}}) + entry("Ulice", start, 1));
    }
    // The failed Open also gives up the group opened earlier: "Ulice" was found in it before and
    // is not found any more.
    EXPECT_FALSE(grg.Open(path));
    EXPECT_FALSE(grg.IsOpen());
    EXPECT_EQ(grg.Find("Ulice"), -1);
}
