#include "vexmain/shell/shellservices.h"

#include "vexmain/shell/TDataLinkDlg.h"

#include "platform/win/MessageBox.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace vx::shell {

namespace {

bool isWebAddress(const QString& Text)
{
    const QUrl url(Text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

// Texts with a scheme other than the two web ones are no file paths of ours.
bool hasOtherScheme(const QString& Text)
{
    const qsizetype colon = Text.indexOf(u':');
    const qsizetype slash = Text.indexOf(u'/');
    return colon > 0 && (slash < 0 || colon < slash);
}

void refuse(const QString& Text, const QString& Why)
{
    vx::win::messageBox(QStringLiteral("„%1“ nelze otevřít: %2").arg(Text, Why), vx::win::CaptionError,
                        vx::win::MB_OK | vx::win::MB_ICONERROR);
}

} // namespace

ShellTarget ClassifyShellTarget(const QString& Text)
{
    if (Text.trimmed().isEmpty())
        return ShellTarget::Refused;
    if (isWebAddress(Text))
        return ShellTarget::WebAddress;
    if (hasOtherScheme(Text))
        return ShellTarget::Refused;
    const QFileInfo file(Text);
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
    static ShellHandlers handlers{[](const QUrl& url) { return QDesktopServices::openUrl(url); },
                                  [](const QString& path) { EditDataLinkFile(path); }};
    return handlers;
}

void ShellOpen(const QString& Text)
{
    ShellHandlers& h = CurrentShellHandlers();
    switch (ClassifyShellTarget(Text)) {
    case ShellTarget::WebAddress:
        if (h.OpenUrl)
            h.OpenUrl(QUrl(Text.trimmed(), QUrl::StrictMode));
        break;
    case ShellTarget::Document:
        if (h.OpenUrl)
            h.OpenUrl(QUrl::fromLocalFile(QFileInfo(Text).absoluteFilePath()));
        break;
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

QString ProgramWebAddress(ProgramWebPage Page)
{
    // Pages named relative to a site: empty when the build names no site.
    const auto onSite = [](const char* site, const char* page) {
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
