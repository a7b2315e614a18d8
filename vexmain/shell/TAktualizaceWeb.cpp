/*
 * Runs the download of road data from a small dialog and shows its progress there. One button both
 * starts the run and, once its caption has changed, closes the dialog. Button2Click reads the
 * proxy settings, hands Label5 to the updater for its status texts and waits for the result.
 * RunActive is true for the length of that call, and reject() and closeEvent() check it so that
 * the dialog outlives the run.
 */
#include "vexmain/shell/TAktualizaceWeb.h"

#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/TWWWUpDown.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/shell/wizardlook.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {

// The proxy of "\ProgramSeting" (local machine), only while "Proxy" is on.
void ReadProxy(QString& host, QString& port)
{
    // Cleared first, so the early return below leaves both empty whatever the caller passed in.
    host.clear();
    port.clear();
    TSetingManager settings(QStringLiteral("\\ProgramSeting"), 1);
    if (!settings.ValueExists(QStringLiteral("Proxy")) || settings.ReadBool(QStringLiteral("Proxy")) != 1)
        return;
    if (settings.ValueExists(QStringLiteral("ProxyAdresa")))
        host = settings.ReadString(QStringLiteral("ProxyAdresa"));
    if (settings.ValueExists(QStringLiteral("ProxyPort")))
        port = settings.ReadString(QStringLiteral("ProxyPort"));
}

} // namespace

TAktualizaceWeb::TAktualizaceWeb(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AktualizaceWeb"));
    setWindowTitle(QStringLiteral("Aktualizace"));
    SetHelpContext(this, HelpWebUpdate);
    // FormCreate: the panel in red 19, green 41, blue 85
    const TWizardFrame frame =
        BuildWizardFrame(this, QStringLiteral("Aktualizace dopravních omezení"), QColor(19, 41, 85));
    Panel2 = frame.Panel2;
    Label1 = frame.Label1;
    frame.Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(64, 64));
    Button2 = frame.Button2;
    // Button2Click tells the starting press from the closing one by this caption, so it must not
    // begin as "Ok".
    Button2->setText(QStringLiteral("Spusť"));
    Button1 = frame.Button1;

    // Read once while the dialog is built, so the paragraph names the server that was set at that
    // moment.
    QString host = ReadUpdateEndpoint().Host;
    if (host.isEmpty())
        host = QStringLiteral("(není nastaven)");
    Label2 = WrappedLabel(
        QStringLiteral("Label2"),
        QStringLiteral("Program provede aktualizaci dopravních omezení, dopravních informací a tipů "
                       "ze sítě Internet. "),
        this);
    Label3 =
        WrappedLabel(QStringLiteral("Label3"),
                     QStringLiteral("Po stisku tlačítka „Spusť“ se program připojí k serveru aktualizací %1 "
                                    "a stáhne soubory XML s nejnovějšími informacemi o stavu silnic v České "
                                    "republice, aby bylo plánování a optimalizace tras co nejpřesnější.")
                         .arg(host),
                     this);
    Label4 = new QLabel(QStringLiteral("Stav:"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label5 = WrappedLabel(QStringLiteral("Label5"), QString(), this);
    Label5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* state = new QHBoxLayout;
    state->addWidget(Label4, 0, Qt::AlignTop);
    state->addWidget(Label5, 1);
    frame.Content->addWidget(Label2);
    frame.Content->addSpacing(4);
    frame.Content->addWidget(Label3);
    frame.Content->addSpacing(8);
    frame.Content->addLayout(state);
    frame.Content->addStretch(1);

    connect(Button2, &QPushButton::clicked, this, &TAktualizaceWeb::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TAktualizaceWeb::Button1Click);
}

void TAktualizaceWeb::Button2Click()
{
    if (Button2->text() == QLatin1String("Ok")) {
        accept();
        return;
    }
    Button2->setText(QStringLiteral("Ok"));
    Button2->setEnabled(false);
    Button1->setEnabled(false);
    // Disabling the buttons does not cover Esc and the close box; this flag makes reject() and
    // closeEvent() turn those down too.
    RunActive = true;
    {
        // The inner block destroys the updater, which was given Label5, before the flag and the
        // buttons allow the dialog to close again.
        TWWWUpDown updater(3);
        updater.SetStatusLabel(Label5);
        QString host;
        QString port;
        ReadProxy(host, port);
        // Any result other than 1 leaves Label5 as it stands. Either way the button now reads
        // "Ok", so the next press closes the dialog instead of starting another run.
        if (updater.DownloadUpdates(host, port) == 1)
            Label5->setText(QStringLiteral("Aktualizace proběhla úspěšně."));
    }
    RunActive = false;
    Button2->setEnabled(true);
    Button1->setEnabled(true);
}

void TAktualizaceWeb::Button1Click()
{
    reject();
}

// Storno and Esc both come through here, so this one test keeps them from closing the dialog
// during a run.
void TAktualizaceWeb::reject()
{
    if (!RunActive)
        QDialog::reject();
}

void TAktualizaceWeb::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAktualizaceWeb::closeEvent(QCloseEvent* event)
{
    if (RunActive) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
