#include "platform/text/ErrorLog.h"

#include "platform/text/Clock.h"
#include "platform/text/Cp1250.h"
#include "platform/text/CzechFormat.h"

#include <fcntl.h>
#include <unistd.h>

namespace vx::text {

void appendErrorLog(const QString& text)
{
    const int fd = ::open("error.log", O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const QString entry = QStringLiteral("Date-Time: ") + formatDateTime(vx::clock::now()) +
                          QStringLiteral("\r\n     ") + text + QStringLiteral("\r\n");
    const QByteArray bytes = toCp1250(entry);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
}

} // namespace vx::text
