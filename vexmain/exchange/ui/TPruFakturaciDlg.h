#pragma once
// "Průvodce fakturací": the four-page wizard in which the user prepares an issued invoice for
// Money S3: the agenda and year folders (from the accounting program's tool library), the
// customer's IČO, the dates, the number series, the description and the accounting codes. The
// caller's own firm data, the item mode and the VAT choices per measure travel through it in
// hidden fields.

#include "vexmain/shell/TDialogFactory.h"
#include "vexmain/shell/wizardlook.h"

#include <QDialog>
#include <QString>
#include <QVariantList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// The agenda folder (before the last path component that starts with "ROK.", letter case
// ignored) and the year folder (from it on) of a data folder; a folder without such a component
// gives itself twice.
void SplitMoneyDataFolder(const QString& Folder, QString& AgendaFolder, QString& YearFolder);

class TPruFakturaciDlg : public QDialog, public TWizard, public IPruFakturaciDlg {
public:
    explicit TPruFakturaciDlg(QWidget* Owner = nullptr);

    // Fills the wizard from the Invoicing::Count values (their order in TDialogFactory.h) and runs it. True
    // when it was finished with "Dokončit": then every value has been written back from its field. False
    // otherwise, the values unchanged; also, after the box "Neplatné datum: ...", when a date text is no
    // date, and for a list of another length.
    bool Execute(QVariantList& Values) override;

    void FormCreate();
    void Button1Click(); // "Storno"
    void Button2Click(); // "Další >" / "Dokončit"
    void Button3Click(); // "< Zpět"
    void Button4Click(); // "..."

    bool Finished() const { return OkFlag; }

    // TabSheet1: the welcome; hidden the first address set and the VAT payer flag.
    QLabel* Label2 = nullptr;
    QLabel* Image2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QCheckBox* CheckBox1 = nullptr; // "Plátce DPH"
    // TabSheet2: how and by whom; hidden the second address set.
    QRadioButton* RadioButton1 = nullptr; // "Money S3 CíglerSW"
    QLineEdit* Edit13 = nullptr;          // "Cesta k agendě"
    QPushButton* Button4 = nullptr;       // "..."
    QLineEdit* Edit14 = nullptr;          // "Rok"
    QLineEdit* Edit15 = nullptr;          // "IČO"
    QLineEdit* Edit7 = nullptr;
    QLineEdit* Edit8 = nullptr;
    QLineEdit* Edit9 = nullptr;
    QLineEdit* Edit10 = nullptr;
    QLineEdit* Edit11 = nullptr;
    QLineEdit* Edit12 = nullptr;
    // TabSheet3: the invoice; hidden the further and user texts.
    QDateEdit* DateTimePicker1 = nullptr; // "Datum vystavení"
    QDateEdit* DateTimePicker2 = nullptr; // "Datum splatnosti"
    QComboBox* ComboBox5 = nullptr;       // "Číselná řada": the agenda's series, Edit16 its text
    QLineEdit* Edit16 = nullptr;
    QLineEdit* Edit17 = nullptr; // "Popis"
    QLineEdit* Edit18 = nullptr; // "Předkontace"
    QLineEdit* Edit19 = nullptr; // "Typ"
    QLineEdit* Edit20 = nullptr; // "Účet"
    QLineEdit* Edit21 = nullptr;
    QLineEdit* Edit22 = nullptr;
    QLineEdit* Edit23 = nullptr;
    // TabSheet4: the end; hidden the item mode and the VAT choices.
    QRadioButton* RadioButton2 = nullptr; // "Celá faktura jako jedna položka"
    QRadioButton* RadioButton3 = nullptr; // "Jedna položka za každou jízdu"
    QRadioButton* RadioButton4 = nullptr; // "Každou jízdu rozepsat"
    QComboBox* ComboBox1 = nullptr;       // distance
    QComboBox* ComboBox2 = nullptr;       // volume
    QComboBox* ComboBox3 = nullptr;       // engine hours
    QComboBox* ComboBox4 = nullptr;       // hours
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QLabel* Label3 = nullptr; // the invoice's amounts

protected:
    void showEvent(QShowEvent* Event) override;

private:
    QLineEdit* TextField(int Value) const;
    // The series of the agenda and year shown, offered in "Číselná řada"; a series that the
    // agenda lacks gives way to the agenda's first.
    void OfferAgendaSeries();

    bool OkFlag = false;
};
