/*
 * Stores the application name and points both settings accessors at the library's key under
 * Software.
 */
#include "mapengine/lxapp/CLXWinApp.h"

#include <QColor>

CLXWinApp::CLXWinApp(const char* appName)
    : m_LightBrush(QColor(248, 248, 224), Qt::SolidPattern),
      m_strAppName(appName ? QString::fromUtf8(appName) : QString())
{
}

CLXWinApp::~CLXWinApp() = default;

int CLXWinApp::InitInstance()
{
    return 1;
}

int CLXWinApp::InitInstance(const CLXString& root)
{
    // The qualified call runs this class's version, bypassing any derived override.
    if (!CLXWinApp::InitInstance())
        return 0;
    m_LocalMachine.SetBasePath(CLXString("HKEY_LOCAL_MACHINE\\Software") ^ root);
    m_CurrentUser.SetBasePath(CLXString("HKEY_CURRENT_USER\\Software") ^ root);
    return 1;
}
