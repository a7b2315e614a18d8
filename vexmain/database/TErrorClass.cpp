/*
 * Stores a failure's text on the object and delivers it by ReportMode: to a message box, to the
 * log, or to neither.
 */
#include "vexmain/database/TErrorClass.h"

#include "platform/ado/ConnectionText.h"
#include "platform/text/ErrorLog.h"
#include "platform/win/MessageBox.h"

void TErrorClass::ReportError(const QString& messageIn)
{
    // Connection texts end up in reports; their passwords never do.
    const QString message = vx::ado::maskPasswords(messageIn);
    // Flag and text are set before the mode is looked at, so a silent object (mode 0) still lets
    // its caller see the failure.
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
    vx::text::appendErrorLog(text);
}
