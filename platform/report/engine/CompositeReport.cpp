/*
 * Runs several reports through one shared PageComposer, so that a report can go on filling the
 * page the one before it left open. Generate is the path behind Prepare, PrintTo and the preview,
 * and each run gathers the reports again before it fills and finishes the job. The generators are
 * linked backwards through SetBefore, and a page still open at the end is closed by its owner.
 */
#include "platform/report/engine/CompositeReport.h"

#include "platform/report/ReportErrors.h"
#include "platform/report/TQuickRep.h"
#include "platform/report/engine/ReportGenerator.h"
#include "platform/report/engine/ReportPainter.h"

#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace vx::report {

CompositeReport::CompositeReport(QString title) : title_(std::move(title)) {}

// Defined here because the header only forward-declares QPrinter, and unique_ptr needs the
// complete type to delete it.
CompositeReport::~CompositeReport() = default;

void CompositeReport::Add(TQuickRep& report, ReportData* data)
{
    reports_.push_back(Entry{&report, data});
}

void CompositeReport::Generate(ReportJob& job)
{
    // Only what the callback adds is generated: entries put in through Add before this call are
    // dropped.
    reports_.clear();
    if (addReports_)
        addReports_(*this);
    job.Clear();
    job.SetTitle(title_);
    job.SetSource(nullptr);
    PageComposer composer(job);
    // The generators are kept to the end, as SetBefore and pageOwner point at earlier ones; a
    // growing vector moves the unique_ptrs, not the generators.
    std::vector<std::unique_ptr<ReportGenerator>> generators;
    ReportGenerator* pageOwner = nullptr;
    for (std::size_t i = 0; i < reports_.size(); ++i) {
        auto generator = std::make_unique<ReportGenerator>(*reports_[i].Report, reports_[i].Data, composer);
        generator->SetFollowed(i + 1 < reports_.size());
        generator->SetBefore(generators.empty() ? nullptr : generators.back().get());
        generator->Run();
        // A later report that leaves no page open does not displace an earlier owner.
        if (generator->LeftPageOpen())
            pageOwner = generator.get();
        generators.push_back(std::move(generator));
    }
    // The last page open is closed by the report that left it so (its footer at the foot).
    if (composer.HasPage() && pageOwner)
        pageOwner->ClosePage();
    composer.EndPage();
    job.Finish();
}

std::unique_ptr<ReportJob> CompositeReport::Prepare()
{
    auto job = std::make_unique<ReportJob>(title_);
    Generate(*job);
    return job;
}

bool CompositeReport::PrintTo(QPrinter& printer)
{
    ReportJob job(title_);
    Generate(job);
    // A composite without reports shows no page in the preview, and prints nothing.
    return job.PageCount() == 0 || PrintJob(job, printer);
}

QPrinter& CompositeReport::Printer()
{
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        printer_->setFullPage(true);
    }
    // Set on each call, as the title may have changed since the printer was made.
    printer_->setDocName(title_);
    return *printer_;
}

void CompositeReport::Preview(QWidget* parent)
{
    QPrintPreviewDialog dialog(&Printer(), parent);
    dialog.setObjectName(QStringLiteral("StandardPreview"));
    if (!title_.isEmpty())
        dialog.setWindowTitle(title_);
    // The pages stand as the first page of the reports stands (a landscape layout on landscape
    // paper), until the user sets the page otherwise in the preview.
    bool laidOut = false;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [this, &laidOut](QPrinter* printer) {
                         ReportJob job(title_);
                         Generate(job);
                         // An empty generation leaves laidOut false, so the first one with pages
                         // sets the paper.
                         if (job.PageCount() == 0)
                             return;
                         if (!laidOut)
                             printer->setPageLayout(PaperLayout(job.Page(0).Size));
                         laidOut = true;
                         PrintJob(job, *printer);
                     });
    dialog.exec();
}

void PreviewReport(TQuickRep& report, ReportData* data, QWidget* parent)
{
    CompositeReport composite(report.ReportTitle());
    // The references stay valid because Preview returns only after the dialog closes.
    composite.SetAddReports([&](CompositeReport& c) { c.Add(report, data); });
    composite.Preview(parent);
}

} // namespace vx::report
