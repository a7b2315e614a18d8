#pragma once
// The installer's one window: it starts the database-support package when it is first shown,
// tells each step in Label1 and closes when the package has ended (or could not be started).
//
// The package is started only from the absolute path given, and only when the file's SHA-256 is
// the one given; its output and error output are read as they come and written to the log file.
// The window closes by itself; a click closes it too, except while the package runs.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // PackagePath: the package's absolute path; PackageSha256: its SHA-256 in hex; LogPath: where
    // its output goes (nothing is kept when the file cannot be written).
    TForm1(QString PackagePath, QByteArray PackageSha256, QString LogPath, QWidget* parent = nullptr);
    ~TForm1() override;

    // Label1's texts, in the order in which they are set.
    static const QString TextCreated;
    static const QString TextPreparing;
    static const QString TextRunning;
    static const QString TextFinished;
    static const QString TextStartFailed;
    // "Instalace skončila chybou (kód N)."
    static QString TextPackageFailed(int Code);

    // The package's options, passed unchanged.
    static const QStringList PackageArguments;

    // The platform family check of the installer: the systems it runs on are all of the family
    // whose pipe handles a child may inherit.
    static bool IsWindowsNT() { return true; }

    // 0 after a package that ended with 0; 1 when it failed or was not started.
    int ExitCode() const { return Result; }
    // The installation has run (successfully or not) and the window is closing.
    bool Done() const { return Finished; }

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;

signals:
    // Label1 got a new text.
    void StepShown(const QString& Text);
    // The installation has ended with the exit code of ExitCode().
    void InstallationEnded(int ExitCode);

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The whole installation, started once when the window is first shown.
    void FormShow();
    void FormClick();
    void SetStep(const QString& Text);
    // Why the package may not be started; empty when it may.
    QString CheckPackage() const;
    void DrainOutput();
    void PackageEnded(int Code, QProcess::ExitStatus Status);
    void StartFailed(const QString& Reason);
    void End(int Code);
    void Report(const QString& Line);

    QString Package;
    QByteArray ExpectedSha256;
    QFile Log;
    QProcess* Process = nullptr;
    // The package's last line of output, which a successful end tells ("… je nainstalována").
    QByteArray LastLine;
    QByteArray Pending; // output after the last line end
    bool Shown = false;
    bool Running = false;
    bool Finished = false;
    int Result = 1;
};
