/*
 * Changes single rows through named datasets of the global MainManager's DataVexlor, and builds
 * the boxes and scrolled pages that go with them. A row is written in three steps: the dataset
 * enters edit or insert state, SetFields hands over the values, and Post stores them.
 * WriteRowSwitch and DeleteKeyedRow open a dataset of their own for one klic, while the other data
 * functions work on a dataset that the caller has prepared.
 */
#include "vexmain/logbook/registerdata.h"

#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/logbook/registerrules.h"
#include "vexmain/masterdata/lookupdataset.h"

#include "platform/ado/Error.h"
#include "platform/win/MessageBox.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace vx::logbook {

bool SetFields(const QString& Handle, const TFieldValues& Values)
{
    // Values handed over before a refusal are not taken back here.
    for (const auto& [field, value] : Values)
        if (MainManager->DataVexlor->SetFieldValue(Handle, field, value).toInt() != 1)
            return false;
    return true;
}

bool WriteRow(const QString& Handle, const TFieldValues& Values)
{
    // The order matters: Post runs only when SetFields got all the values in, so a half-filled row
    // is not posted.
    return SetFields(Handle, Values) && MainManager->DataVexlor->Post(Handle) == 1;
}

int InsertedKey(const QString& Handle)
{
    const int key = MainManager->DataVexlor->GetFieldValue(Handle, QStringLiteral("klic")).toInt();
    if (key != 0 || !MainManager->DataVexlor || !MainManager->DataVexlor->ConnectionsList)
        return key;
    TADOConnection* connection =
        MainManager->DataVexlor->ConnectionsList->GetConnection(QStringLiteral("Con"));
    if (!connection)
        return 0;
    try {
        // This identity belongs to the connection and not to the dataset, so the key must be read
        // before another insert runs on "Con".
        return int(connection->lastInsertedKey());
    } catch (const vx::ado::Error&) {
        // The database keeps no identity of this connection's last insert: no key.
        return 0;
    }
}

int RowCount(const QString& Handle)
{
    MainManager->DataVexlor->First(Handle);
    return MainManager->DataVexlor->RecordCount(Handle).toInt();
}

namespace {

QString KeyedRowQuery(const QString& Table)
{
    // SQL takes no parameter for a table name, so the name goes into the text, while the key stays
    // the parameter :klic.
    return QStringLiteral("select * from %1 where klic = :klic").arg(Table);
}

} // namespace

void WriteRowSwitch(const QString& Table, int Key, const QString& Column, bool On)
{
    TLookupDataSet row(QStringLiteral("Smaz1"), KeyedRowQuery(Table), {{QStringLiteral("klic"), Key}});
    // Covers both 0 for no such row and the -1 of a failed opening.
    if (!row.Opened() || RowCount(row.Name()) <= 0)
        return;
    if (MainManager->DataVexlor->Edit(row.Name(), QStringLiteral("klic=%1").arg(Key)) == 1)
        WriteRow(row.Name(), {{Column, SwitchValue(On)}});
}

void DeleteKeyedRow(const QString& Table, int Key)
{
    TLookupDataSet row(QStringLiteral("Smaz1"), KeyedRowQuery(Table), {{QStringLiteral("klic"), Key}});
    if (row.Opened() && RowCount(row.Name()) > 0)
        MainManager->DataVexlor->DeleteRecord(row.Name(), QStringLiteral("klic=%1").arg(Key));
}

bool Confirm(QWidget* Parent, const QString& Question)
{
    using namespace vx::win;
    // Any answer but yes counts as no.
    return messageBox(Parent, Question, CaptionQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void ShowSaveError(QWidget* Parent, const QString& Text)
{
    using namespace vx::win;
    messageBox(Parent, Text, CaptionError, MB_OK | MB_ICONERROR);
}

QWidget* ScrolledPage(QWidget* Sheet)
{
    // Installs itself as the sheet's layout, so the sheet must not have one already.
    auto* frame = new QVBoxLayout(Sheet);
    frame->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(Sheet);
    scroll->setObjectName(Sheet->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the contents grow with the sheet; without it they would keep their own size.
    scroll->setWidgetResizable(true);
    auto* contents = new QWidget;
    // The scroll area takes ownership here, so the caller fills the returned widget but must not
    // delete it.
    scroll->setWidget(contents);
    frame->addWidget(scroll);
    return contents;
}

} // namespace vx::logbook
