/*
 * Brings the editor up and keeps it running until its message loop ends. RunLayoutor calls
 * StartLayoutor, which installs the translation, focus, error and help services before it creates
 * any window, then holds the main window while events are processed. An exception from either step
 * ends in a box and exit code 1.
 */
#include "layoutor/layoutorentry.h"

#include "layoutor/TAboutDlg.h"
#include "layoutor/THlavniForm.h"
#include "layoutor/layoutorhelp.h"

#include "platform/report/ReportErrors.h"
#include "platform/win/FocusReturn.h"
#include "platform/win/MessageBox.h"
#include "platform/win/QtTranslation.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <exception>

namespace {

const QString Title = QStringLiteral("Editor tiskových sestav");

void showEscaped(const QString& what)
{
    // Written before the box, which blocks until it is closed.
    std::fprintf(stderr, "layoutor: %s\n", what.toLocal8Bit().constData());
    vx::win::messageBox(QApplication::activeWindow(), what, vx::win::CaptionError,
                        vx::win::MB_OK | vx::win::MB_ICONERROR);
}

} // namespace

void InstallLayoutorErrorSink()
{
    // The active window is looked up at each fault, so the box belongs to whichever window is in
    // use then.
    vx::report::setErrorSink([](const QString& message) {
        vx::win::messageBox(QApplication::activeWindow(), message, vx::win::CaptionError,
                            vx::win::MB_OK | vx::win::MB_ICONERROR);
    });
}

std::unique_ptr<THlavniForm> StartLayoutor(int splashMilliseconds)
{
    if (!vx::win::installQtTranslation())
        std::fprintf(stderr, "layoutor: Qt's Czech translation (qtbase_cs.qm) is not installed\n");
    // Without a window manager (VNC) the keyboard would go nowhere when a box closes.
    vx::win::installFocusReturn();
    InstallLayoutorErrorSink();
    InstallLayoutorHelp();

    auto splash = std::make_unique<TAboutDlg>();
    splash->show();
    QCoreApplication::setApplicationName(Title);
    auto form = std::make_unique<THlavniForm>();
    form->show();
    // The message loop is not running yet, so both windows are painted directly, the splash once
    // more after the main window.
    splash->repaint();
    form->repaint();
    splash->repaint();
    QCoreApplication::processEvents();
    // The pause runs its own event loop, so the windows stay responsive meanwhile. A hidden main
    // window or a time of 0 skips it.
    if (form->isVisible() && splashMilliseconds > 0) {
        QEventLoop pause;
        QTimer::singleShot(splashMilliseconds, &pause, &QEventLoop::quit);
        pause.exec();
        QCoreApplication::processEvents();
    }
    splash->close();
    return form;
}

int RunLayoutor()
{
    try {
        // Held here so the window lives as long as the loop. On an exception it is destroyed
        // before the handler shows its box.
        const std::unique_ptr<THlavniForm> form = StartLayoutor();
        return QApplication::exec();
    } catch (const std::exception& e) {
        showEscaped(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        showEscaped(QStringLiteral("neznámá výjimka"));
    }
    return 1;
}
