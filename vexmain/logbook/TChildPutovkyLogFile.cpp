// The log-book window's "Export" and "Import": the listed trips written into a log-book file (a
// recordset file of every column of putovky) and offered by mail; a log-book file's trips added
// to the selected vehicle, to a new vehicle, or in place of the listed trips.

#include "vexmain/logbook/TChildPutovky.h"

#include "vexmain/logbook/logfilerules.h"

#include "vexmain/database/TADODataSetsList.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/ui/engineuidata.h"
#include "vexmain/shell/TDialogFactory.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/ado/Error.h"
#include "platform/ado/Recordset.h"
#include "platform/win/MessageBox.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>

#include <optional>

using namespace vx::logbook;
using namespace vx::win;

namespace {

const QString FileFilter = QStringLiteral("XML (*.xml);;všechny soubory (*.*)");
const QString MailQuestion = QStringLiteral("Přejete si jízdy odeslat elektronickou poštou?");
const QString ImportHandle = QStringLiteral("ImpKJ");

// The chosen path of the window's file dialog ("SaveDialog1" or "OpenDialog1"); empty when
// cancelled. An existing file is replaced without a question.
QString ChooseFile(QWidget* Parent, const char* Name, bool Save)
{
    QFileDialog dialog(Parent);
    dialog.setObjectName(QString::fromLatin1(Name));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(FileFilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString chosen = dialog.selectedFiles().first();
    // A folder is no file name.
    return QFileInfo(chosen).fileName().isEmpty() ? QString() : chosen;
}

void ShowError(QWidget* Parent, const QString& Text)
{
    messageBox(Parent, Text, CaptionError, MB_OK | MB_ICONERROR);
}

} // namespace

void TChildPutovky::SpeedButton34Click(QObject*)
{
    if (!ADODataSet1 || !ADODataSet1->active())
        return;
    const QString chosen = ChooseFile(this, "SaveDialog1", true);
    if (chosen.isEmpty())
        return;
    const QString path = LogBookFileName(chosen);
    try {
        ADODataSet1->saveToFile(path);
    } catch (const vx::ado::Error& e) {
        ShowError(this, e.message());
        return;
    }
    if (messageBox(this, MailQuestion, CaptionQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (TInOutManager* io = InOut())
        io->ShowPrefilledMailDialog(io->PickMailRecipients(), QString(), QStringLiteral("Kniha jizd"),
                                    QString(), path, 1);
}

void TChildPutovky::SpeedButton35Click(QObject*)
{
    TInOutManager* io = InOut();
    if (!io || !MainManager || !ADODataSet1 || !ADODataSet1->active())
        return;
    const QString path = ChooseFile(this, "OpenDialog1", false);
    if (path.isEmpty())
        return;
    TLogBookImportArgs args;
    if (!io->ShowLogBookImportDialog(args))
        return;

    // The file is read and checked before anything changes: a file that cannot be read, or
    // whose values do not fit the table, imports nothing and deletes nothing.
    if (!MainManager->DataVexlor->CreateDataSet(ImportHandle))
        return;
    const auto dropFile = qScopeGuard([] { MainManager->DataVexlor->DeleteDataSet(ImportHandle); });
    if (!QFileInfo::exists(path)) {
        ShowError(this, QStringLiteral("Soubor \"%1\" neexistuje.").arg(path));
        return;
    }
    if (!MainManager->DataVexlor->LoadDataSetFromFile(ImportHandle, path))
        return; // the data layer has told why
    vx::ado::Recordset* file = MainManager->DataVexlor->DataSetsList->GetDataSet(ImportHandle);
    if (!file)
        return;
    const std::vector<vx::ado::Field> table = ADODataSet1->fields();
    const TLogBookImport plan = PlanLogBookImport(table, file->fields());
    std::vector<std::vector<QVariant>> imported;
    try {
        imported.reserve(size_t(file->recordCount()));
        std::vector<QVariant> row(size_t(file->fieldCount()));
        for (file->first(); !file->eof(); file->next()) {
            for (int f = 0; f < file->fieldCount(); ++f)
                row[size_t(f)] = file->value(f);
            imported.push_back(ImportedValues(plan, table, row));
        }
    } catch (const vx::ado::Error& e) {
        ShowError(this, QStringLiteral("Čtení DataSetu ze souboru selhalo., ") + e.message());
        return;
    }
    if (!plan.Missing.isEmpty())
        messageBox(this,
                   QStringLiteral("V souboru chybí sloupce: %1. Jejich hodnoty zůstanou prázdné.")
                       .arg(plan.Missing.join(QStringLiteral(", "))),
                   CaptionInformation, MB_OK | MB_ICONINFORMATION);

    // Mode 1: the new vehicle and its trips go in together, or neither does (the tree then
    // shows the vehicles the database holds).
    std::optional<vx::engineui::TFirmTransaction> whole;
    const auto dropWhole = [&] {
        whole.reset();
        RebuildTree();
    };
    if (args.Mode == 1) {
        if (!AskToSaveChanges())
            return;
        whole.emplace();
        if (!whole->Started()) {
            ShowError(this, whole->Error);
            return;
        }
        Vloitvozidlo1Click(nullptr);
        if (CheckBox9)
            CheckBox9->setChecked(args.LogBook);
        Edit1->setText(args.NewPlate);
        Uloit1Click(nullptr);
        ShowTab(TTab::Trips);
        // The register refused the vehicle: there is nothing to import into.
        const TNodeInfo info = SelectedInfo();
        if (!info.HasKey || info.Key == 0 || info.Parent != TGroup::Vehicles) {
            dropWhole();
            return;
        }
    }

    const int vehicle = SelectedInfo().Key;
    const QString plate = Edit1 ? Edit1->text() : QString();
    // The listed trips that the file's replace (mode 2).
    std::vector<QVariant> replaced;
    if (args.Mode == 2 && TripCount() > 0) {
        const int key = ADODataSet1->requireField(QStringLiteral("klic"));
        for (ADODataSet1->first(); !ADODataSet1->eof(); ADODataSet1->next())
            replaced.push_back(ADODataSet1->value(key));
    }
    QStringList columns{QStringLiteral("idcar")};
    QStringList parameters{QStringLiteral(":idcar")};
    int plateColumn = -1;
    for (size_t c = 0; c < plan.TableColumns.size(); ++c) {
        const QString name = table[size_t(plan.TableColumns[c])].name;
        if (name.compare(QLatin1String("spz"), Qt::CaseInsensitive) == 0)
            plateColumn = int(c);
        columns << name;
        parameters << QStringLiteral(":c%1").arg(c);
    }
    const QString insert =
        QStringLiteral("INSERT INTO putovky (%1) VALUES (%2)")
            .arg(columns.join(QStringLiteral(", ")), parameters.join(QStringLiteral(", ")));

    const std::shared_ptr<vx::ado::Connection> connection = ADODataSet1->connection();
    bool written = false;
    try {
        if (!whole)
            connection->beginTransaction();
        try {
            for (const QVariant& key : replaced)
                connection->execute(QStringLiteral("DELETE FROM putovky WHERE klic = :klic"),
                                    {{QStringLiteral("klic"), key}});
            for (std::vector<QVariant>& values : imported) {
                if (!args.KeepPlate && plateColumn >= 0)
                    values[size_t(plateColumn)] = plate;
                vx::ado::Params bound{{QStringLiteral("idcar"), vehicle}};
                for (size_t c = 0; c < values.size(); ++c)
                    bound.insert(QStringLiteral("c%1").arg(c), values[c]);
                connection->execute(insert, bound);
            }
            if (!whole)
                connection->commitTransaction();
            written = true;
        } catch (...) {
            if (!whole)
                connection->rollbackTransaction();
            throw;
        }
    } catch (const vx::ado::Error& e) {
        ShowError(this, e.message());
    }
    if (whole && (!written || !whole->Commit())) {
        if (written)
            ShowError(this, whole->Error);
        dropWhole();
    }
    RequeryTrips();
    UpdateTripCommands();
}
