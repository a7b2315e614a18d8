#pragma once
// The main window's information panel (WWWProhlizec): a browser of the local pages in the
// folder "Pages" of the program folder, with its button row and address bar.
//
// The panel loads nothing from the network. Web addresses (its buttons, links of its pages and
// what is typed into the address bar) go to the system browser through the shell's opener; links
// to files outside "Pages" are refused. A page that cannot be shown gives an error page in the
// panel; with no start page the panel shows its own home page.

#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;

// The panel's browser (CppWebBrowser1): pages and their pictures only from the allowed folder,
// the panel's own pages from the "vexlor:" addresses.
class TInfoBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit TInfoBrowser(QWidget* parent = nullptr);

    // The folder whose files may be shown (its pictures too); none: no file at all.
    void SetPagesFolder(const QString& Folder);
    QString PagesFolder() const { return Folder; }
    // The local file of an address when it lies inside the pages folder; empty otherwise.
    QString AllowedFile(const QUrl& Address) const;

    // The panel's own pages.
    static const QUrl HomePage;
    static QString HomePageHtml();
    static QString ErrorPageHtml(const QUrl& Address, const QString& Reason);

    QVariant loadResource(int Type, const QUrl& Name) override;

private:
    QString Written; // as given, made absolute and cleaned
    QString Folder;  // canonical
};

class TInfoPanel : public QWidget {
    Q_OBJECT
public:
    explicit TInfoPanel(QWidget* parent = nullptr);

    // Where the web buttons lead (the program's settings); a button without an address is
    // disabled, its tooltip saying where to set it.
    struct TWebAddresses {
        QString Product;
        QString Maker;
        QString Support;
        QString Download;
        QString RoadClosures;
    };
    TWebAddresses Addresses;
    void SetAddresses(const TWebAddresses& Web);
    // The addresses as the program's settings give them now.
    void ReadAddresses();

    // The start page: "Pages/index.htm" of the program folder when it exists, else the home page.
    void ShowStartPage();
    // Shows a file of the pages folder, or the home page for ""; web addresses go to the system
    // browser.
    void Navigate(const QString& PageOrAddress);
    // The address of the page shown.
    QUrl CurrentAddress() const;

    bool AddressBarVisible() const;
    void SetAddressBarVisible(bool Visible);

    // Components.
    QWidget* Panel4 = nullptr;
    QToolBar* CoolBar2 = nullptr;
    QToolButton* SpeedButton7 = nullptr;  // "Zpět"
    QToolButton* SpeedButton8 = nullptr;  // "Vpřed"
    QToolButton* SpeedButton9 = nullptr;  // start page
    QToolButton* SpeedButton14 = nullptr; // reload
    QToolButton* SpeedButton10 = nullptr; // "Vexlor"
    QToolButton* SpeedButton13 = nullptr; // "Podpora"
    QToolButton* SpeedButton1 = nullptr;  // "Aktualizace"
    QToolButton* SpeedButton16 = nullptr; // "Uzavírky"
    QToolButton* SpeedButton2 = nullptr;  // address bar
    QToolButton* SpeedButton11 = nullptr; // "Korvana Software", never shown
    QWidget* Panel5 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    TInfoBrowser* CppWebBrowser1 = nullptr;
    QMenu* HTMLFilesMenu = nullptr;
    QAction* Vchoz1 = nullptr;

signals:
    // The address bar was shown or hidden by its button.
    void AddressBarToggled(bool Visible);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QToolButton* AddButton(const char* Name, const QString& Caption, const QIcon& Icon,
                           const QString& Hint = {});
    void OpenWebPage(const QString& Address);
    void FollowLink(const QUrl& Link);
    void Edit1KeyPress();
    void FitAddressField();
};
