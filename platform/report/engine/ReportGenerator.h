#pragma once
// The run of one report: its bands laid out on pages of drawing items.
//
// Each page: the page header (on the first page only with FirstPageHeader), on the first page
// the title, then the column header, the detail bands once per row of the report's data object
// (once in all without one; not at all when it is closed or empty), the summary at the end, and
// the page footer at the foot of the page (on the last page only with LastPageFooter), and the
// report's frame round the page within its margins. A band that does not fit above the footer,
// or one that forces a new page, starts the next page unless it would be the first band below
// the headers. Texts that wrap and stretch grow their band. A report without rows prints its
// fixed bands when PrintIfEmpty holds, and no page otherwise.
//
// The run goes in steps (the start, a band, a row, the end), so that it can run on the event
// loop while a preview shows the pages already made. Faults of the layout (an unknown field, a
// mask that does not fit a value) print as empty texts and are reported once per run.

#include "platform/report/engine/ReportJob.h"

#include <QSet>
#include <QSizeF>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace vx::report {

class ReportData;
class ReportDataSet;
class TComponent;
class TQRCustomBand;
class TQRDBText;
class TQRShape;
class TQuickRep;

// The page being filled, and the job that takes each page when it is done; shared by the
// reports that print into one job.
class PageComposer {
public:
    explicit PageComposer(ReportJob& job) : job_(job) {}
    ReportJob& Job() const { return job_; }
    bool HasPage() const { return open_; }
    // The number of the page being filled (or of the last one), from 1.
    int PageNumber() const { return number_; }
    ReportPage& Page() { return page_; }
    void BeginPage(const QSizeF& size);
    void EndPage();

private:
    ReportJob& job_;
    ReportPage page_;
    bool open_ = false;
    int number_ = 0;
};

// The page as the report prints it, in tenths of a millimetre.
struct PageGeometry {
    QSizeF Size{2100, 2970};
    double Left = 100, Top = 100, Right = 100, Bottom = 100;
    double BodyWidth() const { return Size.width() - Left - Right; }
};
// The report's page: Page.Values turned to the orientation; values that make no page are
// replaced by A4 with 10 mm margins (the fault given in problem).
PageGeometry ReportPageGeometry(const TQuickRep& report, QString* problem = nullptr);

// A band's items relative to its top left corner, and its height after stretching.
struct BandLayout {
    double Height = 0;
    std::vector<PageItem> Items;
};

class ReportGenerator {
public:
    // data may be null (a report without data objects).
    ReportGenerator(TQuickRep& report, ReportData* data, PageComposer& composer);
    ~ReportGenerator();
    ReportGenerator(const ReportGenerator&) = delete;
    ReportGenerator& operator=(const ReportGenerator&) = delete;

    // One step; false once the run has ended (the report's last page handed to the job).
    bool Step();
    void Run();
    bool IsDone() const { return phase_ == Phase::Done; }

    TQuickRep& Report() const { return report_; }
    const PageGeometry& Geometry() const { return page_; }
    int PageNumber() const { return composer_.PageNumber(); }

    BandLayout LayoutBand(const TQRCustomBand& band);
    // Reports a fault of the layout through the error sink, each text once per run.
    void ReportProblem(const QString& message);

private:
    enum class Phase { Begin, Title, Detail, Summary, Finish, Done };

    struct ElementPlan;
    struct BandPlan;

    void StartPage(bool first);
    void EndPage(bool last);
    void NewPage();
    void PrintBand(const TQRCustomBand& band);
    // A band at y without a check of the room left (headers and footers); y moves below it.
    void PlaceFixedBand(const TQRCustomBand& band, double& y);
    void PlaceBand(BandLayout&& layout, double y);
    double FooterHeight() const;
    const BandPlan& PlanOf(const TQRCustomBand& band);
    void PlanField(const TQRDBText& text, ElementPlan& e);
    void PlanShape(const TQRShape& shape, ElementPlan& e);
    QString FieldText(const ElementPlan& e);
    void LayoutText(const ElementPlan& e, const QString& text, double bandWidth, BandLayout& out);
    QString ElementName(const TComponent& element) const;

    TQuickRep& report_;
    ReportData* data_;
    PageComposer& composer_;
    QString layoutName_;
    PageGeometry page_;
    Phase phase_ = Phase::Begin;
    std::vector<const TQRCustomBand*> titles_, pageHeaders_, columnHeaders_, details_, summaries_,
        pageFooters_;
    bool firstPageHeader_ = true;
    bool lastPageFooter_ = true;
    ReportDataSet* master_ = nullptr;
    bool masterClosed_ = false;
    double y_ = 0;
    bool bodyOnPage_ = false;
    QSet<QString> reported_;
    std::map<const TQRCustomBand*, std::unique_ptr<BandPlan>> plans_;
};

} // namespace vx::report
