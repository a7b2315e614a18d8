// Detour files read into a distribution's detour lists.

#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/requestreading.h"
#include "vexmain/planmap/detours.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

using namespace vx::planmap;

namespace {

// Reads detour files from a temporary folder into the lists of one distribution. A test decides by
// copy, write and QFile::remove which files exist, then calls load and looks at the list, the id
// counter and the error text.
class Detours : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void copy(const char* name)
    {
        // QFile::copy does not overwrite, so a name that is already in the folder has to be
        // removed before it is copied again.
        ASSERT_TRUE(QFile::copy(vx::test::testDataPath(QStringLiteral("detours/") + QLatin1String(name)),
                                dir.filePath(QLatin1String(name))))
            << name;
    }
    void write(const char* name, const QByteArray& bytes)
    {
        // The file is emptied on opening and closed when f goes out of scope, so the bytes are on
        // disk before the next load.
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    bool load(TRouteList& list, int set = 0)
    {
        std::vector<Detour> detours;
        error.clear();
        const bool ok = readDetours(detourFiles(set, dir.path()), &detours, &error);
        // The list is set after a failed read as well. That is how a set loaded earlier loses its
        // detours when its files turn bad.
        putDetours(d, list, detours);
        return ok;
    }
    QTemporaryDir dir;
    TDistribution d;
    QString error;
};

TEST_F(Detours, HeaderRowsBecomeRoutesAndPointsStopsInFileOrder)
{
    copy("objizdky1.xml");
    copy("objizdky2.xml");
    // A known start makes the ids predictable: the three points take 10 to 12, their detour 13,
    // the detour without points 14, and the counter ends at 15.
    d.NumberCounter = 10;
    ASSERT_TRUE(load(d.Detours1)) << error.toStdString();
    ASSERT_EQ(d.Detours1.Count(), 2);

    TRoute* r = d.Detours1.First();
    EXPECT_EQ(r->name, QStringLiteral("Uzavírka D1 Humpolec"));
    EXPECT_EQ(r->driver, QStringLiteral("Oprava mostu & vozovky"));
    EXPECT_DOUBLE_EQ(r->time1, *vx::engine::dayCount(QDateTime(QDate(2026, 3, 2), QTime(0, 0))));
    EXPECT_DOUBLE_EQ(r->timeodjezdu, *vx::engine::dayCount(QDateTime(QDate(2026, 3, 20), QTime(18, 30))));
    // Points keep the file's order (poradi 3, 1, 2 goes into the weight, it does not sort) and
    // take their ids before their detour.
    std::vector<QString> names;
    std::vector<int> orders, ids;
    for (TRouteStop* s : r->stops->Items()) {
        names.push_back(s->name);
        orders.push_back(s->g);
        ids.push_back(s->id);
        EXPECT_EQ(r->stops->FindByKey(QString::number(s->id)), s);
    }
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("Humpolec"), QStringLiteral("Větrný Jeníkov"),
                                           QStringLiteral("Jihlava")}));
    EXPECT_EQ(orders, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(ids, (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(r->stops->First()->idx, QStringLiteral("-680000"));
    EXPECT_EQ(r->stops->First()->idy, QStringLiteral("-1120000"));
    EXPECT_EQ(r->id, 13);
    EXPECT_EQ(d.Detours1.FindByKey(QStringLiteral("13")), r);

    // A header row that no point names: a detour without stops; empty cells give empty values.
    TRoute* empty = d.Detours1.Items()[1];
    EXPECT_EQ(empty->name, QStringLiteral("Bez bodů"));
    EXPECT_EQ(empty->StopCount(), 0);
    EXPECT_EQ(empty->driver, QString());
    EXPECT_EQ(empty->time1, 0);
    EXPECT_EQ(empty->id, 14);
    EXPECT_EQ(d.NumberCounter, 15);
    EXPECT_EQ(d.Detours2.Count(), 0);

    // Loaded again: one copy, new ids.
    ASSERT_TRUE(load(d.Detours1));
    EXPECT_EQ(d.Detours1.Count(), 2);
    EXPECT_EQ(d.Detours1.First()->StopCount(), 3);
    // The three points took 15 to 17 in this second load, so their detour gets 18; ids of the
    // replaced detours are not used again.
    EXPECT_EQ(d.Detours1.First()->id, 18);
}

TEST_F(Detours, AMissingFileLeavesTheSetEmpty)
{
    // Set 1 has files of its own names; the set-0 files do not fill it.
    copy("objizdky1.xml");
    copy("objizdky2.xml");
    // A missing file is no error: the read succeeds and the set is just empty, unlike the
    // unreadable files of the next test.
    EXPECT_TRUE(load(d.Detours2, 1));
    EXPECT_EQ(d.Detours2.Count(), 0);
    // The file numbered 2 holds the header rows and the one numbered 1 the points, so the numbers
    // run against the order of reading.
    EXPECT_EQ(detourFiles(1, dir.path()).header, dir.filePath(QStringLiteral("objizdkyv2.xml")));
    EXPECT_EQ(detourFiles(1, dir.path()).points, dir.filePath(QStringLiteral("objizdkyv1.xml")));

    // The point file alone: nothing, and a set loaded before is emptied.
    ASSERT_TRUE(load(d.Detours1));
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("objizdky2.xml"))));
    EXPECT_TRUE(load(d.Detours1));
    EXPECT_EQ(d.Detours1.Count(), 0);
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(Detours, AnUnreadableFileLeavesTheSetEmptyAndIsNamed)
{
    copy("objizdky2.xml");
    copy("objizdky1.xml");
    // A sound load comes first, so that the first bad case has detours to lose.
    ASSERT_TRUE(load(d.Detours1));
    QFile::remove(dir.filePath(QStringLiteral("objizdky2.xml")));
    QFile::remove(dir.filePath(QStringLiteral("objizdky1.xml")));
    // Each case spoils one file of the pair and leaves the other sound: broken XML for the points,
    // plain text for the header, and header data in place of the points.
    const struct {
        const char* file;
        QByteArray bytes;
    } cases[] = {
        {"objizdky1.xml", "<xml><broken"},
        {"objizdky2.xml", "not a recordset"},
        // A sound recordset without the point columns.
        {"objizdky1.xml",
         vx::test::readFileBytes(vx::test::testDataPath(QStringLiteral("detours/objizdky2.xml")))},
    };
    for (const auto& c : cases) {
        // Every round starts with both sound files and replaces one. Both are removed at the end
        // of the round, as the next copy would fail on names that still exist.
        copy("objizdky2.xml");
        copy("objizdky1.xml");
        QFile::remove(dir.filePath(QLatin1String(c.file)));
        write(c.file, c.bytes);
        EXPECT_FALSE(load(d.Detours1)) << c.file;
        EXPECT_EQ(d.Detours1.Count(), 0);
        // The message has to name the spoilt file of the two, so that the user knows which one to
        // replace.
        EXPECT_TRUE(error.contains(QLatin1String(c.file))) << error.toStdString();
        QFile::remove(dir.filePath(QStringLiteral("objizdky2.xml")));
        QFile::remove(dir.filePath(QStringLiteral("objizdky1.xml")));
    }
}

} // namespace
