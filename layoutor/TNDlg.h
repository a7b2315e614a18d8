#pragma once
// "Nová sestava": the report type of a new layout, chosen from the types of the editor's
// catalogue "Layoutor.xml".

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

class TNDlg : public QDialog {
public:
    explicit TNDlg(QWidget* Owner = nullptr);
    ~TNDlg() override;

    // Fills the list and runs the dialog; true, with the chosen type's name, when "Ok" was
    // pressed while a type was selected.
    bool Execute(QString& ReportTypeName);
    // The catalogue's report types in the file's order; empty when there is no catalogue.
    void FillReportTypes();

    QWidget* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QListWidget* ListView1 = nullptr;
    QPushButton* Button2 = nullptr; // "Ok"
    QPushButton* Button1 = nullptr; // "Storno"

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Button2Click();
    void Button1Click();

    bool OkFlag = false;
};
