/*
 * Loads a shared library by full path from a known folder and looks up its functions, holding one
 * handle at a time. load finds the folder from an address inside an already loaded module and
 * passes it to loadFrom, which drops the previous library before trying the new one. A failed load
 * therefore leaves nothing loaded, and the reason is kept as text.
 */
#include "platform/win/Library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <link.h>

namespace vx::win {

Library::~Library()
{
    unload();
}

QString Library::folderOf(const void* address)
{
    Dl_info info{};
    link_map* map = nullptr;
    if (!address || !dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map)
        return {};
    // The program itself has no name in its link map (dladdr would give its command-line name).
    const QString file = map->l_name && *map->l_name ? QFile::decodeName(map->l_name)
                                                     : QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (file.isEmpty())
        return {};
    // canonicalPath resolves links and is empty for a folder that no longer exists, which load
    // reports as not found.
    return QFileInfo(file).absoluteDir().canonicalPath();
}

bool Library::load(const QString& fileName, const void* anchor)
{
    const QString folder = folderOf(anchor);
    if (folder.isEmpty()) {
        unload();
        m_missing.clear();
        m_error = QStringLiteral("Složku knihovny %1 nelze zjistit.").arg(fileName);
        return false;
    }
    return loadFrom(folder, fileName);
}

bool Library::loadFrom(const QString& folder, const QString& fileName)
{
    unload();
    m_error.clear();
    m_missing.clear();
    // Only a bare file name is accepted, as a slash or ".." would lead out of the folder.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName == QLatin1String(".") ||
        fileName == QLatin1String("..")) {
        m_error = QStringLiteral("Chybný název knihovny: %1.").arg(fileName);
        return false;
    }
    if (!QDir::isAbsolutePath(folder)) {
        m_error = QStringLiteral("Složka knihovny %1 není zadána celou cestou.").arg(fileName);
        return false;
    }
    const QString path = folder + QLatin1Char('/') + fileName;
    // Clears an older error, so that the text read below belongs to this dlopen.
    dlerror();
    // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL
    // keeps the library's symbols from libraries loaded later.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        m_error =
            QStringLiteral("Knihovnu %1 nelze načíst: %2").arg(path, QString::fromLocal8Bit(why ? why : ""));
        return false;
    }
    m_handle = handle;
    m_path = path;
    return true;
}

// Pointers obtained from symbol must not be used after this.
void Library::unload()
{
    if (m_handle)
        dlclose(m_handle);
    m_handle = nullptr;
    m_path.clear();
}

void* Library::symbol(const char* name)
{
    m_missing.clear();
    m_error.clear();
    void* entry = (m_handle && name) ? dlsym(m_handle, name) : nullptr;
    if (!entry) {
        m_missing = QString::fromLatin1(name ? name : "");
        m_error = m_handle ? QStringLiteral("V knihovně %1 chybí funkce %2.").arg(m_path, m_missing)
                           : QStringLiteral("Knihovna pro funkci %1 není načtena.").arg(m_missing);
    }
    return entry;
}

} // namespace vx::win
