/*
 * Shows the restriction names with check boxes and carries the ticks between the list and the
 * edited record. Execute fills the list, ticks the codes the record has now, runs the dialog and,
 * after "Ok", stores by mode: into the request or route object, or as link rows in the database.
 * Adding or deleting a name rebuilds the list and takes the ticks again from the stored state. Two
 * members tie the steps together: Filling keeps ItemChanged quiet while code changes the rows, and
 * LinkedAsRead holds the links as last read, against which StoreLinks works out what the user
 * changed.
 */
#include "vexmain/engine/ui/TDopOmezeniDlg.h"

#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/engine/modeltypes.h"
#include "vexmain/engine/ui/engineuidata.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/shell/wizardlook.h"
#include "vexmain/shell/helptopics.h"

#include "platform/win/MessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

using namespace vx::win;
using vx::engine::SecondsPerDay;
using vx::engineui::TEditDataSet;
using vx::engineui::TFirmTransaction;

namespace {

// Each row carries its "klic" under this role; the storing methods skip a row without a valid one.
constexpr int CodeRole = Qt::UserRole;
const QString NamesHandle = QStringLiteral("Open");
// StoreLinks opens its data set under this handle and then walks and deletes rows through
// DataVexlor by the same handle, so both must use this one constant.
const QString LinksHandle = QStringLiteral("PropojeniOmezeni");

// Takes the time of day from a day count and drops the whole days: 2.75 gives 0.75 of a day, 64800
// seconds, 18:00:00. An infinite or NaN value gives midnight.
QTime TimeOf(double Value)
{
    if (!std::isfinite(Value))
        return QTime(0, 0);
    const double fraction = Value - std::floor(Value);
    // Rounding can reach a full day: 0.999999 is 86399.91 seconds and rounds to 86400, which
    // addSecs would wrap to 0:00:00. The upper bound makes it 23:59:59.
    return QTime(0, 0).addSecs(
        std::clamp(int(std::lround(fraction * SecondsPerDay)), 0, int(SecondsPerDay) - 1));
}

// The reverse of TimeOf, with a result from 0 to just below 1: 18:00:00 gives 64800 / 86400 =
// 0.75.
double ValueOf(const QTime& Time)
{
    return double(QTime(0, 0).secsTo(Time)) / SecondsPerDay;
}

// The codes of a request or a route, whichever the object is.
template <typename Visit> void WithCodes(TConstraintsObject& Object, Visit visit)
{
    // A null pointer, or an object that is neither of the two, leaves visit uncalled. The visitor
    // is compiled for both types, so it may use only members that both have.
    if (auto* request = std::get_if<TRouteStop*>(&Object); request && *request)
        visit(**request);
    else if (auto* route = std::get_if<TRoute*>(&Object); route && *route)
        visit(**route);
}

} // namespace

TDopOmezeniDlg::TDopOmezeniDlg(QWidget* Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("DopOmezeniDlg"));
    setWindowTitle(QStringLiteral("Omezení"));
    SetHelpContext(this, HelpAccessibility);
    TWizardFrame frame = BuildWizardFrame(this, QStringLiteral("Zadejte omezení"));
    ShowMainWindowPicture(frame.Image1);
    Button2 = frame.Button2;
    Button1 = frame.Button1;

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHeaderLabels({QStringLiteral("Název")});
    ListView1->setRootIsDecorated(false);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->header()->setStretchLastSection(true);
    SpeedButton1 = new QPushButton(QStringLiteral("Vložit"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    // Push buttons in a dialog are auto-default otherwise, and Enter could then add or delete a
    // name.
    SpeedButton1->setAutoDefault(false);
    SpeedButton2 = new QPushButton(QStringLiteral("Smazat"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setAutoDefault(false);
    SpeedButton2->setEnabled(false);
    auto* window = new QLabel(QStringLiteral("Je nutno obsloužit mezi"), this);
    window->setObjectName(QStringLiteral("Label2"));
    DateTimePicker1 = new QTimeEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new QTimeEdit(this);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QTimeEdit* picker : {DateTimePicker1, DateTimePicker2})
        picker->setDisplayFormat(QStringLiteral("H:mm:ss"));

    auto* names = new QHBoxLayout;
    names->addWidget(ListView1, 1);
    auto* commands = new QVBoxLayout;
    commands->addWidget(SpeedButton1);
    commands->addWidget(SpeedButton2);
    commands->addStretch(1);
    names->addLayout(commands);
    frame.Content->addLayout(names, 1);
    auto* times = new QHBoxLayout;
    times->addWidget(window);
    times->addWidget(DateTimePicker1);
    times->addWidget(DateTimePicker2);
    frame.Content->addLayout(times);

    // getText returns an empty text on cancel, so SpeedButton1Click treats a cancelled prompt and
    // an empty name alike.
    InputBox = [this](const QString& Caption, const QString& Prompt, const QString& Value) {
        return QInputDialog::getText(this, Caption, Prompt, QLineEdit::Normal, Value);
    };
    connect(SpeedButton1, &QPushButton::clicked, this, &TDopOmezeniDlg::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TDopOmezeniDlg::SpeedButton2Click);
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, &TDopOmezeniDlg::ListView1SelectItem);
    // This signal comes for changes made by code as well as by the user, which is why Filling
    // exists.
    connect(ListView1, &QTreeWidget::itemChanged, this, &TDopOmezeniDlg::ItemChanged);
    connect(Button2, &QPushButton::clicked, this, &TDopOmezeniDlg::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TDopOmezeniDlg::Button1Click);
}

TDopOmezeniDlg::~TDopOmezeniDlg() = default;

// The variant holds plain pointers that are read and written until the dialog ends, so the request
// or route must outlive this call.
bool TDopOmezeniDlg::Execute(int NewMode, int NewSourceKey, TConstraintsObject NewObject)
{
    // Cleared on each run, because the same dialog object can be executed again after an earlier
    // "Ok".
    OkFlag = false;
    FillNames();
    Mode = NewMode;
    SourceKey = NewSourceKey;
    Object = NewObject;
    // The window starts disabled at 0:00:00, so a route or a linked record never shows the times
    // of a request edited before.
    for (QTimeEdit* picker : {DateTimePicker1, DateTimePicker2}) {
        picker->setEnabled(false);
        picker->setTime(QTime(0, 0));
    }
    // Needs the rows of FillNames and the Mode, SourceKey and Object set above.
    TickCurrentCodes();
    if (Mode == 0)
        if (auto* request = std::get_if<TRouteStop*>(&Object); request && *request) {
            DateTimePicker1->setTime(TimeOf((*request)->timeod));
            DateTimePicker2->setTime(TimeOf((*request)->timedo));
            DateTimePicker1->setEnabled(true);
            DateTimePicker2->setEnabled(true);
        }
    exec();
    // Button2Click alone sets the flag, so Escape and closing the window count as "Storno".
    if (!OkFlag)
        return false;
    if (Mode == 0 || Mode == 1) {
        StoreInMemory();
        return true;
    }
    if (Mode >= 2 && Mode <= 4)
        return StoreLinks(SourceKey, Mode);
    return true;
}

void TDopOmezeniDlg::StoreInMemory()
{
    // The codes are built anew from the ticked rows, in list order. A code for which the list has
    // no row is therefore not carried over.
    WithCodes(Object, [this](auto& record) {
        record.codecount = 0;
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = ListView1->topLevelItem(i);
            const QVariant code = row->data(0, CodeRole);
            if (row->checkState(0) == Qt::Checked && code.isValid())
                vx::engine::addRestrictionCode(record, code.toInt());
        }
    });
    if (Mode == 0)
        if (auto* request = std::get_if<TRouteStop*>(&Object); request && *request) {
            (*request)->timeod = ValueOf(DateTimePicker1->time());
            (*request)->timedo = ValueOf(DateTimePicker2->time());
        }
}

void TDopOmezeniDlg::FillNames()
{
    // Setting the check state and the data of a row emits itemChanged each time.
    Filling = true;
    ListView1->clear();
    TLookupDataSet names(NamesHandle, QStringLiteral("select * from nazvyomezeni"));
    names.ForEachRow([&] {
        auto* row = new QTreeWidgetItem(ListView1, {names.Text(QStringLiteral("nazev"))});
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setCheckState(0, Qt::Unchecked);
        row->setData(0, CodeRole, names.Integer(QStringLiteral("klic")));
    });
    Filling = false;
    // Clearing the list dropped the selection, so there is nothing to delete until a row is
    // selected again.
    SpeedButton2->setEnabled(false);
}

// A code without a row changes nothing. Filling is false on return whatever it was before, so this
// must not be called from inside another section that relies on it.
void TDopOmezeniDlg::Tick(int Code)
{
    Filling = true;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = ListView1->topLevelItem(i);
        if (row->data(0, CodeRole).toInt() == Code)
            row->setCheckState(0, Qt::Checked);
    }
    Filling = false;
}

void TDopOmezeniDlg::CheckLinkedCodes(int Key, int Kind)
{
    TLookupDataSet links(
        LinksHandle,
        QStringLiteral("select * from propojeniomezeni where idkliczdroj=:zdroj and idtypzdroje=:typ"),
        {{QStringLiteral("zdroj"), Key}, {QStringLiteral("typ"), Kind}});
    // The set is renewed together with the ticks. If the two came from different readings,
    // StoreLinks would take another user's change for one made here.
    LinkedAsRead.clear();
    links.ForEachRow([&] {
        const int code = links.Integer(QStringLiteral("idklicomezeni"));
        // Codes without a row are remembered too; as they can't be ticked, StoreLinks treats their
        // links as cleared.
        LinkedAsRead.insert(code);
        Tick(code);
    });
}

void TDopOmezeniDlg::TickCurrentCodes()
{
    if (Mode == 0 || Mode == 1)
        WithCodes(Object, [this](auto& record) {
            // The clamp keeps the index below MaxCodes and skips a negative count, whatever the
            // record holds.
            for (int i = 0; i < std::clamp(record.codecount, 0, vx::engine::MaxCodes); ++i)
                Tick(record.codes[size_t(i)]);
        });
    else if (Mode >= 2 && Mode <= 4)
        CheckLinkedCodes(SourceKey, Mode);
}

int TDopOmezeniDlg::TickedCount() const
{
    int count = 0;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (ListView1->topLevelItem(i)->checkState(0) == Qt::Checked)
            ++count;
    return count;
}

// The box has already changed when the signal arrives, so the count includes the new tick: the
// 50th passes, the 51st is taken back. Modes 2 to 4 have no such limit here.
void TDopOmezeniDlg::ItemChanged(QTreeWidgetItem* Item)
{
    // A request or a route holds at most 50 codes: a further tick is refused.
    if (Filling || (Mode != 0 && Mode != 1) || Item->checkState(0) != Qt::Checked ||
        TickedCount() <= vx::engine::MaxCodes)
        return;
    Filling = true;
    Item->setCheckState(0, Qt::Unchecked);
    Filling = false;
    messageBox(this, QStringLiteral("Lze zadat nejvýše %1 omezení.").arg(vx::engine::MaxCodes),
               CaptionInformation, MB_OK | MB_ICONINFORMATION);
}

bool TDopOmezeniDlg::StoreLinks(int Key, int Kind)
{
    bool stored = false;
    QString why;
    {
        // Transaction and data sets live in this block, so they are gone before the message box
        // below waits for the user.
        TFirmTransaction transaction;
        if (transaction.Started()) {
            TEditDataSet links(LinksHandle,
                               QStringLiteral("select * from propojeniomezeni where idkliczdroj=:zdroj and "
                                              "idtypzdroje=:typ"),
                               {{QStringLiteral("zdroj"), Key}, {QStringLiteral("typ"), Kind}});
            QSet<int> ticked;
            for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* row = ListView1->topLevelItem(i);
                if (const QVariant code = row->data(0, CodeRole);
                    row->checkState(0) == Qt::Checked && code.isValid())
                    ticked.insert(code.toInt());
            }
            // The links stored now: those of codes the user cleared go, the rest stay.
            stored = links.Opened();
            QSet<int> linked;
            // The keys are collected first and deleted after the walk, so that no deletion shifts
            // the rows while Next steps through them.
            QList<int> cleared;
            const int count = stored ? links.RowCount() : 0;
            MainManager->DataVexlor->First(LinksHandle);
            for (int i = 0; i < count; ++i) {
                const int code =
                    MainManager->DataVexlor->GetFieldValue(LinksHandle, QStringLiteral("idklicomezeni"))
                        .toInt();
                // Example: 3 and 5 were read, the user clears 5 and ticks 7, and another user has
                // meanwhile added 9. Then 5 goes to cleared, 3 and 9 go to linked, and 7 is
                // inserted below.
                if (LinkedAsRead.contains(code) && !ticked.contains(code))
                    cleared << MainManager->DataVexlor->GetFieldValue(LinksHandle, QStringLiteral("klic"))
                                   .toInt();
                else
                    linked.insert(code);
                MainManager->DataVexlor->Next(LinksHandle);
            }
            // Exactly one row must go for each key; any other result ends the loop, skips the
            // inserts and leaves the transaction uncommitted.
            for (int i = 0; stored && i < cleared.size(); ++i)
                stored = MainManager->DataVexlor->DeleteRecord(
                             LinksHandle, QStringLiteral("klic=") + QString::number(cleared[i])) == 1;
            for (int i = 0; stored && i < ListView1->topLevelItemCount(); ++i) {
                const QVariant code = ListView1->topLevelItem(i)->data(0, CodeRole);
                // A code that was linked when read and is still ticked was not touched by the
                // user, so its link is not made again if another user has removed it. The check of
                // linked prevents a second link where another user has added the same code.
                if (code.isValid() && ticked.contains(code.toInt()) && !LinkedAsRead.contains(code.toInt()) &&
                    !linked.contains(code.toInt()))
                    stored = links.InsertRow({{QStringLiteral("idkliczdroj"), Key},
                                              {QStringLiteral("idtypzdroje"), Kind},
                                              {QStringLiteral("idklicomezeni"), code.toInt()}}) > 0;
            }
            // Covers a failed open, delete or insert. When the transaction did not start or
            // commit, why is still empty and the transaction's own error is used below.
            if (!stored)
                why = vx::engineui::DataLayerMessage();
            stored = stored && transaction.Commit();
        }
        if (!stored && why.isEmpty())
            why = transaction.Error;
    }
    if (!stored) {
        QString text = QStringLiteral("Omezení se nepodařilo uložit, uložená omezení zůstala beze změny.");
        if (!why.isEmpty())
            text += QLatin1Char('\n') + why;
        messageBox(this, text, CaptionError, MB_OK | MB_ICONERROR);
    }
    return stored;
}

void TDopOmezeniDlg::SpeedButton1Click()
{
    const QString name =
        InputBox(QStringLiteral("Vložit"), QStringLiteral("Vložte název nové vlastnosti"), QString());
    if (name.isEmpty())
        return;
    {
        // The set serves only to add the row. The block closes it before FillNames opens another
        // one under the same handle.
        TEditDataSet names(NamesHandle, QStringLiteral("select * from nazvyomezeni where klic=0"));
        names.InsertRow({{QStringLiteral("nazev"), name}});
    }
    FillNames();
    // The new row comes up unticked; the user still has to tick it for this record.
    TickCurrentCodes();
}

void TDopOmezeniDlg::SpeedButton2Click()
{
    const QTreeWidgetItem* row = ListView1->currentItem();
    // The current row can remain current without being selected, so both are tested, as in
    // ListView1SelectItem.
    if (!row || !row->isSelected() || !row->data(0, CodeRole).isValid())
        return;
    // Copied out now, because FillNames destroys the rows.
    const int code = row->data(0, CodeRole).toInt();
    if (messageBox(this, QStringLiteral("Opravdu si přejete smazat aktuální omezení?"), CaptionQuestion,
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The name and every link to it go together: a code without a name would stay on records,
    // unseen, and still be demanded.
    bool deleted = false;
    QString why;
    {
        TFirmTransaction transaction;
        if (transaction.Started()) {
            const QVariantMap key{{QStringLiteral("kod"), code}};
            TEditDataSet links(
                LinksHandle, QStringLiteral("select * from propojeniomezeni where idklicomezeni=:kod"), key);
            TEditDataSet names(NamesHandle, QStringLiteral("select * from nazvyomezeni where klic=:kod"),
                               key);
            // Both sets must be open before anything is deleted, and the chain stops at the first
            // failure. The links are chosen by code alone, so those of vehicles, addresses and
            // goods items all go.
            deleted = links.Opened() && names.Opened() && links.DeleteAllRows() && names.DeleteAllRows();
            if (!deleted)
                why = vx::engineui::DataLayerMessage();
            deleted = deleted && transaction.Commit();
        }
        if (!deleted && why.isEmpty())
            why = transaction.Error;
    }
    if (!deleted) {
        QString text = QStringLiteral("Omezení se nepodařilo smazat.");
        if (!why.isEmpty())
            text += QLatin1Char('\n') + why;
        messageBox(this, text, CaptionError, MB_OK | MB_ICONERROR);
    }
    // Done after a failure too, so that the list shows what the database holds. For modes 2 to 4
    // the second call also renews LinkedAsRead, which drops the deleted code from the later
    // comparison.
    FillNames();
    TickCurrentCodes();
}

void TDopOmezeniDlg::ListView1SelectItem()
{
    const QTreeWidgetItem* row = ListView1->currentItem();
    SpeedButton2->setEnabled(row && row->isSelected());
}

void TDopOmezeniDlg::Button2Click()
{
    // Set before accept, which makes exec return to Execute, where the flag decides whether
    // anything is stored.
    OkFlag = true;
    accept();
}

void TDopOmezeniDlg::Button1Click()
{
    // OkFlag is still false from the start of Execute, so the ticks and times are dropped; names
    // already added or deleted stay so.
    reject();
}
