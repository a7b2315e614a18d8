#include "adoprep/TForm1.h"

#include <QCloseEvent>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>

const QString TForm1::TextCreated = QStringLiteral("Probíhá instalace podpory ADO. Čekejte prosím ...");
const QString TForm1::TextPreparing =
    QStringLiteral("Připravuje se instalace podpory databazového přístupu ...");
const QString TForm1::TextRunning = QStringLiteral("Probíhá instalace ...");
const QString TForm1::TextFinished = QStringLiteral("Dokončení instalace ...");
const QString TForm1::TextStartFailed = QStringLiteral("\r\n Nastala chyba při inicializaci procesu ...");
const QStringList TForm1::PackageArguments = {QStringLiteral("/Q:A"), QStringLiteral("/C:dasetup /Q:D /N")};

QString TForm1::TextPackageFailed(int Code)
{
    return QStringLiteral("Instalace skončila chybou (kód %1).").arg(Code);
}

namespace {

// The window's picture: a database drum over the installer's blue.
QPixmap DatabasePicture()
{
    QPixmap picture(57, 57);
    picture.fill(QColor(19, 41, 85));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient side(12, 0, 45, 0);
    side.setColorAt(0, QColor(0x9c, 0xc3, 0xe6));
    side.setColorAt(1, QColor(0x3a, 0x6e, 0xa5));
    p.setPen(QPen(QColor(0xe8, 0xf0, 0xf8), 1.2));
    for (int layer = 2; layer >= 0; --layer) {
        const qreal top = 12 + layer * 11;
        QPainterPath drum;
        drum.moveTo(12, top + 4);
        drum.lineTo(12, top + 13);
        drum.arcTo(QRectF(12, top + 9, 33, 8), 180, 180);
        drum.lineTo(45, top + 4);
        drum.arcTo(QRectF(12, top, 33, 8), 0, -180);
        p.setBrush(side);
        p.drawPath(drum);
        p.setBrush(QColor(0xc9, 0xdd, 0xf0));
        p.drawEllipse(QRectF(12, top, 33, 8));
    }
    return picture;
}

} // namespace

TForm1::TForm1(QString PackagePath, QByteArray PackageSha256, QString LogPath, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      Package(std::move(PackagePath)), ExpectedSha256(PackageSha256.trimmed().toLower()), Log(LogPath)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Instaluji databázovou podporu"));
    setFixedSize(429, 57);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 57, 57);
    Image1->setPixmap(DatabasePicture());

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->move(72, 22);
    SetStep(TextCreated);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TForm1::~TForm1()
{
    // The window lives until the package has ended; a package still running here is one whose
    // window was torn down from outside, and it is not left behind.
    if (Process && Process->state() != QProcess::NotRunning) {
        Process->kill();
        Process->waitForFinished(5000);
    }
}

void TForm1::SetStep(const QString& Text)
{
    // The line break of the error text is a plain one on screen.
    QString shown = Text;
    shown.remove(QLatin1Char('\r'));
    Label1->setText(shown);
    Label1->adjustSize();
    Label1->repaint();
    emit StepShown(Text);
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (Shown)
        return;
    Shown = true;
    // Once the window is on screen and the message loop runs.
    QTimer::singleShot(0, this, &TForm1::FormShow);
}

void TForm1::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    FormClick();
}

void TForm1::FormClick()
{
    close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Stopping the package half-way could leave the system's package database locked or half
    // written: the window stays until it ends.
    if (Running)
        event->ignore();
    else
        event->accept();
}

QString TForm1::CheckPackage() const
{
    const QFileInfo info(Package);
    if (!info.isAbsolute())
        return QStringLiteral("cesta k balíčku %1 není úplná").arg(Package);
    if (!info.isFile())
        return QStringLiteral("balíček %1 nebyl nalezen").arg(Package);
    QFile file(Package);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("balíček %1 nelze přečíst: %2").arg(Package, file.errorString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QStringLiteral("balíček %1 nelze přečíst: %2").arg(Package, file.errorString());
    if (ExpectedSha256.isEmpty() || hash.result().toHex() != ExpectedSha256)
        return QStringLiteral(
                   "balíček %1 není ten, který byl dodán s programem (kontrolní součet nesouhlasí)")
            .arg(Package);
    return {};
}

void TForm1::Report(const QString& Line)
{
    std::fprintf(stderr, "adoprep: %s\n", Line.toLocal8Bit().constData());
    if (Log.isOpen()) {
        Log.write(QStringLiteral("adoprep: %1\n").arg(Line).toUtf8());
        Log.flush();
    }
}

void TForm1::FormShow()
{
    repaint();
    // What the package writes is kept in the log, truncated for each run; without a log it is
    // read and dropped all the same, so the package never waits on a full pipe.
    if (!Log.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::fprintf(stderr, "adoprep: %s: %s\n", Log.fileName().toLocal8Bit().constData(),
                     Log.errorString().toLocal8Bit().constData());
    SetStep(TextPreparing);

    const QString refused = CheckPackage();
    if (!refused.isEmpty()) {
        StartFailed(refused);
        return;
    }

    Process = new QProcess(this);
    Process->setProcessChannelMode(QProcess::MergedChannels);
    Process->setStandardInputFile(QProcess::nullDevice());
    connect(Process, &QProcess::readyReadStandardOutput, this, &TForm1::DrainOutput);
    connect(Process, &QProcess::started, this, [this] {
        Running = true;
        SetStep(TextRunning);
    });
    connect(Process, &QProcess::finished, this, &TForm1::PackageEnded);
    connect(Process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            StartFailed(QStringLiteral("balíček %1 nelze spustit: %2").arg(Package, Process->errorString()));
    });
    Process->start(Package, PackageArguments);
}

void TForm1::DrainOutput()
{
    const QByteArray chunk = Process->readAllStandardOutput();
    if (Log.isOpen())
        Log.write(chunk);
    Pending += chunk;
    for (qsizetype end = Pending.indexOf('\n'); end >= 0; end = Pending.indexOf('\n')) {
        const QByteArray line = Pending.left(end).trimmed();
        if (!line.isEmpty())
            LastLine = line;
        Pending.remove(0, end + 1);
    }
    // a long run without line ends keeps only its tail
    if (Pending.size() > 4096)
        Pending = Pending.right(4096);
}

void TForm1::PackageEnded(int Code, QProcess::ExitStatus Status)
{
    DrainOutput();
    Running = false;
    if (Status == QProcess::NormalExit && Code == 0) {
        // a run that had nothing to install ends at once: what the package found is told
        if (const QByteArray tail = Pending.trimmed(); !tail.isEmpty())
            LastLine = tail;
        if (!LastLine.isEmpty())
            std::fprintf(stderr, "adoprep: %s\n", LastLine.constData());
        SetStep(TextFinished);
        End(0);
        return;
    }
    // A package killed by a signal has no exit code of its own; the shell's 128 + signal is not
    // known here, so it is told as -1.
    const int shownCode = Status == QProcess::NormalExit ? Code : -1;
    SetStep(TextPackageFailed(shownCode));
    Report(TextPackageFailed(shownCode));
    End(1);
}

void TForm1::StartFailed(const QString& Reason)
{
    Running = false;
    SetStep(TextStartFailed);
    Report(Reason);
    End(1);
}

void TForm1::End(int Code)
{
    if (Finished)
        return;
    Finished = true;
    Result = Code;
    Log.close();
    emit InstallationEnded(Code);
    close();
}
