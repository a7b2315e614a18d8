// The main window's information panel: local pages of the program's "Pages" folder, the address
// bar, web addresses to the system browser, and the panel in the frame.
#include "vexmain/mainform/TInfoPanel.h"
#include "vexmain/mainform/TMainForm.h"

#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/shellservices.h"

#include "agendadoubles.h"
#include "common/TestSupport.h"
#include "platform/win/MessageBox.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using vx::win::ScriptedAnswerer;

namespace {

// Replaces an existing file, which lets a test change a page already shown. The QFile closes on
// return, so the bytes are on disk before the panel reads them. A failed ASSERT leaves only this
// helper, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    file.write(bytes);
}

// The literals are UTF-8 bytes and the page declares that charset, so "Úvod" comes back from the
// browser with its accent.
QByteArray page(const char* title, const char* body)
{
    return QByteArray("<html><head><meta charset=\"utf-8\"><title>") + title + "</title></head><body>" +
           body + "</body></html>";
}

// Gives each test its own program and settings folders and catches what would go to the system
// browser, so no real browser opens. The message boxes are caught by the answerer, whose list of
// calls shows whether a link or address was refused.
class InfoPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handlers are shared by the whole process and changed in place, so they are copied
        // first. The lambda set below holds this fixture and must not stay behind after the test.
        saved = vx::shell::CurrentShellHandlers();
        vx::shell::CurrentShellHandlers().OpenUrl = [this](const QUrl& url) {
            opened << url.toString();
            // Reports a successful opening; the tests expect no box after it.
            return true;
        };
        // The folder exists but is empty, so a test that writes no index.htm starts on the
        // built-in home page.
        QDir(program.path()).mkdir(QStringLiteral("Pages"));
    }
    void TearDown() override
    {
        // The panel goes first, so that while it is being destroyed the recording handlers are
        // still in place.
        panel.reset();
        vx::shell::CurrentShellHandlers() = saved;
    }
    QString pages(const QString& name) const { return program.filePath(QStringLiteral("Pages/") + name); }
    // The panel reports its address as a file URL even when it was given a plain path, so the
    // expected value is built the same way.
    QUrl pageUrl(const QString& name) const { return QUrl::fromLocalFile(pages(name)); }
    // Pages index → a → b, b with a jump target; a with links out of the folder.
    void writePages()
    {
        writeFile(pages("index.htm"), page("Úvod", "<p>Úvodní stránka</p><a href=\"a.htm\">A</a>"));
        writeFile(pages("a.htm"), page("A", "<p>Stránka A</p><a href=\"b.htm\">B</a>"));
        writeFile(pages("b.htm"), page("B", "<p>Stránka B</p><a name=\"konec\">konec</a>"));
    }
    // A test that wants index.htm as the first page must write it before this call, because the
    // panel picks its start page while it is built and shown.
    void makePanel()
    {
        panel = std::make_unique<TInfoPanel>();
        panel->resize(700, 400);
        panel->show();
    }
    // Emits the browser's signal without a mouse click. A relative link such as "a.htm" is passed
    // as it stands, so the panel has to resolve it against the current page.
    void click(const QUrl& link) { emit panel->CppWebBrowser1->anchorClicked(link); }
    // Plain text without tags, so the tests look for the wording of a page and not for its markup.
    QString shownText() const { return panel->CppWebBrowser1->toPlainText(); }

    vx::test::ScopedProgramFolder program;
    vx::test::ScopedSettingsFolder settings;
    vx::shell::ShellHandlers saved;
    // Addresses that reached the opener, in order. Tests that loop over rows clear it before each
    // row.
    QStringList opened;
    ScriptedAnswerer answers;
    // Empty until makePanel; the frame tests further down leave it empty and use a panel owned by
    // the window.
    std::unique_ptr<TInfoPanel> panel;
};

TEST_F(InfoPanelTest, ComponentsAsDesigned)
{
    makePanel();
    const struct {
        QToolButton* button;
        const char* caption;
    } captions[] = {
        {panel->SpeedButton7, "Zpět"},
        {panel->SpeedButton8, "Vpřed"},
        {panel->SpeedButton10, "Vexlor"},
        {panel->SpeedButton13, "Podpora"},
        {panel->SpeedButton1, "Aktualizace"},
        {panel->SpeedButton16, "Uzavírky"},
        {panel->SpeedButton11, "Korvana Software"},
    };
    for (const auto& c : captions)
        EXPECT_EQ(c.button->text(), QString::fromUtf8(c.caption));
    EXPECT_EQ(panel->SpeedButton9->toolTip(), QStringLiteral("Zobrazí infoplochu"));
    EXPECT_EQ(panel->Vchoz1->text(), QStringLiteral("Výchozí"));
    // The button keeps its caption but is not shown.
    EXPECT_FALSE(panel->SpeedButton11->isVisible());
    EXPECT_EQ(panel->Panel4->height(), 33);
    EXPECT_FALSE(panel->AddressBarVisible());
    EXPECT_EQ(panel->Label2->text(), QStringLiteral("Adresa"));
    // No history yet.
    EXPECT_FALSE(panel->SpeedButton7->isEnabled());
    EXPECT_FALSE(panel->SpeedButton8->isEnabled());
}

// Enter in the address bar: "http://" before any text that does not start with "HTTP" in some
// letter case, the bar shows what goes to the system browser.
TEST_F(InfoPanelTest, AddressBarCompletesAndOpensInTheSystemBrowser)
{
    makePanel();
    panel->SetAddressBarVisible(true);
    const struct {
        const char* typed;
        const char* address;
    } rows[] = {
        {"www.x.cz", "http://www.x.cz"},
        {"HtTpS://a.cz", "HtTpS://a.cz"},
        {"http://x.cz/podpora.asp?id=2", "http://x.cz/podpora.asp?id=2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        opened.clear();
        panel->Edit1->setText(QString::fromUtf8(row.typed));
        QTest::keyClick(panel->Edit1, Qt::Key_Return);
        EXPECT_EQ(panel->Edit1->text(), QString::fromUtf8(row.address));
        // Must stop the test on failure, since the next line reads element 0.
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(QUrl(opened[0]), QUrl(QString::fromUtf8(row.address)));
    }
    EXPECT_TRUE(answers.calls().empty());
    // What is no web address after completion is refused by the opener with a box.
    opened.clear();
    // "HTTPx" begins with the four letters, so nothing is put before it, and what is left has no
    // web scheme.
    panel->Edit1->setText(QStringLiteral("HTTPx"));
    QTest::keyClick(panel->Edit1, Qt::Key_Return);
    EXPECT_TRUE(opened.isEmpty());
    // No box has appeared up to here, so a count of one belongs to this input alone.
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].caption, vx::win::CaptionError);
}

TEST_F(InfoPanelTest, AddressFieldFollowsTheBarsWidth)
{
    makePanel();
    // The bar has to be visible: Qt delivers a resize event to a hidden widget only when it is
    // shown, and the field's width depends on that event.
    panel->SetAddressBarVisible(true);
    const int left = panel->Edit1->x();
    panel->Panel5->resize(300, 24);
    // The field ends 10 pixels before the bar's right edge. With the field at x = 50 a bar of 300
    // gives a width of 240.
    EXPECT_EQ(panel->Edit1->width(), 300 - left - 10);
    panel->Panel5->resize(left + 5, 24);
    // A bar of left + 5 would give 5 - 10 = -5, so the field keeps the last width that made sense.
    EXPECT_EQ(panel->Edit1->width(), 300 - left - 10);
}

// Without "Pages/index.htm" the start page button and "Výchozí" give the built-in home page;
// with it, that file.
TEST_F(InfoPanelTest, StartPage)
{
    // Only a.htm is written, so there is a local page to leave from but no index.htm to return to.
    writeFile(pages("a.htm"), page("A", "<p>Stránka A</p>"));
    makePanel();
    EXPECT_EQ(panel->CurrentAddress(), TInfoBrowser::HomePage);
    EXPECT_TRUE(shownText().contains(QStringLiteral("Informační plocha"))) << qPrintable(shownText());

    panel->Navigate(pages("a.htm"));
    // A plain file path given to Navigate comes back as a file URL.
    EXPECT_EQ(panel->CurrentAddress(), pageUrl("a.htm"));
    panel->SpeedButton9->click();
    EXPECT_EQ(panel->CurrentAddress(), TInfoBrowser::HomePage);
    panel->Navigate(pages("a.htm"));
    panel->Vchoz1->trigger();
    EXPECT_EQ(panel->CurrentAddress(), TInfoBrowser::HomePage);

    writePages();
    // index.htm appeared after the panel was built; the button must look for it at the click and
    // not remember the earlier result.
    panel->SpeedButton9->click();
    EXPECT_EQ(panel->CurrentAddress(), pageUrl("index.htm"));
    EXPECT_TRUE(shownText().contains(QStringLiteral("Úvodní stránka")));
    // An empty address means the built-in home page, even now that index.htm exists.
    panel->Navigate(QString());
    EXPECT_EQ(panel->CurrentAddress(), TInfoBrowser::HomePage);
}

// "Pages" may be a link to a folder elsewhere (pages shared by several installations).
TEST_F(InfoPanelTest, PagesFolderMayBeALink)
{
    // rmdir removes only an empty folder; it works here because SetUp made "Pages" and nothing has
    // been written yet.
    QDir(program.path()).rmdir(QStringLiteral("Pages"));
    QDir(program.path()).mkdir(QStringLiteral("sdilene"));
    ASSERT_TRUE(
        QFile::link(program.filePath(QStringLiteral("sdilene")), program.filePath(QStringLiteral("Pages"))));
    writePages();
    makePanel();
    // The address keeps the path through the link and does not show the folder it leads to.
    EXPECT_EQ(panel->CurrentAddress(), pageUrl("index.htm"));
    click(QUrl(QStringLiteral("a.htm")));
    // The pages really lie in "sdilene", so the test whether a link stays inside "Pages" must
    // resolve the folder as well as the file, or it would refuse this page.
    EXPECT_TRUE(shownText().contains(QStringLiteral("Stránka A")));
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(InfoPanelTest, BackForwardAndReloadOverLocalPages)
{
    writePages();
    makePanel();
    // Builds the history index, a, b with b as the current page.
    click(QUrl(QStringLiteral("a.htm")));
    click(QUrl(QStringLiteral("b.htm")));
    EXPECT_EQ(panel->CurrentAddress(), pageUrl("b.htm"));
    EXPECT_TRUE(shownText().contains(QStringLiteral("Stránka B")));
    // Asserted because click() on a disabled button does nothing, and the checks after it would
    // then fail for a misleading reason.
    ASSERT_TRUE(panel->SpeedButton7->isEnabled());
    panel->SpeedButton7->click();
    EXPECT_EQ(panel->CurrentAddress(), pageUrl("a.htm"));
    panel->SpeedButton7->click();
    EXPECT_EQ(panel->CurrentAddress(), pageUrl("index.htm"));
    // index.htm was the first page of the history, so nothing is left to go back to.
    EXPECT_FALSE(panel->SpeedButton7->isEnabled());
    ASSERT_TRUE(panel->SpeedButton8->isEnabled());
    panel->SpeedButton8->click();
    EXPECT_EQ(panel->CurrentAddress(), pageUrl("a.htm"));
    EXPECT_TRUE(shownText().contains(QStringLiteral("Stránka A")));

    // The reload button shows the file as it is now.
    writeFile(pages("a.htm"), page("A", "<p>Změněná stránka A</p>"));
    // a.htm is the current page and has just been rewritten on disk, so the new text can appear
    // only if the file is read again.
    panel->SpeedButton14->click();
    EXPECT_TRUE(shownText().contains(QStringLiteral("Změněná stránka A")));
    EXPECT_TRUE(answers.calls().empty());
}

// Links of a page: inside "Pages" they are followed, a missing one gives the error page; files
// outside are refused with a box and the page stays; web addresses go to the system browser;
// other kinds are refused by the opener.
TEST_F(InfoPanelTest, LinksStayInsideThePagesFolder)
{
    writePages();
    // Lies beside "Pages", so it exists and could be read; a refusal is therefore due to its place
    // and not to a missing file.
    writeFile(program.filePath(QStringLiteral("tajne.htm")), page("X", "<p>mimo</p>"));
    // The link's own path is inside "Pages" and only its target is outside, so comparing path
    // texts would let it through.
    ASSERT_TRUE(QFile::link(program.filePath(QStringLiteral("tajne.htm")), pages("odkaz.htm")));
    makePanel();
    click(QUrl(QStringLiteral("a.htm")));

    const struct {
        const char* link;
        const char* opened; // what reaches the system browser, "" nothing
        bool box;           // an error box
    } refused[] = {
        {"../../x.htm", "", true},
        {"../tajne.htm", "", true},
        {"odkaz.htm", "", true}, // a symbolic link to a file outside
        {"file:///etc/passwd", "", true},
        {"http://www.x.cz/", "http://www.x.cz/", false},
        {"https://a.cz/podpora.asp", "https://a.cz/podpora.asp", false},
        {"mailto:a@b.cz", "", true},
        {"#nikde", "", false},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.link);
        opened.clear();
        answers.clear();
        click(QUrl(QString::fromUtf8(row.link)));
        // Whatever became of the link, the panel must still be on a.htm, so each row starts from
        // the same page.
        EXPECT_EQ(panel->CurrentAddress(), pageUrl("a.htm"));
        EXPECT_TRUE(shownText().contains(QStringLiteral("Stránka A")));
        // An empty C string has the terminator as its first character, which selects the empty
        // list here.
        EXPECT_EQ(opened, row.opened[0] ? QStringList{QString::fromUtf8(row.opened)} : QStringList{});
        EXPECT_EQ(answers.calls().size(), row.box ? 1u : 0u);
    }

    click(QUrl(QStringLiteral("chybi.htm")));
    // A missing page inside the folder still becomes the current address, with the error page as
    // its content.
    EXPECT_EQ(panel->CurrentAddress(), pageUrl("chybi.htm"));
    EXPECT_TRUE(shownText().contains(QStringLiteral("Stránku nelze zobrazit")));
    EXPECT_TRUE(shownText().contains(QStringLiteral("chybi.htm")));
    // The failed page got its own step in the history, so Back returns to a.htm.
    panel->SpeedButton7->click();
    EXPECT_EQ(panel->CurrentAddress(), pageUrl("a.htm"));

    // Whatever asks the browser directly gets nothing from outside the folder.
    TInfoBrowser* browser = panel->CppWebBrowser1;
    EXPECT_FALSE(browser
                     ->loadResource(QTextDocument::ImageResource,
                                    QUrl::fromLocalFile(program.filePath(QStringLiteral("tajne.htm"))))
                     .isValid());
    // A picture on the web is not fetched; the browser gets an invalid value instead.
    EXPECT_FALSE(
        browser->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("http://x.cz/a.png")))
            .isValid());
    // For a page, unlike a picture, the refusal is the text of the error page, so the user sees
    // why nothing came.
    EXPECT_TRUE(browser->loadResource(QTextDocument::HtmlResource, QUrl(QStringLiteral("http://x.cz/")))
                    .toString()
                    .contains(QStringLiteral("Stránku nelze zobrazit")));
}

// The web buttons open their addresses in the system browser; a button without an address is
// disabled and its tooltip says where to set one.
TEST_F(InfoPanelTest, WebButtons)
{
    makePanel();
    // The order is product, maker, support, download, road closures. The fourth is empty, which
    // disables SpeedButton1; the second belongs to the hidden SpeedButton11.
    panel->SetAddresses({QStringLiteral("http://vexlor.example.cz/"),
                         QStringLiteral("http://korvana.example.cz/"),
                         QStringLiteral("http://vexlor.example.cz/podpora.asp"), QString(),
                         QStringLiteral("https://silnice.example.cz/doprava/uzavirky/uzavirka.html")});
    panel->SpeedButton10->click();
    panel->SpeedButton13->click();
    panel->SpeedButton16->click();
    EXPECT_EQ(opened, (QStringList{"http://vexlor.example.cz/", "http://vexlor.example.cz/podpora.asp",
                                   "https://silnice.example.cz/doprava/uzavirky/uzavirka.html"}));
    EXPECT_TRUE(answers.calls().empty());
    EXPECT_FALSE(panel->SpeedButton1->isEnabled());
    EXPECT_EQ(panel->SpeedButton1->toolTip(), vx::shell::MissingWebAddressTip());
    EXPECT_TRUE(panel->SpeedButton1->toolTip().contains(QStringLiteral("Nastavení › Programu...")));
    // A button with an address has its caption as the tooltip, so the hint about settings shows
    // only where an address is wanting.
    EXPECT_EQ(panel->SpeedButton10->toolTip(), QStringLiteral("Vexlor"));
    // Opening a web address leaves the panel's own page alone.
    EXPECT_EQ(panel->CurrentAddress(), TInfoBrowser::HomePage);
}

// The addresses are program settings: empty ones disable their buttons, a set one opens.
TEST_F(InfoPanelTest, WebButtonsFollowTheProgramSettings)
{
    using vx::shell::ProgramWebPage;
    // Cleared before the panel is built, because the panel reads the addresses then.
    for (ProgramWebPage page : {ProgramWebPage::Product, ProgramWebPage::Maker, ProgramWebPage::Support,
                                ProgramWebPage::Download, ProgramWebPage::RoadClosures})
        vx::shell::SetProgramWebAddress(page, QString());
    makePanel();
    for (QToolButton* button :
         {panel->SpeedButton10, panel->SpeedButton13, panel->SpeedButton1, panel->SpeedButton16}) {
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(button->toolTip(), vx::shell::MissingWebAddressTip());
    }
    // The spaces at both ends are intended: the address expected at the opener further down has
    // none.
    vx::shell::SetProgramWebAddress(ProgramWebPage::Download,
                                    QStringLiteral(" https://vexlor.example.cz/stahni "));
    // The panel already exists, so a changed setting reaches its buttons only through this call.
    panel->ReadAddresses();
    ASSERT_TRUE(panel->SpeedButton1->isEnabled());
    EXPECT_FALSE(panel->SpeedButton10->isEnabled());
    panel->SpeedButton1->click();
    EXPECT_EQ(opened, QStringList{"https://vexlor.example.cz/stahni"});
    EXPECT_TRUE(answers.calls().empty());
}

// The shipped pages: every picture loads and every local link leads to a shipped page.
TEST_F(InfoPanelTest, ShippedPages)
{
    // The shipped pages are copied into the scoped folder, so they are loaded by the same path
    // rules as any local page.
    const QDir shipped(qEnvironmentVariable("VEXLOR_SOURCE_DIR") + QStringLiteral("/data/Pages"));
    for (const QString& name : shipped.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(shipped.filePath(name), pages(name)));
    makePanel();
    for (const char* name : {"index.htm", "novafirma.htm"}) {
        SCOPED_TRACE(name);
        panel->Navigate(pages(QString::fromLatin1(name)));
        // Asserted first, so that the walk below does not inspect some other page.
        ASSERT_EQ(panel->CurrentAddress(), pageUrl(QString::fromLatin1(name)));
        EXPECT_FALSE(shownText().contains(QStringLiteral("Stránku nelze zobrazit")));
        QTextDocument* document = panel->CppWebBrowser1->document();
        int pictures = 0;
        // Text, pictures and links are fragments inside the blocks of the document, so both levels
        // have to be walked.
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (format.isImageFormat()) {
                    ++pictures;
                    const QUrl picture(format.toImageFormat().name());
                    // Asks with the name written in the page, relative or not, as the browser does
                    // when it draws the picture.
                    EXPECT_TRUE(
                        panel->CppWebBrowser1->loadResource(QTextDocument::ImageResource, picture).isValid())
                        << qPrintable(picture.toString());
                }
                // A bare jump target is an anchor without an address and is skipped. The whole
                // address is taken as a file name under "Pages", so a web link or one with a "#"
                // part would fail here.
                if (format.isAnchor() && !format.anchorHref().isEmpty())
                    EXPECT_TRUE(QFile::exists(pages(format.anchorHref()))) << qPrintable(format.anchorHref());
            }
        // Without this a page whose pictures were not recognised would pass with nothing checked.
        EXPECT_GE(pictures, 1);
        vx::test::saveScreenshot(panel.get(), QStringLiteral("infopanel-%1").arg(QString::fromLatin1(name)));
    }
}

// ---------------------------------------------------------------------------------------------
// The panel in the main window

class InfoPanelInFrame : public InfoPanelTest {
protected:
    void SetUp() override
    {
        InfoPanelTest::SetUp();
        // Written before the panel is made, so that it starts on index.htm and not on the built-in
        // page.
        writePages();
        io = std::make_unique<TInOutManager>();
        form = std::make_unique<TMainForm>(*io);
        form->AgendaFactory = &factory;
        // Both timers are stopped so that no tick changes the panel or the window list between two
        // steps of a test.
        form->Timer1->stop();
        form->Timer2->stop();
        info = new TInfoPanel;
        // The window takes the panel over; info is kept only for access and is not deleted by the
        // fixture.
        form->SetInfoPanel(info);
        form->resize(900, 600);
        form->show();
    }
    void TearDown() override
    {
        // The window goes before the controller it is hooked into. It must also go before the
        // factory, whose log the agenda windows write to; without this line member order would
        // destroy the factory first.
        form.reset();
        io.reset();
        InfoPanelTest::TearDown();
    }

    std::unique_ptr<TInOutManager> io;
    std::unique_ptr<TMainForm> form;
    vx::test::AgendaFactoryDouble factory;
    TInfoPanel* info = nullptr;
};

// Opening an agenda hides the panel; closing the last one shows it again with the same page and
// its history.
TEST_F(InfoPanelInFrame, HiddenWhileAnAgendaIsOpen)
{
    // Brings back the stored placement and with it the panel, which is shown by default in a fresh
    // settings folder.
    form->RestorePlacement();
    ASSERT_TRUE(info->isVisible());
    // The panel covers the whole area of the child windows and must follow when the window changes
    // size.
    EXPECT_EQ(info->geometry(), form->MdiArea->viewport()->rect());
    form->resize(1000, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(info->geometry(), form->MdiArea->viewport()->rect());

    // Leaves index.htm, so there is both a page and a history that could get lost while the panel
    // is hidden.
    emit info->CppWebBrowser1->anchorClicked(QUrl(QStringLiteral("a.htm")));
    form->Item(QStringLiteral("Zbo1"))->trigger();
    EXPECT_FALSE(info->isVisible());
    form->CloseAllChildren();
    QCoreApplication::processEvents();
    // Timer1, which would refresh the list, is stopped, so the refresh that brings the panel back
    // is called by hand.
    form->UpdateWindowList(false);
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(info->CurrentAddress(), pageUrl("a.htm"));
    // Back is enabled only if the step from index.htm to a.htm survived the hiding.
    EXPECT_TRUE(info->SpeedButton7->isEnabled());
    vx::test::saveScreenshot(form.get(), QStringLiteral("mainform-infopanel"));
}

// The controller's browser hook shows the new-firm page; the address bar is restored and stored
// with the placement.
TEST_F(InfoPanelInFrame, NewFirmPageAndAddressBarSetting)
{
    writeFile(pages("novafirma.htm"), page("Nová firma", "<p>Nová firma je připravena</p>"));
    // Goes through the controller, so it also proves that the window connected its hook.
    io->ShowNewFirmPage();
    EXPECT_EQ(info->CurrentAddress(), pageUrl("novafirma.htm"));
    // Without the file the same call falls back to the built-in home page instead of showing an
    // error page.
    QFile::remove(pages("novafirma.htm"));
    io->ShowNewFirmPage();
    EXPECT_EQ(info->CurrentAddress(), TInfoBrowser::HomePage);

    TSetingManager(QStringLiteral("\\MainSeting"), 0).WriteInteger(QStringLiteral("MainFormIEAdresa"), 1);
    form->RestorePlacement();
    EXPECT_TRUE(info->Panel5->isVisible());
    // The button toggles the bar: shown from the stored 1, hidden now, shown again by the second
    // click below.
    info->SpeedButton2->click();
    EXPECT_FALSE(info->Panel5->isVisible());
    // The setting is written here and not at the click, so the stored value follows the state at
    // saving: 0 now, 1 after the next round.
    form->SavePlacement();
    EXPECT_EQ(
        TSetingManager(QStringLiteral("\\MainSeting"), 0).ReadInteger(QStringLiteral("MainFormIEAdresa")), 0);
    info->SpeedButton2->click();
    form->SavePlacement();
    EXPECT_EQ(
        TSetingManager(QStringLiteral("\\MainSeting"), 0).ReadInteger(QStringLiteral("MainFormIEAdresa")), 1);
}

} // namespace
