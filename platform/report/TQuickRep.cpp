/*
 * Reads and writes a report's settings as named stored properties, so zoom, page and data set have
 * no second copy in the object. The zoom and page getters fall back to defaults when the stored
 * value is unusable, and InitializeNew fills a new report through the same setters.
 */
#include "platform/report/TQuickRep.h"

#include "platform/report/Bands.h"
#include "platform/report/DataObjects.h"

namespace vx::report {

int TQuickRep::Zoom() const
{
    const qint64 zoom = IntegerProperty("Zoom", 100);
    // The range is tested on the 64-bit value, before the cast to int, so a stored 0 or 301 reads
    // as 100.
    return zoom >= 1 && zoom <= 300 ? int(zoom) : 100;
}

bool TQuickRep::SetZoom(int zoom)
{
    if (zoom < 1 || zoom > 300)
        return false;
    SetIntegerProperty("Zoom", zoom);
    return true;
}

TPageValues TQuickRep::Page() const
{
    TPageValues p;
    const std::vector<double> v = NumberListProperty("Page.Values");
    // The seven numbers go by position, in the order SetPage writes them; a shorter list leaves
    // all the defaults, a sheet of 2100 by 2970.
    if (v.size() >= 7) {
        p.BottomMargin = v[0];
        p.Length = v[1];
        p.TopMargin = v[2];
        p.Width = v[3];
        p.LeftMargin = v[4];
        p.RightMargin = v[5];
        p.ColumnSpace = v[6];
    }
    return p;
}

void TQuickRep::SetPage(const TPageValues& p)
{
    SetNumberListProperty("Page.Values", {p.BottomMargin, p.Length, p.TopMargin, p.Width, p.LeftMargin,
                                          p.RightMargin, p.ColumnSpace});
}

TDataSetComponent* TQuickRep::DataSet() const
{
    return ReferenceOfType<TDataSetComponent>("DataSet");
}

void TQuickRep::SetDataSet(TDataSetComponent* dataSet)
{
    SetReference("DataSet", dataSet);
}

std::vector<TQRCustomBand*> TQuickRep::Bands() const
{
    std::vector<TQRCustomBand*> bands;
    for (TComponent* c : Children())
        if (auto* band = dynamic_cast<TQRCustomBand*>(c))
            bands.push_back(band);
    return bands;
}

void TQuickRep::InitializeNew()
{
    // An A4 page with 10 mm margins at 100 %, as the report engine makes a new report.
    SetPixelBounds(QRect(0, 0, DefaultWidth(), DefaultHeight()));
    SetFrame(TQRFrame());
    TFont font;
    font.Name = QStringLiteral("Arial");
    font.Height = -13;
    font.Charset = 238;
    SetFont(font);
    SetIdentifierProperty("Page.Orientation", "poPortrait");
    SetIdentifierProperty("Page.PaperSize", "A4");
    SetPage(TPageValues());
    SetBooleanProperty("PrintIfEmpty", true);
    SetTextProperty("ReportTitle", QString());
    SetIdentifierProperty("Units", "MM");
    SetIntegerProperty("Zoom", 100);
}

} // namespace vx::report
