#pragma once
// The elements placed on a report or a band: texts, data-bound texts, expressions, system
// data, shapes, pictures and charts with their series.

#include "platform/report/ReportControls.h"

namespace vx::report {

class TDataSetComponent;

// What every printable element has besides bounds, font, frame and colour.
class TQRPrintable : public TReportControl {
public:
    TAlignment Alignment() const
    {
        return TAlignment(EnumProperty("Alignment", AlignmentNames, taLeftJustify));
    }
    void SetAlignment(TAlignment a) { SetEnumProperty("Alignment", AlignmentNames, a); }
    bool Transparent() const { return BooleanProperty("Transparent", false); }
    void SetTransparent(bool on) { SetBooleanProperty("Transparent", on); }
    bool AlignToBand() const { return BooleanProperty("AlignToBand", false); }

protected:
    using TReportControl::TReportControl;
};

// The texts: a caption with its sizing and wrapping.
class TQRCustomLabel : public TQRPrintable {
public:
    QString Caption() const { return TextProperty("Caption"); }
    void SetCaption(const QString& caption) { SetTextProperty("Caption", caption); }
    bool AutoSize() const { return BooleanProperty("AutoSize", true); }
    void SetAutoSize(bool on) { SetBooleanProperty("AutoSize", on); }
    bool AutoStretch() const { return BooleanProperty("AutoStretch", false); }
    bool WordWrap() const { return BooleanProperty("WordWrap", true); }
    void SetWordWrap(bool on) { SetBooleanProperty("WordWrap", on); }

protected:
    using TQRPrintable::TQRPrintable;
    int DefaultWidth() const override { return 65; }
    int DefaultHeight() const override { return 17; }
};

class TQRLabel : public TQRCustomLabel {
public:
    static constexpr const char* StaticClassName = "TQRLabel";
    TQRLabel() : TQRCustomLabel(ComponentKind::Label, StaticClassName) {}
};

class TQRDBText : public TQRCustomLabel {
public:
    static constexpr const char* StaticClassName = "TQRDBText";
    TQRDBText() : TQRCustomLabel(ComponentKind::DBText, StaticClassName) {}
    TDataSetComponent* DataSet() const;
    void SetDataSet(TDataSetComponent* dataSet);
    QString DataField() const { return TextProperty("DataField"); }
    void SetDataField(const QString& field) { SetTextProperty("DataField", field); }
    QString Mask() const { return TextProperty("Mask"); }
    void SetMask(const QString& mask) { SetTextProperty("Mask", mask); }
};

class TQRExpr : public TQRCustomLabel {
public:
    static constexpr const char* StaticClassName = "TQRExpr";
    TQRExpr() : TQRCustomLabel(ComponentKind::Expr, StaticClassName) {}
    QString Expression() const { return TextProperty("Expression"); }
    void SetExpression(const QString& expression) { SetTextProperty("Expression", expression); }
    QString Mask() const { return TextProperty("Mask"); }
    void SetMask(const QString& mask) { SetTextProperty("Mask", mask); }
    bool ResetAfterPrint() const { return BooleanProperty("ResetAfterPrint", false); }
    TComponent* Master() const { return Reference("Master"); }
};

enum TQRSysDataType {
    qrsTime,
    qrsDate,
    qrsDateTime,
    qrsPageNumber,
    qrsReportTitle,
    qrsDetailCount,
    qrsDetailNo
};
inline constexpr std::initializer_list<const char*> SysDataNames = {
    "qrsTime", "qrsDate", "qrsDateTime", "qrsPageNumber", "qrsReportTitle", "qrsDetailCount", "qrsDetailNo"};

class TQRSysData : public TQRCustomLabel {
public:
    static constexpr const char* StaticClassName = "TQRSysData";
    TQRSysData() : TQRCustomLabel(ComponentKind::SysData, StaticClassName) {}
    TQRSysDataType Data() const { return TQRSysDataType(EnumProperty("Data", SysDataNames, qrsTime)); }
    void SetData(TQRSysDataType data) { SetEnumProperty("Data", SysDataNames, data); }
    // The text printed before the value.
    QString Text() const { return TextProperty("Text"); }
    void SetText(const QString& text) { SetTextProperty("Text", text); }
};

enum TShapeType { qrsRectangle, qrsCircle, qrsVertLine, qrsHorLine, qrsTopAndBottom, qrsRightAndLeft };
inline constexpr std::initializer_list<const char*> ShapeNames = {
    "qrsRectangle", "qrsCircle", "qrsVertLine", "qrsHorLine", "qrsTopAndBottom", "qrsRightAndLeft"};

class TQRShape : public TQRPrintable {
public:
    static constexpr const char* StaticClassName = "TQRShape";
    TQRShape() : TQRPrintable(ComponentKind::Shape, StaticClassName) {}
    TShapeType Shape() const { return TShapeType(EnumProperty("Shape", ShapeNames, qrsRectangle)); }
    void SetShape(TShapeType shape) { SetEnumProperty("Shape", ShapeNames, shape); }
    TPen Pen() const;
    void SetPen(const TPen& pen);
    TBrush Brush() const;
    void SetBrush(const TBrush& brush);

protected:
    int DefaultWidth() const override { return 65; }
    int DefaultHeight() const override { return 65; }
};

// A picture; "Picture.Data" holds the graphic's class name as a short string, then the graphic
// as that class stores it.
class TQRImage : public TQRPrintable {
public:
    static constexpr const char* StaticClassName = "TQRImage";
    TQRImage() : TQRPrintable(ComponentKind::Image, StaticClassName) {}
    QByteArray PictureData() const;
    void SetPictureData(const QByteArray& data) { SetValue("Picture.Data", Value::binary(data)); }
    bool Stretch() const { return BooleanProperty("Stretch", false); }
    bool Center() const { return BooleanProperty("Center", false); }
    bool AutoSize() const { return BooleanProperty("AutoSize", false); }
    // A picture file that a run shows in place of Picture.Data; not stored with the layout.
    const QString& PictureFile() const { return m_pictureFile; }
    void SetPictureFile(const QString& path) { m_pictureFile = path; }

protected:
    int DefaultWidth() const override { return 105; }
    int DefaultHeight() const override { return 105; }

private:
    QString m_pictureFile;
};

// The chart element; its drawing surface (TQRDBChart) holds the series.
class TQRChart : public TQRPrintable {
public:
    static constexpr const char* StaticClassName = "TQRChart";
    TQRChart() : TQRPrintable(ComponentKind::Chart, StaticClassName) {}
};

class TQRDBChart : public TReportControl {
public:
    static constexpr const char* StaticClassName = "TQRDBChart";
    TQRDBChart() : TReportControl(ComponentKind::DBChart, StaticClassName) {}
};

class TDataSource;

// A bar series of a chart: values and labels taken from the fields of a data object.
class TBarSeries : public TComponent {
public:
    static constexpr const char* StaticClassName = "TBarSeries";
    TBarSeries() : TComponent(ComponentKind::BarSeries, StaticClassName) {}
    // The data object of the series (a data source or a data set).
    TComponent* DataSource() const { return Reference("DataSource"); }
    QString Title() const { return TextProperty("Title"); }
    TColor SeriesColor() const { return ColorProperty("SeriesColor", clRed); }
    QString XLabelsSource() const { return TextProperty("XLabelsSource"); }
    QString YValuesSource() const { return TextProperty("YValues.ValueSource"); }
};

} // namespace vx::report
