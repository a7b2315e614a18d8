// Printing from the print dialog: a compiled report through the composite report, a catalogue
// entry by loading its layout, filling it and running its reports.

#include "vexmain/printing/TPrintNewDlg.h"
#include "vexmain/printing/TPreViewForm.h"

#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TDBStructure.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/printing/compiledqueries.h"
#include "vexmain/printing/layoutprint.h"
#include "vexmain/printing/printerplace.h"
#include "vexmain/printing/reportperiod.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/ado/Error.h"
#include "platform/ado/Recordset.h"
#include "platform/report/DataObjects.h"
#include "platform/report/Elements.h"
#include "platform/report/LayoutForm.h"
#include "platform/report/ReportErrors.h"
#include "platform/report/TQuickRep.h"
#include "platform/report/engine/CompositeReport.h"
#include "platform/report/engine/ReportData.h"
#include "platform/report/engine/ReportRunner.h"
#include "platform/text/CzechText.h"
#include "platform/win/MessageBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPrinter>
#include <QScreen>

using namespace vx::printing;
using namespace vx::report;
using namespace vx::win;

namespace {

// Every link of the chain may be null until the program has set it up, and the answer is then
// null. A non-null answer also proves MainManager and DataVexlor, which is why ReportInputs can
// reach DBStructure through them after testing only the connection.
TADOConnection* FirmConnection()
{
    if (!MainManager || !MainManager->DataVexlor || !MainManager->DataVexlor->ConnectionsList)
        return nullptr;
    return MainManager->DataVexlor->ConnectionsList->GetConnection(QStringLiteral("Con"));
}

} // namespace

// The program's preview window.
std::function<void(QWidget*, ReportJob&)> TPrintNewDlg::LayoutPreviewWindow =
    [](QWidget* owner, ReportJob& job) { ::ShowLayoutPreview(owner, job); };
std::function<void(QWidget*, CompositeReport&)> TPrintNewDlg::CompositePreviewWindow =
    [](QWidget* owner, CompositeReport& composite) { composite.Preview(owner); };

// An emptied hook shows nothing and returns at once, so PrintLayout goes on to its next report.
// The default hook calls the free function of the same name; its leading "::" is needed, since the
// initializer of a static member looks names up in the class first and would find this method.
void TPrintNewDlg::ShowLayoutPreview(ReportJob& Job)
{
    if (LayoutPreviewWindow)
        LayoutPreviewWindow(this, Job);
}

// While the composite's preview is being generated, QRCompositeReport1AddReports supplies the
// reports, so the tree selection must still be the one that was checked before this call.
void TPrintNewDlg::PreviewCompositeReport()
{
    if (CompositePreviewWindow)
        CompositePreviewWindow(this, *QRCompositeReport1);
}

// Takes a snapshot of the caller's texts and the filter controls. PrintLayout calls it once and
// uses that copy for the query, the placeholders and the table filters, so all of them agree on
// the same period and names.
TReportInputs TPrintNewDlg::ReportInputs() const
{
    TReportInputs in;
    in.Restriction = Restriction;
    in.RouteKey = RouteKey;
    in.UnassignedKey = UnassignedKey;
    in.AssignedKey = AssignedKey;
    in.From = DateTimePicker1->date();
    in.To = DateTimePicker2->date();
    in.Customer = ComboBox1->currentText();
    in.Vehicle = ComboBox2->currentText();
    in.Driver = ComboBox3->currentText();
    // T5 comes from the catalogue, not from a control. It stays empty for the agenda node and for
    // a key that the catalogue doesn't hold.
    const std::optional<int> key = SelectedKey();
    const TCatalogueEntry* entry = key ? Catalogue.FindEntry(*key) : nullptr;
    in.T5 = entry ? entry->T5 : QString();
    TADOConnection* connection = FirmConnection();
    // The order of the tests matters: a non-null connection vouches for the manager chain, and
    // DBStructure is tested before it is called. Without a connection the flag is false.
    in.Sybase = connection && MainManager->DataVexlor->DBStructure &&
                MainManager->DataVexlor->DBStructure->DetectProvider(connection) == 3;
    // The connection is captured as a plain pointer, so the returned inputs must not be used after
    // it is gone. Only the answer 1 counts as a column of putovky; any other answer, or no
    // connection, gives false.
    in.IsWaybillColumn = [connection](const QString& column) {
        return connection && MainManager->DataVexlor->DBStructure &&
               MainManager->DataVexlor->DBStructure->ColumnExists(connection, QStringLiteral("putovky"),
                                                                  column) == 1;
    };
    return in;
}

// Asks the database for the first and last day of the rows still ahead and leaves the choice of
// period to ReportPeriod. Both days stay null when the report has no such query, when there is no
// connection or when no row lies ahead.
TPeriod TPrintNewDlg::OfferedPeriod(int Key, int Kind, const QDate& Today) const
{
    const std::optional<TRowsAheadQuery> ahead = RowsAheadQuery(Key, Kind, Restriction, Today);
    TADOConnection* connection = FirmConnection();
    QDate first, last;
    if (ahead && connection) {
        try {
            vx::ado::Recordset rows;
            // shared_from_this requires that the connection is already owned by a shared_ptr.
            rows.setConnection(connection->shared_from_this());
            rows.setCommandText(ahead->Sql);
            rows.setParameters(ahead->Params);
            rows.open();
            // Without rows ahead both are NULL.
            if (!rows.eof() && !rows.isNull(rows.requireField(QStringLiteral("posledni")))) {
                // Both days are read only after "posledni" has proved not to be NULL. If reading
                // fails halfway, the handler resets the last day, so a first day already read
                // doesn't pass for a complete period.
                first = rows.asDateTime(QStringLiteral("prvni")).date();
                last = rows.asDateTime(QStringLiteral("posledni")).date();
            }
        } catch (const vx::ado::Error&) {
            // Without the rows the period of the done reports is offered.
            last = QDate();
        }
    }
    return ReportPeriod(Today, ahead && ahead->FromFirstDay, first, last);
}

// Runs at each generation of the composite and works in two stages: make and set up all forms,
// then hand them to Sender. Nothing is added before every setup has succeeded, so an early return
// leaves the composite without reports instead of with half of them.
void TPrintNewDlg::QRCompositeReport1AddReports(CompositeReport& Sender)
{
    CompiledForms.clear();
    const std::optional<int> key = SelectedKey();
    if (!key || (!IsCompiledReportKey(*key) && *key != CompositeLayoutKey))
        return;
    // The document list is limited by dates and number series instead of the restriction, so its
    // inputs stay empty and unchecked.
    TCompiledInputs in;
    if (*key != DocumentListKey) {
        // Checked without a message, because PrintReport or PrintLayout has already told the user
        // of a bad restriction before opening the preview.
        const std::optional<TCompiledInputs> checked =
            CheckCompiledInputs(*key, Restriction, RouteKey, nullptr);
        if (!checked)
            return;
        in = *checked;
    }
    // A query that the database refused ends the generation without reports.
    bool ready = true;
    // The form is stored before its setup; moving the unique_ptr doesn't move the form, so the
    // reference stays valid. After one failed setup the later forms are still made, but the short
    // circuit skips their queries.
    auto make = [&](auto form, auto setup) {
        auto* made = form.get();
        CompiledForms.push_back(std::move(form));
        ready = ready && setup(*made);
    };
    switch (*key) {
    case 9900:
        make(std::make_unique<TRozvZbozi1Rpt>(),
             [&](TRozvZbozi1Rpt& f) { return f.SetupReport(in.Restriction, in.RouteKey); });
        make(std::make_unique<TRozvZbozi2Rpt>(),
             [&](TRozvZbozi2Rpt& f) { return f.SetupReport(in.Restriction, in.RouteKey); });
        break;
    case 9901:
        make(std::make_unique<TRozpisNakladkyA>(),
             [&](TRozpisNakladkyA& f) { return f.SetupReport(in.Restriction); });
        make(std::make_unique<TRozpisNakladkyBRpt>(),
             [&](TRozpisNakladkyBRpt& f) { return f.SetupReport(in.Restriction); });
        break;
    case 9902:
    case 9903:
    case 9904:
        make(std::make_unique<TSeznamPozRpt>(), [&](TSeznamPozRpt& f) {
            return f.SetupReport(StopConditionPrefix(*key, in.K), RequestListTitle(*key));
        });
        make(std::make_unique<TSeznamPozBRpt>(),
             [&](TSeznamPozBRpt& f) { return f.SetupReport(GoodsCondition(*key, in.K)); });
        break;
    case DocumentListKey: {
        TInOutManager* io = Controller();
        // Without a controller the series is 0, which DocumentCondition takes as no limit on the
        // series.
        const int series = io ? io->GetNumberSeriesKey(ComboBox4->currentText()) : 0;
        make(std::make_unique<TSezFaRpt>(), [&](TSezFaRpt& f) {
            return f.SetupReport(DocumentCondition(DateTimePicker1->date(), DateTimePicker2->date(), series));
        });
        break;
    }
    case CompositeLayoutKey:
        if (CompositeLayout) {
            // Each generation reads the database as it is then.
            if (CompositeLayoutData)
                for (const std::unique_ptr<ReportDataSet>& ds : CompositeLayoutData->DataSets())
                    if (ds->IsOpen()) {
                        // Only data sets that were open are closed and opened again; those that
                        // PrintLayout left closed stay closed.
                        ds->Close();
                        // Open stands before "ready" so that each data set is reopened even after
                        // an earlier one failed.
                        ready = ds->Open() && ready;
                    }
            for (TComponent* component : CompositeLayout->Components())
                if (component->ClassName() == TQuickRep::StaticClassName) {
                    auto* report = static_cast<TQuickRep*>(component);
                    // The stored title is remembered at the first generation only, and each
                    // generation builds the shown title from it. Prefixing the current title
                    // instead would give "Vexlor - Vexlor - ..." at the second one.
                    if (!CompositeLayoutTitles.contains(report))
                        CompositeLayoutTitles.insert(report, report->ReportTitle());
                    report->SetReportTitle(QStringLiteral("Vexlor - ") + CompositeLayoutTitles.value(report));
                }
        }
        // Key 9902 adds no route condition, so the totals cover all goods of the distribution:
        // with K "12" the condition is just "(fapol.idrozvoz=12)".
        make(std::make_unique<TSeznamPozBRpt>(),
             [&](TSeznamPozBRpt& f) { return f.SetupReport(GoodsCondition(9902, in.K)); });
        break;
    }
    if (!ready) {
        CompiledForms.clear();
        return;
    }
    // The layout's own reports go in first, so the goods totals follow them.
    if (*key == CompositeLayoutKey && CompositeLayout)
        for (TComponent* component : CompositeLayout->Components())
            if (component->ClassName() == TQuickRep::StaticClassName)
                Sender.Add(*static_cast<TQuickRep*>(component), CompositeLayoutData.get());
    // Sender gets the reports by reference, so CompiledForms must keep the forms alive until the
    // preview has ended.
    for (const std::unique_ptr<TCompiledReportForm>& form : CompiledForms)
        Sender.Add(*form->QuickRep1, form->Data());
}

// Compiled keys go to the composite preview, the others through their catalogue entry to
// PrintLayout. True lets the dialog close, also when nothing is selected or the entry names no
// file.
bool TPrintNewDlg::PrintReport(bool Preview)
{
    const std::optional<int> key = SelectedKey();
    if (!key)
        return true;
    if (IsCompiledReportKey(*key)) {
        QString message;
        // The check is made here for its message, since the generation repeats it silently and
        // would only show an empty preview.
        if (*key != DocumentListKey && !CheckCompiledInputs(*key, Restriction, RouteKey, &message)) {
            ShowError(message, MB_ICONERROR);
            return false;
        }
        // Always previewed; printing is done from the preview.
        PreviewCompositeReport();
        CompiledForms.clear();
        return true;
    }
    // A copy, so that printing holds no pointer into the catalogue while windows are open. An
    // unknown key leaves it blank and ends at the test of the file name.
    TCatalogueEntry entry;
    if (const TCatalogueEntry* found = Catalogue.FindEntry(*key))
        entry = *found;
    if (entry.File.isEmpty())
        return true;
    return PrintLayout(entry, Preview);
}

// The steps run from cheap to costly: file name, query, layout, placeholders, pictures, data sets,
// and only then the reports. Thus most faults are told before the database is read or a page is
// made.
bool TPrintNewDlg::PrintLayout(const TCatalogueEntry& Entry, bool Preview)
{
    // The name is tested before it is joined to the folder, so that an entry can't lead out of the
    // folder "Tisk".
    if (!IsPlainLayoutFileName(Entry.File)) {
        ShowError(QStringLiteral("Soubor sestavy \"") + Entry.File +
                      QStringLiteral("\" musí být soubor ve složce Tisk. Sestavu nelze vytisknout."),
                  MB_ICONERROR);
        return false;
    }
    const QString path = QDir(PrintFolderPath()).filePath(Entry.File);
    if (!QFileInfo(path).isFile())
        return true;

    // The query first: a restriction or key in no valid form prints nothing.
    const TReportInputs inputs = ReportInputs();
    const TReportQuery query = ReportQuery(Entry.T3, inputs);
    // CloseDialog decides both the icon and the result: such a refusal shows an exclamation and
    // returns true, any other shows an error and keeps the dialog open for another choice.
    if (query.Action == TQueryAction::Refused) {
        ShowError(query.Message, query.CloseDialog ? MB_ICONEXCLAMATION : MB_ICONERROR);
        return query.CloseDialog;
    }

    std::unique_ptr<LayoutForm> form;
    {
        QString reason;
        // The reader reports its fault through the sink, which is caught here to become part of
        // one message. The lambda refers to the local "reason", so the former sink must be back
        // before this block ends.
        const ErrorSink saved = setErrorSink([&reason](const QString& message) { reason = message; });
        form = ReadLayoutFile(path);
        setErrorSink(saved);
        if (!form) {
            ShowError(QStringLiteral("Sestavu nelze načíst ze souboru ") + path + QStringLiteral(":\n") +
                          reason,
                      MB_ICONERROR);
            return false;
        }
    }

    RemoveMarkerLabels(*form);
    TInOutManager* io = Controller();
    TPlaceholderValues values;
    // Without a controller the firm's fields are filled with empty text.
    values.FirmField = [io](const QString& column) { return io ? io->GetFirmField(column) : QString(); };
    values.ReportName = Entry.Name;
    values.Description = Entry.T4;
    values.Vehicle = inputs.Vehicle;
    values.Driver = inputs.Driver;
    values.From = inputs.From;
    values.To = inputs.To;
    FillPlaceholders(*form, values);

    // Data texts of no data object print empty: said once, before the pages.
    const QStringList unbound = UnboundDataTexts(*form);
    if (!unbound.isEmpty())
        messageBox(BoxParent(), UnboundDataTextsWarning(Entry.File, unbound), CaptionMessage,
                   MB_OK | MB_ICONWARNING);
    const QString unboundTail = QStringLiteral(": nemá datový objekt");
    // Swallows exactly the messages that the warning above has already covered. The text is
    // rebuilt and compared whole, e.g. "Sestava A.xml, prvek B: nemá datový objekt" for file A.xml
    // and element B, so a change of wording in the report layer would bring the repeated boxes
    // back.
    const ErrorSink runSink = setErrorSink([this, unbound, unboundTail, file = Entry.File](const QString& m) {
        for (const QString& name : unbound)
            if (m == QStringLiteral("Sestava %1, prvek %2").arg(file, name) + unboundTail)
                return;
        ShowError(m, MB_ICONERROR);
    });
    // Puts the former sink back on every return below, including the one after the composite
    // preview.
    const struct RestoreSink {
        ErrorSink Saved;
        ~RestoreSink() { setErrorSink(std::move(Saved)); }
    } restoreSink{runSink};

    // Only images named "Mapa" are given the map picture. Its size is needed before the bounds can
    // be fitted, so a missing file or one without a readable size stops the print here.
    for (TQRImage* image : form->ComponentsOfType<TQRImage>()) {
        if (image->Name() != QLatin1String("Mapa"))
            continue;
        const QString picture = QDir(GetProgramDirectory()).filePath(QStringLiteral("TiskMapy.bmp"));
        QImageReader reader(picture);
        const QSize size = reader.size();
        if (!QFileInfo(picture).isFile() || !size.isValid()) {
            ShowError(QStringLiteral("Obrázek mapy ") + picture + QStringLiteral(" nelze načíst: ") +
                          (QFileInfo(picture).isFile() ? reader.errorString()
                                                       : QStringLiteral("soubor neexistuje.")),
                      MB_ICONERROR);
            return false;
        }
        image->SetPictureFile(picture);
        image->SetPixelBounds(FitMapPicture(image->PixelBounds(), size));
    }

    // The data objects are built upon the form. Declared after it, they are destroyed before it.
    auto data = std::make_unique<ReportData>(*form, Entry.File);
    const QString connectionText =
        io ? TInOutManager::BuildConnectionString(io->FirmDatabasePath) : QString();
    std::optional<TRestriction> restriction = ParseRestriction(inputs.Restriction, nullptr);
    for (const std::unique_ptr<ReportDataSet>& dataSet : data->DataSets()) {
        ReportDataSet& ds = *dataSet;
        TDataSetComponent& component = ds.Component();
        // Closed first, then given the firm's connection and an empty filter, so that whatever
        // connection or filter the layout file stored doesn't take part.
        ds.Close();
        ds.SetConnectionText(connectionText);
        ds.SetFilter(QString());
        ds.SetFiltered(true);
        if (auto* table = dynamic_cast<TADOTable*>(&component)) {
            // For report kind 1 the table is narrowed to the caller's restriction unless T6 marks
            // a list of the whole table. Filtering is switched off while the filter text changes.
            if (Entry.T3 == 1 && Entry.T6 != WholeTableList) {
                ds.SetFiltered(false);
                ds.SetFilter(TableFilter(*restriction, table->TableName()));
                ds.SetFiltered(true);
            }
            // A list of the caller's table comes in the order the window shows.
            if (Entry.T3 == 1 && Entry.T6 == WholeTableList && ListOrder &&
                vx::text::equalsNoCase(table->TableName(), ListOrder->Table))
                table->SetTextProperty("IndexFieldNames", ListOrder->Fields);
            if (!ds.Open())
                return false;
            continue;
        }
        if (!dynamic_cast<TADODataSet*>(&component))
            continue;
        // "continue" leaves the switch and goes on to the next data set, so a LeaveClosed set
        // stays closed. OwnQuery runs the command stored in the layout; the other two replace it
        // with the query and its parameters.
        switch (query.Action) {
        case TQueryAction::LeaveClosed:
        case TQueryAction::Refused:
            continue;
        case TQueryAction::OwnQuery:
            if (!ds.Open())
                return false;
            break;
        case TQueryAction::Open:
        case TQueryAction::Composite:
            ds.SetCommandText(query.Sql);
            ds.SetParameters(query.Params);
            if (!ds.Open())
                return false;
            break;
        }
        ds.SetFiltered(false);
        ds.SetFilter(QString());
        ds.SetFiltered(true);
        if (query.Action == TQueryAction::Composite) {
            QString message;
            // For this key the generation also adds the goods totals, which need a key of a
            // distribution; it would refuse without a word, so the fault is told here.
            if (Entry.Key == CompositeLayoutKey &&
                !CheckCompiledInputs(Entry.Key, inputs.Restriction, inputs.RouteKey, &message)) {
                ShowError(message, MB_ICONERROR);
                return false;
            }
            // The layout stays with the dialog while the composite report shows it.
            CompositeLayoutTitles.clear();
            // The old data goes before the old form on which it was built, and the titles, keyed
            // by pointers to the old reports, were dropped before both. Afterwards the local
            // "data" and "form" are empty, so the method has to return without touching the loop
            // again.
            CompositeLayoutData = std::move(data);
            CompositeLayout = std::move(form);
            PreviewCompositeReport();
            CompiledForms.clear();
            return true;
        }
    }

    bool printed = false;
    // The form was read anew for this call, so the title gets its prefix once. Previews follow one
    // another, each opening after the previous one has ended.
    for (TQuickRep* report : form->ComponentsOfType<TQuickRep>()) {
        ReportRunner runner(*report, data.get());
        runner.SetPreviewHook([this](ReportJob& job) { ShowLayoutPreview(job); });
        report->SetReportTitle(QStringLiteral("Vexlor - ") + report->ReportTitle());
        if (Preview) {
            runner.Preview();
            continue;
        }
        // A printer dialog cancelled before anything was printed leaves the dialog open with
        // its period and filters as chosen.
        const bool done = PrintLayoutReport ? PrintLayoutReport(runner) : PrintOnPrinter(runner);
        // With two reports, a cancel at the first returns false and the dialog stays; a cancel at
        // the second returns true, since one was already printed.
        if (!done)
            return printed;
        printed = true;
    }
    return true;
}

// Runner calls the lambda with the printer dialog so that it can be placed; the result is that of
// Print.
bool TPrintNewDlg::PrintOnPrinter(ReportRunner& Runner)
{
    // adjustSize comes first, because the places are computed from the printer dialog's final
    // size.
    return Runner.Print(this, [this](QWidget& printerDialog) {
        // Beside the dialog, whose period and filters stay in sight.
        printerDialog.adjustSize();
        const QScreen* s = screen();
        if (!s)
            return;
        // When SideBySide finds no places on the screen's free area, neither window is moved.
        const std::optional<TSideBySide> places =
            SideBySide(s->availableGeometry(), frameGeometry(), printerDialog.frameGeometry().size());
        if (!places)
            return;
        move(places->List);
        printerDialog.move(places->Printer);
    });
}
