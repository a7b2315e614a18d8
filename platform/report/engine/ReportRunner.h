#pragma once
// Running a report of a layout: generating its print job, at once or page by page on the event
// loop; previewing it through a hook the caller sets; printing it with the printer dialog and
// the page setup; writing it as a PDF file. The report and its data objects stay the caller's;
// the runner keeps the printer and the job it is generating.

#include "platform/report/engine/ReportJob.h"

#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace vx::report {

class ReportData;
class TQuickRep;

// Shows the job (its pages come while it is shown) and returns when the preview has ended.
using PreviewHook = std::function<void(ReportJob& job)>;

class ReportRunner : public ReportJobSource {
public:
    // data may be null: a report without data objects.
    ReportRunner(TQuickRep& report, ReportData* data);
    ~ReportRunner() override;
    ReportRunner(const ReportRunner&) = delete;
    ReportRunner& operator=(const ReportRunner&) = delete;

    TQuickRep& Report() const { return report_; }
    ReportData* Data() const { return data_; }
    // The report's title: the job's and the printer's document name.
    QString Title() const;

    // The job's pages dropped, then every page generated before returning; the job finished.
    // A job being generated on the event loop gets its remaining pages first.
    void Generate(ReportJob& job);
    std::unique_ptr<ReportJob> Prepare();
    // The job's pages dropped, then generated on the event loop, each page announced as it is
    // done; the job finishes at the end. Another generation under way stops first.
    void StartGeneration(ReportJob& job);
    bool IsGenerating() const;
    void StopGeneration();

    void SetPreviewHook(PreviewHook hook) { previewHook_ = std::move(hook); }
    const PreviewHook& GetPreviewHook() const { return previewHook_; }
    // A job of the report's title, generated while the hook shows it; returns when the hook has
    // returned. False, reported, without a hook.
    bool Preview();

    // False, with the fault reported, when the file cannot be written or the report has no page.
    bool ExportPdf(const QString& path);

    // The printer the runner keeps; at first use set to the report's paper and title.
    QPrinter& Printer();
    // The pages generated for the printer and printed on it.
    bool PrintTo(QPrinter& printer);
    bool Print(QWidget* parent) override;
    // As Print, the printer dialog placed by the caller before it is shown.
    bool Print(QWidget* parent, const std::function<void(QWidget& dialog)>& place);
    // The page setup of the printer; for a PDF file (no printer of the system) a message.
    bool PrinterSetup(QWidget* parent) override;

private:
    class Generation;

    TQuickRep& report_;
    ReportData* data_;
    PreviewHook previewHook_;
    std::unique_ptr<Generation> generation_;
    std::unique_ptr<QPrinter> printer_;
};

} // namespace vx::report
