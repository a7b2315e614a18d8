#pragma once
// Opening documents and web pages for the program, and the map-print file clean-up.
//
// Only what the program itself opens goes out: http and https addresses to the system browser,
// existing .htm, .txt and .xlsx files to the desktop's opener, and .udl data links to the program's
// own data-link editor. Anything else is refused with an error box, so no text taken from data
// reaches a generic opener.

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QAbstractButton;
class QAction;
class QMenu;
class QUrl;

namespace vx::shell {

enum class ShellTarget { WebAddress, Document, DataLink, Refused };

ShellTarget ClassifyShellTarget(const QString& Text);

// Where the targets go. OpenUrl defaults to the desktop's opener (xdg-open, started with the one
// argument; when it fails, later, the box of ReportNotOpened tells why), EditDataLink to the
// program's data-link dialog (none: a data link is refused with an error box). OpenUrl gives false
// when the target could not be handed over at all.
struct ShellHandlers {
    std::function<bool(const QUrl&)> OpenUrl;
    std::function<void(const QString&)> EditDataLink;
};
// The handlers in use; tests and the data-link editor replace them.
ShellHandlers& CurrentShellHandlers();

// Opens the text as ClassifyShellTarget tells; an opener that fails is reported.
void ShellOpen(const QString& Text);
// The box for a file or address the desktop could not open: its path (a file stays saved) and
// the reason.
void ReportNotOpened(const QUrl& Target, const QString& Reason);
// The reason for a failed xdg-open: the last line it wrote to its error output, else the meaning
// of its exit code.
QString OpenerFailureReason(int ExitCode, const QByteArray& ErrorOutput);

// Tells that a function of the program is not in this version ("Informace"); the program's
// commands whose dialog or page is not there say this rather than do nothing.
void ShowNotAvailable();

// Opens a web page of the program, or tells that this version names none.
void OpenProgramWebPage(const QString& Address);

// The program's web pages: the maker's and the product's home pages, the product's support and
// download pages, and the road-closure page. Each is a program setting ("\ProgramSeting" of the
// local machine, WebAddressSettingName) set in the program settings dialog; without the value
// it is the build's address (BuildWebAddress). Empty: the page has no address.
enum class ProgramWebPage { Maker, Product, Support, Download, RoadClosures };
QString ProgramWebAddress(ProgramWebPage Page);
void SetProgramWebAddress(ProgramWebPage Page, const QString& Address);
QString WebAddressSettingName(ProgramWebPage Page);
// As the build names them: "podpora.asp" and "download.asp" on the product's site, the
// road-closure path on the authority's site; empty when the build names no site.
QString BuildWebAddress(ProgramWebPage Page);
// The tooltip of a web door whose address is empty: where to set it.
QString MissingWebAddressTip();
// Enables a command or button that opens Page when its address is set; disabled, its tooltip
// says where to set it. Tip is its tooltip otherwise.
void UpdateWebDoor(QAction* Door, ProgramWebPage Page, const QString& Tip);
void UpdateWebDoor(QAbstractButton* Door, ProgramWebPage Page, const QString& Tip);
// The doors of a menu (the help menu's "… na webu" items), made current now and whenever the
// menu is about to show.
void KeepWebDoorsCurrent(QMenu* Menu, const QList<QPair<QAction*, ProgramWebPage>>& Doors);

// Deletes "TiskMapy.bmp" in the program's folder when it is there; errors are ignored.
void DeleteMapPrintFile(const QString& ProgramDir);

} // namespace vx::shell
