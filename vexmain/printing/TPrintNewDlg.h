#pragma once
// The print dialog ("Tisk"): for the calling window's agenda a tree of the reports it can print,
// the layouts of the report catalogue "Tisk\Tisk.xml" and, for "Rozvoz" and "Objednávky", the
// compiled reports; below it the filter controls that the selected report asks for; "Náhled"
// (the default), "Tisk" and "Storno". Preparing it reads the catalogue afresh, offers the layout
// files of the folder "Tisk" that the catalogue lacks and adds the accepted one.
//
// Faults of the report layer (a layout that cannot be read) are shown in a message box while
// the dialog exists.

#include "vexmain/printing/compiledreports.h"
#include "vexmain/printing/reportcatalogue.h"
#include "vexmain/printing/reportperiod.h"
#include "vexmain/printing/reportquery.h"
#include "vexmain/shell/TDialogFactory.h"

#include "platform/report/ReportErrors.h"

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QAction;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vx::report {
class CompositeReport;
class LayoutForm;
class ReportData;
class ReportJob;
class ReportRunner;
class TQuickRep;
} // namespace vx::report

// What the last selected catalogue entry gave; kept for the program's run and read by printing.
struct TPrintSelection {
    QString T4; // "[:Popis1:]"
    QString T5; // the column of putovky that report kind 14 sums
    int T6 = 0;
    int T7 = 0; // 1: the planning-property box is shown; reset at every selection change
};

class TPrintNewDlg : public QDialog, public IPrintNewDlg {
public:
    explicit TPrintNewDlg(QWidget* Owner = nullptr);
    ~TPrintNewDlg() override;

    // IPrintNewDlg: the agenda name, the restriction, the route key, the unassigned request key
    // and the assigned stop key. False when the catalogue is missing or unreadable, or a new
    // layout could not be added: the dialog is then not to be shown.
    bool Prepare(const QString& Agenda, const QString& Restriction, const QString& RouteKey,
                 const QString& UnassignedKey, const QString& AssignedKey) override;
    // The order of the calling list window: a layout that lists that whole table prints it so.
    void SetListOrder(const TPrintListOrder& Order) override { ListOrder = Order; }
    int Exec() override { return exec(); }

    void ShowFilterControls();
    bool IsLayoutInCatalogue(const QString& FileName) const;

    // Handlers.
    void Pejmenovatsestavu1Click(); // "Přejmenovat sestavu"
    void Button3Click();            // "Náhled"
    void Button2Click();            // "Tisk"
    void Button1Click();            // "Storno"

    // Printing of the selected report (preview or printer); the compiled reports go to the
    // composite report. False when the dialog is to stay open (a fault was told).
    virtual bool PrintReport(bool Preview);
    virtual void PreviewCompositeReport();
    // The preview hook of the layout's reports: the job shown in LayoutPreviewWindow; returns
    // once the preview has ended.
    void ShowLayoutPreview(vx::report::ReportJob& Job);
    // The preview window of layout reports, for every dialog: given the dialog and the job, it
    // shows the job and returns when the window has closed. Default: the standard preview.
    static std::function<void(QWidget*, vx::report::ReportJob&)> LayoutPreviewWindow;
    // The preview of the composite report, for every dialog; default: its standard preview.
    static std::function<void(QWidget*, vx::report::CompositeReport&)> CompositePreviewWindow;
    // The compiled reports and report kind 26 print in it ("Tisk - Vexlor").
    std::unique_ptr<vx::report::CompositeReport> QRCompositeReport1;
    // The composite's add-reports event: the report forms of the selected key made and set up
    // anew, or for catalogue key 41 the layout's reports and the goods totals.
    void QRCompositeReport1AddReports(vx::report::CompositeReport& Sender);
    // The report forms of the composite's last generation; freed by the next one and once the
    // composite's preview, and printing from it, have ended.
    std::vector<std::unique_ptr<TCompiledReportForm>> CompiledForms;
    // Prints a report of the layout from "Tisk"; false when it was not printed (the printer
    // dialog cancelled). Default: PrintOnPrinter.
    std::function<bool(vx::report::ReportRunner&)> PrintLayoutReport;
    // The printer dialog beside this dialog, then the printer.
    bool PrintOnPrinter(vx::report::ReportRunner& Runner);
    // The inputs of the report queries as the dialog holds them.
    vx::printing::TReportInputs ReportInputs() const;

    // The selected node's key; none for the agenda node or without a selection.
    std::optional<int> SelectedKey() const;

    // The input box: caption, prompt and the offered text; returns the text (the offered text
    // when cancelled). Default: a Qt input dialog.
    std::function<QString(const QString&, const QString&, const QString&)> InputBox;

    static TPrintSelection Selection;

    // The five texts of the caller, as passed.
    QString AgendaName, Restriction, RouteKey, UnassignedKey, AssignedKey;
    // The caller's list order; none: the layouts' own.
    std::optional<TPrintListOrder> ListOrder;

    vx::printing::TReportCatalogue Catalogue; // the loaded catalogue

    QWidget* Panel2 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr; // "Co tisknout?"
    QTreeWidget* TreeView1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Pejmenovatsestavu1 = nullptr;
    QLabel* Label8 = nullptr;       // "Omezení"
    QComboBox* ComboBox5 = nullptr; // planning properties
    QLabel* Label2 = nullptr;       // "Vyberte datum"
    QLabel* Label3 = nullptr;       // "od"
    QDateEdit* DateTimePicker1 = nullptr;
    QLabel* Label4 = nullptr; // "do"
    QDateEdit* DateTimePicker2 = nullptr;
    QLabel* Label5 = nullptr;       // "zákazník"
    QComboBox* ComboBox1 = nullptr; // customers
    QLabel* Label6 = nullptr;       // "Vozidlo"
    QComboBox* ComboBox2 = nullptr; // vehicles
    QLabel* Label7 = nullptr;       // "Řidič"
    QComboBox* ComboBox3 = nullptr; // drivers
    QComboBox* ComboBox4 = nullptr; // number series
    QPushButton* Button3 = nullptr; // "Náhled"
    QPushButton* Button2 = nullptr; // "Tisk"
    QPushButton* Button1 = nullptr; // "Storno"
    // The tree's pictures (vexmain/printing/treepictures.h).
    std::array<QIcon, vx::printing::TreePictureCount> ImageList1;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    enum class Step { Ready, Again, Failed };
    Step PrepareOnce();
    void FillFilterCombos();
    // Adds the layout file to the catalogue and writes it.
    Step AddLayoutFile(const QString& FileName);
    void FillTree();
    // Writes the catalogue; a failure is told and the catalogue read again as the file holds it.
    bool SaveCatalogue();
    void ShowError(const QString& Text, unsigned Icon);
    QWidget* BoxParent();
    // The layout of the selected entry printed; false when the dialog stays open.
    bool PrintLayout(const vx::printing::TCatalogueEntry& Entry, bool Preview);
    // The period offered for the report: its rows ahead read from the firm database.
    vx::printing::TPeriod OfferedPeriod(int Key, int Kind, const QDate& Today) const;

public:
    // The layout of report kind 26 with its data objects, kept while the composite report's
    // preview runs (the composite takes its reports for catalogue entry 41).
    std::unique_ptr<vx::report::LayoutForm> CompositeLayout;
    std::unique_ptr<vx::report::ReportData> CompositeLayoutData;
    // The titles of the layout's reports as stored, so that "Vexlor - " stands before them once.
    QHash<const vx::report::TQuickRep*, QString> CompositeLayoutTitles;

private:
    vx::report::ErrorSink PreviousSink;
};
