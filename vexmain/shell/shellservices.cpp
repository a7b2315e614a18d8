/*
 * Sorts a text into web address, document, data link or refused, and hands it to a replaceable
 * handler. ShellOpen is the way in: it classifies the text, then calls the handler from
 * CurrentShellHandlers or shows an error box. The default opener starts xdg-open and returns at
 * once, so its failures arrive later by signal and are shown by ReportNotOpened. The web page
 * functions supply addresses from the settings or the build and enable menu items and buttons to
 * match.
 */
#include "vexmain/shell/shellservices.h"

#include "vexmain/shell/TDataLinkDlg.h"
#include "vexmain/shell/TSetingManager.h"

#include "platform/win/MessageBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace vx::shell {

namespace {

// Control and format characters (direction marks) and blanks other than the ends' make no web
// address.
bool hasHiddenCharacter(const QString& Text)
{
    for (const QChar c : Text) {
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            break;
        }
    }
    return false;
}

bool isWebAddress(const QString& Text)
{
    // Blanks at the ends are cut off first, while one inside the address refuses it. Strict
    // parsing below keeps QUrl from repairing a malformed text, and the host test drops a bare
    // "http:".
    if (hasHiddenCharacter(Text.trimmed()))
        return false;
    const QUrl url(Text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

// Texts with a scheme other than the two web ones are no file paths of ours.
bool hasOtherScheme(const QString& Text)
{
    // A colon marks a scheme only when something stands before it and no slash comes earlier.
    // "mailto:x" has its colon at 6 and no slash, so it counts; "/tmp/a:b.txt" has a slash at 0
    // before the colon at 6, so it stays a path. A drive path such as "C:\a.txt" counts as a
    // scheme too.
    const qsizetype colon = Text.indexOf(u':');
    const qsizetype slash = Text.indexOf(u'/');
    return colon > 0 && (slash < 0 || colon < slash);
}

void refuse(const QString& Text, const QString& Why)
{
    // Both texts go into one arg call, so a "%2" inside Text is not taken for the second
    // placeholder.
    vx::win::messageBox(QStringLiteral("„%1“ nelze otevřít: %2").arg(Text, Why), vx::win::CaptionError,
                        vx::win::MB_OK | vx::win::MB_ICONERROR);
}

// The target's text in the box: a file by its path.
QString shownTarget(const QUrl& Url)
{
    return Url.isLocalFile() ? QDir::toNativeSeparators(Url.toLocalFile()) : Url.toString();
}

// Hands the target to xdg-open, an address in its encoded form (no blank, quote or letter outside
// ASCII in it). Its failure, whenever it ends, is reported with what it said; an
// opener still running (it shows the file itself) is left to run, also after the program ends.
bool openOnDesktop(const QUrl& Url)
{
    // The process has no parent and frees itself: from finished, or from errorOccurred when it
    // never started and finished will not come.
    auto* process = new QProcess;
    process->setProgram(QStringLiteral("xdg-open"));
    process->setArguments({Url.isLocalFile() ? Url.toLocalFile() : Url.toString(QUrl::FullyEncoded)});
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(
        process, &QProcess::finished, process, [process, Url](int code, QProcess::ExitStatus status) {
            // A crash has no meaningful exit code, so it is passed as -1, which gives the default
            // text unless xdg-open left a line of error output.
            if (status != QProcess::NormalExit || code != 0)
                ReportNotOpened(Url, OpenerFailureReason(status == QProcess::NormalExit ? code : -1,
                                                         process->readAllStandardError()));
            process->deleteLater();
        });
    QObject::connect(
        process, &QProcess::errorOccurred, process, [process, Url](QProcess::ProcessError error) {
            // A crash is also followed by finished, which reports it and frees the process;
            // handling it here too would show two boxes.
            if (error != QProcess::FailedToStart)
                return;
            ReportNotOpened(Url, QStringLiteral("program xdg-open (balík xdg-utils) nelze spustit."));
            process->deleteLater();
        });
    // Started only after both handlers are connected, so that an early failure is not missed. The
    // true returned below means just that the attempt was made.
    process->start();
    return true;
}

} // namespace

QString OpenerFailureReason(int ExitCode, const QByteArray& ErrorOutput)
{
    const QStringList lines = QString::fromLocal8Bit(ErrorOutput).split(u'\n', Qt::SkipEmptyParts);
    // Searched from the end, past blank lines: the lines "a", "no handler" and " " give "no
    // handler". The exit code counts only when no line has text.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        if (!line->trimmed().isEmpty())
            return line->trimmed();
    switch (ExitCode) {
    case 2:
        return QStringLiteral("soubor neexistuje.");
    case 3:
        return QStringLiteral("v systému není program, který by jej otevřel.");
    case 4:
        return QStringLiteral("program, který jej měl otevřít, selhal.");
    default:
        return QStringLiteral("xdg-open skončil s kódem %1.").arg(ExitCode);
    }
}

void ReportNotOpened(const QUrl& Target, const QString& Reason)
{
    const QString shown = shownTarget(Target);
    const QString text =
        Target.isLocalFile()
            ? QStringLiteral(
                  "Soubor %1 se nepodařilo otevřít: %2\nSoubor je uložen, lze jej otevřít i ručně.")
                  .arg(shown, Reason)
            : QStringLiteral("Adresu %1 se nepodařilo otevřít: %2").arg(shown, Reason);
    vx::win::messageBox(text, vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONWARNING);
}

ShellTarget ClassifyShellTarget(const QString& Text)
{
    if (Text.trimmed().isEmpty())
        return ShellTarget::Refused;
    // Must come before the scheme test, which would refuse web addresses as well.
    if (isWebAddress(Text))
        return ShellTarget::WebAddress;
    if (hasOtherScheme(Text))
        return ShellTarget::Refused;
    const QFileInfo file(Text);
    // Folders and missing files stop here. The suffix is what follows the last dot, in lower case:
    // "A.HTML" is a document, while "a.txt.exe" is judged by "exe" and refused.
    if (!file.isFile())
        return ShellTarget::Refused;
    const QString suffix = file.suffix().toLower();
    if (suffix == u"htm" || suffix == u"html" || suffix == u"txt" || suffix == u"xlsx")
        return ShellTarget::Document;
    if (suffix == u"udl")
        return ShellTarget::DataLink;
    return ShellTarget::Refused;
}

ShellHandlers& CurrentShellHandlers()
{
    static ShellHandlers handlers{[](const QUrl& url) { return openOnDesktop(url); },
                                  [](const QString& path) { EditDataLinkFile(path); }};
    return handlers;
}

void ShellOpen(const QString& Text)
{
    ShellHandlers& h = CurrentShellHandlers();
    switch (ClassifyShellTarget(Text)) {
    case ShellTarget::WebAddress: {
        const QUrl url(Text.trimmed(), QUrl::StrictMode);
        if (h.OpenUrl && !h.OpenUrl(url))
            ReportNotOpened(url, QStringLiteral("webový prohlížeč nelze spustit."));
        break;
    }
    case ShellTarget::Document: {
        // A relative name is resolved against the working folder. The leading slash of the result
        // also keeps a file named "-a.txt" from reaching xdg-open as an option.
        const QUrl url = QUrl::fromLocalFile(QFileInfo(Text).absoluteFilePath());
        if (h.OpenUrl && !h.OpenUrl(url))
            ReportNotOpened(url, QStringLiteral("program pro otevření nelze spustit."));
        break;
    }
    case ShellTarget::DataLink:
        if (h.EditDataLink)
            h.EditDataLink(QFileInfo(Text).absoluteFilePath());
        else
            refuse(Text, QStringLiteral("editor datového propojení není k dispozici."));
        break;
    case ShellTarget::Refused:
        refuse(Text, QStringLiteral("otevírají se jen webové adresy (http, https) a existující soubory .htm, "
                                    ".html, .txt, .xlsx a .udl."));
        break;
    }
}

void DeleteMapPrintFile(const QString& ProgramDir)
{
    // An empty name would make QDir mean the working folder, and a file of this name there would
    // be deleted.
    if (ProgramDir.isEmpty())
        return;
    const QString path = QDir(ProgramDir).filePath(QStringLiteral("TiskMapy.bmp"));
    if (QFileInfo(path).isFile())
        QFile::remove(path);
}

void ShowNotAvailable()
{
    vx::win::messageBox(QStringLiteral("Tato funkce není v této verzi programu k dispozici."),
                        vx::win::CaptionInformation, vx::win::MB_OK | vx::win::MB_ICONINFORMATION);
}

void OpenProgramWebPage(const QString& Address)
{
    if (Address.isEmpty())
        vx::win::messageBox(QStringLiteral("Webová adresa není v této verzi programu k dispozici."),
                            vx::win::CaptionInformation, vx::win::MB_OK | vx::win::MB_ICONINFORMATION);
    else
        ShellOpen(Address);
}

QString WebAddressSettingName(ProgramWebPage Page)
{
    switch (Page) {
    case ProgramWebPage::Maker:
        return QStringLiteral("WebVyrobce");
    case ProgramWebPage::Product:
        return QStringLiteral("WebProgram");
    case ProgramWebPage::Support:
        return QStringLiteral("WebPodpora");
    case ProgramWebPage::Download:
        return QStringLiteral("WebAktualizace");
    case ProgramWebPage::RoadClosures:
        return QStringLiteral("WebUzavirky");
    }
    return {};
}

QString ProgramWebAddress(ProgramWebPage Page)
{
    try {
        TSetingManager settings(QStringLiteral("\\ProgramSeting"), 1);
        const QString name = WebAddressSettingName(Page);
        // A value that exists but is blank is returned as empty; the build's address stands in
        // only for a missing value or a failed read.
        if (settings.ValueExists(name))
            return settings.ReadString(name).trimmed();
    } catch (const std::exception&) {
        // A store that cannot be read leaves the build's address.
    }
    return BuildWebAddress(Page);
}

void SetProgramWebAddress(ProgramWebPage Page, const QString& Address)
{
    TSetingManager settings(QStringLiteral("\\ProgramSeting"), 1);
    settings.WriteString(WebAddressSettingName(Page), Address.trimmed());
}

QString MissingWebAddressTip()
{
    return QStringLiteral("Webová adresa není nastavena. Nastavíte ji v nabídce Nastavení › Programu... na "
                          "záložce Webové adresy.");
}

namespace {

// A template because QAction and QAbstractButton offer the same three setters but share no base
// class that declares them. The address is read afresh on each call, so a changed setting shows at
// the next update.
template <typename Door> void updateDoor(Door* door, ProgramWebPage Page, const QString& Tip)
{
    if (!door)
        return;
    const bool set = !ProgramWebAddress(Page).isEmpty();
    door->setEnabled(set);
    door->setToolTip(set ? Tip : MissingWebAddressTip());
    door->setStatusTip(set ? Tip : MissingWebAddressTip());
}

} // namespace

void UpdateWebDoor(QAction* Door, ProgramWebPage Page, const QString& Tip)
{
    updateDoor(Door, Page, Tip);
}

void UpdateWebDoor(QAbstractButton* Door, ProgramWebPage Page, const QString& Tip)
{
    updateDoor(Door, Page, Tip);
}

void KeepWebDoorsCurrent(QMenu* Menu, const QList<QPair<QAction*, ProgramWebPage>>& Doors)
{
    if (!Menu)
        return;
    // QMenu does not show its actions' tooltips by default, and the hint on a disabled door would
    // go unseen.
    Menu->setToolTipsVisible(true);
    // Doors is copied into the closure because the menu signal fires after this function has
    // returned. The copy holds plain pointers and the test below catches only null, so the actions
    // must live as long as the menu.
    const auto update = [Doors] {
        for (const auto& [door, page] : Doors)
            if (door)
                UpdateWebDoor(door, page, door->text());
    };
    update();
    QObject::connect(Menu, &QMenu::aboutToShow, Menu, update);
}

QString BuildWebAddress(ProgramWebPage Page)
{
    // Pages named relative to a site: empty when the build names no site.
    const auto onSite = [](const char* site, const char* page) {
        // Follows the URL rules for relative references: on a site whose path is "/a/index.asp",
        // "podpora.asp" gives "/a/podpora.asp", while a page that starts with a slash replaces the
        // whole path.
        const QString base = QString::fromUtf8(site);
        return base.isEmpty() ? QString() : QUrl(base).resolved(QUrl(QString::fromUtf8(page))).toString();
    };
    switch (Page) {
    case ProgramWebPage::Maker:
        return QString::fromUtf8(VEXLOR_MAKER_WEB);
    case ProgramWebPage::Product:
        return QString::fromUtf8(VEXLOR_PRODUCT_WEB);
    case ProgramWebPage::Support:
        return onSite(VEXLOR_PRODUCT_WEB, "podpora.asp");
    case ProgramWebPage::Download:
        return onSite(VEXLOR_PRODUCT_WEB, "download.asp");
    case ProgramWebPage::RoadClosures:
        return onSite(VEXLOR_CLOSURES_WEB, "/doprava/uzavirky/uzavirka.html");
    }
    return {};
}

} // namespace vx::shell
