#pragma once
// "Číselne řady": the firm's number series (rows of cisrady); a document number of a series is
// its prefix directly followed by its number. "Přidat" stores a series as typed; "Smazat"
// deletes the selected one. Every change is stored at once and the list read again.

#include "vexmain/shell/TDialogFactory.h"

#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class TCisRadyDlg : public QDialog, public IExecuteDlg {
public:
    explicit TCisRadyDlg(QWidget* Owner = nullptr);
    ~TCisRadyDlg() override;

    // Fills the list and shows the dialog; its modal result.
    int Execute() override;
    void FillList();

    void Button1Click(); // "Přidat"
    void Smazat1Click();
    void ListView1SelectItem();

    QLabel* Label1 = nullptr; // "Název řady"
    QLineEdit* Edit1 = nullptr;
    QLabel* Label2 = nullptr;   // "Ćíslo"
    QLineEdit* Edit2 = nullptr; // the prefix
    QLineEdit* Edit3 = nullptr; // the number
    QPushButton* Button1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QAction* Smazat1 = nullptr;
};
