#pragma once
// Helpers shared by the test programs.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class QDateEdit;

class QWidget;

namespace vx::test {

// Answers every message box that no test scripted with its default button, so no test blocks.
void installDefaultAnswerer();

// The source tree: $VEXLOR_SOURCE_DIR, else the one the tests were built from.
QString sourceFolder();

// A file of tests/data.
QString testDataPath(const QString& relative);

// Saves a picture of the widget as <screenshots>/<name>.png and returns the path (empty when it
// cannot be written).
QString saveScreenshot(QWidget* widget, const QString& name);

// Types a date over the whole text of a date field, as a user does: the field focused in its
// shown window, everything selected, the keys typed. The field's date afterwards.
QDate typeDateOverAll(QDateEdit* field, const QString& typed);

// Reads a whole file; empty when it cannot be read.
QByteArray readFileBytes(const QString& path);

// Expects the text to equal the golden file (a file of tests/data, UTF-8); on a difference the
// text is also written as "<file name>.actual" into the current folder.
void expectGoldenText(const QString& text, const QString& relative);

// The statements of a SQL script: each ends with ";" at the end of a line (the ";" is dropped);
// lines starting with "--" are comments.
QStringList sqlStatements(const QString& script);

// A program run to its end: the exit code (-1 when it crashed or did not finish) and outputs.
struct ProgramRun {
    int code = -1;
    QByteArray out;
    QString err;
};
// workingFolder empty: the test's own.
ProgramRun runProgram(const QString& program, const QStringList& args, int timeoutMilliseconds = 120000,
                      const QString& workingFolder = {});
// A program of the build: $VEXLOR_BIN_DIR/name.
QString buildProgram(const QString& name);

// Writes the keys of the demo atlas in the source tree's data/ folder (tools/mkatlas/install.py)
// into the current settings store ($VEXLOR_REGISTRY_DIR); false, with the reason, when that fails.
bool installDemoAtlasKeys(QString* error = nullptr);

// Points $VEXLOR_REGISTRY_DIR at a fresh folder for its lifetime (processes started meanwhile
// inherit it) and restores the previous folder afterwards.
class ScopedSettingsFolder {
public:
    ScopedSettingsFolder();
    ~ScopedSettingsFolder();
    ScopedSettingsFolder(const ScopedSettingsFolder&) = delete;
    ScopedSettingsFolder& operator=(const ScopedSettingsFolder&) = delete;
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_saved;
};

// Points $VEXLOR_PROGRAM_DIR at a fresh folder holding an empty "Data" folder for its lifetime;
// afterwards the previous value and the current folder are restored.
class ScopedProgramFolder {
public:
    ScopedProgramFolder();
    ~ScopedProgramFolder();
    ScopedProgramFolder(const ScopedProgramFolder&) = delete;
    ScopedProgramFolder& operator=(const ScopedProgramFolder&) = delete;
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    // A file of the "Data" folder.
    QString data(const QString& name) const { return m_dir.path() + QStringLiteral("/Data/") + name; }

private:
    QTemporaryDir m_dir;
    QByteArray m_saved;
    QString m_current;
};

// Limits the size of files this process writes for its lifetime (a write past it fails, also
// for root, instead of raising SIGXFSZ), then restores the previous limit.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(long long bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    unsigned long long m_savedCurrent = 0;
    void (*m_savedSignal)(int) = nullptr;
};

// False under the address sanitizer, which reserves more address space than any limit allows.
bool addressLimitsWork();

// Runs read in a child process whose address space is limited: 300 MB, yet at least 24 MiB and
// less than the reader's bound (at most 128 MiB) above what the process holds already, so that a
// reader that takes a buffer of its bound before it reads a small file runs out of memory. The
// child's end: 0 when read returned true, 1 when false, 2 out of memory (std::bad_alloc), 3
// another exception, 4 the limit could not be set, -1 a crash.
int runUnderAddressLimit(qint64 bound, const std::function<bool()>& read);

// Writes head and then a hole up to size bytes in all (a sparse file that takes no disk).
bool writeSparseFile(const QString& path, const QByteArray& head, qint64 size);

// The cases of a reader of whole files bounded at bound bytes, on the file at path: head alone is
// read, also under an address limit (runUnderAddressLimit); head followed by a hole up to one
// byte over the bound is refused with overMessage (its %1 the path). read() gives the reader's
// error text, empty when it read the file as it should.
void expectReadWithinBound(const QString& path, qint64 bound, const QByteArray& head,
                           const QString& overMessage, const std::function<QString()>& read);

} // namespace vx::test
