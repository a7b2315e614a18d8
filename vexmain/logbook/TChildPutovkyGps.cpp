// The log-book window's "Import GPS": a GPS track turned into trips of the selected vehicle,
// one trip each time the settlement nearest to the track changes.

#include "vexmain/logbook/TChildPutovky.h"

#include "vexmain/database/TADODataSetsList.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/database/TObec.h"
#include "vexmain/engine/ui/TVypProDlg.h"
#include "vexmain/logbook/gpsrules.h"
#include "vexmain/logbook/gpstracks.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/database/TKartoviControl.h"

#include "platform/ado/Error.h"
#include "platform/ado/Recordset.h"
#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QTreeWidgetItem>

#include <atomic>
#include <exception>

using namespace vx::logbook;
using namespace vx::win;

namespace {

// Both track readers get this handle, and the click handler looks the database track up under it
// again, so all the uses must agree.
const QString GpsImportHandle = QStringLiteral("GPSJ");

// The driver of the vehicle's row of cars; empty when there is none.
QString VehicleDriver(int Key)
{
    // Stays empty unless the query yields a row, because only the FirstRow callback assigns it.
    QString driver;
    TLookupDataSet car(QStringLiteral("GpsCar"), QStringLiteral("select driver from cars where klic = :klic"),
                       {{QStringLiteral("klic"), Key}});
    car.FirstRow([&] { driver = car.Text(QStringLiteral("driver")); });
    return driver;
}

} // namespace

// Returns the map control's answer for the settlement nearest to the point, which the import then
// treats as a map code and not as a name. The import passes latitude as X and longitude as Y. The
// control is created on the first call and kept in the member for later ones; after a failed
// creation the member is still null, so the next call tries again.
QString TChildPutovky::FindNearestTown(const QString& X, const QString& Y)
{
    TInOutManager* io = InOut();
    if (!KartoviControl1) {
        try {
            KartoviControl1 = TKartoviControl::Create(TabSheet1);
        } catch (const std::exception&) {
            // without a map control no point has a settlement
        }
        if (!KartoviControl1)
            return {};
        if (QWidget* map = KartoviControl1->Widget()) {
            map->setObjectName(QStringLiteral("KartoviControl1"));
            map->setFixedSize(41, 33);
            map->hide();
        }
    }
    // Version and atlas are set only while the control has no atlas, so a long track does not
    // repeat this for each point.
    if (KartoviControl1->Atlas().isEmpty() && io) {
        KartoviControl1->SetDataVersion(short(io->MapVersion));
        KartoviControl1->SetAtlas(io->AtlasCode);
        if (QWidget* map = KartoviControl1->Widget()) {
            map->show();
            map->hide();
        }
    }
    // The coordinate type is state of the shared control, so the search switches it to 2 and then
    // puts the earlier value back.
    const short kept = KartoviControl1->CoordinatesType();
    KartoviControl1->SetCoordinatesType(2);
    const QString answer = KartoviControl1->FindNearestObject(QStringLiteral("sidla"), X, Y, QString());
    KartoviControl1->SetCoordinatesType(kept);
    return answer;
}

void TChildPutovky::SpeedButton40Click()
{
    TInOutManager* io = InOut();
    // A set PinnedNode means that an import is running. The run processes events, so this handler
    // could otherwise be entered a second time.
    if (!io || !MainManager || PinnedNode)
        return;
    // The vehicle of the run: the node selected now, whatever is clicked later.
    const TNodeInfo vehicle = SelectedInfo();

    const QString folder = GpsTrackFolderOrTell(this);
    if (folder.isEmpty())
        return;
    const QString path = ChooseGpsTrackFile(this, folder, QStringLiteral("OpenDialog2"));
    if (path.isEmpty())
        return;

    // Whichever reader runs gets these columns, and a database track is later converted with the
    // same object.
    TGpsColumns columns = TGpsColumns::XmlTrack();
    // An XML track is read straight into the points; a database track through the dataset.
    std::optional<TGpsTrack> points;
    bool opened = true;
    if (IsXmlTrack(path))
        points = ReadXmlTrack(GpsImportHandle, path, columns);
    else
        opened = OpenDatabaseTrack({GpsImportHandle, QStringLiteral("SELECT  * FROM "), true}, path, columns);

    // Pinned only after the last early return, so none of the returns above has to release it.
    PinnedNode = vehicle;
    const QString driver = VehicleDriver(vehicle.Key);
    // Declared before the dialog, which keeps its address: locals are destroyed in reverse order,
    // so the cell outlives the dialog.
    std::atomic<std::uint8_t> cancel{0};
    TVypProDlg progress(window());
    progress.setWindowTitle(QStringLiteral("Import jízd"));
    progress.Label1->setText(QStringLiteral("Probíhá tvorba záznamů z GPS..."));
    progress.Label5->hide();
    progress.Label2->hide();
    progress.Label3->hide();
    progress.Label4->clear();
    progress.Timer1->stop();
    progress.Timer2->stop();
    progress.SetCancelCell(&cancel);
    // Nothing else of the program takes input while the run lasts.
    progress.setWindowModality(Qt::ApplicationModal);
    progress.show();
    QApplication::processEvents();

    // Null when the points are already read, when opening failed or when no dataset is registered
    // under the handle.
    TADODataSet* track = !points && opened && MainManager->DataVexlor->DataSetExists(GpsImportHandle)
                             ? MainManager->DataVexlor->DataSetsList->GetDataSet(GpsImportHandle)
                             : nullptr;
    TGpsImportResult result;
    if (points || (track && track->active())) {
        QElapsedTimer pump;
        pump.start();
        TGpsImportSteps steps;
        steps.NearestTown = [this](const QString& Latitude, const QString& Longitude) {
            return FindNearestTown(Latitude, Longitude);
        };
        steps.MunicipalityName = [io](const QString& Code) {
            // An empty code, as from a point without a settlement, is not looked up and gives an
            // empty name.
            const TObec* town = Code.isEmpty() ? nullptr : io->FindMunicipalityByMapCode(Code);
            return town ? town->Nazev : QString();
        };
        steps.WriteTrip = [this, &driver](const TGpsTrip& Trip) {
            // The mode flags are members of the window, so NewTripMode is raised just for this
            // call and lowered after it.
            NewTripMode = true;
            CopyTripMode = false;
            WriteTrip(QString::number(Trip.Km), Trip.Text, driver, Trip.Text, 0, Trip.Date);
            NewTripMode = false;
        };
        steps.Progress = [&](int Percent, const QString& Message) {
            progress.ProgressBar1->setValue(Percent);
            progress.Label4->setText(Message);
            // Events about twenty times a second, so that "Stop" is heard and the window drawn.
            if (pump.elapsed() >= 50) {
                progress.repaint();
                QApplication::processEvents();
                pump.restart();
            }
            // Any nonzero value in the cell makes this true, which tells the import that a stop
            // was requested.
            return cancel.load() != 0;
        };
        try {
            if (!points) {
                // Rewinds the dataset so that the conversion starts at its first record.
                track->first();
                points = TGpsTrack::FromRecordset(*track, columns);
            }
            // By now the points are filled on either path. If an ADO error is thrown, result keeps
            // its initial value.
            result = RunGpsImport(*points, steps);
        } catch (const vx::ado::Error& e) {
            messageBox(this, e.message(), CaptionError, MB_OK | MB_ICONERROR);
        }
        if (result.BadDistance)
            messageBox(this, GpsDistanceMessage(result.Record, result.Error), CaptionError,
                       MB_OK | MB_ICONERROR);
        if (result.BadTime)
            messageBox(this, QStringLiteral("„%1“ není platné datum a čas.").arg(result.Error), CaptionError,
                       MB_OK | MB_ICONERROR);
    }
    progress.hide();
    // Released after the message boxes, so a click handled while one is open is still refused.
    PinnedNode.reset();
    // The trips written are there to edit.
    UpdateTripCommands();
}
