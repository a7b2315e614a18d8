/*
 * Turns a report layout and its data into a print job's pages, and sends that job to a preview, a
 * PDF file or a printer. Both ways of generating drive a ReportGenerator that writes through a
 * PageComposer into the job: Generate runs it to the end, StartGeneration in slices on the event
 * loop. Export and printing build a fresh job through Prepare, while Preview fills its job as the
 * hook shows it. The runner holds at most one sliced run, and one printer shared by the print and
 * page setup dialogs.
 */
#include "platform/report/engine/ReportRunner.h"

#include "platform/report/ReportErrors.h"
#include "platform/report/engine/ReportGenerator.h"
#include "platform/report/engine/ReportPainter.h"
#include "platform/report/TQuickRep.h"

#include <QElapsedTimer>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

namespace vx::report {

// A run on the event loop: steps until a page is done or a slice of time has passed, then the
// next slice queued, so the program stays responsive and a preview shows each page.
class ReportRunner::Generation : public QObject {
public:
    Generation(ReportRunner& runner, ReportJob& job)
        : runner_(runner), job_(&job), composer_(job), generator_(runner.report_, runner.data_, composer_)
    {
        // This object is the timer's context, so destroying the Generation also drops a slice
        // still queued.
        QTimer::singleShot(0, this, [this] { Slice(); });
    }

    bool IsRunning() const { return running_; }

    // The rest of the pages at once.
    void Complete()
    {
        if (!running_ || !job_ || job_->Source() != &runner_)
            return;
        while (generator_.Step()) {
        }
        // Cleared before Finish, so that anything Finish sets off already sees IsGenerating as
        // false.
        running_ = false;
        job_->Finish();
    }

private:
    void Slice()
    {
        // The job was deleted, or took pages from elsewhere (a print backup).
        if (!job_ || job_->Source() != &runner_) {
            running_ = false;
            return;
        }
        QElapsedTimer clock;
        clock.start();
        const int pages = job_->PageCount();
        bool more = true;
        // With 3 pages at the start, the slice ends as soon as a step makes the count 4, even
        // after a few milliseconds. The clock is read only between steps, so one long step can run
        // past 50 ms.
        while (more && job_->PageCount() == pages && clock.elapsed() < 50)
            more = generator_.Step();
        if (!more) {
            running_ = false;
            job_->Finish();
            return;
        }
        QTimer::singleShot(0, this, [this] { Slice(); });
    }

    ReportRunner& runner_;
    QPointer<ReportJob> job_;
    // Declared before generator_, which is constructed with a reference to it.
    PageComposer composer_;
    ReportGenerator generator_;
    bool running_ = true;
};

ReportRunner::ReportRunner(TQuickRep& report, ReportData* data) : report_(report), data_(data) {}

// Defined here, where Generation and QPrinter are complete types, as their unique_ptr members
// need.
ReportRunner::~ReportRunner() = default;

QString ReportRunner::Title() const
{
    return report_.ReportTitle();
}

void ReportRunner::Generate(ReportJob& job)
{
    // The data objects' rows serve one run at a time: a job being generated (a preview) gets
    // its remaining pages first.
    if (generation_) {
        generation_->Complete();
        generation_.reset();
    }
    job.Clear();
    job.SetTitle(Title());
    job.SetSource(this);
    PageComposer composer(job);
    ReportGenerator(report_, data_, composer).Run();
    job.Finish();
}

std::unique_ptr<ReportJob> ReportRunner::Prepare()
{
    auto job = std::make_unique<ReportJob>(Title());
    Generate(*job);
    return job;
}

void ReportRunner::StartGeneration(ReportJob& job)
{
    StopGeneration();
    job.Clear();
    job.SetTitle(Title());
    // Slice gives up when the job's source is another object, so the source is set before the
    // first slice can run.
    job.SetSource(this);
    generation_ = std::make_unique<Generation>(*this, job);
}

bool ReportRunner::IsGenerating() const
{
    // A finished Generation stays in generation_ until it is replaced or reset, so the pointer
    // alone does not tell.
    return generation_ && generation_->IsRunning();
}

void ReportRunner::StopGeneration()
{
    generation_.reset();
}

bool ReportRunner::Preview()
{
    if (!previewHook_) {
        reportError(QStringLiteral("Sestavu %1 nelze zobrazit: náhled není k dispozici.").arg(Title()));
        return false;
    }
    ReportJob job(Title());
    StartGeneration(job);
    previewHook_(job);
    // The job is local, so its run must end before it goes out of scope, even if the preview
    // closed early.
    StopGeneration();
    return true;
}

bool ReportRunner::ExportPdf(const QString& path)
{
    const std::unique_ptr<ReportJob> job = Prepare();
    QString error;
    if (!WritePdf(*job, path, &error)) {
        reportError(error);
        return false;
    }
    return true;
}

QPrinter& ReportRunner::Printer()
{
    // Paper is set only at creation, so choices made later in the dialogs last; the document name
    // is renewed at each call.
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setPageLayout(PaperLayout(ReportPageGeometry(report_).Size));
        printer_->setFullPage(true);
    }
    printer_->setDocName(Title());
    return *printer_;
}

bool ReportRunner::PrintTo(QPrinter& printer)
{
    // The temporary job lives until the full expression ends, thus through the whole of PrintJob.
    return PrintJob(*Prepare(), printer);
}

bool ReportRunner::Print(QWidget* parent)
{
    return Print(parent, {});
}

bool ReportRunner::Print(QWidget* parent, const std::function<void(QWidget& dialog)>& place)
{
    QPrintDialog dialog(&Printer(), parent);
    dialog.setWindowTitle(QStringLiteral("Tisk"));
    if (place)
        place(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return PrintTo(Printer());
}

bool ReportRunner::PrinterSetup(QWidget* parent)
{
    // The page setup works on printers of the system only.
    if (Printer().outputFormat() != QPrinter::NativeFormat) {
        reportError(QStringLiteral("Nastavení stránky lze měnit jen u tiskárny systému; tisk do souboru PDF "
                                   "má stránku sestavy %1.")
                        .arg(Title()));
        return false;
    }
    QPageSetupDialog dialog(&Printer(), parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace vx::report
