/*
 * Creates the file under a random name in TMPDIR, or in /tmp when that is unset or empty, then
 * unlinks it while the open descriptor keeps the data reachable.
 */
#include "mapengine/lxapp/CTemporaryFile.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

CTemporaryFile::CTemporaryFile()
{
    QString folder = qEnvironmentVariable("TMPDIR");
    if (folder.isEmpty())
        folder = QStringLiteral("/tmp");
    QByteArray pattern = QFile::encodeName(QDir(folder).filePath(QStringLiteral("~XXXXXX")));
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return;
    ::unlink(pattern.constData());
    m_hFile = fd;
    m_bCloseOnDelete = true;
}

CTemporaryFile::~CTemporaryFile() = default;
