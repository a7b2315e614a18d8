#include "platform/report/engine/ReportGenerator.h"

#include "platform/report/Bands.h"
#include "platform/report/DataObjects.h"
#include "platform/report/Elements.h"
#include "platform/report/LayoutForm.h"
#include "platform/report/engine/ReportData.h"
#include "platform/report/ReportErrors.h"
#include "platform/report/engine/ReportMasks.h"
#include "platform/report/engine/ReportText.h"
#include "platform/report/TQuickRep.h"

#include <algorithm>

namespace vx::report {

namespace {

// Pages from 1 cm to 5 m; a band or element no higher than that.
constexpr double MinimumPage = 100;
constexpr double MaximumPage = 50000;

bool printable(const TComponent& c)
{
    return c.BooleanProperty("Visible", true) && c.BooleanProperty("Enabled", true);
}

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

PageItem fillItem(const QRectF& r, const QColor& color)
{
    PageItem item;
    item.Kind = PageItemKind::Rectangle;
    item.Rect = r;
    item.Pen.Style = psClear;
    item.Brush = ItemBrush{color, bsSolid};
    return item;
}

void translate(PageItem& item, double dx, double dy)
{
    item.Rect.translate(dx, dy);
    item.Clip.translate(dx, dy);
    item.Line.translate(dx, dy);
}

QRectF boundedRect(const QRectF& r)
{
    auto bound = [](double v) { return std::clamp(v, -MaximumPage, MaximumPage); };
    return QRectF(bound(r.left()), bound(r.top()), std::clamp(r.width(), 0.0, MaximumPage),
                  std::clamp(r.height(), 0.0, MaximumPage));
}

} // namespace

void PageComposer::BeginPage(const QSizeF& size)
{
    if (open_)
        EndPage();
    page_ = ReportPage();
    page_.Size = size;
    open_ = true;
    ++number_;
}

void PageComposer::EndPage()
{
    if (!open_)
        return;
    open_ = false;
    job_.AddPage(std::move(page_));
    page_ = ReportPage();
}

PageGeometry ReportPageGeometry(const TQuickRep& report, QString* problem)
{
    const TPageValues v = report.Page();
    PageGeometry g;
    double width = v.Width, length = v.Length;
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
        firstPageHeader_ = report.SetHas("Options", "FirstPageHeader");
        lastPageFooter_ = report.SetHas("Options", "LastPageFooter");
    }
    if (report.DataSet()) {
        master_ = data_ ? data_->Find(report.DataSet()) : nullptr;
        masterClosed_ = !master_ || !master_->IsOpen();
    }
}

ReportGenerator::~ReportGenerator() = default;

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

bool ReportGenerator::Step()
{
    switch (phase_) {
    case Phase::Begin: {
        const bool empty = report_.DataSet() && (masterClosed_ || master_->RecordCount() == 0);
        if (empty && !report_.PrintIfEmpty()) {
            phase_ = Phase::Done;
            break;
        }
        if (master_ && !masterClosed_)
            master_->First();
        StartPage(true);
        phase_ = Phase::Title;
        break;
    }
    case Phase::Title:
        for (const TQRCustomBand* band : titles_)
            PrintBand(*band);
        for (const TQRCustomBand* band : columnHeaders_)
            PrintBand(*band);
        phase_ = Phase::Detail;
        break;
    case Phase::Detail:
        if (!report_.DataSet()) {
            for (const TQRCustomBand* band : details_)
                PrintBand(*band);
            phase_ = Phase::Summary;
        } else if (masterClosed_ || master_->Eof()) {
            phase_ = Phase::Summary;
        } else {
            for (const TQRCustomBand* band : details_)
                PrintBand(*band);
            master_->Next();
        }
        break;
    case Phase::Summary:
        for (const TQRCustomBand* band : summaries_)
            PrintBand(*band);
        phase_ = Phase::Finish;
        break;
    case Phase::Finish:
        EndPage(true);
        phase_ = Phase::Done;
        break;
    case Phase::Done:
        break;
    }
    return phase_ != Phase::Done;
}

void ReportGenerator::Run()
{
    while (Step()) {
    }
}

double ReportGenerator::FooterHeight() const
{
    double h = 0;
    for (const TQRCustomBand* band : pageFooters_)
        h += std::clamp(band->Bounds().height(), 0.0, MaximumPage);
    return h;
}

void ReportGenerator::StartPage(bool first)
{
    composer_.BeginPage(page_.Size);
    y_ = page_.Top;
    bodyOnPage_ = false;
    if (!first || firstPageHeader_)
        for (const TQRCustomBand* band : pageHeaders_)
            PlaceFixedBand(*band, y_);
    if (!first)
        for (const TQRCustomBand* band : columnHeaders_)
            PlaceFixedBand(*band, y_);
}

void ReportGenerator::EndPage(bool last)
{
    if (!last || lastPageFooter_) {
        double y = page_.Size.height() - page_.Bottom - FooterHeight();
        for (const TQRCustomBand* band : pageFooters_)
            PlaceFixedBand(*band, y);
    }
    // The report's frame goes round the page within its margins.
    frameItems(
        QRectF(page_.Left, page_.Top, page_.BodyWidth(), page_.Size.height() - page_.Top - page_.Bottom),
        report_.Frame(), composer_.Page().Items);
    composer_.EndPage();
}

void ReportGenerator::PlaceFixedBand(const TQRCustomBand& band, double& y)
{
    BandLayout layout = LayoutBand(band);
    const double height = layout.Height;
    PlaceBand(std::move(layout), y);
    y += height;
}

void ReportGenerator::NewPage()
{
    EndPage(false);
    StartPage(false);
}

void ReportGenerator::PrintBand(const TQRCustomBand& band)
{
    if (band.ForceNewPage() && bodyOnPage_)
        NewPage();
    BandLayout layout = LayoutBand(band);
    const double bodyBottom = page_.Size.height() - page_.Bottom - FooterHeight();
    if (y_ + layout.Height > bodyBottom && bodyOnPage_) {
        NewPage();
        layout = LayoutBand(band);
    }
    const double height = layout.Height;
    PlaceBand(std::move(layout), y_);
    y_ += height;
    bodyOnPage_ = true;
}

void ReportGenerator::PlaceBand(BandLayout&& layout, double y)
{
    std::vector<PageItem>& items = composer_.Page().Items;
    for (PageItem& item : layout.Items) {
        translate(item, page_.Left, y);
        items.push_back(std::move(item));
    }
}

// What a band's element prints, read from the layout once per run.
struct ReportGenerator::ElementPlan {
    ComponentKind Kind = ComponentKind::Unknown;
    QRectF Box;
    TQRFrame Frame;
    // Texts.
    QString Caption;
    ItemFont Font;
    QColor Color;
    TAlignment Alignment = taLeftJustify;
    bool AutoSize = false;
    bool WordWrap = false;
    bool AutoStretch = false;
    QColor Background; // none when invalid
    // Data-bound texts: no data object or field prints empty.
    ReportDataSet* DataSet = nullptr;
    int Field = -1;
    QString Mask;
    QString MaskProblem;
    // Shapes: their items.
    std::vector<PageItem> Items;
};

struct ReportGenerator::BandPlan {
    double Height = 0;
    QColor Color;
    TQRFrame Frame;
    std::vector<ElementPlan> Elements;
};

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
        case ComponentKind::DBText: {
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
            if (!label.Transparent() && background.isValid() && background != plan->Color)
                e.Background = background;
            if (e.Kind == ComponentKind::Label)
                e.Caption = label.Caption();
            else
                PlanField(static_cast<const TQRDBText&>(*element), e);
            break;
        }
        case ComponentKind::Shape:
            PlanShape(static_cast<const TQRShape&>(*element), e);
            break;
        default:
            // Expressions, system data, pictures and charts print through their own rules; a
            // component of an unknown class draws as nothing.
            continue;
        }
        plan->Elements.push_back(std::move(e));
    }
    return *plan;
}

void ReportGenerator::PlanField(const TQRDBText& text, ElementPlan& e)
{
    const QString lead = QStringLiteral("Sestava %1, prvek %2: ").arg(layoutName_, ElementName(text));
    ReportDataSet* dataSet = data_ ? data_->Find(text.DataSet()) : nullptr;
    if (!dataSet) {
        ReportProblem(lead + QStringLiteral("nemá datový objekt"));
        return;
    }
    // A closed data object has no rows: nothing to print.
    if (!dataSet->IsOpen() || dataSet->RecordCount() == 0)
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

QString ReportGenerator::FieldText(const ElementPlan& e)
{
    if (!e.DataSet)
        return QString();
    const auto shown = FormatFieldValue(e.DataSet->Value(e.Field), e.Mask);
    if (!shown) {
        ReportProblem(e.MaskProblem);
        return QString();
    }
    return *shown;
}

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
        default:
            out.Items.insert(out.Items.end(), e.Items.begin(), e.Items.end());
            break;
        }
    }
    const QRectF rect(0, 0, width, out.Height);
    if (plan.Color.isValid() && plan.Color != QColor(Qt::white))
        out.Items.insert(out.Items.begin(), fillItem(rect, plan.Color));
    frameItems(rect, plan.Frame, out.Items);
    return out;
}

void ReportGenerator::LayoutText(const ElementPlan& e, const QString& text, double bandWidth, BandLayout& out)
{
    QRectF box = e.Box;
    if (e.AutoSize) {
        // The box takes the text's width, on the side the alignment keeps; a wrapping text
        // grows up to the band's edge.
        double natural = 0;
        for (const QString& line : WrapText(e.Font, text, 0))
            natural = std::max(natural, TextWidth(e.Font, line));
        double limit = MaximumPage;
        if (e.WordWrap)
            limit = e.Alignment == taLeftJustify    ? bandWidth - box.left()
                    : e.Alignment == taRightJustify ? box.right()
                                                    : bandWidth;
        const double width = std::clamp(natural, 0.0, std::max(limit, 0.0));
        const double left = e.Alignment == taLeftJustify    ? box.left()
                            : e.Alignment == taRightJustify ? box.right() - width
                                                            : box.center().x() - width / 2;
        box = QRectF(left, box.top(), width, box.height());
    }
    const QStringList lines = WrapText(e.Font, text, e.WordWrap ? std::max(box.width(), 1.0) : 0);
    const double lineHeight = TextLineHeight(e.Font);
    if (e.AutoStretch && e.WordWrap)
        box.setHeight(std::min(std::max(box.height(), lines.size() * lineHeight), MaximumPage));
    out.Height = std::max(out.Height, std::min(box.bottom(), MaximumPage));

    if (e.Background.isValid())
        out.Items.push_back(fillItem(box, e.Background));
    PageItem item;
    item.Kind = PageItemKind::Text;
    item.Font = e.Font;
    item.Color = e.Color;
    item.Alignment = e.Alignment;
    item.Clip = box;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const double top = box.top() + i * lineHeight;
        if (top >= box.bottom() && i > 0)
            break;
        if (lines[i].isEmpty())
            continue;
        item.Rect = QRectF(box.left(), top, box.width(), lineHeight);
        item.Text = lines[i];
        out.Items.push_back(item);
    }
    frameItems(box, e.Frame, out.Items);
}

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

} // namespace vx::report
