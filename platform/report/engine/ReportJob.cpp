/*
 * Keeps the pages of a print job and signals each change to them. Pages arrive through AddPage;
 * Finish then puts the total in place of the page count marks, since it is not known while pages
 * still come, and announces the end. WaitForJob runs a local event loop until that announcement or
 * the timeout.
 */
#include "platform/report/engine/ReportJob.h"

#include "platform/report/engine/ReportText.h"

#include <QEventLoop>
#include <QTimer>

namespace vx::report {

ReportJobSource::~ReportJobSource() = default;

ReportJob::ReportJob(const QString& title, QObject* parent) : QObject(parent), title_(title) {}

ReportJob::~ReportJob() = default;

void ReportJob::AddPage(ReportPage page)
{
    pages_.push_back(std::move(page));
    emit PageAdded(PageCount());
}

void ReportJob::Finish()
{
    if (finished_)
        return;
    finished_ = true;
    // The page count where an expression asked for it.
    const QString count = QString::number(pages_.size());
    for (ReportPage& page : pages_)
        for (PageItem& item : page.Items)
            if (item.Kind == PageItemKind::Text && item.Text.contains(PageCountMark)) {
                item.Text.replace(PageCountMark, count);
                // The count has another length than the mark, so the width measured before no
                // longer holds.
                item.Width = PrintedTextWidth(item.Font, item.Text);
            }
    emit Finished();
}

void ReportJob::Clear()
{
    pages_.clear();
    finished_ = false;
    emit PagesReset();
}

void ReportJob::ReplacePages(std::vector<ReportPage> pages)
{
    pages_ = std::move(pages);
    source_ = nullptr;
    finished_ = true;
    emit PagesReset();
    emit Finished();
}

bool WaitForJob(ReportJob& job, int timeoutMilliseconds)
{
    if (job.IsFinished())
        return true;
    QEventLoop loop;
    QObject::connect(&job, &ReportJob::Finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    // Asked again, since the loop also quits on the timeout.
    return job.IsFinished();
}

} // namespace vx::report
