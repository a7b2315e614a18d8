#pragma once
// Test support of the report engine: the planning fixture firm (a SQLite firm file made by
// "vxdbtool create", with tests/data/planning/firm.sql and plans.sql run), made once per test
// program and copied for each test; documents for list reports; layouts from their text form;
// a recorder of reported faults.

#include "platform/report/LayoutForm.h"
#include "platform/report/ReportErrors.h"
#include "platform/report/engine/ReportJob.h"

#include <QStringList>

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace vx::report {
class ReportData;
class TQuickRep;
} // namespace vx::report

namespace vx::test {

class ReportFirm {
public:
    ReportFirm();
    const QString& path() const { return path_; }
    // The firm's connection text as the program gives it (read and write).
    QString connectionText() const;
    void execute(const QString& jetSql);
    // SELECT count(*) FROM table.
    int count(const QString& table);
    // Documents 1..n of table fa: cislo "F0001" ..., datum 5.3.2003 plus (i - 1) days at 10:00
    // for even i, kccelkem i * 1000.25 + 500.25 (so document 1 holds 1 500,50), firma
    // "Firma i".
    void insertDocuments(int n);

private:
    QTemporaryDir dir_;
    QString path_;
};

// Records what reaches the report layer's error sink while it lives.
struct ReportErrorRecorder {
    QStringList messages;
    vx::report::ErrorSink saved;
    ReportErrorRecorder()
    {
        saved = vx::report::setErrorSink([this](const QString& m) { messages.append(m); });
    }
    ~ReportErrorRecorder() { vx::report::setErrorSink(saved); }
};

// A layout from its text form in tests/data (as kprmake reads it); null, with a failure, when
// the text does not read.
std::unique_ptr<vx::report::LayoutForm> layoutFromText(const QString& relative);

// A layout of tests/data/report with its data objects on the firm (opened unless told not).
struct LayoutRun {
    std::unique_ptr<vx::report::LayoutForm> form;
    std::unique_ptr<vx::report::ReportData> data;
    vx::report::TQuickRep* report = nullptr;

    LayoutRun(const QString& name, const ReportFirm& firm, bool open = true);
    ~LayoutRun();
    std::unique_ptr<vx::report::ReportJob> Prepare();
};

// The texts of a page in drawing order.
std::vector<QString> pageTexts(const vx::report::ReportPage& page);
bool pageHas(const vx::report::ReportPage& page, const QString& text);
// A failure when the text differs from tests/data/report/NAME; this run's text is then written
// into the working folder.
void expectGolden(const QString& actual, const QString& name);

} // namespace vx::test
