#pragma once
// "Polozky dokladu": the items (rows of fapol) of one document of fa, such as an order. "Přidat"
// stores an item with the name and quantity typed; "Smazat položku" deletes the selected one.
// Every change is stored at once and the list read again.

#include "vexmain/shell/TDialogFactory.h"

#include <QDialog>
#include <QString>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class TPolEditDlg : public QDialog, public IPolEditDlg {
public:
    explicit TPolEditDlg(QWidget* Owner = nullptr);
    ~TPolEditDlg() override;

    // Fills the goods and the document's items and shows the dialog; its modal result.
    int Execute(const QString& documentKey) override;
    void FillGoods();
    void FillItems();

    // The quantity typed: a decimal comma or point; 1 when the text is no number.
    static double QuantityOf(const QString& text);

    void Button1Click(); // "Přidat"
    void Smazatpoloku1Click();
    void ListView1SelectItem();

    int DocumentKey = 0;

    QLabel* Label1 = nullptr; // "Název"
    QComboBox* ComboBox1 = nullptr;
    QLabel* Label2 = nullptr; // "Množství"
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QAction* Smazatpoloku1 = nullptr;
};
