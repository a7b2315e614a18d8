// The log-book window's "Fakturace": the trips that the list shows invoiced into the data files of
// an accounting agenda, one invoice for their total and an item per trip.

#include "vexmain/logbook/TChildPutovky.h"

#include "vexmain/logbook/tripvalues.h"

#include "vexmain/exchange/TCigFun.h"
#include "vexmain/shell/TDialogFactory.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/vatrates.h"

#include "platform/ado/Currency.h"
#include "platform/ado/Recordset.h"
#include "platform/text/CzechFormat.h"
#include "platform/win/MessageBox.h"

#include <QDate>
#include <QTreeWidgetItem>

#include <cmath>

using namespace vx::win;

namespace {

const QString Done = QStringLiteral("Export faktury do Money S3 byl dokončen.");
const QString NothingToInvoice = QStringLiteral("Vybrané jízdy nemají žádnou cenu k fakturaci.");

// The wizard's values with the invoicing's defaults; the values the wizard does not show get
// what the invoicing does: an item per trip at the standard rate.
QVariantList DefaultInvoiceValues()
{
    using namespace Invoicing;
    QVariantList values;
    for (int i = 0; i < Count; ++i) {
        switch (i) {
        case VatPayer:
        case DistanceVatIncluded:
        case VolumeVatIncluded:
        case EngineHoursVatIncluded:
        case HoursVatIncluded:
            values << false;
            break;
        case ItemMode:
            values << 1;
            break;
        case DistanceVat:
        case VolumeVat:
        case EngineHoursVat:
        case HoursVat:
            values << 2;
            break;
        default:
            values << QString();
        }
    }
    const QDate today = QDate::currentDate();
    values[NumberSeries] = QStringLiteral("102");
    values[IssueDate] = vx::text::formatDate(today);
    values[DueDate] = vx::text::formatDate(today.addDays(ReadDueDays()));
    values[Description] = QStringLiteral("Fakturujeme Vám za dopravu zboží");
    values[PreAccountCode] = QStringLiteral("FV001");
    values[VatCode] = QStringLiteral("U-ZDANPLN");
    values[Account] = QStringLiteral("BÚ");
    return values;
}

// The current row's price in hellers: its four prices (an empty one as 0) added exactly and
// taken to the heller as the trip's "Fakturovat celkem" is, so that an invoice line is the
// trip's total as the list shows it and the invoice's base the sum of its lines.
qint64 TripHellers(const vx::ado::Recordset& Rows)
{
    QStringList prices;
    for (const char* column : {"cenacelkemkm", "cenacelkemobjem", "cenacelkemmh", "cenacelkemhod"})
        if (const auto price = vx::ado::toCurrency(Rows.value(QString::fromLatin1(column))))
            prices << price->toText();
    bool ok = false;
    const double price = vx::text::parseNumber(vx::logbook::SumAmountText(prices), &ok);
    return ok ? std::llround(price * 100.0) : 0;
}

} // namespace

QString TChildPutovky::InvoiceItemText(const QString& NodeText, const QDate& Day)
{
    return QStringLiteral("Přeprava vozidlem ") + NodeText + QStringLiteral(" ( ") +
           (Day.isValid() ? vx::text::formatDate(Day) : QString()) + QStringLiteral(")");
}

void TChildPutovky::SpeedButton43Click(QObject*)
{
    TInOutManager* io = InOut();
    if (!io)
        return;

    // The rows as the list shows them, in its order.
    const int count = TripCount();
    qint64 hellers = 0;
    int unpriced = 0;
    if (count > 0)
        for (ADODataSet1->first(); !ADODataSet1->eof(); ADODataSet1->next()) {
            const qint64 price = TripHellers(*ADODataSet1);
            hellers += price;
            unpriced += price != 0 ? 0 : 1;
        }
    const double total = double(hellers) / 100.0;
    // Trips without a price are left out, and the user is told how many.
    const QString leftOut =
        unpriced > 0
            ? QStringLiteral("Jízdy bez ceny se nefakturují: %1.")
                  .arg(vx::text::countText(unpriced, "jízda vynechána", "jízdy vynechány", "jízd vynecháno"))
            : QString();
    if (hellers == 0) {
        messageBox(this, NothingToInvoice, CaptionError, MB_OK | MB_ICONERROR);
        return;
    }
    // All at the standard rate of the program settings, to the heller.
    const TVatRates rates = ReadVatRates();
    const TInvoiceAmounts amounts = InvoiceAmounts(0, 0, total, rates.Reduced, rates.Standard);

    QVariantList values = DefaultInvoiceValues();
    values[Invoicing::TotalText] = QStringLiteral("Bez DPH: %1 Kč\nDPH %2 %: %3 Kč\nCelkem k úhradě: %4 Kč")
                                       .arg(vx::text::formatFixed(amounts.baseStandard, 2))
                                       .arg(rates.Standard)
                                       .arg(vx::text::formatFixed(amounts.vatStandard, 2))
                                       .arg(vx::text::formatFixed(amounts.due, 2)) +
                                   (leftOut.isEmpty() ? QString() : QStringLiteral("\n\n") + leftOut);
    if (!io->ShowInvoicingWizard(values) || values.size() < Invoicing::Count)
        return;
    const auto text = [&values](Invoicing::Value Value) { return values[Value].toString(); };

    TCigFun writer;
    writer.WriteInvoice(text(Invoicing::AgendaFolder), text(Invoicing::YearFolder),
                        text(Invoicing::NumberSeries), text(Invoicing::CustomerIco),
                        text(Invoicing::Description), text(Invoicing::VatCode), text(Invoicing::Account),
                        text(Invoicing::PreAccountCode), 0, 0, total, rates.Reduced, rates.Standard,
                        amounts.due, text(Invoicing::IssueDate), text(Invoicing::DueDate));
    int items = 0;
    if (writer.Status() == TCigFunStatus::Written && count > 0) {
        const QTreeWidgetItem* node = SelectedNode();
        const QString nodeText = node ? node->text(0) : QString();
        for (ADODataSet1->first(); !ADODataSet1->eof(); ADODataSet1->next()) {
            const qint64 price = TripHellers(*ADODataSet1);
            if (price == 0)
                continue;
            const QVariant day = ADODataSet1->value(QStringLiteral("datum"));
            // The items are numbered in the list's order.
            writer.WriteInvoiceItem(
                InvoiceItemText(nodeText, day.isNull() ? QDate() : day.toDateTime().date()), 1.0,
                rates.Standard, double(price) / 100.0, ++items, 0);
        }
    }
    if (count > 0) {
        ADODataSet1->last();
        RefreshTripsGrid();
    }
    const TCigFunOutcome outcome = writer.Finish();
    switch (outcome.status) {
    case TCigFunStatus::Written: {
        QString message = Done + QStringLiteral("\nFaktura má %1.")
                                     .arg(vx::text::countText(items, "položku", "položky", "položek"));
        if (!leftOut.isEmpty())
            message += QLatin1Char(' ') + leftOut;
        if (outcome.placeholderCustomer)
            message +=
                QStringLiteral("\n\nOdběratel s IČO \"%1\" nebyl v adresáři agendy nalezen; do adresáře "
                               "byla doplněna pokusná adresa, kterou je třeba v Money S3 opravit.")
                    .arg(text(Invoicing::CustomerIco));
        messageBox(this, message, CaptionInformation, MB_OK | MB_ICONINFORMATION);
        break;
    }
    case TCigFunStatus::NoSeries:
        // The writer has told the user that the series is missing.
        break;
    default:
        messageBox(this, outcome.message, CaptionError, MB_OK | MB_ICONERROR);
    }
}
