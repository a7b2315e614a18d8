/*
 * Writes one invoice and its items into the accounting tables as a single transaction.
 * WriteInvoice opens the tables, begins the transaction, draws a document number, finds or appends
 * the customer and writes the head; WriteInvoiceItem then adds rows under the same record number,
 * and Finish commits. A failure goes through Stop, which rolls back and closes the tables, after
 * which further item calls do nothing. One object serves one invoice, and Outcome carries the
 * state from call to call until Finish returns it.
 */
#include "vexmain/exchange/TCigFun.h"

#include "platform/text/CzechFormat.h"
#include "platform/win/MessageBox.h"

#include <climits>
#include <cmath>

using vx::accounting::BFError;
using vx::accounting::BFTable;
using vx::accounting::BFTableGroup;
using vx::accounting::IBFTable;

namespace {

const QString SeriesMissing = QStringLiteral("Nenalezena požadovaná číselná řada!");
const QString PlaceholderName = QStringLiteral("Pokusná adresa");
const QString NotWritten = QStringLiteral("Fakturu nelze zapsat do účetnictví, nic nebylo zapsáno. ");
// A document number longer than this is no document number; zeros stop here.
constexpr int MostPlaces = 64;

// "d.m.yyyy", optionally followed by a blank and "h:mm" or "h:mm:ss".
QDateTime ParseDateText(const QString& text)
{
    // Trimmed first, so that the blank found below is the one between date and time and not a
    // leading one.
    const QString t = text.trimmed();
    const int blank = t.indexOf(QLatin1Char(' '));
    const QDate date = vx::text::parseDate(blank < 0 ? t : t.left(blank));
    if (!date.isValid())
        return {};
    if (blank < 0)
        return QDateTime(date, QTime(0, 0));
    const QTime time = vx::text::parseTime(t.mid(blank + 1).trimmed());
    // A time that does not parse makes the whole result invalid instead of falling back to
    // midnight, so WriteInvoice refuses the text.
    return time.isValid() ? QDateTime(date, time) : QDateTime();
}

// The message of an error of the accounting data, or of any other failure while writing.
QString TextOf(const std::exception& e)
{
    // BFError carries its message as a QString, while other exceptions offer only 8-bit text,
    // which is read in the local encoding.
    const auto* kit = dynamic_cast<const BFError*>(&e);
    return kit ? kit->message() : QString::fromLocal8Bit(e.what());
}

int Following(int number)
{
    // Adding 1 to INT_MAX would be undefined for a signed int. Inside WriteInvoice the exception
    // reaches the catch block and undoes the invoice.
    if (number == INT_MAX)
        throw BFError(QStringLiteral("Číselná řada je vyčerpána."));
    return number + 1;
}

} // namespace

TInvoiceAmounts InvoiceAmounts(double baseZero, double baseReduced, double baseStandard, double reducedRate,
                               double standardRate)
{
    const auto hellers = [](double amount) { return std::llround(amount * 100.0); };
    // On whole hellers, so that a half heller rounds away from zero whatever binary form it has.
    const auto vat = [](long long base, double rate) {
        // A base of 100.50 at 21 % is 10050 hellers; the tax is 2110.5, which rounds to 2111
        // hellers, or 21.11.
        return std::llround(static_cast<long double>(base) * rate / 100.0L);
    };
    const long long zero = hellers(baseZero), reduced = hellers(baseReduced),
                    standard = hellers(baseStandard);
    const long long vatReduced = vat(reduced, reducedRate), vatStandard = vat(standard, standardRate);
    TInvoiceAmounts amounts;
    amounts.baseZero = zero / 100.0;
    amounts.baseReduced = reduced / 100.0;
    amounts.baseStandard = standard / 100.0;
    amounts.vatReduced = vatReduced / 100.0;
    amounts.vatStandard = vatStandard / 100.0;
    // The total is added up in whole hellers and divided once, so it matches the rounded parts;
    // adding the doubles could bring in small binary errors.
    amounts.due = (zero + reduced + standard + vatReduced + vatStandard) / 100.0;
    return amounts;
}

QString FormatDocumentNumber(const QString& series, bool zeros, const QString& digits, int number)
{
    const QString n = QString::number(number);
    QString text = series;
    bool ok = false;
    // Series "FV", digits "5" and number 42 give "FV00042". A number longer than the wanted places
    // is written in full, and a digits text that is no number adds no zeros.
    const int places = std::min(digits.trimmed().toInt(&ok), MostPlaces);
    if (zeros && ok && places > n.size())
        text += QString(places - n.size(), QLatin1Char('0'));
    return text + n;
}

TCigFun::TCigFun() = default;

TCigFun::~TCigFun()
{
    // An invoice that was written but not finished explicitly is committed here, because Finish
    // commits whenever the status is Written.
    Finish();
}

bool TCigFun::OpenTable(BFTable& table, const QString& path)
{
    if (table.Open(path) == vx::accounting::OpenDone)
        return true;
    // The reason is kept for the caller, which puts it into its message or throws it.
    OpenFailure = table.OpenError();
    return false;
}

bool TCigFun::OpenNumberSeries(const CisRady& location)
{
    // Only what is missing is created. WriteInvoice has already made the group, and the series
    // tables must join that one to share its transaction; a direct call of NextDocumentNumber gets
    // a group here.
    if (!Group)
        Group = std::make_unique<BFTableGroup>();
    if (!SeriesTable)
        SeriesTable = std::make_unique<BFTable>(Group.get());
    if (!FreeNumbers)
        FreeNumbers = std::make_unique<BFTable>(Group.get());
    if (!OpenTable(*SeriesTable, location.YearFile(QStringLiteral("CisRady.DAT"))))
        return false;
    return OpenTable(*FreeNumbers, location.YearFile(QStringLiteral("VolneCis.DAT")));
}

// 1 for an empty table, else the highest Cislo + 1.
int TCigFun::NextRecordNumberOf(BFTable& table)
{
    table.Top();
    if (table.Eof())
        return 1;
    // The index has to be set before Bottom, because only in the order of Cislo is the last record
    // the one with the highest number.
    table.SetIndex(QStringLiteral("Cislo"));
    table.Bottom();
    return Following(table.Value(QStringLiteral("Cislo")).toInt());
}

bool TCigFun::NextDocumentNumber(const CisRady& location, const QString& series, bool consume,
                                 IBFTable& invoices, const QString& indexName, int& number,
                                 QString& documentNumber)
{
    // FreeNumbers needs no null test of its own: OpenNumberSeries creates both tables before it
    // opens either. Tables opened here stay open for later calls until CloseTables.
    if ((!SeriesTable || !SeriesTable->IsOpen() || !FreeNumbers->IsOpen()) && !OpenNumberSeries(location))
        throw BFError(OpenFailure);
    IBFTable& rows = *SeriesTable;
    bool found = false;
    rows.Top();
    for (int i = 0, count = rows.RecCount(); i < count && !rows.Eof(); ++i) {
        // The loop stops with the series' row current. The later reads of Cislo, Nuly and
        // PocetMist and both updates of the counter rely on that position.
        if (rows.Value(QStringLiteral("Rada")).toString() == series) {
            found = true;
            break;
        }
        rows.Next();
    }
    if (!found) {
        // While HoldSeriesBox is set the caller shows the box itself; otherwise it appears here.
        if (!HoldSeriesBox)
            vx::win::messageBox(SeriesMissing, vx::win::CaptionError, vx::win::MB_OK);
        return false;
    }

    // Only the series' first free number is looked at; one marked not to be used is passed over.
    number = 0;
    IBFTable& free = *FreeNumbers;
    free.Top();
    for (int i = 0, count = free.RecCount(); i < count && !free.Eof(); ++i) {
        if (free.Value(QStringLiteral("Rada")).toString() == series) {
            if (!free.Value(QStringLiteral("Nenab")).toBool()) {
                number = free.Value(QStringLiteral("Cislo")).toInt();
                // Without consume the row stays, as does the counter below, so a number can be
                // previewed without using it up.
                if (consume)
                    free.Delete();
            }
            break;
        }
        free.Next();
    }
    // Zero means that no free number was taken. The counter holds the next number to give out:
    // with 57 stored, 57 is used and 58 is written back when consuming.
    if (number == 0) {
        number = rows.Value(QStringLiteral("Cislo")).toInt();
        if (consume) {
            rows.SetValue(QStringLiteral("Cislo"), Following(number));
            rows.Update();
        }
    }

    const bool zeros = rows.Value(QStringLiteral("Nuly")).toBool();
    const QString digits = rows.Value(QStringLiteral("PocetMist")).toString();
    documentNumber = FormatDocumentNumber(series, zeros, digits, number);
    // Seek searches the current index, so the index of document numbers must be chosen before the
    // loop.
    invoices.SetIndex(indexName);
    invoices.Top();
    while (invoices.Seek(documentNumber) == vx::accounting::SeekFound) {
        number = Following(number);
        documentNumber = FormatDocumentNumber(series, zeros, digits, number);
        // If 57 and 58 are both taken and the counter already stands at 58, trying 58 moves it to
        // 59, and trying 59 moves it to 60; 59 is returned. A free number far below the counter,
        // such as 12 followed by 13, leaves the counter alone.
        if (consume && number >= rows.Value(QStringLiteral("Cislo")).toInt()) {
            rows.SetValue(QStringLiteral("Cislo"), Following(number));
            rows.Update();
        }
    }
    return true;
}

// Makes the address with the IČO the address book's current record; appends the placeholder
// address when there is none. True when the placeholder was appended.
bool TCigFun::FindCustomer(const QString& ico)
{
    Addresses->SetIndex(QStringLiteral("ICO"));
    if (Addresses->Seek(ico) == vx::accounting::SeekFound)
        return false;
    // This changes the index and the current record of the address book, which does no harm once
    // the search has failed and a new record follows.
    NextRecordNumber = NextRecordNumberOf(*Addresses);
    Addresses->Append();
    Addresses->SetValue(QStringLiteral("Cislo"), NextRecordNumber);
    Addresses->SetValue(QStringLiteral("ICO"), ico);
    Addresses->SetValue(QStringLiteral("Nazev"), PlaceholderName);
    // Read back from the record, so that the other two names get the text as the field holds it.
    const QVariant name = Addresses->Value(QStringLiteral("Nazev"));
    Addresses->SetValue(QStringLiteral("ObchNazev"), name);
    Addresses->SetValue(QStringLiteral("FaktNazev"), name);
    Addresses->Update();
    return true;
}

void TCigFun::WriteInvoice(const QString& agendaFolder, const QString& yearFolder, const QString& series,
                           const QString& customerIco, const QString& description, const QString& vatCode,
                           const QString& account, const QString& preAccountCode, double baseZero,
                           double baseReduced, double baseStandard, double reducedRate, double standardRate,
                           double amountDue, const QString& issueDate, const QString& dueDate)
{
    if (Used || Finished)
        return;
    // Set before the checks, so a refused call uses up the object as well, and a second call
    // leaves Outcome untouched.
    Used = true;
    // An empty IČO would find any address without one.
    if (customerIco.trimmed().isEmpty()) {
        Stop(TCigFunStatus::EmptyIco,
             QStringLiteral("Odběratel nemá vyplněné IČO, fakturu nelze zapsat do účetnictví."));
        return;
    }
    // Both dates are parsed before a table is opened, so a bad date ends the call without touching
    // the files.
    const QDateTime issued = ParseDateText(issueDate);
    const QDateTime due = ParseDateText(dueDate);
    if (!issued.isValid() || !due.isValid()) {
        Stop(TCigFunStatus::Failed,
             NotWritten + QStringLiteral("Neplatné datum „%1“.").arg(issued.isValid() ? dueDate : issueDate));
        return;
    }

    Location = std::make_unique<CisRady>(agendaFolder, yearFolder);
    Group = std::make_unique<BFTableGroup>();
    Invoices = std::make_unique<BFTable>(Group.get());
    Items = std::make_unique<BFTable>(Group.get());
    Addresses = std::make_unique<BFTable>(Group.get());
    // The chain stops at the first table that does not open, so OpenFailure holds the reason for
    // that one.
    if (!OpenNumberSeries(*Location) ||
        !OpenTable(*Invoices, Location->YearFile(QStringLiteral("VFaktury.DAT"))) ||
        !OpenTable(*Items, Location->YearFile(QStringLiteral("VFaktPol.DAT"))) ||
        !OpenTable(*Addresses, Location->AgendaFile(QStringLiteral("AdresarF")))) {
        Stop(TCigFunStatus::TableNotOpened, NotWritten + OpenFailure);
        return;
    }

    try {
        // Begins before a number is drawn, so that a rollback also takes back the used free number
        // or the raised counter, and an appended address.
        Group->Begin();
        NextRecordNumber = NextRecordNumberOf(*Invoices);
        // Kept in a variable of its own, because FindCustomer reuses NextRecordNumber for a new
        // address.
        const int recordNumber = NextRecordNumber;
        int number = 0;
        QString document;
        HoldSeriesBox = true;
        const bool found = NextDocumentNumber(*Location, series, true, *Invoices, QStringLiteral("Doklad"),
                                              number, document);
        HoldSeriesBox = false;
        if (!found) {
            // The files are released before the box waits for the user.
            Stop(TCigFunStatus::NoSeries, SeriesMissing);
            vx::win::messageBox(SeriesMissing, vx::win::CaptionError, vx::win::MB_OK);
            return;
        }

        // Item rows are tied to the head by this number, and WriteInvoiceItem treats 0 as no
        // invoice.
        InvoiceNumber = recordNumber;
        IBFTable& invoice = *Invoices;
        invoice.Append();
        invoice.SetValue(QStringLiteral("Cislo"), recordNumber);
        invoice.SetValue(QStringLiteral("Doklad"), document);
        invoice.SetValue(QStringLiteral("Rada"), series);
        invoice.SetValue(QStringLiteral("CisRada"), number);
        invoice.SetValue(QStringLiteral("Popis"), description);

        // Must run before the copies below, which read from the address book's current record.
        const bool placeholder = FindCustomer(customerIco);
        IBFTable& customer = *Addresses;
        const auto copy = [&](const char* target, const char* source) {
            invoice.SetValue(QString::fromLatin1(target), customer.Value(QString::fromLatin1(source)));
        };
        // All blocks come from the same address: the O_ fields from its Fakt and Obch fields, the
        // K_ fields from its plain ones. For an appended placeholder only the number, the IČO and
        // the names have been set.
        copy("Odberatel", "Cislo");
        copy("O_Nazev", "FaktNazev");
        copy("O_Ulice", "FaktUlice");
        copy("O_Mesto", "FaktMisto");
        copy("O_Psc", "FaktPsc");
        copy("O_Stat", "FaktStat");
        copy("O_ICO", "ICO");
        copy("O_DIC", "DIC");
        copy("O_NazevOb", "ObchNazev");
        copy("O_UliceOb", "ObchUlice");
        copy("O_MestoOb", "ObchMisto");
        copy("O_PscOb", "ObchPsc");
        copy("O_StatOb", "ObchStat");
        copy("KonecPrij", "Cislo");
        copy("K_Nazev", "Nazev");
        copy("K_Ulice", "Ulice");
        copy("K_Mesto", "Misto");
        copy("K_Psc", "PSC");
        copy("K_Stat", "Stat");
        invoice.SetValue(QStringLiteral("KPFromOdb"), true);
        invoice.SetValue(QStringLiteral("Vystaveno"), issued);
        invoice.SetValue(QStringLiteral("DatUcPr"), issued);
        invoice.SetValue(QStringLiteral("PlnenoDPH"), issued);
        invoice.SetValue(QStringLiteral("Splatno"), due);
        invoice.SetValue(QStringLiteral("DatSkPoh"), issued);
        invoice.SetValue(QStringLiteral("KodDPH"), vatCode);
        invoice.SetValue(QStringLiteral("VarSymbol"), document);
        invoice.SetValue(QStringLiteral("Ucet"), account);
        invoice.SetValue(QStringLiteral("Druh"), QStringLiteral("N"));
        invoice.SetValue(QStringLiteral("ZpDopravy"), QStringLiteral("Vlastní"));
        invoice.SetValue(QStringLiteral("Uhrada"), QStringLiteral("Převodem"));
        invoice.SetValue(QStringLiteral("PredKontac"), preAccountCode);
        invoice.SetValue(QStringLiteral("SazbaDPH1"), reducedRate);
        invoice.SetValue(QStringLiteral("SazbaDPH2"), standardRate);
        // The amounts to pay are stored as the caller gave them, while the bases and taxes below
        // are the rounded ones from InvoiceAmounts.
        invoice.SetValue(QStringLiteral("KUhradeSDP"), amountDue);
        invoice.SetValue(QStringLiteral("Proplatit"), amountDue);
        const TInvoiceAmounts amounts =
            InvoiceAmounts(baseZero, baseReduced, baseStandard, reducedRate, standardRate);
        invoice.SetValue(QStringLiteral("Zaklad_0"), amounts.baseZero);
        invoice.SetValue(QStringLiteral("Zaklad_1"), amounts.baseReduced);
        invoice.SetValue(QStringLiteral("Zaklad_2"), amounts.baseStandard);
        invoice.SetValue(QStringLiteral("DPH_1"), amounts.vatReduced);
        invoice.SetValue(QStringLiteral("DPH_2"), amounts.vatStandard);
        invoice.SetValue(QStringLiteral("PriUhrZbyv"), amountDue);
        invoice.Update();

        // Set only after the head has been stored, because this status admits items and makes
        // Finish commit. Nothing is committed yet.
        Outcome.status = TCigFunStatus::Written;
        Outcome.invoiceRecordNumber = recordNumber;
        Outcome.documentNumber = document;
        Outcome.placeholderCustomer = placeholder;
        Outcome.message.clear();
    } catch (const std::exception& e) {
        // An exception from NextDocumentNumber skips the reset above, so the flag is cleared here
        // too.
        HoldSeriesBox = false;
        Stop(TCigFunStatus::Failed, NotWritten + TextOf(e));
    }
}

void TCigFun::WriteInvoiceItem(const QString& text, double quantity, int vatRate, double price, int position,
                               int priceType)
{
    // Calls before a written head, after a failure or after Finish are ignored, so a caller may
    // send all items and judge by the outcome of Finish.
    if (Finished || Outcome.status != TCigFunStatus::Written || InvoiceNumber == 0)
        return;
    try {
        IBFTable& item = *Items;
        item.Append();
        item.SetValue(QStringLiteral("Cislo"), InvoiceNumber);
        item.SetValue(QStringLiteral("Popis"), text);
        item.SetValue(QStringLiteral("PocetMJ"), quantity);
        item.SetValue(QStringLiteral("SazbaDPH"), vatRate);
        item.SetValue(QStringLiteral("Cena"), price);
        item.SetValue(QStringLiteral("Poradi"), position);
        item.SetValue(QStringLiteral("CenaTyp"), priceType);
        item.Update();
    } catch (const std::exception& e) {
        // One failed item discards the whole invoice, including its head and its drawn number.
        Stop(TCigFunStatus::Failed, NotWritten + TextOf(e));
    }
}

TCigFunOutcome TCigFun::Finish()
{
    if (!Finished) {
        // Set before the commit, so that a repeated call, such as the destructor's after an
        // explicit one, returns the same outcome without committing again.
        Finished = true;
        if (Outcome.status == TCigFunStatus::Written) {
            try {
                Group->Commit();
            } catch (const BFError& e) {
                // A failed commit turns the outcome from Written into Failed, so the caller does
                // not get the numbers of an invoice that was not stored.
                Stop(TCigFunStatus::Failed, NotWritten + e.message());
            }
        }
        CloseTables();
    }
    return Outcome;
}

// Ends the writing: everything of the transaction is rolled back and the files are closed.
void TCigFun::Stop(TCigFunStatus status, const QString& message)
{
    // The rollback must come before the tables are closed, because closing also destroys the
    // group. The group is still null when WriteInvoice refuses its input before creating one.
    if (Group)
        Group->Rollback();
    CloseTables();
    InvoiceNumber = 0;
    // Replaced as a whole, so no record or document number of an undone invoice remains beside the
    // new status.
    Outcome = TCigFunOutcome();
    Outcome.status = status;
    Outcome.message = message;
}

void TCigFun::CloseTables()
{
    // The tables were built with a plain pointer to the group, so they go first and the group
    // last. Resetting pointers that are already empty does nothing, which lets Finish call this
    // after Stop.
    Items.reset();
    Invoices.reset();
    Addresses.reset();
    FreeNumbers.reset();
    SeriesTable.reset();
    Group.reset();
}
