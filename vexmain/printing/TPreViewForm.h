#pragma once
// The preview window ("Náhled") of reports printed from user layouts: the pages of one print
// job, paged and zoomed; the job printed, its printer set up, saved as a print backup ("*.tzv"),
// a backup loaded in its place, or the job mailed as the attached backup "Tisk.tzv". The window
// does not own the job; closing it detaches the job and frees the window.

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QFileDialog;
class QLabel;
class QPrinter;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace vx::report {
class PreviewControl;
class ReportJob;
} // namespace vx::report

class TPreViewForm : public QWidget {
public:
    explicit TPreViewForm(QWidget* Owner = nullptr);
    ~TPreViewForm() override;

    // Attaches the job to the preview control (page 1 shown); null detaches.
    void SetJob(vx::report::ReportJob* Job);
    vx::report::ReportJob* Job() const;

    // Handlers.
    void FormActivate();
    void FormClose();
    void QRPreview1PageAvailable(int PageNum);
    void ComboBox1Change(const QString& Text);
    void ComboBox1KeyPress();  // Enter
    void SpeedButton1Click();  // "Tisk"
    void SpeedButton9Click();  // "Nastavení..."
    void SpeedButton2Click();  // "<<"
    void SpeedButton3Click();  // "<"
    void SpeedButton4Click();  // ">"
    void SpeedButton5Click();  // ">>"
    void SpeedButton6Click();  // zoom in
    void SpeedButton7Click();  // zoom out
    void SpeedButton10Click(); // whole page
    void SpeedButton11Click(); // page width
    void SpeedButton12Click(); // save a print backup
    void SpeedButton13Click(); // load a print backup
    void SpeedButton14Click(); // send by e-mail

    // The page buttons and the page label.
    void UpdatePageControls();

    // The printer of pages loaded from a backup (a job made by a report prints on its report's
    // printer); at first use set to the paper of the job's first page.
    QPrinter& Printer();

    // The name a backup is saved under: the chosen name, with ".tzv" unless it ends in ".TZV"
    // in any letter case.
    static QString BackupFileName(const QString& Chosen);
    // The mailed backup: "Tisk.tzv" in the program folder.
    static QString MailBackupPath();

    // Called once the window has closed (the job detached).
    std::function<void()> Closed;

    QToolBar* Panel1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton9 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QLabel* Label1 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QToolButton* SpeedButton7 = nullptr;
    QToolButton* SpeedButton10 = nullptr;
    QToolButton* SpeedButton11 = nullptr;
    QToolButton* SpeedButton12 = nullptr;
    QToolButton* SpeedButton13 = nullptr;
    QToolButton* SpeedButton14 = nullptr;
    QToolButton* SpeedButtonZavrit = nullptr; // closes the window, as Escape does
    vx::report::PreviewControl* QRPreview1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

protected:
    void changeEvent(QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    // Runs a file dialog of the backup filter; the chosen file, or "" when cancelled.
    QString RunFileDialog(const char* Name, bool Save);
    // Saving and mailing wait for the job to finish.
    void UpdateJobButtons();
    // The zoom box shows the preview control's zoom.
    void ShowZoom();
    // Writes the finished job; a failure is told. False when nothing was written.
    bool SaveBackup(const QString& Path);
    void ShowError(const QString& Text);

    std::unique_ptr<QPrinter> StoredPagesPrinter;
    bool ShowingZoom = false;
};

// The preview hook of a layout's reports: a preview window of the owner, attached to the job and
// shown; returns once the window has closed.
void ShowLayoutPreview(QWidget* Owner, vx::report::ReportJob& Job);
