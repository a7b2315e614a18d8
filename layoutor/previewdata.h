#pragma once
// The data of the editor's preview: the firm database that the main program opened last, read
// only (as the information panel finds it), and each data object of the layout given what the
// print dialog gives it for the layout's report kind, on empty inputs; kinds that need a key get
// the first distribution, route, vehicle, trip, request or document of the firm.

#include "platform/report/engine/ReportData.h"

#include <QDate>
#include <QString>

#include <memory>

namespace vx::report {
class LayoutForm;
}

namespace vx::layoutor {

// The firm file that the main program opened last ("LastFullFileNameOpen"); empty when none.
QString LastOpenedFirm();

struct TPreviewData {
    std::unique_ptr<vx::report::ReportData> Data; // null: the preview goes without data
    QString Why; // why there is no data, or what the kind's query refused; empty when all is well
};

// The layout's data objects on the firm, opened as the print dialog opens them for the kind,
// and its placeholders filled (the form is a copy of the edited layout: it is changed). A firm
// path that is empty or names no file gives no data and says why.
TPreviewData PreviewData(vx::report::LayoutForm& form, int kind, const QString& firmPath,
                         const QString& reportName);

} // namespace vx::layoutor
