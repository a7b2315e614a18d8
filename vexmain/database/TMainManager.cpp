/*
 * Builds the registry and the data hub, frees them together with the controller, and passes
 * distribution and municipality calls on to the registry.
 */
#include "vexmain/database/TMainManager.h"

#include "vexmain/database/TBussinessRegistry.h"

TMainManager* MainManager = nullptr;

TMainManager::TMainManager()
{
    StartFailed = false;
    // The manager takes over ownership from the smart pointer; the destructor deletes it.
    BussinessManager = TBussinessRegistry::Create().release();
    DataVexlor = new TDataVexlor(1);
}

TMainManager::~TMainManager()
{
    // The controller goes first, while the registry and the hub still exist, and through the
    // function set with it, because its type is only declared here.
    if (InOutManager && DeleteInOutManager)
        DeleteInOutManager(InOutManager);
    InOutManager = nullptr;
    delete BussinessManager;
    BussinessManager = nullptr;
    delete DataVexlor;
}

void TMainManager::CreateDistribution(QString name)
{
    BussinessManager->CreateDistribution(name);
}
TDistribution* TMainManager::FindDistribution(QString name)
{
    return BussinessManager->FindDistribution(name);
}
bool TMainManager::IsTownListReady() const
{
    return BussinessManager->Loaded;
}
TObecList* TMainManager::GetObecList()
{
    BussinessManager->WaitFor(BussinessManager->ListsRead);
    return BussinessManager->Municipalities;
}
