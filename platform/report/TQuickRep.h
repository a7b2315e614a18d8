#pragma once
// The report of a layout: page, zoom, title, font and frame; its bands and the elements placed
// directly on it are its children.

#include "platform/report/ReportControls.h"

#include <vector>

namespace vx::report {

class TDataSetComponent;
class TQRCustomBand;

// The page as the report stores it in "Page.Values", in tenths of a millimetre.
struct TPageValues {
    double BottomMargin = 100;
    double Length = 2970;
    double TopMargin = 100;
    double Width = 2100;
    double LeftMargin = 100;
    double RightMargin = 100;
    double ColumnSpace = 0;
    bool operator==(const TPageValues&) const = default;
};

enum TPrinterOrientation { poPortrait, poLandscape };
inline constexpr std::initializer_list<const char*> OrientationNames = {"poPortrait", "poLandscape"};

class TQuickRep : public TReportControl {
public:
    static constexpr const char* StaticClassName = "TQuickRep";
    TQuickRep() : TReportControl(ComponentKind::QuickRep, StaticClassName) {}

    // The engine takes zooms from 1 to 300; another value is refused and nothing changes.
    int Zoom() const;
    bool SetZoom(int zoom);

    QString ReportTitle() const { return TextProperty("ReportTitle"); }
    void SetReportTitle(const QString& title) { SetTextProperty("ReportTitle", title); }

    TPageValues Page() const;
    void SetPage(const TPageValues& page);
    TPrinterOrientation Orientation() const
    {
        return TPrinterOrientation(EnumProperty("Page.Orientation", OrientationNames, poPortrait));
    }
    void SetOrientation(TPrinterOrientation o) { SetEnumProperty("Page.Orientation", OrientationNames, o); }

    TDataSetComponent* DataSet() const;
    void SetDataSet(TDataSetComponent* dataSet);
    bool PrintIfEmpty() const { return BooleanProperty("PrintIfEmpty", true); }

    // The bands among the children, in order.
    std::vector<TQRCustomBand*> Bands() const;

    // The colour the report is painted with while it is designed; not stored with the layout.
    TColor PaintColor() const { return m_paintColor; }
    void SetPaintColor(TColor color) { m_paintColor = color; }

protected:
    void InitializeNew() override;
    int DefaultWidth() const override { return 794; }
    int DefaultHeight() const override { return 1123; }

private:
    TColor m_paintColor = clWhite;
};

} // namespace vx::report
