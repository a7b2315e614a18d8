#pragma once
// The report forms compiled into the program, printed in the print dialog's composite report:
// each owns one report QuickRep1 over one query object ADODataSet1, A4 portrait with 10 mm
// margins, Arial 10 pt, the first page's header and the last page's footer, printed also
// without rows. SetupReport fills the labels and the query and opens it on a read-only
// connection of its own from the open firm's connection text; false when the database refused
// the query (the fault is reported through the report layer's error sink).

#include <QString>

#include <memory>

namespace vx::report {
class LayoutForm;
class ReportData;
class ReportDataSet;
class TADODataSet;
class TQuickRep;
} // namespace vx::report

class TCompiledReportForm {
public:
    virtual ~TCompiledReportForm();
    TCompiledReportForm(const TCompiledReportForm&) = delete;
    TCompiledReportForm& operator=(const TCompiledReportForm&) = delete;

    vx::report::TQuickRep* QuickRep1 = nullptr;
    vx::report::TADODataSet* ADODataSet1 = nullptr;

    vx::report::LayoutForm& Form() const { return *form_; }
    vx::report::ReportData* Data() const { return data_.get(); }
    // The run-time object of ADODataSet1.
    vx::report::ReportDataSet& Query() const;
    // The caption of a label of the form; empty for none.
    QString Caption(const QString& label) const;

protected:
    explicit TCompiledReportForm(const QString& name);
    // Closed and given the firm's connection text; opened with the text unless it is empty.
    bool OpenQuery(const QString& sql);
    void SetCaption(const QString& label, const QString& text);

    std::unique_ptr<vx::report::LayoutForm> form_;
    std::unique_ptr<vx::report::ReportData> data_;
};

// Detailed plan of one route: its stops with their goods.
class TRozvZbozi1Rpt : public TCompiledReportForm {
public:
    TRozvZbozi1Rpt();
    bool SetupReport(const QString& Restriction, const QString& RouteKey);
};

// Goods totals of the route, with the driver's signature line.
class TRozvZbozi2Rpt : public TCompiledReportForm {
public:
    TRozvZbozi2Rpt();
    bool SetupReport(const QString& Restriction, const QString& RouteKey);
};

// Routes of the distribution with vehicle, capacity and load.
class TRozpisNakladkyA : public TCompiledReportForm {
public:
    TRozpisNakladkyA();
    bool SetupReport(const QString& Restriction);
};

// Goods totals of the whole distribution.
class TRozpisNakladkyBRpt : public TCompiledReportForm {
public:
    TRozpisNakladkyBRpt();
    bool SetupReport(const QString& Restriction);
};

// Requests of the distribution with their goods.
class TSeznamPozRpt : public TCompiledReportForm {
public:
    TSeznamPozRpt();
    bool SetupReport(const QString& Prefix, const QString& Title);
};

// Goods totals of the same requests.
class TSeznamPozBRpt : public TCompiledReportForm {
public:
    TSeznamPozBRpt();
    bool SetupReport(const QString& Condition);
};

// Documents (table fa) of a period.
class TSezFaRpt : public TCompiledReportForm {
public:
    TSezFaRpt();
    bool SetupReport(const QString& Condition);
};
