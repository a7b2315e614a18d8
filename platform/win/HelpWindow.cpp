/*
 * Shows a folder of HTML pages in a single browser window and routes F1 to a callback. showHelp
 * keeps the window in a shared pointer and rebuilds it when the folder or the modal owner has
 * changed; showPage then feeds the browser, whose sourceChanged signal sets the title and the
 * contents row. A search goes over page texts read once per window, and choosing a hit leads
 * through the same showPage. Separately, HelpKey filters the application's key presses, asks
 * helpContextOf which context is in use and hands that number to the callback.
 */
#include "platform/win/HelpWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace vx::win {

namespace {

QString& helpFolder()
{
    static QString folder;
    return folder;
}

// The QPointer turns null by itself when the window is deleted, be it by showHelp or along with
// its parent.
QPointer<HelpWindow>& window()
{
    static QPointer<HelpWindow> w;
    return w;
}

const QString ContentsPage = QStringLiteral("index.html");

// Lower case without the accents, so that "cislo" finds "Číslo".
QString folded(const QString& Text)
{
    // Form D splits "č" into "c" and a combining caron, a non-spacing mark that the loop drops.
    // Letters without such a decomposition, like "ł", stay as they are.
    const QString decomposed = Text.toLower().normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    return out;
}

QString readText(const QString& Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString helpTopicPage(const HelpTopicTable& Topics, int Context, const QString& Fallback)
{
    // The first entry wins when a context is listed twice.
    for (const auto& [context, page] : Topics)
        if (context == Context)
            return page;
    return Fallback;
}

void setApplicationHelpFile(const QString& Folder)
{
    helpFolder() = Folder;
}

QString applicationHelpFile()
{
    return helpFolder();
}

// Loading each page into a QTextDocument strips the markup and decodes the entities. The order by
// file name set here carries over into the search results.
QList<HelpPageText> readHelpPages(const QString& Folder)
{
    QList<HelpPageText> pages;
    const QDir dir(Folder);
    const QStringList files = dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        QTextDocument document;
        document.setHtml(readText(dir.filePath(name)));
        HelpPageText page{name, document.metaInformation(QTextDocument::DocumentTitle).trimmed(),
                          document.toPlainText()};
        if (page.Title.isEmpty())
            page.Title = name;
        pages.append(page);
    }
    return pages;
}

QList<HelpPageText> searchHelpPages(const QList<HelpPageText>& Pages, const QString& What)
{
    // The query is folded like the pages, so both sides compare alike; a blank query leaves no
    // words and finds nothing.
    const QStringList words =
        folded(What).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    QList<HelpPageText> inTitle;
    QList<HelpPageText> inText;
    for (const HelpPageText& page : Pages) {
        const QString title = folded(page.Title);
        // Words may be spread over title and text: for "tisk okraje", a page titled "Tisk" with
        // "okraje" in its text goes to the second list. The line break keeps a word from matching
        // across the seam.
        const QString all = title + u'\n' + folded(page.Text);
        const auto holds = [](const QString& text, const QStringList& w) {
            return std::all_of(w.begin(), w.end(),
                               [&text](const QString& word) { return text.contains(word); });
        };
        if (holds(title, words))
            inTitle.append(page);
        else if (holds(all, words))
            inText.append(page);
    }
    return inTitle + inText;
}

HelpWindow::HelpWindow(const QString& Folder, QWidget* Parent) : QWidget(Parent, Qt::Window), Folder(Folder)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Nápověda"));
    resize(900, 640);

    const auto tool = [this](const char* name, const QString& caption, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setToolTip(tip);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    QToolButton* contents =
        tool("ContentsButton", QStringLiteral("Obsah"), QStringLiteral("Zobrazí obsah nápovědy"));
    BackButton = tool("BackButton", QStringLiteral("Zpět"), QStringLiteral("Předchozí zobrazená stránka"));
    ForwardButton =
        tool("ForwardButton", QStringLiteral("Vpřed"), QStringLiteral("Následující zobrazená stránka"));

    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("HelpBrowser"));
    // A clicked link now only raises anchorClicked, and the handler below decides where it goes.
    Browser->setOpenLinks(false);
    Browser->setSearchPaths({Folder});

    Side = new QTabWidget(this);
    Side->setObjectName(QStringLiteral("HelpSide"));
    Contents = new QListWidget(Side);
    Contents->setObjectName(QStringLiteral("HelpContents"));
    Side->addTab(Contents, QStringLiteral("Obsah"));
    auto* searchPage = new QWidget(Side);
    SearchEdit = new QLineEdit(searchPage);
    SearchEdit->setObjectName(QStringLiteral("HelpSearchEdit"));
    SearchEdit->setPlaceholderText(QStringLiteral("Hledaný text"));
    auto* searchButton = new QPushButton(QStringLiteral("Hledat"), searchPage);
    searchButton->setObjectName(QStringLiteral("HelpSearchButton"));
    Results = new QListWidget(searchPage);
    Results->setObjectName(QStringLiteral("HelpResults"));
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(SearchEdit);
    searchRow->addWidget(searchButton);
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->setContentsMargins(4, 4, 4, 4);
    searchLayout->addLayout(searchRow);
    searchLayout->addWidget(Results);
    Side->addTab(searchPage, QStringLiteral("Hledat"));

    auto* splitter = new QSplitter(this);
    splitter->addWidget(Side);
    splitter->addWidget(Browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 660});

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(BackButton);
    buttons->addWidget(ForwardButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);

    connect(contents, &QToolButton::clicked, this, [this] { showPage(QString()); });
    connect(BackButton, &QToolButton::clicked, Browser, &QTextBrowser::backward);
    connect(ForwardButton, &QToolButton::clicked, Browser, &QTextBrowser::forward);
    connect(Browser, &QTextBrowser::historyChanged, this, &HelpWindow::updateButtons);
    // The title names the page shown.
    connect(Browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& Shown) {
        const QString title = Browser->documentTitle().trimmed();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Nápověda") : QStringLiteral("Nápověda – ") + title);
        // The contents entry of the page shown, when it has one, is the current one (the browser
        // tells its new source before source() returns it).
        const QString file = pageOf(Shown).section(u'#', 0, 0);
        // A page without an entry leaves the current row as it was. setCurrentRow raises neither
        // itemClicked nor itemActivated, so marking the row does not load the page again.
        for (int row = 0; row < Contents->count(); ++row)
            if (Contents->item(row)->data(Qt::UserRole).toString() == file) {
                Contents->setCurrentRow(row);
                break;
            }
    });
    // Links without a scheme and file links stay in this browser, resolved against the page shown,
    // so a bare "#anchor" works too. Others, such as http or mailto, go to the desktop.
    connect(Browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.scheme().isEmpty() || url.isLocalFile())
            Browser->setSource(Browser->source().resolved(url));
        else
            QDesktopServices::openUrl(url);
    });
    connect(Contents, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { showPage(item->data(Qt::UserRole).toString()); });
    connect(Contents, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { showPage(item->data(Qt::UserRole).toString()); });
    connect(searchButton, &QPushButton::clicked, this, [this] { search(SearchEdit->text()); });
    connect(SearchEdit, &QLineEdit::returnPressed, this, [this] { search(SearchEdit->text()); });
    // Also fires for the setCurrentRow call in search, which is how the first hit gets shown.
    connect(Results, &QListWidget::currentRowChanged, this, &HelpWindow::showResult);

    fillContents();
    updateButtons();
}

void HelpWindow::fillContents()
{
    Contents->clear();
    const QString index = readText(QDir(Folder).filePath(ContentsPage));
    // Takes links to relative .html files: barring "#" and ":" from the href leaves out anchors
    // and addresses with a scheme. The caption match is lazy, so it ends at the nearest closing
    // tag, and it may run over line breaks.
    static const QRegularExpression link(
        QStringLiteral("<a\\s[^>]*href=\"([^\"#:]+\\.html)\"[^>]*>(.*?)</a>"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    auto* first = new QListWidgetItem(QStringLiteral("Obsah"), Contents);
    first->setData(Qt::UserRole, ContentsPage);
    for (auto it = link.globalMatch(index); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QTextDocument caption;
        caption.setHtml(m.captured(2));
        auto* item = new QListWidgetItem(caption.toPlainText().simplified(), Contents);
        item->setData(Qt::UserRole, m.captured(1));
    }
}

void HelpWindow::showPage(const QString& Page)
{
    const QString page = Page.isEmpty() ? ContentsPage : Page;
    const QString file = page.section(u'#', 0, 0);
    const QString path = QDir(Folder).filePath(file);
    if (!QFileInfo(path).isFile()) {
        Browser->setHtml(
            QStringLiteral("<h1>Nápověda</h1><p>Stránka nápovědy „%1“ ve složce %2 není. Nápověda "
                           "se instaluje do složky programu (složka Help).</p>")
                .arg(file.toHtmlEscaped(), QDir::toNativeSeparators(Folder).toHtmlEscaped()));
        return;
    }
    QUrl url = QUrl::fromLocalFile(path);
    // The anchor is set apart because fromLocalFile would take "#" as part of the file name:
    // "print.html#margins" becomes the file print.html with the fragment "margins".
    if (page.contains(u'#'))
        url.setFragment(page.section(u'#', 1));
    Browser->setSource(url);
}

QString HelpWindow::currentPage() const
{
    return pageOf(Browser->source());
}

// Reverses showPage, turning the browser's file URL back into a name relative to the folder. A
// source that is no local file, such as the empty one before the first page, gives an empty
// string.
QString HelpWindow::pageOf(const QUrl& Url) const
{
    if (!Url.isLocalFile())
        return {};
    QString page = QDir(Folder).relativeFilePath(Url.toLocalFile());
    if (Url.hasFragment())
        page += u'#' + Url.fragment();
    return page;
}

void HelpWindow::search(const QString& What)
{
    // The texts stay for the life of the window, so later changes to the files are not seen. A
    // flag marks the reading as done, since a folder without pages leaves the list empty and would
    // be read again at each search.
    if (!PagesRead) {
        Pages = readHelpPages(Folder);
        PagesRead = true;
    }
    Side->setCurrentIndex(1);
    if (SearchEdit->text() != What)
        SearchEdit->setText(What);
    // Single spaces between the words let showResult cut out the first one.
    LastSearch = What.simplified();
    const QList<HelpPageText> found = searchHelpPages(Pages, What);
    // Clearing the list can change its current row, which would run showResult in the middle of
    // the refill.
    Results->blockSignals(true);
    Results->clear();
    for (const HelpPageText& page : found) {
        auto* item = new QListWidgetItem(page.Title, Results);
        item->setData(Qt::UserRole, page.File);
    }
    Results->blockSignals(false);
    if (found.isEmpty()) {
        auto* item =
            new QListWidgetItem(QStringLiteral("Text „%1“ nápověda neobsahuje.").arg(LastSearch), Results);
        // Without flags the message row cannot be chosen, and showResult turns it away by the same
        // test.
        item->setFlags(Qt::NoItemFlags);
        return;
    }
    Results->setCurrentRow(0);
}

void HelpWindow::showResult(int Row)
{
    QListWidgetItem* item = Results->item(Row);
    if (!item || !(item->flags() & Qt::ItemIsEnabled))
        return;
    showPage(item->data(Qt::UserRole).toString());
    // The first place of the first word, selected.
    const QString word = LastSearch.section(u' ', 0, 0);
    // find ignores case but not accents, and it sees only the page's body. A page listed for
    // "cislo" may hold just "číslo", or have the word in its title alone; the view then goes to
    // the top.
    if (!word.isEmpty() && !Browser->find(word)) {
        QTextCursor start = Browser->textCursor();
        start.movePosition(QTextCursor::Start);
        Browser->setTextCursor(start);
    }
}

void HelpWindow::updateButtons()
{
    BackButton->setEnabled(Browser->isBackwardAvailable());
    ForwardButton->setEnabled(Browser->isForwardAvailable());
}

HelpWindow* showHelp(const QString& Page)
{
    QPointer<HelpWindow>& w = window();
    // Opened from a modal dialog the window is the dialog's own, else the dialog would block it.
    QWidget* modal = QApplication::activeModalWidget();
    // The owner is settled when the window is made, so a different modal dialog, or none any more,
    // calls for a new window. Deleting the old one sets w to null, which leads into the branch
    // below.
    if (w && (w->folder() != applicationHelpFile() || w->parentWidget() != modal))
        delete w.data();
    if (!w) {
        w = new HelpWindow(applicationHelpFile(), modal);
        // A window without a parent has no owner to delete it, so the end of the application does.
        // The connection goes away with the window if that is deleted earlier.
        if (qApp)
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, w.data(), &QObject::deleteLater);
    }
    // A window the user closed was only hidden, so it comes back with its history and search list.
    w->showPage(Page);
    w->show();
    w->raise();
    w->activateWindow();
    return w.data();
}

HelpWindow* currentHelpWindow()
{
    return window().data();
}

namespace {

const char* const HelpContextProperty = "vxHelpContext";

// Sits on the application object and so sees key presses before the widgets do. Returning false
// lets an event go on to its receiver.
class HelpKey : public QObject {
public:
    using QObject::QObject;
    std::function<void(int)> ShowContext;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // Key presses also pass here for the QWindow behind a widget; the type test skips those
        // and makes the cast further down valid.
        if (Event->type() != QEvent::KeyPress || !Watched->isWidgetType())
            return false;
        const auto* key = static_cast<QKeyEvent*>(Event);
        if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // A window without a context of its own (a message box) takes its owner's; a main
        // window's F1 is its help command's.
        int context = 0;
        // Climbs from window to owner until a context turns up: a message box without one, owned
        // by a dialog whose context is 12, gives 12. Reaching a main window first leaves 0, and
        // the key goes on.
        for (const QWidget* w = static_cast<QWidget*>(Watched)->window(); w && context <= 0;
             w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
            if (qobject_cast<const QMainWindow*>(w))
                break;
            context = helpContextOf(w);
        }
        if (context <= 0 || !ShowContext)
            return false;
        ShowContext(context);
        Event->accept();
        return true;
    }
};

int contextOf(const QWidget* Part)
{
    // A part that was never given a context has an invalid property, which fails the conversion
    // and counts as 0.
    bool ok = false;
    const int context = Part->property(HelpContextProperty).toInt(&ok);
    return ok ? context : 0;
}

// Whether Part and its owners below Root are not hidden; the windows Root owns are no parts.
bool shownIn(const QWidget* Part, const QWidget* Root)
{
    // isHidden speaks for one widget only, so each owner on the way up is asked: a tab page in the
    // background hides what lies inside it.
    for (const QWidget* w = Part; w && w != Root; w = w->parentWidget())
        if (w->isHidden() || w->isWindow())
            return false;
    return true;
}

} // namespace

void setHelpContext(QWidget* Part, int Context)
{
    // Lookups count only numbers above 0, so setting 0 takes the context away again.
    Part->setProperty(HelpContextProperty, Context);
}

int helpContextOf(const QWidget* Root)
{
    if (!Root)
        return 0;
    // With the focus in Root: the nearest part that holds it; on a tab strip's tabs, the page shown.
    const QWidget* focus = QApplication::focusWidget();
    // isAncestorOf stays within one window, so focus in a dialog that Root owns does not count and
    // the search from Root down runs instead.
    if (focus && (focus == Root || Root->isAncestorOf(focus))) {
        for (const QWidget* w = focus; w; w = w->parentWidget()) {
            // The tab bar is a child of the tab widget, so focus on the tabs climbs to here. For
            // focus inside a page, that page was already asked on the way up.
            if (const auto* tabs = qobject_cast<const QTabWidget*>(w))
                if (tabs->currentWidget() && contextOf(tabs->currentWidget()) > 0)
                    return contextOf(tabs->currentWidget());
            if (contextOf(w) > 0 || w == Root)
                return contextOf(w);
        }
        return 0;
    }
    // Else from Root down, as long as one part alone is shown inside the one found.
    const QWidget* found = Root;
    int context = contextOf(Root);
    // Each round goes one context deeper. Say Root has 10, its current tab page 11 and a lone
    // group in that page 13: the rounds find 11, then 13, then nothing more, and 13 is returned.
    // With two such groups shown in the page the choice is open, and 11 stands.
    for (;;) {
        const QWidget* inner = nullptr;
        int shown = 0;
        for (const QWidget* part : found->findChildren<QWidget*>()) {
            if (contextOf(part) <= 0 || !shownIn(part, found))
                continue;
            // Climbs to the nearest owner with a context. Only parts that reach found itself are
            // counted; deeper ones wait for a later round.
            const QWidget* owner = part->parentWidget();
            while (owner != found && contextOf(owner) <= 0)
                owner = owner->parentWidget();
            if (owner == found) {
                inner = part;
                ++shown;
            }
        }
        if (shown != 1)
            return context;
        found = inner;
        context = contextOf(inner);
    }
}

void installHelpKey(std::function<void(int)> ShowContext)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    const QString name = QStringLiteral("vxHelpKey");
    // HelpKey has no meta-object of its own, so it is looked up by name as a plain QObject and
    // cast; the name must stay unique to it among the application's direct children. Reusing it
    // keeps a single filter, so one F1 does not open the help twice.
    auto* filter = static_cast<HelpKey*>(app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly));
    if (!filter) {
        filter = new HelpKey(app);
        filter->setObjectName(name);
        app->installEventFilter(filter);
    }
    filter->ShowContext = std::move(ShowContext);
}

void bindHelpKey(QWidget* Window, QAbstractButton* Help)
{
    // Qt tries shortcuts before it delivers a key press, so an F1 taken here does not reach
    // HelpKey.
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), Window);
    QObject::connect(key, &QShortcut::activated, Help, &QAbstractButton::click);
}

} // namespace vx::win
