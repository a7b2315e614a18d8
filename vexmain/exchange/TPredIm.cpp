/*
 * Edits the list of file copies of one exchange definition in memory and writes it back as a
 * whole. Execute loads the rows of imexcopy into the list, and the list items are from then on the
 * only copy of the edits: adding and deleting touch just them. "Ok" runs SaveCopies, which deletes
 * the stored rows and inserts one per list item inside a transaction, and the dialog closes only
 * if that succeeded. The column order source, target, operation is shared by loading, adding and
 * saving.
 */
#include "vexmain/exchange/TPredIm.h"

#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/ui/engineuidata.h"
#include "vexmain/exchange/dialogrows.h"
#include "vexmain/shell/wizardlook.h"
#include "vexmain/shell/helptopics.h"

#include "platform/ado/Error.h"
#include "platform/win/MessageBox.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

using vx::engineui::TEditDataSet;
using vx::engineui::TFirmTransaction;

namespace {

const QString CopiesHandle = QStringLiteral("Open");
// Loaded and new items both carry this text in column 2, and SaveCopies stores column 2, so each
// saved row gets it.
const QString CopyOperation = QStringLiteral("copy");
const QString CopiesQuery = QStringLiteral("select * from imexcopy where idie=:idie");

} // namespace

TPredIm::TPredIm(QWidget* Owner) : TPairListDialog(Owner, QStringLiteral("Co provést před importem"))
{
    setObjectName(QStringLiteral("PredIm"));
    setWindowTitle(QStringLiteral("Před importem"));
    SetHelpContext(this, HelpExchangeFiles);

    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, &TPredIm::ListView1SelectItem);
    connect(Button5, &QPushButton::clicked, this, &TPredIm::Button5Click);
    connect(Button4, &QPushButton::clicked, this, &TPredIm::Button4Click);
    connect(Button2, &QPushButton::clicked, this, &TPredIm::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TPredIm::Button1Click);
    // Runs last, when the list and buttons it works on are in place.
    FormCreate();
}

TPredIm::~TPredIm() = default;

void TPredIm::FormCreate()
{
    SetPanelColour(Panel2, QColor(19, 41, 85));
    ShowMainWindowPicture(Image1);
    ListView1SelectItem();
}

bool TPredIm::Execute(int definitionKey)
{
    // Kept for "Ok", which saves under this key after the dialog has been shown.
    DefinitionKey = definitionKey;
    LoadCopies(definitionKey);
    return exec() == QDialog::Accepted;
}

void TPredIm::LoadCopies(int definitionKey)
{
    // Without this, a second Execute would add its rows to those of the first.
    ListView1->clear();
    // The stored operation is not shown: "copy" is the only one.
    vx::exchange::ForEachRow(CopiesHandle, CopiesQuery, {{QStringLiteral("idie"), definitionKey}}, [this] {
        // The list is the parent, so it takes the new item at its end and owns it.
        new QTreeWidgetItem(ListView1, {vx::exchange::FieldText(CopiesHandle, "odfile"),
                                        vx::exchange::FieldText(CopiesHandle, "dofile"), CopyOperation});
    });
    ListView1SelectItem();
}

bool TPredIm::SaveCopies(int definitionKey)
{
    bool saved = false;
    QString why;
    {
        // The block ends the transaction's life before the message box below opens, so none is
        // held while the user reads.
        TFirmTransaction transaction;
        // The connection is asked for only once the transaction has started. A null skips all the
        // writing and leaves saved false.
        TADOConnection* connection =
            transaction.Started()
                ? MainManager->DataVexlor->ConnectionsList->GetConnection(QStringLiteral("Con"))
                : nullptr;
        if (connection) {
            try {
                // All old rows go first, so items removed from the list need no tracking and kept
                // ones are not stored twice.
                connection->execute(QStringLiteral("delete from imexcopy where idie=:idie"),
                                    {{QStringLiteral("idie"), definitionKey}});
                TEditDataSet copies(CopiesHandle, CopiesQuery, {{QStringLiteral("idie"), definitionKey}});
                saved = copies.Opened();
                // The first insert that fails stops the loop, and saved then keeps Commit from
                // being called. An empty list inserts nothing and still succeeds, which leaves the
                // definition without copies.
                for (int i = 0; saved && i < ListView1->topLevelItemCount(); ++i) {
                    const QTreeWidgetItem* item = ListView1->topLevelItem(i);
                    saved = copies.InsertRow({{QStringLiteral("idie"), definitionKey},
                                              {QStringLiteral("odfile"), item->text(0)},
                                              {QStringLiteral("dofile"), item->text(1)},
                                              {QStringLiteral("operace"), item->text(2)}}) > 0;
                }
                // Read at once, while the data layer's message still belongs to the failed step.
                if (!saved)
                    why = vx::engineui::DataLayerMessage();
            } catch (const vx::ado::Error& e) {
                why = e.message();
            }
            // Commit is tried only after every step succeeded, and its own result decides whether
            // the save counts.
            saved = saved && transaction.Commit();
        }
        // Covers the cases that gave no reason above: a transaction that did not start, a missing
        // connection or a failed commit.
        if (!saved && why.isEmpty())
            why = transaction.Error;
    }
    if (!saved) {
        QString text =
            QStringLiteral("Soubory ke kopírování se nepodařilo uložit, uložený seznam zůstal beze změny.");
        if (!why.isEmpty())
            text += QLatin1Char('\n') + why;
        vx::win::messageBox(this, text, vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
    }
    return saved;
}

QString TPredIm::ChooseFile(bool target, const QString& initialPath)
{
    QFileDialog dialog(this);
    // One method serves both choices, and the object name tells the two dialogs apart.
    dialog.setObjectName(target ? QStringLiteral("SaveDialog1") : QStringLiteral("OpenDialog1"));
    dialog.setWindowTitle(target ? QStringLiteral("Cílový soubor") : QStringLiteral("Zdrojový soubor"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Neither file has to exist yet, and the copy replaces the target.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(target ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    // For the target this suggests the source path, so the user can change just the folder or the
    // name.
    if (!initialPath.isEmpty())
        dialog.selectFile(initialPath);
    // Cancelling and an empty selection both return an empty path, which the caller takes as the
    // end of the whole action.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void TPredIm::Button5Click()
{
    const QString source = ChooseFile(false, QString());
    if (source.isEmpty())
        return;
    const QString target = ChooseFile(true, source);
    if (target.isEmpty())
        return;
    // A file copied onto itself is refused before an item is created.
    if (source == target) {
        vx::win::messageBox(this, QStringLiteral("Názvy souborů jsou totožné!"), vx::win::CaptionError,
                            vx::win::MB_OK | vx::win::MB_ICONERROR);
        return;
    }
    new QTreeWidgetItem(ListView1, {source, target, CopyOperation});
}

void TPredIm::Button4Click()
{
    // An empty selection gives a null pointer here instead of an index error.
    QTreeWidgetItem* item = ListView1->selectedItems().value(0);
    if (!item || !vx::exchange::AskYes(this, QStringLiteral("Přejete si smazat aktuální položku?")))
        return;
    // Deleting the item also takes it out of the list. The stored row remains until "Ok".
    delete item;
    ListView1SelectItem();
}

void TPredIm::Button2Click()
{
    // The copies are stored before the dialog closes: a failed save leaves it open with the list.
    if (SaveCopies(DefinitionKey))
        accept();
}

void TPredIm::Button1Click()
{
    // The edits live only in the list, so closing is enough to drop them.
    reject();
}

void TPredIm::ListView1SelectItem()
{
    Button4->setEnabled(!ListView1->selectedItems().isEmpty());
}
