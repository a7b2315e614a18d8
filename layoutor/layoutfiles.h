#pragma once
// The editor's layout files and its report catalogue: writing a layout with its six marker
// labels, reading one back into a new layout form, and taking a report type's values, objects
// and data fields from "Layoutor.xml" in the program folder.
//
// Faults are reported through the report layer's error sink with the class library's texts.

#include "layoutor/VlastnostiSestavy.h"

#include "platform/report/LayoutForm.h"

#include <memory>
#include <vector>

namespace vx::report {
class TDataSetComponent;
class TQuickRep;
} // namespace vx::report

// What the editor's main window does for the layout steps; the defaults do nothing.
class TLayoutorHost {
public:
    virtual ~TLayoutorHost() = default;
    // An element joins the element table.
    virtual void RegisterElement(vx::report::TComponent* element) {}
    // The element table is emptied.
    virtual void ClearElements() {}
    // A read layout form is shown.
    virtual void ShowLayout(vx::report::LayoutForm* layout) {}
};

// The editor's state that the layout steps read and change; the main window keeps one.
class TLayoutorState {
public:
    explicit TLayoutorState(TLayoutorHost* host = nullptr);

    TLayoutorHost* Host() const { return m_host; }

    // The open layout forms; layouts made or read earlier stay open.
    std::vector<std::unique_ptr<vx::report::LayoutForm>> Layouts;
    vx::report::LayoutForm* CurrentLayout = nullptr;
    vx::report::TQuickRep* CurrentReport = nullptr;
    VlastnostiSestavy Record;
    // The data object (the table of a table type, the query object of a query type) that new
    // data-bound texts and sub-detail bands are bound to; it may belong to an earlier layout.
    vx::report::TDataSetComponent* CurrentDataSet = nullptr;

    // A new, empty layout form (caption "Sestava", dialog look as designed), made current.
    vx::report::LayoutForm* NewLayoutForm();

private:
    TLayoutorHost* m_host;
    TLayoutorHost m_noHost;
};

// The marker labels in the order they are written, after the report's other children.
extern const char* const MarkerLabelNames[6];

// The program folder: $VEXLOR_PROGRAM_DIR, else the folder of the program file.
QString LayoutorProgramFolder();
// The catalogue file: "Layoutor.xml" in the program folder.
QString ReportCataloguePath();

// Adds the six marker labels to the report, writes the layout form (the old file stays when the
// write fails) and removes the labels again, also after a failure. False when the file was not
// written.
bool SaveLayoutFile(const QString& fileName, vx::report::LayoutForm& layout, vx::report::TQuickRep* report,
                    const VlastnostiSestavy& record);

// Reads the file into a new layout form, which becomes the current layout; the marker labels'
// values go into a new record and the labels are removed; the catalogue is read for the
// report type; the elements are registered and the form shown. Null, with nothing changed,
// when the file cannot be read or a marker is no integer.
vx::report::LayoutForm* LoadLayoutFile(TLayoutorState& state, const QString& fileName);

// Reads the catalogue for one report type into the state's record and current layout: the
// type's values and data fields, and its objects where the layout lacks them. A missing
// catalogue changes nothing. False when the catalogue stopped at a fault (reported).
bool ReadReportCatalogue(TLayoutorState& state, const QString& reportTypeName);

// The names of the catalogue's report types in the file's order, one entry per type: its
// "NazevTS", empty for a type without one. None for a missing catalogue; a catalogue that
// cannot be read to its end gives the types read before the fault (reported).
std::vector<QString> ReadReportTypeNames();
