// The graphic files of the demo atlas against the independent Python side of tools/mkatlas:
// the writer rebuilds them byte for byte from their object lists, the reader reads what
// mkatlas's own reader reads, and mapcli grfdump prints the checked-in texts.

#include "GfsFixture.h"
#include "mapengine/PackedValue.h"

#include "common/TestSupport.h"
#include "mapengine/lxuseful/CGrgFile.h"
#include "mapengine/lxuseful/objtypes.h"
#include "platform/text/Cp1250.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace lxuseful_test;

namespace {

// An unset variable gives an empty string, and the paths built from it would then start at the
// root folder.
QString sourceDir()
{
    return qEnvironmentVariable("VEXLOR_SOURCE_DIR");
}

// Takes a path below data/, the same form as the keys of objectLists, so a key can be passed
// straight in.
QString demoFile(const QString& relative)
{
    return sourceDir() + QStringLiteral("/data/") + relative;
}

// The exit code stays -1 when the program did not start, crashed or ran out of time, so tests can
// tell that from a code the program returned itself.
struct ToolRun {
    int exitCode = -1;
    QByteArray out, err;
};

// Waits for the end before reading, so both outputs are complete. After a failed run they stay
// empty, and only the exit code tells of it.
ToolRun run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    ToolRun r;
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Text that is not valid JSON gives an empty object, not an error, so callers notice it by missing
// keys or a wrong count.
QJsonObject readJson(const QString& path)
{
    return QJsonDocument::fromJson(vx::test::readFileBytes(path)).object();
}

// The demo's object lists (tools/mkatlas/grfobjects.py), by path below data/.
std::map<QString, QJsonObject> objectLists(const QTemporaryDir& dir)
{
    // The script writes one JSON file per demo file into the folder, in the same subfolders as
    // below data/.
    const ToolRun r = run(QStringLiteral("python3"),
                          {sourceDir() + QStringLiteral("/tools/mkatlas/grfobjects.py"), dir.path()});
    // A failure is noted but the function goes on, since it has to return a map; the caller's
    // check of the number of lists then ends the test.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    std::map<QString, QJsonObject> lists;
    QDirIterator it(dir.path(), {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString relative = QDir(dir.path()).relativeFilePath(path);
        // Cuts ".json", five characters, so that "name.grf.json" becomes the path of the graphic
        // file it describes.
        relative.chop(5);
        lists[relative] = readJson(path);
    }
    return lists;
}

// Puts the objects into a new set and runs the writer over them in list order. The elements are
// only class numbers and indexes into that set, so it has to live until the writing is done; the
// returned bytes are independent of it.
QByteArray writeList(const QJsonArray& objects, const QString& name)
{
    ScopedGFs s;
    std::vector<Element> elements;
    for (const QJsonValue& o : objects)
        elements.push_back(addJsonObject(s.set, o.toObject()));
    const WriteRun r = writeObjects(s.set, elements, tempPath(name));
    EXPECT_EQ(r.quit, 1) << name.toStdString();
    return r.bytes;
}

// The member images of a group file, by name as stored.
std::map<QByteArray, QByteArray> members(const QString& path)
{
    // Names that occur twice would fall together in the map, which the caller's comparison of
    // counts would show.
    std::map<QByteArray, QByteArray> out;
    CGrgFile grg;
    EXPECT_TRUE(grg.Open(path));
    for (int i = 0; i < int(grg.GetMembers().size()); ++i) {
        QByteArray image;
        EXPECT_TRUE(grg.ReadMember(i, image));
        // Builds the key from a zero-terminated name, in the file's own encoding and letter case.
        out[QByteArray(grg.GetMembers()[std::size_t(i)].Name)] = image;
    }
    return out;
}

} // namespace

TEST(DemoAtlasGraphics, WriterRebuildsEveryDemoFileByteForByte)
{
    QTemporaryDir dir;
    const auto lists = objectLists(dir);
    // Nineteen graphic files and one group file; the counters at the end of the test confirm the
    // split.
    ASSERT_EQ(lists.size(), 20u);
    int files = 0, groupMembers = 0;
    for (const auto& [relative, list] : lists) {
        SCOPED_TRACE(relative.toStdString());
        // A list with "objects" describes a single graphic file, any other one a group file with
        // an object list for each member.
        if (list.contains(QStringLiteral("objects"))) {
            // Compared inside EXPECT_TRUE, so a difference is not printed as two long runs of
            // binary bytes.
            EXPECT_TRUE(writeList(list[QStringLiteral("objects")].toArray(), QStringLiteral("demo.grf")) ==
                        vx::test::readFileBytes(demoFile(relative)));
            ++files;
            continue;
        }
        const auto stored = members(demoFile(relative));
        const QJsonArray listed = list[QStringLiteral("members")].toArray();
        // With equal counts and each listed name found below, the group file has no member that
        // the list lacks.
        ASSERT_EQ(std::size_t(listed.size()), stored.size());
        for (const QJsonValue& m : listed) {
            // The group file stores names as Windows-1250 bytes, while JSON gives Unicode text.
            const QByteArray name = vx::text::toCp1250(m[QStringLiteral("name")].toString());
            // Has to stop the test here, because at() below throws for a name that is not there.
            ASSERT_EQ(stored.count(name), 1u) << name.toStdString();
            EXPECT_TRUE(writeList(m[QStringLiteral("objects")].toArray(), QStringLiteral("member.grf")) ==
                        stored.at(name))
                << name.toStdString();
            ++groupMembers;
        }
    }
    // Guards against lists that are empty or of the wrong kind, for which the loops would pass
    // without comparing anything.
    EXPECT_EQ(files, 19);
    EXPECT_EQ(groupMembers, 40);
}

TEST(DemoAtlasGraphics, ReaderReadsWhatTheIndependentReaderReads)
{
    // tools/mkatlas/grf.py decodes with its own reader; every demo file is read into a feature set
    // and compared object by object.
    QStringList files;
    QDirIterator it(demoFile(QStringLiteral("atlas")), {QStringLiteral("*.grf")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // Directory iteration has no fixed order; sorting keeps the order of the checks the same on
    // each run.
    files.sort();
    ASSERT_EQ(files.size(), 19);
    // One run of the independent reader for all files: {path: objects}.
    const QString script =
        QStringLiteral("import json, sys\n"
                       "sys.path.insert(0, sys.argv[1])\n"
                       "import grf\n"
                       "print(json.dumps({p: grf.read_grf(open(p, 'rb').read()) for p in sys.argv[2:]}))\n");
    // With -c, Python's argv[0] is "-c" itself, so the tools folder is argv[1] and the files start
    // at argv[2], as the script expects.
    const ToolRun dump = run(
        QStringLiteral("python3"),
        QStringList{QStringLiteral("-c"), script, sourceDir() + QStringLiteral("/tools/mkatlas")} + files);
    ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    const QJsonObject all = QJsonDocument::fromJson(dump.out).object();
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        const QJsonArray expected = all[path].toArray();
        // A path missing from the output also gives an empty array, so this catches a file the
        // Python side did not report.
        ASSERT_FALSE(expected.isEmpty());
        const QByteArray bytes = vx::test::readFileBytes(path);
        ScopedGFs s;
        ASSERT_EQ(ReadGrfToGFs(&s.set, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                               std::size_t(bytes.size())),
                  GrfOk);
        // The Python list mixes the classes in file order, while the set has one array per class.
        // Each class therefore has its own position: a point, a line and a point are compared with
        // Pnt[0], Vec[0] and Pnt[1].
        std::uint32_t pnt = 0, rct = 0, vec = 0, txt = 0;
        for (const QJsonValue& v : expected) {
            const QJsonObject o = v.toObject();
            const auto type = std::uint16_t(o[QStringLiteral("type")].toInt());
            const auto code = std::uint32_t(o[QStringLiteral("code")].toInteger());
            // An object without a label gives an empty string here, and the set's label text must
            // be empty for it too.
            const QString label = o[QStringLiteral("label")].toString();
            switch (ObjClassNumber(type)) {
            case GfClassPoint: {
                // Checked before the access, so that an object missing from the set ends the test
                // instead of reading beyond the array. The other classes do the same.
                ASSERT_LT(pnt, s.set.PntNum);
                const GfPnt& p = s.set.Pnt[pnt++];
                EXPECT_EQ(p.Head.Type, type);
                EXPECT_EQ(vxtest::packed(p.Head.Code), code);
                EXPECT_EQ(p.X, o[QStringLiteral("x")].toInt());
                EXPECT_EQ(p.Y, o[QStringLiteral("y")].toInt());
                break;
            }
            case GfClassRect: {
                ASSERT_LT(rct, s.set.RctNum);
                const GfRct& r = s.set.Rct[rct++];
                const QJsonArray box = o[QStringLiteral("rect")].toArray();
                EXPECT_EQ(vxtest::packed(r.Head.Code), code);
                EXPECT_EQ((std::vector<int>{r.X1, r.Y1, r.X2, r.Y2}),
                          (std::vector<int>{box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt()}));
                EXPECT_EQ(GfLabelText(s.set, r.Label), label);
                break;
            }
            case GfClassVec: {
                ASSERT_LT(vec, s.set.VecNum);
                const GfVec& l = s.set.Vec[vec++];
                EXPECT_EQ(l.Head.Type, type);
                EXPECT_EQ(vxtest::packed(l.Head.Code), code);
                std::vector<POINT> points;
                for (const QJsonValue& p : o[QStringLiteral("points")].toArray())
                    points.push_back({p.toArray()[0].toInt(), p.toArray()[1].toInt()});
                // Takes the Count points from First on out of the shared coordinate array. The
                // vectors compare through the POINT operator of the test fixture.
                EXPECT_EQ(std::vector<POINT>(s.set.VecFld + l.First, s.set.VecFld + l.First + l.Count),
                          points);
                EXPECT_EQ(GfLabelText(s.set, l.Label), label);
                break;
            }
            // Texts are handled here, and so would be a type of no known class, which would then
            // fail against the next text.
            default: {
                ASSERT_LT(txt, s.set.TxtNum);
                const GfTxt& t = s.set.Txt[txt++];
                EXPECT_EQ(vxtest::packed(t.Head.Code), code);
                EXPECT_EQ(vxtest::packed(t.X), o[QStringLiteral("x")].toInt());
                EXPECT_EQ(vxtest::packed(t.Y), o[QStringLiteral("y")].toInt());
                EXPECT_EQ(t.Angle, o[QStringLiteral("angle")].toInt());
                EXPECT_EQ(GfLabelText(s.set, t.Label), label);
                break;
            }
            }
        }
        // No position can exceed its array's count after the checks above, so equal sums mean that
        // each array was used up and the reader made no extra objects.
        EXPECT_EQ(pnt + rct + vec + txt, s.set.PntNum + s.set.RctNum + s.set.VecNum + s.set.TxtNum);
    }
}

// Runs the real command line tool and compares its whole output with stored text, once for a
// graphic file and once for a member of a group file.
TEST(DemoAtlasGraphics, GrfdumpPrintsTheCheckedInTexts)
{
    const struct {
        QStringList arguments;
        const char* expectation;
    } cases[] = {
        {{QStringLiteral("atlas/czrep/ext/bzsilnic.grf")}, "lxuseful/bzsilnic.grfdump.txt"},
        {{QStringLiteral("atlas/common/ulice.grg"), QStringLiteral("HABRINOV")},
         "lxuseful/habrinov.grfdump.txt"},
    };
    for (const auto& c : cases) {
        QStringList arguments{QStringLiteral("grfdump"), demoFile(c.arguments[0])};
        // Whatever follows the file name is passed on unchanged: nothing for the first case, the
        // member name for the second.
        arguments += c.arguments.mid(1);
        const ToolRun r = run(qEnvironmentVariable("VEXLOR_BIN_DIR") + QStringLiteral("/mapcli"), arguments);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QByteArray expected =
            vx::test::readFileBytes(vx::test::testDataPath(QLatin1String(c.expectation)));
        // Without this, a missing expectation file would match a tool that prints nothing.
        ASSERT_FALSE(expected.isEmpty()) << c.expectation;
        EXPECT_EQ(r.out.toStdString(), expected.toStdString()) << c.expectation;
    }

    const ToolRun missing =
        run(qEnvironmentVariable("VEXLOR_BIN_DIR") + QStringLiteral("/mapcli"),
            {QStringLiteral("grfdump"), demoFile(QStringLiteral("atlas/common/ulice.grg")),
             QStringLiteral("Nikde")});
    // A member that does not exist must give exit code 1 and be named in the error output. A tool
    // that did not run at all leaves -1 and fails here.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("Nikde")) << missing.err.toStdString();
}
