#pragma once
// The firm list: the firm databases of the data folder with their firm names, the choice of the
// firm to open and the file commands around it (new firm, next year, remove, rename).

#include "vexmain/shell/helptopics.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TInOutManager;

class TAgendyDlg : public QDialog {
public:
    // The help topic of the dialog (the firm list page).
    static constexpr int HelpContext = HelpFirmList;
    explicit TAgendyDlg(TInOutManager* inOut, QWidget* parent = nullptr);

    void FillFirmList(QString fileName);
    static QString GetLastFileName();
    static void SaveLastFileName(QString fileName);
    static void SaveLastFullFileName(QString path);
    void UpdateButtons();

    void Button2Click();
    void ListView1DblClick();
    void Button1Click();
    void Button5Click();
    void Button3Click();
    void Button4Click();
    void Pejmenovatsoubor1Click();
    void Velkikony1Click();
    void Malikony1Click();
    void Seznam1Click();
    void Podrobnosti1Click();

    QString ChosenPath;
    QString ChosenName;

    // The controller's operations the commands use; unset ones do nothing (the list is still
    // filled again). CreateFirmDatabase gives the new firm's path or "".
    std::function<QString()> CreateFirmDatabase;
    // The new-year dialog: path and year in, the new path and year out; false when given up.
    std::function<bool(QString& path, QString& year)> ShowNewYearDialog;
    // The input box of a rename: the offered name in, the answer out (kept when cancelled).
    std::function<void(QString& name)> AskNewFileName;

    QTreeWidget* ListView1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QMenu* PopupMenu1 = nullptr;

protected:
    // Esc closes; F1 opens the help at the dialog's topic.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void addRow(const QString& dir, const QString& file, const QString& wanted, const QString& last,
                bool& selected);
    QTreeWidgetItem* selectedRow() const;
    bool isOpenFirm(const QString& path) const;

    TInOutManager* InOut;
    QWidget* Panel2 = nullptr;
};

// Lets the controller's firm opener choose through this dialog (shown modally over the active
// window).
void InstallFirmList(TInOutManager& inOut);
