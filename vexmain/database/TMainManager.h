#pragma once
// The one global object of the main program (reached through MainManager). It owns the data
// hub and offers the data API of the program as plain forwarding operations: every result and
// report is that of the list operation at the end of the chain. It reports nothing itself.
//
// It owns the application controller, the distribution registry and the data hub and frees them
// in that order. The registry and the hub are made here; the controller, which lives in the shell,
// is made by InstallInOutManager (vexmain/shell/TInOutManager.h), which also sets how it is freed.

#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TErrorClass.h"

#include <QString>
#include <QVariant>

class TInOutManager;
class TBussinessManager;
class TDistribution;
class TObecList;

class TMainManager : public TErrorClass {
public:
    TMainManager();
    ~TMainManager();
    TMainManager(const TMainManager&) = delete;
    TMainManager& operator=(const TMainManager&) = delete;

    int CreateConnection(QString handle);
    int DeleteConnection(QString handle);
    int ConnectionExists(QString handle);
    int SetConnectionProperty(QString handle, QString property, QString value);
    int CreateDataSet(QString handle);
    int DeleteDataSet(QString handle);
    int DataSetExists(QString handle);
    int SetDataSetProperty(QString handle, QString property, QString value);
    int SetDataSetConnection(QString dataSetHandle, QString text, int flag);
    // Binds a value to the :name parameter of the dataset's query (at its next opening).
    int SetDataSetParameter(QString handle, QString name, QVariant value);
    QVariant SetFieldValue(QVariant handle, QVariant field, QVariant value);
    QVariant GetFieldValue(QVariant handle, QVariant field);
    int Post(QVariant handle);
    int Insert(QVariant handle);
    int Edit(QString handle, QString filter);
    int DeleteRecord(QString handle, QString filter);
    int First(QString handle);
    int Last(QString handle);
    int Next(QString handle);
    QVariant RecordCount(QString handle);
    int LoadDataSetFromFile(QVariant handle, QVariant fileName);
    int SetDataSetPropertyValue(QString handle, QString property, QVariant value);

    // Forwarded to the application controller (defined with it in the shell).
    void CreateMainForm();
    // Starts the municipality loader, then the controller's start sequence and message loop.
    void Run();
    void CloseAboutBox();

    TInOutManager* GetInOutManager() const { return InOutManager; }
    TBussinessManager* GetBussinessManager() const { return BussinessManager; }
    // Waits, letting the event loop run, until the municipality loader has finished.
    void CreateDistribution(QString name);
    TDistribution* FindDistribution(QString name);
    // The loader has finished; does not wait.
    bool IsTownListReady() const;
    // Waits, letting the event loop run, until the municipality file has been read.
    TObecList* GetObecList();

    TInOutManager* InOutManager = nullptr;
    void (*DeleteInOutManager)(TInOutManager*) = nullptr;
    TBussinessManager* BussinessManager = nullptr;
    TDataVexlor* DataVexlor = nullptr;
    bool StartFailed = false;
};

// Set once by the program entry; valid until the manager is deleted at its end.
extern TMainManager* MainManager;
