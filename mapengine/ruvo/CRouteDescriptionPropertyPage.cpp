/*
 * Shows the found routes in two modes on one page: the description tree of one route, or a summary
 * table with the costs of the routes. Activation queues OnComputeRoute(), which computes the
 * route, has the application's description tree built, copies it into the tree list and refills
 * the route list. Both sets of controls exist from the start and ShowGroups() swaps them. Most
 * state is shared and lies outside the page: settings, description tree and route list in
 * RoutingApp(), the selected index in the current atlas state. The list's rows carry pointers
 * obtained from the description tree, so the list has to be refilled whenever that tree is
 * rebuilt. Printing and its preview share PrintInto().
 */
#include "mapengine/ruvo/CRouteDescriptionPropertyPage.h"

#include "mapengine/lxapp/CTreeListCtrl.h"
#include "mapengine/ruvo/CDescriptionTree.h"
#include "mapengine/ruvo/CPrintAbortDialog.h"
#include "mapengine/ruvo/CPrintSetupDialog.h"
#include "mapengine/ruvo/CRoutePropertySheet.h"
#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/RoutingStrings.h"
#include "mapengine/ruvo/foundroutelist.h"
#include "mapengine/ruvo/routecomputation.h"
#include "mapengine/ruvo/routedescription.h"
#include "mapengine/ruvo/routecosts.h"
#include "mapengine/ruvo/routedrawing.h"
#include "mapengine/ruvo/routesummary.h"
#include "platform/win/MessageBox.h"

#include <QCheckBox>
#include <QPainter>
#include <QPrinter>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

CRouteDescriptionPropertyPage::CRouteDescriptionPropertyPage()
    : CToolTipPropertyPage(102, QStringLiteral("Nalezené trasy"))
{
}

void CRouteDescriptionPropertyPage::CreateControls()
{
    Place(new QLabel(QStringLiteral("Trasa"), this), 2058, 7, 9, 22, 8);
    m_pRoutes = Place(new QComboBox(this), 2006, 32, 7, 175, 13);
    // The edit field doubles as the input for a new route name; NoInsert keeps Enter from adding
    // the typed text as an entry.
    m_pRoutes->setEditable(true);
    m_pRoutes->setInsertPolicy(QComboBox::NoInsert);
    m_pRename = Place(new QPushButton(QStringLiteral("Přejmenovat"), this), 2073, 212, 6, 63, 14);
    m_pDelete = Place(new QPushButton(QStringLiteral("Smazat"), this), 2059, 280, 6, 63, 14);
    // activated comes only from the user's choice, so setting the index from code does not rebuild
    // the description.
    connect(m_pRoutes, &QComboBox::activated, this, [this] { OnRouteSelected(); });
    connect(m_pRoutes, &QComboBox::editTextChanged, this, [this] { UpdateRenameButton(); });
    connect(m_pRename, &QPushButton::clicked, this, &CRouteDescriptionPropertyPage::OnRenameRoute);
    connect(m_pDelete, &QPushButton::clicked, this, &CRouteDescriptionPropertyPage::OnDeleteRoute);
    m_pTree = Place(new CTreeListFrame(this), 2002, 7, 25, 336, 126);
    m_pTree->SubclassDlgItem(2002, this, false);
    static const int widths[] = {60, 70, 300, 70};
    for (int c = 0; c < CDescriptionTree::ColumnsCount; ++c)
        m_pTree->Tree().InsertColumn(c, CDescriptionTree::ColumnText(c), c == 2 ? 0 : 1, widths[c]);
    m_pHighlight =
        Place(new QCheckBox(QStringLiteral("Zvýrazňovat zvolené úseky"), this), 2050, 7, 155, 150, 10);
    connect(m_pHighlight, &QCheckBox::toggled, this,
            [this](bool on) { RoutingSectionHighlightSwitched(on, SelectedRowData(m_pTree->Tree())); });
    // The highlight follows the current row only while the box is ticked; ticking it later is
    // handled by the toggled connection above.
    connect(&m_pTree->Tree(), &QTreeWidget::currentItemChanged, this, [this] {
        if (m_pHighlight->isChecked())
            RoutingHighlightSection(SelectedRowData(m_pTree->Tree()));
    });
    // This must be filled before CreateSummaryControls(), which ends up in ShowGroups() through
    // OnCostSwitch() and FillSummary() and hides the widgets listed here.
    m_DescriptionControls = {Control<QWidget>(2058), m_pRoutes, m_pRename, m_pDelete, m_pTree, m_pHighlight};
    CreateSummaryControls();
    FillRouteList();
}

void CRouteDescriptionPropertyPage::CreateSummaryControls()
{
    m_pSummary = Place(new QTreeWidget(this), 2049, 7, 7, 336, 116);
    m_pSummary->setRootIsDecorated(false);
    m_pSummary->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pSummary->setStyleSheet(QStringLiteral("QTreeWidget { background: rgb(248, 248, 224); }"));
    const TSummaryRow titles = SummaryColumnTitles();
    m_pSummary->setHeaderLabels(QStringList(titles.begin(), titles.end()));
    static const int widths[] = {100, 70, 100, 90, 60, 70};
    // The six widths add up to 490; two thirds of that is about 327, just under the 336 given to
    // the list.
    for (int c = 0; c < 6; ++c)
        m_pSummary->header()->resizeSection(c, DluX(widths[c]) * 2 / 3);
    auto label = [this](const QString& text, int id, int x, int y, int w) {
        return Place(new QLabel(text, this), id, x, y + 2, w, 8);
    };
    // clicked is not emitted by setChecked(), so loading the stored switches below does not run
    // OnCostSwitch().
    auto box = [this](const QString& text, int id, int x, int y, int w) {
        QCheckBox* check = Place(new QCheckBox(text, this), id, x, y, w, 10);
        connect(check, &QCheckBox::clicked, this, [this, id] { OnCostSwitch(id); });
        return check;
    };
    // The timer argument is the index into m_pTimers: 0 for the hourly amount, 1 for the amount
    // per distance. textEdited ignores setText(), so filling in the stored amounts starts no
    // timer.
    auto edit = [this](int id, int x, int y, int timer) {
        QLineEdit* line = Place(new QLineEdit(this), id, x, y, 36, 12);
        connect(line, &QLineEdit::textEdited, this, [this, timer] { OnMoneyEdited(timer); });
        return line;
    };
    const int y = 127;
    m_SummaryControls = {m_pSummary, label(QStringLiteral("Náklady :"), 2098, 7, y, 34)};
    m_SummaryControls.push_back(box(QStringLiteral("benzín"), 2092, 42, y, 36));
    m_SummaryControls.push_back(label(QStringLiteral("+"), 2099, 80, y, 6));
    m_SummaryControls.push_back(box(QString(), 2094, 88, y, 10));
    m_SummaryControls.push_back(m_pPerKm = edit(2095, 99, y - 1, 1));
    m_SummaryControls.push_back(m_pPerKmLabel = label(QString(), 2093, 137, y, 56));
    m_SummaryControls.push_back(label(QStringLiteral("+"), 2100, 195, y, 6));
    m_SummaryControls.push_back(box(QString(), 2096, 203, y, 10));
    m_SummaryControls.push_back(m_pPerHour = edit(2097, 214, y - 1, 0));
    m_SummaryControls.push_back(m_pPerHourLabel = label(QString(), 2055, 252, y, 91));
    m_SummaryControls.push_back(box(QStringLiteral("pouze za jízdy"), 2056, 214, y + 14, 100));
    auto* line = Place(new QFrame(this), 2057, 7, 153, 336, 2);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_SummaryControls.push_back(line);
    // The progress bar and the two mode buttons stay out of both control lists because they serve
    // both modes.
    m_pProgress = Place(new QProgressBar(this), 2008, 160, 156, 183, 9);
    m_pProgress->setTextVisible(false);
    m_pProgress->hide();
    m_pDescriptionMode = Place(new QRadioButton(QStringLiteral("Popis trasy"), this), 2051, 7, 166, 80, 10);
    m_pSummaryMode =
        Place(new QRadioButton(QStringLiteral("Souhrnné informace"), this), 2052, 90, 166, 100, 10);
    connect(m_pDescriptionMode, &QRadioButton::clicked, this, [this] { ShowDescriptionMode(); });
    connect(m_pSummaryMode, &QRadioButton::clicked, this, [this] { ShowSummaryMode(); });
    for (int i = 0; i < 2; ++i) {
        m_pTimers[i] = new QTimer(this);
        m_pTimers[i]->setSingleShot(true);
        m_pTimers[i]->setInterval(500);
        connect(m_pTimers[i], &QTimer::timeout, this, [this, i] { OnMoneyTimer(i); });
    }

    // The currency symbol of the user's locale; the amounts as stored; the switches as stored.
    const TRoutingSettings& s = RoutingApp().m_Settings;
    m_CurrencySymbol = LocaleCurrencySymbol();
    m_pPerHourLabel->setText(RoutingFormat(IDS_COST_PER_HOUR, {m_CurrencySymbol}));
    m_pPerHour->setText(QString::asprintf("%.02f", double(s.m_MoneyPerHour)));
    m_pPerKm->setText(QString::asprintf("%.02f", double(s.m_MoneyPerKm)));
    const std::pair<int, std::int32_t> boxes[] = {{2092, s.m_UseFuelCost},
                                                  {2094, s.m_UseCostPerMile},
                                                  {2096, s.m_UseCostPerHour},
                                                  {2056, s.m_OnlyWhenDriving}};
    // Only a stored 1 ticks a box; any other value leaves it clear.
    for (const auto& [id, value] : boxes)
        Control<QCheckBox>(id)->setChecked(value == 1);
    // Setting the boxes called no handler, so the enabled states are applied here. 2056 needs no
    // call of its own, as the handler of 2096 enables or disables it. Each call also shows the
    // summary group; OnSetActive() later shows the group of the current mode.
    for (int id : {2092, 2096, 2094})
        OnCostSwitch(id);
}

void CRouteDescriptionPropertyPage::ShowGroups(bool summary)
{
    for (QWidget* w : m_DescriptionControls)
        w->setVisible(!summary);
    for (QWidget* w : m_SummaryControls)
        w->setVisible(summary);
}

// Also called from code, hence the setChecked(): it emits no clicked, so the method does not call
// itself again.
void CRouteDescriptionPropertyPage::ShowDescriptionMode()
{
    m_DisplayMode = 0;
    m_pDescriptionMode->setChecked(true);
    ShowGroups(false);
}

void CRouteDescriptionPropertyPage::ShowSummaryMode()
{
    m_DisplayMode = 1;
    m_pSummaryMode->setChecked(true);
    FillSummary();
}

// This also brings up the summary group without touching m_DisplayMode, so callers outside the
// summary mode have to check the mode first. Without a current atlas state the table is left
// empty.
void CRouteDescriptionPropertyPage::FillSummary()
{
    const TRoutingSettings& s = RoutingApp().m_Settings;
    m_pPerKmLabel->setText(
        RoutingFormat(s.m_UnitsFormat == 1 ? IDS_COST_PER_MILE : IDS_COST_PER_KM, {m_CurrencySymbol}));
    ShowGroups(true);
    m_pSummary->clear();
    const RoutingAtlasState* state = RoutingCurrentAtlasState();
    if (!state)
        return;
    for (const auto& route : state->m_FoundRoutes) {
        const TSummaryRow texts = SummaryRowTexts(s, *route);
        auto* item = new QTreeWidgetItem(m_pSummary, QStringList(texts.begin(), texts.end()));
        // The id kept on the first column is what SelectedSummaryRoute() reads back.
        item->setData(0, Qt::UserRole, route->m_ID);
    }
}

// Writes the box's state to the settings as 0 or 1, adjusts the controls that depend on it and
// recalculates the table. An unknown id returns before the refill.
void CRouteDescriptionPropertyPage::OnCostSwitch(int id)
{
    TRoutingSettings& s = RoutingApp().m_Settings;
    const std::int32_t on = Control<QCheckBox>(id)->isChecked() ? 1 : 0;
    switch (id) {
    case 2092:
        s.m_UseFuelCost = on;
        break;
    case 2094:
        s.m_UseCostPerMile = on;
        m_pPerKm->setEnabled(on);
        m_pPerKmLabel->setEnabled(on);
        break;
    case 2096:
        s.m_UseCostPerHour = on;
        m_pPerHour->setEnabled(on);
        m_pPerHourLabel->setEnabled(on);
        Control<QWidget>(2056)->setEnabled(on);
        break;
    case 2056:
        s.m_OnlyWhenDriving = on;
        break;
    default:
        return;
    }
    FillSummary();
}

// Starting a running timer begins its interval again, so steady typing postpones the reading until
// a pause of 500 ms. Nothing starts while the table is hidden.
void CRouteDescriptionPropertyPage::OnMoneyEdited(int timer)
{
    if (!m_pSummary->isHidden())
        m_pTimers[timer]->start();
}

// An amount that cannot be read leaves the stored one and the typed text as they are. The stop()
// also cancels a pending countdown when the method is called directly.
void CRouteDescriptionPropertyPage::OnMoneyTimer(int timer)
{
    m_pTimers[timer]->stop();
    const std::optional<double> value = ParseMoney((timer == 0 ? m_pPerHour : m_pPerKm)->text());
    if (!value) {
        vx::win::messageBeep(0);
        return;
    }
    TRoutingSettings& s = RoutingApp().m_Settings;
    (timer == 0 ? s.m_MoneyPerHour : s.m_MoneyPerKm) = float(*value);
    FillSummary();
}

int CRouteDescriptionPropertyPage::SelectedSummaryRoute() const
{
    const QTreeWidgetItem* item = m_pSummary->currentItem();
    // In Qt the current item may be deselected, so both are tested; otherwise a row that no longer
    // looks chosen would be used.
    return item && item->isSelected() ? item->data(0, Qt::UserRole).toInt() : -1;
}

// The sheet's buttons are shared by its pages, so their caption and visibility are set on each
// activation. The queued computation has this page as its context, so Qt drops it if the page is
// destroyed first.
bool CRouteDescriptionPropertyPage::OnSetActive()
{
    if (CRoutePropertySheet* sheet = Sheet()) {
        if (QPushButton* ok = sheet->Button(1))
            ok->setText(RoutingString(IDS_HIGHLIGHT_ROUTE));
        sheet->ShowPrintButton(true);
        sheet->ShowCopyButton(true);
    }
    if (m_DisplayMode == 1)
        ShowSummaryMode();
    else
        ShowDescriptionMode();
    // The computation runs once the activation is over.
    QTimer::singleShot(0, this, [this] { OnComputeRoute(); });
    return true;
}

// The description mode passes -1 in place of a route id; the summary mode needs a selected row and
// beeps without one.
void CRouteDescriptionPropertyPage::OnOK()
{
    if (m_DisplayMode == 0) {
        DrawRoute(-1, 1, 1);
        return;
    }
    const int id = SelectedSummaryRoute();
    if (id < 0)
        vx::win::messageBeep(0);
    else
        DrawRoute(id, 1, 1);
}

bool CRouteDescriptionPropertyPage::OnKillActive()
{
    RoutingEndSectionHighlight();
    return CToolTipPropertyPage::OnKillActive();
}

// Repeats the call from OnKillActive(), so the highlight also ends if the page goes without having
// been left first.
void CRouteDescriptionPropertyPage::OnDestroy()
{
    RoutingEndSectionHighlight();
    CToolTipPropertyPage::OnDestroy();
}

// Runs the computation to its end within this call, then rebuilds the page from the result. Only a
// positive id gets a description; for other values the tree stays empty, though the route list is
// still refilled and the value is returned.
int CRouteDescriptionPropertyPage::OnComputeRoute()
{
    CRoutingModuleApp& app = RoutingApp();
    // The progress bar shows the computation.
    m_pProgress->setValue(0);
    m_pProgress->show();
    // The observer is held by the application and captures this page, so it is cleared right after
    // the computation. repaint() draws at once, whereas update() would wait for the event loop,
    // which does not run meanwhile.
    app.m_Progress.m_Observer = [this](int position, int lower, int upper) {
        m_pProgress->setRange(lower, upper);
        m_pProgress->setValue(position);
        m_pProgress->repaint();
    };
    const std::int32_t id = RoutingComputeCurrentRoute();
    app.m_Progress.m_Observer = nullptr;
    m_pProgress->hide();
    // The old rows go before the build because their item data points to what the build replaces.
    m_pTree->Tree().DeleteAllItems();
    if (id > 0 && BuildRouteDescription(id))
        ShowDescriptionTree(app.m_DescriptionTree, &m_pTree->Tree());
    FillRouteList();
    // Tested because FillSummary() would otherwise bring up the summary over the description mode.
    if (m_DisplayMode == 1)
        FillSummary();
    // Without a user nobody closes the modal sheet, so it ends here, with the failure value too if
    // there was one.
    if (!app.m_Interactive && Sheet() && Sheet()->IsModal())
        Sheet()->EndDialog(id);
    return id;
}

void CRouteDescriptionPropertyPage::OnCommand(int id)
{
    // The print command is dropped, not passed on, when another page is active.
    if (id == 2000) {
        if (Sheet() && Sheet()->GetActivePage() == this)
            OnPrint();
        return;
    }
    if (id != 2003)
        return CToolTipPropertyPage::OnCommand(id);
    if (m_DisplayMode == 1) {
        QGuiApplication::clipboard()->setText(SummaryText());
        return;
    }
    const QString text = GetDescriptionText(-1);
    // The description tree is built anew for the text: show it again.
    ShowDescriptionTree(RoutingApp().m_DescriptionTree, &m_pTree->Tree());
    // An empty text leaves the clipboard's present content alone.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void CRouteDescriptionPropertyPage::FillRouteList()
{
    const RoutingAtlasState* state = RoutingCurrentAtlasState();
    // Clearing and filling the combo box would otherwise send editTextChanged for intermediate
    // texts. With signals blocked, both buttons have to be updated by hand at the end.
    const QSignalBlocker blocker(m_pRoutes);
    m_pRoutes->clear();
    for (const TFoundRouteListEntry& entry : RoutingApp().m_FoundRouteList)
        m_pRoutes->addItem(entry.m_Name, entry.m_ID);
    m_pRoutes->setCurrentIndex(state ? state->m_SelectedListIndex : -1);
    m_pDelete->setEnabled(m_pRoutes->currentIndex() >= 0);
    UpdateRenameButton();
}

// Stores the index in the atlas state first, where FillRouteList() picks it up again. With index
// -1 the tree is emptied and nothing is built.
void CRouteDescriptionPropertyPage::OnRouteSelected()
{
    CRoutingModuleApp& app = RoutingApp();
    RoutingAtlasState* state = RoutingCurrentAtlasState();
    const int index = m_pRoutes->currentIndex();
    if (state)
        state->m_SelectedListIndex = index;
    m_pDelete->setEnabled(index >= 0);
    m_pTree->Tree().DeleteAllItems();
    if (index >= 0 && BuildRouteDescription(m_pRoutes->itemData(index).toInt()))
        ShowDescriptionTree(app.m_DescriptionTree, &m_pTree->Tree());
    update();
}

void CRouteDescriptionPropertyPage::UpdateRenameButton()
{
    // Depends on the text in the edit field, which may differ from the selected entry while the
    // user types.
    m_pRename->setEnabled(FoundRouteRenameAllowed(m_pRoutes->currentText()));
}

void CRouteDescriptionPropertyPage::OnRenameRoute()
{
    // A negative result leaves the list and the typed name in place for another try.
    if (RenameSelectedFoundRoute(m_pRoutes->currentText()) >= 0)
        FillRouteList();
}

// The refill takes over the index held in the atlas state, then the edit text is cleared, and
// OnRouteSelected() rebuilds the tree for whatever index is left. Clearing the text comes after
// the refill because the refill sets it; its signal also updates the rename button.
void CRouteDescriptionPropertyPage::OnDeleteRoute()
{
    if (!DeleteSelectedFoundRoute())
        return;
    FillRouteList();
    m_pRoutes->setEditText(QString());
    OnRouteSelected();
}

QString CRouteDescriptionPropertyPage::SummaryText() const
{
    QString text;
    for (int r = 0; r < m_pSummary->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* item = m_pSummary->topLevelItem(r);
        for (int c = 0; c < 6; ++c)
            text += item->text(c) + QLatin1Char('\t');
        text += QStringLiteral("\r\n");
    }
    return text;
}

void CRouteDescriptionPropertyPage::OnPrint()
{
    QPrinter printer(QPrinter::HighResolution);
    CPrintSetupDialog setup(
        this,
        [this](QPainter* painter, const QRect& target, const QSizeF& paper, const QMarginsF& margins) {
            PaintPreview(painter, target, paper, margins);
        },
        printer.pageLayout().pageSize(), QMarginsF(20, 20, 20, 20));
    if (setup.exec() != QDialog::Accepted)
        return;
    // The size goes first because Qt checks margins against the page size in force.
    printer.setPageSize(setup.Paper());
    printer.setPageMargins(setup.Margins(), QPageLayout::Millimeter);
    Print(&printer);
}

// Runs one print job from start to end on this thread. The log is handed on to the layout and may
// be null.
int CRouteDescriptionPropertyPage::Print(QPrinter* printer, std::vector<TPrintedText>* log)
{
    printer->setDocName(QStringLiteral("Kartovia"));
    // With the full page the origin is the paper's corner, so the margins are applied by hand in
    // m_Rect.
    printer->setFullPage(true);
    QPainter painter;
    if (!painter.begin(printer)) {
        RoutingApp().MessageBox(IDS_PRINT_FAILED, IDS_CAPTION_ERROR, 0x12010);
        return 0;
    }
    CPrintAbortDialog abort;
    abort.Create(this);
    // Whole dots per millimetre: 4960 dots across 210 mm give 23. The max() guards against
    // dividing by a zero size.
    const int px = printer->width() / std::max(1, printer->widthMM());
    const int py = printer->height() / std::max(1, printer->heightMM());
    const QMarginsF m = printer->pageLayout().margins(QPageLayout::Millimeter);
    TPrintLayout layout;
    layout.m_pPainter = &painter;
    layout.m_Px = px;
    layout.m_Py = py;
    // QRect includes its bottom right point, hence the -1. At 23 dots per millimetre a margin of
    // 20 mm on a width of 4960 gives left 460 and right 4499.
    layout.m_Rect = QRect(
        QPoint(int(m.left()) * px, int(m.top()) * py),
        QPoint(printer->width() - int(m.right() * px) - 1, printer->height() - int(m.bottom() * py) - 1));
    bool failed = false;
    // Processing events between pages is what lets a click on the abort dialog arrive while
    // printing holds the thread. A failure sticks: newPage() is not tried again and the result
    // stays false.
    layout.m_NewPage = [&] {
        QCoreApplication::processEvents();
        if (abort.m_Abort)
            return false;
        failed = failed || !printer->newPage();
        return !failed;
    };
    layout.m_pLog = log;
    const int pages = PrintInto(layout);
    // Tested before painter.end(), so that a cancelled job is aborted and not completed; the user
    // gets no error message for it.
    if (abort.m_Abort) {
        printer->abort();
        return 0;
    }
    // end() stands first so that it runs even when a page has already failed.
    failed = !painter.end() || failed;
    abort.close();
    if (failed) {
        RoutingApp().MessageBox(IDS_PRINT_FAILED, IDS_CAPTION_ERROR, 0x12010);
        return 0;
    }
    return pages;
}

// The summary is printed from the texts shown in the table, the description from the application's
// tree and not from the tree list. An empty table therefore hands over no rows.
int CRouteDescriptionPropertyPage::PrintInto(TPrintLayout layout)
{
    if (m_DisplayMode == 1) {
        std::vector<TSummaryRow> rows;
        for (int r = 0; r < m_pSummary->topLevelItemCount(); ++r) {
            TSummaryRow row;
            for (int c = 0; c < 6; ++c)
                row[std::size_t(c)] = m_pSummary->topLevelItem(r)->text(c);
            rows.push_back(row);
        }
        return PrintSummary(layout, rows);
    }
    return PrintDescription(layout, RoutingApp().m_DescriptionTree);
}

// Works in hundredths of a millimetre and lets the painter scale them to the target: paper of 210
// by 297 mm becomes a window of 21000 by 29700, and margins of 20 mm give a rectangle from (2000,
// 2000) to (19000, 27700). The white fill comes before setWindow() because the target is in the
// painter's original coordinates.
void CRouteDescriptionPropertyPage::PaintPreview(QPainter* painter, const QRect& target, const QSizeF& paper,
                                                 const QMarginsF& margins)
{
    painter->save();
    painter->fillRect(target, Qt::white);
    painter->setWindow(0, 0, int(paper.width() * 100), int(paper.height() * 100));
    painter->setViewport(target);
    TPrintLayout layout;
    layout.m_pPainter = painter;
    layout.m_Px = layout.m_Py = 100;
    layout.m_Rect = QRect(
        QPoint(int(margins.left() * 100), int(margins.top() * 100)),
        QPoint(int((paper.width() - margins.right()) * 100), int((paper.height() - margins.bottom()) * 100)));
    layout.m_FirstPageOnly = true;
    PrintInto(layout);
    painter->restore();
}

// The pointer belongs to the description tree and not to the list, so don't keep it across a
// rebuild of that tree.
const TDescriptionItemData* SelectedRowData(const CTreeListCtrl& list)
{
    QTreeWidgetItem* item = list.currentItem();
    return item ? reinterpret_cast<const TDescriptionItemData*>(list.GetItemData(item)) : nullptr;
}

// Copies two levels, the rows and their direct children. Updates are off during the filling to
// avoid repainting for each row; a return added before the last line would leave the list frozen.
void ShowDescriptionTree(const CDescriptionTree& tree, CTreeListCtrl* list)
{
    list->DeleteAllItems();
    list->setUpdatesEnabled(false);
    auto add = [list](const CDescriptionTree::Row& row, HTREEITEM parent) {
        HTREEITEM item = list->InsertItem(row.m_Texts[0], parent);
        for (int c = 1; c < CDescriptionTree::ColumnsCount; ++c)
            list->SetItemText(item, c, row.m_Texts[std::size_t(c)]);
        list->SetItemColor(item, row.m_Colour, false);
        list->SetItemBold(item, row.m_Bold, false);
        list->SetItemItalic(item, row.m_Italic, false);
        list->SetItemData(item, reinterpret_cast<std::uintptr_t>(CDescriptionTree::GetItemData(&row)));
        return item;
    };
    for (const auto& row : tree.Rows()) {
        HTREEITEM item = add(*row, nullptr);
        for (const auto& child : row->m_Children)
            add(*child, item);
    }
    list->setUpdatesEnabled(true);
}
