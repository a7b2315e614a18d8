#pragma once
// The component classes that a layout may hold: the report, its bands and elements, the chart
// and its series, and the data objects. Every other class in a file stays an opaque subtree.

#include <QByteArrayView>

#include <vector>

namespace vx::report {

enum class ComponentKind {
    Form, // the layout form at the root
    QuickRep,
    Band,
    ChildBand,
    SubDetail,
    Group,
    StringsBand,
    Label,
    DBText,
    Expr,
    SysData,
    Shape,
    Image,
    Chart,
    DBChart,
    BarSeries,
    ADOTable,
    ADODataSet,
    DataSource,
    Unknown,
};

struct ComponentClassInfo {
    const char* name;
    ComponentKind kind;
    // Placed in a parent (drawn); the others are data objects at the form's level.
    bool visual;
    // Properties that name another component of the layout.
    std::vector<const char*> references;
    // Text properties stored as wide strings.
    std::vector<const char*> wideTexts;
};

// The known classes, in the order the readers register them: the fifteen of layout files, then
// those the report engine makes known itself.
const std::vector<ComponentClassInfo>& componentClasses();
// None for an unknown class; class names are compared exactly.
const ComponentClassInfo* findComponentClass(QByteArrayView className);

bool isReferenceProperty(QByteArrayView className, QByteArrayView property);
// Text properties of the data-access classes whose values are wide strings (TableName ...).
bool isWideStringProperty(QByteArrayView className, QByteArrayView property);

} // namespace vx::report
