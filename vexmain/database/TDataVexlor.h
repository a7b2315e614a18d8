#pragma once
// The data hub: owns the connection list, the dataset list and the schema builder, and
// forwards each data operation by handle to the list that does it.

#include "vexmain/database/TErrorClass.h"

#include <QString>
#include <QVariant>

class TADOConnectionsList;
class TADODataSetsList; // the named datasets (TADODataSetsList.h)
class TDBStructure;

class TDataVexlor : public TErrorClass {
public:
    explicit TDataVexlor(int reportMode);
    ~TDataVexlor();
    TDataVexlor(const TDataVexlor&) = delete;
    TDataVexlor& operator=(const TDataVexlor&) = delete;

    // Connections.
    int CreateConnection(QString handle);
    int DeleteConnection(QString handle);
    int ConnectionExists(QString handle);
    int SetConnectionProperty(QString handle, QString property, QString value);

    // Datasets.
    int CreateDataSet(QString handle);
    int DeleteDataSet(QString handle);
    int DataSetExists(QString handle);
    int SetDataSetProperty(QString handle, QString property, QString value);
    int SetDataSetPropertyValue(QString handle, QString property, QVariant value);
    // A value bound to the :name parameter of the dataset's query when it is next opened.
    int SetDataSetParameter(QString handle, QString name, QVariant value);
    // flag non-zero: text is a connection handle; zero: text is a connection string.
    int SetDataSetConnection(QString dataSetHandle, QString text, int flag);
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

    TADOConnectionsList* ConnectionsList = nullptr;
    TADODataSetsList* DataSetsList = nullptr;
    TDBStructure* DBStructure = nullptr;
};
