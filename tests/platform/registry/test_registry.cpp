/*
 * Tests a settings store that keeps registry-like keys and values as .reg text, one file per root.
 * Values are written and read through its functions, then read again from copied files, so that
 * the text itself is proved and not just what the process remembers. Other tests change, damage or
 * remove the files from outside, or write from threads, from a second copy of the store in the
 * process and from other processes, all meeting in the folder named by VEXLOR_REGISTRY_DIR.
 * Refused writes and imports have to leave the file as it was and a reason in lastError().
 */
#include "platform/registry/Registry.h"

#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace vx::registry;

namespace {

// The lower-case "software" shows up in expected texts: the first write of a key fixes its
// spelling, and files and exports repeat it.
const QString kProgram = QStringLiteral("software\\Korvana Software\\Vexlor");

// Each test works in a settings folder of its own.
class Registry : public ::testing::Test {
protected:
    // Works in the middle of a test too, as the store follows the variable on its next call.
    // Processes started afterwards inherit it.
    static void useDirectory(const QString& dir) { qputenv("VEXLOR_REGISTRY_DIR", QFile::encodeName(dir)); }

    // Makes the next reads parse the files afresh: copies them to a new folder and uses it.
    void reloadFromFiles()
    {
        auto copy = std::make_unique<QTemporaryDir>();
        for (Root root : {Root::CurrentUser, Root::LocalMachine}) {
            // A root that was never written has no file, and the copy then has none either.
            if (QFile::exists(storeFile(root))) {
                ASSERT_TRUE(
                    QFile::copy(storeFile(root), copy->filePath(QFileInfo(storeFile(root)).fileName())));
            }
        }
        // The switch comes after the copying, because storeFile() above has to name the files of
        // the old folder.
        useDirectory(copy->path());
        // QTemporaryDir deletes its folder when destroyed, so the copy is held until the test
        // ends; the store works in it from now on.
        m_copies.push_back(std::move(copy));
    }

    static QString writerProgram()
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/vx_regwriter");
    }

    // After reloadFromFiles() the store no longer works here. A test that lists m_dir.path() must
    // not have reloaded before.
    vx::test::ScopedSettingsFolder m_dir;
    std::vector<std::unique_ptr<QTemporaryDir>> m_copies;
};

// Sets the type and its one field. The others keep their defaults, which expectValue() compares as
// well, so a string read back must not carry a stray number or bytes.
Value stringValue(const QString& text)
{
    Value v;
    v.type = ValueType::String;
    v.text = text;
    return v;
}
Value dwordValue(std::uint32_t n)
{
    Value v;
    v.type = ValueType::DWord;
    v.number = n;
    return v;
}
Value binaryValue(const QByteArray& b)
{
    Value v;
    v.type = ValueType::Binary;
    v.binary = b;
    return v;
}

// Chooses the write function by the type of the value, so that one loop can store a table of mixed
// rows. The last return is reached by a type outside the three cases.
bool write(Root root, const QString& key, const QString& name, const Value& v)
{
    switch (v.type) {
    case ValueType::String:
        return writeString(root, key, name, v.text);
    case ValueType::DWord:
        return writeDWord(root, key, name, v.number);
    case ValueType::Binary:
        return writeBinary(root, key, name, v.binary);
    }
    return false;
}

void expectValue(Root root, const QString& key, const QString& name, const Value& expected)
{
    const std::optional<Value> v = readValue(root, key, name);
    // Ends this helper alone, before the empty optional is used; the calling test goes on with its
    // next check.
    ASSERT_TRUE(v.has_value()) << qPrintable(key) << " / " << qPrintable(name);
    EXPECT_EQ(int(v->type), int(expected.type)) << qPrintable(name);
    EXPECT_EQ(v->text, expected.text) << qPrintable(name);
    EXPECT_EQ(v->number, expected.number) << qPrintable(name);
    EXPECT_EQ(v->binary, expected.binary) << qPrintable(name);
}

// Byte i is i * 7 + 3 modulo 256: 3, 10, 17 and so on, with 255 at 36 and 6 at 37. As 7 is odd,
// 256 bytes in a row hold each byte value once, so 272 bytes cover them all and a shifted or lost
// byte shows.
QByteArray pattern(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + 3) & 0xff);
    return b;
}

} // namespace

TEST_F(Registry, ValuesSurviveTheFile)
{
    struct Row {
        Root root;
        QString key;
        QString name;
        Value value;
    };
    // Rows the text form could lose: names and strings with quotes, backslashes and characters of
    // the syntax itself, line breaks and a tab, an empty string, the empty name of a default
    // value, the largest dword, and binaries from no byte to 100000.
    const std::vector<Row> rows = {
        {Root::CurrentUser, kProgram + "\\ProgramSeting", "Může i na červenou", dwordValue(1)},
        {Root::CurrentUser, kProgram + "\\ProgramSeting", "Dálnice", dwordValue(130)},
        {Root::CurrentUser, kProgram + "\\MainSeting", "Minus jedna", dwordValue(0xffffffffu)},
        {Root::CurrentUser, kProgram + "\\MainSeting", "Nula", dwordValue(0)},
        {Root::CurrentUser, kProgram + "\\Žluťoučký kůň", "Cesta",
         stringValue("C:\\Data\\Firma \"Nová\" ]=@;")},
        {Root::CurrentUser, kProgram + "\\MainSeting", "Prázdný", stringValue("")},
        {Root::CurrentUser, kProgram + "\\MainSeting", "Víc řádků", stringValue("první\r\ndruhý\tkonec")},
        {Root::CurrentUser, kProgram + "\\MainSeting", "\"Uvozovky\" a \\", stringValue("ano")},
        {Root::CurrentUser, kProgram + "\\MainSeting", "", stringValue("výchozí")},
        {Root::CurrentUser, kProgram + "\\Bin", "Nic", binaryValue({})},
        {Root::CurrentUser, kProgram + "\\Bin", "Jeden", binaryValue(QByteArray(1, '\xff'))},
        {Root::CurrentUser, kProgram + "\\Bin", "Okno", binaryValue(pattern(272))},
        {Root::CurrentUser, kProgram + "\\Bin", "Velký", binaryValue(pattern(100000))},
        {Root::LocalMachine, kProgram + "\\ProgramSeting", "Atlas", stringValue("Česká Republika 8")},
    };
    // All rows are written before the first is read, so a later write that spoils an earlier value
    // is noticed.
    for (const Row& r : rows)
        ASSERT_TRUE(write(r.root, r.key, r.name, r.value)) << qPrintable(lastError());
    for (const Row& r : rows)
        expectValue(r.root, r.key, r.name, r.value);

    reloadFromFiles();
    for (const Row& r : rows)
        expectValue(r.root, r.key, r.name, r.value);
    EXPECT_TRUE(checkRegFile(storeFile(Root::CurrentUser))) << qPrintable(lastError());

    // Now the text itself: UTF-8 with plain \n line ends, quotes and backslashes escaped by a
    // backslash, while "]", "=", "@" and ";" inside a string stand as they are. The LocalMachine
    // row must not appear, as it belongs to the other file.
    const QByteArray text = vx::test::readFileBytes(storeFile(Root::CurrentUser));
    EXPECT_TRUE(text.startsWith("Windows Registry Editor Version 5.00\n\n"));
    EXPECT_TRUE(text.contains("\"Může i na červenou\"=dword:00000001\n"));
    EXPECT_TRUE(text.contains("\"Cesta\"=\"C:\\\\Data\\\\Firma \\\"Nová\\\" ]=@;\"\n"));
    EXPECT_TRUE(text.contains("[HKEY_CURRENT_USER\\software\\Korvana Software\\Vexlor\\Žluťoučký kůň]\n"));
    EXPECT_FALSE(text.contains("HKEY_LOCAL_MACHINE"));
}

TEST_F(Registry, NamesIgnoreCaseAndKeepTheFirstSpelling)
{
    ASSERT_TRUE(
        writeDWord(Root::CurrentUser, "Software\\Korvana Software\\Vexlor\\MainSeting", "ŠířkaOkna", 1));
    // Other case and extra backslashes at both ends still lead to the same value: it becomes 2 and
    // keeps the name "ŠířkaOkna" of the first write.
    ASSERT_TRUE(
        writeDWord(Root::CurrentUser, "\\SOFTWARE\\korvana software\\VEXLOR\\mainseting\\", "šířkaokna", 2));
    ASSERT_TRUE(writeDWord(Root::CurrentUser, kProgram + "\\mainSeting", "beta", 3));
    ASSERT_TRUE(writeDWord(Root::CurrentUser, kProgram + "\\MAINSETING", "Alfa", 4));
    ASSERT_TRUE(createKey(Root::CurrentUser, kProgram + "\\zeta"));
    // The missing parent Delta is created along the way.
    ASSERT_TRUE(createKey(Root::CurrentUser, kProgram + "\\Delta\\Vnořený"));
    ASSERT_TRUE(createKey(Root::CurrentUser, kProgram + "\\ALFA"));

    EXPECT_EQ(readValue(Root::CurrentUser, kProgram + "\\MainSeting", "ŠÍŘKAOKNA")->number, 2u);
    // Names come sorted without regard to case and not in the order of writing: "Alfa" was written
    // after "beta".
    EXPECT_EQ(valueNames(Root::CurrentUser, kProgram + "\\mainseting"),
              QStringList({"Alfa", "beta", "ŠířkaOkna"}));
    // Direct children alone are listed, so "Vnořený" under Delta is absent.
    EXPECT_EQ(subKeyNames(Root::CurrentUser, "software\\korvana software\\vexlor"),
              QStringList({"ALFA", "Delta", "MainSeting", "zeta"}));
    // kProgram spells this key "software", but the very first write above said "Software".
    EXPECT_EQ(subKeyNames(Root::CurrentUser, ""), QStringList({"Software"}));
    EXPECT_TRUE(keyExists(Root::CurrentUser, kProgram + "\\delta\\VNOŘENÝ"));
    EXPECT_FALSE(keyExists(Root::LocalMachine, kProgram));

    reloadFromFiles();
    EXPECT_EQ(valueNames(Root::CurrentUser, kProgram + "\\MainSeting"),
              QStringList({"Alfa", "beta", "ŠířkaOkna"}));
    EXPECT_EQ(subKeyNames(Root::CurrentUser, "Software"), QStringList({"Korvana Software"}));
}

TEST_F(Registry, ReadsCreateNothingAndDeletesRemove)
{
    // Asking for keys and values that do not exist must create neither the key nor the file.
    EXPECT_FALSE(readValue(Root::CurrentUser, kProgram + "\\Nikdy", "X"));
    EXPECT_FALSE(valueExists(Root::LocalMachine, kProgram, "X"));
    EXPECT_TRUE(subKeyNames(Root::CurrentUser, kProgram).isEmpty());
    EXPECT_FALSE(keyExists(Root::CurrentUser, kProgram + "\\Nikdy"));
    EXPECT_FALSE(QFile::exists(storeFile(Root::CurrentUser)));
    EXPECT_FALSE(QFile::exists(storeFile(Root::LocalMachine)));

    ASSERT_TRUE(writeString(Root::CurrentUser, kProgram + "\\A\\B", "Hodnota", "x"));
    ASSERT_TRUE(writeString(Root::CurrentUser, kProgram + "\\A", "Druhá", "y"));
    // The value is found under another spelling. The second attempt has nothing left to delete and
    // says so with false.
    EXPECT_TRUE(deleteValue(Root::CurrentUser, kProgram + "\\a", "DRUHÁ"));
    EXPECT_FALSE(deleteValue(Root::CurrentUser, kProgram + "\\a", "Druhá"));
    EXPECT_TRUE(keyExists(Root::CurrentUser, kProgram + "\\A"));
    // Takes the subkey B along and leaves the parent of A in place.
    EXPECT_TRUE(deleteKey(Root::CurrentUser, kProgram + "\\a"));
    EXPECT_FALSE(deleteKey(Root::CurrentUser, kProgram + "\\a"));
    EXPECT_FALSE(keyExists(Root::CurrentUser, kProgram + "\\A\\B"));
    EXPECT_TRUE(keyExists(Root::CurrentUser, kProgram));
    // The empty path is the root itself, which cannot be deleted.
    EXPECT_FALSE(deleteKey(Root::CurrentUser, ""));

    reloadFromFiles();
    EXPECT_FALSE(keyExists(Root::CurrentUser, kProgram + "\\A"));
    // The key has lost its last content, yet it is still there when the file is parsed again:
    // empty keys are stored too.
    EXPECT_TRUE(keyExists(Root::CurrentUser, kProgram));
}

TEST_F(Registry, BadNamesAreRefusedWithAReason)
{
    // A line break in a value name and a tab in a key are refused, unlike in string values, where
    // both are allowed.
    EXPECT_FALSE(writeString(Root::CurrentUser, kProgram, "řádek\nnový", "x"));
    EXPECT_FALSE(lastError().isEmpty());
    EXPECT_FALSE(createKey(Root::CurrentUser, kProgram + "\\a\tb"));
    EXPECT_FALSE(lastError().isEmpty());
    EXPECT_TRUE(writeString(Root::CurrentUser, kProgram, "dobrý", "x"));
    // A call that succeeds clears the reason, so lastError() speaks of the latest call and not of
    // an earlier failure.
    EXPECT_TRUE(lastError().isEmpty());
    EXPECT_EQ(valueNames(Root::CurrentUser, kProgram), QStringList({"dobrý"}));
}

// Both stores hold secrets or their hashes: each is its owner's alone, also one that an older
// version left readable to all, from its next write on.
TEST_F(Registry, FileModesAndNoLeftovers)
{
    ASSERT_TRUE(writeDWord(Root::LocalMachine, kProgram, "X", 1));
    // Opens the file to all readers, as the older state; the second write to this root below has
    // to bring it back to 0600.
    ASSERT_EQ(::chmod(QFile::encodeName(storeFile(Root::LocalMachine)).constData(), 0644), 0);
    ASSERT_TRUE(writeDWord(Root::CurrentUser, kProgram, "X", 1));
    ASSERT_TRUE(writeDWord(Root::LocalMachine, kProgram, "X", 2));
    for (const Root root : {Root::CurrentUser, Root::LocalMachine}) {
        for (const QString& path : {storeFile(root), storeFile(root) + QStringLiteral(".lock")}) {
            struct stat st;
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << qPrintable(path);
            // The mask drops the file type and leaves the nine permission bits. The lock file is
            // held to the same mode as the store.
            EXPECT_EQ(st.st_mode & 0777, 0600u) << qPrintable(path);
        }
    }
    EXPECT_TRUE(QDir(m_dir.path()).entryList({"*.tmp-*"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(Registry, ChangesByOthersAreSeenOnTheNextRead)
{
    ASSERT_TRUE(writeString(Root::CurrentUser, kProgram, "Firma", "aaaa"));
    EXPECT_EQ(readValue(Root::CurrentUser, kProgram, "Firma")->text, "aaaa");
    // The generation stays while nothing changes and moves with every change.
    const auto first = storeGeneration(Root::CurrentUser);
    EXPECT_EQ(storeGeneration(Root::CurrentUser), first);
    ASSERT_TRUE(writeString(Root::CurrentUser, kProgram, "Firma", "aaaa")); // same value: no change
    EXPECT_EQ(storeGeneration(Root::CurrentUser), first);
    const auto machine = storeGeneration(Root::LocalMachine);
    // Two changes that end at the old content still move the generation: it tells that something
    // was written, not that the content differs.
    ASSERT_TRUE(writeString(Root::CurrentUser, kProgram, "Firma", "aaab"));
    ASSERT_TRUE(writeString(Root::CurrentUser, kProgram, "Firma", "aaaa"));
    const auto written = storeGeneration(Root::CurrentUser);
    EXPECT_NE(written, first);
    // Each root has its own generation, so writes to one do not make readers of the other start
    // afresh.
    EXPECT_EQ(storeGeneration(Root::LocalMachine), machine);

    // Another program rewrites the file in place, same size, at once.
    const QString path = storeFile(Root::CurrentUser);
    QByteArray text = vx::test::readFileBytes(path);
    text.replace("\"aaaa\"", "\"bbbb\"");
    {
        QFile f(path);
        // ReadWrite does not truncate, so the text is replaced in the same file and its size stays
        // the same.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(text);
    }
    struct stat st;
    ::stat(QFile::encodeName(path).constData(), &st);
    // Moves the modification time one second on and keeps the access time. With equal size, a file
    // system with coarse times might otherwise give both writes the same stamp and the change
    // could not be told.
    const timespec later[2] = {st.st_atim, {st.st_mtim.tv_sec + 1, st.st_mtim.tv_nsec}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), later, 0);
    EXPECT_EQ(readValue(Root::CurrentUser, kProgram, "Firma")->text, "bbbb");
    EXPECT_NE(storeGeneration(Root::CurrentUser), written);

    // A write is made on the file as it now is and keeps the other program's change.
    text.replace("\"bbbb\"", "\"cccc\"");
    // A line at the end belongs to the last section of the file, that of kProgram, where it is
    // read back below.
    text += "\"Cizí\"=dword:00000007\n";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    ASSERT_TRUE(writeDWord(Root::CurrentUser, kProgram, "Vlastní", 8));
    EXPECT_EQ(readValue(Root::CurrentUser, kProgram, "Firma")->text, "cccc");
    EXPECT_EQ(readValue(Root::CurrentUser, kProgram, "Cizí")->number, 7u);

    // The file removed: the store reads empty.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(keyExists(Root::CurrentUser, kProgram));
}

TEST_F(Registry, RecentGenerationSeesOwnWritesAndOtherFoldersAtOnceOtherProgramsAfterItsAge)
{
    // Far longer than the test runs: whatever is noticed with this age is noticed for another
    // reason than time.
    const std::chrono::hours long_(1);
    ASSERT_TRUE(writeString(Root::CurrentUser, kProgram, "Barva", "1"));
    const auto first = recentStoreGeneration(Root::CurrentUser, long_);
    EXPECT_EQ(recentStoreGeneration(Root::CurrentUser, long_), first);
    ASSERT_TRUE(writeString(Root::CurrentUser, kProgram, "Barva", "2"));
    const auto written = recentStoreGeneration(Root::CurrentUser, long_);
    EXPECT_NE(written, first) << "a write of this process counts at once";

    // Another program changes the file: seen once the last look is older than the age.
    const QString path = storeFile(Root::CurrentUser);
    QByteArray text = vx::test::readFileBytes(path);
    text.replace("\"2\"", "\"3\"");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(text);
    }
    struct stat st;
    ::stat(QFile::encodeName(path).constData(), &st);
    const timespec later[2] = {st.st_atim, {st.st_mtim.tv_sec + 1, st.st_mtim.tv_nsec}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), later, 0);
    // The file has changed, but the last look at it is younger than an hour, so the old generation
    // is still the answer.
    EXPECT_EQ(recentStoreGeneration(Root::CurrentUser, long_), written);
    // An age of zero forces a new look at the file.
    const auto seen = recentStoreGeneration(Root::CurrentUser, std::chrono::milliseconds(0));
    EXPECT_NE(seen, written);
    EXPECT_EQ(readValue(Root::CurrentUser, kProgram, "Barva")->text, "3");

    // Another folder counts at once, and so does the way back.
    const QString before = storeDirectory();
    QTemporaryDir other;
    useDirectory(other.path());
    const auto elsewhere = recentStoreGeneration(Root::CurrentUser, long_);
    // Going by age alone, the store would still answer for the previous folder here. On the way
    // back the generation need not equal the earlier one, it must merely differ from that of the
    // other folder.
    EXPECT_NE(elsewhere, seen);
    EXPECT_FALSE(keyExists(Root::CurrentUser, kProgram));
    useDirectory(before);
    EXPECT_NE(recentStoreGeneration(Root::CurrentUser, long_), elsewhere);
    EXPECT_EQ(readValue(Root::CurrentUser, kProgram, "Barva")->text, "3");
}

TEST_F(Registry, ThreadsReadingAndWritingAtOnceLoseNothing)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 25; ++i)
                writeDWord(Root::CurrentUser, kProgram + "\\Vlákna", QStringLiteral("T%1_%2").arg(t).arg(i),
                           std::uint32_t(i));
        });
    std::atomic<bool> shrank{false};
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&shrank] {
            // Nothing is deleted in this test, so the number of names a reader sees may stay or
            // grow; a fall would mean it met a half-finished state.
            qsizetype seen = 0;
            for (int i = 0; i < 200; ++i) {
                const qsizetype now = valueNames(Root::CurrentUser, kProgram + "\\Vlákna").size();
                shrank = shrank || now < seen;
                seen = now;
                readValue(Root::CurrentUser, kProgram + "\\Vlákna", "T0_0");
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_FALSE(shrank);
    // The results of the single writes are not looked at; a lost one shows here, where four
    // threads with 25 names each must add up to 100.
    EXPECT_EQ(valueNames(Root::CurrentUser, kProgram + "\\Vlákna").size(), 100);
}

TEST_F(Registry, AnotherCopyInTheProcessSeesAndKeepsWrites)
{
    QLibrary peer(QCoreApplication::applicationDirPath() + QStringLiteral("/libvx_registrypeer.so"));
    ASSERT_TRUE(peer.load()) << qPrintable(peer.errorString());
    using WriteFn = bool (*)(const char*, const char*, unsigned);
    using ReadFn = long long (*)(const char*, const char*);
    // The functions are extern "C", so their plain names can be resolved. Their signatures are not
    // checked by anything and have to match the pointer types above.
    const auto peerWrite = reinterpret_cast<WriteFn>(peer.resolve("peerWriteDWord"));
    const auto peerRead = reinterpret_cast<ReadFn>(peer.resolve("peerReadDWord"));
    ASSERT_TRUE(peerWrite && peerRead);

    ASSERT_TRUE(writeDWord(Root::CurrentUser, "Test", "Náš", 1));
    EXPECT_EQ(peerRead("Test", "Náš"), 1);
    ASSERT_TRUE(peerWrite("Test", "Jeho", 2));
    EXPECT_EQ(readValue(Root::CurrentUser, "Test", "Jeho")->number, 2u);
    // Overwrites what this copy wrote itself. An answer from its own memory would still be 1.
    ASSERT_TRUE(peerWrite("Test", "Náš", 3));
    EXPECT_EQ(readValue(Root::CurrentUser, "Test", "Náš")->number, 3u);

    // The two copies writing at once: the file lock keeps them apart.
    std::thread other([&] {
        // The two sides use the prefixes P and Q, so no write replaces another and all 40 + 40
        // names have to be there in the end.
        for (int i = 0; i < 40; ++i)
            peerWrite("Test\\Shared", QStringLiteral("P%1").arg(i).toUtf8().constData(), unsigned(i));
    });
    for (int i = 0; i < 40; ++i)
        writeDWord(Root::CurrentUser, "Test\\Shared", QStringLiteral("Q%1").arg(i), std::uint32_t(i));
    other.join();
    EXPECT_EQ(valueNames(Root::CurrentUser, "Test\\Shared").size(), 80);
    EXPECT_EQ(peerRead("Test\\Shared", "Q39"), 39);
}

TEST_F(Registry, TwoProcessesWritingOneKeyLoseNothing)
{
    const int count = 60;
    QProcess a, b;
    // Both processes are started before either is waited for, so that their writes overlap. They
    // inherit the environment and thus work in the folder of this test.
    a.start(writerProgram(), {"values", "A", QString::number(count)});
    b.start(writerProgram(), {"values", "B", QString::number(count)});
    ASSERT_TRUE(a.waitForFinished(60000));
    ASSERT_TRUE(b.waitForFinished(60000));
    ASSERT_EQ(a.exitCode(), 0) << a.readAllStandardError().constData();
    ASSERT_EQ(b.exitCode(), 0) << b.readAllStandardError().constData();

    const QStringList names = valueNames(Root::CurrentUser, "Test\\Shared");
    // Were a writer to save from an outdated picture of the file, names of the other would vanish
    // and fewer than 120 remain.
    EXPECT_EQ(names.size(), 2 * count);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(readValue(Root::CurrentUser, "Test\\Shared", QStringLiteral("A%1").arg(i))->number,
                  std::uint32_t(i));
        EXPECT_EQ(readValue(Root::CurrentUser, "Test\\Shared", QStringLiteral("B%1").arg(i))->number,
                  std::uint32_t(i));
    }
}

TEST_F(Registry, AKilledWriterLeavesThePreviousFile)
{
    const int size = 300000;
    // A value outside the key the writer touches; it has to survive the interrupted save as well.
    ASSERT_TRUE(writeString(Root::CurrentUser, kProgram, "Zůstane", "ano"));
    QProcess writer;
    writer.start(writerProgram(), {"big", QString::number(size)});
    QByteArray out;
    // The output may arrive in pieces, so it is gathered until the mark shows up. The loop also
    // ends when 30 seconds pass without output or the writer is gone.
    while (!out.contains("mid\n") && writer.waitForReadyRead(30000))
        out += writer.readAllStandardOutput();
    // "1" says that the first save was completed, "mid" that the second one stands halfway through
    // its file. Killing earlier or later would not test an interrupted save.
    ASSERT_TRUE(out.contains("1\nmid\n")) << out.constData() << writer.readAllStandardError().constData();
    // On Unix this is SIGKILL: the writer gets no chance to tidy up after itself.
    writer.kill();
    // Waits until the process is gone, so that its lock is released before the store is used here.
    writer.waitForFinished(10000);

    // The half-written file of the dead writer is there, the store file is the previous one.
    EXPECT_EQ(QDir(m_dir.path()).entryList({"user.reg.tmp-*"}, QDir::Files).size(), 1);
    EXPECT_TRUE(checkRegFile(storeFile(Root::CurrentUser))) << qPrintable(lastError());
    // Bytes of 1 are the finished first save; bytes of 2 would come from the interrupted one.
    expectValue(Root::CurrentUser, "Test", "Big", binaryValue(QByteArray(size, '\1')));
    EXPECT_EQ(readValue(Root::CurrentUser, kProgram, "Zůstane")->text, "ano");

    // The dead writer's lock went with it; the next save clears what it left.
    ASSERT_TRUE(writeDWord(Root::CurrentUser, kProgram, "Po", 1));
    EXPECT_TRUE(QDir(m_dir.path()).entryList({"*.tmp-*"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(Registry, ImportOfAHandWrittenFileReadsBackTyped)
{
    // These two values exist beforehand because the import also has to remove things: the key Old
    // together with its subkey, and "Pryč" alone out of a key that stays.
    ASSERT_TRUE(writeString(Root::CurrentUser, kProgram + "\\Old\\Pod", "X", "pryč"));
    ASSERT_TRUE(writeString(Root::CurrentUser, kProgram + "\\MainSeting", "Pryč", "pryč"));
    ASSERT_TRUE(importRegFile(vx::test::testDataPath("registry/hand-written.reg")))
        << qPrintable(lastError());

    QByteArray picture;
    for (int i = 0; i < 32; ++i)
        picture += char(i);
    const QString ps = kProgram + "\\ProgramSeting";
    expectValue(Root::CurrentUser, ps, "Může i na červenou", dwordValue(1));
    expectValue(Root::CurrentUser, ps, "Dálnice", dwordValue(90));
    expectValue(Root::CurrentUser, ps, "Cesta", stringValue("C:\\Data\\Firma \"Nová\""));
    expectValue(Root::CurrentUser, ps, "Obrázek", binaryValue(picture));
    expectValue(Root::CurrentUser, ps, "", stringValue("výchozí"));
    // One imported file fills both roots, each value landing in the store of the root its section
    // names.
    expectValue(Root::LocalMachine, ps, "Atlas", stringValue("Česká Republika 8"));
    expectValue(Root::LocalMachine, ps, "IntImp", dwordValue(0xffffffffu));
    EXPECT_FALSE(keyExists(Root::CurrentUser, kProgram + "\\Old"));
    EXPECT_FALSE(valueExists(Root::CurrentUser, kProgram + "\\MainSeting", "Pryč"));
    expectValue(Root::CurrentUser, kProgram + "\\MainSeting", "Zůstane", stringValue(""));
}

TEST_F(Registry, FaultyImportChangesNothing)
{
    ASSERT_TRUE(writeDWord(Root::CurrentUser, kProgram, "Stav", 1));
    // The bytes of the file are kept for comparison, so that a rewrite with partly imported
    // content would be noticed.
    const QByteArray before = vx::test::readFileBytes(storeFile(Root::CurrentUser));
    struct Row {
        const char* text;
        const char* line;
    };
    const Row rows[] = {
        {"[HKEY_CURRENT_USER\\X]\n\"A\"=dword:1\n", "Řádek 1:"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"A\"=dword:1\n\"B\"=dword:123456789\n", "Řádek 4:"},
        {"REGEDIT4\n[HKEY_CLASSES_ROOT\\X]\n", "Řádek 2:"},
        {"REGEDIT4\n\"A\"=\"mimo\"\n", "Řádek 2:"},
        {"REGEDIT4\n[HKCU\\X]\n\"A\"=hex:01,zz\n", "Řádek 3:"},
        {"REGEDIT4\n[HKCU\\X]\n\"A\"=qword:01\n", "Řádek 3:"},
        {"REGEDIT4\n[HKCU\\X]\n\"A=\"x\"\n", "Řádek 3:"},
        {"REGEDIT4\n[HKCU\\X\n", "Řádek 2:"},
    };
    QTemporaryDir files;
    for (const Row& r : rows) {
        const QString path = files.filePath("bad.reg");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(r.text);
        // Closing flushes the text; the import opens the file by its path and would otherwise find
        // it empty or cut.
        f.close();
        EXPECT_FALSE(importRegFile(path)) << r.text;
        EXPECT_TRUE(lastError().contains(QString::fromUtf8(r.line))) << qPrintable(lastError());
    }
    // Checked after all rows: even the sound value ahead of the fault in the second text was not
    // stored.
    EXPECT_EQ(vx::test::readFileBytes(storeFile(Root::CurrentUser)), before);
    EXPECT_FALSE(keyExists(Root::CurrentUser, "X"));
    EXPECT_FALSE(QFile::exists(storeFile(Root::LocalMachine)));
}

TEST_F(Registry, ImportsAreReadWithinTheirBound)
{
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("mala.reg"));
    // 64 << 20 is 67108864 bytes, the 64 MiB named in the message.
    vx::test::expectReadWithinBound(
        path, qint64(64) << 20, "REGEDIT4\n[HKEY_CURRENT_USER\\Mala]\n\"A\"=dword:00000007\n",
        QStringLiteral("Soubor %1 je větší než 64 MiB a nečte se."), [&] {
            // The result is text: empty when the import worked and the value is there, the reason
            // when it was refused. A refused import that changed the store gives another text, so
            // it cannot pass for a plain refusal.
            const QByteArray before = vx::test::readFileBytes(storeFile(Root::CurrentUser));
            if (!importRegFile(path))
                return vx::test::readFileBytes(storeFile(Root::CurrentUser)) == before
                           ? lastError()
                           : QStringLiteral("změněno");
            const std::optional<Value> value = readValue(Root::CurrentUser, "Mala", "A");
            return value && value->number == 7 ? QString() : QStringLiteral("jiná hodnota");
        });
}

TEST_F(Registry, OtherEncodingsImport)
{
    QTemporaryDir files;
    const QString text =
        QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Kódování]\r\n"
                       "\"Řidič\"=\"Šťastný\"\r\n");
    struct Row {
        const char* name;
        QByteArray bytes;
    };
    // UTF-16 with its byte order mark FF FE, so the low byte of each character goes first: Ř,
    // U+0158, becomes 58 01.
    QByteArray utf16("\xff\xfe", 2);
    for (QChar c : text) {
        utf16 += char(c.unicode() & 0xff);
        utf16 += char(c.unicode() >> 8);
    }
    QByteArray cp1250 = text.toUtf8();
    // Turns the UTF-8 text into code page 1250 by replacing the accented letters it contains with
    // their single bytes. A new letter in the text needs a replacement here too, or the file would
    // mix both encodings.
    cp1250.replace("Ř", "\xd8")
        .replace("č", "\xe8")
        .replace("Š", "\x8a")
        .replace("ť", "\x9d")
        .replace("ý", "\xfd")
        .replace("ó", "\xf3")
        .replace("á", "\xe1")
        .replace("í", "\xed");
    const Row rows[] = {{"utf16", utf16}, {"cp1250", cp1250}, {"utf8bom", "\xef\xbb\xbf" + text.toUtf8()}};
    for (const Row& r : rows) {
        // The key goes between rounds, so that each reads its own import and not the one before.
        // In the first round there is nothing to delete, which the second condition allows.
        ASSERT_TRUE(deleteKey(Root::CurrentUser, "Kódování") || !keyExists(Root::CurrentUser, "Kódování"));
        const QString path = files.filePath(QString::fromLatin1(r.name) + ".reg");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(r.bytes);
        f.close();
        ASSERT_TRUE(importRegFile(path)) << r.name << " " << qPrintable(lastError());
        expectValue(Root::CurrentUser, "Kódování", "Řidič", stringValue("Šťastný"));
    }
}

TEST_F(Registry, AFaultyStoreFileIsKeptBeforeItIsRewritten)
{
    QFile f(storeFile(Root::CurrentUser));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The last line is neither a section nor a value, and it follows a sound one.
    f.write("Windows Registry Editor Version "
            "5.00\n\n[HKEY_CURRENT_USER\\A]\n\"Dobrá\"=dword:00000001\nnesmysl\n");
    f.close();
    // Reading skips the faulty line and still returns the sound value.
    EXPECT_EQ(readValue(Root::CurrentUser, "A", "Dobrá")->number, 1u);
    // The write replaces the file, and the line that was not understood would be lost with it.
    // That is why the old file is first kept under a name of its own.
    ASSERT_TRUE(writeDWord(Root::CurrentUser, "A", "Nová", 2));
    const QStringList kept = QDir(m_dir.path()).entryList({"user.reg.bad-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(vx::test::readFileBytes(QDir(m_dir.path()).filePath(kept[0])).contains("nesmysl"));
    // Qt reports the rights of the owner and of the current user separately. The test owns the
    // file, so both pairs are set for mode 0600.
    EXPECT_EQ(QFile::permissions(QDir(m_dir.path()).filePath(kept[0])),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser)
        << "the copy is its owner's alone, as the store is";
    EXPECT_TRUE(checkRegFile(storeFile(Root::CurrentUser)));
    EXPECT_EQ(readValue(Root::CurrentUser, "A", "Dobrá")->number, 1u);
}

TEST_F(Registry, ExportTextOfAKey)
{
    ASSERT_TRUE(writeDWord(Root::CurrentUser, kProgram + "\\MainSeting", "Left", 42));
    ASSERT_TRUE(writeBinary(Root::CurrentUser, kProgram + "\\MainSeting\\Okna", "Pole",
                            QByteArray("\x01\x02\xff", 3)));
    ASSERT_TRUE(writeString(Root::CurrentUser, "Jiný", "X", "y"));
    // The key is asked for in another spelling but printed in the stored one. Its subkeys follow
    // as sections with their full path, and keys beside it, such as "Jiný", stay out.
    const QString text = exportText(Root::CurrentUser, "SOFTWARE\\korvana software\\vexlor\\mainseting");
    EXPECT_EQ(text,
              QStringLiteral("Windows Registry Editor Version 5.00\n\n"
                             "[HKEY_CURRENT_USER\\software\\Korvana Software\\Vexlor\\MainSeting]\n"
                             "\"Left\"=dword:0000002a\n\n"
                             "[HKEY_CURRENT_USER\\software\\Korvana Software\\Vexlor\\MainSeting\\Okna]\n"
                             "\"Pole\"=hex:01,02,ff\n\n"));
    // A key that does not exist is no error here: the header stands alone.
    EXPECT_EQ(exportText(Root::CurrentUser, "Chybí"),
              QStringLiteral("Windows Registry Editor Version 5.00\n\n"));
    EXPECT_TRUE(exportText(Root::CurrentUser).contains("[HKEY_CURRENT_USER\\Jiný]\n\"X\"=\"y\"\n"));
}

namespace {

// Joins the same part depth times: 3 and "k" give k\k\k.
QString nestedKey(int depth, const QString& part)
{
    QStringList parts;
    for (int i = 0; i < depth; ++i)
        parts << part;
    return parts.join(u'\\');
}

// The file is closed when the function returns, so its content is complete for the next reader. A
// failed assertion ends this helper, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace

TEST_F(Registry, KeysAndNamesBeyondTheBoundsAreRefusedAndNothingIsWritten)
{
    ASSERT_TRUE(writeDWord(Root::CurrentUser, kProgram, "Stav", 1));
    const QByteArray before = vx::test::readFileBytes(storeFile(Root::CurrentUser));

    ASSERT_FALSE(importRegFile(vx::test::testDataPath("registry/deep-key.reg")));
    EXPECT_TRUE(lastError().contains(QStringLiteral("Řádek 3: klíč je vnořen hlouběji než 512 úrovní")))
        << qPrintable(lastError());

    const QString longName(256, u'x');
    struct Row {
        QString key;
        QString name;
        bool stored;
        const char* line;
    };
    const Row rows[] = {
        {nestedKey(512, "k"), "V", true, nullptr},  {nestedKey(513, "k"), "V", false, "Řádek 2:"},
        {QString(255, u'x'), "V", true, nullptr},   {"A\\" + longName, "V", false, "Řádek 2:"},
        {"A", QString(16383, u'n'), true, nullptr}, {"A", QString(16384, u'n'), false, "Řádek 3:"},
    };
    QTemporaryDir files;
    const QString file = files.filePath("bounds.reg");
    for (const Row& r : rows) {
        const QByteArray section =
            "[HKEY_CURRENT_USER\\" + r.key.toUtf8() + "]\n\"" + r.name.toUtf8() + "\"=dword:00000002\n";
        writeFile(file, "REGEDIT4\n" + section);
        EXPECT_EQ(importRegFile(file), r.stored) << r.key.size() << " " << r.name.size();
        if (!r.stored) {
            EXPECT_TRUE(lastError().contains(QString::fromUtf8(r.line))) << qPrintable(lastError());
            // A direct write must keep to the same bounds as the import.
            EXPECT_FALSE(writeDWord(Root::CurrentUser, r.key, r.name, 3));
            EXPECT_FALSE(lastError().isEmpty());
            // In refused rows a value name longer than one letter marks the fault as lying in the
            // name. The key "A" is then sound and a subkey can be created under it; under a faulty
            // key it cannot.
            const bool faultInValueName = r.name.size() > 1;
            EXPECT_EQ(createKey(Root::CurrentUser, r.key + "\\Další"), faultInValueName);
        }
        EXPECT_EQ(valueExists(Root::CurrentUser, r.key, r.name), r.stored);
        // Removes the topmost part of the key with everything below it, so that the file can match
        // its first state after the loop. A row refused for its key left nothing to delete, which
        // the second condition accepts.
        ASSERT_TRUE(deleteKey(Root::CurrentUser, r.key.section(u'\\', 0, 0)) || !r.stored);
    }
    EXPECT_EQ(vx::test::readFileBytes(storeFile(Root::CurrentUser)), before);

    // 512 levels of 255 letters are each allowed, but their sections, every one naming its
    // whole path, would make a file of some 33 MB.
    writeFile(file, "REGEDIT4\n[HKEY_CURRENT_USER\\" + nestedKey(512, QString(255, u'd')).toUtf8() + "]\n");
    EXPECT_FALSE(importRegFile(file));
    EXPECT_TRUE(lastError().contains(QStringLiteral("víc než 16 MB"))) << qPrintable(lastError());
    // The same key without an import: the bound on the size of the file holds for direct calls
    // too.
    EXPECT_FALSE(createKey(Root::CurrentUser, nestedKey(512, QString(255, u'd'))));
    EXPECT_TRUE(lastError().contains(QStringLiteral("víc než 16 MB"))) << qPrintable(lastError());
    EXPECT_EQ(vx::test::readFileBytes(storeFile(Root::CurrentUser)), before);
    // The refused keys must not linger in memory either, where the next write would bring them
    // into the file.
    EXPECT_EQ(subKeyNames(Root::CurrentUser, QString()), QStringList{"software"});
    EXPECT_EQ(readValue(Root::CurrentUser, kProgram, "Stav")->number, 1u);
}

TEST_F(Registry, ADeepOrOversizedStoreFileReadsAsFarAsSound)
{
    const QByteArray deep = vx::test::readFileBytes(vx::test::testDataPath("registry/deep-key.reg"));
    ASSERT_FALSE(deep.isEmpty());
    QByteArray text =
        "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\A]\n\"Dobrá\"=dword:00000001\n";
    // Leaves out the header of the test data and puts its too deep key between two sound ones, so
    // that reading has to go on after the fault to reach B.
    text += deep.mid(deep.indexOf('['));
    text += "[HKEY_CURRENT_USER\\B]\n\"Po\"=dword:00000002\n";
    writeFile(storeFile(Root::CurrentUser), text);
    EXPECT_EQ(readValue(Root::CurrentUser, "A", "Dobrá")->number, 1u);
    EXPECT_EQ(readValue(Root::CurrentUser, "B", "Po")->number, 2u);
    EXPECT_EQ(subKeyNames(Root::CurrentUser, QString()), (QStringList{"A", "B"}));
    ASSERT_TRUE(writeDWord(Root::CurrentUser, "B", "Nová", 3));
    EXPECT_EQ(QDir(m_dir.path()).entryList({"user.reg.bad-*"}, QDir::Files).size(), 1);
    // The rewritten file holds A and B alone. Had the deep key been kept, its path would take more
    // than this.
    EXPECT_LT(QFileInfo(storeFile(Root::CurrentUser)).size(), 300);

    // Beyond 16 MB only the start of the file is read.
    text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\A]\n\"Dobrá\"=dword:00000001\n\n"
           "[HKEY_CURRENT_USER\\Velký]\n\"Výplň\"=hex:";
    // A line of 25 times "00,", a backslash, a line break and two blanks has 79 bytes. 17 MiB
    // divided by 79 gives 225642 such lines, which puts the key Z beyond the bound.
    const QByteArray hexLine = QByteArray("00,").repeated(25) + "\\\n  ";
    text += hexLine.repeated(17 * 1024 * 1024 / hexLine.size());
    text += "00\n\n[HKEY_CURRENT_USER\\Z]\n\"Konec\"=dword:00000001\n";
    const QString other = m_dir.path() + "/velky";
    ASSERT_TRUE(QDir().mkpath(other));
    // A fresh folder, so that the copy kept in the first half of the test is not counted again
    // below.
    useDirectory(other);
    writeFile(storeFile(Root::CurrentUser), text);
    EXPECT_EQ(readValue(Root::CurrentUser, "A", "Dobrá")->number, 1u);
    EXPECT_FALSE(keyExists(Root::CurrentUser, "Z"));
    ASSERT_TRUE(writeDWord(Root::CurrentUser, "A", "Nová", 2)) << qPrintable(lastError());
    // What lay beyond the bound was not read and would be lost by the rewrite, so the oversized
    // file is kept aside like a faulty one.
    EXPECT_EQ(QDir(other).entryList({"user.reg.bad-*"}, QDir::Files).size(), 1);
    EXPECT_EQ(readValue(Root::CurrentUser, "A", "Nová")->number, 2u);
}
