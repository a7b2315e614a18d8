#pragma once
// A print job: the title (the printer's document name) and the pages a report generates into
// it, one by one; a preview shows the pages as they come and learns when the job has finished.
// A job made by a report knows its source, which prints the report again for a printer; pages
// put in from elsewhere (a print backup) have none.

#include "platform/report/engine/ReportPage.h"

#include <QObject>
#include <QString>

#include <vector>

class QWidget;

namespace vx::report {

class ReportJobSource {
public:
    virtual ~ReportJobSource();
    // The printer dialog, then the pages generated again for the printer chosen; false when
    // the dialog is cancelled or printing fails (the fault reported).
    virtual bool Print(QWidget* parent) = 0;
    // The page setup dialog of the source's printer; false when cancelled.
    virtual bool PrinterSetup(QWidget* parent) = 0;
};

class ReportJob : public QObject {
    Q_OBJECT
public:
    explicit ReportJob(const QString& title = QString(), QObject* parent = nullptr);
    ~ReportJob() override;

    const QString& Title() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }

    int PageCount() const { return int(pages_.size()); }
    // By index from 0.
    const ReportPage& Page(int index) const { return pages_[std::size_t(index)]; }
    const std::vector<ReportPage>& Pages() const { return pages_; }
    bool IsFinished() const { return finished_; }

    ReportJobSource* Source() const { return source_; }
    void SetSource(ReportJobSource* source) { source_ = source; }

    // The generator's side.
    void AddPage(ReportPage page);
    void Finish();
    // Drops the pages; the job is unfinished again.
    void Clear();
    // The pages of a print backup: the old ones dropped, the job finished and without source.
    void ReplacePages(std::vector<ReportPage> pages);

signals:
    void PageAdded(int pageCount);
    void Finished();
    // The pages were dropped or replaced.
    void PagesReset();

private:
    QString title_;
    std::vector<ReportPage> pages_;
    bool finished_ = false;
    ReportJobSource* source_ = nullptr;
};

// Runs the event loop until the job has finished; false when the time ran out first.
bool WaitForJob(ReportJob& job, int timeoutMilliseconds);

} // namespace vx::report
