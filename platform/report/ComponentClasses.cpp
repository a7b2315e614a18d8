/*
 * Holds the table of known component classes and answers questions about it. Each entry ties a
 * class name to its kind, whether it is visual, and which of its properties are references or wide
 * strings. The two property checks first find the class and then search one of its lists, so a new
 * class or property needs only a table change.
 */
#include "platform/report/ComponentClasses.h"

#include <cstring>

namespace vx::report {

namespace {

bool listed(const std::vector<const char*>& names, QByteArrayView name)
{
    // The match is exact, while TComponent finds properties without regard to case; "tablename" is
    // therefore not recognised as TableName.
    for (const char* n : names)
        if (name == QByteArrayView(n))
            return true;
    return false;
}

} // namespace

const std::vector<ComponentClassInfo>& componentClasses()
{
    static const std::vector<const char*> bandLinks = {"LinkBand"};
    // Built on the first call and kept until the program ends, so pointers from findComponentClass
    // stay valid.
    static const std::vector<ComponentClassInfo> classes = {
        {"TQuickRep", ComponentKind::QuickRep, true, {"DataSet"}, {}},
        {"TQRLabel", ComponentKind::Label, true, {}, {}},
        {"TQRStringsBand", ComponentKind::StringsBand, true, {"Master", "LinkBand"}, {}},
        {"TQRDBText", ComponentKind::DBText, true, {"DataSet"}, {}},
        {"TADOTable",
         ComponentKind::ADOTable,
         false,
         {"Connection", "MasterSource"},
         {"TableName", "ConnectionString", "IndexName", "IndexFieldNames", "MasterFields"}},
        {"TQRSysData", ComponentKind::SysData, true, {}, {}},
        {"TADODataSet",
         ComponentKind::ADODataSet,
         false,
         {"Connection", "DataSource", "MasterSource"},
         {"CommandText", "ConnectionString", "IndexName", "IndexFieldNames", "MasterFields"}},
        {"TDataSource", ComponentKind::DataSource, false, {"DataSet"}, {}},
        {"TQRChart", ComponentKind::Chart, true, {}, {}},
        {"TQRExpr", ComponentKind::Expr, true, {"Master"}, {}},
        {"TQRGroup", ComponentKind::Group, true, {"Master", "FooterBand", "LinkBand"}, {}},
        {"TQRBand", ComponentKind::Band, true, bandLinks, {}},
        {"TBarSeries", ComponentKind::BarSeries, false, {"DataSource", "ParentChart"}, {}},
        {"TQRShape", ComponentKind::Shape, true, {}, {}},
        {"TQRImage", ComponentKind::Image, true, {}, {}},
        {"TQRSubDetail",
         ComponentKind::SubDetail,
         true,
         {"DataSet", "Master", "HeaderBand", "FooterBand", "LinkBand"},
         {}},
        {"TQRChildBand", ComponentKind::ChildBand, true, {"ParentBand", "LinkBand"}, {}},
        // The chart element's drawing surface, which holds the series.
        {"TQRDBChart", ComponentKind::DBChart, true, {}, {}},
    };
    return classes;
}

const ComponentClassInfo* findComponentClass(QByteArrayView className)
{
    for (const ComponentClassInfo& c : componentClasses())
        if (className == QByteArrayView(c.name))
            return &c;
    return nullptr;
}

bool isReferenceProperty(QByteArrayView className, QByteArrayView property)
{
    const ComponentClassInfo* c = findComponentClass(className);
    // An unknown class has no references here.
    return c && listed(c->references, property);
}

bool isWideStringProperty(QByteArrayView className, QByteArrayView property)
{
    const ComponentClassInfo* c = findComponentClass(className);
    // For TADOTable, TableName is wide but Filter is not listed, so SetTextProperty writes a new
    // Filter as 8-bit text. An unknown class gives false too.
    return c && listed(c->wideTexts, property);
}

} // namespace vx::report
