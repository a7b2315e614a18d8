// The page "Statistika" of the log-book window: the monthly figures of a vehicle in the header
// date's year, "Vypočet" with its list and chart, the vehicle choice charting several vehicles,
// and the export read back by the independent reader.

#include "costsupport.h"

#include "vexmain/database/TStatistikaStruc.h"
#include "vexmain/logbook/statisticsrules.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/shell/shellservices.h"

#include "platform/ado/Currency.h"

#include "common/XlsxTestSupport.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QDir>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedBarSeries>
#include <QTreeWidget>
#include <QUrl>

#include <bit>
#include <cstring>
#include <memory>

using namespace vx::logbook;

namespace vx::test {
namespace {

class LogBookStatisticsPage : public LogBookCostsTest {
protected:
    void SetUp() override
    {
        LogBookCostsTest::SetUp();
        form->DateTimePicker1->setDate(QDate(2023, 6, 15));
        w = openCosts();
    }
    // The vehicle selected and the statistics tab chosen, as the user does it.
    void showVehicle(const char* Plate)
    {
        click(node(TGroup::Vehicles, QString::fromUtf8(Plate)));
        clickTab(TTab::Statistics);
    }
    QList<QAbstractSeries*> series() const { return w->Chart1->chart()->series(); }
    // The bar sets of the chart's one series.
    QList<QBarSet*> sets() const
    {
        const auto all = series();
        auto* bars = all.size() == 1 ? qobject_cast<QAbstractBarSeries*>(all.first()) : nullptr;
        return bars ? bars->barSets() : QList<QBarSet*>{};
    }
    static QStringList labels(const QList<QBarSet*>& Sets)
    {
        QStringList texts;
        for (const QBarSet* set : Sets)
            texts << set->label();
        return texts;
    }
    QStringList row(int Month) const
    {
        QStringList texts;
        const QTreeWidgetItem* item = w->ListView3->topLevelItem(Month - 1);
        for (int c = 0; item && c < item->columnCount(); ++c)
            texts << item->text(c);
        return texts;
    }

    CostsPutovky* w = nullptr;
};

// The monthly figures: trips by their mesic and rok, the done service records of the vehicle in
// the month, a twelfth of the yearly fees; rounded up without moving exact values.
TEST_F(LogBookStatisticsPage, MonthlyFiguresOfTheHeaderYear)
{
    showVehicle("2B3 4567");
    w->SpeedButton39->trigger();
    ASSERT_EQ(w->ListView3->topLevelItemCount(), 12);
    const QStringList expected[] = {
        // Měsíc, Ujeto, Uznáno, PHM l, PHM Kč, prům. spotřeba, PHM / km, Servis, poplatky, Celkem, Kč / km
        {"2023 leden", "0", "0", "0", "0", "0", "0", "0", "83,34", "83,34", "0"},
        {"2023 březen", "400", "390", "30", "900", "8", "2,25", "500", "83,34", "1483,34", "3,71"},
        {"2023 duben", "300", "300", "25", "1000", "9", "3,34", "0", "83,34", "1083,34", "3,62"},
        {"2023 květen", "100", "90", "7", "7", "7", "0,07", "0", "83,34", "90,34", "0,91"},
        {"2023 prosinec", "0", "0", "0", "0", "0", "0", "0", "83,34", "83,34", "0"},
    };
    const int months[] = {1, 3, 4, 5, 12};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(row(months[i]), expected[i]) << months[i];
    EXPECT_EQ(w->Statistics->RowName[0], QStringLiteral("2B3 4567"));
    EXPECT_EQ(w->StatisticsColumns, 1);

    // Another year in the header: only its rows.
    form->DateTimePicker1->setDate(QDate(2022, 1, 1));
    w->SpeedButton39->trigger();
    EXPECT_EQ(row(3).mid(0, 2), (QStringList{"2022 březen", "999"}));
    EXPECT_EQ(row(3).value(7), QStringLiteral("200"));
    EXPECT_EQ(row(4).value(1), QStringLiteral("0"));
}

// "Vypočet": the list and its prompt, km driven charted as twelve bars in the month colours.
TEST_F(LogBookStatisticsPage, VypocetChartsOneVehicle)
{
    showVehicle("2B3 4567");
    EXPECT_TRUE(w->Panel4->isVisible());
    EXPECT_FALSE(w->ListView3->isEnabled());
    w->SpeedButton39->trigger();
    EXPECT_FALSE(w->Panel4->isVisible());
    EXPECT_TRUE(w->ListView3->isEnabled());
    EXPECT_TRUE(w->SpeedButton10->isChecked());
    EXPECT_FALSE(w->SpeedButton26->isChecked());
    const QList<QBarSet*> months = sets();
    ASSERT_EQ(months.size(), 12);
    EXPECT_EQ(labels(months).first(), QStringLiteral("leden"));
    EXPECT_EQ(labels(months).last(), QStringLiteral("prosinec"));
    EXPECT_EQ(months[2]->at(2), 400.0);
    EXPECT_EQ(months[2]->sum(), 400.0); // one bar per month
    EXPECT_NE(months[0]->color(), months[1]->color());
    const auto axes = w->Chart1->chart()->axes(Qt::Horizontal);
    ASSERT_EQ(axes.size(), 1);
    EXPECT_EQ(qobject_cast<QBarCategoryAxis*>(axes.first())->categories().value(11),
              QStringLiteral("prosinec"));

    // Another chart button charts its quantity of the same figures.
    w->SpeedButton15->trigger();
    EXPECT_FALSE(w->SpeedButton10->isChecked());
    EXPECT_EQ(sets().value(2)->at(2), 500.0);
    w->SpeedButton16->trigger(); // "Spotřeba / 100km": fuel cost per km
    EXPECT_EQ(sets().value(3)->at(3), 3.34);

    // Another vehicle: the prompt again; a chart button redraws the last figures.
    showVehicle("1A1 0007");
    EXPECT_TRUE(w->Panel4->isVisible());
    EXPECT_EQ(w->ListView3->topLevelItemCount(), 0);
    EXPECT_TRUE(series().isEmpty());
    w->SpeedButton26->trigger();
    EXPECT_EQ(sets().size(), 12);
}

// "Vypočet" works only for a vehicle of "Vozidla" on the statistics tab.
TEST_F(LogBookStatisticsPage, VypocetNeedsAVehicleOnItsTab)
{
    click(node(TGroup::Vehicles, QStringLiteral("2B3 4567")));
    w->SpeedButton39Click(); // the trips tab is active
    EXPECT_EQ(w->ListView3->topLevelItemCount(), 0);
    for (QTreeWidgetItem* other : {node(TGroup::Drivers, QStringLiteral("Novák")),
                                   node(TGroup::RetiredVehicles, QStringLiteral("2B2 0003"))}) {
        click(other);
        clickTab(TTab::Statistics);
        w->SpeedButton39Click();
        EXPECT_EQ(w->ListView3->topLevelItemCount(), 0);
        EXPECT_EQ(w->StatisticsColumns, 0);
    }
}

// The vehicle choice: several vehicles side by side titled by their plates, one vehicle by
// months, the list kept; cancelled: nothing charted later; more than 100: told, nothing charted.
TEST_F(LogBookStatisticsPage, ChosenVehiclesAreChartedSideBySide)
{
    showVehicle("2B3 4567");
    w->SpeedButton39->trigger();
    const QStringList list = row(3);

    dialogs.ChoiceKeys = QStringLiteral("7,12,x,20,");
    w->SpeedButton27->trigger();
    EXPECT_EQ(w->StatisticsColumns, 3);
    EXPECT_TRUE(w->SpeedButton26->isChecked());
    ASSERT_NE(qobject_cast<QBarSeries*>(series().value(0)), nullptr);
    EXPECT_EQ(labels(sets()), (QStringList{"1A1 0007", "3C3 0012", "2B3 4567"}));
    EXPECT_EQ(sets().value(2)->at(2), 1483.34);
    EXPECT_EQ(sets().value(1)->at(0), 420.0);
    EXPECT_NE(sets().value(0)->color(), sets().value(1)->color());
    EXPECT_EQ(row(3), list); // the list keeps the last "Vypočet"
    settle();
    EXPECT_FALSE(saveScreenshot(form, QStringLiteral("logbook-statistics-vehicles")).isEmpty());

    dialogs.ChoiceKeys = QStringLiteral("15,");
    w->SpeedButton27->trigger();
    EXPECT_EQ(series().size(), 1);
    ASSERT_NE(qobject_cast<QStackedBarSeries*>(series().value(0)), nullptr);
    EXPECT_EQ(sets().size(), 12);
    EXPECT_EQ(sets().value(1)->at(1), 210.0);

    // Cancelled: nothing is computed, and the chart buttons wait for the next computation.
    dialogs.ChoiceKeys.clear();
    w->SpeedButton27->trigger();
    EXPECT_EQ(w->StatisticsColumns, 0);
    EXPECT_EQ(sets().size(), 12);
    w->SpeedButton10->trigger();
    EXPECT_EQ(sets().value(1)->at(1), 210.0);

    // 101 vehicles: told, nothing charted.
    QStringList keys;
    for (int i = 0; i < 101; ++i)
        keys << QString::number(1000 + i);
    dialogs.ChoiceKeys = keys.join(QLatin1Char(',')) + QLatin1Char(',');
    w->SpeedButton27->trigger();
    EXPECT_EQ(boxes(), QStringList{"Vybrat lze nejvýše 100 vozidel."});
    EXPECT_EQ(w->StatisticsColumns, 0);
    EXPECT_EQ(sets().value(1)->at(1), 210.0);
    EXPECT_EQ(dialogs.ChoiceRuns, 4);
}

// The program's vehicle choice: vehicles that are not retired, ticked ones back on "Ok" only, at
// most 100.
TEST_F(LogBookStatisticsPage, VehicleChoiceDialog)
{
    con()->execute(QStringLiteral("update cars set vyrazeno = -1 where klic = 12"));
    QStringList rowsShown;
    QString title, heading;
    onDialog<TVyberVozidelDlg>([&](TVyberVozidelDlg& d) {
        title = d.windowTitle();
        heading = d.Label1->text();
        for (int i = 0; i < d.ListView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = d.ListView1->topLevelItem(i);
            rowsShown << item->text(0);
            if (item->data(0, Qt::UserRole).toInt() != 7)
                item->setCheckState(0, Qt::Checked);
        }
        d.Button2->click();
    });
    QString keys = QStringLiteral("beze změny");
    TVyberVozidelDlg().Execute(keys);
    EXPECT_EQ(title, QStringLiteral("Výběr vozidel"));
    EXPECT_EQ(heading, QStringLiteral("Vyberte vozidla"));
    EXPECT_EQ(rowsShown, (QStringList{"1A1 0007 Avia", "4D4 0015 Škoda", "2B3 4567 Ford"}));
    EXPECT_EQ(keys, QStringLiteral("15,20,"));

    onDialog<TVyberVozidelDlg>([](TVyberVozidelDlg& d) {
        d.ListView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
        d.Button1->click();
    });
    TVyberVozidelDlg().Execute(keys);
    EXPECT_EQ(keys, QStringLiteral("15,20,"));

    for (int i = 0; i < 101; ++i)
        con()->execute(QStringLiteral("insert into cars (spz, name, vyrazeno) values (:spz, 'Dodávka', 0)"),
                       {{QStringLiteral("spz"), QStringLiteral("9Z9 %1").arg(i)}});
    bool stayed = false;
    onDialog<TVyberVozidelDlg>([&](TVyberVozidelDlg& d) {
        for (int i = 0; i < d.ListView1->topLevelItemCount(); ++i)
            d.ListView1->topLevelItem(i)->setCheckState(0, Qt::Checked);
        d.Button2->click();
        stayed = d.isVisible();
        d.ListView1->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        for (int i = 1; i < 4; ++i)
            d.ListView1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        d.Button2->click();
    });
    keys.clear();
    TVyberVozidelDlg().Execute(keys);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(boxes(), QStringList{"Vybrat lze nejvýše 100 vozidel."});
    EXPECT_EQ(keys.count(QLatin1Char(',')), 100);
}

// "Export": the firm and the vehicle in row 1, the headings in row 4, January to December in rows
// 5 to 16, each cell as the list shows it, in the folder "Excel" of the program folder.
TEST_F(LogBookStatisticsPage, ExportReadBack)
{
    QStringList opened;
    const auto saved = vx::shell::CurrentShellHandlers().OpenUrl;
    vx::shell::CurrentShellHandlers().OpenUrl = [&opened](const QUrl& Url) {
        opened << Url.toLocalFile();
        return true;
    };
    io->SetStatusText(1, QStringLiteral("Dopravní firma s.r.o."));
    showVehicle("2B3 4567");
    w->SpeedButton39->trigger();
    w->SpeedButton37->trigger();
    vx::shell::CurrentShellHandlers().OpenUrl = saved;

    ASSERT_EQ(opened.size(), 1);
    const QFileInfo file(opened.first());
    EXPECT_EQ(file.absolutePath(), QDir(program.filePath(QStringLiteral("Excel"))).absolutePath());
    EXPECT_TRUE(file.fileName().startsWith(QStringLiteral("Statistika-"))) << file.fileName().toStdString();
    QString error;
    const QJsonObject book = readXlsx(file.absoluteFilePath(), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QString sheet = QStringLiteral("List1");
    const auto text = [&](const char* Cell) {
        return xlsxCell(book, sheet, QString::fromLatin1(Cell)).value("value");
    };
    EXPECT_EQ(text("B1").toString(), QStringLiteral("Dopravní firma s.r.o."));
    EXPECT_EQ(text("H1").toString(), QStringLiteral("Statistika vozida 2B3 4567"));
    EXPECT_TRUE(xlsxCell(book, sheet, QStringLiteral("H1")).value("bold").toBool());
    EXPECT_EQ(xlsxCell(book, sheet, QStringLiteral("H1")).value("size").toDouble(), 14.0);
    EXPECT_EQ(text("B4").toString(), QStringLiteral("Měsíc"));
    EXPECT_EQ(text("L4").toString(), QStringLiteral("Kč / km"));
    EXPECT_TRUE(xlsxCell(book, sheet, QStringLiteral("L4")).value("bold").toBool());
    EXPECT_EQ(text("B5").toString(), QStringLiteral("2023 leden"));
    EXPECT_EQ(text("B16").toString(), QStringLiteral("2023 prosinec"));
    EXPECT_EQ(text("C7").toDouble(), 400.0);
    EXPECT_EQ(text("K7").toDouble(), 1483.34);
    EXPECT_EQ(text("L7").toDouble(), 3.71);
    EXPECT_TRUE(xlsxCell(book, sheet, QStringLiteral("B17")).isEmpty());
}

// The figures as the page computed them before it read each table once: per vehicle and month
// one trips query, the vehicle's service records and its row in "cars".
void PerMonthFigures(TStatistikaStruc& Table, const QList<QPair<int, QString>>& Vehicles, int Year)
{
    for (int column = 0; column < int(Vehicles.size()); ++column) {
        const int key = Vehicles[column].first;
        Table.RowName[column] = Vehicles[column].second;
        double costPerKm = 0.0;
        {
            TLookupDataSet car(QStringLiteral("Data11"),
                               QStringLiteral("select nakladykm from cars where klic = :klic"),
                               {{QStringLiteral("klic"), key}});
            car.FirstRow([&] { costPerKm = car.Number(QStringLiteral("nakladykm")); });
        }
        for (int month = 1; month <= 12; ++month) {
            TMonthTotals totals;
            totals.CostPerKm = costPerKm;
            TLookupDataSet trips(
                QStringLiteral("Data1"),
                QStringLiteral(
                    "select * from putovky where idcar = :idcar and mesic = :mesic and rok = :rok"),
                {{QStringLiteral("idcar"), key},
                 {QStringLiteral("mesic"), month},
                 {QStringLiteral("rok"), Year}});
            trips.ForEachRow([&] {
                totals.Driven += trips.Integer(QStringLiteral("rozdil"));
                totals.Accepted += trips.Integer(QStringLiteral("uznano"));
                totals.Litres += trips.Number(QStringLiteral("phml"));
                totals.FuelCost += trips.Number(QStringLiteral("phmkc"));
            });
            vx::ado::Currency service;
            TLookupDataSet records(
                QStringLiteral("Servis1"),
                QStringLiteral("select * from carservis where idklic = :idklic and car = :car"),
                {{QStringLiteral("idklic"), key}, {QStringLiteral("car"), -1}});
            records.ForEachRow([&] {
                const QDate date = records.Field(QStringLiteral("datum")).toDateTime().date();
                if (records.Flag(QStringLiteral("servis")) && date.month() == month && date.year() == Year)
                    service.scaled += vx::ado::toCurrency(records.Field(QStringLiteral("castka")))
                                          .value_or(vx::ado::Currency{})
                                          .scaled;
            });
            double fees = 0.0;
            TLookupDataSet cars(QStringLiteral("Data11"),
                                QStringLiteral("select * from cars where klic = :klic"),
                                {{QStringLiteral("klic"), key}});
            cars.FirstRow([&] {
                for (const char* column : {"sida", "dazn", "zapo", "hapo"})
                    fees += cars.Number(QString::fromLatin1(column));
            });
            StoreMonthFigures(Table, month, column, totals, service.toDouble(), fees);
        }
    }
}

// Each table read once gives the per-month queries' figures to the last digit: vehicles with
// trips of odd litres and prices in many months of this year and the last, done, planned and
// personal service records, fees and a cost per km; a vehicle without a row in "cars".
TEST_F(LogBookStatisticsPage, FiguresOfOneReadEqualThePerMonthQueries)
{
    con()->execute(QStringLiteral("update cars set nakladykm = 3.37 where klic = 20"));
    con()->execute(QStringLiteral("update cars set nakladykm = 1.1, sida = 0.1, dazn = 0.2 where klic = 12"));
    QSqlDatabase db = con()->database();
    ASSERT_TRUE(db.transaction());
    QSqlQuery q(db);
    QRandomGenerator random(119);
    const int keys[] = {7, 12, 15, 20, 31};
    q.prepare(QStringLiteral("insert into putovky (idcar, mesic, rok, rozdil, uznano, phml, phmkc) "
                             "values (?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < 600; ++i) {
        const int km = 1 + int(random.bounded(300));
        q.addBindValue(keys[random.bounded(int(std::size(keys)))]);
        q.addBindValue(1 + int(random.bounded(12)));
        q.addBindValue(i % 4 == 0 ? 2022 : 2023);
        q.addBindValue(km);
        q.addBindValue(km - int(random.bounded(3)));
        q.addBindValue(km * 0.0731 + random.bounded(1.0));
        q.addBindValue(km * 2.917 + random.bounded(10.0));
        ASSERT_TRUE(q.exec());
    }
    q.prepare(QStringLiteral("insert into carservis (idklic, car, servis, stav, datum, castka) "
                             "values (?, ?, ?, 0, ?, ?)"));
    for (int i = 0; i < 120; ++i) {
        q.addBindValue(keys[random.bounded(int(std::size(keys)))]);
        q.addBindValue(i % 7 == 0 ? 0 : -1);
        q.addBindValue(i % 3 == 0 ? 0 : -1);
        q.addBindValue(
            QDate(2022 + int(random.bounded(2)), 1 + int(random.bounded(12)), 1 + int(random.bounded(28)))
                .toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
        q.addBindValue(int(random.bounded(100000)) / 100.0);
        ASSERT_TRUE(q.exec());
    }
    ASSERT_TRUE(db.commit());

    const QList<QPair<int, QString>> vehicles = {
        {20, QStringLiteral("2B3 4567")},    {7, QStringLiteral("1A1 0007")},
        {31, QStringLiteral("bez vozidla")}, {12, QStringLiteral("3C3 0012")},
        {15, QStringLiteral("15")},          {20, QStringLiteral("znovu")},
    };
    for (const int year : {2023, 2022}) {
        form->DateTimePicker1->setDate(QDate(year, 6, 15));
        auto reference = std::make_unique<TStatistikaStruc>();
        PerMonthFigures(*reference, vehicles, year);
        w->Statistics.reset();
        w->ShowMonthSummaries(vehicles);
        const TStatistikaStruc& table = *w->Statistics;
        EXPECT_EQ(std::memcmp(table.RozdilSum, reference->RozdilSum, sizeof table.RozdilSum), 0) << year;
        EXPECT_EQ(std::memcmp(table.UznanoSum, reference->UznanoSum, sizeof table.UznanoSum), 0) << year;
        for (int k = 0; k < TStatistikaStruc::FigureCount; ++k)
            for (int m = 0; m < 12; ++m)
                for (int c = 0; c < int(vehicles.size()); ++c)
                    ASSERT_EQ(std::bit_cast<quint64>(table.Figures[k][m][c]),
                              std::bit_cast<quint64>(reference->Figures[k][m][c]))
                        << year << " figure " << k << " month " << m + 1 << " column " << c << ": "
                        << table.Figures[k][m][c] << " " << reference->Figures[k][m][c];
        for (int c = 0; c < int(vehicles.size()); ++c)
            EXPECT_EQ(table.RowName[c], vehicles[c].second);
        EXPECT_GT(reference->RozdilSum[2][0], 400) << year; // the fixture's trips are counted
    }
}

} // namespace
} // namespace vx::test
