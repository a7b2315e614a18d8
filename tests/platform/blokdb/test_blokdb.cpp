// The table reader against tables written by the independent Python writer
// (tools/netgen/blokdb.py), and against damaged copies of them.
#include "platform/blokdb/CBlokdbFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// Runs a generator script without leaving compiled files in the source tree.
void startPython(QProcess& p, const QStringList& args)
{
    // Starts from the system environment because setProcessEnvironment replaces the whole set; a
    // fresh one would leave Python without PATH and the rest.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("python3"), args);
}

// Without the variable, the scripts are looked for from the current directory, so the tests then
// have to run in the source root.
QString sourceDir()
{
    const QString dir = qEnvironmentVariable("VEXLOR_SOURCE_DIR");
    return dir.isEmpty() ? QStringLiteral(".") : dir;
}

// Runs tools/netgen/<script> with the arguments; the failure text when it does not succeed.
std::string runGenerator(const QString& script, const QStringList& args)
{
    QProcess p;
    startPython(p, QStringList{QDir(sourceDir()).filePath(QStringLiteral("tools/netgen/") + script)} + args);
    // Waits up to two minutes. This also returns false when python3 could not be started, so a
    // missing interpreter shows as "did not finish".
    if (!p.waitForFinished(120000))
        return "did not finish";
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return "failed: " + p.readAllStandardError().toStdString();
    return {};
}

// Runs the writer's self-test into `dir`; returns the table's path.
QString writeSelftest(const QString& dir)
{
    // An ASSERT cannot be used in a function that returns a value, so the path is returned even
    // after a failed run and the failure shows again when the caller opens the files.
    EXPECT_EQ(runGenerator(QStringLiteral("blokdb.py"), {QStringLiteral("--selftest"), dir}), "");
    return QDir(dir).filePath(QStringLiteral("selftest.bdb"));
}

// Generates the table once for a suite, since each run starts Python. The members are static
// because the suite set-up is. The tests only read the table and can run in any order. The derived
// fixture runs the same set-up again for its own suite, after this one has been torn down, and
// fills the same members anew.
class BlokdbSelftest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        table = writeSelftest(dir->path());
        // The script leaves a JSON file beside the table with the fields, records and seek
        // results. The expected values thus come from the writer and not from the reader under
        // test.
        QFile f(QDir(dir->path()).filePath(QStringLiteral("selftest.json")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        expected = new QJsonObject(QJsonDocument::fromJson(f.readAll()).object());
    }
    static void TearDownTestSuite()
    {
        delete expected;
        // Deleting the temporary directory object also removes the files in it.
        delete dir;
    }
    static QTemporaryDir* dir;
    static QString table;
    static QJsonObject* expected;
};
QTemporaryDir* BlokdbSelftest::dir = nullptr;
QString BlokdbSelftest::table;
QJsonObject* BlokdbSelftest::expected = nullptr;

std::string lower(const QString& s)
{
    return s.toLower().toStdString();
}
std::string upper(const QString& s)
{
    return s.toUpper().toStdString();
}

TEST_F(BlokdbSelftest, EveryRecordAndTypeReadsAsWritten)
{
    CBlokdbFile db;
    // The reader's calls report success as a non-zero number and failure as 0, which is why the
    // checks compare with 0 in both directions.
    ASSERT_NE(db.Open(table, 1), 0);
    const QJsonArray records = expected->value(QStringLiteral("records")).toArray();
    const QJsonArray fields = expected->value(QStringLiteral("fields")).toArray();
    ASSERT_EQ(db.GetRecordsCount(), std::uint32_t(records.size()));
    ASSERT_EQ(db.GetFieldCount(), fields.size());
    for (int r = 0; r < records.size(); ++r) {
        // The getters take only a field name and read from the current record, so it has to be
        // chosen first.
        ASSERT_NE(db.SetCurrentRecord(std::uint32_t(r), 0), 0);
        const QJsonObject rec = records[r].toObject();
        for (const auto& fv : fields) {
            const QString name = fv.toObject().value(QStringLiteral("name")).toString();
            const QString type = fv.toObject().value(QStringLiteral("type")).toString();
            const QJsonValue want = rec.value(name);
            // Names are asked in other letter cases than stored.
            const std::string asked = (r % 2) ? lower(name) : upper(name);
            SCOPED_TRACE(asked + " row " + std::to_string(r));
            if (type == QLatin1String("STRING")) {
                EXPECT_EQ(db.GetSTRINGText(asked), want.toString());
            } else if (type == QLatin1String("BINARY")) {
                // Starts at 99 so that a length of 0 can only come from the call itself.
                std::uint32_t n = 99;
                const unsigned char* p = db.GetBINARYValue(asked, &n);
                const QByteArray bytes = QByteArray::fromHex(want.toString().toLatin1());
                ASSERT_EQ(n, std::uint32_t(bytes.size()));
                EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(p), n), bytes);
            } else if (type == QLatin1String("FLOAT")) {
                // The JSON number is a double; it is narrowed to the 32 bits the field stores
                // before the exact comparison.
                EXPECT_EQ(db.GetFLOATValue(asked), float(want.toDouble()));
            } else if (type == QLatin1String("DOUBLE")) {
                EXPECT_EQ(db.GetDOUBLEValue(asked), want.toDouble());
            } else if (type == QLatin1String("INT")) {
                EXPECT_EQ(db.GetINTValue(asked), std::int32_t(want.toInteger()));
            } else if (type == QLatin1String("DWORD")) {
                // toInteger returns 64 bits, so a value such as 4294967295 arrives whole before
                // the cast.
                EXPECT_EQ(db.GetDWORDValue(asked), std::uint32_t(want.toInteger()));
            } else if (type == QLatin1String("WORD")) {
                EXPECT_EQ(db.GetWORDValue(asked), std::uint16_t(want.toInteger()));
            } else if (type == QLatin1String("BYTE")) {
                EXPECT_EQ(db.GetBYTEValue(asked), std::uint8_t(want.toInteger()));
            } else {
                ADD_FAILURE() << "unknown type";
            }
        }
    }
    // Past the end: 0, and the current record stays.
    EXPECT_EQ(db.SetCurrentRecord(db.GetRecordsCount(), 0), 0);
    // The largest possible number, which would slip through a bounds check that adds 1 and wraps
    // to 0.
    EXPECT_EQ(db.SetCurrentRecord(0xFFFFFFFFu, 0), 0);
    // The loop ended on the last record, and the two refused moves must leave it there.
    EXPECT_EQ(db.GetCurrentRecordNumber(), std::uint32_t(records.size() - 1));
}

TEST_F(BlokdbSelftest, MissingFieldsReadZeroOrEmpty)
{
    CBlokdbFile db;
    ASSERT_NE(db.Open(table, 1), 0);
    ASSERT_NE(db.SetCurrentRecord(0, 0), 0);
    EXPECT_EQ(db.GetDWORDValue("NOSUCH"), 0u);
    EXPECT_EQ(db.GetINTValue("NOSUCH"), 0);
    // CODE exists, so this fails if names are matched by their beginning only.
    EXPECT_EQ(db.GetWORDValue("CODEX"), 0u);
    EXPECT_EQ(db.GetBYTEValue(""), 0u);
    EXPECT_EQ(db.GetDOUBLEValue("NOSUCH"), 0.0);
    EXPECT_EQ(db.GetFLOATValue("NOSUCH"), 0.0f);
    // A missing text gives a pointer to an empty string, so it can be used without a null check. A
    // missing binary field is different: a null pointer with the length set to 0.
    ASSERT_NE(db.GetSTRINGValue("NOSUCH"), nullptr);
    EXPECT_STREQ(db.GetSTRINGValue("NOSUCH"), "");
    std::uint32_t n = 7;
    EXPECT_EQ(db.GetBINARYValue("NOSUCH", &n), nullptr);
    EXPECT_EQ(n, 0u);
    // The text is Windows-1250 bytes with a terminator.
    EXPECT_STREQ(db.GetSTRINGValue("name"), "D\xE1lnice D1");
}

TEST_F(BlokdbSelftest, NumbersConvertBetweenTypes)
{
    CBlokdbFile db;
    ASSERT_NE(db.Open(table, 1), 0);
    ASSERT_NE(db.SetCurrentRecord(2, 0), 0); // CODE 4294967295, Delta INT_MIN, Ratio 1e30, RECOUNT 1e300
    // The bits are kept: 4294967295 read as a signed number is -1. As a double, on the next line,
    // it keeps its full value.
    EXPECT_EQ(db.GetINTValue("CODE"), -1);
    EXPECT_EQ(db.GetDOUBLEValue("CODE"), 4294967295.0);
    // A double too large for the target stops at the target's highest value, 4294967295 here and
    // 2147483647 for INT, and does not wrap.
    EXPECT_EQ(db.GetDWORDValue("RECOUNT"), 0xFFFFFFFFu);
    EXPECT_EQ(db.GetINTValue("RECOUNT"), 2147483647);
    EXPECT_EQ(db.GetINTValue("Delta"), -2147483647 - 1);
    ASSERT_NE(db.SetCurrentRecord(0, 0), 0); // RECOUNT 1.25, Ratio 0.5
    EXPECT_EQ(db.GetWORDValue("RECOUNT"), 1u);
    EXPECT_EQ(db.GetDOUBLEValue("Ratio"), 0.5);
}

TEST_F(BlokdbSelftest, SeekFindsFirstRecordOfKeyThroughEitherIndex)
{
    // Runs everything with both preload settings, which must not differ in what they find.
    for (int preload : {0, 1}) {
        CBlokdbFile db;
        ASSERT_NE(db.Open(table, 1), 0);
        // Seek works on the current index, so before one is chosen it fails even for a key that
        // exists.
        EXPECT_EQ(db.Seek(500), 0) << "no index current yet";
        EXPECT_NE(db.OpenIndex("code", preload), 0);
        EXPECT_EQ(db.OpenIndex("Name", preload), 0) << "no index on that field";
        const QJsonObject seek = expected->value(QStringLiteral("seek")).toObject();
        for (auto it = seek.begin(); it != seek.end(); ++it) {
            const std::string field = it.key().toLower().toStdString();
            // Only code was opened explicitly above; SetCurrentIndex has to succeed for every
            // field listed under seek.
            ASSERT_NE(db.SetCurrentIndex(field), 0) << field;
            for (const auto& hit : it.value().toObject().value(QStringLiteral("hit")).toArray()) {
                // A hit is a pair of key and record number. Where several records share a key, the
                // number is that of the first.
                const auto key = std::uint32_t(hit.toArray()[0].toInteger());
                const auto record = std::uint32_t(hit.toArray()[1].toInteger());
                ASSERT_NE(db.Seek(key), 0) << field << " " << key;
                EXPECT_EQ(db.GetCurrentRecordNumber(), record) << field << " " << key;
                EXPECT_EQ(db.GetDWORDValue(field), key);
            }
            // Stands on a known record, so that a failed seek that moved the position would be
            // noticed.
            ASSERT_NE(db.SetCurrentRecord(3, 0), 0);
            for (const auto& miss : it.value().toObject().value(QStringLiteral("miss")).toArray()) {
                EXPECT_EQ(db.Seek(std::uint32_t(miss.toInteger())), 0) << field << " " << miss.toInteger();
                EXPECT_EQ(db.GetCurrentRecordNumber(), 3u) << "a miss moves nothing";
            }
        }
        EXPECT_EQ(db.SetCurrentIndex("Ratio"), 0);
    }
}

TEST_F(BlokdbSelftest, CloseAndReopen)
{
    CBlokdbFile db;
    ASSERT_NE(db.Open(table, 1), 0);
    db.Close();
    EXPECT_EQ(db.GetRecordsCount(), 0u);
    // After Close the object behaves like an empty table: no record can be chosen and texts read
    // as empty. The same object can then be opened again.
    EXPECT_EQ(db.SetCurrentRecord(0, 0), 0);
    EXPECT_STREQ(db.GetSTRINGValue("NAME"), "");
    EXPECT_NE(db.Open(table, 1), 0);
    EXPECT_EQ(db.GetRecordsCount(), 6u);
    EXPECT_EQ(db.Open(table, 2), 0) << "only the reading mode exists";
    EXPECT_EQ(db.Open(QDir(dir->path()).filePath(QStringLiteral("none.bdb")), 1), 0);
}

// Damaged copies of the self-test table.
class BlokdbDamaged : public BlokdbSelftest {
protected:
    // Reads the good table, lets the edit change the bytes and writes them to a new file, so the
    // shared table stays intact. The running number keeps copies apart, which lets a test use two
    // of them. The output file is closed when the function returns, before the caller opens the
    // path.
    QString damaged(const std::function<void(QByteArray&)>& edit)
    {
        QByteArray bytes;
        {
            QFile f(table);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            bytes = f.readAll();
        }
        edit(bytes);
        const QString path = QDir(work.path()).filePath(QStringLiteral("damaged%1.bdb").arg(++count));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }
    // Stores the number with the low byte first: 0x01020304 becomes 04 03 02 01.
    static void put32(QByteArray& b, int at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    }
    // The reverse of put32. The cast to uint8_t matters where char is signed: 0xF0 would otherwise
    // widen to 0xFFFFFFF0 and set the higher bytes too.
    static std::uint32_t get32(const QByteArray& b, int at)
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(std::uint8_t(b[at + i])) << (8 * i);
        return v;
    }
    // Not static, so each test has its own directory for its copies.
    QTemporaryDir work;
    int count = 0;
};

TEST_F(BlokdbDamaged, BadHeadersDoNotOpen)
{
    // The offsets used here: version at 8, field count at 12, record count at 16, record size at
    // 20, and at 56 the place of the index directory. Field entries start at 64 and take 40 bytes:
    // 32 for the name, the type at 32 and the offset within the record at 36. The last case makes
    // the first index name field 1, which is a text. A change of the table layout has to be
    // followed here, or a case may damage something other than what its label says.
    const std::vector<std::pair<const char*, std::function<void(QByteArray&)>>> cases = {
        {"magic", [](QByteArray& b) { b[0] = 'X'; }},
        {"version", [](QByteArray& b) { put32(b, 8, 2); }},
        {"no fields", [](QByteArray& b) { put32(b, 12, 0); }},
        {"too many fields", [](QByteArray& b) { put32(b, 12, 5000); }},
        {"records beyond the end", [](QByteArray& b) { put32(b, 16, 1000000); }},
        {"record size 0", [](QByteArray& b) { put32(b, 20, 0); }},
        {"truncated", [](QByteArray& b) { b.truncate(b.size() - 3); }},
        {"short header", [](QByteArray& b) { b.truncate(40); }},
        {"empty", [](QByteArray& b) { b.clear(); }},
        {"field type", [](QByteArray& b) { b[64 + 32] = char(9); }},
        {"field outside record", [](QByteArray& b) { put32(b, 64 + 36, 1000); }},
        {"field name unterminated", [](QByteArray& b) { b.replace(64, 32, QByteArray(32, 'A')); }},
        {"index on a text", [](QByteArray& b) { put32(b, int(get32(b, 56)), 1); }},
    };
    for (const auto& [name, edit] : cases) {
        CBlokdbFile db;
        EXPECT_EQ(db.Open(damaged(edit), 1), 0) << name;
        // A refused open must not leave a record count behind from a header it had already read.
        EXPECT_EQ(db.GetRecordsCount(), 0u) << name;
    }
}

TEST_F(BlokdbDamaged, BadRangesRaiseFileExceptionWhenRead)
{
    // Text slot of record 0 pointing outside the data section. Field 1 (Name) has its slot at
    // the offset in its field entry; records start at the header's records offset.
    const QString badText = damaged([](QByteArray& b) {
        const std::uint32_t records = get32(b, 32);
        // Field 1 has its entry at 64 + 40 = 104, so its offset is read at 140. Added to the start
        // of the records, it gives the slot in record 0.
        const std::uint32_t slot = get32(b, 64 + 40 + 36);
        put32(b, int(records + slot), 0xFFFFFFF0u);
    });
    CBlokdbFile db;
    // The table still opens, because the place a text points to is checked only when that text is
    // read. Other fields and other records stay readable.
    ASSERT_NE(db.Open(badText, 1), 0);
    ASSERT_NE(db.SetCurrentRecord(0, 0), 0);
    EXPECT_THROW(db.GetSTRINGValue("NAME"), vx::file::FileException);
    EXPECT_EQ(db.GetDWORDValue("CODE"), 500u) << "the fixed part is fine";
    ASSERT_NE(db.SetCurrentRecord(1, 0), 0);
    // The literal is split because "d" is a hex digit and would otherwise be taken into the escape
    // \xED.
    EXPECT_STREQ(db.GetSTRINGValue("NAME"), "Silnice I. t\xF8\xED"
                                            "dy");

    // An index entry naming a record beyond the table.
    const QString badIndex = damaged([](QByteArray& b) {
        const std::uint32_t dir = get32(b, 56);
        // The word at 8 in the directory entry leads to the index entries, which are 8 bytes each:
        // the key, then the record number. Only the numbers are changed, to 6 to 11 where the
        // table has records 0 to 5, so the key 500 is still found.
        const std::uint32_t entries = get32(b, int(dir) + 8);
        for (int k = 0; k < 6; ++k)
            put32(b, int(entries) + 8 * k + 4, 6 + k);
    });
    CBlokdbFile db2;
    ASSERT_NE(db2.Open(badIndex, 1), 0);
    ASSERT_NE(db2.SetCurrentIndex("CODE"), 0);
    // An exception and not 0, since 0 would say that the key does not exist.
    EXPECT_THROW(db2.Seek(500), vx::file::FileException);
    try {
        db2.Seek(500);
    } catch (const vx::file::FileException& e) {
        EXPECT_EQ(e.m_cause, vx::file::FileException::invalidFile);
        EXPECT_FALSE(e.GetErrorMessage().isEmpty());
    }
}

} // namespace

namespace {

// The network generator's tables are table files too.
TEST(BlokdbNetwork, GeneratorTablesRead)
{
    QTemporaryDir out;
    ASSERT_EQ(runGenerator(QStringLiteral("netgen.py"), {QStringLiteral("examples"), out.path()}), "");

    CBlokdbFile areas;
    ASSERT_NE(areas.Open(QDir(out.path()).filePath(QStringLiteral("three_areas.abd")), 1), 0);
    ASSERT_EQ(areas.GetRecordsCount(), 3u);
    ASSERT_NE(areas.SetCurrentRecord(0, 0), 0);
    EXPECT_EQ(areas.GetWORDValue("CODE"), 1u);
    // The spaces around the name are part of the stored text and must not be trimmed.
    EXPECT_EQ(areas.GetSTRINGText("NAME"), QStringLiteral(" Západ "));
    EXPECT_EQ(areas.GetWORDValue("FLAGS"), 4u);
    EXPECT_EQ(areas.GetDOUBLEValue("RECOUNT"), 0.5);
    EXPECT_EQ(areas.GetDWORDValue("MRFPOS"), 34u + 8u);
    EXPECT_EQ(areas.GetINTValue("MARGINTOP"), -40);
    EXPECT_EQ(areas.GetINTValue("N_EDGES"), 4);
    EXPECT_EQ(areas.GetINTValue("N_BORDEREDGES"), 1);
    std::uint32_t n = 0;
    const unsigned char* border = areas.GetBINARYValue("BORDERSTRUCTURES", &n);
    ASSERT_EQ(n, 16u);
    // The block holds 16-bit numbers, low byte first: F4 01 is 244 + 256 = 500.
    EXPECT_EQ(border[0] | (border[1] << 8), 2) << "neighbouring area";
    EXPECT_EQ(border[2] | (border[3] << 8), 500) << "its edge";
    ASSERT_NE(areas.SetCurrentRecord(2, 0), 0);
    EXPECT_EQ(areas.GetINTValue("N_EDGES"), 0);
    // The field exists but is empty, so the pointer is not null though the length is 0. A missing
    // field gives null.
    EXPECT_EQ(areas.GetBINARYValue("BORDERSTRUCTURES", &n) != nullptr, true);
    EXPECT_EQ(n, 0u);

    CBlokdbFile edges;
    ASSERT_NE(edges.Open(QDir(out.path()).filePath(QStringLiteral("three_areas.ebd")), 1), 0);
    ASSERT_NE(edges.OpenIndex("CODE", 0), 0);
    ASSERT_NE(edges.SetCurrentIndex("CODE"), 0);
    ASSERT_NE(edges.Seek(500), 0);
    EXPECT_EQ(edges.GetSTRINGText("NAME"), QStringLiteral("Přívoz"));
    // Agrees with the border block above, which names edge 500 of area 2.
    EXPECT_EQ(edges.GetWORDValue("AREA"), 2u);
    // One below an existing key: the search has to match exactly and not settle on the next key.
    EXPECT_EQ(edges.Seek(499), 0);
}

} // namespace

namespace {

// The generator decodes what it wrote and finds the damage it was asked to make.
TEST(BlokdbNetwork, GeneratorSelftest)
{
    QTemporaryDir out;
    // The script makes its own checks; its exit code carries the result and its error output
    // becomes the failure text.
    EXPECT_EQ(runGenerator(QStringLiteral("netgen.py"), {QStringLiteral("selftest"), out.path()}), "");
}

} // namespace
