/*
 * Lets the user set ranges for three route parameters, starts a sweep over their combinations and
 * lists results per trial. Changes to the ranges end in Button3Click, which refreshes the
 * combination count; for the paired limits KeepOrdered runs first. Start passes this dialog to the
 * owner window's RunOptimisationSweep; Ranges and Iterations give the inputs out, ShowTrial and
 * AddResultRow take progress and results in. While the sweep runs Button2 is disabled, and that
 * state decides whether closing ends the dialog or only sets StopFlag. A selected result row can
 * be stored as settings and also used to calculate routes.
 */
#include "vexmain/engine/ui/TVypOptimalDlg.h"

#include "platform/win/MessageBox.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/helptopics.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// An up-down with its edit, each under its own control name.
class RangeUpDown : public QSpinBox {
public:
    RangeUpDown(QWidget* parent, int number, int low, int high, int value) : QSpinBox(parent)
    {
        setObjectName(QStringLiteral("UpDown%1").arg(number));
        lineEdit()->setObjectName(QStringLiteral("Edit%1").arg(number));
        // The range comes first: under the default 0 to 99 a start value of 200 would be cut to
        // 99.
        setRange(low, high);
        setValue(value);
        setGroupSeparatorShown(false);
        // valueChanged then fires while the user is still typing, so the count and the order of
        // the pairs follow at once.
        setKeyboardTracking(true);
    }
};

// In the order of result columns 1 to 3, from which StoreSelectedRow reads; a change in one needs
// the same change in the other.
const char* const SettingNames[] = {"MaxZastavek", "VychoziVelikostUhlu", "VychoziVzdalenostOdZastavek"};

} // namespace

TVypOptimalDlg::TVypOptimalDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TVypOptimalDlg"));
    setWindowTitle(QStringLiteral("Výpočet optimálního nastavení"));
    SetHelpContext(this, HelpOptimalSettings);

    auto* heading = new QLabel(QStringLiteral("Výpočet vhodných parametrů"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    UpDown1 = new RangeUpDown(this, 1, 1, 1000, 17);
    UpDown2 = new RangeUpDown(this, 2, 1, 1000, 22);
    UpDown4 = new RangeUpDown(this, 4, 0, 180, 25);
    UpDown5 = new RangeUpDown(this, 5, 0, 180, 55);
    UpDown6 = new RangeUpDown(this, 6, 1, 180, 10);
    UpDown7 = new RangeUpDown(this, 7, 1, 2000, 200);
    UpDown8 = new RangeUpDown(this, 8, 1, 2000, 200);
    UpDown9 = new RangeUpDown(this, 9, 1, 1000, 50);
    UpDown3 = new RangeUpDown(this, 3, 1, 1000, 100);
    UpDown3->setEnabled(false);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("od"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("do"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("krok"), this), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Maximální počet zastávek"), this), 1, 0);
    grid->addWidget(UpDown1, 1, 1);
    grid->addWidget(UpDown2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Úhel zařazování"), this), 2, 0);
    grid->addWidget(UpDown4, 2, 1);
    grid->addWidget(UpDown5, 2, 2);
    grid->addWidget(UpDown6, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Vzdálenost od ostatních"), this), 3, 0);
    grid->addWidget(UpDown7, 3, 1);
    grid->addWidget(UpDown8, 3, 2);
    grid->addWidget(UpDown9, 3, 3);
    grid->addWidget(new QLabel(QStringLiteral("Maximální počet iterací"), this), 4, 0);
    grid->addWidget(UpDown3, 4, 1);
    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(Label5, 4, 2);

    Label15 = new QLabel(this);
    Label15->setObjectName(QStringLiteral("Label15"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(ProgressBar1->minimum());
    Button1 = new QPushButton(QStringLiteral("Zavřít"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Start"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(QStringLiteral("Vzpocet iteraci"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setVisible(false);
    // Without this, Enter in a spin box would press one of the buttons and could close the dialog
    // or start the sweep.
    for (QPushButton* button : {Button1, Button2, Button3})
        button->setAutoDefault(false);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    ListView1 = new QTreeWidget(PageControl1);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setHeaderLabels({QString(), QStringLiteral("Max. zastá."), QStringLiteral("Úhel"),
                                QStringLiteral("Vzdálenost"), QStringLiteral("Počet tras"),
                                QStringLiteral("Celkem km"), QStringLiteral("Pruměr km"),
                                QStringLiteral("min km"), QStringLiteral("max km")});
    // Column 0 holds the trial number and is hidden by a zero width, which the header's minimum
    // section size would otherwise prevent.
    ListView1->header()->setMinimumSectionSize(0);
    ListView1->setColumnWidth(0, 0);
    for (int column = 1; column < ListView1->columnCount(); ++column)
        ListView1->setColumnWidth(column, 70);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The selection keeps its colours when the list loses focus.
    QPalette palette = ListView1->palette();
    palette.setBrush(QPalette::Inactive, QPalette::Highlight,
                     palette.brush(QPalette::Active, QPalette::Highlight));
    palette.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                     palette.brush(QPalette::Active, QPalette::HighlightedText));
    ListView1->setPalette(palette);
    PageControl1->addTab(ListView1, QStringLiteral("Výsledky"));
    auto* chart = new QWidget(PageControl1);
    chart->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(chart, QStringLiteral("Graf"));
    PageControl1->setTabVisible(1, false);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Uloitnastaven1 = PopupMenu1->addAction(QStringLiteral("Uložit nastavení"));
    Uloitnastaven1->setObjectName(QStringLiteral("Uloitnastaven1"));
    Vytvorozvoz1 = PopupMenu1->addAction(QStringLiteral("Vytvořit rozvoz"));
    Vytvorozvoz1->setObjectName(QStringLiteral("Vytvorozvoz1"));

    auto* progress = new QHBoxLayout;
    progress->addWidget(ProgressBar1, 1);
    progress->addWidget(Label15);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button3);
    buttons->addStretch(1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(grid);
    layout->addLayout(progress);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    resize(640, 480);

    // Each change reports which end moved, since the other end is the one that gives way.
    auto ordered = [this](QSpinBox* from, QSpinBox* to) {
        connect(from, &QSpinBox::valueChanged, this, [=, this] { KeepOrdered(from, to, true); });
        connect(to, &QSpinBox::valueChanged, this, [=, this] { KeepOrdered(from, to, false); });
    };
    ordered(UpDown1, UpDown2);
    ordered(UpDown4, UpDown5);
    ordered(UpDown7, UpDown8);
    // A step cannot put a pair out of order, so it only needs the recount.
    for (QSpinBox* step : {UpDown6, UpDown9})
        connect(step, &QSpinBox::valueChanged, this, &TVypOptimalDlg::Button3Click);
    connect(Button1, &QPushButton::clicked, this, &TVypOptimalDlg::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TVypOptimalDlg::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TVypOptimalDlg::Button3Click);
    connect(ListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        ListView1ContextPopup();
        PopupMenu1->popup(ListView1->viewport()->mapToGlobal(at));
    });
    connect(Uloitnastaven1, &QAction::triggered, this, &TVypOptimalDlg::Uloitnastaven1Click);
    connect(Vytvorozvoz1, &QAction::triggered, this, &TVypOptimalDlg::Vytvorozvoz1Click);

    // The start values were set before the signals were connected, so the first count is asked for
    // here.
    Button3Click();
    if (screen())
        move(screen()->availableGeometry().center() - rect().center());
}

SweepRanges TVypOptimalDlg::Ranges() const
{
    SweepRanges ranges;
    ranges.stopsFrom = UpDown1->value();
    ranges.stopsTo = UpDown2->value();
    ranges.angleFrom = UpDown4->value();
    ranges.angleTo = UpDown5->value();
    ranges.angleStep = UpDown6->value();
    ranges.distanceFrom = UpDown7->value();
    ranges.distanceTo = UpDown8->value();
    ranges.distanceStep = UpDown9->value();
    return ranges;
}

int TVypOptimalDlg::Iterations() const
{
    return UpDown3->value();
}

// The unmoved end is pulled along: with 17 to 22, raising the lower end to 30 sets the upper one
// to 30. That setValue fires valueChanged and enters here again, finds 30 and 30 in order and only
// recounts, so the calls end. Both boxes of a pair need the same range, or setValue could cut the
// value and leave the pair out of order.
void TVypOptimalDlg::KeepOrdered(QSpinBox* from, QSpinBox* to, bool fromChanged)
{
    if (from->value() > to->value()) {
        if (fromChanged)
            to->setValue(from->value());
        else
            from->setValue(to->value());
    }
    Button3Click();
}

void TVypOptimalDlg::Button3Click()
{
    // Label5 keeps the full count while UpDown3 stops at its limit: 2500 combinations show as 2500
    // and 1000. ShowTrial reads the label as its total, so its text must stay a plain number.
    const int total = SweepCombinationCount(Ranges());
    Label5->setText(QString::number(total));
    UpDown3->setValue(total);
}

void TVypOptimalDlg::ShowTrial(int trial)
{
    // The maximum never drops below the minimum of 1, even when the label holds no number and
    // toInt gives 0.
    ProgressBar1->setRange(1, std::max(1, Label5->text().toInt()));
    ProgressBar1->setValue(trial);
    Label15->setText(QStringLiteral("/ ") + QString::number(trial));
}

void TVypOptimalDlg::AddResultRow(int trial, const SweepValues& values, int routeCount, qint64 totalMetres,
                                  qint64 shortestMetres, qint64 longestMetres)
{
    const qint64 totalKm = totalMetres / 1000;
    auto* item = new QTreeWidgetItem(ListView1);
    // The order must match the header labels, and StoreSelectedRow takes columns 1 to 3.
    // Kilometres are cut to whole numbers, the average as well: 47900 m over 4 routes gives 47 in
    // total and 11 on average. Without routes the average is 0 instead of a division by zero.
    const qint64 cells[] = {trial,
                            values.stops,
                            values.angle,
                            values.distance,
                            routeCount,
                            totalKm,
                            routeCount > 0 ? totalKm / routeCount : 0,
                            shortestMetres / 1000,
                            longestMetres / 1000};
    for (int column = 0; column < int(std::size(cells)); ++column)
        item->setText(column, QString::number(cells[column]));
}

void TVypOptimalDlg::Button2Click()
{
    // The disabled button marks a running sweep for Button1Click and prevents a second start.
    Button2->setEnabled(false);
    ListView1->clear();
    if (OwnerWindow)
        OwnerWindow->RunOptimisationSweep(this);
    Button2->setEnabled(true);
    // A stop confirmed during the sweep closes the dialog only now, after the call that uses it
    // has returned.
    if (StopFlag)
        QDialog::reject();
}

void TVypOptimalDlg::Button1Click()
{
    if (Button2->isEnabled()) {
        // The base version is called by name, because the overridden reject() leads back here and
        // would never end.
        QDialog::reject();
        return;
    }
    // During a sweep the dialog stays open and a yes only sets the flag; Button2Click closes the
    // dialog once the sweep returns.
    if (vx::win::messageBox(this, QStringLiteral("Přejete si ukončit výpočet?"), vx::win::CaptionQuestion,
                            vx::win::MB_YESNO | vx::win::MB_ICONWARNING) == vx::win::IDYES)
        StopFlag = true;
}

void TVypOptimalDlg::reject()
{
    // Esc and the window's close button arrive here as well, so they get the same question during
    // a sweep.
    Button1Click();
}

void TVypOptimalDlg::ListView1ContextPopup()
{
    const bool selected = ListView1->currentItem() && ListView1->currentItem()->isSelected();
    Uloitnastaven1->setEnabled(selected);
    Vytvorozvoz1->setEnabled(selected);
}

bool TVypOptimalDlg::StoreSelectedRow()
{
    QTreeWidgetItem* row = ListView1->currentItem();
    if (!row || !row->isSelected())
        return false;
    TSetingManager settings(QStringLiteral("\\RozvozFormSeting"), 1);
    for (int cell = 0; cell < 3; ++cell) {
        bool whole = false;
        // cell + 1 skips the hidden trial number, so cell 0 is the number of stops. Text that is
        // not a whole number leaves its setting as it was.
        const int value = row->text(cell + 1).toInt(&whole);
        if (whole)
            settings.WriteString(QString::fromLatin1(SettingNames[cell]), QString::number(value));
    }
    return true;
}

void TVypOptimalDlg::Uloitnastaven1Click()
{
    StoreSelectedRow();
}

void TVypOptimalDlg::Vytvorozvoz1Click()
{
    // Without a selected row nothing is stored and the dialog stays open; otherwise the settings
    // are written before the calculation starts.
    if (!StoreSelectedRow())
        return;
    QDialog::reject();
    if (OwnerWindow)
        OwnerWindow->CalculateRoutes(3);
}
