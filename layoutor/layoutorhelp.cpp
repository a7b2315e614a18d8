/*
 * Ties F1 to the editor's single help page. The key handler ignores the context number it is
 * given, so each window that has the context opens the same page.
 */
#include "layoutor/layoutorhelp.h"

#include "layoutor/layoutfiles.h"

#include "platform/win/HelpWindow.h"

#include <QDir>

namespace {

// The editor's windows share one context.
constexpr int EditorContext = 1;

} // namespace

const char* const LayoutorHelpPage = "tisk.html#editor-sestav";

void SetLayoutorHelp(QWidget* Window)
{
    vx::win::setHelpContext(Window, EditorContext);
}

void InstallLayoutorHelp()
{
    vx::win::setApplicationHelpFile(QDir(LayoutorProgramFolder()).filePath(QStringLiteral("Help")));
    vx::win::installHelpKey([](int) { vx::win::showHelp(QString::fromLatin1(LayoutorHelpPage)); });
}
