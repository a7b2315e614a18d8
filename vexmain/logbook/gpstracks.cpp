/*
 * Brings a GPS track from a chosen file into a dataset that MainManager->DataVexlor keeps under a
 * handle. An XML track is loaded by path, or read straight into a TGpsTrack with the dataset left
 * empty. A track database first gets a connection under the same handle, and its dataset is then
 * opened by a query on the table picked in the dialog. MainManager has to exist before any opening
 * here, and a handle opened again loses its earlier dataset.
 */
#include "vexmain/logbook/gpstracks.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/exchange/catalogtables.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Error.h"
#include "platform/win/MessageBox.h"

#include <QFileDialog>

namespace vx::logbook {

QString GpsTrackFolderOrTell(QWidget* Parent)
{
    const QString folder = GpsTrackFolder(GetProgramDirectory());
    if (folder.isEmpty())
        vx::win::messageBox(Parent, GpsTrackFolderError(GetProgramDirectory()), vx::win::CaptionError,
                            vx::win::MB_OK | vx::win::MB_ICONERROR);
    return folder;
}

QString ChooseGpsTrackFile(QWidget* Parent, const QString& Folder, const QString& DialogName)
{
    QFileDialog dialog(Parent, QString(), Folder, GpsOpenFilter());
    dialog.setObjectName(DialogName);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile also accepts a typed name that does not exist, so a returned path is no proof that
    // the file is there.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectNameFilter(GpsOpenPreselected());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool IsXmlTrack(const QString& Path)
{
    // A path shorter than four characters is compared whole and does not match; "trasa.Xml" gives
    // ".XML" and does.
    return Path.right(4).toUpper() == QLatin1String(".XML");
}

namespace {

void RenewDataSet(const QString& Handle)
{
    // An existing dataset is deleted first, so that the handle starts with a new one instead of
    // the earlier track's.
    if (MainManager->DataVexlor->DataSetExists(Handle))
        MainManager->DataVexlor->DeleteDataSet(Handle);
    MainManager->DataVexlor->CreateDataSet(Handle);
}

bool Connect(const QString& Handle, const QString& ConnectionString)
{
    if (MainManager->DataVexlor->ConnectionExists(Handle))
        MainManager->DataVexlor->DeleteConnection(Handle);
    MainManager->DataVexlor->CreateConnection(Handle);
    MainManager->DataVexlor->SetConnectionProperty(Handle, QStringLiteral("ConnectionString"),
                                                   ConnectionString);
    // The text has to be set before "Connected"; only the result 1 of this last step counts as
    // success.
    return MainManager->DataVexlor->SetConnectionProperty(Handle, QStringLiteral("Connected"),
                                                          QStringLiteral("1")) == 1;
}

} // namespace

void OpenXmlTrack(const QString& Handle, const QString& Path)
{
    RenewDataSet(Handle);
    MainManager->DataVexlor->LoadDataSetFromFile(Handle, Path);
    MainManager->DataVexlor->SetDataSetProperty(Handle, QStringLiteral("Active"), QStringLiteral("1"));
}

std::optional<TGpsTrack> ReadXmlTrack(const QString& Handle, const QString& Path, const TGpsColumns& Columns)
{
    // Done before reading, so the earlier track's dataset is gone even when the file turns out
    // unreadable.
    RenewDataSet(Handle);
    try {
        // Only vx::ado::Error leads to the fallback below; any other exception reaches the caller.
        return TGpsTrack::FromXmlFile(Path, Columns);
    } catch (const vx::ado::Error&) {
        OpenXmlTrack(Handle, Path);
        return std::nullopt;
    }
}

bool OpenDatabaseTrack(const TGpsDatabaseOpening& Opening, const QString& Path, TGpsColumns& Columns)
{
    TInOutManager* io = Controller();
    if (!io)
        return false;
    // A real Access file is told before any table is asked for.
    if (Path.right(4).compare(QLatin1String(".mdb"), Qt::CaseInsensitive) == 0)
        if (const QString why = vx::ado::Connection::checkDatabaseFile(Path); !why.isEmpty()) {
            vx::win::messageBox(why, vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
            return false;
        }
    const QString connection = GpsSourceConnectionString(Path);
    if (Opening.ConnectFirst && !Connect(Opening.Handle, connection))
        return false;
    std::array<QString, 6> names;
    const QString table = io->ShowTableChoiceDialog(connection, names);
    if (table.isEmpty())
        return false;
    // Only a table of the source's catalog reaches the query, and only as a quoted name.
    if (FindCatalogTableIndex(connection, table) < 0) {
        vx::win::messageBox(QStringLiteral("Tabulka „%1“ ve zdroji není.").arg(table), vx::win::CaptionError,
                            vx::win::MB_OK | vx::win::MB_ICONERROR);
        return false;
    }
    // Written only once the table is accepted, so a cancelled or refused choice leaves the
    // caller's columns as they were.
    Columns = TGpsColumns::FromArray(names);
    if (!Opening.ConnectFirst)
        Connect(Opening.Handle, connection);
    RenewDataSet(Opening.Handle);
    // Dataset and connection share one name, hence the handle twice. Connection and query text
    // must both be in place before "Active" opens the dataset.
    MainManager->DataVexlor->SetDataSetConnection(Opening.Handle, Opening.Handle, 1);
    MainManager->DataVexlor->SetDataSetProperty(Opening.Handle, QStringLiteral("CommandText"),
                                                GpsTableQuery(Opening.QueryPrefix, table));
    MainManager->DataVexlor->SetDataSetProperty(Opening.Handle, QStringLiteral("Active"),
                                                QStringLiteral("1"));
    return true;
}

} // namespace vx::logbook
