#pragma once
// The request dialog ("Požadavek"): the document data, address and load of one request of the
// distribution window. The town field lists every municipality label and "Zadáno z mapy"; a
// municipality label chosen there leaves the municipality's name in the field and brings its
// postcode and map position. The values go back only on "Ok".

#include "vexmain/shell/TDialogFactory.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TDropDownComboBox;

class TPozadavekDlg : public QDialog, public IPozadavekDlg {
public:
    // The town text of requests placed by a click on the map.
    static constexpr const char* FromMap = "Zadáno z mapy";

    explicit TPozadavekDlg(QWidget* Owner = nullptr);
    ~TPozadavekDlg() override;

    // Fills the town list, shows the values, runs modally; on "Ok" writes every field back and
    // returns true, otherwise changes nothing.
    bool Execute(TRequestArgs& Args) override;

    void FormCreate();
    void Button2Click(); // "Ok"
    void Button1Click(); // "Storno"
    void ComboBox1DropDown();
    void ComboBox1Exit();

    QWidget* Panel2 = nullptr;
    QLabel* Image1 = nullptr;
    QLineEdit* Edit1 = nullptr;             // firm
    QLineEdit* Edit2 = nullptr;             // street
    TDropDownComboBox* ComboBox1 = nullptr; // town
    QLineEdit* Edit3 = nullptr;             // postcode
    QLineEdit* Edit4 = nullptr;             // X, hidden
    QLineEdit* Edit5 = nullptr;             // Y, hidden
    QLineEdit* Edit6 = nullptr;             // weight
    QLineEdit* Edit7 = nullptr;             // volume
    QLineEdit* Edit8 = nullptr;             // number
    QLineEdit* Edit9 = nullptr;             // amount
    QLineEdit* Edit10 = nullptr;            // kind
    QDateEdit* DateTimePicker1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FillTowns();

    bool OkFlag = false;
};
