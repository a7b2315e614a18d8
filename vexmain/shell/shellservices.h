#pragma once
// Opening documents and web pages for the program, and the map-print file clean-up.
//
// Only what the program itself opens goes out: http and https addresses to the system browser,
// existing .htm, .txt and .xlsx files to the desktop's opener, and .udl data links to the program's
// own data-link editor. Anything else is refused with an error box, so no text taken from data
// reaches a generic opener.

#include <QString>

#include <functional>

class QUrl;

namespace vx::shell {

enum class ShellTarget { WebAddress, Document, DataLink, Refused };

ShellTarget ClassifyShellTarget(const QString& Text);

// Where the targets go. OpenUrl defaults to the desktop's opener, EditDataLink to the program's
// data-link dialog (none: a data link is refused with an error box).
struct ShellHandlers {
    std::function<bool(const QUrl&)> OpenUrl;
    std::function<void(const QString&)> EditDataLink;
};
// The handlers in use; tests and the data-link editor replace them.
ShellHandlers& CurrentShellHandlers();

// Opens the text as ClassifyShellTarget tells. The opener's own result is not looked at.
void ShellOpen(const QString& Text);

// Tells that a function of the program is not in this version ("Informace"); the program's
// commands whose dialog or page is not there say this rather than do nothing.
void ShowNotAvailable();

// Opens a web page of the program, or tells that this version names none.
void OpenProgramWebPage(const QString& Address);

// The program's web pages as the build names them: the maker's and the product's home pages,
// "podpora.asp" and "download.asp" on the product's site, and the road-closure page on the
// authority's site. Empty when this version names none.
enum class ProgramWebPage { Maker, Product, Support, Download, RoadClosures };
QString ProgramWebAddress(ProgramWebPage Page);

// Deletes "TiskMapy.bmp" in the program's folder when it is there; errors are ignored.
void DeleteMapPrintFile(const QString& ProgramDir);

} // namespace vx::shell
