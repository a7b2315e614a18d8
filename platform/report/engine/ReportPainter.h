#pragma once
// Painting pages of a print job: one painter for every device (a PDF writer, a printer, a
// widget, an image), and the PDF file of a job.

#include "platform/report/engine/ReportJob.h"

#include <QRectF>
#include <QString>

class QPainter;
class QPagedPaintDevice;

namespace vx::report {

// The pen and brush styles of a layout as Qt draws them.
Qt::PenStyle qtPenStyle(TPenStyle style);
Qt::BrushStyle qtBrushStyle(TBrushStyle style);

// Paints the page into the target (in the painter's coordinates), which stands for the whole
// paper; texts, pens and pictures scale with it.
void PaintPage(QPainter& painter, const ReportPage& page, const QRectF& target);

// Paints every page of the job onto a paged device that the painter has begun, one paper each,
// from the paper's top left corner at the device's resolution. With pageSizes, each paper takes
// its page's size (a PDF writer); otherwise the device keeps its paper (a printer).
bool PaintPages(const ReportJob& job, QPainter& painter, QPagedPaintDevice& device, bool pageSizes);

// The job as a PDF file titled with the job's title; an existing file is replaced only once
// the new one is complete. False, with the reason, when the file cannot be written.
bool WritePdf(const ReportJob& job, const QString& path, QString* error = nullptr);

} // namespace vx::report
