// The help: every help context and help button opens a page of data/Help that exists, the pages'
// links and pictures all lead somewhere, every caption a page names in bold is a text of the
// program, and the help window's contents, history and search.

#include "helppages.h"

#include "vexmain/mainform/TMainForm.h"
#include "vexmain/shell/TAgendyDlg.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TNastaveniFirmy.h"
#include "vexmain/shell/TNewFirma.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/shell/programentry.h"

#include "mapengine/mapview/sheet.h"
#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "common/TestSupport.h"
#include "platform/win/HelpWindow.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSet>
#include <QTextBrowser>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using vx::test::helpPagesFolder;
using vx::test::readUtf8;

// The anchors a page offers (id and name attributes).
QSet<QString> anchorsOf(const QString& html)
{
    QSet<QString> anchors;
    static const QRegularExpression attribute(QStringLiteral("\\s(?:id|name)=\"([^\"]+)\""));
    for (auto it = attribute.globalMatch(html); it.hasNext();)
        anchors.insert(it.next().captured(1));
    return anchors;
}

// Empty when Page ("file.html#anchor") exists with its anchor in the folder, else what is wrong.
QString pageProblem(const QString& folder, const QString& page)
{
    const QString file = page.section(u'#', 0, 0);
    const QString anchor = page.section(u'#', 1);
    const QString path = QDir(folder).filePath(file);
    if (!QFileInfo(path).isFile())
        return QStringLiteral("no page %1").arg(file);
    if (!anchor.isEmpty() && !anchorsOf(readUtf8(path)).contains(anchor))
        return QStringLiteral("no anchor %1 in %2").arg(anchor, file);
    return {};
}

class Help : public ::testing::Test {
protected:
    void SetUp() override
    {
        vx::win::setApplicationHelpFile(helpPagesFolder());
        InstallHelpKey();
    }
    void TearDown() override
    {
        delete vx::win::currentHelpWindow();
        vx::win::setApplicationHelpFile(QString());
    }

    // The page the help window shows, after checking that it shows a file of the folder.
    static QString shownPage()
    {
        vx::win::HelpWindow* w = vx::win::currentHelpWindow();
        if (!w || !w->isVisible())
            return QStringLiteral("(no help window)");
        const QUrl source = w->browser()->source();
        if (!source.isLocalFile() || !QFileInfo(source.toLocalFile()).isFile())
            return QStringLiteral("(no page shown)");
        return w->currentPage();
    }

    vx::test::ScopedSettingsFolder settings;
};

} // namespace

TEST_F(Help, EveryContextAndHelpButtonOpensAnExistingPage)
{
    TInOutManager io;
    struct Door {
        const char* what;
        std::function<void()> open;
        QString page;
    };
    std::vector<Door> doors;
    // "Témata nápovědy" and F1 of the main window and of the agenda windows, by the first window.
    doors.push_back({"Témata nápovědy", [&io] { io.ShowHelp(0); }, QStringLiteral("index.html")});
    for (const char* caption : {"", "Adresář", "Jízdy", "Rozvoz", "Výměna dat", "Měrné jednotky", "Zboží",
                                "Objednávky", "Oblíbené trasy pro rozvoz"}) {
        const int context = TMainForm::HelpContext(QString::fromUtf8(caption));
        doors.push_back({caption, [&io, context] { io.ShowHelp(context); }, HelpTopicPage(context)});
    }
    // Each context of the table, and the contexts without a page of their own.
    for (const auto& [context, page] : HelpTopics())
        doors.push_back({"context", [&io, context = context] { io.ShowHelp(context); }, page});
    doors.push_back({"context 999", [&io] { io.ShowHelp(999); }, QStringLiteral("index.html")});
    // The dialogs' help: the firm list's F1, the routing module's buttons, the map settings sheet's.
    doors.push_back({"Otevření firmy F1",
                     [&io] {
                         TAgendyDlg dialog(&io);
                         QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
                         QApplication::sendEvent(&dialog, &f1);
                         // The window outlives the dialog only when it was not the dialog's own.
                         ASSERT_NE(vx::win::currentHelpWindow(), nullptr);
                         EXPECT_EQ(shownPage(), QStringLiteral("firmy.html#seznam-firem"));
                     },
                     QString()});
    // F1 in the new-firm wizard and in the own firm's details, with the focus in one of their fields.
    const auto f1In = [](QDialog& dialog) {
        dialog.show();
        QWidget* field = dialog.findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(field, &f1);
        EXPECT_TRUE(dialog.isVisible()) << "F1 leaves the dialog open";
    };
    doors.push_back({"Založení nové firmy F1",
                     [&io, f1In] {
                         TNewFirma dialog(&io);
                         f1In(dialog);
                     },
                     HelpTopicPage(TNewFirma::HelpContext)});
    doors.push_back({"Nastavení firmy F1",
                     [&io, f1In] {
                         TNastaveniFirmy dialog(&io);
                         f1In(dialog);
                     },
                     HelpTopicPage(TNastaveniFirmy::HelpContext)});
    RoutingApp().m_HelpHook = nullptr;
    for (const auto& [context, page] : RoutingHelpTopics())
        doors.push_back({"routing", [context = context] { RoutingApp().ShowHelp(context); }, page});
    doors.push_back({"map settings", [] { vx::win::showHelp(QString::fromLatin1(MapSettingsHelpPage)); },
                     QString::fromLatin1(MapSettingsHelpPage)});

    for (const Door& door : doors) {
        SCOPED_TRACE(door.what);
        door.open();
        if (door.page.isEmpty())
            continue;
        EXPECT_EQ(pageProblem(helpPagesFolder(), door.page).toStdString(), "");
        EXPECT_EQ(shownPage().toStdString(), door.page.toStdString());
    }
    EXPECT_EQ(HelpTopicPage(5), QStringLiteral("jizdy.html"));
    EXPECT_EQ(HelpTopicPage(13), QStringLiteral("firmy.html#nova-firma"));
}

TEST_F(Help, TheHelpFolderLiesInTheProgramFolder)
{
    vx::test::ScopedProgramFolder program;
    vx::win::setApplicationHelpFile(QString());
    ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("Help")));
    QFile page(QDir(program.filePath(QStringLiteral("Help"))).filePath(QStringLiteral("jizdy.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body><h1>Kniha</h1></body></html>");
    page.close();
    ShowHelpTopic(5);
    EXPECT_EQ(vx::win::applicationHelpFile(), ApplicationHelpFile());
    EXPECT_EQ(shownPage(), QStringLiteral("jizdy.html"));
    // A page that is not there says so in the window instead of showing nothing.
    ShowHelpTopic(4);
    EXPECT_TRUE(
        vx::win::currentHelpWindow()->browser()->toPlainText().contains(QStringLiteral("adresar.html")));
}

TEST_F(Help, NoLinkOrPictureOfThePagesLeadsNowhere)
{
    const QDir dir(helpPagesFolder());
    const QStringList pages = dir.entryList({QStringLiteral("*.html")}, QDir::Files);
    ASSERT_GE(pages.size(), 19);
    QSet<QString> linked;
    static const QRegularExpression reference(QStringLiteral("\\s(href|src)=\"([^\"]*)\""));
    for (const QString& name : pages) {
        const QString html = readUtf8(dir.filePath(name));
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(html.contains(QStringLiteral("<title>"))) << "a page names itself";
        for (auto it = reference.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString target = m.captured(2);
            SCOPED_TRACE(target.toStdString());
            ASSERT_FALSE(target.isEmpty());
            EXPECT_FALSE(target.contains(u':')) << "the help needs no network and no other folder";
            const QString page = target.startsWith(u'#') ? name + target : target;
            if (m.captured(1) == u"src")
                EXPECT_TRUE(QFileInfo(dir.filePath(target)).isFile()) << "a missing picture";
            else
                EXPECT_EQ(pageProblem(dir.path(), page).toStdString(), "");
            linked.insert(page.section(u'#', 0, 0));
        }
    }
    // Every page can be reached from the contents or from another page.
    for (const QString& name : pages)
        if (name != u"index.html")
            EXPECT_TRUE(linked.contains(name)) << name.toStdString() << " is linked from no page";
}

// The texts of the program's sources: every string literal (adjacent ones joined) as the program
// shows it.
QSet<QString> programTexts()
{
    QSet<QString> texts;
    const QDir root(qEnvironmentVariable("VEXLOR_SOURCE_DIR"));
    static const QRegularExpression joint(QStringLiteral("\"\\s*\n\\s*\""));
    static const QRegularExpression character(QStringLiteral("'(\\\\.|[^'\\\\\\n])'"));
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
    for (const char* folder : {"vexmain", "platform", "layoutor", "mapengine", "ivexlor", "adoprep"}) {
        QDirIterator it(root.filePath(QString::fromLatin1(folder)),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QString code = readUtf8(it.next());
            code.replace(joint, QString());
            code.replace(character, QStringLiteral("' '"));
            for (auto m = literal.globalMatch(code); m.hasNext();) {
                QString text = m.next().captured(1);
                text.replace(QStringLiteral("\\\""), QStringLiteral("\""))
                    .replace(QStringLiteral("\\n"), QStringLiteral("\n"));
                texts.insert(vx::test::shownText(text));
            }
        }
    }
    return texts;
}

// What a page names in bold is a caption of the program as it stands: a window, a command, a
// field or a message, each step of a menu path alone.
TEST(HelpPages, EveryBoldCaptionIsATextOfTheProgram)
{
    const QSet<QString> texts = programTexts();
    ASSERT_GT(texts.size(), 5000);
    ASSERT_TRUE(texts.contains(QStringLiteral("Nastavení programu")));
    const QDir dir(helpPagesFolder());
    int captions = 0;
    for (const QString& name : dir.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        for (const QString& caption : vx::test::boldCaptions(readUtf8(dir.filePath(name)))) {
            ++captions;
            EXPECT_TRUE(texts.contains(caption)) << "not a text of the program: " << caption.toStdString();
        }
    }
    EXPECT_GT(captions, 400);
}

TEST_F(Help, TheContentsListsThePagesOfTheContentsPage)
{
    vx::win::HelpWindow* w = vx::win::showHelp();
    EXPECT_EQ(w->currentPage(), QStringLiteral("index.html"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Nápověda – Obsah"));
    QListWidget* contents = w->contentsList();
    ASSERT_GT(contents->count(), 15);
    QStringList shown;
    for (int i = 0; i < contents->count(); ++i)
        shown << contents->item(i)->data(Qt::UserRole).toString();
    EXPECT_EQ(shown.front(), QStringLiteral("index.html"));
    EXPECT_TRUE(shown.contains(QStringLiteral("prvni-kroky.html")));
    EXPECT_TRUE(shown.contains(QStringLiteral("jizdy.html")));
    // A click on an entry shows its page; back and forward walk the pages shown.
    const int firstSteps = int(shown.indexOf(QStringLiteral("prvni-kroky.html")));
    emit contents->itemClicked(contents->item(firstSteps));
    EXPECT_EQ(w->currentPage(), QStringLiteral("prvni-kroky.html"));
    w->showPage(QStringLiteral("jizdy.html#gps"));
    auto* back = w->findChild<QToolButton*>(QStringLiteral("BackButton"));
    auto* forward = w->findChild<QToolButton*>(QStringLiteral("ForwardButton"));
    ASSERT_TRUE(back && forward);
    EXPECT_TRUE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());
    back->click();
    EXPECT_EQ(w->currentPage(), QStringLiteral("prvni-kroky.html"));
    EXPECT_TRUE(forward->isEnabled());
    forward->click();
    EXPECT_EQ(w->currentPage(), QStringLiteral("jizdy.html#gps"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Nápověda – Kniha jízd"));
    EXPECT_EQ(contents->currentItem()->data(Qt::UserRole).toString(), QStringLiteral("jizdy.html"));
    // A page opened at one of its parts is the current entry too.
    w->showPage(QStringLiteral("objednavky.html"));
    w->showPage(QStringLiteral("rozvoz.html#oblibene-trasy"));
    EXPECT_EQ(contents->currentItem()->data(Qt::UserRole).toString(), QStringLiteral("rozvoz.html"));
    w->findChild<QToolButton*>(QStringLiteral("ContentsButton"))->click();
    EXPECT_EQ(w->currentPage(), QStringLiteral("index.html"));
}

TEST_F(Help, TheSearchFindsACaptionTypedInIt)
{
    vx::win::HelpWindow* w = vx::win::showHelp();
    const struct {
        const char* typed;
        const char* page; // the page that must be among the results
    } cases[] = {
        {"Odsouhlasit vše", "jizdy.html"},
        {"odsouhlasit vse", "jizdy.html"}, // without the accents and in small letters
        {"Přiřazení dodací pošty", "rozvoz.html"},
        {"Témata nápovědy", "hlavni-okno.html"},
        {"Průvodce vystavením faktury", "dokonceni-fakturace.html"},
        {"Webové adresy", "nastaveni.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        w->search(QString::fromUtf8(c.typed));
        QStringList found;
        for (int i = 0; i < w->resultList()->count(); ++i)
            found << w->resultList()->item(i)->data(Qt::UserRole).toString();
        EXPECT_TRUE(found.contains(QString::fromLatin1(c.page))) << found.join(u' ').toStdString();
        // The first result is shown with the text found selected.
        EXPECT_EQ(w->currentPage(), found.value(0));
        if (QString::fromUtf8(c.typed).at(0).isUpper())
            EXPECT_EQ(w->browser()->textCursor().selectedText(),
                      QString::fromUtf8(c.typed).section(u' ', 0, 0));
    }
    w->search(QStringLiteral("slovo-ktere-nikde-neni"));
    ASSERT_EQ(w->resultList()->count(), 1);
    EXPECT_EQ(w->resultList()->item(0)->flags(), Qt::NoItemFlags);
    EXPECT_TRUE(w->resultList()->item(0)->text().contains(QStringLiteral("neobsahuje")));
}

TEST(HelpSearch, WordsInTheTitleComeFirstAndEveryWordMustBeThere)
{
    const QList<vx::win::HelpPageText> pages = {
        {"a.html", "Rozvoz", "trasy a požadavky"},
        {"b.html", "Jízdy", "kniha jízd, rozvoz"},
        {"c.html", "Tisk", "nic"},
    };
    const auto files = [&](const QString& what) {
        QStringList out;
        for (const auto& p : vx::win::searchHelpPages(pages, what))
            out << p.File;
        return out;
    };
    EXPECT_EQ(files("rozvoz"), QStringList({"a.html", "b.html"}));
    EXPECT_EQ(files("ROZVOZ kniha"), QStringList({"b.html"}));
    EXPECT_EQ(files("pozadavky"), QStringList({"a.html"}));
    EXPECT_EQ(files("   "), QStringList());
}
