#pragma once
// The preview control: one page of an attached print job at a time, on a grey ground, scrolled
// when it is larger than the control. Zoom 100 shows the paper at its real size on the screen.
// Pages that come while the job is being generated are announced; pages put in from elsewhere
// (a print backup) are shown at once. The control does not own the job.

#include "platform/report/engine/ReportJob.h"

#include <QImage>
#include <QPointer>
#include <QScrollArea>

namespace vx::report {

class PreviewControl : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int MinimumZoom = 10;
    static constexpr int MaximumZoom = 400;

    explicit PreviewControl(QWidget* parent = nullptr);
    ~PreviewControl() override;

    // Attaching shows page 1; null detaches.
    void SetJob(ReportJob* job);
    ReportJob* Job() const { return job_; }
    int PageCount() const { return job_ ? job_->PageCount() : 0; }

    // From 1; a number past the pages shows the last page, below 1 the first.
    int PageNumber() const { return pageNumber_; }
    void SetPageNumber(int number);

    // In percent, kept within MinimumZoom and MaximumZoom.
    int Zoom() const { return zoom_; }
    void SetZoom(int percent);
    // The whole page in the control; the page's width in the control.
    void ZoomToFit();
    void ZoomToWidth();

    // The current page as shown, at the zoom (for tests and screenshots); null without a page.
    QImage PageImage() const;

signals:
    // A page of the job became available: its number.
    void PageAvailable(int pageNumber);
    // The job's pages were dropped or replaced.
    void PagesReset();

private:
    class Sheet;

    void JobPageAdded(int pageCount);
    void JobPagesReset();
    // The page shown, or null.
    const ReportPage* CurrentPage() const;
    // The paper of the current page (A4 without one) in pixels at zoom 100.
    QSizeF PaperPixels() const;
    void Relayout();

    QPointer<ReportJob> job_;
    QMetaObject::Connection added_, reset_, finished_;
    Sheet* sheet_ = nullptr;
    int pageNumber_ = 1;
    int zoom_ = 100;
};

} // namespace vx::report
