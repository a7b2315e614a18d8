/*
 * Leads from an accounting program to the data folder of one agenda year, and from such a folder
 * to its number series. The first function takes both tool objects from the tool library, has them
 * detect the program and log the user in, shows the agenda choice and joins the path from what the
 * tools then hold. The second uses no tool library and reads a table file directly. Neither passes
 * the library's or the table's own exceptions on: the caller gets an empty folder, or the series
 * read so far.
 */
#include "vexmain/exchange/ui/moneydatafolder.h"

#include "platform/accounting/BFTable.h"
#include "platform/accounting/MnTools.h"
#include "platform/accounting/ui/toollibrary.h"
#include "platform/win/MessageBox.h"

#include <memory>

using namespace vx::accounting;

namespace {

// Where the link is set up.
const QString SetUpHint = QStringLiteral("\n\nPropojení s účetním programem (adresář s agendami a uživatele) "
                                         "nastavíte v Nastavení programu na stránce „Fakturace“.");

void ShowError(const QString& text)
{
    vx::win::messageBox(text, vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
}

} // namespace

QString GetMoneyDataFolder(int kind)
{
    if (kind != KindMoney2000 && kind != KindMoneyS3)
        return {};
    const bool s3 = kind == KindMoneyS3;

    // Declared outside the try blocks because the second one still uses them; the unique_ptrs free
    // both objects on each return.
    std::unique_ptr<clsMnTools> tools;
    std::unique_ptr<Registr> registr;
    try {
        ToolLibrary& library = CurrentToolLibrary();
        tools = library.CreateTools(kind);
        // A null object is raised as the same ToolsError as a failed creation, so both end in the
        // one box below.
        if (!tools)
            throw ToolsError(QString());
        tools->InitServerData();
        registr = library.CreateRegistr(kind);
        if (!registr)
            throw ToolsError(QString());
        registr->InitServerData();
    } catch (const ToolsError&) {
        ShowError((s3 ? QStringLiteral("Knihovny k Money S3 nenalezeny")
                      : QStringLiteral("Knihovny k Money 2000 SE nenalezeny")) +
                  SetUpHint);
        return {};
    }

    try {
        if (!tools->isMoneyDetectOK()) {
            ShowError(s3 ? QStringLiteral("Money S3 nebylo na vašem počítači nalezeno.")
                         : QStringLiteral("Money 2000SE nebylo na vašem počítači nalezeno."));
            return {};
        }
        if (tools->NeedLogin()) {
            tools->showLogin();
            // The login's outcome is read from the registry object, as showLogin's own result is
            // not used.
            if (registr->GetKeyVal(QString(), QStringLiteral("isLogged")) != QLatin1String("1")) {
                ShowError(QStringLiteral("Uživatel nebyl přihlášen."));
                return {};
            }
        }
        // The choice's outcome is not tested: the folder is what the library holds afterwards.
        tools->showAgends();
        const QString root = tools->strMONDATADIR();
        const QString agenda = tools->LastAgend();
        const QString year = tools->LastYear();
        // No separator is put after the root, so it must bring its own: "D:/Data/", "A1" and
        // "ROK.07" give "D:/Data/A1/ROK.07/".
        return root + agenda + QLatin1Char('/') + year + QLatin1Char('/');
    } catch (const ToolsError&) {
        // Any other failure of the tool library ends the call without a folder; it says nothing.
        return {};
    }
}

QStringList AgendaNumberSeries(const QString& AgendaFolder, const QString& YearFolder)
{
    QStringList series;
    if (AgendaFolder.isEmpty() || YearFolder.isEmpty())
        return series;
    const auto closed = [](const QString& Folder) {
        return Folder.endsWith(QLatin1Char('/')) || Folder.endsWith(QLatin1Char('\\'))
                   ? Folder
                   : Folder + QLatin1Char('/');
    };
    BFTable table;
    if (table.Open(closed(AgendaFolder) + closed(YearFolder) + QStringLiteral("CisRady.DAT")) != OpenDone)
        return series;
    try {
        for (table.Top(); !table.Eof(); table.Next())
            series << table.Value(QStringLiteral("Rada")).toString();
    } catch (const BFError&) {
        // a damaged file offers the series read before the damage
    }
    table.Close();
    return series;
}
