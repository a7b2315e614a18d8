/*
 * Shows a report job page by page in a window with a toolbar for printing, paging, zoom, and
 * saving, loading and mailing a print backup. The PreviewControl holds the job, page number and
 * zoom; the buttons change them there and then read them back into the toolbar. Signals from the
 * control and the job refresh the toolbar while pages are still being generated. ShowLayoutPreview
 * runs the window as a blocking call, and closing it detaches the job before the caller continues.
 */
#include "vexmain/printing/TPreViewForm.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/database/utilities.h"
#include "vexmain/printing/previewpictures.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/helptopics.h"

#include "platform/report/engine/PreviewControl.h"
#include "platform/report/engine/ReportBackup.h"
#include "platform/report/engine/ReportPainter.h"
#include "platform/win/MessageBox.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

using vx::printing::PreviewPicture;
using vx::printing::PreviewPictureIcon;
using vx::report::ReportJob;
using namespace vx::win;

namespace {

const QString BackupFilter = QStringLiteral("Tisková záloha Vexlor (tzv) (*.tzv)");

// Creates a toolbar button and appends it, so the order of the calls is the order on screen.
// Without a caption the hint becomes the accessible name, as an icon alone gives a screen reader
// nothing to read.
QToolButton* Button(QToolBar* bar, const char* name, const QString& caption, const QString& hint,
                    std::optional<PreviewPicture> picture = std::nullopt)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setToolTip(hint);
    button->setStatusTip(hint);
    if (picture) {
        button->setIcon(PreviewPictureIcon(*picture));
        button->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    }
    if (!caption.isEmpty())
        button->setText(caption);
    else
        button->setAccessibleName(hint);
    bar->addWidget(button);
    return button;
}

} // namespace

// CustomizeWindowHint turns off the default title bar buttons, leaving those named here: the
// window can be closed, but has no minimise or maximise button.
TPreViewForm::TPreViewForm(QWidget* Owner)
    : QWidget(Owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("PreViewForm"));
    setWindowTitle(QStringLiteral("Náhled"));
    SetHelpContext(this, HelpPreview);

    Panel1 = new QToolBar(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setMovable(false);
    Panel1->setIconSize(QSize(16, 16));
    SpeedButton1 = Button(Panel1, "SpeedButton1", QStringLiteral("Tisk"),
                          QStringLiteral("Vytiskne tiskovou sestavu..."), PreviewPicture::Print);
    SpeedButton9 = Button(Panel1, "SpeedButton9", QStringLiteral("Nastavení..."),
                          QStringLiteral("Nastavení tisku..."), PreviewPicture::PrintSetup);
    Panel1->addSeparator();
    SpeedButton2 =
        Button(Panel1, "SpeedButton2", QStringLiteral("<<"), QStringLiteral("Přejít na první stránku..."));
    SpeedButton3 = Button(Panel1, "SpeedButton3", QStringLiteral("<"),
                          QStringLiteral("Vrátit se o jednu stránku zpět..."));
    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setMinimumWidth(60);
    Panel1->addWidget(Label1);
    SpeedButton4 =
        Button(Panel1, "SpeedButton4", QStringLiteral(">"), QStringLiteral("Přejít na další stránku..."));
    SpeedButton5 =
        Button(Panel1, "SpeedButton5", QStringLiteral(">>"), QStringLiteral("Přejít na poslední stránku..."));
    Panel1->addSeparator();
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // A zoom typed by hand, such as 110, is applied without being added to the list.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setToolTip(QStringLiteral("Změna měřítka..."));
    for (int zoom : {25, 33, 50, 66, 75, 100, 125, 133, 150, 166, 175, 200})
        ComboBox1->addItem(QString::number(zoom));
    ComboBox1->setCurrentText(QStringLiteral("100"));
    Panel1->addWidget(ComboBox1);
    SpeedButton6 =
        Button(Panel1, "SpeedButton6", QString(), QStringLiteral("Zvětšení..."), PreviewPicture::ZoomIn);
    SpeedButton7 =
        Button(Panel1, "SpeedButton7", QString(), QStringLiteral("Zmenšení..."), PreviewPicture::ZoomOut);
    SpeedButton10 = Button(Panel1, "SpeedButton10", QString(), QStringLiteral("Zobrazit celou stránku..."),
                           PreviewPicture::WholePage);
    SpeedButton11 = Button(Panel1, "SpeedButton11", QString(), QStringLiteral("Šířka stránky..."),
                           PreviewPicture::PageWidth);
    Panel1->addSeparator();
    SpeedButton12 = Button(Panel1, "SpeedButton12", QString(), QStringLiteral("Uložit tiskovou sestavu..."),
                           PreviewPicture::Save);
    SpeedButton13 = Button(Panel1, "SpeedButton13", QString(),
                           QStringLiteral("Načte tiskovou sestavu ze souboru..."), PreviewPicture::Open);
    SpeedButton14 = Button(Panel1, "SpeedButton14", QString(),
                           QStringLiteral("Odešle tiskovou sestavu emailem..."), PreviewPicture::Mail);
    // Without a window manager the window has no title bar to close it by: a button and Escape.
    Panel1->addSeparator();
    SpeedButtonZavrit =
        Button(Panel1, "SpeedButtonZavrit", QStringLiteral("Zavřít"), QStringLiteral("Zavře náhled (Esc)"));
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("ShortcutZavrit"));
    connect(escape, &QShortcut::activated, this, [this] { close(); });

    QRPreview1 = new vx::report::PreviewControl(this);
    QRPreview1->setObjectName(QStringLiteral("QRPreview1"));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    // The stretch factor gives the preview all the height that the toolbar and status bar do not
    // need.
    layout->addWidget(QRPreview1, 1);
    layout->addWidget(StatusBar1);

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton9, &QToolButton::clicked, this, [this] { SpeedButton9Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
    connect(SpeedButton7, &QToolButton::clicked, this, [this] { SpeedButton7Click(); });
    connect(SpeedButton10, &QToolButton::clicked, this, [this] { SpeedButton10Click(); });
    connect(SpeedButton11, &QToolButton::clicked, this, [this] { SpeedButton11Click(); });
    connect(SpeedButton12, &QToolButton::clicked, this, [this] { SpeedButton12Click(); });
    connect(SpeedButton13, &QToolButton::clicked, this, [this] { SpeedButton13Click(); });
    connect(SpeedButton14, &QToolButton::clicked, this, [this] { SpeedButton14Click(); });
    connect(SpeedButtonZavrit, &QToolButton::clicked, this, [this] { close(); });
    // Connected after the initial "100" was set, so filling the box does not already change the
    // zoom of the control.
    connect(ComboBox1, &QComboBox::editTextChanged, this,
            [this](const QString& text) { ComboBox1Change(text); });
    // A value chosen from the list, or Enter: the box then shows the zoom the control took.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1KeyPress(); });
    // Covers a typed zoom that matches no entry of the list.
    connect(ComboBox1->lineEdit(), &QLineEdit::returnPressed, this, [this] { ComboBox1KeyPress(); });
    connect(QRPreview1, &vx::report::PreviewControl::PageAvailable, this,
            [this](int page) { QRPreview1PageAvailable(page); });
    // A new set of pages changes both the page count and whether the job is finished, so both
    // groups of buttons are refreshed.
    connect(QRPreview1, &vx::report::PreviewControl::PagesReset, this, [this] {
        UpdatePageControls();
        UpdateJobButtons();
    });
    // No job is set yet; this disables saving and mailing from the start.
    UpdatePageControls();
    UpdateJobButtons();
}

TPreViewForm::~TPreViewForm() = default;

// Exchanges the job shown; null detaches the present one. The connections to the old job are cut
// first, so its later signals do not reach this form, and setting the same job again does not
// connect it twice.
void TPreViewForm::SetJob(ReportJob* Job)
{
    if (ReportJob* old = QRPreview1->Job())
        disconnect(old, nullptr, this, nullptr);
    QRPreview1->SetJob(Job);
    if (Job)
        connect(Job, &ReportJob::Finished, this, [this] { UpdateJobButtons(); });
    UpdatePageControls();
    UpdateJobButtons();
}

ReportJob* TPreViewForm::Job() const
{
    return QRPreview1->Job();
}

void TPreViewForm::FormActivate()
{
    UpdatePageControls();
}

// Detaches the job, so the preview does not refer to it once the window is closed and the job's
// owner may free it.
void TPreViewForm::FormClose()
{
    SetJob(nullptr);
}

void TPreViewForm::QRPreview1PageAvailable(int /*PageNum*/)
{
    UpdatePageControls();
}

// Recomputes the paging buttons and the page label from the control. It has to run after each
// change of page or page count, since the buttons keep no state of their own.
void TPreViewForm::UpdatePageControls()
{
    const int page = QRPreview1->PageNumber();
    const int count = QRPreview1->PageCount();
    // A count of 0 means that no page is ready. Page 1 would then differ from the count and enable
    // the forward buttons with nowhere to go.
    const bool forward = page != count && count != 0;
    SpeedButton4->setEnabled(forward);
    SpeedButton5->setEnabled(forward);
    SpeedButton2->setEnabled(page != 1);
    SpeedButton3->setEnabled(page != 1);
    // Shows at least one page in total, so an empty preview on page 1 reads "1/1" and not "1/0".
    Label1->setText(QStringLiteral("%1/%2").arg(page).arg(count < 1 ? 1 : count));
}

// Saving and mailing write the complete job, so both wait until it is finished. Printing stays
// enabled, and its handler returns when there is no job.
void TPreViewForm::UpdateJobButtons()
{
    const ReportJob* job = Job();
    const bool finished = job && job->IsFinished();
    SpeedButton12->setEnabled(finished);
    SpeedButton14->setEnabled(finished);
}

// Setting the text fires editTextChanged at once, which would call ComboBox1Change and set the
// zoom a second time. The flag makes that handler ignore the change.
void TPreViewForm::ShowZoom()
{
    ShowingZoom = true;
    ComboBox1->setCurrentText(QString::number(QRPreview1->Zoom()));
    ShowingZoom = false;
}

// Applies the zoom with each keystroke: typing 150 passes 1, 15 and then 150 to the control. A
// text that is no whole number, such as an emptied box, leaves the zoom alone.
void TPreViewForm::ComboBox1Change(const QString& Text)
{
    // Typing keeps the text as typed; Enter shows what the control took.
    if (!ShowingZoom && IsIntegerText(Text))
        QRPreview1->SetZoom(Text.toInt());
}

// Sets the zoom and then writes the control's value back, which may differ from the text if the
// control did not take it as given.
void TPreViewForm::ComboBox1KeyPress()
{
    const QString text = ComboBox1->currentText();
    if (!IsIntegerText(text))
        return;
    QRPreview1->SetZoom(text.toInt());
    ShowZoom();
}

void TPreViewForm::SpeedButton2Click()
{
    QRPreview1->SetPageNumber(1);
    UpdatePageControls();
}

// Asks for the page before the current one. UpdatePageControls disables this button on page 1, so
// a click does not ask for page 0.
void TPreViewForm::SpeedButton3Click()
{
    QRPreview1->SetPageNumber(QRPreview1->PageNumber() - 1);
    UpdatePageControls();
}

void TPreViewForm::SpeedButton4Click()
{
    QRPreview1->SetPageNumber(QRPreview1->PageNumber() + 1);
    UpdatePageControls();
}

// Goes to the last page available at this moment; while the job is still running, more pages may
// follow it.
void TPreViewForm::SpeedButton5Click()
{
    QRPreview1->SetPageNumber(QRPreview1->PageCount());
    UpdatePageControls();
}

// Steps by ten from the zoom in effect, not from the text in the box, so an unfinished entry there
// has no influence: 133 becomes 143.
void TPreViewForm::SpeedButton6Click()
{
    QRPreview1->SetZoom(QRPreview1->Zoom() + 10);
    ShowZoom();
}

void TPreViewForm::SpeedButton7Click()
{
    QRPreview1->SetZoom(QRPreview1->Zoom() - 10);
    ShowZoom();
}

// The control works out the factor itself, so the box can show a number that is not in its list.
void TPreViewForm::SpeedButton10Click()
{
    QRPreview1->ZoomToFit();
    ShowZoom();
}

void TPreViewForm::SpeedButton11Click()
{
    QRPreview1->ZoomToWidth();
    ShowZoom();
}

// The printer for pages loaded from a backup, made on first use and then kept, so choices from the
// print dialog carry over to the next print. Its paper follows the first page of the job.
QPrinter& TPreViewForm::Printer()
{
    if (!StoredPagesPrinter) {
        StoredPagesPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Full page puts the origin at the edge of the paper instead of at the printer's margins.
        StoredPagesPrinter->setFullPage(true);
        if (const ReportJob* job = Job(); job && job->PageCount() > 0)
            StoredPagesPrinter->setPageLayout(vx::report::PaperLayout(job->Page(0).Size));
    }
    return *StoredPagesPrinter;
}

void TPreViewForm::SpeedButton1Click()
{
    ReportJob* job = Job();
    if (!job)
        return;
    // A report prints its job again for the printer chosen; loaded pages print as they are.
    if (job->Source()) {
        job->Source()->Print(this);
        return;
    }
    QPrinter& printer = Printer();
    printer.setDocName(job->Title());
    // The dialog edits the kept printer directly, so PrintJob below prints with the settings
    // chosen in it.
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Tisk"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    vx::report::PrintJob(*job, printer);
}

void TPreViewForm::SpeedButton9Click()
{
    // Loaded pages have no printer setup.
    if (ReportJob* job = Job(); job && job->Source())
        job->Source()->PrinterSetup(this);
}

// Runs the file dialog for saving or loading and returns the chosen path. An empty text covers
// cancelling, an empty selection and a path without a file name, so callers test for that alone.
QString TPreViewForm::RunFileDialog(const char* Name, bool Save)
{
    QFileDialog dialog(this);
    dialog.setObjectName(QString::fromLatin1(Name));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // An existing backup is replaced without a question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(BackupFilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    // A path ending in a separator has an empty file name part and is treated like a cancel.
    const QString chosen = dialog.selectedFiles().first();
    // A folder is no file name.
    return QFileInfo(chosen).fileName().isEmpty() ? QString() : chosen;
}

// Adds the extension unless the name already ends with it in any letter case: "plan.TZV" stays,
// and "plan.pdf" becomes "plan.pdf.tzv".
QString TPreViewForm::BackupFileName(const QString& Chosen)
{
    if (Chosen.right(4).toUpper() == QLatin1String(".TZV"))
        return Chosen;
    return Chosen + QStringLiteral(".tzv");
}

// The name is fixed, so each mailing writes its backup to the same path in the program directory.
QString TPreViewForm::MailBackupPath()
{
    return QDir(GetProgramDirectory()).filePath(QStringLiteral("Tisk.tzv"));
}

void TPreViewForm::ShowError(const QString& Text)
{
    messageBox(this, Text, CaptionError, MB_OK | MB_ICONERROR);
}

// False has two meanings for the user: a missing or unfinished job returns silently, while a
// failed write has already been shown in a box.
bool TPreViewForm::SaveBackup(const QString& Path)
{
    const ReportJob* job = Job();
    // Pages still being generated are not saved (the commands wait for the job).
    if (!job || !job->IsFinished())
        return false;
    QString error;
    if (!vx::report::SavePrintBackup(*job, Path, &error)) {
        ShowError(error);
        return false;
    }
    return true;
}

void TPreViewForm::SpeedButton12Click()
{
    const QString chosen = RunFileDialog("SaveDialog1", true);
    if (chosen.isEmpty())
        return;
    SaveBackup(BackupFileName(chosen));
}

// Loads a backup into the job already on display, so without a job there is nothing to load into
// and the command does nothing.
void TPreViewForm::SpeedButton13Click()
{
    ReportJob* job = Job();
    if (!job)
        return;
    const QString chosen = RunFileDialog("OpenDialog1", false);
    if (chosen.isEmpty())
        return;
    QString error;
    if (!vx::report::LoadPrintBackup(*job, chosen, &error)) {
        ShowError(error);
        return;
    }
    // The kept printer took its paper from the earlier pages; dropping it lets Printer() take the
    // size of the loaded ones at the next print.
    StoredPagesPrinter.reset();
    QRPreview1->SetPageNumber(1);
    // The preview may already be on page 1, so the repaint is requested explicitly to replace the
    // old picture.
    QRPreview1->viewport()->update();
    UpdatePageControls();
    UpdateJobButtons();
}

// Each step can end the command: the question, the missing controller, an empty choice of
// recipients or a failed save. The backup is written after the recipients are known, so a
// cancelled choice leaves no file behind, and before the mail dialog, which receives its path.
void TPreViewForm::SpeedButton14Click()
{
    if (messageBox(this, QStringLiteral("Přejete si tiskovou sestavu odeslat elektronickou poštou?"),
                   CaptionQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    TInOutManager* io = Controller();
    if (!io)
        return;
    const QString recipients = io->PickMailRecipients();
    if (recipients.isEmpty())
        return;
    const QString path = MailBackupPath();
    if (!SaveBackup(path))
        return;
    io->ShowPrefilledMailDialog(recipients, QString(), QStringLiteral("Tisk"), QString(), path, 1);
}

void TPreViewForm::changeEvent(QEvent* Event)
{
    QWidget::changeEvent(Event);
    // The event arrives when the window gains and when it loses activation; the second test picks
    // out the gain.
    if (Event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// The job is detached before Closed runs, because that callback can end the wait in
// ShowLayoutPreview, whose caller may then free the job. Closed may be unset when the form is used
// without that function.
void TPreViewForm::closeEvent(QCloseEvent* Event)
{
    FormClose();
    Event->accept();
    if (Closed)
        Closed();
}

// Returns once the window is closed or destroyed. Job is held by reference and has to live until
// then.
void ShowLayoutPreview(QWidget* Owner, ReportJob& Job)
{
    // The form deletes itself on close and can also go with its owner, so it is held by a guarded
    // pointer that turns null.
    QPointer<TPreViewForm> form = new TPreViewForm(Owner);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->SetJob(&Job);
    // Without a window manager a maximised window keeps its size: it takes the screen then.
    if (QScreen* screen = form->screen())
        form->setGeometry(screen->availableGeometry());
    form->showMaximized();
    // The window is freed only after this loop has returned (a deferred delete waits for the
    // loop it was posted in), so its closing ends the wait; so does its owner's end.
    QEventLoop loop;
    // The callback refers to the local loop, which is still running when the window closes. The
    // destroyed signal below covers an end without a close event, which would otherwise leave the
    // wait without an end.
    form->Closed = [&loop] { loop.quit(); };
    QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
}
