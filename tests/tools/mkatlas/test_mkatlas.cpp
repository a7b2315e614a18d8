// The demo atlas of data/: its writers, its reproducibility, its route network against the
// expected routes, and its installation keys through the coordinate library.

#include "common/TestSupport.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

// An unset VEXLOR_SOURCE_DIR gives an empty string here, so dataDir() becomes plain "/data" and
// the reads fail instead of falling back to another tree.
QString sourceDir()
{
    return qEnvironmentVariable("VEXLOR_SOURCE_DIR");
}
QString dataDir()
{
    return sourceDir() + QStringLiteral("/data");
}
QString tool(const char* name)
{
    return qEnvironmentVariable("VEXLOR_BIN_DIR") + QLatin1Char('/') + QLatin1String(name);
}

// The exit code stays -1 and both texts stay empty when the program did not start, ran out of time
// or crashed. No test expects -1, so such a run fails the first check of its exit code.
struct ToolRun {
    int exitCode = -1;
    QString out, err;
};

// Starts the program without a shell, so arguments need no quoting, and blocks until it ends or
// the timeout in milliseconds passes. On a timeout the process is still running when p goes out of
// scope; the destructor of QProcess then kills it.
ToolRun run(const QString& program, const QStringList& arguments, int timeout = 120000)
{
    QProcess p;
    p.start(program, arguments);
    ToolRun r;
    // A crashed program counts as finished too, hence the second test: exitCode() means something
    // only after a normal exit.
    if (!p.waitForFinished(timeout) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

ToolRun python(const char* script, const QStringList& arguments)
{
    return run(QStringLiteral("python3"),
               QStringList{sourceDir() + QStringLiteral("/tools/mkatlas/") + QLatin1String(script)} +
                   arguments);
}

// Gives paths relative to the root, so that two trees in different places can be compared as
// lists. The iterator promises no order, which is why the list is sorted. Hidden files are left
// out, as the filter does not ask for them.
QStringList filesUnder(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

// Text that does not parse gives an empty object. Its "cases" are then an empty array, and the
// test that reads them stops at its check of the count.
QJsonObject expectedRoutes()
{
    const QByteArray bytes =
        vx::test::readFileBytes(dataDir() + QStringLiteral("/atlas/czrep/net/routes.json"));
    return QJsonDocument::fromJson(bytes).object();
}

// The edge codes that routecli lists, in travel order.
std::vector<std::uint32_t> routeEdges(const QString& output)
{
    // A "points" line adds the one code that it names. A line with " edges count " adds all the
    // numbers after its second colon: from "a: b edges count 3: 10 20 30" come 10, 20 and 30.
    // Other lines are passed over.
    std::vector<std::uint32_t> edges;
    static const QRegularExpression points(QStringLiteral("points code (\\d+)"));
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = points.match(line);
        if (m.hasMatch()) {
            edges.push_back(m.captured(1).toUInt());
        } else if (line.contains(QLatin1String(" edges count "))) {
            for (const QString& code :
                 line.section(QLatin1Char(':'), 2).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                edges.push_back(code.toUInt());
        }
    }
    return edges;
}

} // namespace

TEST(DemoAtlas, WritersPassTheirSelfTest)
{
    QTemporaryDir dir;
    const ToolRun r = python("mkatlas.py", {QStringLiteral("--selftest"), dir.path()});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("selftest: ok"))) << r.out.toStdString();
}

TEST(DemoAtlas, GeneratorRebuildsDataByteForByte)
{
    QTemporaryDir dir;
    const ToolRun r = python("demo.py", {dir.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The generator's part of data/: the files at its top and the atlas; other folders there
    // (the information panel's pages, ...), the layout editor's catalogue and the rate files with
    // their README are kept by hand.
    static const QStringList byHand = {QStringLiteral("Layoutor.xml"), QStringLiteral("Sazby.xml"),
                                       QStringLiteral("PHM.xml"), QStringLiteral("README.md")};
    QStringList kept = filesUnder(dataDir());
    // Drops files in folders other than atlas/ and the files named in byHand. The names are
    // compared with the whole relative path, so "README.md" at the top is dropped, while a file of
    // that name below atlas/ would stay and have to be generated.
    kept.removeIf([](const QString& file) {
        return (file.contains(QLatin1Char('/')) && !file.startsWith(u"atlas/")) || byHand.contains(file);
    });
    const QStringList written = filesUnder(dir.path());
    // Both lists are sorted, so this one comparison finds a file too many as well as one too few.
    // It stops the test, because the loop below opens each name on both sides.
    ASSERT_EQ(written, kept);
    qint64 total = 0;
    for (const QString& file : written) {
        const QByteArray a = vx::test::readFileBytes(dir.filePath(file));
        total += a.size();
        // Comparing inside EXPECT_TRUE makes a failure print the file's name; EXPECT_EQ would
        // print both contents.
        EXPECT_TRUE(a == vx::test::readFileBytes(dataDir() + QLatin1Char('/') + file)) << file.toStdString();
    }
    // The limit of 2 MiB, or 2097152 bytes, holds for all generated files together.
    EXPECT_LT(total, 2 * 1024 * 1024);
}

TEST(DemoAtlas, EveryExpectedRouteCostsWhatTheIndependentSearchFound)
{
    const QJsonObject routes = expectedRoutes();
    const QString net = dataDir() + QLatin1Char('/') + routes[QStringLiteral("network")].toString();
    const QJsonArray cases = routes[QStringLiteral("cases")].toArray();
    // Fixes the number of cases, so one dropped from the file is noticed, and lets the checks
    // after the loop use cases 0 and 3 without testing the size.
    ASSERT_EQ(cases.size(), 36);
    std::vector<std::vector<std::uint32_t>> edges;
    for (const QJsonValue& v : cases) {
        const QJsonObject c = v.toObject();
        QStringList args{QStringLiteral("--net"), net};
        for (const QJsonValue& a : c[QStringLiteral("args")].toArray())
            args << a.toString();
        const ToolRun r = run(tool("routecli"), args);
        SCOPED_TRACE((c[QStringLiteral("from")].toString() + QStringLiteral(" -> ") +
                      c[QStringLiteral("to")].toString() + QStringLiteral(", mode ") +
                      QString::number(c[QStringLiteral("mode")].toInt()))
                         .toStdString());
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // The line breaks on both sides make the whole line match; without the last one, an
        // expected cost of 120 would also accept "cost 1205".
        EXPECT_TRUE(r.out.contains(QStringLiteral("\ncost %1\n").arg(c[QStringLiteral("cost")].toInteger())))
            << r.out.toStdString();
        // A failed assertion above leaves the test, so no case is skipped and edges[i] belongs to
        // cases[i].
        edges.push_back(routeEdges(r.out));
    }

    // The first pair runs through the patch's motorway junction: off one one-way ramp, and back
    // on another.
    const QJsonObject ramp = routes[QStringLiteral("ramp")].toObject();
    auto codes = [](const QJsonArray& a) {
        std::set<std::uint32_t> s;
        for (const QJsonValue& v : a)
            s.insert(std::uint32_t(v.toInteger()));
        return s;
    };
    const std::set<std::uint32_t> there = codes(ramp[QStringLiteral("there")].toArray()),
                                  back = codes(ramp[QStringLiteral("back")].toArray());
    // Makes sure that case 3 ends where case 0 starts, as the checks below treat the two as a
    // journey there and back. Reordering the cases in the file would break this.
    EXPECT_EQ(cases[0].toObject()[QStringLiteral("from")], cases[3].toObject()[QStringLiteral("to")]);
    for (std::uint32_t code : there)
        EXPECT_NE(std::count(edges[0].begin(), edges[0].end(), code), 0) << code;
    for (std::uint32_t code : back)
        EXPECT_NE(std::count(edges[3].begin(), edges[3].end(), code), 0) << code;
    // The way back may use none of the ramp edges of the way there; finding its own ramp would not
    // prove that.
    for (std::uint32_t code : edges[3])
        EXPECT_EQ(there.count(code), 0u) << code;
    // Going back must not be the same edges in reverse: with 1, 2, 3 there, a way back of 3, 2, 1
    // fails.
    EXPECT_NE(edges[0], std::vector<std::uint32_t>(edges[3].rbegin(), edges[3].rend()));
}

TEST(DemoAtlas, MrfdumpPrintsEveryAreaWithoutDiagnostic)
{
    const ToolRun r = run(tool("mrfdump"), {dataDir() + QStringLiteral("/atlas/czrep/net/czrep.mrf")});
    ASSERT_EQ(r.exitCode, 0);
    // Diagnostics are looked for on the error output, since the exit code alone would not show
    // them.
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    QStringList areas;
    for (const QString& line : r.out.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("area ")))
            areas << line.section(QLatin1Char(' '), 1, 1);
    // Sorted as text, which is enough for a comparison with the list below. A repeated area would
    // stay in the list twice and fail.
    areas.sort();
    EXPECT_EQ(areas, (QStringList{"1", "11", "12", "13", "14", "15", "16"}));
    EXPECT_TRUE(r.out.contains(QLatin1String("area 1 \"Bautzen\" map \"CzRep\" country 2 recount 10")));
}

TEST(DemoAtlas, InstalledKeysConvertTheBusStopBothWays)
{
    // Has to exist before the keys are installed and to live to the end of the test: coordcli, a
    // process of its own, finds the keys through this folder.
    vx::test::ScopedSettingsFolder settings;
    QString error;
    ASSERT_TRUE(vx::test::installDemoAtlasKeys(&error)) << error.toStdString();
    // The first row converts to degrees and the third gives the same point in degrees, minutes and
    // seconds: 0.191821 degrees are 11.50926 minutes, and 0.50926 minutes are 30.6 seconds. The
    // second row goes back from slightly different degrees and still lands on the same whole
    // numbers. The third also writes the atlas name in lower case.
    const struct {
        QStringList args;
        const char* expected;
    } cases[] = {
        {{"CzRep", "1", "6", "-7489", "-15021"}, "51.191821\t14.412412\n"},
        {{"CzRep", "6", "1", "51.1918093", "14.4124706"}, "-7489\t-15021\n"},
        {{"czrep", "1", "2", "-7489", "-15021"}, "51°11'30.6\"\t14°24'44.7\"\n"},
    };
    for (const auto& c : cases) {
        const ToolRun r = run(tool("coordcli"), c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args.join(' ').toStdString() << r.err.toStdString();
        EXPECT_EQ(r.out.toStdString(), c.expected) << c.args.join(' ').toStdString();
    }
    // The keys point into data/.
    using vx::registry::Root;
    for (const char* key : {"SOFTWARE\\Lomaxa\\Routing\\2.0\\CzRep", "SOFTWARE\\Lomaxa\\Kartovia 9.0\\Afd"}) {
        const auto path =
            vx::registry::readValue(Root::LocalMachine, QLatin1String(key), QStringLiteral("DataPath"));
        ASSERT_TRUE(path.has_value()) << key;
        EXPECT_TRUE(QFileInfo::exists(path->text)) << path->text.toStdString();
    }
    for (const char* version : {"8.0", "9.0"}) {
        const QString key =
            QStringLiteral("SOFTWARE\\Lomaxa\\Kartovia %1\\Data\\CzRep").arg(QLatin1String(version));
        const auto name = vx::registry::readValue(Root::LocalMachine, key, QStringLiteral("Name"));
        ASSERT_TRUE(name.has_value()) << version;
        EXPECT_EQ(name->text, QStringLiteral("Ukázkový atlas"));
        const auto cfg = vx::registry::readValue(Root::LocalMachine, key, QStringLiteral("CfgPath"));
        ASSERT_TRUE(cfg.has_value());
        EXPECT_TRUE(QFileInfo::exists(cfg->text + QStringLiteral("/01czrep.ldf")));
    }
}

TEST(DemoAtlas, InstallRefusesAFolderWithoutTheDemo)
{
    QTemporaryDir dir;
    const ToolRun r = python("install.py", {dir.path()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    const ToolRun one = python("install.py", {dataDir(), QStringLiteral("--version"), QStringLiteral("80")});
    ASSERT_EQ(one.exitCode, 0);
    EXPECT_TRUE(one.out.contains(QLatin1String("Kartovia 8.0\\Data\\CzRep]")));
    EXPECT_FALSE(one.out.contains(QLatin1String("Kartovia 9.0\\Data")));
    EXPECT_TRUE(one.out.contains(QLatin1String("Kartovia 9.0\\Afd]")));
}
