#include "vexmain/database/TMainManager.h"

#include "vexmain/engine/TBussinessManager.h"

TMainManager* MainManager = nullptr;

TMainManager::TMainManager()
{
    StartFailed = false;
    BussinessManager = new TBussinessManager;
    DataVexlor = new TDataVexlor(1);
}

TMainManager::~TMainManager()
{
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

int TMainManager::CreateConnection(QString handle)
{
    return DataVexlor->CreateConnection(handle);
}
int TMainManager::DeleteConnection(QString handle)
{
    return DataVexlor->DeleteConnection(handle);
}
int TMainManager::ConnectionExists(QString handle)
{
    return DataVexlor->ConnectionExists(handle);
}
int TMainManager::SetConnectionProperty(QString handle, QString property, QString value)
{
    return DataVexlor->SetConnectionProperty(handle, property, value);
}
int TMainManager::CreateDataSet(QString handle)
{
    return DataVexlor->CreateDataSet(handle);
}
int TMainManager::DeleteDataSet(QString handle)
{
    return DataVexlor->DeleteDataSet(handle);
}
int TMainManager::DataSetExists(QString handle)
{
    return DataVexlor->DataSetExists(handle);
}
int TMainManager::SetDataSetProperty(QString handle, QString property, QString value)
{
    return DataVexlor->SetDataSetProperty(handle, property, value);
}
int TMainManager::SetDataSetParameter(QString handle, QString name, QVariant value)
{
    return DataVexlor->SetDataSetParameter(handle, name, value);
}
int TMainManager::SetDataSetConnection(QString dataSetHandle, QString text, int flag)
{
    return DataVexlor->SetDataSetConnection(dataSetHandle, text, flag);
}
QVariant TMainManager::SetFieldValue(QVariant handle, QVariant field, QVariant value)
{
    return DataVexlor->SetFieldValue(handle, field, value);
}
QVariant TMainManager::GetFieldValue(QVariant handle, QVariant field)
{
    return DataVexlor->GetFieldValue(handle, field);
}
int TMainManager::Post(QVariant handle)
{
    return DataVexlor->Post(handle);
}
int TMainManager::Insert(QVariant handle)
{
    return DataVexlor->Insert(handle);
}
int TMainManager::Edit(QString handle, QString filter)
{
    return DataVexlor->Edit(handle, filter);
}
int TMainManager::DeleteRecord(QString handle, QString filter)
{
    return DataVexlor->DeleteRecord(handle, filter);
}
int TMainManager::First(QString handle)
{
    return DataVexlor->First(handle);
}
int TMainManager::Last(QString handle)
{
    return DataVexlor->Last(handle);
}
int TMainManager::Next(QString handle)
{
    return DataVexlor->Next(handle);
}
QVariant TMainManager::RecordCount(QString handle)
{
    return DataVexlor->RecordCount(handle);
}
int TMainManager::LoadDataSetFromFile(QVariant handle, QVariant fileName)
{
    return DataVexlor->LoadDataSetFromFile(handle, fileName);
}
int TMainManager::SetDataSetPropertyValue(QString handle, QString property, QVariant value)
{
    return DataVexlor->SetDataSetPropertyValue(handle, property, value);
}
