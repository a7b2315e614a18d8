/*
 * Shows the routes matching a period, a vehicle and a driver, and lets the user gather them into a
 * second list with its own totals. Filter does the central work: it runs the query and either
 * replaces the rows of ListView2, after a change of a condition, or appends to the gathered rows
 * of ListView1, after Button3. The two sets of totals have different sources: the filter's are
 * summed from the query's fields, the gathered list's from the texts in its rows. Every operation
 * that changes the gathered list must therefore be followed by SumList. Execute returns nothing to
 * its caller.
 */
#include "vexmain/engine/ui/TStatistikaDlg.h"

#include "vexmain/engine/ui/TDropDownComboBox.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/helptopics.h"

#include "platform/win/DateEdit.h"
#include "platform/text/Clock.h"
#include "platform/win/MessageBox.h"

#include <QAction>
#include <QDateEdit>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace vx::win;
using namespace vx::statistics;

namespace {

// ShowTotals fills the values by position, so this order must stay the same as the order of its
// texts: count, actual distance, computed distance, weight, volume.
const char* const TotalCaptions[5] = {"Počet tras", "Skutečná vzdálenost:", "Vypočtená vzdálenost:",
                                      "Přepravená hmotnost:", "Přepravený objem:"};

QTreeWidget* MakeRouteList(QWidget* Parent, const char* Name)
{
    auto* list = new QTreeWidget(Parent);
    list->setObjectName(QString::fromLatin1(Name));
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // These labels also set the number of columns to nine. Their order has to match the texts that
    // RowTexts produces, since a row is filled by position.
    list->setHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Rozvoz"), QStringLiteral("Trasa"),
                           QStringLiteral("Vozidlo"), QStringLiteral("Řidič"), QStringLiteral("Hmotnost"),
                           QStringLiteral("Objem"), QStringLiteral("Vzdálenost"),
                           QStringLiteral("Uznaná vzdál.")});
    list->header()->setSectionResizeMode(QHeaderView::Interactive);
    // With the stretching off, the last column too keeps the width FitColumns gives it.
    list->header()->setStretchLastSection(false);
    return list;
}

// The totals' captions and values in a grid; the value labels come back.
std::array<QLabel*, 5> MakeTotals(QWidget* Parent, QGridLayout* Grid, int Row, int Column, const char* Prefix)
{
    std::array<QLabel*, 5> values{};
    // Takes five grid rows from Row and two columns from Column. The names count from 1: the
    // prefix "FilterTotal" gives FilterTotal1 to FilterTotal5.
    for (int i = 0; i < 5; ++i) {
        Grid->addWidget(new QLabel(QString::fromUtf8(TotalCaptions[i]), Parent), Row + i, Column);
        values[size_t(i)] = new QLabel(QStringLiteral("0"), Parent);
        values[size_t(i)]->setObjectName(QString::fromLatin1(Prefix) + QString::number(i + 1));
        Grid->addWidget(values[size_t(i)], Row + i, Column + 1);
    }
    return values;
}

void ShowTotals(const std::array<QLabel*, 5>& Labels, const TTotalTexts& Texts)
{
    const QString* texts[5] = {&Texts.Count, &Texts.Actual, &Texts.Computed, &Texts.Weight, &Texts.Volume};
    for (int i = 0; i < 5; ++i)
        Labels[size_t(i)]->setText(*texts[i]);
}

void AddRow(QTreeWidget* List, const TRowTexts& Texts)
{
    new QTreeWidgetItem(List, QStringList(Texts.begin(), Texts.end()));
}

void FitColumns(QTreeWidget* List)
{
    for (int i = 0; i < List->columnCount(); ++i)
        List->resizeColumnToContents(i);
}

} // namespace

TStatistikaDlg::TStatistikaDlg(QWidget* Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("StatistikaDlg"));
    setWindowTitle(QStringLiteral("Statistika"));
    SetHelpContext(this, HelpPlanStatistics);
    resize(760, 560);

    auto* heading = new QFrame(this);
    heading->setObjectName(QStringLiteral("Panel1"));
    heading->setAutoFillBackground(true);
    QPalette white = heading->palette();
    white.setColor(QPalette::Window, Qt::white);
    heading->setPalette(white);
    auto* title = new QLabel(QStringLiteral("Statistika rozvozu"), heading);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* prompt =
        new QLabel(QStringLiteral("Sestavte podmínky pro vytvoření statistiky rozvozu..."), heading);
    auto* headingLayout = new QVBoxLayout(heading);
    headingLayout->addWidget(title);
    headingLayout->addWidget(prompt);

    auto* filter = new QWidget(this);
    filter->setObjectName(QStringLiteral("Panel2"));
    auto* grid = new QGridLayout(filter);
    Edit1 = new QLineEdit(filter);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    DateTimePicker1 = new vx::win::DateEdit(filter);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new vx::win::DateEdit(filter);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit* picker : {DateTimePicker1, DateTimePicker2}) {
        picker->setDisplayFormat(QStringLiteral("d.M.yyyy"));
        picker->setCalendarPopup(true);
    }
    ComboBox3 = new TDropDownComboBox(filter);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->setEditable(true);
    ComboBox3->setToolTip(QStringLiteral("Vozidlo musí být urřeno k rozvozu v agendě Puťovky"));
    ComboBox4 = new TDropDownComboBox(filter);
    ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
    ComboBox4->setEditable(true);
    Button3 = new QPushButton(QStringLiteral("Přidat"), filter);
    Button3->setObjectName(QStringLiteral("Button3"));
    // Keeps Enter from pressing this button even when it has the focus; the key goes to the
    // default button, which closes the dialog.
    Button3->setAutoDefault(false);
    grid->addWidget(new QLabel(QStringLiteral("Název"), filter), 0, 0);
    grid->addWidget(Edit1, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Datum rozvozu od"), filter), 1, 0);
    grid->addWidget(DateTimePicker1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("do"), filter), 1, 2);
    grid->addWidget(DateTimePicker2, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Vozidlo"), filter), 2, 0);
    grid->addWidget(ComboBox3, 2, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Řidič"), filter), 3, 0);
    grid->addWidget(ComboBox4, 3, 1, 1, 3);
    auto* results = new QLabel(QStringLiteral(" výsledky filtrování "), filter);
    results->setFont(bold);
    grid->addWidget(results, 0, 4, 1, 2);
    // Starting at row 1, the totals fill rows 1 to 5 of columns 4 and 5, under the heading in row
    // 0 and above Button3 in row 6.
    FilterTotals = MakeTotals(filter, grid, 1, 4, "FilterTotal");
    grid->addWidget(Button3, 6, 5, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    ListView1 = MakeRouteList(PageControl1, "ListView1");
    ListView2 = MakeRouteList(PageControl1, "ListView2");
    PageControl1->addTab(ListView1, QStringLiteral("Seznam tras"));
    PageControl1->addTab(ListView2, QStringLiteral("  Filtr"));
    PageControl1->setCurrentWidget(ListView2);
    Smazat1 = new QAction(QStringLiteral("Smazat"), ListView1);
    Smazat1->setObjectName(QStringLiteral("Smazat1"));
    Smazatvechnyzznamy1 = new QAction(QStringLiteral("Smazat všechny záznamy"), ListView1);
    Smazatvechnyzznamy1->setObjectName(QStringLiteral("Smazatvechnyzznamy1"));
    ListView1->addActions({Smazat1, Smazatvechnyzznamy1});
    // With this policy the list shows its own actions as the context menu, so no menu has to be
    // built by hand.
    ListView1->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The filter list's item has no action of its own: it stays disabled.
    auto* addToList = new QAction(QStringLiteral("Přidat do výběru"), ListView2);
    addToList->setObjectName(QStringLiteral("Pidatdovbru1"));
    addToList->setEnabled(false);
    ListView2->addAction(addToList);
    ListView2->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel3"));
    auto* bottomGrid = new QGridLayout(bottom);
    ListTotals = MakeTotals(bottom, bottomGrid, 0, 0, "ListTotal");
    Button1 = new QPushButton(QStringLiteral("Ok"), bottom);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Storno"), bottom);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    // The totals take columns 0 and 1; the empty column 2 takes the spare width and pushes the
    // buttons to the right edge, level with the last total in row 4.
    bottomGrid->setColumnStretch(2, 1);
    bottomGrid->addWidget(Button1, 4, 3);
    bottomGrid->addWidget(Button2, 4, 4);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(filter);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(bottom);

    // Any change of a date, or of the text in either combo, runs the query again, so typing a name
    // queries after each character.
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, &TStatistikaDlg::FilterChange);
    connect(DateTimePicker2, &QDateEdit::dateChanged, this, &TStatistikaDlg::FilterChange);
    connect(ComboBox3, &QComboBox::currentTextChanged, this, &TStatistikaDlg::FilterChange);
    connect(ComboBox4, &QComboBox::currentTextChanged, this, &TStatistikaDlg::FilterChange);
    ComboBox3->OnDropDown = [this] { ComboBox3DropDown(); };
    ComboBox4->OnDropDown = [this] { ComboBox4DropDown(); };
    connect(Button3, &QPushButton::clicked, this, &TStatistikaDlg::Button3Click);
    connect(Smazat1, &QAction::triggered, this, &TStatistikaDlg::Smazat1Click);
    connect(Smazatvechnyzznamy1, &QAction::triggered, this, &TStatistikaDlg::Smazatvechnyzznamy1Click);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Replaces the plain "0" of the new labels by the texts ListTotalTexts gives for an empty
    // list.
    SumList();
}

TStatistikaDlg::~TStatistikaDlg() = default;

void TStatistikaDlg::Execute()
{
    const QDate today = vx::clock::now().date();
    // Holds FilterChange back while both dates are set; otherwise the first setDate could run a
    // query for a half-set period.
    Executing = true;
    DateTimePicker1->setDate(today);
    DateTimePicker2->setDate(today);
    Executing = false;
    // Called directly, because setDate sends no signal when the date is already today's, and the
    // list would then not be refreshed.
    Filter(false);
    // The result is not used: Ok and Storno both just close the window. The gathered list is not
    // cleared here, so it is still there if the same dialog is run again.
    exec();
}

QString TStatistikaDlg::BuildQuery(QVariantMap& Parameters) const
{
    // The namespace must be written out, because the member of the same name hides the free
    // function. Parameters is filled along with the returned text and has to go to the data set
    // together with it.
    return vx::statistics::BuildQuery(DateTimePicker1->date(), DateTimePicker2->date(),
                                      ComboBox3->currentText(), ComboBox4->currentText(), Parameters);
}

void TStatistikaDlg::Filter(bool ToRouteList)
{
    QTreeWidget* list = ToRouteList ? ListView1 : ListView2;
    // Only the filter's list starts empty. The gathered list grows with each call and nothing
    // looks for duplicates: adding the same result twice puts its routes in twice, and SumList
    // then sums both.
    if (!ToRouteList)
        list->clear();
    QVariantMap parameters;
    const QString sql = BuildQuery(parameters);
    TFilterSums sums;
    // Rows are created without a parent and given to the list together after the reading; from
    // then on the list owns them. The inner block ends the data set before the widgets are
    // touched.
    QList<QTreeWidgetItem*> rows;
    {
        TLookupDataSet data(QStringLiteral("Open"), sql, parameters);
        data.ForEachRow([&] {
            // The fields are matched to the members of TStatRow by position, so the order here
            // matters as much as the names.
            const TStatRow row{data.Field(QStringLiteral("datvyt")), data.Field(QStringLiteral("nazev")),
                               data.Field(QStringLiteral("name")),   data.Field(QStringLiteral("car")),
                               data.Field(QStringLiteral("driver")), data.Field(QStringLiteral("g")),
                               data.Field(QStringLiteral("objem")),  data.Field(QStringLiteral("m")),
                               data.Field(QStringLiteral("skutm"))};
            // Sums the values as read, before RowTexts turns them into display texts.
            sums.Add(row);
            const TRowTexts texts = RowTexts(row);
            rows.append(new QTreeWidgetItem(QStringList(texts.begin(), texts.end())));
        });
    }
    list->addTopLevelItems(rows);
    // Updated in both modes: when rows are added to the gathered list, these labels still show the
    // result of the query just run.
    ShowTotals(FilterTotals, FilterTotalTexts(sums));
    FitColumns(list);
}

void TStatistikaDlg::SumList()
{
    TListSums sums;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = ListView1->topLevelItem(i);
        // The rows hold nothing but their texts, so the sums are built from those. ColumnCount
        // limits both the array and the columns read.
        TRowTexts texts;
        for (int c = 0; c < ColumnCount; ++c)
            texts[size_t(c)] = row->text(c);
        sums.Add(texts);
    }
    ShowTotals(ListTotals, ListTotalTexts(sums));
}

void TStatistikaDlg::FilterChange()
{
    // Executing is true only while Execute presets the dates.
    if (!Executing)
        Filter(false);
}

void TStatistikaDlg::ComboBox3DropDown()
{
    // Filling the list may change the edit text, so the text is kept and put back. The signals
    // stay blocked until the function ends, which includes the restoring; otherwise merely opening
    // the list would run the filter again. Nothing is missed, as the text ends as it began.
    const QString text = ComboBox3->currentText();
    const QSignalBlocker quiet(ComboBox3);
    if (TInOutManager* io = Controller())
        io->FillCarsCombo(ComboBox3);
    ComboBox3->setEditText(text);
}

void TStatistikaDlg::ComboBox4DropDown()
{
    const QString text = ComboBox4->currentText();
    // As with the vehicles, blocked so that refilling the drivers does not start a query.
    const QSignalBlocker quiet(ComboBox4);
    if (TInOutManager* io = Controller())
        io->FillDriversCombo(ComboBox4);
    ComboBox4->setEditText(text);
}

void TStatistikaDlg::Button3Click()
{
    // Runs the query afresh instead of copying the rows of ListView2, so the added rows are those
    // the database gives at this moment.
    Filter(true);
    SumList();
}

void TStatistikaDlg::Smazat1Click()
{
    QTreeWidgetItem* row = ListView1->currentItem();
    // The current row need not be selected, for example after Ctrl and a click on it; then nothing
    // is removed and nothing is asked.
    if (!row || !row->isSelected())
        return;
    if (messageBox(this, QStringLiteral("Opravdu si přejete vyřadit aktuální záznam?"), CaptionQuestion,
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Deleting the item also takes it out of the list, so the sum that follows no longer counts
    // it. The database is not touched.
    delete row;
    SumList();
}

void TStatistikaDlg::Smazatvechnyzznamy1Click()
{
    // An empty list returns at once, without a question that would have no effect.
    if (ListView1->topLevelItemCount() == 0)
        return;
    if (messageBox(this, QStringLiteral("Opravdu si přejete vyřadit všechny záznamy?"), CaptionQuestion,
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Destroys the gathered rows only; the filter's list and its totals stay.
    ListView1->clear();
    SumList();
}
