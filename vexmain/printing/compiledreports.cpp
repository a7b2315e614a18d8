/*
 * Builds seven reports in code and fills them with rows from the firm's database. The base class
 * constructor creates the report and its data set, then the derived constructor lays out bands and
 * elements with a Builder that lives only that long. SetupReport, called afterwards, puts in the
 * variable captions where a form has them and hands a query text to OpenQuery, whose result it
 * returns. Fields and expressions refer to columns by name alone, so a column renamed in a query
 * must be renamed in the matching constructor too.
 */
#include "vexmain/printing/compiledreports.h"

#include "vexmain/printing/compiledqueries.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/report/Bands.h"
#include "platform/report/DataObjects.h"
#include "platform/report/Elements.h"
#include "platform/report/LayoutForm.h"
#include "platform/report/TQuickRep.h"
#include "platform/report/engine/ReportData.h"

using namespace vx::printing;
using namespace vx::report;

namespace {

// A4 is 210 mm wide, so 190 mm remain between the margins: 190 / 25.4 * 96 = 718.1, cut to whole
// pixels. Positions written as BodyWidth - 200 count back from the right margin.
constexpr int BodyWidth = 718; // pixels at 96 dpi between the 10 mm margins of A4

// Quantities and kilograms: the goods lines are kept in single precision, so a sum or a weight
// is rounded to the grams it stands for and prints no binary tail.
const QString AmountMask = QStringLiteral("#,##0.###");

// The defaults stand for the report's own font: Place sets no font for a 10 pt regular style, so
// an element created without a style keeps what the report gives it.
struct TextStyle {
    int Points = 10;
    bool Bold = false;
    TAlignment Align = taLeftJustify;
};
constexpr TextStyle Bold{10, true};
constexpr TextStyle Right{10, false, taRightJustify};
constexpr TextStyle BoldRight{10, true, taRightJustify};
constexpr TextStyle Small{8};
constexpr TextStyle SmallRight{8, false, taRightJustify};

// The order is top, bottom, left, right. Framed(true, false, true, true) is a box open at the
// bottom, which the bands printed below it have to continue and close.
TQRFrame Framed(bool top, bool bottom, bool left, bool right)
{
    TQRFrame frame;
    frame.DrawTop = top;
    frame.DrawBottom = bottom;
    frame.DrawLeft = left;
    frame.DrawRight = right;
    return frame;
}

// Bands and elements of a compiled report, in pixels at 96 dpi.
class Builder {
public:
    // Holds references only, so the form, the report and the data set must outlive the builder.
    // Bands are created under the report and elements under their band.
    Builder(LayoutForm& form, TQuickRep& report, TADODataSet& data) : Form(form), Report(report), Data(data)
    {
    }

    // Bands differ in height, type and frame but share the full body width. Element rectangles
    // count from the band's own corner, so an element at y 1 with height 17 needs a band at least
    // 18 high.
    TQRCustomBand* Band(const QString& name, TQRBandType type, int height, const TQRFrame& frame = {})
    {
        auto* band = Form.Create<TQRBand>(&Report, name);
        band->SetBandType(type);
        band->SetPixelBounds(QRect(0, 0, BodyWidth, height));
        band->SetFrame(frame);
        return band;
    }
    // A group header; without expression it prints once before the rows.
    TQRGroup* Group(const QString& name, const QString& expression, int height, bool newPage,
                    TQRCustomBand* footer, const TQRFrame& frame = {})
    {
        auto* group = Form.Create<TQRGroup>(&Report, name);
        group->SetExpression(expression);
        // The report is the group's master, so the group follows the report's rows and starts anew
        // when the value of its expression changes.
        group->SetMaster(&Report);
        group->SetPixelBounds(QRect(0, 0, BodyWidth, height));
        group->SetFrame(frame);
        group->SetBooleanProperty("ForceNewPage", newPage);
        // The footer band must exist before its group, which is why the constructors create
        // footers first. A null footer is allowed and leaves the group without one, as in
        // TSezFaRpt.
        if (footer)
            group->SetReference("FooterBand", footer);
        return group;
    }
    TQRLabel* Label(TQRCustomBand* band, const QString& name, const QString& caption, const QRect& at,
                    const TextStyle& style = {})
    {
        auto* label = Form.Create<TQRLabel>(band, name);
        label->SetCaption(caption);
        Place(*label, at, style);
        return label;
    }
    // Stores only the column name. No query is open while a constructor runs, so a name that
    // matches no column does not show up here. The returned pointer lets the caller chain SetMask.
    TQRDBText* Field(TQRCustomBand* band, const QString& name, const QString& field, const QRect& at,
                     const TextStyle& style = {})
    {
        auto* text = Form.Create<TQRDBText>(band, name);
        text->SetDataSet(&Data);
        text->SetDataField(field);
        Place(*text, at, style);
        return text;
    }
    // The report calculates the expression while printing, from the columns of the query, so units
    // can be converted here without touching the query text.
    TQRExpr* Expr(TQRCustomBand* band, const QString& name, const QString& expression, const QRect& at,
                  const TextStyle& style = {})
    {
        auto* expr = Form.Create<TQRExpr>(band, name);
        expr->SetExpression(expression);
        Place(*expr, at, style);
        return expr;
    }
    void Shape(TQRCustomBand* band, const QString& name, TShapeType shape, const QRect& at, int width = 1,
               TColor color = clBlack)
    {
        auto* s = Form.Create<TQRShape>(band, name);
        s->SetShape(shape);
        s->SetPixelBounds(at);
        TPen pen;
        pen.Color = color;
        pen.Width = width;
        s->SetPen(pen);
        TBrush brush;
        // With a clear brush only the outline is drawn, so a rectangle does not cover the texts
        // placed inside it.
        brush.Style = bsClear;
        s->SetBrush(brush);
    }
    // A stop's header line, bold: document number, company, street, municipality.
    void StopLine(TQRCustomBand* band, const QString& numberField, const QString& townField)
    {
        // The two reports that use this line name two of the columns differently: number and town
        // are facislo and mesto in the route plan, cislo and name in the request list. The boxes
        // stand 4 pixels apart and the last ends at 714, just inside the frame of the 718 pixel
        // band.
        Field(band, QStringLiteral("QRDBTextCislo"), numberField, QRect(4, 2, 110, 17), Bold);
        Field(band, QStringLiteral("QRDBTextFirma"), QStringLiteral("firma"), QRect(118, 2, 230, 17), Bold);
        Field(band, QStringLiteral("QRDBTextUlice"), QStringLiteral("ulice"), QRect(352, 2, 180, 17), Bold);
        Field(band, QStringLiteral("QRDBTextMesto"), townField, QRect(536, 2, 178, 17), Bold);
    }
    // A goods line inside the stop's box: the goods name; the amount is the caller's.
    TQRCustomBand* GoodsLine(const QString& goodsField)
    {
        // Draws only the sides of the box. The group header supplies its top edge and the group
        // footer its bottom edge, so the three frames have to be changed together.
        TQRCustomBand* detail =
            Band(QStringLiteral("DetailBand1"), rbDetail, 18, Framed(false, false, true, true));
        // The name ends at x 520, which leaves the space from 560 for the amount or weight that
        // the caller adds to the returned band.
        Field(detail, QStringLiteral("QRDBTextZbozi"), goodsField, QRect(20, 1, 500, 17));
        return detail;
    }
    // The page footer of most forms: the program's line and "Strana" + the page number.
    void CommonFooter(bool topLine)
    {
        TQRCustomBand* footer =
            Band(QStringLiteral("PageFooterBand1"), rbPageFooter, 22, Framed(topLine, false, false, false));
        Label(footer, QStringLiteral("QRLabelVexlor"),
              QStringLiteral("Vytištěno programem Vexlor 3, Korvana Software s.r.o."), QRect(0, 4, 450, 14),
              Small);
        // The box runs from 518 to 718 and is right aligned, clear of the program's line, which
        // ends at 450.
        auto* number = Form.Create<TQRSysData>(footer, QStringLiteral("QRSysData1"));
        number->SetData(qrsPageNumber);
        number->SetText(QStringLiteral("Strana"));
        Place(*number, QRect(BodyWidth - 200, 4, 200, 14), SmallRight);
    }

private:
    void Place(TQRCustomLabel& label, const QRect& at, const TextStyle& style)
    {
        // A label that sizes itself would give up the rectangle set below, and right alignment
        // needs that fixed width to line numbers up. Without wrapping, a long text stays on its
        // one line.
        label.SetAutoSize(false);
        label.SetWordWrap(false);
        label.SetPixelBounds(at);
        label.SetAlignment(style.Align);
        if (style.Points != 10 || style.Bold) {
            // Starts from a copy of the report's font, so the typeface is kept and only size and
            // weight change.
            TFont font = Report.Font();
            font.SetSize(style.Points);
            font.Bold = style.Bold;
            label.SetFont(font);
        }
    }

    LayoutForm& Form;
    TQuickRep& Report;
    TADODataSet& Data;
};

// The firm's name: column nazev of the first row of table firma; empty without a row.
QString FirmName(const QString& column)
{
    // Without a controller the result is empty, so the firm label stays blank and the report can
    // still be set up.
    TInOutManager* io = Controller();
    return io ? io->GetFirmField(column) : QString();
}

} // namespace

// The form's class name is its component name with a T in front: RozvZbozi1Rpt gives
// TRozvZbozi1Rpt. The base constructor finishes before a derived one begins, so QuickRep1 and
// ADODataSet1 are set when the Builder dereferences them.
TCompiledReportForm::TCompiledReportForm(const QString& name)
    : form_(std::make_unique<LayoutForm>(QByteArrayLiteral("T") + name.toLatin1(), name))
{
    QuickRep1 = form_->Create<TQuickRep>(form_.get(), QStringLiteral("QuickRep1"));
    ADODataSet1 = form_->Create<TADODataSet>(form_.get(), QStringLiteral("ADODataSet1"));
    // In ADO a static cursor is a fixed snapshot: changes that others make to the rows while it is
    // open do not appear in it.
    ADODataSet1->SetIdentifierProperty("CursorType", "ctStatic");
    QuickRep1->SetDataSet(ADODataSet1);
    QuickRep1->SetSetProperty("Options", {"FirstPageHeader", "LastPageFooter"});
    // Comes last because it works over a form that already holds ADODataSet1. Query() looks that
    // data set up here and relies on finding it.
    data_ = std::make_unique<ReportData>(*form_, name);
}

// Defined here and not in the header, where LayoutForm and ReportData are only declared:
// unique_ptr needs the complete types to delete them. Members are destroyed in reverse order, so
// data_ goes before the form_ it was built on.
TCompiledReportForm::~TCompiledReportForm() = default;

ReportDataSet& TCompiledReportForm::Query() const
{
    return *data_->Find(ADODataSet1);
}

QString TCompiledReportForm::Caption(const QString& label) const
{
    // The cast also accepts fields and expressions, which share this base class with plain labels.
    // A missing component and a blank caption look the same to the caller.
    auto* l = dynamic_cast<TQRCustomLabel*>(form_->FindComponent(label));
    return l ? l->Caption() : QString();
}

// A name that matches no text element is passed over silently and the old caption stays, so the
// names used in SetupReport must equal those given in the constructor.
void TCompiledReportForm::SetCaption(const QString& label, const QString& text)
{
    if (auto* l = dynamic_cast<TQRCustomLabel*>(form_->FindComponent(label)))
        l->SetCaption(text);
}

bool TCompiledReportForm::OpenQuery(const QString& sql)
{
    ReportDataSet& query = Query();
    // Closing first drops the rows of an earlier setup, so a form that is set up again, even with
    // an empty text, does not keep them.
    query.Close();
    TInOutManager* io = Controller();
    // Built anew on each call, so the form follows the firm that is open now and not the one open
    // when it was constructed.
    query.SetConnectionText(io ? TInOutManager::BuildConnectionString(io->FirmDatabasePath) : QString());
    // No query counts as success and leaves the data set closed. The two route reports depend on
    // this when their restriction is empty.
    if (sql.isEmpty())
        return true;
    query.SetCommandText(sql);
    return query.Open();
}

// Nests stops inside routes. The firm and the heading stand in the route header and not in the
// title band, so they are printed again for each route, and each route asks for a new page.
TRozvZbozi1Rpt::TRozvZbozi1Rpt() : TCompiledReportForm(QStringLiteral("RozvZbozi1Rpt"))
{
    Builder b(*form_, *QuickRep1, *ADODataSet1);
    b.Band(QStringLiteral("TitleBand1"), rbTitle, 4);
    TQRCustomBand* routeFooter =
        b.Band(QStringLiteral("PataTrasy"), rbGroupFooter, 22, Framed(true, false, false, false));
    // The goods lines have no bottom edge, so the top line of this footer closes the stop's box.
    TQRCustomBand* stopFooter =
        b.Band(QStringLiteral("PataStop"), rbGroupFooter, 4, Framed(true, false, false, false));
    TQRGroup* route =
        b.Group(QStringLiteral("HlavTrasy"), QStringLiteral("RozTrasyKlic"), 107, true, routeFooter);
    // Created empty; SetupReport finds it by this name and puts in the firm's name.
    b.Label(route, QStringLiteral("QRLabelFirma"), QString(), QRect(0, 0, 350, 18), Bold);
    b.Label(route, QStringLiteral("QRLabelNadpis"), QStringLiteral("Plán rozvozu se zbožím - podrobný"),
            QRect(BodyWidth - 350, 0, 350, 18), BoldRight);
    b.Shape(route, QStringLiteral("QRShapeCara"), qrsHorLine, QRect(0, 20, BodyWidth, 6), 3, clNavy);
    // The captions contain Czech letters and are read as UTF-8, while the column names are plain
    // ASCII, for which Latin-1 is enough.
    const struct {
        const char* Caption;
        const char* Field;
    } lines[] = {{"Trasa:", "naz_trasy"}, {"Řidič:", "driver"}, {"Auto:", "car"}};
    for (int i = 0; i < 3; ++i) {
        // Rows start at 28, 47 and 66. The boxes are 20 high but only 19 apart, so neighbours
        // share one border line instead of drawing a double one.
        const int top = 28 + i * 19;
        const QString n = QString::number(i + 1);
        b.Shape(route, QStringLiteral("QRShapeBox") + n, qrsRectangle, QRect(0, top, 500, 20));
        b.Label(route, QStringLiteral("QRLabelRadek") + n, QString::fromUtf8(lines[i].Caption),
                QRect(6, top + 2, 60, 17), Bold);
        b.Field(route, QStringLiteral("QRDBTextRadek") + n, QString::fromLatin1(lines[i].Field),
                QRect(70, top + 2, 420, 17), Bold);
    }
    // Height 49 is the text line of the second row, 28 + 19 + 2, so the name stands level with the
    // driver, to the right of the boxes.
    b.Field(route, QStringLiteral("QRDBTextRozvoz"), QStringLiteral("JmenoRozvozu"),
            QRect(BodyWidth - 200, 49, 200, 17), BoldRight);
    // The route's length and times, for the driver.
    const int top = 28 + 3 * 19;
    // The fourth row starts at 28 + 3 * 19 = 85 and ends at 105, which fits the header's 107
    // pixels. Another row would need a higher group band.
    b.Shape(route, QStringLiteral("QRShapeBox4"), qrsRectangle, QRect(0, top, 500, 20));
    b.Label(route, QStringLiteral("QRLabelDelka"), QStringLiteral("Délka:"), QRect(6, top + 2, 60, 17), Bold);
    // Metres become kilometres with one decimal: 12300 gives 12.3.
    b.Expr(route, QStringLiteral("QRExprDelka"), QStringLiteral("metru / 1000"), QRect(70, top + 2, 60, 17),
           BoldRight)
        ->SetMask(QStringLiteral("#,##0.0"));
    b.Label(route, QStringLiteral("QRLabelKm"), QStringLiteral("km"), QRect(134, top + 2, 30, 17), Bold);
    b.Label(route, QStringLiteral("QRLabelOdjezd"), QStringLiteral("Odjezd:"), QRect(180, top + 2, 60, 17),
            Bold);
    b.Field(route, QStringLiteral("QRDBTextOdjezd"), QStringLiteral("casodjezdu"),
            QRect(244, top + 2, 70, 17), Bold)
        ->SetMask(QStringLiteral("h:nn"));
    b.Label(route, QStringLiteral("QRLabelNaTrase"), QStringLiteral("Na trase:"), QRect(330, top + 2, 80, 17),
            Bold);
    // The time on the road is a duration: its whole days count.
    b.Field(route, QStringLiteral("QRDBTextNaTrase"), QStringLiteral("casnatrase"),
            QRect(414, top + 2, 80, 17), Bold)
        ->SetMask(QStringLiteral("[h]:nn"));
    // Top and side lines only: the goods lines continue the sides and PataStop closes the box.
    TQRGroup* stop = b.Group(QStringLiteral("HlavStop"), QStringLiteral("Firma"), 20, false, stopFooter,
                             Framed(true, false, true, true));
    b.StopLine(stop, QStringLiteral("facislo"), QStringLiteral("mesto"));
    TQRCustomBand* detail = b.GoodsLine(QStringLiteral("Zbozi"));
    b.Field(detail, QStringLiteral("QRDBTextMnozstvi"), QStringLiteral("Mnozstvi"), QRect(560, 1, 150, 17),
            Right)
        ->SetMask(AmountMask);
    const TextStyle small{9};
    b.Label(routeFooter, QStringLiteral("QRLabelHmotnost"), QStringLiteral("Hmotnost:"), QRect(0, 4, 100, 15),
            small);
    // The expression does not add anything up, so gramy has to arrive from the query as the figure
    // to print. A value of 2500 prints as 2.5, since the mask drops trailing zeros.
    b.Expr(routeFooter, QStringLiteral("QRExprHmotnost"), QStringLiteral("gramy / 1000"),
           QRect(520, 4, 150, 15), TextStyle{9, false, taRightJustify})
        ->SetMask(AmountMask);
    b.Label(routeFooter, QStringLiteral("QRLabelKg"), QStringLiteral("kg"), QRect(676, 4, 40, 15), small);
    b.CommonFooter(true);
}

bool TRozvZbozi1Rpt::SetupReport(const QString& Restriction, const QString& RouteKey)
{
    SetCaption(QStringLiteral("QRLabelFirma"), FirmName(QStringLiteral("Nazev")));
    // An empty restriction becomes an empty query text here, so the form is ready to print its
    // fixed bands without rows and the setup still succeeds.
    return OpenQuery(Restriction.isEmpty() ? QString() : RozvZbozi1Query(Restriction, RouteKey));
}

// Plain list of goods and amounts under one title, with the place for the signature in the route
// footer. It has no firm label, so its setup only opens the query.
TRozvZbozi2Rpt::TRozvZbozi2Rpt() : TCompiledReportForm(QStringLiteral("RozvZbozi2Rpt"))
{
    Builder b(*form_, *QuickRep1, *ADODataSet1);
    TQRCustomBand* title = b.Band(QStringLiteral("TitleBand1"), rbTitle, 24);
    b.Label(title, QStringLiteral("QRLabelCelkem"), QStringLiteral("Celkem:"), QRect(0, 3, 200, 18), Bold);
    TQRCustomBand* routeFooter = b.Band(QStringLiteral("PataTrasy"), rbGroupFooter, 64);
    // The header has no height and prints nothing. It exists to break the rows by route, to ask
    // for a new page and to bring in the footer with the signature.
    b.Group(QStringLiteral("HlavTrasy"), QStringLiteral("roztrasy.klic"), 0, true, routeFooter);
    TQRCustomBand* detail = b.Band(QStringLiteral("DetailBand1"), rbDetail, 16);
    b.Field(detail, QStringLiteral("QRDBTextZbozi"), QStringLiteral("text1"), QRect(20, 1, 500, 14), Small);
    b.Field(detail, QStringLiteral("QRDBTextMnozstvi"), QStringLiteral("mnozstvi"), QRect(560, 1, 150, 14),
            SmallRight)
        ->SetMask(AmountMask);
    // The dots begin 24 pixels down, which leaves room to sign above them. The caption below ends
    // at 59, within the footer's 64.
    b.Label(routeFooter, QStringLiteral("QRLabelTecky"), QStringLiteral(".................................."),
            QRect(BodyWidth - 250, 24, 250, 17), Right);
    b.Label(routeFooter, QStringLiteral("QRLabelPodpis"), QStringLiteral("podpis řidiče"),
            QRect(BodyWidth - 250, 42, 250, 17), Right);
    b.CommonFooter(true);
}

bool TRozvZbozi2Rpt::SetupReport(const QString& Restriction, const QString& RouteKey)
{
    // Same rule as in TRozvZbozi1Rpt: an empty restriction leaves the query closed and returns
    // true.
    return OpenQuery(Restriction.isEmpty() ? QString() : RozvZbozi2Query(Restriction, RouteKey));
}

TRozpisNakladkyA::TRozpisNakladkyA() : TCompiledReportForm(QStringLiteral("RozpisNakladkyA"))
{
    Builder b(*form_, *QuickRep1, *ADODataSet1);
    TQRCustomBand* title = b.Band(QStringLiteral("TitleBand1"), rbTitle, 24);
    b.Label(title, QStringLiteral("QRLabelNadpis"), QStringLiteral("Seznam tras"),
            QRect(BodyWidth - 350, 3, 350, 18), BoldRight);
    TQRCustomBand* footer = b.Band(QStringLiteral("GroupFooterBand1"), rbGroupFooter, 4);
    // Having no expression, the group does not break the list by route: the heading with the
    // column titles stands once above all the routes.
    TQRGroup* header =
        b.Group(QStringLiteral("QRGroup1"), QString(), 66, false, footer, Framed(false, true, false, false));
    const TextStyle big{12};
    b.Label(header, QStringLiteral("QRLabelNazev"), QStringLiteral("Název"), QRect(0, 4, 70, 20),
            TextStyle{12, true});
    b.Field(header, QStringLiteral("QRDBTextNazev"), QStringLiteral("nazev"), QRect(74, 4, 380, 20), big);
    b.Label(header, QStringLiteral("QRLabelDatum"), QStringLiteral("Datum"), QRect(500, 6, 60, 17), Bold);
    b.Field(header, QStringLiteral("QRDBTextDatum"), QStringLiteral("datvyt"), QRect(564, 8, 154, 14),
            SmallRight);
    // Left edges and widths repeat those of the detail fields below (0, 174, 298, 472), so a
    // column must be moved in both places. The load column is added separately because its title
    // is right aligned like its numbers.
    const struct {
        const char* Caption;
        QRect At;
    } heads[] = {{"Trasa", QRect(0, 44, 170, 17)},
                 {"Řidič", QRect(174, 44, 120, 17)},
                 {"Vozidlo", QRect(298, 44, 170, 17)},
                 {"Nosnost", QRect(472, 44, 100, 17)}};
    int n = 0;
    // The counter gives the labels distinct names, QRLabelHlava1 to QRLabelHlava4, so each can be
    // found by name.
    for (const auto& head : heads)
        b.Label(header, QStringLiteral("QRLabelHlava") + QString::number(++n),
                QString::fromUtf8(head.Caption), head.At, Bold);
    b.Label(header, QStringLiteral("QRLabelZatizeni"), QStringLiteral("Zatížení (kg)"),
            QRect(576, 44, 142, 17), BoldRight);
    TQRCustomBand* detail = b.Band(QStringLiteral("DetailBand1"), rbDetail, 18);
    b.Field(detail, QStringLiteral("QRDBTextTrasa"), QStringLiteral("name"), QRect(0, 1, 170, 17));
    b.Field(detail, QStringLiteral("QRDBTextRidic"), QStringLiteral("driver"), QRect(174, 1, 120, 17));
    b.Field(detail, QStringLiteral("QRDBTextAuto"), QStringLiteral("car"), QRect(298, 1, 170, 17));
    b.Expr(detail, QStringLiteral("QRExprNosnost"), QStringLiteral("nosnost / 1000"), QRect(472, 1, 100, 17),
           Right)
        ->SetMask(AmountMask);
    // The column title promises kilograms, hence the division: a load of 1250500 grams prints as
    // 1,250.5, with the separators of the locale in use.
    b.Expr(detail, QStringLiteral("QRExprZatizeni"), QStringLiteral("g / 1000"), QRect(576, 1, 142, 17),
           Right)
        ->SetMask(AmountMask);
    // Its own footer: a line, the program's text and "Strana " + the page number.
    TQRCustomBand* page = b.Band(QStringLiteral("PageFooterBand1"), rbPageFooter, 22);
    // The line is a shape 3 pixels high and not a band frame, so the texts start at 5 instead of
    // the 4 used in CommonFooter.
    b.Shape(page, QStringLiteral("QRShapeCara"), qrsHorLine, QRect(0, 0, BodyWidth, 3));
    b.Label(page, QStringLiteral("QRLabelVexlor"),
            QStringLiteral("Vytištěno programem Vexlor 3, Korvana Software s.r.o."), QRect(0, 5, 450, 14),
            Small);
    // The quoted text carries its own trailing blank, so the third page prints "Strana 3".
    b.Expr(page, QStringLiteral("QRExprStrana"), QStringLiteral("'Strana ' + PageNumber"),
           QRect(BodyWidth - 200, 5, 200, 14), SmallRight);
}

bool TRozpisNakladkyA::SetupReport(const QString& Restriction)
{
    // Passes the restriction on as it is: unlike in the route reports, an empty one is not turned
    // into an empty query text here. The caller has to supply a checked one.
    return OpenQuery(RozpisNakladkyAQuery(Restriction));
}

// Goods list with amounts and weights. Titles and fields share the columns 0, 420 and 560, the
// last ending at 718, so both sets of rectangles have to move together.
TRozpisNakladkyBRpt::TRozpisNakladkyBRpt() : TCompiledReportForm(QStringLiteral("RozpisNakladkyBRpt"))
{
    Builder b(*form_, *QuickRep1, *ADODataSet1);
    TQRCustomBand* title = b.Band(QStringLiteral("TitleBand1"), rbTitle, 28);
    b.Label(title, QStringLiteral("QRLabelSoucet"), QStringLiteral("Součet:"), QRect(0, 4, 200, 20),
            TextStyle{12, true});
    TQRCustomBand* footer = b.Band(QStringLiteral("GroupFooterBand1"), rbGroupFooter, 4);
    // Without an expression there is a single group, so its page break and column titles apply to
    // the list as a whole and not to each item.
    TQRGroup* header = b.Group(QStringLiteral("QRGroup1"), QString(), 18, true, footer);
    const TextStyle smallBold{8, true};
    const TextStyle smallBoldRight{8, true, taRightJustify};
    b.Label(header, QStringLiteral("QRLabelZbozi"), QStringLiteral("Zboží"), QRect(0, 2, 400, 14), smallBold);
    b.Label(header, QStringLiteral("QRLabelMnozstvi"), QStringLiteral("Množství"), QRect(420, 2, 120, 14),
            smallBoldRight);
    b.Label(header, QStringLiteral("QRLabelHmotnost"), QStringLiteral("Celk. hmotnost (kg)"),
            QRect(560, 2, 158, 14), smallBoldRight);
    TQRCustomBand* detail = b.Band(QStringLiteral("DetailBand1"), rbDetail, 16);
    b.Field(detail, QStringLiteral("QRDBTextZbozi"), QStringLiteral("text1"), QRect(0, 1, 400, 14), Small);
    b.Field(detail, QStringLiteral("QRDBTextMnozstvi"), QStringLiteral("mnozstvi"), QRect(420, 1, 120, 14),
            SmallRight)
        ->SetMask(AmountMask);
    b.Expr(detail, QStringLiteral("QRExprHmotnost"), QStringLiteral("grams / 1000"), QRect(560, 1, 158, 14),
           SmallRight)
        ->SetMask(AmountMask);
    b.CommonFooter(true);
}

bool TRozpisNakladkyBRpt::SetupReport(const QString& Restriction)
{
    return OpenQuery(RozpisNakladkyBQuery(Restriction));
}

// One framed box per request, headed by number, company and town. The weight expression picks its
// column row by row: with an empty text1 and hmotnost 12500 it prints 12.5, while a row that names
// its goods prints g / 1000.
TSeznamPozRpt::TSeznamPozRpt() : TCompiledReportForm(QStringLiteral("SeznamPozRpt"))
{
    Builder b(*form_, *QuickRep1, *ADODataSet1);
    TQRCustomBand* title = b.Band(QStringLiteral("TitleBand1"), rbTitle, 28);
    b.Label(title, QStringLiteral("QRLabelFirma"), QString(), QRect(0, 2, 350, 18), Bold);
    b.Label(title, QStringLiteral("QRLabelNadpis"), QString(), QRect(BodyWidth - 350, 2, 350, 18), BoldRight);
    b.Shape(title, QStringLiteral("QRShapeCara"), qrsHorLine, QRect(0, 21, BodyWidth, 4), 2, clNavy);
    // This footer draws the bottom edge and the last bit of the sides; the request header draws
    // the top. Together with the goods lines they form the closed box.
    TQRCustomBand* footer =
        b.Band(QStringLiteral("PataPozadavku"), rbGroupFooter, 4, Framed(false, true, true, true));
    // Grouping by klic keeps requests apart even when the same company has several in a row.
    TQRGroup* request = b.Group(QStringLiteral("HlavPozadavku"), QStringLiteral("klic"), 20, false, footer,
                                Framed(true, false, true, true));
    b.StopLine(request, QStringLiteral("cislo"), QStringLiteral("name"));
    TQRCustomBand* detail = b.GoodsLine(QStringLiteral("text1"));
    // A request without goods lines shows its own weight on its one line.
    b.Expr(detail, QStringLiteral("QRExprHmotnost"), QStringLiteral("IF(text1 = '', hmotnost, g) / 1000"),
           QRect(560, 1, 150, 17), Right)
        ->SetMask(AmountMask);
    b.CommonFooter(false);
}

bool TSeznamPozRpt::SetupReport(const QString& Prefix, const QString& Title)
{
    // Both captions are set before the query is opened, so they are right even when the database
    // refuses it.
    SetCaption(QStringLiteral("QRLabelFirma"), FirmName(QStringLiteral("nazev")));
    SetCaption(QStringLiteral("QRLabelNadpis"), Title);
    return OpenQuery(SeznamPozQuery(Prefix));
}

TSeznamPozBRpt::TSeznamPozBRpt() : TCompiledReportForm(QStringLiteral("SeznamPozBRpt"))
{
    Builder b(*form_, *QuickRep1, *ADODataSet1);
    TQRCustomBand* title = b.Band(QStringLiteral("TitleBand1"), rbTitle, 24);
    b.Label(title, QStringLiteral("QRLabelCelkem"), QStringLiteral("Celkem:"), QRect(0, 3, 200, 18), Bold);
    TQRCustomBand* footer = b.Band(QStringLiteral("GroupFooterBand1"), rbGroupFooter, 4);
    // The group has neither expression nor text, so it adds only a 4 pixel gap between the title
    // and the goods.
    b.Group(QStringLiteral("QRGroup1"), QString(), 4, false, footer);
    TQRCustomBand* detail = b.Band(QStringLiteral("DetailBand1"), rbDetail, 18);
    b.Field(detail, QStringLiteral("QRDBTextZbozi"), QStringLiteral("text1"), QRect(0, 1, 400, 17));
    b.Field(detail, QStringLiteral("QRDBTextMnozstvi"), QStringLiteral("mnozstvi"), QRect(420, 1, 120, 17),
            Right)
        ->SetMask(AmountMask);
    b.Expr(detail, QStringLiteral("QRExprHmotnost"), QStringLiteral("grams / 1000"), QRect(560, 1, 158, 17),
           Right)
        ->SetMask(AmountMask);
    // An empty band: it keeps 22 pixels free at the foot of the page but prints no text or page
    // number.
    b.Band(QStringLiteral("PageFooterBand1"), rbPageFooter, 22);
}

bool TSeznamPozBRpt::SetupReport(const QString& Condition)
{
    return OpenQuery(SeznamPozBQuery(Condition));
}

// Has no detail band: the group header below serves as the line of the list, one for each document
// key.
TSezFaRpt::TSezFaRpt() : TCompiledReportForm(QStringLiteral("SezFaRpt"))
{
    Builder b(*form_, *QuickRep1, *ADODataSet1);
    TQRCustomBand* title =
        b.Band(QStringLiteral("TitleBand1"), rbTitle, 60, Framed(false, true, false, false));
    const TextStyle big{12, true};
    // The placeholder is only the starting caption. SetupReport overwrites it, with an empty text
    // if the firm has no name.
    b.Label(title, QStringLiteral("QRLabelFirma"), QStringLiteral("[:Firma:]"), QRect(0, 2, 350, 20), big);
    b.Label(title, QStringLiteral("QRLabelNadpis"), QStringLiteral("Seznam dokladů"),
            QRect(BodyWidth - 350, 2, 350, 20), TextStyle{12, true, taRightJustify});
    // One table serves titles and values, so the columns cannot drift apart. The same rectangle is
    // shifted down by 38 in the title band and by 1 in the line.
    const struct {
        const char* Caption;
        const char* Field;
        QRect At;
    } columns[] = {{"Číslo", "cislo", QRect(0, 0, 120, 17)},
                   {"Datum", "datum", QRect(124, 0, 120, 17)},
                   {"Firma", "firma", QRect(248, 0, 250, 17)},
                   {"Ulice", "ulice", QRect(502, 0, 216, 17)}};
    // Breaks on klic, so neighbouring rows with the same key print a single line. The null footer
    // means nothing follows it.
    TQRGroup* line = b.Group(QStringLiteral("QRGroup1"), QStringLiteral("klic"), 18, false, nullptr);
    int n = 0;
    for (const auto& c : columns) {
        const QString i = QString::number(++n);
        b.Label(title, QStringLiteral("QRLabelHlava") + i, QString::fromUtf8(c.Caption),
                c.At.translated(0, 38), Bold);
        b.Field(line, QStringLiteral("QRDBText") + i, QString::fromLatin1(c.Field), c.At.translated(0, 1));
    }
}

bool TSezFaRpt::SetupReport(const QString& Condition)
{
    // The label is found by its component name, not by the placeholder in its caption, so this
    // also works when the form is set up again.
    SetCaption(QStringLiteral("QRLabelFirma"), FirmName(QStringLiteral("nazev")));
    return OpenQuery(SezFaQuery(Condition));
}
