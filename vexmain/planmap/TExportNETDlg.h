#pragma once
// The web export's options ("Export na Internet"): which routes, which stop columns, which
// template of the folder "web" and whether the page is opened. The values go back only on "Ok",
// which is enabled only while a template is chosen; without templates the dialog says so.

#include "vexmain/shell/TDialogFactory.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TExportNETDlg : public QDialog, public IExportNETDlg {
public:
    explicit TExportNETDlg(QWidget* Owner = nullptr);
    ~TExportNETDlg() override;

    bool Execute(bool& Preview, QString& Target, QString& Style, bool& AllRoutes, bool& Firma, bool& Ulice,
                 bool& Obec, bool& Psc, bool& Hmotnost) override;
    // The names of the "*.htm" and then the "*.html" files of the folder "web" beside the program,
    // the first selected; afterwards the program's folder is the working folder. Without the
    // folder the list stays empty and the working folder as it was.
    void FillTemplateList();
    void UpdateOkButton();

    void Button2Click(); // "Ok"
    void Button1Click(); // "Storno"

    QCheckBox* CheckBox1 = nullptr; // "Všechny trasy / aktuální"
    QListWidget* ListView1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLabel* Label5 = nullptr; // "Ve složce web nejsou žádné šablony.", shown while there is none
    QLineEdit* Edit1 = nullptr;
    QCheckBox* CheckBox2 = nullptr; // "Zobrazit náhled"
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    bool OkFlag = false;
};
