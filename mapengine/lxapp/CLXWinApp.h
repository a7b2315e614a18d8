#pragma once
// Base of a library's application object: two settings accessors on the library's root key
// (local machine and current user) and the light background brush of its dialogs.

#include "mapengine/lxapp/CRegistry.h"
#include "mapengine/lxapp/LXAppExport.h"

#include <QBrush>
#include <QString>

class LXAPP_EXPORT CLXWinApp {
public:
    explicit CLXWinApp(const char* appName = nullptr);
    virtual ~CLXWinApp();
    CLXWinApp(const CLXWinApp&) = delete;
    CLXWinApp& operator=(const CLXWinApp&) = delete;

    // The application's own start-up; returns 1.
    virtual int InitInstance();
    // Start-up on a root key: HKEY_LOCAL_MACHINE\Software\<root> and
    // HKEY_CURRENT_USER\Software\<root> become the two accessors' base paths. Returns 0 only
    // when InitInstance() fails.
    virtual int InitInstance(const CLXString& root);

    const QString& GetAppName() const { return m_strAppName; }

    // For the deriving application's own use; never read here.
    void* m_pAppUse = nullptr;
    CRegistry m_LocalMachine;
    CRegistry m_CurrentUser;
    // Solid RGB(248, 248, 224).
    QBrush m_LightBrush;

protected:
    QString m_strAppName;
};
