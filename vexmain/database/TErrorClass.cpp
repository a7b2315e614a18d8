#include "vexmain/database/TErrorClass.h"

#include "platform/ado/ConnectionText.h"
#include "platform/text/Clock.h"
#include "platform/text/Cp1250.h"
#include "platform/text/CzechFormat.h"
#include "platform/win/MessageBox.h"

#include <fcntl.h>
#include <unistd.h>

void TErrorClass::ReportError(const QString& messageIn)
{
    // Connection texts end up in reports; their passwords never do.
    const QString message = vx::ado::maskPasswords(messageIn);
    ErrorFlag = true;
    LastMessage = message;
    const QString text = ObjectName + QStringLiteral(": ") + message;
    switch (ReportMode) {
    case 1:
        vx::win::messageBox(text, vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
        break;
    case 2:
        AppendErrorLog(text);
        break;
    case 3:
        vx::win::messageBox(text, vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
        AppendErrorLog(text);
        break;
    default:
        break;
    }
}

void TErrorClass::AppendErrorLog(const QString& text)
{
    const int fd = ::open("error.log", O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const QString entry = QStringLiteral("Date-Time: ") + vx::text::formatDateTime(vx::clock::now()) +
                          QStringLiteral("\r\n     ") + text + QStringLiteral("\r\n");
    const QByteArray bytes = vx::text::toCp1250(entry);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
}
