#pragma once
// The protocol of every lookup over the program's named data objects, held by scoped guards:
// a dataset created under a handle, bound to a connection, its query opened (with its values as
// bound parameters), walked, closed and deleted; a connection of its own for one call.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class QSqlQuery;
class QWidget;

class TLookupDataSet {
public:
    // Creates the dataset and opens the query on the connection. A handle already in use is
    // reported by the data layer and leaves that dataset alone: nothing is read then.
    TLookupDataSet(const QString& handle, const QString& sql, const QVariantMap& parameters = {},
                   const QString& connection = QStringLiteral("Con"));
    // Closes and deletes the dataset it created.
    ~TLookupDataSet();
    TLookupDataSet(const TLookupDataSet&) = delete;
    TLookupDataSet& operator=(const TLookupDataSet&) = delete;

    // Filters the open rows ("Filter", then "Filtered" on).
    void SetFilter(const QString& filter);

    // From the first row, as many rows as the count tells (none when it is below 1).
    template <typename Visit> void ForEachRow(Visit visit)
    {
        const int count = RowCount();
        for (int i = 0; i < count; ++i) {
            visit();
            Next();
        }
    }
    // The first row, when there is one.
    template <typename Visit> void FirstRow(Visit visit)
    {
        if (RowCount() > 0)
            visit();
    }

    // The dataset's handle, for writing through the data API; Opened: it was created here.
    const QString& Name() const { return Handle; }
    bool Opened() const { return Created; }

    QVariant Field(const QString& name) const;
    QString Text(const QString& name) const { return Field(name).toString(); }
    int Integer(const QString& name) const { return Field(name).toInt(); }
    double Number(const QString& name) const { return Field(name).toDouble(); }
    bool Flag(const QString& name) const { return Field(name).toBool(); }

private:
    int RowCount(); // moves to the first row
    void Next();

    QString Handle;
    bool Created = false;
};

// Runs the query of a lookup on the connection through a statement the connection keeps prepared
// for the run (not a dataset per call) and gives visit each row, the query on it, until visit
// returns false. The values are the driver's. False, with no row visited, where the data layer
// has to run the lookup instead: the handle is in use, the connection is not open or the query
// fails (the data layer then reports that as ever).
bool ForEachKeptRow(const QString& handle, const QString& sql, const QVariantMap& parameters,
                    const std::function<bool(const QSqlQuery&)>& visit,
                    const QString& connection = QStringLiteral("Con"));

// A connection under a handle to a SQLite file opened read-only, for one call; a connection of
// that handle left from before is replaced. Disconnected and deleted again at the end.
class TSideConnection {
public:
    TSideConnection(const QString& handle, const QString& path);
    ~TSideConnection();
    TSideConnection(const TSideConnection&) = delete;
    TSideConnection& operator=(const TSideConnection&) = delete;
    bool Connected() const { return Open; }
    // The Jet text of a file, reading only.
    static QString ReadOnlyConnectionString(const QString& path);

private:
    QString Handle;
    bool Open = false;
};
