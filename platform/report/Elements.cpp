/*
 * Keeps the composite and linked settings of report elements, such as a pen, a brush, a data set
 * or picture bytes, as named properties of the component, so the methods hold no copy of their
 * own.
 */
#include "platform/report/Elements.h"

#include "platform/report/DataObjects.h"

namespace vx::report {

TDataSetComponent* TQRDBText::DataSet() const
{
    return ReferenceOfType<TDataSetComponent>("DataSet");
}

void TQRDBText::SetDataSet(TDataSetComponent* dataSet)
{
    SetReference("DataSet", dataSet);
}

// Read from three separate properties; a fresh TPen supplies the fallback colour.
TPen TQRShape::Pen() const
{
    TPen p;
    p.Color = ColorProperty("Pen.Color", p.Color);
    p.Style = TPenStyle(EnumProperty("Pen.Style", PenStyleNames, psSolid));
    p.Width = int(IntegerProperty("Pen.Width", 1));
    return p;
}

void TQRShape::SetPen(const TPen& pen)
{
    SetColorProperty("Pen.Color", pen.Color);
    SetEnumProperty("Pen.Style", PenStyleNames, pen.Style);
    SetIntegerProperty("Pen.Width", pen.Width);
}

TBrush TQRShape::Brush() const
{
    TBrush b;
    b.Color = ColorProperty("Brush.Color", b.Color);
    b.Style = TBrushStyle(EnumProperty("Brush.Style", BrushStyleNames, bsSolid));
    return b;
}

void TQRShape::SetBrush(const TBrush& brush)
{
    SetColorProperty("Brush.Color", brush.Color);
    SetEnumProperty("Brush.Style", BrushStyleNames, brush.Style);
}

QByteArray TQRImage::PictureData() const
{
    const Value* v = FindValue("Picture.Data");
    // A missing property and one of a type other than Binary both give an empty array.
    return v && v->type == ValueType::Binary ? v->data : QByteArray();
}

} // namespace vx::report
