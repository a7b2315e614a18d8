/*
 * Runs copy, move, delete and rename over two lists of names, sources and targets, each kept as
 * one malloc'ed buffer of zero-ended names closed by a further zero. The public operations lead to
 * run, which unpacks the lists, expands wildcards and handles the sources in order up to the first
 * failure; what was done before that failure stays done. The flags decide which questions and
 * error boxes appear and how name collisions end. The buffers belong to the object, while the
 * operation record only mirrors their addresses, so syncRecord has to follow each change of a
 * buffer or of the title.
 */
#include "mapengine/lxapp/CShellFileOp.h"

#include "platform/win/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Splits a list buffer into names. A zero where a name should begin ends the list, so an empty
// name reads as the end. With used = 5 the bytes "a", 0, "bc", 0 give "a" at 0 and "bc" at 2.
QStringList namesOf(const char* buffer, std::uint32_t used)
{
    QStringList names;
    if (!buffer)
        return names;
    std::uint32_t at = 0;
    while (at < used && buffer[at]) {
        // The limit keeps the scan within the used bytes even if a closing zero were absent.
        const std::size_t n = strnlen(buffer + at, used - at);
        names << QFile::decodeName(QByteArray(buffer + at, qsizetype(n)));
        at += std::uint32_t(n) + 1;
    }
    return names;
}

fs::path toPath(const QString& s)
{
    return fs::path(QFile::encodeName(s).toStdString());
}
QString fromPath(const fs::path& p)
{
    return QFile::decodeName(QByteArray::fromStdString(p.string()));
}

// Maps a system error to the class's result codes; a code without its own case, such as a
// read-only file system, counts as access denied.
long resultOf(const std::error_code& ec)
{
    if (!ec)
        return CShellFileOp::ResultOk;
    switch (ec.value()) {
    case ENOENT:
    case ENOTDIR:
        return CShellFileOp::ResultNotFound;
    case ENOSPC:
    case EDQUOT:
        return CShellFileOp::ResultDiskFull;
    case EEXIST:
    case ENOTEMPTY:
        return CShellFileOp::ResultExists;
    default:
        return CShellFileOp::ResultAccessDenied;
    }
}

// A cancelled operation never gets here, because run returns before its error box; the default
// text serves ResultAccessDenied.
QString reasonText(long result)
{
    switch (result) {
    case CShellFileOp::ResultNotFound:
        return QStringLiteral("Soubor nebo složka nebyly nalezeny.");
    case CShellFileOp::ResultDiskFull:
        return QStringLiteral("Disk je plný.");
    case CShellFileOp::ResultSameFile:
        return QStringLiteral("Zdroj a cíl jsou tentýž soubor.");
    case CShellFileOp::ResultExists:
        return QStringLiteral("Soubor nebo složka již existují.");
    default:
        return QStringLiteral("Přístup byl odepřen.");
    }
}

// Looks at the last component alone: a * or ? in a folder name is taken literally.
bool hasWildcard(const QString& name)
{
    const QString last = QFileInfo(name).fileName();
    return last.contains(QLatin1Char('*')) || last.contains(QLatin1Char('?'));
}

// Sources with their wildcards expanded, in name order.
QStringList expand(const QStringList& sources, bool filesOnly)
{
    QStringList out;
    for (const QString& s : sources) {
        // A plain name passes unchecked, so run can report it as not found. A pattern without
        // matches adds nothing and raises no error here.
        if (!hasWildcard(s)) {
            out << s;
            continue;
        }
        const QFileInfo info(s);
        QDir dir = info.dir();
        // filesOnly narrows only what a pattern matches; a folder given by its plain name still
        // goes through.
        QDir::Filters filter = QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        if (!filesOnly)
            filter |= QDir::Dirs;
        for (const QString& n : dir.entryList({info.fileName()}, filter, QDir::Name))
            out << dir.filePath(n);
    }
    return out;
}

// "name - kopie.ext", then "name - kopie (2).ext", ...
fs::path freeName(const fs::path& wanted)
{
    const fs::path dir = wanted.parent_path();
    // Only the last extension is split off: "a.tar.gz" becomes "a.tar - kopie.gz".
    const std::string stem = wanted.stem().string(), ext = wanted.extension().string();
    for (int n = 1;; ++n) {
        const std::string name =
            stem + " - kopie" + (n > 1 ? " (" + std::to_string(n) + ")" : std::string()) + ext;
        const fs::path p = dir / name;
        std::error_code ec;
        // symlink_status does not follow links, so a name held by a dangling link counts as taken.
        if (!fs::exists(fs::symlink_status(p, ec)))
            return p;
    }
}

// Compares whole components, so "/a/bc" is not inside "/a/b", while a path does count as inside
// itself. weakly_canonical also accepts a path whose last parts do not exist yet, as is usual for
// a target.
bool isInside(const fs::path& inner, const fs::path& outer)
{
    std::error_code ec;
    const fs::path a = fs::weakly_canonical(inner, ec), b = fs::weakly_canonical(outer, ec);
    auto ai = a.begin();
    for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai)
        if (ai == a.end() || *ai != *bi)
            return false;
    return true;
}

} // namespace

CShellFileOp::CShellFileOp() = default;

CShellFileOp::CShellFileOp(const CShellFileOp& other)
{
    copyFrom(other);
}

CShellFileOp& CShellFileOp::operator=(const CShellFileOp& other)
{
    // Assigning an object to itself would otherwise free the very buffers about to be copied.
    if (this != &other) {
        freeAll();
        copyFrom(other);
    }
    return *this;
}

CShellFileOp::CShellFileOp(QWidget* owner, std::uint32_t operation, const QString& source,
                           const QString& target, std::uint16_t flags, const QString& title)
{
    m_FileOp.hwnd = owner;
    AddFile(0, source);
    // For a delete the target may be empty: AddFile then stores a lone zero, which GetFiles reads
    // as an empty list.
    AddFile(1, target);
    m_FileOp.fFlags = flags;
    SetTitle(title);
    switch (operation) {
    case FO_MOVE:
        MoveFiles();
        break;
    case FO_COPY:
        CopyFiles();
        break;
    case FO_DELETE:
        DeleteFiles();
        break;
    case FO_RENAME:
        RenameFiles();
        break;
    default:
        break;
    }
}

CShellFileOp::~CShellFileOp()
{
    freeAll();
}

void CShellFileOp::freeAll()
{
    std::free(m_pSource);
    std::free(m_pTarget);
    std::free(m_pTitle);
    // The null pointers and zero sizes make a second call harmless and give copyFrom the empty
    // state it expects.
    m_pSource = m_pTarget = m_pTitle = m_pSourcePosition = m_pTargetPosition = nullptr;
    m_nSourceAllocated = m_nTargetAllocated = m_nSourceUsed = m_nTargetUsed = 0;
    syncRecord();
}

// Expects this object to own no buffers, since it overwrites the pointers without freeing them.
void CShellFileOp::copyFrom(const CShellFileOp& other)
{
    // Until syncRecord runs at the end, the copied record still points into the other object's
    // buffers.
    m_FileOp = other.m_FileOp;
    for (int which : {0, 1}) {
        const List from = const_cast<CShellFileOp&>(other).list(which);
        List to = list(which);
        if (from.buffer && from.allocated) {
            to.buffer = static_cast<char*>(std::malloc(from.allocated));
            std::memcpy(to.buffer, from.buffer, from.allocated);
            to.allocated = from.allocated;
            to.used = from.used;
            to.position = to.buffer + to.used;
        }
    }
    if (other.m_pTitle)
        m_pTitle = strdup(other.m_pTitle);
    syncRecord();
}

void CShellFileOp::syncRecord()
{
    m_FileOp.pFrom = m_pSource;
    m_FileOp.pTo = m_pTarget;
    m_FileOp.lpszProgressTitle = m_pTitle;
}

// Returns references to the members, so assigning through the result changes the object itself;
// callers need no write-back.
CShellFileOp::List CShellFileOp::list(int which)
{
    if (which)
        return List{m_pTarget, m_pTargetPosition, m_nTargetAllocated, m_nTargetUsed};
    return List{m_pSource, m_pSourcePosition, m_nSourceAllocated, m_nSourceUsed};
}

void CShellFileOp::AddFile(int which, const QString& name)
{
    const QByteArray bytes = QFile::encodeName(name);
    List l = list(which);
    // The two extra bytes are the name's own zero and the one closing the list; used leaves the
    // latter out. Adding "bc" to a list holding "a" (used 2) needs 2 + 2 + 1 + 1 = 6 bytes and
    // leaves used at 5.
    const std::uint32_t needed = l.used + std::uint32_t(bytes.size()) + 1 + 1;
    if (l.allocated < needed) {
        char* grown = static_cast<char*>(std::realloc(l.buffer, needed));
        // A failed realloc leaves the old buffer valid, so the list stays as it was, without the
        // new name.
        if (!grown)
            return;
        l.buffer = grown;
        l.allocated = needed;
    }
    // Worked out afresh because realloc may have moved the buffer. The new name overwrites the
    // zero that closed the list.
    l.position = l.buffer + l.used;
    std::memcpy(l.position, bytes.constData(), std::size_t(bytes.size()));
    l.position[bytes.size()] = '\0';
    l.position += bytes.size() + 1;
    l.used += std::uint32_t(bytes.size()) + 1;
    *l.position = '\0';
    syncRecord();
}

void CShellFileOp::ClearFiles(int which)
{
    List l = list(which);
    std::free(l.buffer);
    l.buffer = l.position = nullptr;
    l.allocated = l.used = 0;
    syncRecord();
}

void CShellFileOp::SetMaxCount(int which, std::uint32_t size)
{
    List l = list(which);
    // The size is in bytes, not in names, and never cuts into stored names: asking for 10 with 20
    // used gives 21.
    const std::uint32_t wanted = qMax(size + 1, l.used + 1);
    char* grown = static_cast<char*>(std::realloc(l.buffer, wanted));
    if (!grown)
        return;
    // A new buffer has to start with zeros to read as an empty list.
    if (!l.buffer)
        std::memset(grown, 0, wanted);
    l.buffer = grown;
    l.allocated = wanted;
    l.position = l.buffer + l.used;
    syncRecord();
}

QStringList CShellFileOp::GetFiles(int which) const
{
    return which ? namesOf(m_pTarget, m_nTargetUsed) : namesOf(m_pSource, m_nSourceUsed);
}

void CShellFileOp::SetTitle(const QString& title)
{
    std::free(m_pTitle);
    // The title is duplicated because the UTF-8 bytes are a temporary that ends with this
    // statement.
    m_pTitle = title.isEmpty() ? nullptr : strdup(title.toUtf8().constData());
    syncRecord();
}

long CShellFileOp::CopyFiles()
{
    return run(FO_COPY);
}
long CShellFileOp::DeleteFiles()
{
    return run(FO_DELETE);
}
long CShellFileOp::MoveFiles()
{
    return run(FO_MOVE);
}
long CShellFileOp::RenameFiles()
{
    return run(FO_RENAME);
}

// Carries out one operation on the current lists. The lists are left as they are, so the object
// can run again.
long CShellFileOp::run(std::uint32_t operation)
{
    m_FileOp.fAnyOperationsAborted = 0;
    m_FileOp.wFunc = operation;
    const std::uint16_t flags = m_FileOp.fFlags;
    const bool confirm = !(flags & FOF_NOCONFIRMATION);
    QWidget* owner = m_FileOp.hwnd;
    const QStringList rawSources = GetFiles(0);
    const QStringList targets = GetFiles(1);
    const QStringList sources = expand(rawSources, flags & FOF_FILESONLY);

    long failure = ResultOk;
    QString failedName;
    // Only notes the failure; the loops stop on it and the error box is shown once, at the end.
    const auto fail = [&](long result, const QString& name) {
        failure = result;
        failedName = name;
    };

    if (operation == FO_DELETE) {
        // One question covers the whole list, and a refusal leaves everything untouched.
        if (!sources.isEmpty() && confirm) {
            const QString question =
                sources.size() == 1
                    ? QStringLiteral("Opravdu chcete odstranit „%1“?").arg(sources.front())
                    : QStringLiteral("Opravdu chcete odstranit tyto položky (%1)?").arg(sources.size());
            if (vx::win::messageBox(owner, question, vx::win::CaptionQuestion,
                                    vx::win::MB_YESNO | vx::win::MB_ICONQUESTION) != vx::win::IDYES) {
                m_FileOp.fAnyOperationsAborted = 1;
                return ResultCancelled;
            }
        }
        for (const QString& s : sources) {
            std::error_code ec;
            const fs::path p = toPath(s);
            // Checks the link itself and not its target, so a dangling link can still be deleted.
            if (!fs::exists(fs::symlink_status(p, ec))) {
                fail(ResultNotFound, s);
                break;
            }
            if (flags & FOF_ALLOWUNDO) {
                if (!QFile::moveToTrash(s)) {
                    fail(ResultAccessDenied, s);
                    break;
                }
                continue;
            }
            fs::remove_all(p, ec);
            if (ec) {
                fail(resultOf(ec), s);
                break;
            }
        }
    } else if (operation == FO_COPY || operation == FO_MOVE || operation == FO_RENAME) {
        const bool multi = flags & FOF_MULTIDESTFILES;
        // A failure noted here keeps the loop below from starting, so too few targets leave the
        // files untouched.
        if (targets.isEmpty() || (multi && targets.size() < sources.size()))
            fail(ResultNotFound, targets.isEmpty() ? QString() : targets.back());
        for (qsizetype i = 0; failure == ResultOk && i < sources.size(); ++i) {
            const fs::path src = toPath(sources[i]);
            std::error_code ec;
            if (!fs::exists(fs::symlink_status(src, ec))) {
                fail(ResultNotFound, sources[i]);
                break;
            }
            // With one target per source, or in a rename, names pair up by index; a rename short
            // of targets uses the last one again, so three sources and two targets give indexes 0,
            // 1, 1.
            fs::path dst =
                toPath(multi || operation == FO_RENAME ? targets[qMin(i, targets.size() - 1)] : targets[0]);
            if (operation == FO_RENAME) {
                // A bare new name stays in the source's folder: "/a/x.txt" renamed to "y.txt"
                // becomes "/a/y.txt".
                if (!dst.has_parent_path())
                    dst = src.parent_path() / dst;
            } else if (!multi && (sources.size() > 1 || fs::is_directory(dst, ec))) {
                // Several sources, or a target that is already a folder, mean the target is a
                // folder and each source keeps its name in it. A lone source with another target
                // takes that target as its full new name.
                fs::create_directories(dst, ec);
                dst /= src.filename();
            } else if (dst.has_parent_path()) {
                fs::create_directories(dst.parent_path(), ec);
            }
            if (fs::exists(fs::symlink_status(dst, ec))) {
                // equivalent compares the files themselves, so it also finds one file reached by
                // two different paths. Only a copy that may pick a new name can go on from here.
                if (fs::equivalent(src, dst, ec)) {
                    if (operation == FO_COPY && (flags & FOF_RENAMEONCOLLISION)) {
                        dst = freeName(dst);
                    } else {
                        fail(ResultSameFile, sources[i]);
                        break;
                    }
                } else if (flags & FOF_RENAMEONCOLLISION) {
                    dst = freeName(dst);
                } else if (operation == FO_RENAME) {
                    fail(ResultExists, fromPath(dst));
                    break;
                } else if (confirm) {
                    const int answer = vx::win::messageBox(
                        owner,
                        QStringLiteral("Soubor „%1“ již existuje.\nChcete jej nahradit?").arg(fromPath(dst)),
                        vx::win::CaptionQuestion, vx::win::MB_YESNOCANCEL | vx::win::MB_ICONQUESTION);
                    if (answer == vx::win::IDCANCEL) {
                        m_FileOp.fAnyOperationsAborted = 1;
                        return ResultCancelled;
                    }
                    // "No" skips just this source: the loop goes on and the result may still be
                    // ResultOk, with only the aborted flag telling. Cancel ends the whole run.
                    if (answer != vx::win::IDYES) {
                        m_FileOp.fAnyOperationsAborted = 1;
                        continue;
                    }
                }
            }
            // Copying a folder into itself would feed on its own output. The check comes after the
            // collision handling because that may have changed dst.
            if (fs::is_directory(src, ec) && isInside(dst, src)) {
                fail(ResultSameFile, sources[i]);
                break;
            }
            if (operation == FO_COPY) {
                // A recursive copy onto an existing folder merges: files of the same name are
                // replaced and the others stay.
                if (fs::is_directory(src, ec))
                    fs::copy(src, dst, fs::copy_options::recursive | fs::copy_options::overwrite_existing,
                             ec);
                else
                    fs::copy_file(src, dst, fs::copy_options::overwrite_existing, ec);
            } else {
                if (fs::exists(fs::symlink_status(dst, ec)) && !fs::is_directory(src, ec))
                    fs::remove(dst, ec);
                // Errors from the checks above are dropped so that the rename alone decides the
                // outcome.
                ec.clear();
                fs::rename(src, dst, ec);
                // A rename cannot cross file systems, so the move becomes a copy, and the source
                // is removed only if that copy reported no error.
                if (ec.value() == EXDEV) {
                    ec.clear();
                    fs::copy(src, dst, fs::copy_options::recursive | fs::copy_options::overwrite_existing,
                             ec);
                    if (!ec)
                        fs::remove_all(src, ec);
                }
            }
            if (ec)
                fail(resultOf(ec), sources[i]);
        }
    }

    if (failure != ResultOk && !(flags & FOF_NOERRORUI))
        vx::win::messageBox(owner,
                            QStringLiteral("Operaci se souborem „%1“ nelze provést.\n%2")
                                .arg(failedName, reasonText(failure)),
                            vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
    return failure;
}
