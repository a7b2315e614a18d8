#pragma once
// What the generator reads from a layout once per run: the plans of bands and their elements.
// Shared by the generator's sources only.

#include "platform/report/Elements.h"
#include "platform/report/engine/ReportExpr.h"
#include "platform/report/engine/ReportGenerator.h"

#include <QColor>
#include <QVariant>

namespace vx::report {

class TQRGroup;
class TQRSubDetail;

// An expression of an element or a group, with its aggregates' state.
struct ReportGenerator::ExpressionPlan {
    std::unique_ptr<ReportExpression> Expression; // null when the text does not parse
    QString Lead;                                 // "Sestava …, prvek …: výraz „…“"
    QString ParseError;
    const TComponent* Master = nullptr;  // whose rows the aggregates gather at
    const TQRCustomBand* Band = nullptr; // where it prints
    bool ResetAfterPrint = false;
    bool Reported = false;
};

struct ReportGenerator::Group {
    const TQRGroup* Band = nullptr;
    const TQRCustomBand* Footer = nullptr;
    ExpressionPlan* Key = nullptr; // none: once before the rows
    QVariant Last;
};

// The report's rows or a sub-detail's.
struct ReportGenerator::Level {
    const TComponent* Owner = nullptr;
    const TQRSubDetail* SubDetail = nullptr;
    ReportDataSet* Data = nullptr;
    std::vector<const TQRCustomBand*> Details;
    std::vector<Group> Groups;
    std::vector<Level*> Subs;
    int RowNumber = 0;
};

// The lines of a frame round a box.
void frameItemsOf(const QRectF& box, const TQRFrame& frame, std::vector<PageItem>& out);

struct ChartSeriesPlan {
    ReportDataSet* Data = nullptr;
    int Label = -1;
    int Value = -1;
    QString Title;
    QColor Color;
    bool Marks = true;
};

struct ChartPlan {
    QString Title;
    bool Legend = true;
    std::vector<ChartSeriesPlan> Series;
    // The picture of the last rows drawn, kept for a band laid out again on a new page.
    std::vector<std::vector<std::vector<QVariant>>> LastRows;
    QByteArray LastPicture;
};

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
    // Expressions.
    ExpressionPlan* Expression = nullptr;
    // System data: what, and the text before it (in Caption).
    TQRSysDataType SysData = qrsTime;
    // Shapes and pictures: their items.
    std::vector<PageItem> Items;
    // Charts.
    std::shared_ptr<ChartPlan> Chart;
};

struct ReportGenerator::BandPlan {
    double Height = 0;
    QColor Color;
    TQRFrame Frame;
    std::vector<ElementPlan> Elements;
};

} // namespace vx::report
