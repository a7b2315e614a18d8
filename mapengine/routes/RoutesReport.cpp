/*
 * Passes error texts to a replaceable sink, or shows or logs them itself when none is set.
 */
#include "mapengine/routes/RoutesReport.h"

#include "platform/win/MessageBox.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace {

std::atomic<RoutesReportSink> g_Sink{nullptr};

} // namespace

RoutesReportSink SetRoutesReportSink(RoutesReportSink sink)
{
    return g_Sink.exchange(sink);
}

void ReportRoutesError(const QString& text)
{
    // The pointer is loaded once, so an exchange on another thread cannot make it null between the
    // test and the call.
    if (const RoutesReportSink sink = g_Sink.load()) {
        sink(text);
        return;
    }
    // A box needs a widget application and its thread.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && app->inherits("QApplication") && QThread::currentThread() == app->thread())
        vx::win::messageBox(text, vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
    else
        qWarning("%s", qUtf8Printable(text));
}
