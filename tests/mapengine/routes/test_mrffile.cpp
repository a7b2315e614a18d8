#include <gtest/gtest.h>

#include "RoutesFixtures.h"
#include "mapengine/routes/CMRFFile.h"

#include <QFile>

using routes_test::fixture;

TEST(CMRFFile, OpensOnlyTheSignatureWithVersion2)
{
    const struct {
        const char* file;
        int expected;
    } cases[] = {
        {"header_v2.mrf", 1},      {"header_v1.mrf", 0},   {"header_v3.mrf", 0},   {"header_33.mrf", 0},
        {"header_onebyte.mrf", 0}, {"header_utf8.mrf", 0}, {"header_case.mrf", 0}, {"missing.mrf", 0},
    };
    for (const auto& c : cases) {
        CMRFFile file;
        EXPECT_EQ(file.Open(fixture(c.file).toUtf8().constData()), c.expected) << c.file;
        EXPECT_EQ(file.IsOpen(), c.expected == 1) << c.file;
    }
    CMRFFile folder;
    EXPECT_EQ(folder.Open(routes_test::fixtureDir().toUtf8().constData()), 0);
}

TEST(CMRFFile, ReadAtReadsAbsoluteRangesAndShortAtTheEnd)
{
    CMRFFile file;
    ASSERT_EQ(file.Open(fixture("header_v2.mrf").toUtf8().constData()), 1);
    char text[5] = {};
    EXPECT_EQ(file.ReadAt(text, 5, 4), 4u);
    EXPECT_STREQ(text, "Rout");
    unsigned char tail[8] = {};
    EXPECT_EQ(file.ReadAt(tail, 30, 8), 4u);
    EXPECT_EQ(tail[0], 2);
    EXPECT_EQ(file.ReadAt(tail, 1000, 8), 0u);
    // The lock is re-entrant for its holder.
    file.Lock();
    EXPECT_EQ(file.ReadAt(text, 0, 4), 4u);
    file.Unlock();
    file.Close();
    EXPECT_THROW(file.ReadAt(text, 0, 4), vx::file::FileException);
}
