// The log-book window's page "Statistika": twelve monthly rows of one vehicle's kilometres, fuel
// and costs in the year of the main window's header date, computed on request from the trips,
// the done service records and the vehicle's yearly fees; a bar chart of one quantity for one
// vehicle or several side by side; the list sent to a spreadsheet.

#include "vexmain/logbook/TChildPutovky.h"

#include "vexmain/logbook/statisticsrules.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/database/TStatistikaStruc.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/planmap/spreadsheetexports.h"
#include "vexmain/printing/TKV_Excel.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/listrowcolours.h"

#include "platform/ado/Currency.h"
#include "platform/win/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedBarSeries>
#include <QToolBar>
#include <QTreeWidget>
#include <QValueAxis>

#include <algorithm>

using namespace vx::logbook;

namespace {

// The chart's palette: one colour per month, or per vehicle.
QColor ChartColour(int Index)
{
    // Twelve colours, so the months 0 to 11 each get their own. An index of 12 starts again at the
    // first colour; a negative index isn't allowed.
    static const QRgb palette[] = {0xe8413b, 0x2f9e44, 0xf5c518, 0x1f6fd1, 0x9b59b6, 0x7f8c8d,
                                   0xe67e22, 0x16a5a5, 0x2c3e7a, 0x8e2c2c, 0x7bd13a, 0x8a7f2a};
    // The entries carry no alpha byte. This QColor constructor ignores alpha, so the colours are
    // opaque all the same.
    return QColor(palette[Index % int(std::size(palette))]);
}

// The wait cursor while the figures are computed.
class TWaitCursor {
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair
    // to a scope restores the cursor on every way out of the block.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and take away one that another caller had set.
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// The page's controls

void TChildPutovky::ConnectStatisticsCommands()
{
    // The chart takes the room the twelve rows leave; its numbers have the decimal comma.
    const int row = std::max(ListView3->fontMetrics().height(), ListView3->iconSize().height()) + 4;
    // Header, twelve rows, the horizontal scroll bar and the frame at top and bottom. With a text
    // height of 16 and icons no taller, a row is 20 pixels and the twelve take 240.
    ListView3->setMinimumHeight(ListView3->header()->sizeHint().height() + 12 * row +
                                ListView3->horizontalScrollBar()->sizeHint().height() +
                                2 * ListView3->frameWidth());
    Splitter3->setStretchFactor(0, 0);
    Splitter3->setStretchFactor(1, 1);
    Chart1->chart()->setLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    // The locale set above has no effect on the axis numbers until this is switched on.
    Chart1->chart()->setLocalizeNumbers(true);
    connect(SpeedButton39, &QAction::triggered, this, [this] { SpeedButton39Click(); });
    connect(SpeedButton27, &QAction::triggered, this, [this] { SpeedButton27Click(); });
    connect(SpeedButton37, &QAction::triggered, this, [this] { SpeedButton37Click(); });
    // Each button stands for one quantity. The key goes unchanged through ShowStatisticsChart to
    // ChartQuantity, so a misspelt one would not be noticed by the compiler.
    const std::pair<QAction*, const char*> charts[] = {
        {SpeedButton10, "sumrozdil"}, {SpeedButton11, "sumuznano"}, {SpeedButton12, "sumphml"},
        {SpeedButton13, "sumphmkc"},  {SpeedButton14, "suml100"},   {SpeedButton15, "sumserviskc"},
        {SpeedButton16, "sumphmkm"},  {SpeedButton26, "sumcelkem"},
    };
    for (const auto& [button, key] : charts) {
        // Made anew for each button and captured by value, because the handler runs long after
        // this loop has ended.
        const QString chartKey = QString::fromLatin1(key);
        // The group releases the other buttons; nothing is charted before a computation.
        connect(button, &QAction::triggered, this, [this, chartKey] {
            if (StatisticsColumns > 0)
                ShowStatisticsChart(StatisticsColumns, chartKey);
        });
    }
}

// ---------------------------------------------------------------------------------------------
// The figures

int TChildPutovky::StatisticsYear()
{
    // Without a main window or its date picker, today's year is used. The sums and the row
    // captions both ask here, so they agree as long as the header date doesn't change between the
    // two.
    const TMainForm* form = TMainForm::Application();
    return form && form->DateTimePicker1 ? form->DateTimePicker1->date().year() : QDate::currentDate().year();
}

namespace {

// A vehicle's month (1 to 12) as a key of the run's sums.
qint64 MonthKey(int VehicleKey, int Month)
{
    // Sixteen leaves room for the twelve months, so no two vehicles share a key: vehicle 7 in
    // March gives 7 * 16 + 3 = 115, vehicle 8 gives 131. The product is taken in 64 bits so that a
    // large vehicle key can't overflow.
    return qint64(VehicleKey) * 16 + Month;
}

// The vehicle keys as the list of an IN clause (whole numbers only).
QString KeyList(const QList<int>& Keys)
{
    // Keys 4 and 9 give "4,9". An empty list would give an empty IN clause, which is not valid
    // SQL, so callers must pass at least one key. ShowMonthSummaries returns early for that
    // reason.
    QStringList texts;
    for (int key : Keys)
        texts << QString::number(key);
    return texts.join(QLatin1Char(','));
}

// What the vehicles' rows in "cars" give the statistics.
struct TVehicleCosts {
    double CostPerKm = 0.0;  // "Náklady na jeden km"
    double YearlyFees = 0.0; // sida + dazn + zapo + hapo
};

// The cost per km and the yearly fees of the vehicles; a vehicle not there has none.
QHash<int, TVehicleCosts> VehicleCosts(const QString& Keys)
{
    QHash<int, TVehicleCosts> costs;
    TLookupDataSet cars(
        QStringLiteral("Data11"),
        QStringLiteral("select klic, nakladykm, sida, dazn, zapo, hapo from cars where klic in (%1)")
            .arg(Keys));
    cars.ForEachRow([&] {
        const int key = cars.Integer(QStringLiteral("klic"));
        // The first row of a key counts. A second one would add its fees to the same sum.
        if (costs.contains(key))
            return;
        // Creates the entry with zeros, so the fees below start from nothing. Fees of 1000, 500, 0
        // and 300 give 1800 a year.
        TVehicleCosts& vehicle = costs[key];
        vehicle.CostPerKm = cars.Number(QStringLiteral("nakladykm"));
        for (const char* column : {"sida", "dazn", "zapo", "hapo"})
            vehicle.YearlyFees += cars.Number(QString::fromLatin1(column));
    });
    return costs;
}

// The done service records' prices of the vehicles by month of the year.
QHash<qint64, vx::ado::Currency> MonthServiceCosts(const QString& Keys, int Year)
{
    // Summed as Currency, in scaled whole numbers, so that adding many prices brings no rounding
    // error. The sum becomes a double only when ShowMonthSummaries hands it on.
    QHash<qint64, vx::ado::Currency> sums;
    TLookupDataSet records(
        QStringLiteral("Servis1"),
        QStringLiteral(
            "select idklic, servis, datum, castka from carservis where car = -1 and idklic in (%1)")
            .arg(Keys));
    records.ForEachRow([&] {
        const QDate date = records.Field(QStringLiteral("datum")).toDateTime().date();
        // The query limits only the vehicles and the car flag; whether the service is done and
        // which year it belongs to is decided here. A record without a valid date belongs to no
        // month and is left out.
        if (!records.Flag(QStringLiteral("servis")) || date.year() != Year || !date.isValid())
            return;
        // The sum starts at zero with the first record of a month. A price that can't be turned
        // into Currency counts as zero and the record is otherwise passed over.
        sums[MonthKey(records.Integer(QStringLiteral("idklic")), date.month())].scaled +=
            vx::ado::toCurrency(records.Field(QStringLiteral("castka"))).value_or(vx::ado::Currency{}).scaled;
    });
    return sums;
}

// The vehicles' trips of the year summed by month, each month's rows in the order they are
// stored.
QHash<qint64, TMonthTotals> MonthTripTotals(const QString& Keys, int Year)
{
    QHash<qint64, TMonthTotals> sums;
    // The year is bound as a parameter, while the keys stand in the text, because an IN list has
    // no fixed number of values. KeyList builds it from integers, so no free text gets into the
    // query.
    TLookupDataSet trips(QStringLiteral("Data1"),
                         QStringLiteral("select idcar, mesic, rozdil, uznano, phml, phmkc from putovky "
                                        "where rok = :rok and idcar in (%1)")
                             .arg(Keys),
                         {{QStringLiteral("rok"), Year}});
    trips.ForEachRow([&] {
        const int month = trips.Integer(QStringLiteral("mesic"));
        // Such a trip must not reach MonthKey: month 17 of vehicle 7 gives 129, which is also
        // January of vehicle 8.
        if (month < 1 || month > 12)
            return;
        TMonthTotals& totals = sums[MonthKey(trips.Integer(QStringLiteral("idcar")), month)];
        totals.Driven += trips.Integer(QStringLiteral("rozdil"));
        totals.Accepted += trips.Integer(QStringLiteral("uznano"));
        totals.Litres += trips.Number(QStringLiteral("phml"));
        totals.FuelCost += trips.Number(QStringLiteral("phmkc"));
    });
    return sums;
}

} // namespace

// Computes the twelve months of the given vehicles and stores them in Statistics, one column per
// vehicle in the order of the list. It shows nothing itself: the callers fill the list or draw the
// chart afterwards, and they set StatisticsColumns.
void TChildPutovky::ShowMonthSummaries(const QList<QPair<int, QString>>& Vehicles)
{
    if (Vehicles.isEmpty())
        return;
    // Created at the first computation and then reused. A later run overwrites the columns it
    // fills, so what lies beyond them may be from an earlier run and StatisticsColumns tells how
    // many count.
    if (!Statistics)
        Statistics = std::make_unique<TStatistikaStruc>();
    QList<int> chosen;
    for (const auto& vehicle : Vehicles)
        chosen << vehicle.first;
    const QString keys = KeyList(chosen);
    const int year = StatisticsYear();
    // Three queries serve all vehicles together. The loops below only look up the results, so the
    // number of queries doesn't grow with the vehicles or months.
    const QHash<int, TVehicleCosts> costs = VehicleCosts(keys);
    const QHash<qint64, vx::ado::Currency> service = MonthServiceCosts(keys, year);
    const QHash<qint64, TMonthTotals> trips = MonthTripTotals(keys, year);
    // Statistics has a limited number of columns, so vehicles beyond the limit are not stored.
    const int count = std::min(int(Vehicles.size()), MaxStatisticsVehicles);
    for (int column = 0; column < count; ++column) {
        const int key = Vehicles[column].first;
        Statistics->RowName[column] = Vehicles[column].second;
        const TVehicleCosts vehicle = costs.value(key);
        for (int month = 1; month <= 12; ++month) {
            // A month without trips gives empty totals and is stored like the others, which
            // replaces the figures an earlier run left there.
            TMonthTotals totals = trips.value(MonthKey(key, month));
            // The cost per km comes from the vehicle's row, not from its trips. The yearly fees
            // also go along in full with each month, not divided by twelve here.
            totals.CostPerKm = vehicle.CostPerKm;
            StoreMonthFigures(*Statistics, month, column, totals,
                              service.value(MonthKey(key, month)).toDouble(), vehicle.YearlyFees);
        }
    }
}

void TChildPutovky::ComputeVehicleStatistics()
{
    const QTreeWidgetItem* node = SelectedNode();
    if (!node)
        return;
    // A single vehicle always goes to column 0, which the list and the chart below then read.
    ShowMonthSummaries({{NodeInfo(node).Key, node->text(0)}});
    // Set once the figures are there, as this is what lets the chart buttons react.
    StatisticsColumns = 1;
    FillStatisticsList(0);
    ShowStatisticsChart(1, QStringLiteral("sumcelkem"));
    // setChecked doesn't emit triggered, so the button only follows the chart and the chart has to
    // be drawn by its own call.
    SpeedButton26->setChecked(true);
}

// Shows one column of Statistics as twelve rows. The list is emptied before the checks, so a wrong
// column or a missing computation leaves it empty and not with old figures.
void TChildPutovky::FillStatisticsList(int Column)
{
    ListView3->clear();
    if (!Statistics || Column < 0 || Column >= MaxStatisticsVehicles)
        return;
    const int year = StatisticsYear();
    QList<QTreeWidgetItem*> rows;
    for (int month = 1; month <= 12; ++month) {
        auto* row = new QTreeWidgetItem(QStringList{StatisticsRowCaption(year, month)} +
                                        StatisticsRowTexts(*Statistics, month, Column));
        // Starts at 1, so that the month's caption stays aligned to the left and the figures to
        // the right.
        for (int c = 1; c < row->columnCount(); ++c)
            row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        // The row index counts from zero, the month from one.
        PaintListRow(row, month - 1);
        rows << row;
    }
    ListView3->addTopLevelItems(rows);
}

// ---------------------------------------------------------------------------------------------
// The chart

void TChildPutovky::ShowStatisticsChart(int Count, const QString& Key)
{
    // Rebuilds the chart from nothing at each call: series and axes go, new ones are made from
    // Statistics. Because the clearing comes before the checks, a count of zero leaves an empty
    // chart.
    QChart* chart = Chart1->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        // removeAxis hands the axis back to the caller, so it has to be deleted here or each
        // redraw would leak two of them.
        chart->removeAxis(axis);
        delete axis;
    }
    Count = std::min(Count, MaxStatisticsVehicles);
    if (!Statistics || Count <= 0)
        return;
    QStringList months;
    for (int month = 1; month <= 12; ++month)
        months << CzechMonthName(month);
    // Both start at zero, so the axis always includes the zero line: it begins at 0 for positive
    // figures and reaches below it when one is negative.
    double low = 0.0, high = 0.0;
    // Also widens low and high on the way, so the axis range can be set only after all the bar
    // sets are filled.
    const auto value = [&](int month, int column) {
        const double v = ChartQuantity(*Statistics, Key, month, column);
        low = std::min(low, v);
        high = std::max(high, v);
        return v;
    };

    QAbstractBarSeries* series = nullptr;
    if (Count == 1) {
        // One vehicle: each month's bar in its own colour, under the month's name. A stacked
        // series of one set per month keeps the bars full width.
        auto* bars = new QStackedBarSeries;
        for (int month = 0; month < 12; ++month) {
            // Each set has twelve places and fills one: the set for March has its figure at index
            // 2 and 0.0 elsewhere. Stacked, the zeros take no height, and each month can have its
            // own colour.
            auto* set = new QBarSet(months[month]);
            for (int category = 0; category < 12; ++category)
                set->append(category == month ? value(month, 0) : 0.0);
            set->setColor(ChartColour(month));
            bars->append(set);
        }
        series = bars;
    } else {
        // Several vehicles side by side, each in its colour under its label.
        auto* bars = new QBarSeries;
        // Here the sets are the vehicles and the places the months, so a set's colour and name go
        // with the column, as ShowMonthSummaries stored it.
        for (int column = 0; column < Count; ++column) {
            auto* set = new QBarSet(Statistics->RowName[column]);
            for (int month = 0; month < 12; ++month)
                set->append(value(month, column));
            set->setColor(ChartColour(column));
            set->setLabelColor(Qt::black);
            bars->append(set);
        }
        // The marks above the narrow bars.
        bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        series = bars;
    }
    series->setObjectName(QStringLiteral("Series1"));
    series->setLabelsVisible(true);
    series->setLabelsFormat(QStringLiteral("@value"));
    // The chart takes ownership of the series and, below, of the axes. Each must be added to the
    // chart before attachAxis can join them.
    chart->addSeries(series);
    auto* categories = new QBarCategoryAxis;
    categories->append(months);
    chart->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);
    // The range comes from the figures just collected: 0 to 1000 gives an axis up to 1080. When
    // all figures are zero, the axis runs from 0 to 1, as a range without height could not be
    // drawn.
    auto* values = new QValueAxis;
    // Room above the highest bar for its mark.
    values->setRange(low, high > low ? high + (high - low) * 0.08 : low + 1.0);
    // Widens the range to round tick values, so the axis may end somewhat above the figure set
    // before.
    values->applyNiceNumbers();
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
}

// ---------------------------------------------------------------------------------------------
// Commands

void TChildPutovky::SpeedButton39Click()
{
    // Acts only for a real vehicle node while the statistics page is in front. A group node has no
    // key to compute for.
    const TNodeInfo node = SelectedInfo();
    if (node.Parent != TGroup::Vehicles || node.Key == 0 || ActiveTab() != TTab::Statistics)
        return;
    Panel4->hide();
    {
        TWaitCursor wait;
        // Painted at once, because the computation holds up the event loop and the window would
        // otherwise show its old state until the end.
        ToolBar5->repaint();
        TreeView1->repaint();
        ComputeVehicleStatistics();
        // ComputeVehicleStatistics ends with the chart "sumcelkem". This command replaces it with
        // "sumrozdil", so button and chart are changed together.
        SpeedButton10->setChecked(true);
        ShowStatisticsChart(StatisticsColumns, QStringLiteral("sumrozdil"));
    }
    ListView3->setEnabled(true);
}

// Compares several vehicles: takes the keys chosen in the dialog, computes them and draws the
// total costs side by side. Only the chart is redrawn; the monthly list isn't touched, as it holds
// a single vehicle.
void TChildPutovky::SpeedButton27Click()
{
    TInOutManager* io = InOut();
    if (!io)
        return;
    QString keys;
    io->ShowVehicleChoiceDialog(keys);
    // Set to zero right after the dialog, so that after an empty choice or too many vehicles the
    // chart buttons do nothing until the next computation.
    StatisticsColumns = 0;
    if (keys.isEmpty())
        return;
    const QList<int> chosen = VehicleChoiceKeys(keys);
    // Too many vehicles are refused with a message. Without this check ShowMonthSummaries would
    // silently leave out the ones beyond the limit.
    if (chosen.size() > MaxStatisticsVehicles) {
        vx::win::messageBox(this, TooManyVehiclesText(), vx::win::CaptionInformation,
                            vx::win::MB_OK | vx::win::MB_ICONINFORMATION);
        return;
    }
    QList<QPair<int, QString>> vehicles;
    {
        TWaitCursor wait;
        // The plate becomes the vehicle's name in Statistics and so its label in the chart.
        for (int key : chosen)
            vehicles.append({key, io->GetCarPlate(key)});
        ShowMonthSummaries(vehicles);
    }
    const int count = int(vehicles.size());
    StatisticsColumns = count;
    ShowStatisticsChart(count, QStringLiteral("sumcelkem"));
    SpeedButton26->setChecked(true);
}

// Writes the list to a new workbook: firm and heading in row 1, column captions in row 4, the
// months below. The cells get the texts as the list shows them, so the list must have been filled
// first.
void TChildPutovky::SpeedButton37Click()
{
    TKV_Excel excel;
    if (excel.CreateInstance() != 1)
        return;
    // From here on the instance exists, so each way out has to release it.
    if (excel.NewWorkbook() != 1) {
        excel.ReleaseInstance();
        return;
    }
    TInOutManager* io = InOut();
    const QTreeWidgetItem* node = SelectedNode();
    const auto bold = [&excel](const QString& Cells, int Size) {
        excel.FormatRange(Cells, Size, QStringLiteral("b"), QStringLiteral("0"), QStringLiteral("0"));
    };
    excel.SetRangeValue(QStringLiteral("B1"), io ? io->GetFirmNameText() : QString());
    bold(QStringLiteral("B1"), 14);
    excel.SetRangeValue(QStringLiteral("H1"), StatisticsExportHeading(node ? node->text(0) : QString()));
    bold(QStringLiteral("H1"), 14);
    const QTreeWidgetItem* header = ListView3->headerItem();
    for (int i = 0; i < ListView3->columnCount(); ++i) {
        const QString cell = ExportColumn(i) + QLatin1Char('4');
        excel.SetRangeValue(cell, header->text(i));
        bold(cell, 0);
    }
    for (int j = 0; j < ListView3->topLevelItemCount(); ++j) {
        const QTreeWidgetItem* row = ListView3->topLevelItem(j);
        const QString line = QString::number(j + 5);
        for (int k = 0; k < ListView3->columnCount(); ++k)
            excel.SetRangeValue(ExportColumn(k) + line, row->text(k));
    }

    const QString folder = vx::planmap::ExportFolder(GetProgramDirectory());
    // mkpath also creates missing parent folders. If it fails, the workbook gets no target file
    // and isn't shown, and the user sees the folder's path in the message.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        vx::win::messageBox(
            this, QStringLiteral("Nelze vytvořit adresář.\n%1").arg(QDir::toNativeSeparators(folder)),
            vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
    } else {
        // The target file is set before the workbook is shown. The current time goes into the
        // choice of the file.
        excel.SetTargetFile(
            vx::planmap::NewExportFile(folder, QStringLiteral("Statistika"), QDateTime::currentDateTime()));
        excel.Show();
    }
    // Reached after success and after the folder error alike.
    excel.ReleaseInstance();
}
