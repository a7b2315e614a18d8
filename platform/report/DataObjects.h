/*
 * Typed views of the data objects in a layout. They hold no state of their own: values go through
 * the stored properties of TComponent, and a data source reaches its data set through a link.
 */
#pragma once
// The data objects of a layout: tables and queries of the firm database, and data sources.
// They have no parent; the print step gives them their connection and query.

#include "platform/report/Component.h"

namespace vx::report {

class TDataSetComponent : public TComponent {
public:
    QString Filter() const { return TextProperty("Filter"); }
    // Sets only the text; whether the filter counts as on is the separate Filtered flag.
    void SetFilter(const QString& filter) { SetTextProperty("Filter", filter); }
    bool Filtered() const { return BooleanProperty("Filtered", false); }
    void SetFiltered(bool on) { SetBooleanProperty("Filtered", on); }
    bool Active() const { return BooleanProperty("Active", false); }

protected:
    using TComponent::TComponent;
};

class TADOTable : public TDataSetComponent {
public:
    static constexpr const char* StaticClassName = "TADOTable";
    TADOTable() : TDataSetComponent(ComponentKind::ADOTable, StaticClassName) {}
    QString TableName() const { return TextProperty("TableName"); }
    // TableName is in the class's wide list, so a new value is stored as a wide string.
    void SetTableName(const QString& table) { SetTextProperty("TableName", table); }
};

class TADODataSet : public TDataSetComponent {
public:
    static constexpr const char* StaticClassName = "TADODataSet";
    TADODataSet() : TDataSetComponent(ComponentKind::ADODataSet, StaticClassName) {}
    QString CommandText() const { return TextProperty("CommandText"); }
    void SetCommandText(const QString& command) { SetTextProperty("CommandText", command); }
};

class TDataSource : public TComponent {
public:
    static constexpr const char* StaticClassName = "TDataSource";
    TDataSource() : TComponent(ComponentKind::DataSource, StaticClassName) {}
    // Null without a link, and also when the linked component is not a data set.
    TDataSetComponent* DataSet() const { return ReferenceOfType<TDataSetComponent>("DataSet"); }
    void SetDataSet(TDataSetComponent* dataSet) { SetReference("DataSet", dataSet); }
};

} // namespace vx::report
