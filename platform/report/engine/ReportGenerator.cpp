/*
 * Turns one report into pages of drawing items. The constructor sorts the bands by role, builds a
 * tree of levels (the report's own rows and those of its sub-details) and plans the fixed part of
 * every band once. Step then advances one phase or one master row per call until it returns false.
 * A band is laid out relative to its own corner, then shifted to y_ on the composer's open page,
 * after a page break when it does not fit. Expressions read fields back through the generator, so
 * the current record and the stack of active levels decide what they see.
 */
#include "platform/report/engine/ReportGenerator.h"
#include "platform/report/engine/ReportPlans.h"

#include "platform/ado/Error.h"

#include "platform/report/Bands.h"
#include "platform/report/DataObjects.h"
#include "platform/report/Elements.h"
#include "platform/report/LayoutForm.h"
#include "platform/report/engine/ReportData.h"
#include "platform/report/ReportErrors.h"
#include "platform/report/engine/ReportMasks.h"
#include "platform/report/engine/ReportText.h"
#include "platform/report/TQuickRep.h"

#include <QDate>
#include <QTime>

#include <algorithm>

namespace vx::report {

namespace {

// Pages from 1 cm to 5 m; a band or element no higher than that.
constexpr double MinimumPage = 100;
// Lengths are in tenths of a millimetre, so 50000 is 5 m. The same bound caps band heights,
// element boxes and stretched texts.
constexpr double MaximumPage = 50000;
// Sub-details and child bands nested deeper than this print no further.
constexpr int MaximumNesting = 32;

// A band that prints as the footer or header of a group or sub-detail only.
bool FooterOfSomething(const TQuickRep& report, const TQRCustomBand* band)
{
    // Groups and sub-details are asked whether or not they are printable themselves, so a footer
    // of a hidden group is not taken for an ordinary band and printed on its own.
    for (const TQRCustomBand* other : report.Bands()) {
        if (const auto* group = dynamic_cast<const TQRGroup*>(other); group && group->FooterBand() == band)
            return true;
        if (const auto* sub = dynamic_cast<const TQRSubDetail*>(other);
            sub && (sub->FooterBand() == band || sub->HeaderBand() == band))
            return true;
    }
    return false;
}

// Both properties default to true, so a component that stores neither of them prints.
bool printable(const TComponent& c)
{
    return c.BooleanProperty("Visible", true) && c.BooleanProperty("Enabled", true);
}

// The width is clamped before conversion, so a negative width becomes 0. A colour that does not
// convert gives a clear pen, which the callers treat as nothing to draw.
ItemPen penOf(TColor color, int widthPixels, TPenStyle style)
{
    ItemPen pen;
    pen.Color = toQColor(color);
    pen.Width = PixelsToTenthsMm(std::clamp(widthPixels, 0, 1000));
    pen.Style = pen.Color.isValid() ? style : psClear;
    return pen;
}

PageItem lineItem(const QLineF& line, const ItemPen& pen)
{
    PageItem item;
    item.Kind = PageItemKind::Line;
    item.Line = line;
    item.Pen = pen;
    return item;
}

// Each side is a line of its own, since a frame may have any subset of the four. The pen is
// centred on the edge, so half of its width lies outside the rectangle.
void frameItems(const QRectF& r, const TQRFrame& frame, std::vector<PageItem>& out)
{
    if (!(frame.DrawTop || frame.DrawBottom || frame.DrawLeft || frame.DrawRight))
        return;
    const ItemPen pen = penOf(frame.Color, frame.Width, frame.Style);
    if (pen.Style == psClear)
        return;
    if (frame.DrawTop)
        out.push_back(lineItem(QLineF(r.topLeft(), r.topRight()), pen));
    if (frame.DrawBottom)
        out.push_back(lineItem(QLineF(r.bottomLeft(), r.bottomRight()), pen));
    if (frame.DrawLeft)
        out.push_back(lineItem(QLineF(r.topLeft(), r.bottomLeft()), pen));
    if (frame.DrawRight)
        out.push_back(lineItem(QLineF(r.topRight(), r.bottomRight()), pen));
}

// The clear pen matters: the fill must not add an outline around the background.
PageItem fillItem(const QRectF& r, const QColor& color)
{
    PageItem item;
    item.Kind = PageItemKind::Rectangle;
    item.Rect = r;
    item.Pen.Style = psClear;
    item.Brush = ItemBrush{color, bsSolid};
    return item;
}

// Moves all three geometries whatever the item's kind, so the caller need not know which one the
// kind uses.
void translate(PageItem& item, double dx, double dy)
{
    item.Rect.translate(dx, dy);
    item.Clip.translate(dx, dy);
    item.Line.translate(dx, dy);
}

// Positions may be negative, within the bound on either side; sizes may not, so a width of -20
// becomes 0 and the box stays at its left edge.
QRectF boundedRect(const QRectF& r)
{
    auto bound = [](double v) { return std::clamp(v, -MaximumPage, MaximumPage); };
    return QRectF(bound(r.left()), bound(r.top()), std::clamp(r.width(), 0.0, MaximumPage),
                  std::clamp(r.height(), 0.0, MaximumPage));
}

} // namespace

// Gives code outside this file the same frame drawing that the bands use.
void frameItemsOf(const QRectF& box, const TQRFrame& frame, std::vector<PageItem>& out)
{
    frameItems(box, frame, out);
}

// A page still open is handed to the job first, so its items are not lost. The number grows with
// each page of the composer, not of one report, so numbering runs on through reports that share
// it.
void PageComposer::BeginPage(const QSizeF& size)
{
    if (open_)
        EndPage();
    page_ = ReportPage();
    page_.Size = size;
    open_ = true;
    ++number_;
}

// Does nothing without an open page, so it may be called twice. The page is moved into the job and
// then replaced, because a moved-from page must not be filled again.
void PageComposer::EndPage()
{
    if (!open_)
        return;
    open_ = false;
    job_.AddPage(std::move(page_));
    page_ = ReportPage();
}

// Either all stored values are taken or none: one impossible size or margin returns the default
// geometry, with the reason in problem when the caller passed one.
PageGeometry ReportPageGeometry(const TQuickRep& report, QString* problem)
{
    const TPageValues v = report.Page();
    PageGeometry g;
    double width = v.Width, length = v.Length;
    // Swaps only when the page is still upright: 2100 by 2970 becomes 2970 by 2100, while a page
    // stored as 2970 by 2100 stays as it is. The margins keep their sides and are checked against
    // the swapped size.
    if (report.Orientation() == poLandscape && width < length)
        std::swap(width, length);
    const bool sizeOk =
        width >= MinimumPage && width <= MaximumPage && length >= MinimumPage && length <= MaximumPage;
    const bool marginsOk = v.LeftMargin >= 0 && v.RightMargin >= 0 && v.TopMargin >= 0 &&
                           v.BottomMargin >= 0 && v.LeftMargin + v.RightMargin < width &&
                           v.TopMargin + v.BottomMargin < length;
    if (!sizeOk || !marginsOk) {
        if (problem)
            *problem = QStringLiteral("rozměry stránky (%1 × %2, okraje %3, %4, %5, %6) nejsou možné; tiskne "
                                      "se na A4 s okraji 10 mm")
                           .arg(v.Width)
                           .arg(v.Length)
                           .arg(v.LeftMargin)
                           .arg(v.TopMargin)
                           .arg(v.RightMargin)
                           .arg(v.BottomMargin);
        return g;
    }
    g.Size = QSizeF(width, length);
    g.Left = v.LeftMargin;
    g.Top = v.TopMargin;
    g.Right = v.RightMargin;
    g.Bottom = v.BottomMargin;
    return g;
}

// The order matters. The layout name must be known before the first problem is reported, and the
// master data set must be found before BuildLevels, which copies it into the report's level and
// plans all bands.
ReportGenerator::ReportGenerator(TQuickRep& report, ReportData* data, PageComposer& composer)
    : report_(report), data_(data), composer_(composer)
{
    layoutName_ = data ? data->LayoutName() : report.Owner() ? report.Owner()->Name() : QString();
    QString problem;
    page_ = ReportPageGeometry(report, &problem);
    if (!problem.isEmpty())
        ReportProblem(QStringLiteral("Sestava %1: %2").arg(layoutName_, problem));
    for (const TQRCustomBand* band : report.Bands()) {
        // Groups, sub-details, child and strings bands print through their own rules.
        if (band->Kind() != ComponentKind::Band || !printable(*band))
            continue;
        // Such a band prints from PrintGroupFooters or RunSubDetail; listing it here as well would
        // print it twice.
        if (FooterOfSomething(report, band))
            continue;
        switch (band->BandType()) {
        case rbTitle:
            titles_.push_back(band);
            break;
        case rbPageHeader:
            pageHeaders_.push_back(band);
            break;
        case rbColumnHeader:
            columnHeaders_.push_back(band);
            break;
        case rbDetail:
            details_.push_back(band);
            break;
        case rbSummary:
            summaries_.push_back(band);
            break;
        case rbPageFooter:
            pageFooters_.push_back(band);
            break;
        default:
            break;
        }
    }
    // The class library's default holds both options.
    if (report.HasProperty("Options")) {
        // Read only when the property is stored. Otherwise an absent set would look like an empty
        // one and switch both options off.
        firstPageHeader_ = report.SetHas("Options", "FirstPageHeader");
        lastPageFooter_ = report.SetHas("Options", "LastPageFooter");
    }
    if (report.DataSet()) {
        // A data set that is named but cannot be found counts as closed, so later phases need to
        // test only one flag before they touch master_.
        master_ = data_ ? data_->Find(report.DataSet()) : nullptr;
        masterClosed_ = !master_ || !master_->IsOpen();
    }
    BuildLevels();
}

ReportGenerator::~ReportGenerator() = default;

// Messages are told apart by their whole text, so a fault met again on every row is reported once
// per generator.
void ReportGenerator::ReportProblem(const QString& message)
{
    if (reported_.contains(message))
        return;
    reported_.insert(message);
    reportError(message);
}

QString ReportGenerator::ElementName(const TComponent& element) const
{
    return element.Name().isEmpty() ? QString::fromLatin1(element.ClassName()) : element.Name();
}

// One call does one phase, or one master row during Detail, so the caller can do other work
// between calls. The result is false once the report is done, and further calls change nothing.
bool ReportGenerator::Step()
{
    switch (phase_) {
    case Phase::Begin: {
        // A report without a data set is not empty: it prints its details once. An empty one
        // without PrintIfEmpty goes straight to Done and opens no page.
        const bool empty = report_.DataSet() && (masterClosed_ || master_->RecordCount() == 0);
        if (empty && !report_.PrintIfEmpty()) {
            phase_ = Phase::Done;
            break;
        }
        if (master_ && !masterClosed_)
            master_->First();
        // On a continued page the two flags say that body and rows are already there, so the very
        // first band may break to a new page. On a fresh page it could not.
        if (composer_.HasPage()) {
            // The report before in a composite left its last page open.
            y_ = composer_.NextTop();
            bodyOnPage_ = true;
            rowsOnPage_ = true;
            continued_ = true;
        } else {
            StartPage(true);
        }
        phase_ = Phase::Title;
        break;
    }
    case Phase::Title:
        if (continued_) {
            // On the page that the report before left open the title waits for the first band.
            leadPending_ = !titles_.empty() || !columnHeaders_.empty();
        } else {
            for (const TQRCustomBand* band : titles_)
                PrintBand(*band);
            for (const TQRCustomBand* band : columnHeaders_)
                PrintBand(*band);
            // A band forcing a new page does not leave the title alone on its page.
            rowsOnPage_ = false;
        }
        phase_ = Phase::Detail;
        break;
    case Phase::Detail: {
        Level& top = *levels_.front();
        // Without a data set the details print as a single row, followed by the group footers,
        // outermost last.
        if (!report_.DataSet()) {
            PrintRow(top);
            PrintGroupFooters(top, 0);
            phase_ = Phase::Strings;
        } else if (masterClosed_ || master_->Eof()) {
            // The values stay those of the last row.
            if (top.RowNumber > 0)
                PrintGroupFooters(top, 0);
            phase_ = Phase::Strings;
        } else {
            // One row per call: the sub-details run inside PrintRow, and only then does the master
            // move on.
            PrintRow(top);
            master_->Next();
        }
        break;
    }
    case Phase::Strings:
        // While an item prints, the band and the item are kept in members so that FieldValue can
        // answer the band's own name with the item's text. The cast relies on BuildLevels having
        // stored only bands of the strings kind here.
        for (const TComponent* band : strings_) {
            const auto& strings = static_cast<const TQRStringsBand&>(*band);
            stringsBand_ = band;
            for (const QString& item : strings.Items()) {
                stringsItem_ = item;
                PrintBand(strings);
            }
            stringsBand_ = nullptr;
        }
        phase_ = Phase::Summary;
        break;
    case Phase::Summary:
        for (const TQRCustomBand* band : summaries_)
            PrintBand(*band);
        phase_ = Phase::Finish;
        break;
    case Phase::Finish:
        // No band came to release the waiting title, so it is printed now with nothing to keep it
        // company.
        if (leadPending_)
            PrintLead(nullptr);
        // With a report to follow, the page stays open without its footers and the composer
        // remembers where the next report may go on.
        if (followed_) {
            composer_.SetNextTop(y_);
            leftOpen_ = true;
        } else {
            EndPage(true);
        }
        phase_ = Phase::Done;
        break;
    case Phase::Done:
        break;
    }
    return phase_ != Phase::Done;
}

// Ends a page that Finish left open, now with the last page's footers. HasPage guards against a
// page that has been ended in the meantime.
void ReportGenerator::ClosePage()
{
    if (leftOpen_ && composer_.HasPage())
        EndPage(true);
    leftOpen_ = false;
}

void ReportGenerator::Run()
{
    while (Step()) {
    }
}

// A report whose page footers hold nothing printable borrows the footers of the one before. That
// one's source is copied, not followed later, so the calls must go from the first report to the
// last: with A, B and C, where only A has footers, B takes A and C takes A through B.
void ReportGenerator::SetBefore(ReportGenerator* before)
{
    footerSource_ = before && !HasFooterTexts() ? before->footerSource_ : this;
}

// Any printable element counts, not just texts: a footer band with a lone line on it is the
// report's own footer.
bool ReportGenerator::HasFooterTexts() const
{
    for (const TQRCustomBand* band : pageFooters_)
        for (const TComponent* child : band->Children())
            if (const auto* element = dynamic_cast<const TReportControl*>(child);
                element && printable(*element))
                return true;
    return false;
}

// Sums the designed heights of the footers that will really be drawn, which may belong to an
// earlier report. The body must stop above this space.
double ReportGenerator::FooterHeight() const
{
    double h = 0;
    for (const TQRCustomBand* band : footerSource_->pageFooters_)
        h += std::clamp(band->Bounds().height(), 0.0, MaximumPage);
    return h;
}

// Takes its own copy of the position, so stacking the footers does not disturb y_ of the body.
void ReportGenerator::PlaceFooters(double y)
{
    for (const TQRCustomBand* band : pageFooters_)
        PlaceFixedBand(*band, y);
}

// Prints the title and column headers held back on a continued page, together with the band that
// released them. If lead and band do not fit under what is there, all of them move to a new page;
// with no next band the lead itself decides through PrintBand.
void ReportGenerator::PrintLead(const TQRCustomBand* next)
{
    // Cleared first, because the PrintBand calls below come back through PrintOneBand, which would
    // otherwise start the lead again.
    leadPending_ = false;
    double lead = 0;
    // Laying out has no lasting effect on aggregates, so the bands may be measured here and laid
    // out again when they print.
    for (const auto* bands : {&titles_, &columnHeaders_})
        for (const TQRCustomBand* band : *bands)
            lead += LayoutBand(*band).Height;
    const double bodyBottom = page_.Size.height() - page_.Bottom - FooterHeight();
    const bool breaks =
        next && ((next->ForceNewPage() && rowsOnPage_) || y_ + lead + LayoutBand(*next).Height > bodyBottom);
    if (breaks) {
        // The new page starts without its column headers, because they are printed right below as
        // part of the lead.
        EndPage(false);
        StartPage(false, false);
    }
    for (const TQRCustomBand* band : titles_)
        PrintBand(*band);
    for (const TQRCustomBand* band : columnHeaders_)
        PrintBand(*band);
    // The band that forced the new page does not force another one.
    if (breaks)
        rowsOnPage_ = false;
}

// Headers are placed directly and leave both flags false. A band that does not fit is therefore
// printed on the fresh page anyway instead of asking for new pages without end.
void ReportGenerator::StartPage(bool first, bool columnHeaders)
{
    composer_.BeginPage(page_.Size);
    y_ = page_.Top;
    bodyOnPage_ = false;
    rowsOnPage_ = false;
    continued_ = false;
    if (!first || firstPageHeader_)
        for (const TQRCustomBand* band : pageHeaders_)
            PlaceFixedBand(*band, y_);
    if (!first && columnHeaders)
        for (const TQRCustomBand* band : columnHeaders_)
            PlaceFixedBand(*band, y_);
}

// Footers and frame go onto the open page, so they must come before the composer ends it. The
// option for the last page is read from the report that supplies the footers, not from this one.
void ReportGenerator::EndPage(bool last)
{
    if (!last || footerSource_->lastPageFooter_)
        footerSource_->PlaceFooters(page_.Size.height() - page_.Bottom - FooterHeight());
    // The report's frame goes round the page within its margins.
    frameItems(
        QRectF(page_.Left, page_.Top, page_.BodyWidth(), page_.Size.height() - page_.Top - page_.Bottom),
        report_.Frame(), composer_.Page().Items);
    composer_.EndPage();
}

// For page headers, column headers and footers: no fit test and no child bands. Going through
// PrintBand here could start a page break while a page is being started or ended.
void ReportGenerator::PlaceFixedBand(const TQRCustomBand& band, double& y)
{
    BandLayout layout = LayoutBand(band);
    const double height = layout.Height;
    PlaceBand(std::move(layout), y);
    y += height;
    ResetAfterPrint(band);
}

void ReportGenerator::NewPage()
{
    EndPage(false);
    StartPage(false);
}

// Prints the band, then its child bands, each of which may bring children of its own. The depth
// counter is shared by the whole recursion, so a ring of children stops at the nesting limit.
void ReportGenerator::PrintBand(const TQRCustomBand& band)
{
    // Child bands that name each other print once in a row.
    if (bandDepth_ >= MaximumNesting)
        return;
    ++bandDepth_;
    PrintOneBand(band);
    const auto [from, to] = children_.equal_range(&band);
    for (auto it = from; it != to; ++it)
        PrintBand(*it->second);
    --bandDepth_;
}

// Order of the steps: the waiting lead, a forced page, the fit test, then placing. Aggregates are
// reset last, because the layout may be made twice and both times must show the same totals.
void ReportGenerator::PrintOneBand(const TQRCustomBand& band)
{
    if (leadPending_)
        PrintLead(&band);
    // Without the rowsOnPage_ test a band that forces a page would leave an empty one behind when
    // it comes first on its page.
    if (band.ForceNewPage() && rowsOnPage_)
        NewPage();
    BandLayout layout = LayoutBand(band);
    const double bodyBottom = page_.Size.height() - page_.Bottom - FooterHeight();
    // With a page 2970 high, a bottom margin of 100 and footers of 80 the body ends at 2790. A
    // band 60 high at 2750 would reach 2810, so it moves to the next page.
    if (y_ + layout.Height > bodyBottom && bodyOnPage_) {
        NewPage();
        // Laid out again because its texts may depend on the page, such as the page number.
        layout = LayoutBand(band);
    }
    const double height = layout.Height;
    PlaceBand(std::move(layout), y_);
    y_ += height;
    bodyOnPage_ = true;
    rowsOnPage_ = true;
    ResetAfterPrint(band);
}

// Layouts start at 0, 0; the shift adds the left margin and the band's top. Items keep their
// order, which is also the order they are drawn in.
void ReportGenerator::PlaceBand(BandLayout&& layout, double y)
{
    std::vector<PageItem>& items = composer_.Page().Items;
    for (PageItem& item : layout.Items) {
        translate(item, page_.Left, y);
        items.push_back(std::move(item));
    }
}

// Everything that stays the same from row to row is worked out once and kept, including element
// boxes, fonts, resolved fields and parsed expressions. Changes to a component after its band was
// planned are not seen. Elements that are not printable are left out of the plan.
const ReportGenerator::BandPlan& ReportGenerator::PlanOf(const TQRCustomBand& band)
{
    auto& plan = plans_[&band];
    if (plan)
        return *plan;
    plan = std::make_unique<BandPlan>();
    plan->Height = std::clamp(band.Bounds().height(), 0.0, MaximumPage);
    plan->Color = toQColor(band.Color());
    plan->Frame = band.Frame();
    for (const TComponent* child : band.Children()) {
        const auto* element = dynamic_cast<const TReportControl*>(child);
        if (!element || !printable(*element))
            continue;
        ElementPlan e;
        e.Kind = element->Kind();
        e.Box = boundedRect(element->Bounds());
        e.Frame = element->Frame();
        switch (e.Kind) {
        case ComponentKind::Label:
        case ComponentKind::DBText:
        case ComponentKind::Expr:
        case ComponentKind::SysData: {
            const auto& label = static_cast<const TQRCustomLabel&>(*element);
            const TFont font = element->Font();
            e.Font = ToItemFont(font);
            e.Color = toQColor(font.Color);
            if (!e.Color.isValid())
                e.Color = Qt::black;
            e.Alignment = label.Alignment();
            e.AutoSize = label.AutoSize();
            e.WordWrap = label.WordWrap();
            e.AutoStretch = label.AutoStretch();
            const QColor background = toQColor(element->Color());
            // A background equal to the band's colour is not drawn, since the band's own fill
            // already covers it.
            if (!label.Transparent() && background.isValid() && background != plan->Color)
                e.Background = background;
            if (e.Kind == ComponentKind::Label) {
                e.Caption = label.Caption();
            } else if (e.Kind == ComponentKind::DBText) {
                PlanField(static_cast<const TQRDBText&>(*element), e);
            } else if (e.Kind == ComponentKind::Expr) {
                const auto& expr = static_cast<const TQRExpr&>(*element);
                e.Mask = expr.Mask();
                e.MaskProblem =
                    QStringLiteral("Sestava %1, prvek %2: maska \u201E%3\u201C se nehodí k hodnotě výrazu")
                        .arg(layoutName_, ElementName(expr), e.Mask);
                // The plan is owned by expressions_; the element only points to it. The band is
                // noted so that ResetAfterPrint can find the expressions to clear once that band
                // has printed.
                e.Expression = PlanExpression(expr.Expression(), expr, expr.Master());
                e.Expression->Band = &band;
                e.Expression->ResetAfterPrint = expr.ResetAfterPrint();
            } else {
                const auto& sys = static_cast<const TQRSysData&>(*element);
                e.SysData = sys.Data();
                e.Caption = sys.Text();
            }
            break;
        }
        case ComponentKind::Shape:
            PlanShape(static_cast<const TQRShape&>(*element), e);
            break;
        case ComponentKind::Image:
            PlanImage(*element, e);
            break;
        case ComponentKind::Chart:
            PlanChart(*element, e);
            break;
        default:
            // A component of an unknown class draws as nothing.
            continue;
        }
        plan->Elements.push_back(std::move(e));
    }
    return *plan;
}

// Resolves the field to an index once, so that rows need no lookup by name. Each early return
// leaves the element without a data set, and FieldText then prints nothing.
void ReportGenerator::PlanField(const TQRDBText& text, ElementPlan& e)
{
    const QString lead = QStringLiteral("Sestava %1, prvek %2: ").arg(layoutName_, ElementName(text));
    ReportDataSet* dataSet = data_ ? data_->Find(text.DataSet()) : nullptr;
    if (!dataSet) {
        ReportProblem(lead + QStringLiteral("nemá datový objekt"));
        return;
    }
    // A closed data object has no rows: nothing to print.
    if (!dataSet->IsOpen())
        return;
    e.Field = dataSet->FieldIndex(text.DataField());
    if (e.Field < 0) {
        ReportProblem(lead + QStringLiteral("pole \u201E%1\u201C v datovém objektu %2 není")
                                 .arg(text.DataField(), dataSet->Name()));
        return;
    }
    e.DataSet = dataSet;
    e.Mask = text.Mask();
    e.MaskProblem = lead + QStringLiteral("maska \u201E%1\u201C se nehodí k hodnotě pole \u201E%2\u201C")
                               .arg(e.Mask, text.DataField());
}

// Reads the row the data set stands on at this moment, so the caller's position decides the text.
// A mask that does not fit gives an empty text and one report.
QString ReportGenerator::FieldText(const ElementPlan& e)
{
    if (!e.DataSet || e.DataSet->RecordCount() == 0)
        return QString();
    const auto shown = FormatFieldValue(e.DataSet->Value(e.Field), e.Mask);
    if (!shown) {
        ReportProblem(e.MaskProblem);
        return QString();
    }
    return *shown;
}

// Builds the band's items at 0, 0 and its final height, which can only grow from the designed one
// as texts stretch or reach lower. It places nothing and resets nothing, so callers may use it
// just to measure.
BandLayout ReportGenerator::LayoutBand(const TQRCustomBand& band)
{
    const BandPlan& plan = PlanOf(band);
    BandLayout out;
    const double width = page_.BodyWidth();
    out.Height = plan.Height;
    for (const ElementPlan& e : plan.Elements) {
        switch (e.Kind) {
        case ComponentKind::Label:
            LayoutText(e, e.Caption, width, out);
            break;
        case ComponentKind::DBText:
            LayoutText(e, FieldText(e), width, out);
            break;
        case ComponentKind::Expr:
            LayoutText(e, EvaluatedText(e), width, out);
            break;
        case ComponentKind::SysData:
            LayoutText(e, SysDataText(e), width, out);
            break;
        case ComponentKind::Chart:
            LayoutChart(e, out);
            break;
        default:
            out.Items.insert(out.Items.end(), e.Items.begin(), e.Items.end());
            break;
        }
    }
    // The rectangle is made after the elements because only now is the height final. The fill goes
    // to the front so that it does not cover them, the frame to the end so that it stays visible.
    const QRectF rect(0, 0, width, out.Height);
    if (plan.Color.isValid() && plan.Color != QColor(Qt::white))
        out.Items.insert(out.Items.begin(), fillItem(rect, plan.Color));
    frameItems(rect, plan.Frame, out.Items);
    return out;
}

// Works in three steps: fit the width of the box, break the text into lines, fit the height. The
// band's height follows the resulting box.
void ReportGenerator::LayoutText(const ElementPlan& e, const QString& text, double bandWidth, BandLayout& out)
{
    QRectF box = e.Box;
    // A text that does not wrap and has no line break is its one line, not broken into lines.
    const bool oneLine = !e.WordWrap && !text.contains(u'\n') && !text.contains(u'\r');
    // Take a box from 100 to 300 and a text 120 wide. Left alignment gives 100 to 220, right
    // alignment 180 to 300, and centring 140 to 260.
    if (e.AutoSize) {
        // The box takes the text's width, on the side the alignment keeps; a wrapping text
        // grows up to the band's edge.
        double natural = 0;
        for (const QString& line : oneLine ? QStringList{text} : WrapText(e.Font, text, 0))
            natural = std::max(natural, TextWidth(e.Font, line));
        double limit = MaximumPage;
        if (e.WordWrap)
            limit = e.Alignment == taLeftJustify    ? bandWidth - box.left()
                    : e.Alignment == taRightJustify ? box.right()
                                                    : bandWidth;
        // A box that starts beyond the band's edge makes the limit negative; it is raised to 0
        // because std::clamp needs an upper bound no lower than the lower one.
        const double width = std::clamp(natural, 0.0, std::max(limit, 0.0));
        const double left = e.Alignment == taLeftJustify    ? box.left()
                            : e.Alignment == taRightJustify ? box.right() - width
                                                            : box.center().x() - width / 2;
        box = QRectF(left, box.top(), width, box.height());
    }
    // A width of 0 is what is passed for no wrapping, so a wrapping box of zero width is given 1
    // instead.
    const QStringList lines =
        oneLine ? QStringList{text} : WrapText(e.Font, text, e.WordWrap ? std::max(box.width(), 1.0) : 0);
    const double lineHeight = TextLineHeight(e.Font);
    // Grows the box but never shrinks it: three lines of 50 turn a box 60 high into one of 150,
    // while a single line leaves it at 60.
    if (e.AutoStretch && e.WordWrap)
        box.setHeight(std::min(std::max(box.height(), lines.size() * lineHeight), MaximumPage));
    // An element that hangs below its band makes the band higher even when it does not stretch.
    out.Height = std::max(out.Height, std::min(box.bottom(), MaximumPage));

    if (e.Background.isValid())
        out.Items.push_back(fillItem(box, e.Background));
    PageItem item;
    item.Kind = PageItemKind::Text;
    item.Font = e.Font;
    item.Color = e.Color;
    item.Alignment = e.Alignment;
    item.Clip = box;
    // One item serves all lines; font, colour and clip are shared, and only place, text and width
    // change per pass.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const double top = box.top() + i * lineHeight;
        // A line that starts inside the box is kept and clipped: with a height of 60 and lines of
        // 50 the second, at 50, is drawn and the third, at 100, ends the loop. The first is kept
        // even in a box of no height.
        if (top >= box.bottom() && i > 0)
            break;
        if (lines[i].isEmpty())
            continue;
        item.Rect = QRectF(box.left(), top, box.width(), lineHeight);
        item.Text = lines[i];
        // Measured once, as the PDF file draws it.
        item.Width = PrintedTextWidth(e.Font, lines[i]);
        out.Items.push_back(item);
    }
    frameItems(box, e.Frame, out.Items);
}

// A shape depends on no data, so its items are made once in the plan and LayoutBand copies them
// for each printing.
void ReportGenerator::PlanShape(const TQRShape& shape, ElementPlan& e)
{
    const QRectF box = e.Box;
    const TPen p = shape.Pen();
    const TBrush b = shape.Brush();
    const ItemPen pen = penOf(p.Color, p.Width, p.Style);
    ItemBrush brush{toQColor(b.Color), b.Style};
    if (!brush.Color.isValid())
        brush.Style = bsClear;
    // Outlines lie inside the bounds.
    const double half = pen.Style == psClear ? 0 : pen.Width / 2;
    // With a pen 4 wide the outline moves in by 2 on each side, so its outer edge meets the
    // bounds. In a box 100 high the top and bottom lines lie at 2 and 98.
    const QRectF inner = box.adjusted(half, half, -half, -half);
    PageItem item;
    item.Pen = pen;
    item.Brush = brush;
    std::vector<PageItem>& out = e.Items;
    switch (shape.Shape()) {
    case qrsRectangle:
    case qrsCircle:
        item.Kind = shape.Shape() == qrsRectangle ? PageItemKind::Rectangle : PageItemKind::Ellipse;
        item.Rect = inner;
        out.push_back(item);
        break;
    case qrsHorLine:
        out.push_back(lineItem(QLineF(box.left(), box.center().y(), box.right(), box.center().y()), pen));
        break;
    case qrsVertLine:
        out.push_back(lineItem(QLineF(box.center().x(), box.top(), box.center().x(), box.bottom()), pen));
        break;
    case qrsTopAndBottom:
        out.push_back(lineItem(QLineF(box.left(), inner.top(), box.right(), inner.top()), pen));
        out.push_back(lineItem(QLineF(box.left(), inner.bottom(), box.right(), inner.bottom()), pen));
        break;
    case qrsRightAndLeft:
        out.push_back(lineItem(QLineF(inner.left(), box.top(), inner.left(), box.bottom()), pen));
        out.push_back(lineItem(QLineF(inner.right(), box.top(), inner.right(), box.bottom()), pen));
        break;
    }
    frameItems(box, e.Frame, out);
}

// The report is always the first level, and each printable sub-detail adds one. Levels are all
// created before masters are resolved, since a sub-detail may name one that comes later among the
// bands. Groups are then attached in band order, which makes the first the outermost.
void ReportGenerator::BuildLevels()
{
    auto report = std::make_unique<Level>();
    report->Owner = &report_;
    report->Data = master_;
    report->Details = details_;
    levels_.push_back(std::move(report));
    const std::vector<TQRCustomBand*> bands = report_.Bands();
    for (const TQRCustomBand* band : bands) {
        if (!printable(*band))
            continue;
        if (const auto* sub = dynamic_cast<const TQRSubDetail*>(band)) {
            auto level = std::make_unique<Level>();
            level->Owner = sub;
            level->SubDetail = sub;
            level->Data = data_ && sub->DataSet() ? data_->Find(sub->DataSet()) : nullptr;
            level->Details = {sub};
            levels_.push_back(std::move(level));
        } else if (const auto* child = dynamic_cast<const TQRChildBand*>(band)) {
            // A band that is its own parent is left out here; longer rings are stopped by the
            // depth limit in PrintBand.
            if (const TQRCustomBand* parent = child->ParentBand(); parent && parent != child)
                children_.emplace(parent, child);
        } else if (band->Kind() == ComponentKind::StringsBand) {
            strings_.push_back(band);
        }
    }
    // Masters: the report, or another sub-detail; masters that name each other in a ring are
    // broken at the report.
    Level* top = levels_.front().get();
    std::map<Level*, Level*> parents;
    // A master that is not a known level, or none at all, resolves to the report.
    for (std::size_t i = 1; i < levels_.size(); ++i)
        parents[levels_[i].get()] = &LevelOf(levels_[i]->SubDetail->Master());
    for (std::size_t i = 1; i < levels_.size(); ++i) {
        Level* level = levels_[i].get();
        // If A names B and B names A, the walk from A returns to A, so A is moved under the report
        // and B stays under A. The step limit ends a walk from a level that leads into a ring
        // without being part of it.
        std::size_t steps = 0;
        for (Level* up = parents[level]; up != top && steps < levels_.size(); up = parents[up], ++steps)
            if (up == level) {
                parents[level] = top;
                break;
            }
    }
    for (std::size_t i = 1; i < levels_.size(); ++i)
        parents[levels_[i].get()]->Subs.push_back(levels_[i].get());
    for (const TQRCustomBand* band : bands) {
        const auto* group = dynamic_cast<const TQRGroup*>(band);
        if (!group || !printable(*group))
            continue;
        Group g;
        g.Band = group;
        g.Footer = group->FooterBand();
        if (g.Footer && !printable(*g.Footer))
            g.Footer = nullptr;
        // A group without an expression gets no key. Its value then never changes, so it opens at
        // the first row and closes after the last.
        Level& level = LevelOf(group->Master());
        if (!group->Expression().trimmed().isEmpty())
            g.Key = PlanExpression(group->Expression(), *group, level.Owner);
        level.Groups.push_back(g);
    }
    // Every band's elements planned now, so that aggregates gather from the first row on.
    for (const TQRCustomBand* band : bands)
        PlanOf(*band);
}

// Never fails: a null or unknown master gives the report's level, so levels_ must already hold it.
ReportGenerator::Level& ReportGenerator::LevelOf(const TComponent* master)
{
    for (const auto& level : levels_)
        if (master && level->Owner == master)
            return *level;
    return *levels_.front();
}

// Prints one row: closes the groups that ended, opens the new ones, gathers the aggregates, then
// prints the details and the sub-details. The level stays on active_ meanwhile, so field names are
// looked up in the innermost rows first.
void ReportGenerator::PrintRow(Level& level)
{
    if (active_.size() >= std::size_t(MaximumNesting))
        return;
    active_.push_back(&level);
    ++level.RowNumber;
    const bool first = level.RowNumber == 1;
    // Keys are evaluated for the new row before anything prints. One that cannot be evaluated
    // stays an empty value and is reported once.
    std::vector<QVariant> keys(level.Groups.size());
    std::size_t changed = level.Groups.size();
    for (std::size_t i = 0; i < level.Groups.size(); ++i) {
        Group& g = level.Groups[i];
        if (g.Key && g.Key->Expression) {
            QString why;
            if (auto v = g.Key->Expression->Evaluate(*this, &why))
                keys[i] = *v;
            else if (!g.Key->Reported) {
                g.Key->Reported = true;
                ReportProblem(g.Key->Lead + QStringLiteral(": ") + why);
            }
        }
        // Only the outermost change is kept, as it ends every group inside it. With groups by
        // region and customer, going from (A, 1) to (A, 2) gives 1 and renews the customer only;
        // going to (B, 2) gives 0 and renews both.
        if (!first && changed == level.Groups.size() && keys[i] != g.Last)
            changed = i;
    }
    if (first)
        changed = 0;
    else if (changed < level.Groups.size() && level.Data) {
        // The footers of the groups that ended, with their last row's values.
        level.Data->Prior();
        // The record was stepped back for these footers and must be stepped forward again before
        // the new headers read it.
        PrintGroupFooters(level, changed);
        level.Data->Next();
    }
    for (std::size_t i = 0; i < level.Groups.size(); ++i)
        level.Groups[i].Last = keys[i];
    // If no key changed, the index equals the number of groups and no header prints.
    PrintGroupHeaders(level, changed);
    // Comes after the footers, so totals of the ended group do not hold the new row, and before
    // the details, so a running total includes the row it is printed with.
    GatherRow(level);
    for (const TQRCustomBand* band : level.Details)
        PrintBand(*band);
    for (Level* sub : level.Subs)
        RunSubDetail(*sub);
    active_.pop_back();
}

// Runs the whole sub-detail for the current row of its master: header, rows, group footers,
// footer.
void ReportGenerator::RunSubDetail(Level& level)
{
    const TQRSubDetail& sub = *level.SubDetail;
    // Counting starts again for each master row, so the first row opens all groups and does not
    // compare its keys with those of the previous run.
    level.RowNumber = 0;
    if (!sub.DataSet()) {
        // Without a data object the band prints once.
        if (const TQRCustomBand* header = sub.HeaderBand())
            PrintBand(*header);
        PrintRow(level);
        PrintGroupFooters(level, 0);
        if (const TQRCustomBand* footer = sub.FooterBand())
            PrintBand(*footer);
        return;
    }
    ReportDataSet* d = level.Data;
    // Must come before the emptiness test, which has to judge the rows that belong to the current
    // master row.
    if (d)
        d->FollowMaster();
    const bool empty = !d || !d->IsOpen() || d->RecordCount() == 0;
    if (empty && !sub.PrintIfEmpty())
        return;
    if (const TQRCustomBand* header = sub.HeaderBand(); header && printable(*header))
        PrintBand(*header);
    if (!empty) {
        for (d->First(); !d->Eof(); d->Next())
            PrintRow(level);
        PrintGroupFooters(level, 0);
    }
    if (const TQRCustomBand* footer = sub.FooterBand(); footer && printable(*footer))
        PrintBand(*footer);
}

void ReportGenerator::PrintGroupHeaders(Level& level, std::size_t from)
{
    for (std::size_t i = from; i < level.Groups.size(); ++i)
        PrintBand(*level.Groups[i].Band);
}

// Goes from the innermost group outwards, the reverse of the headers. Counting from one above the
// index lets an unsigned counter stop cleanly at 0.
void ReportGenerator::PrintGroupFooters(Level& level, std::size_t from)
{
    for (std::size_t i = level.Groups.size(); i > from; --i)
        if (const TQRCustomBand* footer = level.Groups[i - 1].Footer)
            PrintBand(*footer);
}

// Each aggregate takes a value only at rows of its own master, so a total over the report does not
// grow with the rows of a sub-detail. A value that cannot be read is reported once, and the other
// expressions still gather.
void ReportGenerator::GatherRow(const Level& level)
{
    for (const auto& plan : expressions_) {
        if (!plan->Expression || plan->Master != level.Owner || !plan->Expression->HasAggregates())
            continue;
        QString why;
        if (!plan->Expression->Gather(*this, &why) && !plan->Reported) {
            plan->Reported = true;
            ReportProblem(plan->Lead + QStringLiteral(": ") + why);
        }
    }
}

// Called after a band is placed, never after a mere layout. Only expressions that sit on this band
// and ask for it start again, so a grand total elsewhere keeps counting.
void ReportGenerator::ResetAfterPrint(const TQRCustomBand& band)
{
    for (const auto& plan : expressions_)
        if (plan->Band == &band && plan->ResetAfterPrint && plan->Expression)
            plan->Expression->Reset();
}

// Returns a pointer that stays valid while expressions_ grows, because the vector's entries own
// the plans on the heap. A text that does not parse still gets a plan, with the reason kept until
// an element has to show it.
ReportGenerator::ExpressionPlan* ReportGenerator::PlanExpression(const QString& text, const TComponent& owner,
                                                                 const TComponent* master)
{
    auto plan = std::make_unique<ExpressionPlan>();
    plan->Lead = QStringLiteral("Sestava %1, prvek %2: výraz \u201E%3\u201C")
                     .arg(layoutName_, ElementName(owner), text);
    // Rows of the report or of a sub-detail; any other master counts as the report.
    plan->Master = &report_;
    if (master && dynamic_cast<const TQRSubDetail*>(master))
        plan->Master = master;
    plan->Expression = ReportExpression::Parse(text, &plan->ParseError);
    expressions_.push_back(std::move(plan));
    return expressions_.back().get();
}

// A failed expression prints a visible mark in its place, while a mask that does not fit prints
// nothing. Neither stops the report.
QString ReportGenerator::EvaluatedText(const ElementPlan& e)
{
    ExpressionPlan& plan = *e.Expression;
    static const QString fault = QStringLiteral("#chyba");
    if (!plan.Expression) {
        ReportProblem(plan.Lead + QStringLiteral(": ") + plan.ParseError);
        return fault;
    }
    QString why;
    const std::optional<QVariant> value = plan.Expression->Evaluate(*this, &why);
    if (!value) {
        // The flag is shared with GatherRow, so one expression gives one message even when its
        // reason differs from row to row.
        if (!plan.Reported) {
            plan.Reported = true;
            ReportProblem(plan.Lead + QStringLiteral(": ") + why);
        }
        return fault;
    }
    const std::optional<QString> text = vx::report::ExpressionText(*value, e.Mask);
    if (!text) {
        ReportProblem(e.MaskProblem);
        return QString();
    }
    return *text;
}

QString ReportGenerator::SysDataText(const ElementPlan& e)
{
    const QString date = QDate::currentDate().toString(QStringLiteral("d.M.yyyy"));
    const QString time = QTime::currentTime().toString(QStringLiteral("H:mm:ss"));
    // The innermost active level gives the row number, so a sub-detail shows its own count.
    // Outside any row, as in the title, the report's level is used. The detail count is that of
    // the report's master in either case.
    const Level* level = active_.empty() ? levels_.front().get() : active_.back();
    switch (e.SysData) {
    case qrsTime:
        return e.Caption + time;
    case qrsDate:
        return e.Caption + date;
    case qrsDateTime:
        return e.Caption + date + QLatin1Char(' ') + time;
    case qrsPageNumber:
        return e.Caption + QString::number(composer_.PageNumber());
    case qrsReportTitle:
        return e.Caption + report_.ReportTitle();
    case qrsDetailCount:
        return e.Caption + QString::number(master_ ? master_->RecordCount() : 0);
    case qrsDetailNo:
        return e.Caption + QString::number(level->RowNumber);
    }
    return e.Caption;
}

// The first match wins, from the most specific place to the most general. The error pointer is
// written without a test, so callers must pass one.
std::optional<QVariant> ReportGenerator::FieldValue(const QString& name, QString* error)
{
    if (stringsBand_ && name.compare(stringsBand_->Name(), Qt::CaseInsensitive) == 0)
        return QVariant(stringsItem_);
    // A known field without a readable value gives an empty value, not a fault: both an empty data
    // set and a failed read end here, so the expression can still be evaluated.
    auto valueIn = [](ReportDataSet& d, int field) -> QVariant {
        if (d.RecordCount() == 0)
            return QVariant();
        try {
            return d.Recordset().valueOrEmpty(field);
        } catch (const vx::ado::Error&) {
            return QVariant();
        }
    };
    // "DataObject.field" first, then the rows printing (the innermost first), then every
    // open data object of the layout.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0 && data_) {
        // Once the part before the dot names a data object, the answer is final: a closed object
        // or an unknown field fails without trying others. If it names none, the whole text, dot
        // included, is looked up as a field below.
        if (ReportDataSet* d = data_->FindByName(name.left(dot))) {
            if (!d->IsOpen()) {
                *error = QStringLiteral("datový objekt %1 je zavřený").arg(d->Name());
                return std::nullopt;
            }
            const int field = d->FieldIndex(name.mid(dot + 1));
            if (field < 0) {
                *error = QStringLiteral("pole \u201E%1\u201C v datovém objektu %2 není")
                             .arg(name.mid(dot + 1), d->Name());
                return std::nullopt;
            }
            return valueIn(*d, field);
        }
    }
    // The same data set may be listed more than once; that is harmless, since the search ends at
    // the first open one that has the field.
    std::vector<ReportDataSet*> order;
    for (auto it = active_.rbegin(); it != active_.rend(); ++it)
        if ((*it)->Data)
            order.push_back((*it)->Data);
    if (master_)
        order.push_back(master_);
    if (data_)
        for (const auto& d : data_->DataSets())
            order.push_back(d.get());
    bool closed = false;
    for (ReportDataSet* d : order) {
        if (!d->IsOpen()) {
            // Remembered only for the wording of the message: when the field is found nowhere, a
            // closed data object with a name may be the reason.
            closed = closed || d->Name().isEmpty() == false;
            continue;
        }
        const int field = d->FieldIndex(name);
        if (field >= 0)
            return valueIn(*d, field);
    }
    *error = closed ? QStringLiteral("pole \u201E%1\u201C není (některý datový objekt je zavřený)").arg(name)
                    : QStringLiteral("pole \u201E%1\u201C není").arg(name);
    return std::nullopt;
}

} // namespace vx::report
