// The GPS player over a recording stand-in of its distribution window, its timer stepped by hand:
// play forward and backward with a step and repeat, the slider, the marker and the nearest
// settlement, the trip filter of a database track, saving and the itinerary workbook.

#include "gpssupport.h"
#include "logbooksupport.h"

#include "vexmain/database/utilities.h"
#include "vexmain/engine/TBussinessManager.h"
#include "vexmain/logbook/TFilterGPSDlg.h"
#include "vexmain/logbook/TPlayerGPS.h"
#include "vexmain/logbook/TVyberTabulkyDlg.h"
#include "vexmain/shell/TDialogFactory.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/shellservices.h"

#include "common/ModalSupport.h"
#include "common/XlsxTestSupport.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/RecordsetXml.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

using namespace vx::logbook;

namespace vx::test {
namespace {

// Keeps each marker the player places as one line of text, so the number of entries tells how many
// times something was drawn and the last entry what was drawn last.
struct RecordingHost : TGpsPlayerHost {
    QRect WindowGeometry() const override { return QRect(100, 50, 900, 600); }
    void PlaceMapObject(const QString& X, const QString& Y, int Code, const QString& Label, int Kind,
                        int State, int Form) override
    {
        // The fields are joined in parameter order: X, Y, Code, Label, Kind, State, Form. The
        // tests compare whole strings, so a change of order or separator breaks them. The player
        // passes the latitude as X and the longitude as Y.
        Markers << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                       .arg(X, Y)
                       .arg(Code)
                       .arg(Label)
                       .arg(Kind)
                       .arg(State)
                       .arg(Form);
    }
    QString FindNearestTown(const QString& X, const QString& Y) override
    {
        // Without a map the answer is an empty string; with one, the search runs over the "sidla"
        // layer of the fixture's own towns.
        return Map ? Map->FindNearestObject(QStringLiteral("sidla"), X, Y, QString()) : QString();
    }
    QStringList Markers;
    // Not owned. It points at the fixture's map, which has to stay alive as long as the player can
    // ask for a settlement.
    GpsMap* Map = nullptr;
};

// Hands out the real column and filter dialogs, so the tests work their actual controls through
// WhenShown.
struct PlayerDialogs : TDialogFactory {
    std::unique_ptr<IVyberTabulkyDlg> CreateVyberTabulkyDlg() override
    {
        return std::make_unique<TVyberTabulkyDlg>();
    }
    std::unique_ptr<IFilterGPSDlg> CreateFilterGPSDlg() override { return std::make_unique<TFilterGPSDlg>(); }
};

class GpsPlayerTest : public LogBookTest {
protected:
    void SetUp() override
    {
        LogBookTest::SetUp();
        // The dialogs must be in place before a track is opened or filtered, since both bring one
        // up.
        io->Dialogs = &dialogs;
        towns = GridTowns();
        map = std::make_unique<GpsMap>(towns);
        municipalities = std::make_unique<ScopedMunicipalities>(manager->GetBussinessManager(), towns);
        auto recording = std::make_unique<RecordingHost>();
        // The plain pointer is taken before the move. From then on the player owns the host, and
        // this pointer is good only while the player lives.
        host = recording.get();
        host->Map = map.get();
        player = std::make_unique<TPlayerGPS>(std::move(recording));
        player->ShowBeside();
        // The shell handlers are shared beyond this fixture, so the old one is kept and put back
        // in TearDown. The replacement reports success and opens nothing.
        savedOpen = vx::shell::CurrentShellHandlers().OpenUrl;
        vx::shell::CurrentShellHandlers().OpenUrl = [](const QUrl&) { return true; };
    }
    void TearDown() override
    {
        vx::shell::CurrentShellHandlers().OpenUrl = savedOpen;
        // Destroying the player also destroys the host it owns, while the map that the host points
        // to still exists. The municipalities were built from the manager, so they go before the
        // base class tears down.
        player.reset();
        municipalities.reset();
        LogBookTest::TearDown();
    }
    // Ten records, one per settlement A to J, the trips 1, 1, 2, 1, 3, 3, 3, 2, 2, 1.
    QString database()
    {
        const QString path = program.filePath(QStringLiteral("GPS/zaznam.mdb"));
        // The first row holds the column names; the rows after it are the records.
        QJsonArray rows{QJsonArray{QStringLiteral("delka"), QStringLiteral("sirka"), QStringLiteral("rychl"),
                                   QStringLiteral("cas"), QStringLiteral("ujeto"), QStringLiteral("jizda")}};
        // Trip 2 has exactly three records, the third, eighth and ninth, and the filter test
        // counts on that number.
        const int tripOf[] = {1, 1, 2, 1, 3, 3, 3, 2, 2, 1};
        // Coordinates are stored as whole thousandths of an arc second: one degree is 3600
        // seconds, hence the factor 3.6e6. Record i = 3, for example, gets speed 43, time
        // 08:03:00, distance 30 and trip 1.
        for (int i = 0; i < 10; ++i)
            rows.append(QJsonArray{qRound64(towns[size_t(i)].Longitude * 3.6e6),
                                   qRound64(towns[size_t(i)].Latitude * 3.6e6), 40 + i,
                                   QStringLiteral("2024-03-05 08:%1:00").arg(i, 2, 10, QLatin1Char('0')),
                                   10 * i, tripOf[i]});
        QDir().mkpath(program.filePath(QStringLiteral("GPS")));
        RunGpsTrackTool({QStringLiteral("db"), path},
                        QJsonDocument(QJsonObject{{QStringLiteral("jizdy"), rows}}).toJson());
        return path;
    }
    void openDatabase()
    {
        // Set up before OpenTrack, because the dialog appears during that call and has to be
        // answered there.
        WhenShown<TVyberTabulkyDlg>([](TVyberTabulkyDlg& Dialog) {
            const QStringList names{QStringLiteral("delka"), QStringLiteral("sirka"),
                                    QStringLiteral("rychl"), QStringLiteral("cas"),
                                    QStringLiteral("ujeto"), QStringLiteral("jizda")};
            // The list follows the order of the dialog's column boxes: longitude, latitude, speed,
            // time, distance, trip. The saved track later shows the fixed names in the same order.
            for (int i = 0; i < 6; ++i)
                Dialog.Columns[size_t(i)]->setCurrentText(names[i]);
            Dialog.Button1->click();
        });
        // A failed ASSERT leaves only this helper; the test that called it runs on.
        ASSERT_TRUE(player->OpenTrack(database()));
    }
    // The record the player shows and the latitude that went to the marker, tick by tick.
    QStringList play(int Ticks)
    {
        // One entry per tick: the record number if the tick placed a marker, "-" if it placed
        // none, and "stop" as the last entry if the tick ended the play. A play button has to be
        // pressed first, so that the timer is running.
        QStringList seen;
        for (int i = 0; i < Ticks; ++i) {
            const int before = int(host->Markers.size());
            // The handler is called directly, so the result does not depend on the timer's
            // interval or on an event loop.
            player->Timer1Timer();
            if (!player->Timer1->isActive()) {
                seen << QStringLiteral("stop");
                break;
            }
            seen << (int(host->Markers.size()) > before ? player->Label4->text() : QStringLiteral("-"));
        }
        // The play may still be running after the last tick asked for; stopping it keeps real
        // timer events from adding markers later.
        player->Timer1->stop();
        return seen;
    }

    PlayerDialogs dialogs;
    std::vector<GpsTown> towns;
    std::unique_ptr<GpsMap> map;
    std::unique_ptr<ScopedMunicipalities> municipalities;
    RecordingHost* host = nullptr;
    std::unique_ptr<TPlayerGPS> player;
    std::function<bool(const QUrl&)> savedOpen;
};

TEST_F(GpsPlayerTest, ForwardWithAStepShowsEveryThirdRecordAndStopsOrRepeats)
{
    openDatabase();
    EXPECT_EQ(player->windowTitle(), QStringLiteral("Přehráveč GPS - zaznam.mdb"));
    EXPECT_EQ(player->Label2->text(), QStringLiteral("10"));
    EXPECT_EQ(player->TrackBar1->maximum(), 10);
    EXPECT_TRUE(player->SpeedButton2->isEnabled());
    // The first opening shows record 1 through the slider.
    ASSERT_EQ(host->Markers.size(), 1);
    // The expected texts are built from the same rounded integers that database() wrote, so
    // rounding cannot make them differ.
    const QString lat = FormatDegMinSec(QString::number(qRound64(towns[0].Latitude * 3.6e6)));
    const QString lon = FormatDegMinSec(QString::number(qRound64(towns[0].Longitude * 3.6e6)));
    EXPECT_EQ(host->Markers[0], QStringLiteral("%1|%2|20000|Vozidlo GPS|9|3|1").arg(lat, lon));
    EXPECT_EQ(player->Label9->text(), lat);
    EXPECT_EQ(player->Label6->text(), QStringLiteral("5.3.2024"));
    EXPECT_EQ(player->Label16->text(), QStringLiteral("08:00:00"));
    EXPECT_EQ(player->Label14->text(), QStringLiteral("40"));
    // The values and the marker's label are shown whole.
    player->layout()->activate();
    // The search covers nested widgets too. The layout was activated just before, so the widths
    // compared are the final ones.
    for (QLabel* label : player->findChildren<QLabel*>())
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    // (the edit's text area: its width less the frame and the two margins of 2 pixels)
    const int frame =
        player->Edit2->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, player->Edit2);
    EXPECT_GE(player->Edit2->width() - 2 * frame - 4,
              player->Edit2->fontMetrics().horizontalAdvance(player->Edit2->text()));

    // From record 1 a step of 3 gives 4, 7 and 10; the next would be 13, beyond the ten records,
    // so the fourth tick stops the play. Five ticks are allowed, but the list ends at "stop".
    player->Edit3->setText(QStringLiteral("3"));
    player->SpeedButton2->click();
    EXPECT_TRUE(player->Timer1->isActive());
    EXPECT_EQ(play(5), (QStringList{QStringLiteral("4"), QStringLiteral("7"), QStringLiteral("10"),
                                    QStringLiteral("stop")}));
    EXPECT_EQ(player->TrackBar1->value(), 10);
    // Each record drawn once, even though the tick moves the slider.
    EXPECT_EQ(host->Markers.size(), 4);

    // With this button down, the tick at record 10 keeps the timer running and places no marker.
    // The next tick shows 4, that is 1 + 3.
    player->SpeedButton6->click();
    player->SpeedButton2->click();
    EXPECT_EQ(play(2), (QStringList{QStringLiteral("-"), QStringLiteral("4")}));
}

TEST_F(GpsPlayerTest, BackwardSteppingEndsAtTheFirstRecordAndTheSliderShowsAtOnce)
{
    openDatabase();
    player->TrackBar1->setValue(10);
    EXPECT_EQ(player->Label4->text(), QStringLiteral("10"));
    // From 10 back by 3 come 7, 4 and 1; another step would fall below the first record, so the
    // play ends.
    player->Edit3->setText(QStringLiteral("3"));
    player->SpeedButton4->click();
    EXPECT_EQ(play(5), (QStringList{QStringLiteral("7"), QStringLiteral("4"), QStringLiteral("1"),
                                    QStringLiteral("stop")}));
    // Steps and intervals that would run past the ends or spin are ignored.
    player->Edit3->setText(QStringLiteral("0"));
    player->Edit3->setText(QStringLiteral("-2"));
    EXPECT_EQ(player->Step, 3);
    // A valid value goes in first, so the two refused entries can be seen to leave 50 in place.
    player->Edit1->setText(QStringLiteral("50"));
    EXPECT_EQ(player->Timer1->interval(), 50);
    player->Edit1->setText(QStringLiteral("5"));
    player->Edit1->setText(QStringLiteral("rychle"));
    EXPECT_EQ(player->Timer1->interval(), 50);
    // The nearest settlement on request; hiding stops the play.
    player->CheckBox1->setChecked(true);
    // Record 3 was written at the position of the third town, so the nearest settlement must be C.
    player->TrackBar1->setValue(3);
    EXPECT_EQ(player->Label13->text(), QStringLiteral("C"));
    // The play is started only so that hiding has a running timer to stop.
    player->SpeedButton2->click();
    player->hide();
    EXPECT_FALSE(player->Timer1->isActive());
}

TEST_F(GpsPlayerTest, TheFilterListsTheTripsOfTheTrackAndNarrowsItToOne)
{
    openDatabase();
    WhenShown<TFilterGPSDlg>([](TFilterGPSDlg& Dialog) {
        EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("Filtrování jízd"));
        QStringList entries;
        for (int i = 0; i < Dialog.ComboBox2->count(); ++i)
            entries << Dialog.ComboBox2->itemText(i);
        EXPECT_EQ(entries, (QStringList{QStringLiteral("...všechny..."), QStringLiteral("1"),
                                        QStringLiteral("2"), QStringLiteral("3")}));
        // Nothing is selected at first, so the test picks an entry itself. Index 0 is the entry
        // for all trips, and index 2 is trip 2.
        EXPECT_EQ(Dialog.ComboBox2->currentIndex(), -1);
        Dialog.ComboBox2->setCurrentIndex(2);
        Dialog.Button1->click();
    });
    player->SpeedButton7->click();
    EXPECT_EQ(player->Track()->filter(), QStringLiteral("(jizda=2)"));
    EXPECT_EQ(player->Label2->text(), QStringLiteral("3"));
    EXPECT_EQ(player->TrackBar1->maximum(), 3);

    // The track is still narrowed to trip 2 here, yet the list must offer all three trips and the
    // entry for all.
    WhenShown<TFilterGPSDlg>([](TFilterGPSDlg& Dialog) {
        EXPECT_EQ(Dialog.ComboBox2->count(), 4); // every trip, whatever the filter
        Dialog.ComboBox2->setCurrentIndex(0);
        Dialog.Button1->click();
    });
    player->SpeedButton7->click();
    EXPECT_EQ(player->Label2->text(), QStringLiteral("10"));
}

TEST_F(GpsPlayerTest, ASavedDatabaseTrackReopensUnderTheFixedNames)
{
    openDatabase();
    // The name carries no extension; the saved track is read back with ".xml" added.
    const QString name = program.filePath(QStringLiteral("GPS/jizda1"));
    ASSERT_TRUE(player->SaveTrack(name));
    const vx::ado::RecordsetData saved = vx::ado::readRecordsetXml(name + QStringLiteral(".xml"));
    QStringList columns;
    for (const auto& f : saved.fields)
        columns << f.name;
    EXPECT_EQ(columns, (QStringList{QStringLiteral("ZEM_DELKA"), QStringLiteral("ZEM_SIRKA"),
                                    QStringLiteral("RYCHLOST"), QStringLiteral("CAS"),
                                    QStringLiteral("VZDALENOST"), QStringLiteral("ID_JIZDY")}));
    ASSERT_EQ(saved.rows.size(), 10u);
    // The saved track opens as an XML track and shows the same points.
    const QString first = host->Markers.value(0);
    host->Markers.clear();
    // No column dialog is prepared this time: the fixed names are enough to open the track.
    ASSERT_TRUE(player->OpenTrack(name + QStringLiteral(".xml")));
    EXPECT_EQ(player->Label2->text(), QStringLiteral("10"));
    player->TrackBar1->setValue(2);
    player->TrackBar1->setValue(1);
    // Reopening places no marker of its own here, so entry 0 is record 2 and entry 1 is record 1.
    // If the entry were absent, value() would give an empty string and the comparison would fail
    // without a crash.
    EXPECT_EQ(host->Markers.value(1), first);
    EXPECT_EQ(player->windowTitle(), QStringLiteral("Přehráveč GPS - jizda1.xml"));
}

TEST_F(GpsPlayerTest, TheItineraryListsEachChangeOfSettlementFromRowFive)
{
    openDatabase();
    const QString file = player->ExportItinerary();
    ASSERT_FALSE(file.isEmpty());
    QString error;
    const QJsonObject book = readXlsx(file, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QString sheet = QStringLiteral("List1");
    EXPECT_EQ(xlsxCell(book, sheet, QStringLiteral("H1"))[QStringLiteral("value")].toString(),
              QStringLiteral("Itinerář trasy"));
    EXPECT_TRUE(xlsxCell(book, sheet, QStringLiteral("H1"))[QStringLiteral("bold")].toBool());
    // Each record lies at a different town, so each one is a change of settlement and gets a row:
    // ten rows, 5 to 14.
    for (int i = 0; i < 10; ++i) {
        const QString row = QString::number(5 + i);
        EXPECT_EQ(xlsxCell(book, sheet, QStringLiteral("E") + row)[QStringLiteral("value")].toString(),
                  towns[size_t(i)].Name);
        EXPECT_EQ(xlsxCell(book, sheet, QStringLiteral("C") + row)[QStringLiteral("value")].toString(),
                  FormatDegMinSec(QString::number(qRound64(towns[size_t(i)].Latitude * 3.6e6))));
    }
    EXPECT_FALSE(xlsxCell(book, sheet, QStringLiteral("H5")).isEmpty());
    // Row 15 is the first after the last record and must stay empty, which shows that no extra row
    // was written.
    EXPECT_TRUE(xlsxCell(book, sheet, QStringLiteral("E15")).isEmpty());
}

} // namespace
} // namespace vx::test
