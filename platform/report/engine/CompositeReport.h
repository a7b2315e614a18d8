#pragma once
// A composite report: reports printed one after the other as one job, each continuing on the
// page where the one before ended unless a band of it forces a new page, with page numbers
// running on. The add-reports callback gathers the reports anew at every generation (the
// preview, and printing from it), so that each prints what the database holds then. The job
// bears the composite's title. The reports and their data objects stay the caller's.
//
// The standard preview is Qt's print preview over the composite: it generates the pages for
// the preview and again for the printer when the user prints from it.

#include "platform/report/engine/ReportJob.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPrinter;
class QWidget;

namespace vx::report {

class ReportData;
class TQuickRep;

class CompositeReport {
public:
    struct Entry {
        TQuickRep* Report = nullptr;
        ReportData* Data = nullptr;
    };
    using AddReports = std::function<void(CompositeReport& composite)>;

    explicit CompositeReport(QString title = QString());
    ~CompositeReport();
    CompositeReport(const CompositeReport&) = delete;
    CompositeReport& operator=(const CompositeReport&) = delete;

    const QString& Title() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }
    void SetAddReports(AddReports callback) { addReports_ = std::move(callback); }

    // The reports of the generation under way; data may be null.
    void Add(TQuickRep& report, ReportData* data);
    const std::vector<Entry>& Reports() const { return reports_; }

    // The list emptied, the callback called, then every report generated into the job.
    void Generate(ReportJob& job);
    std::unique_ptr<ReportJob> Prepare();
    // Generated again and printed on the printer; false, reported, when it fails.
    bool PrintTo(QPrinter& printer);

    // The printer of the preview: A4 portrait until the user changes it there.
    QPrinter& Printer();
    // Qt's print preview over the composite; returns when it closes.
    void Preview(QWidget* parent = nullptr);

private:
    QString title_;
    AddReports addReports_;
    std::vector<Entry> reports_;
    std::unique_ptr<QPrinter> printer_;
};

// The standard preview of one report (a composite of it alone, titled as the report).
void PreviewReport(TQuickRep& report, ReportData* data, QWidget* parent = nullptr);

} // namespace vx::report
