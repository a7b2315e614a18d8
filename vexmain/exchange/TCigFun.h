#pragma once
// Writes one issued invoice with its items straight into the data files of an accounting agenda:
// the next document number from the agenda's number series, the invoice record, the customer
// found by IČO in the agenda's address book (or a placeholder address appended for it) and the
// item records.
//
// Everything one writer changes (number series, free numbers, placeholder address, invoice and
// items in five files) is one transaction: Finish(), or the destructor, commits it when no step
// failed; a failing step rolls all of it back and later items are refused. The outcome tells
// whether and which invoice was written. Calling order: WriteInvoice once, WriteInvoiceItem per
// item, then Finish() or destruction.

#include "platform/accounting/BFTable.h"
#include "vexmain/exchange/CisRady.h"

#include <QString>

#include <memory>

enum class TCigFunStatus {
    Nothing,        // WriteInvoice has not run
    Written,        // the invoice was written (for good once Finish has returned it)
    NoSeries,       // the series code is not in the number series
    TableNotOpened, // a data file is missing or cannot be opened
    EmptyIco,       // no customer IČO was given
    Failed          // the accounting data refused a change; nothing was written
};

struct TCigFunOutcome {
    TCigFunStatus status = TCigFunStatus::Nothing;
    int invoiceRecordNumber = 0;      // the invoice's record number (Cislo), 0 when none was written
    QString documentNumber;           // the invoice's document number (Doklad)
    bool placeholderCustomer = false; // the IČO was not in the address book: "Pokusná adresa" was added
    QString message;                  // what went wrong, in Czech; "" when written
};

// The document number: the series code, zeros up to `digits` places when `zeros` is set (none
// when the number is as long or longer), then the number ("102", true, "5", 17 gives "10200017").
QString FormatDocumentNumber(const QString& series, bool zeros, const QString& digits, int number);

// An invoice's amounts to the heller: the bases rounded to hellers, the VAT of each rate computed
// on its rounded base and rounded half away from zero, and the amount due as the bases plus their
// VAT, so that base + VAT = due exactly.
struct TInvoiceAmounts {
    double baseZero = 0, baseReduced = 0, baseStandard = 0;
    double vatReduced = 0, vatStandard = 0;
    double due = 0;
};
TInvoiceAmounts InvoiceAmounts(double baseZero, double baseReduced, double baseStandard, double reducedRate,
                               double standardRate);

class TCigFun {
public:
    TCigFun();
    ~TCigFun(); // Finish()
    TCigFun(const TCigFun&) = delete;
    TCigFun& operator=(const TCigFun&) = delete;

    // Dates are texts "d.m.yyyy". The bases and their VAT are written as InvoiceAmounts gives them;
    // the amount due as given (InvoiceAmounts(...).due for an invoice whose parts agree). A second
    // call on the same writer does nothing.
    void WriteInvoice(const QString& agendaFolder, const QString& yearFolder, const QString& series,
                      const QString& customerIco, const QString& description, const QString& vatCode,
                      const QString& account, const QString& preAccountCode, double baseZero,
                      double baseReduced, double baseStandard, double reducedRate, double standardRate,
                      double amountDue, const QString& issueDate, const QString& dueDate);
    // Appends an item of the invoice written; does nothing when none was written or after Finish().
    void WriteInvoiceItem(const QString& text, double quantity, int vatRate, double price, int position,
                          int priceType);

    // Opens the number-series and free-number files of the location; true when both opened.
    bool OpenNumberSeries(const CisRady& location);
    // Draws the next number of the series (opening the series files of the location when they are
    // not open): a usable free number, else the series counter, raised while the document number
    // exists in the invoices' index. Only when consuming is the free number deleted and the counter
    // advanced. False, after the message "Nenalezena požadovaná číselná řada!", when the series is
    // not there. Raises BFError.
    bool NextDocumentNumber(const CisRady& location, const QString& series, bool consume,
                            vx::accounting::IBFTable& invoices, const QString& indexName, int& number,
                            QString& documentNumber);

    // Commits what was written, closes the files and returns the outcome; later calls return it again.
    TCigFunOutcome Finish();

    TCigFunStatus Status() const { return Outcome.status; }
    int InvoiceRecordNumber() const { return Outcome.invoiceRecordNumber; }
    QString DocumentNumber() const { return Outcome.documentNumber; }
    bool PlaceholderCustomer() const { return Outcome.placeholderCustomer; }
    QString Message() const { return Outcome.message; }

private:
    bool OpenTable(vx::accounting::BFTable& table, const QString& path);
    int NextRecordNumberOf(vx::accounting::BFTable& table);
    bool FindCustomer(const QString& ico);
    void Stop(TCigFunStatus status, const QString& message);
    void CloseTables();

    int NextRecordNumber = 0; // Cislo of the record appended last
    int InvoiceNumber = 0;    // Cislo of the invoice written; the items refer to it
    std::unique_ptr<CisRady> Location;

    std::unique_ptr<vx::accounting::BFTableGroup> Group;
    std::unique_ptr<vx::accounting::BFTable> SeriesTable;
    std::unique_ptr<vx::accounting::BFTable> FreeNumbers;
    std::unique_ptr<vx::accounting::BFTable> Invoices;
    std::unique_ptr<vx::accounting::BFTable> Items;
    std::unique_ptr<vx::accounting::BFTable> Addresses;

    TCigFunOutcome Outcome;
    QString OpenFailure;        // why the last table did not open
    bool Used = false;          // WriteInvoice ran
    bool Finished = false;      // Finish ran
    bool HoldSeriesBox = false; // WriteInvoice shows the missing-series box after rolling back
};
