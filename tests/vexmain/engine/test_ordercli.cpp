/*
 * Runs the built ordercli program as a child process and checks its exit code, standard output and
 * standard error, then calls the TSPLIB reader and the tour functions directly. The process tests
 * go through runCli, and lengths turns the printed tours into numbers to compare with known
 * optima. Nodes count from 1 in the printed tours and from 0 in the library calls. The process
 * tests need VEXLOR_BIN_DIR in the environment to find the program.
 */
#include "common/TestSupport.h"
#include "tools/ordercli/pointrun.h"
#include "tools/ordercli/tsplib.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace vx::ordercli;

struct CliResult {
    // Stays -1 when the program did not finish, so it cannot match the codes 0, 1 and 2 expected
    // below.
    int exitCode = -1;
    QString out, err;
};

CliResult runCli(const QStringList& args)
{
    QProcess p;
    p.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + QStringLiteral("/ordercli"), args);
    CliResult r;
    // Two minutes bound the run; a program that cannot be started also ends here, with both texts
    // empty.
    if (!p.waitForFinished(120000))
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The lengths printed after every tour, and a check that each tour visits 1..n once.
std::vector<qint64> lengths(const QString& out, int n)
{
    std::vector<qint64> found;
    const QStringList lines = out.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(QLatin1String("tour ")))
            continue;
        QStringList numbers = lines[i].mid(5).split(QLatin1Char(' '));
        std::vector<int> tour;
        for (const QString& s : numbers)
            tour.push_back(s.toInt());
        std::sort(tour.begin(), tour.end());
        // Sorted numbers are compared with 1..n, so "tour 2 1 4 3" passes for n = 4. A tour that
        // is too short yields -1 from the first missing position on and fails, without a read past
        // its end.
        for (int k = 0; k < n; ++k)
            EXPECT_EQ(k < int(tour.size()) ? tour[k] : -1, k + 1) << lines[i].toStdString();
        // The length has to stand directly below its tour; a tour on the last line is matched
        // against an empty string and fails.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^length (\\d+)$"))
                                              .match(i + 1 < lines.size() ? lines[i + 1] : QString());
        EXPECT_TRUE(m.hasMatch()) << out.toStdString();
        // Without a match the captured text is empty and 0 is added, so the number of entries
        // still equals the number of tours.
        found.push_back(m.captured(1).toLongLong());
    }
    return found;
}

TEST(OrderCli, ExactOnBurma14IsOptimal)
{
    const CliResult r = runCli({vx::test::testDataPath("tsplib/burma14.tsp"), "--exact"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(lengths(r.out, 14), std::vector<qint64>{3323});
}

TEST(OrderCli, InsertionOnBerlin52WithinFifteenPercent)
{
    const CliResult r = runCli({vx::test::testDataPath("tsplib/berlin52.tsp"), "--insertion"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const std::vector<qint64> found = lengths(r.out, 52);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_GE(found[0], 7542);
    // Integer arithmetic gives 867330 / 100 = 8673 as the upper limit; 7542 is the optimal length
    // of berlin52.
    EXPECT_LE(found[0], 7542 * 115 / 100);
}

TEST(OrderCli, HugeCoordinatesAreRefusedAndTheDefaultRunEnds)
{
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"tsplib/huge_euc2d.tsp", "Souřadnice uzlů jsou příliš velké"},
        {"tsplib/huge_geo.tsp", "Souřadnice GEO uzlu 2 (3e+12) leží mimo rozsah."},
    };
    for (const auto& c : cases) {
        const CliResult r = runCli({vx::test::testDataPath(c.file)});
        EXPECT_EQ(r.exitCode, 1) << c.file;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }

    // Both orderings by default: the exact search is left out for 52 nodes, and says so.
    const CliResult r = runCli({vx::test::testDataPath("tsplib/berlin52.tsp")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("exact: přesné řazení se pro 52 uzlů nespouští")))
        << r.out.toStdString();
    // Only the insertion tour is printed, hence one length where a small file gives two.
    EXPECT_EQ(lengths(r.out, 52).size(), 1u);

    // Named, the exact search is refused for more nodes than it can order in any time.
    const CliResult exact = runCli({vx::test::testDataPath("tsplib/berlin52.tsp"), "--exact"});
    EXPECT_EQ(exact.exitCode, 1);
    EXPECT_TRUE(
        exact.err.startsWith(QStringLiteral("Přesné řazení (--exact) je jen pro nejvýše 16 uzlů, soubor "
                                            "jich má 52")))
        << exact.err.toStdString();
    EXPECT_TRUE(exact.out.isEmpty()) << exact.out.toStdString();
}

TEST(OrderCli, PlainPointsRunBothOrderings)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("points.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A comment line, a blank line and both separators, space and comma, must still give four
    // points.
    f.write("# a square walked crosswise\n0 0\n100 100\n0,100\n\n100 0\n");
    // Closing flushes the text to disk before the child process reads it.
    f.close();
    const CliResult r = runCli({path, "--depart", "0,-10"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // exact: departure 10 and three sides of 100; insertion is no better
    const std::vector<qint64> found = lengths(r.out, 4);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], 310);
    EXPECT_GE(found[1], 310);

    // WriteOnly truncates, so the second text replaces the first.
    f.open(QIODevice::WriteOnly);
    f.write("0 0\nten 5\n");
    f.close();
    const CliResult bad = runCli({path});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("Řádek 2"))) << bad.err.toStdString();
    // The file still holds the bad line, yet the unknown option decides the exit code: 2 for wrong
    // usage, 1 for unusable data.
    EXPECT_EQ(runCli({path, "--bogus"}).exitCode, 2);
}

TEST(Tsplib, ReadsHeaderAndNodeQuirks)
{
    TspInstance t;
    QString error;
    ASSERT_TRUE(parseTsplib("NAME : x\nEDGE_WEIGHT_TYPE : EUC_2D\nDIMENSION: 3\nNODE_COORD_SECTION\n"
                            " 1 0.0 0.0  \n2 3.0 4.0\n3   6 8\nEOF",
                            &t, &error))
        << error.toStdString();
    EXPECT_EQ(t.name, QStringLiteral("x"));
    EXPECT_EQ(t.x.size(), 3u);
    EXPECT_EQ(tsplibDistance(t, 0, 1), 5);
    // The tour is closed: 5 + 5 + 10 for the way back from (6, 8) to the origin.
    EXPECT_EQ(tourLength(t, {0, 1, 2}), 20);

    const char* bad[] = {
        "NODE_COORD_SECTION\n1 0 0\n",                                         // no weight type
        "EDGE_WEIGHT_TYPE: ATT\nNODE_COORD_SECTION\n1 0 0\n",                  // unsupported
        "EDGE_WEIGHT_TYPE: EUC_2D\nDIMENSION: 2\nNODE_COORD_SECTION\n1 0 0\n", // count
        "EDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n1 0 x\n",               // coordinate
    };
    for (const char* text : bad)
        EXPECT_FALSE(parseTsplib(text, &t, &error)) << text;

    // Nodes at one place: rounding must not carry the GEO cosine beyond 1.
    ASSERT_TRUE(
        parseTsplib("EDGE_WEIGHT_TYPE: GEO\nNODE_COORD_SECTION\n1 49.59 17.15\n2 49.59 17.15\n", &t, &error));
    // The GEO rule adds 1 before truncating, so two nodes at one place are 1 apart; a cosine just
    // above 1 would make the arc cosine NaN.
    EXPECT_EQ(tsplibDistance(t, 0, 1), 1);
}

TEST(Tsplib, GeoDistancesFollowTheTsplibRule)
{
    TspInstance t;
    QString error;
    ASSERT_TRUE(readTsplib(vx::test::testDataPath("tsplib/burma14.tsp"), &t, &error)) << error.toStdString();
    ASSERT_EQ(t.weight, EdgeWeight::Geo);
    // The published optimal tour of burma14.
    EXPECT_EQ(tourLength(t, {0, 1, 13, 2, 3, 4, 5, 11, 6, 12, 7, 10, 8, 9}), 3323);
    const std::vector<int> tour = insertionTour(t);
    EXPECT_EQ(tour.size(), 14u);
    EXPECT_GE(tourLength(t, tour), 3323);
}

} // namespace
