#pragma once
// The one global object of the main program (reached through MainManager). The data API of the
// program is that of its data hub, DataVexlor (vexmain/database/TDataVexlor.h). It reports
// nothing itself.
//
// It owns the application controller, the distribution registry and the data hub and frees them
// in that order. The registry and the hub are made here, the registry by the factory that the
// engine sets (vexmain/database/TBussinessRegistry.h; none without the engine); the controller,
// which lives in the shell, is made by InstallInOutManager (vexmain/shell/TInOutManager.h), which
// also sets how it is freed.

#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TErrorClass.h"

#include <QString>

class TInOutManager;
class TBussinessRegistry;
class TDistribution;
class TObecList;

class TMainManager : public TErrorClass {
public:
    TMainManager();
    ~TMainManager();
    TMainManager(const TMainManager&) = delete;
    TMainManager& operator=(const TMainManager&) = delete;

    // Forwarded to the application controller (defined with it in the shell).
    void CreateMainForm();
    // Starts the municipality loader, then the controller's start sequence and message loop.
    void Run();
    void CloseAboutBox();

    TInOutManager* GetInOutManager() const { return InOutManager; }
    TBussinessRegistry* GetBussinessManager() const { return BussinessManager; }
    // The four below need the registry.
    // Waits, letting the event loop run, until the municipality loader has finished.
    void CreateDistribution(QString name);
    TDistribution* FindDistribution(QString name);
    // The loader has finished; does not wait.
    bool IsTownListReady() const;
    // Waits, letting the event loop run, until the municipality file has been read.
    TObecList* GetObecList();

    TInOutManager* InOutManager = nullptr;
    void (*DeleteInOutManager)(TInOutManager*) = nullptr;
    TBussinessRegistry* BussinessManager = nullptr;
    TDataVexlor* DataVexlor = nullptr;
    bool StartFailed = false;
};

// Set once by the program entry; valid until the manager is deleted at its end.
extern TMainManager* MainManager;
