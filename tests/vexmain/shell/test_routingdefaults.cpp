/*
 * Runs ApplyRoutingDefaults and compares the whole Lomaxa key tree with an expected one. The dump
 * comes from a separate regtool process, so it shows what has reached the store and not merely
 * what this process holds. Dump and expectation share the KeyValues form, and show() flattens both
 * to text so that a mismatch can be read line by line. The tests also cover speeds taken from the
 * program's own section and a store that cannot save.
 */
#include "vexmain/shell/routingdefaults.h"

#include "common/TestSupport.h"
#include "platform/registry/Registry.h"

#include <QFile>
#include <QProcess>
#include <QtEndian>
#include <gtest/gtest.h>

#include <map>

using namespace vx::registry;

namespace {

const QString kLomaxa = QStringLiteral("HKEY_CURRENT_USER\\Software\\Lomaxa");
const QString kProgramSection = QStringLiteral("software\\Korvana Software\\Vexlor\\ProgramSeting");
const QString kCar = QStringLiteral("Software\\Lomaxa\\Routing\\2.0\\CarTypes\\1");

using KeyValues = std::map<QString, std::map<QString, QString>>;

// Key → value name → value text, as `regtool dump` shows them; keys without values left out.
KeyValues dumpLomaxa()
{
    QProcess p;
    p.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + QStringLiteral("/regtool"), {"dump", kLomaxa});
    // A timeout, a failed start or a bad exit code gives an empty map. The expected dump is never
    // empty, so such a failure shows up as a mismatch.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Continued hex lines end with a backslash; the next line is indented by two spaces.
    QString joined = text;
    // Joining has to come before the split: a continued line starts with neither a bracket nor a
    // quote, so the loop below would drop its bytes.
    joined.replace(QStringLiteral("\\\n  "), QString());
    KeyValues out;
    QString key;
    for (const QString& line : joined.split(u'\n')) {
        if (line.startsWith(u'[')) {
            key = line.mid(1, line.size() - 2);
        } else if (line.startsWith(u'"')) {
            // Finds the closing quote of the name. In "ActiveNum"=dword:00000040 it sits at index
            // 10, so the name is the 9 characters from 1 and the value starts at 12. Text values
            // keep their own quotes, which is why expectedDump writes them too.
            const qsizetype eq = line.indexOf(QStringLiteral("\"="));
            out[key][line.mid(1, eq - 1)] = line.mid(eq + 2);
        }
    }
    return out;
}

// One line per value, for readable failures. Key names compare without regard to letter case
// (the program's own key spells "software" in lower case).
std::string show(const KeyValues& kv)
{
    QString out;
    for (const auto& [key, values] : kv)
        for (const auto& [name, value] : values)
            out += key.toLower() + " | " + name + " = " + value + "\n";
    return out.toStdString();
}

QString dword(int v)
{
    // The cast turns -1 into 0xffffffff, so it prints as dword:ffffffff, while 64 prints as
    // dword:00000040.
    return QStringLiteral("dword:%1").arg(std::uint32_t(v), 8, 16, QChar(u'0'));
}

// "Auto1", zeros to byte 256, then 2 and three consumptions of 15000, all little-endian.
QString carDefinitionHex()
{
    // 5 letters and 251 zeros fill the first 256 bytes; one number and three more of 4 bytes each
    // bring the total to 272. 15000 is 0x3a98, hence 98,3a with the low byte first.
    QString hex = QStringLiteral("hex:41,75,74,6f,31");
    for (int i = 5; i < 256; ++i)
        hex += QStringLiteral(",00");
    hex += QStringLiteral(",02,00,00,00");
    for (int i = 0; i < 3; ++i)
        hex += QStringLiteral(",98,3a,00,00");
    return hex;
}

// Builds the full tree a run should leave behind. Only the speeds vary between tests; they sit in
// the car's key next to CarDefinition.
KeyValues expectedDump(const std::map<QString, int>& speeds)
{
    const QString root = kLomaxa + QStringLiteral("\\");
    // Eight rounds of eight colours make the 64 entries that ActiveNum states. Each entry is eight
    // digits and a comma, so the text is 64 * 9 = 576 characters long and ends with a comma.
    QString colours;
    for (int i = 0; i < 8; ++i)
        colours += QStringLiteral("50331443,36910079,36962303,36962099,50279423,50279219,36936191,33619916,");
    KeyValues e;
    e[root + "Kartovia 9.0\\Startup"] = {
        {"ActiveCol", "\"" + colours + "\""}, {"ActiveNum", dword(64)}, {"ActiveSwt", dword(1)}};
    e[root + "Routing\\2.0\\CarTypes"] = {{"CurrentCar", "\"Auto1\""}};
    e[root + "Routing\\2.0\\Distances"] = {{"Dálnice", dword(-1)},
                                           {"Hlavní silnice", dword(-1)},
                                           {"Ostatní", dword(2710)},
                                           {"Rychlostní silnice", dword(-1)},
                                           {"Silnice 1.třídy", dword(-1)},
                                           {"Silnice 2.třídy", dword(100000)},
                                           {"Silnice 3.třídy", dword(20000)},
                                           {"Trajekty", dword(-1)},
                                           {"Vedlejší silnice", dword(20000)}};
    e[root + "Routing\\2.0\\Settings"] = {{"Optimization", dword(0)}};
    auto& car = e[root + "Routing\\2.0\\CarTypes\\1"];
    car["CarDefinition"] = carDefinitionHex();
    for (const auto& [name, speed] : speeds)
        car[name] = dword(speed);
    return e;
}

// The speeds expected when the program's section holds none.
const std::map<QString, int> kDefaultSpeeds = {
    {"Dálnice", 90},         {"Ostatní", 50},         {"Rychlostní silnice", 90},
    {"Silnice 1.třídy", 70}, {"Silnice 2.třídy", 50}, {"Hlavní silnice", 90}};

class RoutingDefaults : public ::testing::Test {
protected:
    vx::test::ScopedSettingsFolder m_folder;
};

} // namespace

TEST_F(RoutingDefaults, FreshStoreHoldsEveryDefault)
{
    ApplyRoutingDefaults();
    EXPECT_EQ(show(dumpLomaxa()), show(expectedDump(kDefaultSpeeds)));

    const auto cols = readValue(Root::CurrentUser, "Software\\Lomaxa\\Kartovia 9.0\\Startup", "ActiveCol");
    ASSERT_TRUE(cols);
    EXPECT_EQ(cols->text.size(), 576);
    EXPECT_TRUE(cols->text.endsWith(u','));
    // Each colour: palette flag 0x02 in the top byte, red in the lowest.
    const QStringList values = cols->text.split(u',', Qt::SkipEmptyParts);
    ASSERT_EQ(values.size(), 64);
    // The first entry, 50331443, is 0x02ffff33: flag 2, blue 255, green 255, red 51.
    EXPECT_EQ(values[0].toUInt() >> 24, 2u);
    EXPECT_EQ(values[0].toUInt() & 0xffffff, 51u | 255u << 8 | 255u << 16);
    EXPECT_EQ(values[7].toUInt() & 0xffffff, 204u | 255u << 8);

    const auto def = readValue(Root::CurrentUser, kCar, "CarDefinition");
    ASSERT_TRUE(def);
    const QByteArray b = def->binary;
    ASSERT_EQ(b.size(), 272);
    // The explicit length 6 takes the zero after the name into the comparison; without it the
    // literal would end at that zero.
    EXPECT_EQ(b.left(6), QByteArray("Auto1\0", 6));
    EXPECT_EQ(qFromLittleEndian<qint32>(b.constData() + 256), 2);
    for (int offset : {260, 264, 268})
        EXPECT_EQ(qFromLittleEndian<qint32>(b.constData() + offset), 15000) << offset;
}

// The user's speeds come from the program's section; a speed that is no integer gives -1.
// Everything else is rewritten whatever the keys held.
TEST_F(RoutingDefaults, StoredSpeedsAndRewrite)
{
    struct Row {
        QString name;
        Value stored;
        int written;
    };
    Value v110;
    v110.type = ValueType::DWord;
    v110.number = 110;
    Value text;
    text.type = ValueType::String;
    text.text = "rychle";
    const Row rows[] = {{"Dálnice", v110, 110}, {"Silnice 1.třídy", text, -1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(qPrintable(r.name));
        // Each row gets a folder of its own, so the 110 stored by the first row cannot turn up in
        // the second row's dump.
        vx::test::ScopedSettingsFolder folder;
        if (r.stored.type == ValueType::DWord)
            ASSERT_TRUE(writeDWord(Root::CurrentUser, kProgramSection, r.name, r.stored.number));
        else
            ASSERT_TRUE(writeString(Root::CurrentUser, kProgramSection, r.name, r.stored.text));
        // These three values differ from the defaults on purpose. The 300 bytes are longer than
        // the 272 expected, so a leftover tail would show in the dump.
        ASSERT_TRUE(
            writeDWord(Root::CurrentUser, "Software\\Lomaxa\\Routing\\2.0\\Settings", "Optimization", 1));
        ASSERT_TRUE(writeString(Root::CurrentUser, "Software\\Lomaxa\\Routing\\2.0\\CarTypes", "CurrentCar",
                                "Auto2"));
        ASSERT_TRUE(writeBinary(Root::CurrentUser, kCar, "CarDefinition", QByteArray(300, 'x')));

        ApplyRoutingDefaults();
        std::map<QString, int> speeds = kDefaultSpeeds;
        // Only this row's speed departs from the defaults. The text "rychle" must give -1 and not
        // fall back to the default 70.
        speeds[r.name] = r.written;
        EXPECT_EQ(show(dumpLomaxa()), show(expectedDump(speeds)));
    }
}

TEST_F(RoutingDefaults, RefusedStoreEndsSilently)
{
    // A settings "folder" that is a file: every save fails.
    QFile blocker(m_folder.path() + "/blocker");
    // Opening for writing creates the file, which then stands where the store expects a folder.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray saved = qgetenv("VEXLOR_REGISTRY_DIR");
    qputenv("VEXLOR_REGISTRY_DIR", QFile::encodeName(blocker.fileName()));
    EXPECT_NO_THROW(ApplyRoutingDefaults());
    EXPECT_FALSE(lastError().isEmpty()); // the store did refuse
    EXPECT_FALSE(keyExists(Root::CurrentUser, "Software\\Lomaxa"));
    // The variable belongs to the whole process, so it is put back for whatever runs next.
    qputenv("VEXLOR_REGISTRY_DIR", saved);
}
