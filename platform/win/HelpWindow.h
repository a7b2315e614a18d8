#pragma once
// The program's help: HTML pages in one folder (the application's help file), shown in one help
// window per process, with the contents, back and forward and a search over the pages' text. The
// contents page is "index.html"; its links, in their order, are the contents list. The window's
// title is "Nápověda – " and the title of the page shown.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QAbstractButton;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QToolButton;

namespace vx::win {

// A module's help contexts and their pages ("file.html" or "file.html#anchor").
using HelpTopicTable = std::vector<std::pair<int, QString>>;
// The page of Context in Topics; Fallback for a context without one.
QString helpTopicPage(const HelpTopicTable& Topics, int Context, const QString& Fallback);

// The help folder every module opens its pages from; set once at start.
void setApplicationHelpFile(const QString& Folder);
QString applicationHelpFile();

// One page of the help as the search finds it.
struct HelpPageText {
    QString File;  // relative to the folder
    QString Title; // its <title>, else the file name
    QString Text;  // its text without the markup
};

// The pages of a folder (*.html, by file name) with their text.
QList<HelpPageText> readHelpPages(const QString& Folder);
// The pages whose title or text holds every word of What (case and accents ignored), the best
// first: those with the words in the title before the others, then by file name.
QList<HelpPageText> searchHelpPages(const QList<HelpPageText>& Pages, const QString& What);

class HelpWindow : public QWidget {
    // No moc runs for this library: the window has no signals or slots of its own.
public:
    explicit HelpWindow(const QString& Folder, QWidget* Parent = nullptr);

    // Shows Page ("file.html" or "file.html#anchor", relative to the folder); empty: the contents.
    void showPage(const QString& Page);
    // Fills the search list with the pages holding What and shows the first one at the text.
    void search(const QString& What);

    QString folder() const { return Folder; }
    // The page shown, relative to the folder, with its anchor.
    QString currentPage() const;
    QTextBrowser* browser() const { return Browser; }
    QListWidget* contentsList() const { return Contents; }
    QListWidget* resultList() const { return Results; }

private:
    // A source of the browser as a page relative to the folder ("" outside it).
    QString pageOf(const QUrl& Url) const;
    void fillContents();
    void showResult(int Row);
    void updateButtons();

    QString Folder;
    QList<HelpPageText> Pages; // read at the first search
    bool PagesRead = false;
    QString LastSearch;
    QTextBrowser* Browser = nullptr;
    QTabWidget* Side = nullptr;
    QListWidget* Contents = nullptr;
    QLineEdit* SearchEdit = nullptr;
    QListWidget* Results = nullptr;
    QToolButton* BackButton = nullptr;
    QToolButton* ForwardButton = nullptr;
};

// Opens (or raises) the help window of the application's help folder at Page; empty Page: the
// contents. Opened while a modal dialog runs, the window belongs to that dialog. Returns the window.
HelpWindow* showHelp(const QString& Page = QString());
// The help window when one is open, else null.
HelpWindow* currentHelpWindow();

// The help context of a part of a window: the window itself, a page of its tab strip or of its
// wizard, or any other part whose help differs from the window's.
void setHelpContext(QWidget* Part, int Context);
// The context of the part of Root in use. With the keyboard focus in Root: the nearest part that
// holds the focus (on a tab strip's tabs, the page shown), Root included. Else Root's own, or,
// where one part alone of those inside is shown (a tab strip's current page), that part's, and so
// on inward; a part is shown when it and its owners up to Root are not hidden. 0: no context.
int helpContextOf(const QWidget* Root);
// From now on F1 without a modifier in a window that names a help context (helpContextOf), or
// whose owner does, opens the help there through ShowContext. In a main window (QMainWindow),
// whose F1 is its own help command's, in any other window, or where a command of the window owns
// the key, the key goes on as before. A later call replaces ShowContext.
void installHelpKey(std::function<void(int)> ShowContext);
// F1 in Window clicks its help button Help (a window of a module with help contexts of its own).
void bindHelpKey(QWidget* Window, QAbstractButton* Help);

} // namespace vx::win
