#pragma once
// A requests XML document ("Pozadavky") read into the firm database: documents to serve with
// their items (`fa`, `fapol`), address-book entries (`adf`) and goods (`zbozi`), each row bearing
// the definition's key in `idinex`.
//
// TRequestsRows writes the rows with bound values on one connection, each text converted to its
// column's kind as a dataset converts it; TRequestsReader is the reader's state, fed the parts of
// the document in order. The caller holds the transaction that makes one document all or nothing.

#include "platform/ado/Connection.h"
#include "platform/ado/RecordsetField.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace vx::text {
class TXmlScanner;
}

// One column and its text, as a record element gives it.
struct TRequestsValue {
    const char* Column;
    QString Text;
};

class TRequestsRows {
public:
    TRequestsRows(vx::ado::Connection& connection, int key);

    // "delete from <table> where idinex=K".
    void DeleteRows(const char* table);
    // A new `fa` row holding only `idinex`; its key.
    qint64 AddDocument();
    void WriteDocument(qint64 document, const std::vector<TRequestsValue>& values);
    // A document row and its items.
    void DropDocument(qint64 document);
    // The definition's first `fa` row of the number; false when there is none.
    bool CancelDocument(const QString& number);
    // A new row of `fapol`, `adf` or `zbozi` with `idinex` and the values; its key.
    qint64 AddRow(const char* table, const std::vector<TRequestsValue>& values);
    // The weight of one unit of the goods of the code, else of the name (the firm's first goods
    // row of it, as the request reading finds goods); none when no goods row has it or gives no
    // weight.
    std::optional<double> GoodsWeight(const QString& code, const QString& name);
    // The item's weight and the weight of one of its units.
    void WeighItem(qint64 item, double weight, double unitWeight);

    // Values that did not fit their column (the column is left empty), in the order met.
    QStringList Warnings;
    int WarningCount = 0;

private:
    // The key of the row the last insert into the table added.
    qint64 InsertedKey(const char* table);
    QVariant Convert(const char* table, const char* column, const QString& text);
    vx::ado::Params Bind(const char* table, const std::vector<TRequestsValue>& values, QString& names,
                         QString& places);

    vx::ado::Connection& Con;
    int Key;
    // Column kinds of the four tables, by lower-case column name.
    QHash<QString, QHash<QString, vx::ado::FieldType>> Types;
};

class TRequestsReader {
public:
    // Looks up the map position of a municipality and postcode.
    using TPositionLookup =
        std::function<bool(const QString& town, const QString& postcode, QString& x, QString& y)>;

    // Mode 0 deletes the definition's earlier rows of a kind at its first element; today gives
    // the documents' missing dates.
    TRequestsReader(TRequestsRows& rows, int mode, const QDate& today, TPositionLookup lookup);

    // A document whose first element is not "Pozadavky" is refused (an exception at that element).
    void RequireRoot() { RootRequired = true; }

    void StartTag(const QString& name);
    void EndTag(const QString& name);
    void Text(const QString& text);
    // After the last part: the documents begun outside "Pozadavky" and never written are dropped.
    void Finish();
    // The documents ("Zastavka" inside "Pozadavky") written so far.
    int Documents() const { return Written; }
    // The records of every kind read so far: documents, items, address-book entries, goods and
    // cancellations.
    int Records() const { return Read; }

private:
    enum TSlot {
        Number,
        Date,
        SecondDate,
        Firm,
        Street,
        Town,
        Postcode,
        ServiceTime,
        WindowStart,
        WindowEnd,
        Weight,
        OuterKey,
        Phone,
        Mobile,
        Fax,
        Email,
        Web,
        CompanyNumber,
        TaxNumber,
        GoodsName,
        GoodsCode,
        GoodsCode2,
        ItemName,
        ItemCode,
        ItemQuantity,
        ItemWeight,
        ItemUnitWeight,
        SlotCount
    };
    void Clear(std::initializer_list<TSlot> cleared);
    QString& Slot(TSlot slot) { return Slots[std::size_t(slot)]; }

    TRequestsRows& Rows;
    int Mode;
    QDate Today;
    TPositionLookup Lookup;
    std::array<QString, SlotCount> Slots;
    // The field elements open now, by their upper-case names.
    QSet<QString> Open;
    bool RootRequired = false;
    bool ElementMet = false;
    bool RootOpen = false;
    bool AddressBookOpen = false;
    bool GoodsMet = false;
    bool DocumentMet = false;
    bool AddressBookMet = false;
    qint64 Document = -1;
    QSet<qint64> Unwritten; // documents begun and not yet written
    // Items that gave no weight, weighed by their goods when the document is read whole (its
    // goods may follow them).
    struct TUnweighed {
        qint64 Item;
        QString Code;
        QString Name;
        double Count;
    };
    std::vector<TUnweighed> Unweighed;
    int Written = 0;
    int Read = 0;
};

// The document of the scanner read with the reader, the message queue pumped between parts (at
// most every 20 ms) and afterPart called after each; false when the scanner found the document bad
// (its error tells why).
bool ReadRequestsDocument(vx::text::TXmlScanner& scanner, TRequestsReader& reader,
                          const std::function<void()>& afterPart = {});
