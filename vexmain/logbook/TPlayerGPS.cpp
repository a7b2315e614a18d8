/*
 * Plays back a recorded GPS track in a small tool window: a timer or the slider picks a record,
 * its time, position and speed go into the labels, and the host gets the position to place on the
 * map. The records stay in the dataset under TrackHandle, whose single cursor is shared by
 * playback, slider, filter, saving and export. Columns tells which field holds which value and is
 * set when a track opens; the track controls stay disabled until then. Saving writes the records
 * as XML, and the export lists the places passed in a workbook.
 */
#include "vexmain/logbook/TPlayerGPS.h"

#include "vexmain/database/TADODataSetsList.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/database/TObec.h"
#include "vexmain/database/utilities.h"
#include "vexmain/engine/ui/TVypProDlg.h"
#include "vexmain/logbook/gpstracks.h"
#include "vexmain/planmap/spreadsheetexports.h"
#include "vexmain/printing/TKV_Excel.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/helptopics.h"

#include "platform/ado/Error.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/RecordsetXml.h"
#include "platform/text/CzechFormat.h"
#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <atomic>

using namespace vx::logbook;
using namespace vx::win;

namespace {

// Goes from the map's answer to a settlement code and from the code to the municipality's name.
// The result is empty when there is no controller, no code in the answer or no municipality with
// that code, so callers need no error handling.
QString MunicipalityName(const QString& Answer)
{
    TInOutManager* io = Controller();
    const QString code = SettlementCode(Answer);
    const TObec* town = io && !code.isEmpty() ? io->FindMunicipalityByMapCode(code) : nullptr;
    return town ? town->Nazev : QString();
}

} // namespace

// Inside the body, Host names the parameter, which is already moved from and therefore null. Code
// added here has to write this->Host to reach the member; the other methods see the member
// directly.
TPlayerGPS::TPlayerGPS(std::unique_ptr<TGpsPlayerHost> Host, QWidget* Owner)
    : QWidget(Owner, Qt::Tool | Qt::WindowStaysOnTopHint), Host(std::move(Host))
{
    setObjectName(QStringLiteral("PlayerGPS"));
    setWindowTitle(QStringLiteral("Přehráveč GPS"));
    SetHelpContext(this, HelpLogBookGps);
    // Closing only hides the window, so the opened track, its columns and the settings are still
    // there when it is shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);

    const auto button = [this](QToolBar* Band, const char* Name, const QString& Hint,
                               QStyle::StandardPixmap Icon) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(Name));
        b->setToolTip(Hint);
        b->setIcon(style()->standardIcon(Icon));
        b->setAutoRaise(true);
        Band->addWidget(b);
        return b;
    };
    auto* files = new QToolBar(this);
    auto* play = new QToolBar(this);
    auto* pace = new QToolBar(this);
    SpeedButton1 = button(files, "SpeedButton1", QStringLiteral("Otevře požadovaný soubor z GPS..."),
                          QStyle::SP_DialogOpenButton);
    SpeedButton1->setText(QStringLiteral("Otevřít"));
    SpeedButton5 = button(files, "SpeedButton5", QStringLiteral("Uloží jízdu do souboru..."),
                          QStyle::SP_DialogSaveButton);
    SpeedButton3 = button(files, "SpeedButton3", QStringLiteral("Export knihy jízd do Excelu..."),
                          QStyle::SP_FileDialogDetailedView);
    SpeedButton4 =
        button(play, "SpeedButton4", QStringLiteral("Spustit zpět..."), QStyle::SP_MediaSeekBackward);
    SpeedButton2 = button(play, "SpeedButton2", QStringLiteral("Spustit..."), QStyle::SP_MediaPlay);
    SpeedButton6 = button(play, "SpeedButton6", QStringLiteral("Opakovat..."), QStyle::SP_BrowserReload);
    SpeedButton6->setCheckable(true);
    SpeedButton7 =
        button(play, "SpeedButton7", QStringLiteral("Filtrovat...."), QStyle::SP_FileDialogContentsView);
    const auto edit = [this, pace](const char* Name, const QString& Hint, const QString& Text) {
        auto* e = new QLineEdit(Text, this);
        e->setObjectName(QString::fromLatin1(Name));
        e->setToolTip(Hint);
        e->setFixedWidth(44);
        pace->addWidget(e);
        return e;
    };
    // The text matches the 100 ms interval given to Timer1 below. Edit1Change does not run for it,
    // because the signals are connected later, so the two have to be kept equal by hand.
    Edit1 = edit("Edit1", QStringLiteral("Rychlost..."), QStringLiteral("100"));
    Edit3 = edit("Edit3", QStringLiteral("Krok..."), QStringLiteral("1"));

    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    // A placeholder range; ResetSlider replaces it with 1 to the number of records once a track is
    // open.
    TrackBar1->setRange(0, 10);
    TrackBar1->setValue(0);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setTickInterval(1);

    const auto label = [this](const char* Name, const QString& Text) {
        auto* l = new QLabel(Text, this);
        l->setObjectName(QString::fromLatin1(Name));
        return l;
    };
    Label2 = label("Label2", QStringLiteral("0"));
    Label4 = label("Label4", QStringLiteral("0"));
    Label6 = label("Label6", QString());
    Label16 = label("Label16", QStringLiteral("00:00:00"));
    Label9 = label("Label9", QString());
    Label10 = label("Label10", QString());
    Label14 = label("Label14", QString());
    Label13 = label("Label13", QString());
    Edit2 = new QLineEdit(QStringLiteral("Vozidlo GPS"), this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    // Wide enough for its own text beside the longitude.
    Edit2->setMinimumWidth(Edit2->fontMetrics().horizontalAdvance(Edit2->text()) + 16);
    CheckBox1 = new QCheckBox(QStringLiteral("Nejbližší obec"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));

    auto* bands = new QHBoxLayout;
    bands->setSpacing(4);
    bands->addWidget(files);
    bands->addWidget(play);
    bands->addWidget(pace);
    bands->addStretch(1);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(1);
    grid->addWidget(new QLabel(QStringLiteral("Počet záznamů"), this), 0, 0);
    grid->addWidget(Label2, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Aktuální záznam"), this), 0, 2);
    grid->addWidget(Label4, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Aktuální čas"), this), 1, 0);
    grid->addWidget(Label6, 1, 1);
    grid->addWidget(Label16, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Souřadnice Š"), this), 2, 0);
    grid->addWidget(Label9, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Souřadnice D"), this), 2, 2);
    grid->addWidget(Label10, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Aktuální rychlost"), this), 3, 0);
    auto* speed = new QHBoxLayout;
    speed->addWidget(Label14);
    speed->addWidget(new QLabel(QStringLiteral("km/h"), this));
    speed->addStretch(1);
    grid->addLayout(speed, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Popis"), this), 3, 2);
    grid->addWidget(Edit2, 3, 3);
    grid->addWidget(CheckBox1, 4, 0);
    grid->addWidget(Label13, 4, 1, 1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    layout->addLayout(bands);
    layout->addWidget(TrackBar1);
    layout->addLayout(grid);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);

    // Connected only after the starting values are in place, so that setting them doesn't run the
    // handlers on a half-built window.
    connect(SpeedButton1, &QToolButton::clicked, this, &TPlayerGPS::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TPlayerGPS::SpeedButton2Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TPlayerGPS::SpeedButton4Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &TPlayerGPS::SpeedButton6Click);
    connect(SpeedButton7, &QToolButton::clicked, this, &TPlayerGPS::SpeedButton7Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TPlayerGPS::SpeedButton5Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TPlayerGPS::SpeedButton3Click);
    connect(Timer1, &QTimer::timeout, this, &TPlayerGPS::Timer1Timer);
    connect(TrackBar1, &QSlider::valueChanged, this, &TPlayerGPS::TrackBar1Change);
    connect(Edit1, &QLineEdit::textChanged, this, &TPlayerGPS::Edit1Change);
    connect(Edit3, &QLineEdit::textChanged, this, &TPlayerGPS::Edit3Change);

    FormCreate();
    // With no track there is nothing to play, filter or save. The open button and the "Nejbližší
    // obec" box are not in the list and stay usable.
    EnableTrackControls(false);
    resize(371, 138);
}

TPlayerGPS::~TPlayerGPS() = default;

void TPlayerGPS::FormCreate()
{
    SpeedButton6->setChecked(false);
    UpdatePlayGlyphs();
}

// While the timer runs, both direction buttons show the pause picture, since a click on either one
// stops playback. The check mark is taken from Repeat, not from the button's own toggling;
// setChecked emits no clicked signal, so this can't flip Repeat again.
void TPlayerGPS::UpdatePlayGlyphs()
{
    const bool running = Timer1->isActive();
    SpeedButton2->setIcon(style()->standardIcon(running ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    SpeedButton4->setIcon(
        style()->standardIcon(running ? QStyle::SP_MediaPause : QStyle::SP_MediaSeekBackward));
    SpeedButton6->setChecked(Repeat);
}

void TPlayerGPS::EnableTrackControls(bool Enable)
{
    for (QWidget* w :
         std::initializer_list<QWidget*>{SpeedButton2, SpeedButton4, SpeedButton6, SpeedButton7, SpeedButton5,
                                         SpeedButton3, Edit1, Edit2, Edit3, TrackBar1})
        w->setEnabled(Enable);
}

void TPlayerGPS::ShowBeside()
{
    // Shown before it is placed, because frameGeometry includes the window frame only once the
    // window is on the screen.
    show();
    const QRect window = Host ? Host->WindowGeometry() : QRect();
    // Puts the player 10 pixels inside the host window's right edge and 100 below its top. With
    // the host at left 0 and 1200 wide and a player 380 wide, x is 0 + 1200 - 380 - 10 = 810. With
    // no host or an empty rectangle the position stays.
    if (!window.isEmpty())
        move(window.left() + window.width() - frameGeometry().width() - 10, window.top() + 100);
}

// Looks the dataset up afresh on each call and returns null when there is no manager, no such
// dataset or an inactive one. Callers have to test for null and should not keep the pointer across
// the opening of another track.
vx::ado::Recordset* TPlayerGPS::Track() const
{
    if (!MainManager || !MainManager->DataVexlor->DataSetExists(TrackHandle))
        return nullptr;
    vx::ado::Recordset* track = MainManager->DataVexlor->DataSetsList->GetDataSet(TrackHandle);
    return track && track->active() ? track : nullptr;
}

// Records count from 1, and the cursor walks there from the first one: for 3 it takes first() and
// two steps. A number of 1 or less ends on the first record, one past the end stops at eof. The
// time taken grows with the number.
void TPlayerGPS::GoToRecord(int Number)
{
    vx::ado::Recordset* track = Track();
    if (!track)
        return;
    track->first();
    for (int i = 1; i < Number && !track->eof(); ++i)
        track->next();
}

QString TPlayerGPS::SettlementAt(const QString& Latitude, const QString& Longitude)
{
    return Host ? MunicipalityName(Host->FindNearestTown(Latitude, Longitude)) : QString();
}

// Shows the record under the cursor without moving it, so callers position first with GoToRecord.
// Without a track or at eof the labels keep their last values.
void TPlayerGPS::ShowCurrentRecord()
{
    vx::ado::Recordset* track = Track();
    if (!track || track->eof())
        return;
    // A column that is unnamed or not in the track gives an empty value instead of an access with
    // index -1.
    const auto value = [track](const QString& Column) {
        const int field = Column.isEmpty() ? -1 : track->fieldIndex(Column);
        return field < 0 ? QVariant() : track->value(field);
    };
    Label4->setText(QString::number(track->recNo()));
    // A time that is no date and time shows as empty texts.
    const std::optional<QDateTime> time = GpsTime(value(Columns.Time));
    Label6->setText(time ? time->date().toString(QStringLiteral("d.M.yyyy")) : QString());
    Label16->setText(time ? time->time().toString(QStringLiteral("hh:mm:ss")) : QString());
    Label9->setText(FormatDegMinSec(GpsValueText(value(Columns.Latitude))));
    Label10->setText(FormatDegMinSec(GpsValueText(value(Columns.Longitude))));
    Label14->setText(GpsValueText(value(Columns.Speed)));
    // The host gets the formatted texts from the labels, so both position labels have to be filled
    // before this call and before the settlement lookup below.
    if (Host)
        Host->PlaceMapObject(Label9->text(), Label10->text(), MarkerCode, Edit2->text(), MarkerKind,
                             MarkerState, 1);
    // The nearest place is looked up only while the box is ticked, as the search would otherwise
    // run for each record shown.
    Label13->setText(CheckBox1->isChecked() ? SettlementAt(Label9->text(), Label10->text()) : QString());
}

// The slider goes back to 1 before its maximum changes. Shrinking the maximum first would clamp a
// high value and send TrackBar1Change to a record in between. An empty track gives the range 1 to
// 1, so the maximum never falls below the minimum.
void TPlayerGPS::ResetSlider()
{
    vx::ado::Recordset* track = Track();
    const int count = track ? track->recordCount() : 0;
    TrackBar1->setMinimum(1);
    TrackBar1->setValue(1);
    TrackBar1->setMaximum(count > 1 ? count : 1);
    if (track && count > 0)
        track->first();
    Label2->setText(QString::number(count));
}

bool TPlayerGPS::OpenTrack(const QString& Path)
{
    if (!MainManager)
        return false;
    // Worked on as a local copy: when a database track fails to open, the return below leaves
    // Columns, the title and the slider as they were.
    TGpsColumns columns = TGpsColumns::XmlTrack();
    if (IsXmlTrack(Path)) {
        columns.Distance.clear();
        OpenXmlTrack(TrackHandle, Path);
    } else if (!OpenDatabaseTrack({TrackHandle, QStringLiteral("select * from "), false}, Path, columns)) {
        return false;
    }
    Columns = columns;
    setWindowTitle(QStringLiteral("Přehráveč GPS - ") + QFileInfo(Path).fileName());
    ResetSlider();
    EnableTrackControls(true);
    return true;
}

void TPlayerGPS::SpeedButton1Click()
{
    const bool running = Timer1->isActive();
    const QString folder = GpsTrackFolderOrTell(this);
    if (folder.isEmpty())
        return;
    const QString path = ChooseGpsTrackFile(this, folder, QStringLiteral("OpenDialog1"));
    if (path.isEmpty())
        return;
    // Playback stops only once a file has been chosen, so cancelling either step above leaves it
    // running.
    Timer1->stop();
    OpenTrack(path);
    if (running)
        Timer1->start();
    UpdatePlayGlyphs();
}

// One playback step. The step functions get the current record, the count, the step width and the
// repeat flag and answer with an action; only Show touches the labels and the map. Without a track
// the timer stops itself.
void TPlayerGPS::Timer1Timer()
{
    vx::ado::Recordset* track = Track();
    if (!track) {
        Timer1->stop();
        UpdatePlayGlyphs();
        return;
    }
    // TrackBar1->setValue below emits valueChanged; the flag makes TrackBar1Change return at once,
    // which would otherwise position and show the same record a second time. The cases leave by
    // break, not return, so that the flag is cleared at the end.
    InTick = true;
    const int n = track->recordCount();
    const int recNo = track->recNo();
    const TGpsStep step =
        Forward ? GpsStepForward(recNo, n, Step, Repeat) : GpsStepBackward(recNo, n, Step, Repeat);
    switch (step.Action) {
    case TGpsStep::Show:
        GoToRecord(step.Record);
        TrackBar1->setValue(step.Record);
        ShowCurrentRecord();
        break;
    // Only the cursor moves; slider and labels stay until a later tick shows a record, counting on
    // from this position.
    case TGpsStep::Jump:
        GoToRecord(step.Record);
        break;
    case TGpsStep::Stop:
        Timer1->stop();
        UpdatePlayGlyphs();
        break;
    }
    InTick = false;
}

void TPlayerGPS::TrackBar1Change()
{
    if (InTick)
        return;
    GoToRecord(TrackBar1->value());
    ShowCurrentRecord();
}

// The direction is stored even when the click only pauses. During forward playback, a click on the
// backward button stops the timer and a second click starts it backwards; a click on the forward
// button instead goes on forwards.
void TPlayerGPS::Play(bool Forwards)
{
    Forward = Forwards;
    if (Timer1->isActive())
        Timer1->stop();
    else
        Timer1->start();
    UpdatePlayGlyphs();
}

void TPlayerGPS::SpeedButton2Click()
{
    Play(true);
}

void TPlayerGPS::SpeedButton4Click()
{
    Play(false);
}

void TPlayerGPS::SpeedButton6Click()
{
    Repeat = !Repeat;
    UpdatePlayGlyphs();
}

// A text that gives no usable interval, such as one half typed, leaves the last one in force.
// Edit3Change treats the step in the same way, and Timer1Timer picks it up at the next tick.
void TPlayerGPS::Edit1Change()
{
    if (const std::optional<int> interval = GpsIntervalValue(Edit1->text()))
        Timer1->setInterval(*interval);
}

void TPlayerGPS::Edit3Change()
{
    if (const std::optional<int> step = GpsStepValue(Edit3->text()))
        Step = *step;
}

void TPlayerGPS::FormHide()
{
    Timer1->stop();
    UpdatePlayGlyphs();
}

// Closing hides the window instead of deleting it, so playback ends here too and no tick moves the
// cursor unseen. Showing the window again does not start it.
void TPlayerGPS::hideEvent(QHideEvent* Event)
{
    FormHide();
    QWidget::hideEvent(Event);
}

void TPlayerGPS::SpeedButton7Click()
{
    const bool running = Timer1->isActive();
    TInOutManager* io = Controller();
    QString trip = Columns.Trip;
    // Whole days since 30 December 1899, the day count of OLE dates, in which 1 January 2000 is
    // 36526. The time of day does not enter into it.
    const double now =
        double(QDateTime(QDate(1899, 12, 30), QTime(0, 0)).daysTo(QDateTime::currentDateTime()));
    double dateFrom = now, dateTo = now, timeFrom = now, timeTo = now;
    if (io && io->ShowGpsFilterDialog(trip, dateFrom, dateTo, timeFrom, timeTo)) {
        const QString filter = GpsTripFilter(Columns.Trip, trip);
        // The slider returns to 1 while the old set of records still stands; its maximum has to
        // wait until the filter is on and the new count is known.
        TrackBar1->setMinimum(1);
        TrackBar1->setValue(1);
        // The filter text is set before filtering is switched on, so that the switch acts on the
        // new condition.
        MainManager->DataVexlor->SetDataSetProperty(TrackHandle, QStringLiteral("Filter"), filter);
        MainManager->DataVexlor->SetDataSetProperty(TrackHandle, QStringLiteral("Filtered"),
                                                    QStringLiteral("1"));
        vx::ado::Recordset* track = Track();
        const int count = track ? track->recordCount() : 0;
        TrackBar1->setMaximum(count > 1 ? count : 1);
        if (track && count > 0)
            track->first();
        Label2->setText(QString::number(count));
    }
    // Playback that ran at the click goes on if it has stopped in the meantime; playback that was
    // paused stays paused.
    if (running && !Timer1->isActive())
        Timer1->start();
}

// Copies the track's records into memory, puts the cursor back and then writes them in one go.
// Returns false without a track, or after a message when the writing reports an ADO error.
bool TPlayerGPS::SaveTrack(const QString& Name)
{
    vx::ado::Recordset* track = Track();
    if (!track)
        return false;
    const QString path = GpsSaveFileName(Name);
    // A database track goes under the fixed names, which every reader of tracks opens.
    const std::array<QString, 6> source = Columns.ToArray();
    std::array<QString, 6> fixed = TGpsColumns::Suggested();
    std::vector<vx::ado::Field> fields;
    std::vector<int> from;
    // A track with a trip or distance column has its known columns renamed, and other fields are
    // left out. Otherwise all fields go out under their own names; OpenTrack clears Distance for
    // XML tracks for this branch to tell them apart.
    const bool mapped = !Columns.Trip.isEmpty() || !Columns.Distance.isEmpty();
    if (mapped) {
        // fields and from grow together, so from[k] is the source index of fields[k]. Columns
        // missing in the track are skipped in both: if only source[1] is missing, position 1 of
        // both comes from source[2].
        for (size_t i = 0; i < source.size(); ++i) {
            const int field = source[i].isEmpty() ? -1 : track->fieldIndex(source[i]);
            if (field < 0)
                continue;
            vx::ado::Field f = track->field(field);
            f.name = fixed[i];
            fields.push_back(f);
            from.push_back(field);
        }
    } else {
        fields = track->fields();
        for (int i = 0; i < track->fieldCount(); ++i)
            from.push_back(i);
    }
    // The loop below leaves the shared cursor at eof; the number is kept so that GoToRecord can
    // bring playback back to its record.
    const int current = track->recNo();
    std::vector<std::vector<QVariant>> rows;
    for (track->first(); !track->eof(); track->next()) {
        std::vector<QVariant> row;
        row.reserve(from.size());
        for (int field : from)
            row.push_back(track->value(field));
        rows.push_back(std::move(row));
    }
    GoToRecord(current);
    // Pointers are taken only when rows is complete, since a push_back that reallocates would
    // leave earlier ones dangling. rows has to live until the write is done.
    std::vector<const std::vector<QVariant>*> pointers;
    for (const auto& row : rows)
        pointers.push_back(&row);
    try {
        vx::ado::writeRecordsetXml(path, fields, pointers);
        return true;
    } catch (const vx::ado::Error& e) {
        messageBox(this, e.message(), CaptionError, MB_OK | MB_ICONERROR);
        return false;
    }
}

void TPlayerGPS::SpeedButton5Click()
{
    const QString folder = GpsTrackFolderOrTell(this);
    if (folder.isEmpty())
        return;
    QFileDialog dialog(this, QString(), folder, GpsSaveFilter());
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    SaveTrack(dialog.selectedFiles().constFirst());
}

// Walks the track and writes a row only where the nearest place changes: the names A, A, B, A give
// rows 5, 6 and 7 with A, B and A. Returns the path of the workbook, or an empty text when there
// is no track or no workbook was produced.
QString TPlayerGPS::ExportItinerary()
{
    vx::ado::Recordset* track = Track();
    if (!track)
        return {};
    // The player stands still while the export walks the track.
    const bool running = Timer1->isActive();
    Timer1->stop();
    // The loop below processes events, so without this a click could start playback or open
    // another track while the export is using the cursor.
    setEnabled(false);
    // Declared outside the block because the progress dialog holds its address and has to be
    // destroyed first.
    std::atomic<std::uint8_t> cancel{0};
    QString written;
    {
        TVypProDlg progress(this);
        progress.setWindowTitle(QStringLiteral("Export"));
        progress.Label1->setText(QStringLiteral("Export jízdy do Excelu..."));
        progress.Label5->hide();
        progress.Label2->hide();
        // These are the progress dialog's timers, not the player's; the bar is moved by the loop
        // below instead.
        progress.Timer1->stop();
        progress.Timer2->stop();
        progress.SetCancelCell(&cancel);
        progress.show();

        TKV_Excel excel;
        if (excel.CreateInstance() == 1 && excel.NewWorkbook() == 1) {
            TInOutManager* io = Controller();
            excel.SetRangeValue(QStringLiteral("B1"), io ? io->GetFirmNameText() : QString());
            excel.FormatRange(QStringLiteral("B1"), 14, QStringLiteral("b"), QStringLiteral("0"),
                              QStringLiteral("0"));
            excel.SetRangeValue(QStringLiteral("H1"), QStringLiteral("Itinerář trasy"));
            excel.FormatRange(QStringLiteral("H1"), 14, QStringLiteral("b"), QStringLiteral("0"),
                              QStringLiteral("0"));
            const auto value = [track](const QString& Column) {
                const int field = Column.isEmpty() ? -1 : track->fieldIndex(Column);
                return field < 0 ? QVariant() : track->value(field);
            };
            const int n = track->recordCount();
            // Starts empty, so leading records with no place found write no row. An empty name
            // after a named place does count as a change and gets a row.
            QString previous;
            int row = 5;
            QElapsedTimer pump;
            pump.start();
            track->first();
            for (int i = 0; i < n && !track->eof(); ++i) {
                const QString lon = FormatDegMinSec(GpsValueText(value(Columns.Longitude)));
                const QString lat = FormatDegMinSec(GpsValueText(value(Columns.Latitude)));
                const QString name = SettlementAt(lat, lon);
                if (name != previous) {
                    const QVariant time = value(Columns.Time);
                    const std::optional<QDateTime> t = GpsTime(time);
                    const QString r = QString::number(row);
                    excel.SetRangeValue(QStringLiteral("B") + r, lon);
                    excel.SetRangeValue(QStringLiteral("C") + r, lat);
                    excel.SetRangeValue(QStringLiteral("E") + r, name);
                    excel.SetRangeValue(QStringLiteral("G") + r, GpsValueText(value(Columns.Speed)));
                    excel.SetRangeValue(QStringLiteral("H") + r,
                                        t ? vx::text::formatDateTime(*t) : GpsValueText(time));
                    previous = name;
                    ++row;
                }
                // Record i = 50 of n = 200 gives 25. The loop body runs only for n above 0, so the
                // division is defined, and the bar ends just below 100.
                progress.ProgressBar1->setValue(int(double(i) / n * 100));
                // Events are processed at most about every 50 ms, which keeps the window painted
                // and lets a cancel arrive without slowing each record.
                if (pump.elapsed() >= 50) {
                    progress.repaint();
                    QApplication::processEvents();
                    pump.restart();
                }
                track->next();
                // Cancelling ends only the walk; the rows written so far still go into the
                // workbook saved below.
                if (cancel.load() != 0)
                    break;
            }
            const QString folder = vx::planmap::ExportFolder(GetProgramDirectory());
            if (QFileInfo(folder).isDir() || QDir().mkpath(folder)) {
                // The target has to be set before Show, whose result of 1 decides whether its path
                // is returned.
                excel.SetTargetFile(vx::planmap::NewExportFile(folder, QStringLiteral("Itinerar"),
                                                               QDateTime::currentDateTime()));
                if (excel.Show() == 1)
                    written = excel.TargetFile();
            } else {
                messageBox(
                    this, QStringLiteral("Nelze vytvořit adresář.\n%1").arg(QDir::toNativeSeparators(folder)),
                    CaptionError, MB_OK | MB_ICONERROR);
            }
            excel.ReleaseInstance();
        }
    }
    // Reached after the block has destroyed the workbook object and the progress dialog, so the
    // player takes input again only when the export has let go of both.
    setEnabled(true);
    if (running)
        Timer1->start();
    return written;
}

void TPlayerGPS::SpeedButton3Click()
{
    ExportItinerary();
}
