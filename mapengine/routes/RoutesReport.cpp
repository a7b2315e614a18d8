#include "mapengine/routes/RoutesReport.h"

#include "platform/win/MessageBox.h"

#include <QCoreApplication>
#include <QThread>

void ReportRoutesError(const QString& text)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        vx::win::messageBox(text, vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
    else
        qWarning("%s", qUtf8Printable(text));
}
