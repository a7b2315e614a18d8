// The log-book window's trip record: WriteTrip (new, edit and copy of one row of the trips
// list, through the waybill or the trip dialog or without a dialog), the new-row rule and the
// record commands of the trips list.

#include "vexmain/logbook/TChildPutovky.h"

#include "vexmain/logbook/triprules.h"
#include "vexmain/logbook/tripvalues.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/database/utilities.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/masterdata/agendatexts.h"
#include "vexmain/shell/TDialogFactory.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/ado/Error.h"
#include "platform/ado/Recordset.h"
#include "platform/text/CzechFormat.h"
#include "platform/win/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidgetItem>

#include <optional>

using namespace vx::logbook;
using namespace vx::win;

namespace {

QDateTime DayValue(const QDate& Day)
{
    return QDateTime(Day.isValid() ? Day : QDate::currentDate(), QTime(0, 0));
}

// Step 7 of the write: the columns of the row in insert or edit state by their rules, then the
// post. An edit keeps the row's approval; a new row gets the one given. Only the columns whose
// values differ from the row as read are written.
void StoreTrip(vx::ado::Recordset& Rows, const TTripValues& Values, std::optional<int> Approval)
{
    for (const QString& c : TripKmColumns())
        Rows.setValue(c, WholeKm(Values.Text(c)));
    for (const QString& c : TripDecimalColumns())
        Rows.setValue(c, DecimalValue(Values.Text(c)));
    for (const QString& c : TripPlainColumns())
        Rows.setValue(c, Values.Text(c));
    const QDateTime day = DayValue(Values.Datum);
    Rows.setValue(QStringLiteral("datum"), day);
    Rows.setValue(QStringLiteral("den"), day.date().day());
    Rows.setValue(QStringLiteral("mesic"), day.date().month());
    Rows.setValue(QStringLiteral("rok"), day.date().year());
    Rows.setValue(QStringLiteral("datumdo"), DayValue(Values.DatumDo));
    Rows.setValue(QStringLiteral("svozikem"), Values.SVozikem ? 1 : 0);
    Rows.setValue(QStringLiteral("soukroma"), Values.Soukroma ? 1 : 0);
    Rows.setValue(QStringLiteral("procentasvozikem"),
                  WholeNumber(Values.Text(QStringLiteral("procentasvozikem"))));
    if (Approval)
        Rows.setValue(QStringLiteral("odsouhlasena"), *Approval);
    Rows.post();
}

// The compensation of a log-book trip written without its dialog, as the dialog works it out;
// left as it is where no rate or price applies to the trip's day.
void CompensateTrip(TTripValues& Values, TInOutManager* Io, TCompensationFacts Facts, int VehicleKind,
                    int FuelKind)
{
    Facts.PrivateTrip = Values.Soukroma;
    Facts.Km = Values.Text(QStringLiteral("rozdil"));
    Facts.PricePerLitre = Values.Text(QStringLiteral("phmkcl"));
    Facts.WithTrailer = Values.SVozikem;
    Facts.TrailerPercentage = Values.Text(QStringLiteral("procentasvozikem"));
    const QString day = vx::text::formatDate(Values.Datum);
    const TCompensationResult result = TripCompensation(
        Facts, [&]() { return Io ? Io->FindMileageRate(day, VehicleKind) : std::optional<double>(); },
        [&]() { return Io ? Io->FindFuelPrice(day, FuelKind) : std::optional<double>(); });
    if (!result.Amount.isEmpty())
        Values.Set(QStringLiteral("nahradacelkem"), result.Amount);
}

// The numbers of the vehicle's waybills as stored.
QStringList WaybillNumbers(int VehicleKey)
{
    QStringList numbers;
    TLookupDataSet rows(QStringLiteral("CislaPut"),
                        QStringLiteral("select cislo from putovky where idcar=:idcar"),
                        {{QStringLiteral("idcar"), VehicleKey}});
    rows.ForEachRow([&] { numbers << rows.Text(QStringLiteral("cislo")); });
    return numbers;
}

} // namespace

void TChildPutovky::ADODataSet1NewRecord()
{
    if (ADODataSet1 && ADODataSet1->state() == vx::ado::RecordsetState::Insert)
        ADODataSet1->setValue(QStringLiteral("idcar"), (PinnedNode ? *PinnedNode : SelectedInfo()).Key);
}

bool TChildPutovky::InsertTripRow()
{
    if (!ADODataSet1 || !ADODataSet1->active())
        return false;
    try {
        ADODataSet1->insert();
        ADODataSet1NewRecord();
        return true;
    } catch (const vx::ado::Error& e) {
        ADODataSet1->cancel();
        messageBox(this, e.message(), CaptionError, MB_OK | MB_ICONERROR);
        return false;
    }
}

bool TChildPutovky::WriteTrip(const QString& Km, const QString& Note, const QString& Driver,
                              const QString& Route, int ShowDialog, const QString& Date)
{
    if (!ADODataSet1 || !ADODataSet1->active())
        return false;
    const bool newMode = NewTripMode;
    const bool copyMode = !NewTripMode && CopyTripMode;
    if (!newMode && TripCount() == 0)
        return false;
    TInOutManager* io = InOut();
    const TNodeInfo node = PinnedNode ? *PinnedNode : SelectedInfo();

    // 1. The vehicle as its page shows it.
    const bool logBook = Ticked(CheckBox9);
    const bool countKm = Ticked(CheckBox5), countHours = Ticked(CheckBox6), countVolume = Ticked(CheckBox7);
    const QString consumption = Edit8 ? Edit8->text() : QString();
    const QString priceSource = Ticked(CheckBox10) ? QStringLiteral("0") : QStringLiteral("1");
    const bool privateVehicle = ComboBox1 && ComboBox1->currentText() == QStringLiteral("Soukromé");
    const int vehicleKind = VehicleKindFromText(ComboBox5 ? ComboBox5->currentText() : QString());
    const int fuelKind = FuelKindFromText(ComboBox4 ? ComboBox4->currentText() : QString());

    // 2. The defaults.
    const QDate today = QDate::currentDate();
    const QTreeWidgetItem* selected = SelectedNode();
    TTripValues v = DefaultTripValues(PinnedNode ? PinnedNode->Caption
                                      : selected ? selected->text(0)
                                                 : QString(),
                                      today);
    int startOdometer = 0;
    vx::ado::Bookmark edited;

    // 3. By mode.
    if (newMode) {
        startOdometer = io ? io->GetLastOdometer(node.Key) : 0;
        if (TripCount() > 0) {
            ADODataSet1->last();
            v.Set(QStringLiteral("phmkcl"), GetTripFieldText(QStringLiteral("phmkcl")));
        }
        if (!Km.isEmpty()) {
            v.Set(QStringLiteral("startkm"), QString::number(startOdometer));
            v.Set(QStringLiteral("endkm"), QString::number(startOdometer));
            v.Set(QStringLiteral("rozdil"), Km);
            if (IsDecimalText(Km))
                v.Set(QStringLiteral("endkm"), QString::number(qint64(startOdometer) + WholeKm(Km)));
            v.Set(QStringLiteral("uznano"), Km);
        }
        if (!Note.isEmpty())
            v.Set(QStringLiteral("text1"), Note);
        if (!Driver.isEmpty())
            v.Set(QStringLiteral("driver"), Driver);
        if (!Route.isEmpty())
            v.Set(QStringLiteral("trasa"), Route);
        if (const QDate day = TripDate(Date); !Date.isEmpty() && day.isValid())
            v.Datum = v.DatumDo = day;
    } else {
        ReadTripValues(v);
        edited = ADODataSet1->bookmark();
        if (copyMode) {
            // The copy starts where the vehicle's last trip ended, whatever the list shows.
            startOdometer = io ? io->GetLastOdometer(node.Key) : 0;
            v.Datum = v.DatumDo = today;
            v.Set(QStringLiteral("startkm"), QString::number(startOdometer));
            v.Set(QStringLiteral("endkm"),
                  QString::number(qint64(startOdometer) + WholeKm(v.Text(QStringLiteral("rozdil")))));
        }
    }
    // A new waybill is offered the next number of the vehicle's waybills.
    if (newMode && !logBook && node.Key > 0)
        v.Set(QStringLiteral("cislo"), NextWaybillNumber(WaybillNumbers(node.Key)));
    // 4. A trip without a length opens at the last odometer reading.
    if (v.Text(QStringLiteral("startkm")) == QLatin1String("0") &&
        v.Text(QStringLiteral("endkm")) == QLatin1String("0")) {
        v.Set(QStringLiteral("startkm"), QString::number(startOdometer));
        v.Set(QStringLiteral("endkm"), QString::number(startOdometer));
    }

    // The vehicle's price per km for a new trip, and for a log-book trip, whose dialog shows no
    // prices.
    if (newMode || copyMode || logBook)
        TakeVehiclePricePerKm(v, Edit31 ? Edit31->text() : QString());
    // A new trip opens with its km priced (a dropped route, a GPS trip): the waybill dialog
    // shows the totals it is given.
    if (newMode)
        PriceTrip(v, v.Text(QStringLiteral("uznano")));

    // The trip was deleted by another user meanwhile and goes in as a new row, with its approval.
    bool asNew = false;
    int approval = 0;
    for (;;) {
        // 5, 6. The dialog of the vehicle's kind; its values are written only on OK.
        if (ShowDialog != 0 && !asNew) {
            if (!io)
                return false;
            if (logBook) {
                TTripArgs args;
                ToTripArgs(v, args);
                args.TemplateMode = node.HoldsZero();
                args.Consumption = consumption;
                args.PriceSource = priceSource;
                args.CompensationApplies = privateVehicle;
                args.VehicleKind = vehicleKind;
                args.FuelKind = fuelKind;
                if (!io->ShowTripDialog(args))
                    return false;
                FromTripArgs(args, v);
            } else {
                TWaybillArgs args;
                args.Km = countKm;
                args.EngineHours = countHours;
                args.Volume = countVolume;
                ToWaybillArgs(v, args);
                if (!io->ShowWaybillDialog(args))
                    return false;
                FromWaybillArgs(args, v);
            }
        }
        v.Set(QStringLiteral("nahrada"), QStringLiteral("3,5"));
        // A trip written without a dialog (from a GPS track) gets its compensation as a typed one.
        if (logBook && ShowDialog == 0) {
            TCompensationFacts facts;
            facts.Applies = privateVehicle;
            facts.Consumption = consumption;
            facts.PriceSource = priceSource;
            CompensateTrip(v, io, facts, vehicleKind, fuelKind);
        }
        // The waybill dialog works its prices out; a log-book trip is priced by its km.
        if (logBook || ShowDialog == 0)
            PriceTrip(v, v.Text(logBook ? QStringLiteral("rozdil") : QStringLiteral("uznano")));

        // 7. The write.
        const bool insert = newMode || copyMode || asNew;
        try {
            if (insert) {
                ADODataSet1->insert();
                ADODataSet1NewRecord();
            } else {
                if (!ADODataSet1->bookmarkValid(edited))
                    return false;
                ADODataSet1->gotoBookmark(edited);
                // The trip as the dialog was given it: the listed row.
                ADODataSet1->edit(ADODataSet1->rowValues());
            }
            StoreTrip(*ADODataSet1, v,
                      asNew    ? std::optional<int>(approval)
                      : insert ? std::optional<int>(1)
                               : std::nullopt);
            // The list keeps its order; it stands on the written row.
            if (asNew)
                RequeryTrips();
            else
                ADODataSet1->setSort(ADODataSet1->sort());
            RefreshTripsGrid();
            // Figures shown on the statistics (a route dropped on the tree there) leave out this
            // trip: they and the chart buttons wait for "Vypočet" again.
            if (ActiveTab() == TTab::Statistics) {
                ResetStatistics();
                StatisticsColumns = 0;
            }
            return true;
        } catch (const vx::ado::RowConflict& e) {
            if (e.gone()) {
                // Deleted by another user: the typed trip goes in as a new one when the user wants.
                approval = ADODataSet1->value(QStringLiteral("odsouhlasena")).toInt();
                ADODataSet1->cancel();
                if (messageBox(this,
                               QStringLiteral("Záznam již neexistuje. Byl mezitím smazán.\n"
                                              "Přejete si uložit údaje jako nový záznam?"),
                               CaptionQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES) {
                    asNew = true;
                    continue;
                }
                RequeryTrips();
                RefreshTripsGrid();
                return false;
            }
            // Another user changed a field the user changed too: the row holds the trip as stored
            // now and the edit the user's other changes over it, which the dialog shows again.
            ReadTripValues(v);
            ADODataSet1->cancel();
            RefreshTripsGrid();
            messageBox(this, QStringLiteral("Jízdu nelze uložit: %1").arg(e.message()), CaptionError,
                       MB_OK | MB_ICONERROR);
            if (ShowDialog == 0)
                return false;
        } catch (const vx::ado::Error& e) {
            ADODataSet1->cancel();
            RefreshTripsGrid();
            messageBox(this, QStringLiteral("Jízdu nelze uložit: %1").arg(e.message()), CaptionError,
                       MB_OK | MB_ICONERROR);
            // The user's input is not lost: the dialog opens again with it (not for a trip that
            // is gone).
            if (ShowDialog == 0 || (!insert && !edited.isValid()))
                return false;
        }
    }
}

void TChildPutovky::ReadTripValues(TTripValues& Values) const
{
    for (const QString& c : TripTextColumns())
        Values.Set(c, GetTripFieldText(c));
    Values.Datum = TripDate(GetTripFieldText(QStringLiteral("datum")));
    Values.DatumDo = TripDate(GetTripFieldText(QStringLiteral("datumdo")));
    Values.SVozikem = GetTripFlag(QStringLiteral("svozikem"));
    Values.Soukroma = GetTripFlag(QStringLiteral("soukroma"));
}

// ---------------------------------------------------------------------------------------------
// The record commands

void TChildPutovky::Vlodek1Click(QObject* Sender)
{
    NewTripMode = true;
    CopyTripMode = false;
    Vloitdek1Click(Sender);
    NewTripMode = false;
}

void TChildPutovky::Vloitdek1Click(QObject*)
{
    WriteTrip(QString(), QString(), QString(), QString(), 1, QString());
    UpdateTripCommands();
}

void TChildPutovky::SpeedButton36Click()
{
    NewTripMode = false;
    CopyTripMode = true;
    Vloitdek1Click(SpeedButton36);
    NewTripMode = false;
    CopyTripMode = false;
}

void TChildPutovky::Smazat1Click(QObject*)
{
    if (TripCount() == 0)
        return;
    if (messageBox(this, DeleteQuestion, CaptionQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        try {
            ADODataSet1->deleteRecord();
        } catch (const vx::ado::Error& e) {
            messageBox(this, e.message(), CaptionError, MB_OK | MB_ICONERROR);
        }
        RefreshTripsGrid();
    }
    UpdateTripCommands();
}

void TChildPutovky::DBGrid1DblClick()
{
    if (TripCount() == 0)
        return;
    WriteTrip(QString(), QString(), QString(), QString(), 1, QString());
}
