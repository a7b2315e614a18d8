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
// Groups of a master (the report or a sub-detail), in the order of the report's bands, the
// outer first: a group's header prints before the first row and whenever its expression's value
// changes (an inner group's too when an outer one changes); its footer prints after the group's
// last row, with that row's values. A group without an expression prints its header once before
// the rows and its footer after them. After each row of a master come the sub-details of that
// master, each over its data object's rows (a detail object shows those of the master's row):
// its header band, the band per row, its footer band; header and footer also without rows when
// PrintIfEmpty holds. A child band prints after its parent band, each time. A strings band
// prints once per line of its Items after the detail rows; an expression naming the band gives
// the line. Aggregates of expressions gather at every row of their master (the report's rows
// by default) before the row's bands print, and start again after their element has printed
// when ResetAfterPrint holds.
//
// Reports of a composite print into one composer one after the other: each continues on the
// page where the one before ended (its page header not on that page), and the page numbers run
// on. The page footer of a page is that of the report that ends it; a report without footer
// texts prints the footer of the report before it. A report that goes on on an open page keeps
// its title and column headers with its first band: when that band starts a new page (forced,
// or for want of room), they go on the new page with it.
//
// The run goes in steps (the start, a band, a row, the end), so that it can run on the event
// loop while a preview shows the pages already made. Faults of the layout (an unknown field, a
// mask that does not fit a value) print as empty texts and are reported once per run.

#include "platform/report/engine/ReportExpr.h"
#include "platform/report/engine/ReportJob.h"

#include <QSet>
#include <QSizeF>
#include <QString>

#include <map>
#include <memory>
#include <optional>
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
    // Where the next report of a composite goes on the open page.
    double NextTop() const { return nextTop_; }
    void SetNextTop(double y) { nextTop_ = y; }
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
    double nextTop_ = 0;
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

class ReportGenerator : private ExpressionEnvironment {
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
    // Another report of a composite follows: the last page is left open for it (the composer
    // knows where it goes on), to be closed by ClosePage when nothing more comes onto it.
    void SetFollowed(bool followed) { followed_ = followed; }
    // The report before in a composite; its footer serves this report when it has none.
    void SetBefore(ReportGenerator* before);
    bool LeftPageOpen() const { return leftOpen_; }
    void ClosePage();

    TQuickRep& Report() const { return report_; }
    const PageGeometry& Geometry() const { return page_; }
    int PageNumber() const override { return composer_.PageNumber(); }

    BandLayout LayoutBand(const TQRCustomBand& band);
    // Reports a fault of the layout through the error sink, each text once per run.
    void ReportProblem(const QString& message);

private:
    enum class Phase { Begin, Title, Detail, Strings, Summary, Finish, Done };

    struct ElementPlan;
    struct BandPlan;
    struct ExpressionPlan;
    struct Group;
    struct Level;

    void StartPage(bool first, bool columnHeaders = true);
    void EndPage(bool last);
    void NewPage();
    // The band, then its child bands.
    void PrintBand(const TQRCustomBand& band);
    void PrintOneBand(const TQRCustomBand& band);
    void PrintRow(Level& level);
    void RunSubDetail(Level& level);
    void PrintGroupHeaders(Level& level, std::size_t from);
    void PrintGroupFooters(Level& level, std::size_t from);
    void GatherRow(const Level& level);
    void ResetAfterPrint(const TQRCustomBand& band);
    void BuildLevels();
    Level& LevelOf(const TComponent* master);
    std::optional<QVariant> FieldValue(const QString& name, QString* error) override;
    ExpressionPlan* PlanExpression(const QString& text, const TComponent& owner, const TComponent* master);
    QString EvaluatedText(const ElementPlan& e);
    QString SysDataText(const ElementPlan& e);
    void PlanImage(const TComponent& image, ElementPlan& e);
    void PlanChart(const TComponent& chart, ElementPlan& e);
    void LayoutChart(const ElementPlan& e, BandLayout& out);
    // A band at y without a check of the room left (headers and footers); y moves below it.
    void PlaceFixedBand(const TQRCustomBand& band, double& y);
    void PlaceBand(BandLayout&& layout, double y);
    double FooterHeight() const;
    bool HasFooterTexts() const;
    void PlaceFooters(double y);
    // The title and column headers held back on an open page, printed before the next band.
    void PrintLead(const TQRCustomBand* next);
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
    // Bands other than the title and column headers on the page (ForceNewPage breaks only then).
    bool rowsOnPage_ = false;
    // The report began on the page that the report before in a composite left open.
    bool continued_ = false;
    QSet<QString> reported_;
    std::map<const TQRCustomBand*, std::unique_ptr<BandPlan>> plans_;
    std::vector<std::unique_ptr<ExpressionPlan>> expressions_;
    // The report's rows, then the sub-details; active_ holds those whose row is printing.
    std::vector<std::unique_ptr<Level>> levels_;
    std::vector<Level*> active_;
    std::multimap<const TQRCustomBand*, const TQRCustomBand*> children_;
    std::vector<const TComponent*> strings_; // strings bands
    const TComponent* stringsBand_ = nullptr;
    QString stringsItem_;
    int bandDepth_ = 0;
    bool firstRow_ = true;
    bool followed_ = false;
    bool leftOpen_ = false;
    bool leadPending_ = false;
    // Whose page footer goes on this report's pages.
    ReportGenerator* footerSource_ = this;
};

} // namespace vx::report
