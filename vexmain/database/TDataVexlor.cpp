/*
 * Forwards calls that name connections and datasets by handle to two lists, which this object
 * creates in its constructor and frees in its destructor. Control goes straight through: a method
 * tests that its list exists, passes the arguments on and returns the list's result, or a fixed
 * fallback when there is no list. The two lists meet in SetDataSetConnection, which looks a
 * connection up in one and hands it to a dataset in the other. Variant arguments that must be text
 * are converted first.
 */
#include "vexmain/database/TDataVexlor.h"

#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TDBStructure.h"

#include <QFile>

#include <exception>

#include "vexmain/database/TADODataSetsList.h"

namespace {

// Handles, field names and file names given as Variants are used in their text form; a Variant
// that has none throws to the caller before any list is reached.
QString variantText(const QVariant& v)
{
    // An invalid Variant passes this test and becomes empty text; only a non-null value of a type
    // that cannot turn into a string is refused.
    if (!v.isNull() && !v.canConvert<QString>())
        throw std::invalid_argument("Variant has no text form");
    return v.toString();
}

} // namespace

TDataVexlor::TDataVexlor(int reportMode)
{
    ReportMode = reportMode;
    ObjectName = QStringLiteral("DataVexlor");
    // The three pointers must already be null here: a throw leaves the remaining ones unassigned,
    // and the methods below test them while the destructor deletes them. The exception ends here,
    // so the caller still gets an object, with whatever was built before the failure.
    try {
        ConnectionsList = new TADOConnectionsList(reportMode);
        DataSetsList = new TADODataSetsList(reportMode);
        DBStructure = new TDBStructure(reportMode);
    } catch (const std::exception&) {
        ReportError(QStringLiteral("Chyba při inicializaci atributů objektu. "));
    }
}

TDataVexlor::~TDataVexlor()
{
    // Connections first: one still used by a dataset lives on until that dataset is freed.
    delete ConnectionsList;
    delete DataSetsList;
    delete DBStructure;
}

// A member whose construction failed behaves as a list without any object.

int TDataVexlor::CreateConnection(QString handle)
{
    return ConnectionsList ? ConnectionsList->CreateConnection(handle) : 0;
}

int TDataVexlor::DeleteConnection(QString handle)
{
    return ConnectionsList ? ConnectionsList->DeleteConnection(handle) : 0;
}

int TDataVexlor::ConnectionExists(QString handle)
{
    return ConnectionsList ? ConnectionsList->ConnectionExists(handle) : 0;
}

int TDataVexlor::SetConnectionProperty(QString handle, QString property, QString value)
{
    return ConnectionsList ? ConnectionsList->SetProperty(handle, property, value) : 0;
}

int TDataVexlor::CreateDataSet(QString handle)
{
    return DataSetsList ? DataSetsList->CreateDataSet(handle) : 0;
}

int TDataVexlor::DeleteDataSet(QString handle)
{
    return DataSetsList ? DataSetsList->DeleteDataSet(handle) : 0;
}

int TDataVexlor::DataSetExists(QString handle)
{
    return DataSetsList ? DataSetsList->DataSetExists(handle) : 0;
}

int TDataVexlor::SetDataSetProperty(QString handle, QString property, QString value)
{
    return DataSetsList ? DataSetsList->SetProperty(handle, property, value) : 0;
}

int TDataVexlor::SetDataSetParameter(QString handle, QString name, QVariant value)
{
    return DataSetsList ? DataSetsList->SetParameter(handle, name, value) : 0;
}

int TDataVexlor::SetDataSetConnection(QString dataSetHandle, QString text, int flag)
{
    // Both lists are required even for flag 0, which uses only the datasets. The fallback depends
    // on the flag: 0 for a connection handle, 1 for a connection text.
    if (!DataSetsList || !ConnectionsList)
        return flag ? 0 : 1;
    // A nonzero flag makes the text a connection handle, and zero makes it a connection string.
    // With flag 1 and an unknown handle the result is 0 and the dataset list is never called.
    if (flag) {
        if (!ConnectionsList->ConnectionExists(text))
            return 0;
        return DataSetsList->SetConnection(dataSetHandle, ConnectionsList->GetConnection(text));
    }
    return DataSetsList->SetConnectionString(dataSetHandle, text);
}

QVariant TDataVexlor::SetFieldValue(QVariant handle, QVariant field, QVariant value)
{
    return DataSetsList ? DataSetsList->SetFieldVariant(handle, field, value) : QVariant(1);
}

QVariant TDataVexlor::GetFieldValue(QVariant handle, QVariant field)
{
    return DataSetsList ? DataSetsList->GetFieldVariant(handle, field) : QVariant(1);
}

int TDataVexlor::Post(QVariant handle)
{
    // Converted before the list is tested, so a handle without text form throws even when there is
    // no list.
    const QString h = variantText(handle);
    return DataSetsList ? DataSetsList->Post(h) : 1;
}

int TDataVexlor::Insert(QVariant handle)
{
    const QString h = variantText(handle);
    return DataSetsList ? DataSetsList->Insert(h) : 1;
}

int TDataVexlor::Edit(QString handle, QString filter)
{
    return DataSetsList ? DataSetsList->Edit(handle, filter) : 0;
}

int TDataVexlor::DeleteRecord(QString handle, QString filter)
{
    return DataSetsList ? DataSetsList->DeleteRecord(handle, filter) : 0;
}

int TDataVexlor::First(QString handle)
{
    return DataSetsList ? DataSetsList->First(handle) : 1;
}

int TDataVexlor::Last(QString handle)
{
    return DataSetsList ? DataSetsList->Last(handle) : 1;
}

int TDataVexlor::Next(QString handle)
{
    return DataSetsList ? DataSetsList->Next(handle) : 1;
}

QVariant TDataVexlor::RecordCount(QString handle)
{
    // -1 keeps a missing list apart from a count of 0.
    return DataSetsList ? DataSetsList->RecordCount(handle) : QVariant(-1);
}

int TDataVexlor::LoadDataSetFromFile(QVariant handle, QVariant fileName)
{
    const QString name = variantText(fileName);
    // Without a list nothing is loaded, and the result only tells whether the file exists: 1 if it
    // does, 0 if not.
    if (!DataSetsList)
        return QFile::exists(name) ? 1 : 0;
    return DataSetsList->LoadFromFile(handle, name);
}

int TDataVexlor::SetDataSetPropertyValue(QString handle, QString property, QVariant value)
{
    // The value reaches the same SetProperty as in SetDataSetProperty, as text: true arrives as
    // "true", 5 as "5".
    const QString text = variantText(value);
    return DataSetsList ? DataSetsList->SetProperty(handle, property, text) : 0;
}
