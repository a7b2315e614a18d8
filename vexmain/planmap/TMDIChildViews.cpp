// The distribution window's informational layer: info tips of the lists, the statistics tab,
// which pop-up items are enabled, row colours and hover tracking, sorting of the request list,
// the small pop-up commands that hand over to the work elsewhere, and the route panel's boxes.

#include "vexmain/planning/TMDIChild.h"

#include "platform/win/MessageBox.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planmap/infotips.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/listrowcolours.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>
#include <QToolTip>
#include <QTreeWidget>

#include <functional>
#include <initializer_list>

using namespace vx::planning;

namespace {

// The row backgrounds, hover highlight and info tips of one list, painted under the list's
// own drawing.
class TListViewFilter : public QObject {
public:
    // The list is the parent, so the filter is deleted with it and nobody has to keep the pointer.
    // It is installed on the viewport because a scroll area receives its paint, tip and hover
    // events there, not on the list itself.
    TListViewFilter(QTreeWidget* List, std::function<QString(QTreeWidgetItem*)> Tip)
        : QObject(List), List(List), Viewport(List->viewport()), Tip(std::move(Tip))
    {
        Viewport->installEventFilter(this);
    }

    // Painting and hover events return false and go on to the list, which then draws its text over
    // the coloured rows. Only a tip event handled here returns true, which keeps the list from
    // showing a tip of its own.
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // Compared with the viewport kept: while the list is being destroyed it is a list no more.
        if (Watched != Viewport)
            return false;
        if (Event->type() == QEvent::Paint) {
            PaintRows();
        } else if (Event->type() == QEvent::ToolTip && Tip) {
            auto* help = static_cast<QHelpEvent*>(Event);
            // The position in the event is relative to the viewport, which is what itemAt expects.
            QTreeWidgetItem* row = List->itemAt(help->pos());
            const QString text = row ? Tip(row) : QString();
            if (text.isEmpty()) {
                QToolTip::hideText();
                Event->ignore();
            } else {
                // The row's rectangle limits the tip: it disappears when the cursor leaves the
                // row, so the next row can ask for its own text.
                QToolTip::showText(help->globalPos(), text, List->viewport(), List->visualItemRect(row));
            }
            return true;
        } else if (Event->type() == QEvent::HoverMove || Event->type() == QEvent::HoverLeave) {
            // The highlight is painted from the cursor's position, so a move needs a repaint;
            // without mouse tracking there is no highlight to move.
            if (List->hasMouseTracking())
                List->viewport()->update();
        }
        return false;
    }

private:
    void PaintRows()
    {
        QWidget* viewport = List->viewport();
        // The painter ends with this method, before the list starts its own on the same viewport;
        // two painters cannot be active on one widget at a time.
        QPainter painter(viewport);
        const QRect area = viewport->rect();
        QTreeWidgetItem* hovered = nullptr;
        if (List->hasMouseTracking() && viewport->underMouse())
            hovered = List->itemAt(viewport->mapFromGlobal(QCursor::pos()));
        // Only the rows in view, from the first one at the top.
        const int count = List->topLevelItemCount();
        // The probe point lies one pixel in from the left edge of the topmost line. With an empty
        // list it finds nothing, the start is 0 and the loop ends at once because count is 0 too.
        QTreeWidgetItem* top = List->itemAt(QPoint(1, area.top()));
        for (int i = top ? List->indexOfTopLevelItem(top) : 0; i >= 0 && i < count; ++i) {
            QTreeWidgetItem* row = List->topLevelItem(i);
            QRect rect = List->visualItemRect(row);
            // Rows come in order from top to bottom, so the first one below the painted area ends
            // the loop, and a long list costs no more than the rows in view.
            if (rect.top() > area.bottom())
                break;
            if (rect.isEmpty() || !rect.intersects(area))
                continue;
            // The rectangle is widened to the whole viewport, so the colour also fills the space
            // beside the last column.
            rect.setLeft(area.left());
            rect.setRight(area.right());
            // The hovered row wins over its list colour. That colour depends on the row's
            // position, not its content, so after sorting it stays with the place in the list.
            if (row == hovered)
                painter.fillRect(rect, List->palette().color(QPalette::Highlight).lighter(170));
            else if (const auto colour = ListRowColour(i))
                painter.fillRect(rect, *colour);
        }
    }

    QTreeWidget* List;
    QObject* Viewport;
    // May be empty: tip events then pass through to the list unchanged.
    std::function<QString(QTreeWidgetItem*)> Tip;
};

// Enables the menu's items of the captions; the item's own "&" marks are ignored.
void EnableByCaption(QMenu* Menu, std::initializer_list<const char*> Captions, bool Enable)
{
    // The visible caption is the key, compared whole and with its case. A caption the menu lacks
    // is passed over silently, so renaming an item means changing the text in the lists below as
    // well. Items that share a caption are all switched.
    if (!Menu)
        return;
    for (QAction* item : Menu->actions()) {
        const QString caption = item->text().remove(QLatin1Char('&'));
        for (const char* c : Captions)
            if (caption == QString::fromUtf8(c))
                item->setEnabled(Enable);
    }
}

} // namespace

// Must run once, after the lists and pop-up menus exist. A second call would add the items,
// filters and connections again, and each click would then be handled twice.
void TMDIChild::WireViewItems()
{
    // The hand-over items of the route, request and stop pop-ups.
    P5ejmenovat1 =
        AddItem(nullptr, "P5ejmenovat1", QStringLiteral("Přejmenovat"), &TMDIChild::P5ejmenovat1Click);
    // Inserting before the item at index 2 makes this the third item. With fewer than three items
    // value(2) is null, and insertAction then appends.
    PopupMenu2->insertAction(PopupMenu2->actions().value(2), P5ejmenovat1);
    PopupMenu2->addSeparator();
    Zobrazittrasu1 = AddItem(PopupMenu2, "Zobrazittrasu1", QStringLiteral("Zobrazit aktuální trasu"),
                             &TMDIChild::Zobrazittrasu1Click);
    Spotioptimlntrasu1 = AddItem(PopupMenu2, "Spotioptimlntrasu1", QStringLiteral("Výpočet vzdálenosti"),
                                 &TMDIChild::Spotioptimlntrasu1Click);
    Zobrazvechnytrasy1 = AddItem(PopupMenu2, "Zobrazvechnytrasy1", QStringLiteral("Zobraz všechny trasy"),
                                 &TMDIChild::Zobrazvechnytrasy1Click);
    PopupMenu3->addSeparator();
    Na49st1 = AddItem(PopupMenu3, "Na49st1", QStringLiteral("Načíst"), &TMDIChild::Na49st1Click);
    // Taken before anything is inserted, as both new items go in front of it. The order becomes
    // Vyadit1, Pejmenovat2, then the former first item.
    QAction* firstStopItem = PopupMenu4->actions().value(0);
    Vyadit1 = AddItem(nullptr, "Vyadit1", QStringLiteral("Vyřadit"), &TMDIChild::Vyadit1Click);
    Pejmenovat2 =
        AddItem(nullptr, "Pejmenovat2", QStringLiteral("Přejmenovat"), &TMDIChild::Pejmenovat2Click);
    PopupMenu4->insertAction(firstStopItem, Vyadit1);
    PopupMenu4->insertAction(firstStopItem, Pejmenovat2);
    ConnectEdited(ListView3, &TMDIChild::ListView3Edited);

    // The enabled state is worked out each time a menu is about to open, so the code that changes
    // a selection need not care about the menus.
    connect(PopupMenu3, &QMenu::aboutToShow, this, [this] { ListView1ContextPopup(ListView1); });
    connect(PopupMenu2, &QMenu::aboutToShow, this, [this] {
        ListView2ContextPopup(ListView2);
        PopupMenu2Popup(PopupMenu2);
    });
    connect(PopupMenu4, &QMenu::aboutToShow, this, [this] {
        ListView3ContextPopup(ListView3);
        PopupMenu4Popup(PopupMenu4);
    });
    connect(PopupMenu5, &QMenu::aboutToShow, this, [this] { ListView4ContextPopup(ListView4); });

    // The filters belong to their lists, hence no variable holds them. The last two lists pass no
    // tip function and get only the row colours and the highlight.
    new TListViewFilter(ListView1, [this](QTreeWidgetItem* row) { return ListView1InfoTip(row); });
    new TListViewFilter(ListView2, [this](QTreeWidgetItem* row) { return ListView2InfoTip(row); });
    new TListViewFilter(ListView3, [this](QTreeWidgetItem* row) { return ListView3InfoTip(row); });
    new TListViewFilter(ListView4, nullptr);
    new TListViewFilter(ListView5, nullptr);

    // A header reports sectionClicked only for clickable sections, so the sorting depends on this
    // line.
    ListView1->header()->setSectionsClickable(true);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { ListView1ColumnClick(column); });
    connect(PageControl3, &QTabWidget::currentChanged, this, [this] { PageControl3Change(PageControl3); });

    // Only a focus move to another control of this window leaves a place box: a message box,
    // the box's own list or another window does not.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // PlaceBoxChecking is set while PlaceBoxExit shows its message and moves the focus back;
        // without it those focus changes could start the check again. A null old or now means that
        // the focus came from or went to no widget of the program.
        if (PlaceBoxChecking || !old || !now || !isAncestorOf(now))
            return;
        for (QComboBox* box : {ComboBox1, ComboBox2}) {
            // The focus may sit in the box or in a child such as its edit line, so both are tested
            // at each end. A move within one box is no exit, and a move from ComboBox1 to
            // ComboBox2 is an exit of the first only.
            const bool left = old == box || box->isAncestorOf(old);
            const bool inside = now == box || box->isAncestorOf(now);
            if (left && !inside) {
                if (box == ComboBox1)
                    ComboBox1Exit(box);
                else
                    ComboBox2Exit(box);
            }
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Info tips

QString TMDIChild::RequestInfoTipText(const TRouteStop* Request) const
{
    // A null request gives an empty text, which the list's filter turns into no tip.
    // ListView1InfoTip relies on this and passes on its lookup result unchecked.
    return Request ? RequestTipText(*Request, ReadInfoTipSwitches()) : QString();
}

QString TMDIChild::ListView1InfoTip(QTreeWidgetItem* Item)
{
    if (!Distribution || !RowHasData(Item))
        return QString();
    return RequestInfoTipText(Distribution->Requests.FindById(RowId(Item)));
}

QString TMDIChild::ListView2InfoTip(QTreeWidgetItem* Item)
{
    if (!Distribution || !RowHasData(Item))
        return QString();
    const TRoute* route = Distribution->Routes.FindById(RowId(Item));
    if (!route)
        return QString();
    TInOutManager* io = InOut();
    // The tip text asks for restriction names through the callback; without a manager the names
    // are empty but the rest of the tip is still built.
    return RouteTipText(*route, ReadInfoTipSwitches(),
                        [io](int code) { return io ? io->GetRestrictionName(code) : QString(); });
}

QString TMDIChild::ListView3InfoTip(QTreeWidgetItem* Item)
{
    TRoute* route = CurrentRoute();
    if (!route || !RowHasData(Item))
        return QString();
    // The row's id is searched among the stops of the current route only, so without a selected
    // route there is no tip.
    const TRouteStop* stop = route->stops->FindById(RowId(Item));
    return stop ? StopTipText(*stop, ReadInfoTipSwitches(), Item->text(6)) : QString();
}

// ---------------------------------------------------------------------------------------------
// Statistics

void TMDIChild::ShowStatistics()
{
    if (!Distribution)
        return;
    const TDistributionStatistics s = DistributionStatistics(*Distribution);
    // The table holds pointers into s, so s must live until the loop is done. Each label is tied
    // to its value by the pair alone; the order of the entries does not matter.
    const std::pair<QLabel*, const QString*> labels[] = {
        {Label23, &s.Unassigned},    {Label28, &s.UnassignedKg}, {Label34, &s.Routes},
        {Label35, &s.RoutesKg},      {Label30, &s.AssignedKg},   {Label26, &s.RequestsTotalKg},
        {Label38, &s.Length},        {Label52, &s.Longest},      {Label51, &s.Shortest},
        {Label41, &s.AverageLength}, {Label25, &s.Assigned},     {Label20, &s.RequestsTotal}};
    for (const auto& [label, text] : labels)
        label->setText(*text);
}

void TMDIChild::PageControl3Change(QObject*)
{
    // The figures are computed when the statistics tab comes to the front, not while another tab
    // is shown.
    if (PageControl3->currentWidget() == TabSheet6)
        ShowStatistics();
}

// ---------------------------------------------------------------------------------------------
// Pop-up enabling

void TMDIChild::ListView1ContextPopup(QObject*)
{
    const bool selected = FirstSelectedRow(ListView1) != nullptr;
    // Captions match as a whole, so an item with dots and one without are two entries, such as
    // "Změna obce" and "Změna obce...".
    EnableByCaption(PopupMenu3,
                    {"Smazat požadavek",
                     "Kopírovat",
                     "Přejmenovat",
                     "Zobrazit na mapě",
                     "Nastavit na rozvoz",
                     "Nastavit na svoz",
                     "Změna firmy",
                     "Změna obce",
                     "Změna obce...",
                     "Změna PSČ...",
                     "Změna ulice",
                     "Změna polohy na mapě",
                     "Změna kg",
                     "Změna objemu",
                     "Přiřazení dodací pošty",
                     "Pořadové číslo",
                     "Zdržení",
                     "Datum rozvozu",
                     "Přístupnost",
                     "Přenést do adresáře"},
                    selected);
    // The main menu's counterparts are found by object name instead of caption, and a name that
    // finds no item is skipped.
    for (const char* name : {"Smazat5", "Pejmenovat1", "Zmnafirmy1", "Zmnaobce1", "Zmnapolohynamap1",
                             "Zmnaulice1", "Zmnakg1", "Zmnaobjemu1", "Pstupnost1"})
        if (QAction* item = MainItem(name))
            item->setEnabled(selected);
}

void TMDIChild::ListView2ContextPopup(QObject*)
{
    EnableByCaption(PopupMenu2, {"Smazat trasu", "Odjezd", "Dojezd", "Přejmenovat", "Kopírovat"},
                    FirstSelectedRow(ListView2) != nullptr);
}

// Runs right after ListView2ContextPopup when the menu opens. The two handle different captions,
// so neither undoes the other.
void TMDIChild::PopupMenu2Popup(QObject*)
{
    EnableByCaption(PopupMenu2, {"Zobrazit aktuální trasu", "Výpočet vzdálenosti"},
                    FirstSelectedRow(ListView2) != nullptr);
    // Showing all routes needs some row in the list but no selection, unlike the items above.
    Zobrazvechnytrasy1->setEnabled(ListView2->topLevelItemCount() > 0);
}

void TMDIChild::ListView3ContextPopup(QObject*)
{
    EnableByCaption(PopupMenu4,
                    {"Změna obce", "Změna ulice", "Změna polohy na mapě", "Přiřazení dodací pošty",
                     "Pořadové číslo", "Zdržení", "Změna obce...", "Změna PSČ..."},
                    FirstSelectedRow(ListView3) != nullptr);
}

// Complements ListView3ContextPopup, which runs just before it on the same menu with other
// captions.
void TMDIChild::PopupMenu4Popup(QObject*)
{
    EnableByCaption(PopupMenu4, {"Vyřadit", "Přejmenovat", "Přístupnost"},
                    FirstSelectedRow(ListView3) != nullptr);
}

void TMDIChild::ListView4ContextPopup(QObject*)
{
    EnableByCaption(PopupMenu5, {"Změna množství", "Změna položky", "Smazat položku"},
                    FirstSelectedRow(ListView4) != nullptr);
}

// ---------------------------------------------------------------------------------------------
// Hover tracking and sorting

void TMDIChild::ApplyHotTrack()
{
    TSetingManager settings(QStringLiteral("\\MainSeting"), 0);
    const QString name = QStringLiteral("HotTra");
    // A setting that was never stored counts as off.
    const bool on = settings.ValueExists(name) && settings.ReadBool(name) != 0;
    for (QTreeWidget* list : {ListView1, ListView2, ListView3, ListView4, ListView5}) {
        // The list's own flag is what TListViewFilter reads to decide on the highlight. The
        // viewport's tracking and WA_Hover are what make the hover events arrive there, so the
        // three are switched together.
        list->setMouseTracking(on);
        list->viewport()->setMouseTracking(on);
        list->viewport()->setAttribute(Qt::WA_Hover, on);
        // Repaints at once, so a highlight still showing vanishes when the setting is turned off.
        list->viewport()->update();
    }
}

// A new column starts ascending, and a click on the same one turns the order round: clicks on A,
// A, B sort A ascending, A descending, B ascending. The column is remembered by its caption, which
// is also the key given to SortBy.
void TMDIChild::ListView1ColumnClick(int Column)
{
    const QString caption = ListView1->headerItem()->text(Column);
    if (caption != RequestSortColumn) {
        RequestSortColumn = caption;
        RequestSortDescending = false;
    } else {
        RequestSortDescending = !RequestSortDescending;
    }
    if (!Distribution)
        return;
    // SortBy takes "ascending" while the field stores "descending", hence the negation. The plan's
    // requests themselves are reordered, and the list is then filled again from them.
    Distribution->Requests.SortBy(RequestSortColumn, !RequestSortDescending);
    FillRequestList(0);
}

// ---------------------------------------------------------------------------------------------
// Hand-overs

void TMDIChild::P5ejmenovat1Click(QObject*)
{
    if (QTreeWidgetItem* row = FirstSelectedRow(ListView2))
        ListView2->editItem(row, 0);
}

void TMDIChild::Spotioptimlntrasu1Click(QObject* Sender)
{
    Aktulntrasu1Click(Sender);
}

void TMDIChild::Zobrazittrasu1Click(QObject*)
{
    CalculateItineraries(false, true);
}

void TMDIChild::Zobrazvechnytrasy1Click(QObject*)
{
    CalculateItineraries(true, true);
}

void TMDIChild::Pejmenovat1Click(QObject*)
{
    if (QTreeWidgetItem* row = FirstSelectedRow(ListView1))
        ListView1->editItem(row, 0);
}

void TMDIChild::Na49st1Click(QObject* Sender)
{
    Nast1Click(Sender);
}

void TMDIChild::Vyadit1Click(QObject*)
{
    DeleteSelectedStops();
}

void TMDIChild::Pejmenovat2Click(QObject*)
{
    if (QTreeWidgetItem* row = FirstSelectedRow(ListView3)) {
        // An item of a tree widget is not editable by default, and editItem needs this flag to
        // open an editor.
        row->setFlags(row->flags() | Qt::ItemIsEditable);
        ListView3->editItem(row, 0);
    }
}

// S is the text typed into the row. The row is matched to a stop of the current route by its id,
// and the text becomes that stop's firma before the map is drawn again.
void TMDIChild::ListView3Edited(QTreeWidgetItem* Item, QString& S)
{
    TRoute* route = CurrentRoute();
    if (!route || !FirstSelectedRow(ListView3) || !RowHasData(Item))
        return;
    TRouteStop* stop = route->stops->FindById(RowId(Item));
    if (!stop)
        return;
    stop->firma = S;
    ShowRoutesOnMap(false, true);
}

// ---------------------------------------------------------------------------------------------
// Route panel boxes

void TMDIChild::ComboBox3DropDown(QObject*)
{
    TInOutManager* io = InOut();
    if (!io)
        return;
    // The route's vehicle stays in the box while the list is filled.
    const QString text = ComboBox3->currentText();
    io->FillCarsCombo(ComboBox3);
    ComboBox3->setEditText(text);
}

void TMDIChild::ComboBox4DropDown(QObject*)
{
    TInOutManager* io = InOut();
    if (!io)
        return;
    // As with the vehicles, the text is saved before the list is filled and put back afterwards.
    const QString text = ComboBox4->currentText();
    io->FillDriversCombo(ComboBox4);
    ComboBox4->setEditText(text);
}

void TMDIChild::ComboBox1Exit(QObject*)
{
    PlaceBoxExit(ComboBox1);
}

void TMDIChild::ComboBox2Exit(QObject*)
{
    PlaceBoxExit(ComboBox2);
}

// Accepts the box when ComboHasOwnText does; otherwise the user gets a message and the focus
// returns to the box.
void TMDIChild::PlaceBoxExit(QComboBox* Box)
{
    if (TInOutManager::ComboHasOwnText(Box))
        return;
    // Set before the message box opens, since the box itself takes the focus and the focusChanged
    // handler must ignore that. It is cleared only after setFocus.
    PlaceBoxChecking = true;
    vx::win::messageBox(QStringLiteral("Vyberte obec ze seznamu!"), vx::win::CaptionError,
                        vx::win::MB_OK | vx::win::MB_ICONWARNING);
    // Taking the focus back is no leaving of the box the focus was in.
    if (Box->isVisible() && Box->isEnabled())
        Box->setFocus();
    PlaceBoxChecking = false;
}
