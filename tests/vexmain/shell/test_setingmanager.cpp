/*
 * Checks TSetingManager against the registry store beneath it. An object is bound to a section
 * under the program's key and to a root chosen by a flag. The tests store values directly and read
 * them through the object, or write through the object and look into the store, so that both
 * directions are checked independently. They also cover operations on explicit keys, which bypass
 * the section, and the difference between a refused value and a key that cannot be created.
 */
#include "vexmain/shell/TSetingManager.h"

#include "common/TestSupport.h"
#include "platform/registry/Registry.h"

#include <QFile>
#include <gtest/gtest.h>

#include <memory>

using namespace vx::registry;

namespace {

// There is no backslash at the end, because the section names passed in start with one:
// "\\MainSeting" is appended as it stands.
const QString kProgram = QStringLiteral("software\\Korvana Software\\Vexlor");

class SetingManager : public ::testing::Test {
protected:
    vx::test::ScopedSettingsFolder m_folder;
};

// A value stored in the section through the store itself, of any type.
void store(Root root, const QString& section, const QString& name, const Value& v)
{
    const QString key = kProgram + section;
    // Picks the writer that fits the type, so the object under test takes no part in preparing its
    // own input.
    switch (v.type) {
    case ValueType::String:
        ASSERT_TRUE(writeString(root, key, name, v.text));
        break;
    case ValueType::DWord:
        ASSERT_TRUE(writeDWord(root, key, name, v.number));
        break;
    case ValueType::Binary:
        ASSERT_TRUE(writeBinary(root, key, name, v.binary));
        break;
    }
}

Value text(const QString& t)
{
    // Only the field that belongs to the type is filled; store() looks at no other.
    Value v;
    v.type = ValueType::String;
    v.text = t;
    return v;
}
Value number(std::uint32_t n)
{
    Value v;
    v.type = ValueType::DWord;
    v.number = n;
    return v;
}
Value bytes(const QByteArray& b)
{
    Value v;
    v.type = ValueType::Binary;
    v.binary = b;
    return v;
}

} // namespace

TEST_F(SetingManager, ReadsByStoredType)
{
    struct Row {
        const char* what;
        // Without a value the row stores nothing and tests a missing name.
        std::optional<Value> stored;
        int asBool, asInteger;
        QString asString;
        bool exists;
    };
    // A number is returned only for a DWord: the text "5" is not converted and gives -1. A stored
    // 0xffffffff also reads as -1, so only ValueExists tells it from a missing value. As a bool,
    // every nonzero number in the table reads as 1.
    const Row rows[] = {
        {"missing", std::nullopt, -1, -1, "", false},
        {"minus one", number(0xffffffffu), 1, -1, "", true},
        {"zero", number(0), 0, 0, "", true},
        {"one", number(1), 1, 1, "", true},
        {"five", number(5), 1, 5, "", true},
        {"large", number(0x80000000u), 1, int(0x80000000u), "", true},
        {"text", text("Ano"), -1, -1, "Ano", true},
        {"number as text", text("5"), -1, -1, "5", true},
        {"empty text", text(""), -1, -1, "", true},
        {"binary", bytes("\x05\0\0\0"), -1, -1, "", true},
    };
    int i = 0;
    for (const Row& r : rows) {
        // Each row has its own name, as all of them share one section and would otherwise
        // overwrite each other.
        const QString name = QStringLiteral("Hodnota %1").arg(i++);
        if (r.stored)
            store(Root::CurrentUser, "\\MainSeting", name, *r.stored);
        auto s = std::make_unique<TSetingManager>("\\MainSeting", 0);
        EXPECT_EQ(s->ReadBool(name, 0), r.asBool) << r.what;
        // The same result is expected for 0 and for 1, so the second argument is not a default
        // returned for a missing value.
        EXPECT_EQ(s->ReadBool(name, 1), r.asBool) << r.what;
        EXPECT_EQ(s->ReadInteger(name, 0), r.asInteger) << r.what;
        EXPECT_EQ(s->ReadString(name, 0), r.asString) << r.what;
        EXPECT_EQ(s->ValueExists(name, 0), r.exists) << r.what;
    }
}

TEST_F(SetingManager, WritesStoreTypedValuesInTheSection)
{
    auto s = std::make_unique<TSetingManager>("\\RozvozFormSeting", 0);
    s->WriteBool("Může i na červenou", true);
    // Any true value is normalised: 5 is stored as 1.
    s->WriteBool("Pět", 5);
    s->WriteBool("Ne", false);
    s->WriteInteger("Dálnice", -1);
    s->WriteString("Cesta", "C:\\Data\\\"Nová\"");
    // Differs from the name above only in letter case, so it replaces that value. The name keeps
    // its first spelling, as the list of names below shows.
    s->WriteString("cesta", "D:\\");

    const QString key = kProgram + "\\RozvozFormSeting";
    EXPECT_EQ(readValue(Root::CurrentUser, key, "Může i na červenou")->number, 1u);
    EXPECT_EQ(readValue(Root::CurrentUser, key, "Pět")->number, 1u);
    // False is stored as a DWord of 0 and not left out, so it stays distinct from a value never
    // written.
    EXPECT_EQ(int(readValue(Root::CurrentUser, key, "Ne")->type), int(ValueType::DWord));
    EXPECT_EQ(readValue(Root::CurrentUser, key, "Ne")->number, 0u);
    // -1 is kept as its unsigned bit pattern, and ReadInteger turns it back into -1 below.
    EXPECT_EQ(readValue(Root::CurrentUser, key, "Dálnice")->number, 0xffffffffu);
    EXPECT_EQ(readValue(Root::CurrentUser, key, "Cesta")->text, "D:\\");
    EXPECT_EQ(valueNames(Root::CurrentUser, key),
              QStringList({"Cesta", "Dálnice", "Může i na červenou", "Ne", "Pět"}));
    EXPECT_FALSE(keyExists(Root::LocalMachine, kProgram));

    // Names match without regard to case for accented letters as well, here Á and á.
    EXPECT_EQ(s->ReadInteger("DÁLNICE"), -1);
    EXPECT_TRUE(s->ValueExists("dálnice"));
    EXPECT_EQ(s->ReadBool("může i na červenou"), 1);
}

TEST_F(SetingManager, ASectionNeverWrittenCreatesNothing)
{
    {
        // The block ends the object's life before the store is examined, so a write made on
        // destruction would be noticed too.
        auto s = std::make_unique<TSetingManager>("\\Nikdy", 1);
        EXPECT_EQ(s->ReadBool("A"), -1);
        EXPECT_EQ(s->ReadInteger("A"), -1);
        EXPECT_EQ(s->ReadString("A"), "");
        EXPECT_FALSE(s->ValueExists("A"));
        EXPECT_EQ(s->ReadKeyInteger("A", "\\Software\\Nikdy"), -1);
        EXPECT_FALSE(s->KeyValueExists("A", "\\Software\\Nikdy", 1));
    }
    EXPECT_FALSE(keyExists(Root::LocalMachine, kProgram));
    // Reading must not leave even an empty store file behind.
    EXPECT_FALSE(QFile::exists(storeFile(Root::LocalMachine)));
    EXPECT_FALSE(QFile::exists(storeFile(Root::CurrentUser)));

    // The first write creates the section. The next lines read it directly and through a new
    // object, so the value cannot merely have been kept inside the writer.
    TSetingManager("\\Nikdy", 1).WriteInteger("A", 7);
    EXPECT_EQ(readValue(Root::LocalMachine, kProgram + "\\Nikdy", "A")->number, 7u);
    EXPECT_EQ(TSetingManager("\\Nikdy", 1).ReadInteger("A"), 7);
}

TEST_F(SetingManager, RootFlags)
{
    struct Row {
        int flag;
        Root root;
    };
    // Only 1 selects the local machine; 0, 2 and -1 all lead to the current user.
    const Row rows[] = {
        {0, Root::CurrentUser}, {1, Root::LocalMachine}, {2, Root::CurrentUser}, {-1, Root::CurrentUser}};
    for (const Row& r : rows) {
        const QString name = QStringLiteral("Příznak %1").arg(r.flag);
        // The numbers written are 10, 11, 12 and 9, so no row can pass on another row's value.
        TSetingManager("\\ProgramSeting", r.flag).WriteInteger(name, 10 + r.flag);
        EXPECT_EQ(readValue(r.root, kProgram + "\\ProgramSeting", name)->number, std::uint32_t(10 + r.flag))
            << r.flag;
        const Root other = r.root == Root::CurrentUser ? Root::LocalMachine : Root::CurrentUser;
        EXPECT_FALSE(valueExists(other, kProgram + "\\ProgramSeting", name)) << r.flag;
    }

    // One section under both roots holds different values.
    TSetingManager("\\ProgramSeting", 0).WriteString("Atlas", "uživatel");
    TSetingManager("\\ProgramSeting", 1).WriteString("Atlas", "stroj");
    EXPECT_EQ(TSetingManager("\\ProgramSeting", 2).ReadString("Atlas"), "uživatel");
    EXPECT_EQ(TSetingManager("\\ProgramSeting", 1).ReadString("Atlas"), "stroj");
}

TEST_F(SetingManager, KeyValueExistsWithRootFlagZeroSwitchesTheObject)
{
    const QString key = "\\Software\\Korvana\\Startup";
    ASSERT_TRUE(writeDWord(Root::CurrentUser, key, "Jen uživatel", 1));
    ASSERT_TRUE(writeDWord(Root::LocalMachine, key, "Jen stroj", 2));

    auto s = std::make_unique<TSetingManager>("\\ProgramSeting", 1);
    EXPECT_TRUE(s->KeyValueExists("Jen stroj", key, 1));
    EXPECT_FALSE(s->KeyValueExists("Jen uživatel", key, 1));
    EXPECT_FALSE(s->KeyValueExists("Jen uživatel", key, 2)); // other flags keep the root
    // Flag 0 does more than look up: it moves the object, built for the local machine, to the
    // current user.
    EXPECT_TRUE(s->KeyValueExists("Jen uživatel", key, 0));

    // From now on the object works on the current user.
    EXPECT_FALSE(s->KeyValueExists("Jen stroj", key, 1));
    EXPECT_EQ(s->ReadKeyInteger("Jen uživatel", key), 1);
    EXPECT_EQ(s->ReadKeyInteger("Jen stroj", key), -1);
    // The switch also reaches writes to the object's own section, not only explicit keys.
    s->WriteInteger("Po přepnutí", 3);
    EXPECT_TRUE(valueExists(Root::CurrentUser, kProgram + "\\ProgramSeting", "Po přepnutí"));
    EXPECT_FALSE(keyExists(Root::LocalMachine, kProgram));
}

TEST_F(SetingManager, ExplicitKeyOperations)
{
    auto s = std::make_unique<TSetingManager>("\\ProgramSeting", 0);
    // The two methods take name and key in opposite order but must store the same. The comparison
    // below levels the key names, the one difference intended.
    s->WriteIntegerUnderKey("A", "\\Software\\K1", 5);
    s->WriteKeyInteger("\\Software\\K2", "A", 5);
    EXPECT_EQ(exportText(Root::CurrentUser, "Software\\K1").replace("K1", "K"),
              exportText(Root::CurrentUser, "Software\\K2").replace("K2", "K"));
    EXPECT_EQ(s->ReadKeyInteger("a", "\\software\\k1"), 5);

    s->WriteKeyString("\\Software\\Korvana\\Ruvo\\Settings", "Název s mezerami", "Dálnice D1");
    EXPECT_EQ(readValue(Root::CurrentUser, "Software\\Korvana\\Ruvo\\Settings", "Název s mezerami")->text,
              "Dálnice D1");
    EXPECT_EQ(s->ReadKeyInteger("Název s mezerami", "\\Software\\Korvana\\Ruvo\\Settings"), -1);

    // Exactly the given length, whatever lies after it in the buffer.
    QByteArray buffer(400, '\x7e');
    // char(i) wraps at 256, so bytes 256 to 271 hold 0 to 15 again. The rest of the buffer stays
    // 0x7e and would stand out if too much were copied.
    for (int i = 0; i < 272; ++i)
        buffer[i] = char(i);
    s->WriteKeyBinary("\\Software\\Korvana\\Ruvo\\CarTypes", "Car0", buffer.constData(), 272);
    const std::optional<Value> v = readValue(Root::CurrentUser, "Software\\Korvana\\Ruvo\\CarTypes", "Car0");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(int(v->type), int(ValueType::Binary));
    EXPECT_EQ(v->binary, buffer.left(272));
    // A null pointer is accepted with length 0 and stores an empty binary value.
    s->WriteKeyBinary("\\Software\\Korvana\\Ruvo\\CarTypes", "Prázdná", nullptr, 0);
    EXPECT_EQ(readValue(Root::CurrentUser, "Software\\Korvana\\Ruvo\\CarTypes", "Prázdná")->binary.size(), 0);
    // The section sub-path plays no part in explicit keys.
    EXPECT_FALSE(keyExists(Root::CurrentUser, kProgram));
}

TEST_F(SetingManager, RefusedWritesRaiseAndUnopenableKeysDoNothing)
{
    auto s = std::make_unique<TSetingManager>("\\MainSeting", 0);
    // The key opens, the store refuses the value: the registry error reaches the caller.
    EXPECT_THROW(s->WriteInteger("řádek\nnový", 1), vx::registry::Error);
    EXPECT_THROW(s->WriteKeyBinary("\\Software\\B", "Záporná", "x", -1), vx::registry::Error);
    // The key was created before the value was refused, so it remains, but without values.
    EXPECT_TRUE(keyExists(Root::CurrentUser, kProgram + "\\MainSeting"));
    EXPECT_TRUE(valueNames(Root::CurrentUser, kProgram + "\\MainSeting").isEmpty());
    // A key that cannot be created: nothing happens, silently.
    EXPECT_NO_THROW(s->WriteKeyInteger("\\Software\\a\tb", "A", 1));
    EXPECT_FALSE(keyExists(Root::CurrentUser, "Software\\a\tb"));
    EXPECT_EQ(s->ReadKeyInteger("A", "\\Software\\a\tb"), -1);
}
