/*
 * Shows the program's local HTML pages in an embedded browser with a button bar and an optional
 * address row. Clicked links are not opened by the browser itself but reach FollowLink, which
 * scrolls, loads a page from the Pages folder or a built-in one, or passes the address to the
 * system. loadResource checks each file again through AllowedFile, so pictures and history steps
 * meet the same limit. SetPagesFolder has to run before the first file page is loaded, and the
 * buttons must exist before SetAddresses enables or disables them.
 */
#include "vexmain/mainform/TInfoPanel.h"

#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/shellservices.h"

#include "platform/win/MessageBox.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString PagesFolderName = QStringLiteral("Pages");

// A file path inside a folder, both given cleaned and absolute.
bool IsInside(const QString& Path, const QString& Folder)
{
    // The added slash keeps a neighbour such as "Pages2/x" from counting as inside "Pages"; the
    // folder itself does not count either. Without the test for an empty folder, the prefix would
    // be a bare "/" and match every absolute Unix path.
    return !Folder.isEmpty() && Path.startsWith(Folder + QLatin1Char('/'));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The browser

const QUrl TInfoBrowser::HomePage(QStringLiteral("vexlor:domu"));

// With openLinks off, a click only emits anchorClicked, which the panel connects to FollowLink.
TInfoBrowser::TInfoBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("CppWebBrowser1"));
    // Every link goes through the panel, which decides where it may lead.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

void TInfoBrowser::SetPagesFolder(const QString& Folder)
{
    const QFileInfo info(Folder);
    // Two forms of the folder are kept: Written as the path was given, and Folder with symbolic
    // links resolved. They differ when the program directory is reached through a link. A folder
    // that does not exist has no canonical path, so Folder then takes the written form.
    Written = QDir::cleanPath(info.absoluteFilePath());
    this->Folder = info.isDir() ? info.canonicalFilePath() : Written;
}

// Returns the cleaned absolute path of a file that may be shown, otherwise an empty text. Without
// a pages folder it refuses everything.
QString TInfoBrowser::AllowedFile(const QUrl& Address) const
{
    if (!Address.isLocalFile() || Folder.isEmpty())
        return {};
    const QFileInfo file(Address.toLocalFile());
    // First by the written path ("Pages/../x" leaves), then by what it really is (a link that
    // points out leaves as well).
    const QString written = QDir::cleanPath(file.absoluteFilePath());
    // Either form of the folder is accepted, since an address may be built from the given path or
    // from the resolved one.
    if (!IsInside(written, Written) && !IsInside(written, Folder))
        return {};
    // A file that does not exist has no canonical path to compare and passes here; loadResource
    // then reports it as not found.
    if (file.exists() && !IsInside(file.canonicalFilePath(), Folder))
        return {};
    return written;
}

QString TInfoBrowser::HomePageHtml()
{
    // Built into the program, so it needs no file on disk; loadResource returns it for the
    // HomePage address.
    return QStringLiteral(
        "<html><head><meta charset=\"utf-8\"><title>Vexlor</title></head><body>"
        "<table width=\"100%\" cellpadding=\"12\" bgcolor=\"#132955\"><tr><td>"
        "<font color=\"#ffffff\" size=\"+3\"><b>Vexlor 3</b></font><br>"
        "<font color=\"#c9ddf0\">Plánování rozvozu a kniha jízd</font></td></tr></table>"
        "<h3>Informační plocha</h3>"
        "<p>Tato plocha je vidět, dokud není otevřená žádná agenda. Agendy otevřete z nabídky "
        "<b>Agendy</b> nebo tlačítky na liště pod nabídkou.</p>"
        "<ul><li>Firmu otevřete v nabídce <b>Soubor › Otevření firmy...</b>, novou vytvoříte "
        "v nabídce <b>Soubor › Vytvořit novou firmu...</b>.</li>"
        "<li>Nastavení programu najdete v nabídce <b>Nastavení › Programu...</b>.</li>"
        "<li>Nápovědu otevře klávesa <b>F1</b>.</li></ul>"
        "<p><font color=\"#666666\">Úvodní stránka „Pages/index.htm“ ve složce programu nebyla "
        "nalezena; zobrazuje se vestavěná stránka.</font></p>"
        "</body></html>");
}

QString TInfoBrowser::ErrorPageHtml(const QUrl& Address, const QString& Reason)
{
    // Both texts are escaped because the address can come from a page's link and would otherwise
    // be read as markup. They go into one arg call, so a "%2" inside the address is not taken for
    // the second placeholder.
    return QStringLiteral("<html><head><meta charset=\"utf-8\"><title>Stránku nelze zobrazit</title></head>"
                          "<body><h2>Stránku nelze zobrazit</h2><p><b>%1</b></p><p>%2</p>"
                          "<p>Tlačítkem <b>Zpět</b> se vrátíte na předchozí stránku, tlačítkem úvodní "
                          "stránky na úvodní stránku.</p></body></html>")
        .arg(Address.toDisplayString().toHtmlEscaped(), Reason.toHtmlEscaped());
}

// Delivers both pages and what they embed, such as pictures. A refused or unreadable page becomes
// an error page, while any other resource becomes an empty value, so that no HTML is handed over
// as picture data.
QVariant TInfoBrowser::loadResource(int Type, const QUrl& Name)
{
    // Relative names, such as a picture beside the page, are resolved against the page being shown
    // before any check is made.
    const QUrl address = Name.isRelative() ? source().resolved(Name) : Name;
    const bool page = Type == QTextDocument::HtmlResource;
    if (address.scheme() == u"vexlor") {
        if (!page)
            return {};
        // The fragment is dropped for the comparison, so the home page is also found when the
        // address carries an anchor.
        return address.adjusted(QUrl::RemoveFragment) == HomePage
                   ? HomePageHtml()
                   : ErrorPageHtml(address, QStringLiteral("Taková stránka programu neexistuje."));
    }
    // Checked here as well as in FollowLink, because pictures, reload and the history buttons do
    // not pass through FollowLink.
    const QString file = AllowedFile(address);
    if (file.isEmpty())
        return page
                   ? QVariant(ErrorPageHtml(address, QStringLiteral("Informační plocha zobrazuje jen stránky "
                                                                    "ze složky Pages programu.")))
                   : QVariant();
    QFile in(file);
    // The isFile test turns away folders, which AllowedFile lets through when they lie inside
    // Pages.
    if (!QFileInfo(file).isFile() || !in.open(QIODevice::ReadOnly))
        return page ? QVariant(ErrorPageHtml(address,
                                             QStringLiteral("Soubor nebyl nalezen nebo jej nelze přečíst.")))
                    : QVariant();
    return in.readAll();
}

// ---------------------------------------------------------------------------------------------
// The panel

TInfoPanel::TInfoPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WWWProhlizec"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Panel4 = new QWidget(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedHeight(33);
    auto* row = new QHBoxLayout(Panel4);
    row->setContentsMargins(0, 0, 0, 0);
    CoolBar2 = new QToolBar(Panel4);
    CoolBar2->setObjectName(QStringLiteral("CoolBar2"));
    CoolBar2->setIconSize(QSize(16, 16));
    row->addWidget(CoolBar2);

    QStyle* s = style();
    SpeedButton7 = AddButton("SpeedButton7", QStringLiteral("Zpět"), s->standardIcon(QStyle::SP_ArrowBack));
    SpeedButton8 =
        AddButton("SpeedButton8", QStringLiteral("Vpřed"), s->standardIcon(QStyle::SP_ArrowForward));
    SpeedButton9 = AddButton("SpeedButton9", {}, s->standardIcon(QStyle::SP_DirHomeIcon),
                             QStringLiteral("Zobrazí infoplochu"));
    SpeedButton14 = AddButton("SpeedButton14", {}, s->standardIcon(QStyle::SP_BrowserReload),
                              QStringLiteral("Načte stránku znovu"));
    CoolBar2->addSeparator();
    SpeedButton10 = AddButton("SpeedButton10", QStringLiteral("Vexlor"), {});
    SpeedButton13 = AddButton("SpeedButton13", QStringLiteral("Podpora"), {});
    SpeedButton1 = AddButton("SpeedButton1", QStringLiteral("Aktualizace"), {});
    SpeedButton16 = AddButton("SpeedButton16", QStringLiteral("Uzavírky"), {});
    SpeedButton2 = AddButton("SpeedButton2", {}, s->standardIcon(QStyle::SP_FileDialogDetailedView),
                             QStringLiteral("Zobrazí nebo skryje adresní řádek"));
    // Made by hand instead of with AddButton because hiding it needs the action that addWidget
    // returns: a toolbar shows and hides its widgets through their actions, not through the
    // widgets' own visibility.
    SpeedButton11 = new QToolButton(CoolBar2);
    SpeedButton11->setObjectName(QStringLiteral("SpeedButton11"));
    SpeedButton11->setText(QStringLiteral("Korvana Software"));
    SpeedButton11->setAutoRaise(true);
    CoolBar2->addWidget(SpeedButton11)->setVisible(false);

    HTMLFilesMenu = new QMenu(this);
    HTMLFilesMenu->setObjectName(QStringLiteral("HTMLFilesMenu"));
    Vchoz1 = HTMLFilesMenu->addAction(QStringLiteral("Výchozí"));
    Vchoz1->setObjectName(QStringLiteral("Vchoz1"));
    // A right click on the start page button opens the menu, whose single entry does the same as a
    // left click.
    SpeedButton9->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(SpeedButton9, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { HTMLFilesMenu->popup(SpeedButton9->mapToGlobal(at)); });
    column->addWidget(Panel4);

    Panel5 = new QWidget(this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFixedHeight(24);
    Label2 = new QLabel(QStringLiteral("Adresa"), Panel5);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(6, 4);
    Edit1 = new QLineEdit(Panel5);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(52, 1, 400, 22);
    // Needs the five web buttons to exist already, since SetAddresses works on them, and has to
    // come before the next line, which reads Addresses.Product.
    ReadAddresses();
    Edit1->setText(Addresses.Product);
    // Panel5 has no layout, so the address field is refitted from eventFilter whenever the panel
    // is resized.
    Panel5->installEventFilter(this);
    Panel5->hide();
    column->addWidget(Panel5);

    CppWebBrowser1 = new TInfoBrowser(this);
    // Must precede ShowStartPage at the end; with no folder set, AllowedFile would refuse
    // index.htm.
    CppWebBrowser1->SetPagesFolder(QDir(GetProgramDirectory()).filePath(PagesFolderName));
    column->addWidget(CppWebBrowser1, 1);

    // There is no history yet; from here on the browser's backwardAvailable and forwardAvailable
    // signals switch the two buttons.
    SpeedButton7->setEnabled(false);
    SpeedButton8->setEnabled(false);
    connect(CppWebBrowser1, &QTextBrowser::backwardAvailable, SpeedButton7, &QWidget::setEnabled);
    connect(CppWebBrowser1, &QTextBrowser::forwardAvailable, SpeedButton8, &QWidget::setEnabled);
    connect(SpeedButton7, &QToolButton::clicked, CppWebBrowser1, &QTextBrowser::backward);
    connect(SpeedButton8, &QToolButton::clicked, CppWebBrowser1, &QTextBrowser::forward);
    connect(SpeedButton14, &QToolButton::clicked, CppWebBrowser1, &QTextBrowser::reload);
    connect(SpeedButton9, &QToolButton::clicked, this, &TInfoPanel::ShowStartPage);
    connect(Vchoz1, &QAction::triggered, this, &TInfoPanel::ShowStartPage);
    // These lambdas read Addresses at the moment of the click, so a later SetAddresses takes
    // effect without connecting again.
    connect(SpeedButton10, &QToolButton::clicked, this, [this] { OpenWebPage(Addresses.Product); });
    connect(SpeedButton13, &QToolButton::clicked, this, [this] { OpenWebPage(Addresses.Support); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { OpenWebPage(Addresses.Download); });
    connect(SpeedButton16, &QToolButton::clicked, this, [this] { OpenWebPage(Addresses.RoadClosures); });
    connect(SpeedButton11, &QToolButton::clicked, this, [this] { OpenWebPage(Addresses.Maker); });
    // The signal is sent after the switch and carries the new state. SetAddressBarVisible itself
    // sends none, so a caller setting the state from code does not get it echoed back.
    connect(SpeedButton2, &QToolButton::clicked, this, [this] {
        SetAddressBarVisible(!AddressBarVisible());
        emit AddressBarToggled(AddressBarVisible());
    });
    connect(Edit1, &QLineEdit::returnPressed, this, &TInfoPanel::Edit1KeyPress);
    connect(CppWebBrowser1, &QTextBrowser::anchorClicked, this, &TInfoPanel::FollowLink);

    // A new browser has no address yet: the start page.
    ShowStartPage();
}

// Stores the addresses and matches the buttons to them: one without an address is disabled and its
// tip says why, and one with an address shows its caption as the tip. The text in the address
// field is left as it is.
void TInfoPanel::SetAddresses(const TWebAddresses& Web)
{
    Addresses = Web;
    const auto door = [](QToolButton* button, const QString& address) {
        button->setEnabled(!address.isEmpty());
        button->setToolTip(address.isEmpty() ? vx::shell::MissingWebAddressTip() : button->text());
    };
    door(SpeedButton10, Addresses.Product);
    door(SpeedButton13, Addresses.Support);
    door(SpeedButton1, Addresses.Download);
    door(SpeedButton16, Addresses.RoadClosures);
    door(SpeedButton11, Addresses.Maker);
}

void TInfoPanel::ReadAddresses()
{
    using vx::shell::ProgramWebAddress;
    using vx::shell::ProgramWebPage;
    // The values are matched by position, with Maker second, so their order must follow that of
    // TWebAddresses.
    SetAddresses({ProgramWebAddress(ProgramWebPage::Product), ProgramWebAddress(ProgramWebPage::Maker),
                  ProgramWebAddress(ProgramWebPage::Support), ProgramWebAddress(ProgramWebPage::Download),
                  ProgramWebAddress(ProgramWebPage::RoadClosures)});
}

// Creates a button on CoolBar2, which must exist and owns it. The caption and icon choose the
// style: icon only without a caption, text only without an icon, otherwise both. An icon-only
// button needs a Hint, as the tip otherwise falls back to the empty caption.
QToolButton* TInfoPanel::AddButton(const char* Name, const QString& Caption, const QIcon& Icon,
                                   const QString& Hint)
{
    auto* button = new QToolButton(CoolBar2);
    button->setObjectName(QString::fromLatin1(Name));
    button->setAutoRaise(true);
    button->setText(Caption);
    button->setToolTip(Hint.isEmpty() ? Caption : Hint);
    if (!Icon.isNull())
        button->setIcon(Icon);
    button->setToolButtonStyle(Caption.isEmpty() ? Qt::ToolButtonIconOnly
                               : Icon.isNull()   ? Qt::ToolButtonTextOnly
                                                 : Qt::ToolButtonTextBesideIcon);
    CoolBar2->addWidget(button);
    return button;
}

void TInfoPanel::ShowStartPage()
{
    const QString start =
        QDir(GetProgramDirectory()).filePath(PagesFolderName + QStringLiteral("/index.htm"));
    // Looked up on each call, so an index.htm added while the program runs appears the next time
    // the start page is asked for.
    if (QFileInfo(start).isFile())
        CppWebBrowser1->setSource(QUrl::fromLocalFile(QFileInfo(start).absoluteFilePath()));
    else
        CppWebBrowser1->setSource(TInfoBrowser::HomePage);
}

QUrl TInfoPanel::CurrentAddress() const
{
    return CppWebBrowser1->source();
}

// Takes a web address, which goes to the system, or a file path, which goes through FollowLink and
// its folder check. Blank text shows the built-in page directly, without looking for index.htm.
void TInfoPanel::Navigate(const QString& PageOrAddress)
{
    if (PageOrAddress.trimmed().isEmpty()) {
        CppWebBrowser1->setSource(TInfoBrowser::HomePage);
        return;
    }
    if (vx::shell::ClassifyShellTarget(PageOrAddress) == vx::shell::ShellTarget::WebAddress) {
        vx::shell::ShellOpen(PageOrAddress);
        return;
    }
    // A relative path is completed from the process's current directory, not from the Pages
    // folder.
    FollowLink(QUrl::fromLocalFile(QFileInfo(PageOrAddress).absoluteFilePath()));
}

void TInfoPanel::FollowLink(const QUrl& Link)
{
    // A jump within the page shown.
    if (Link.isRelative() && Link.path().isEmpty() && Link.hasFragment()) {
        // Scrolling leaves the source unchanged, so the page is not loaded again.
        CppWebBrowser1->scrollToAnchor(Link.fragment());
        return;
    }
    // A relative link is taken from the page shown: "b.htm" on Pages/a.htm leads to Pages/b.htm.
    // The scheme can only be judged after this, as a relative link has none.
    const QUrl address = CurrentAddress().resolved(Link);
    const QString scheme = address.scheme().toLower();
    if (scheme == u"vexlor") {
        CppWebBrowser1->setSource(address);
        return;
    }
    if (scheme != u"file") {
        // Web addresses to the system browser; the opener refuses every other kind.
        vx::shell::ShellOpen(address.toString());
        return;
    }
    // Refusing before setSource keeps the current page in place and shows a message, where
    // loadResource alone would replace it with an error page.
    if (CppWebBrowser1->AllowedFile(address).isEmpty()) {
        vx::win::messageBox(QStringLiteral("Odkaz „%1“ vede mimo složku Pages programu; informační plocha "
                                           "zobrazuje jen její stránky.")
                                .arg(Link.toDisplayString()),
                            vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
        return;
    }
    CppWebBrowser1->setSource(address);
}

void TInfoPanel::OpenWebPage(const QString& Address)
{
    vx::shell::OpenProgramWebPage(Address);
}

// Runs on the Enter key only, through returnPressed. A text that does not begin with "http" in any
// case gets that scheme in front, and the completed address is written back to the field; "https"
// is left alone. The page opens outside the panel.
void TInfoPanel::Edit1KeyPress()
{
    QString address = Edit1->text();
    if (address.left(4).toUpper() != u"HTTP") {
        address = QStringLiteral("http://") + address;
        Edit1->setText(address);
    }
    vx::shell::ShellOpen(address);
}

bool TInfoPanel::AddressBarVisible() const
{
    // isHidden reflects the row's own setting; isVisible would also be false while the panel or
    // its window is not shown.
    return !Panel5->isHidden();
}

void TInfoPanel::SetAddressBarVisible(bool Visible)
{
    Panel5->setVisible(Visible);
}

void TInfoPanel::FitAddressField()
{
    // Leaves 10 pixels at the right edge: a row 500 wide with the field at 52 gives 438. A row too
    // narrow for a positive width keeps the previous size.
    const int width = Panel5->width() - Edit1->x() - 10;
    if (width > 0)
        Edit1->resize(width, Edit1->height());
}

bool TInfoPanel::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == Panel5 && Event->type() == QEvent::Resize)
        FitAddressField();
    // The resize is only observed and passed on, so Panel5 still handles it itself.
    return QWidget::eventFilter(Watched, Event);
}
