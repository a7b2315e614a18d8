/*
 * Appends entries to error.log and holds the character test and the escaping they need. An entry
 * is built as text, encoded to Windows-1250 and written to a freshly opened file, which is then
 * closed. A failure ends the call silently, so the caller does not learn of it.
 */
#include "platform/text/ErrorLog.h"

#include "platform/text/Clock.h"
#include "platform/text/Cp1250.h"
#include "platform/text/CzechFormat.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::text {

bool isControlCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
}

bool hasControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), isControlCharacter);
}

QString escapeControlCharacters(const QString& text)
{
    if (!hasControlCharacter(text))
        return text;
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (!isControlCharacter(c))
            out += c;
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else
            out += QStringLiteral("\\u") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
    }
    return out;
}

void appendErrorLog(const QString& text)
{
    // Neither a link nor anything but a plain file (a pipe would hold the program up).
    const int fd =
        ::open("error.log", O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0)
        return;
    struct stat st;
    // The open flags alone do not rule out a device or a pipe that has a reader, so the opened
    // file itself is tested.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    // Only the text is escaped; the entry's own CR LF must stay real line ends.
    const QString entry = QStringLiteral("Date-Time: ") + formatDateTime(vx::clock::now()) +
                          QStringLiteral("\r\n     ") + escapeControlCharacters(text) +
                          QStringLiteral("\r\n");
    const QByteArray bytes = toCp1250(entry);
    qsizetype done = 0;
    // write() may take only part of the bytes, so the loop goes on from done.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
}

} // namespace vx::text
