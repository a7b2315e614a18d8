#pragma once
// "Vlastnosti objektu": the properties of one element of the layout being edited (text, font,
// frame, shape and pen, the data field of a data-bound text, the report's page) on five pages,
// of which the element's class decides the shown ones.

#include "layoutor/VlastnostiSestavy.h"

#include "platform/report/ReportControls.h"
#include "platform/report/TQuickRep.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace vx::layoutor {
class TColorShape;
} // namespace vx::layoutor

class TVlLabelDlg : public QDialog {
public:
    explicit TVlLabelDlg(QWidget* Owner = nullptr);
    ~TVlLabelDlg() override;

    // Runs the dialog for the element with the layout's record; true when "Ok" was pressed, and
    // the element has then been changed. The caller makes a dialog for each call.
    bool Execute(vx::report::TComponent* Element, const VlastnostiSestavy& Record);
    // Writes the dialog into the element; also the action of "Použít".
    void ApplyToElement();
    // Whether the last run wrote into the element ("Použít", or "Ok").
    bool WasApplied() const { return Applied; }

    void LoadFont(const vx::report::TFont& Font);
    void StoreFont(vx::report::TFont& Font) const;
    vx::report::TAlignment GetAlignment() const;
    void SetAlignment(vx::report::TAlignment Alignment);
    void LoadFrame(const vx::report::TQRFrame& Frame);
    void StoreFrame(vx::report::TQRFrame& Frame) const;
    void LoadPen(const vx::report::TPen& Pen);
    void StorePen(vx::report::TPen& Pen) const;
    void LoadPage(const vx::report::TQuickRep& Report);
    void StorePage(vx::report::TQuickRep& Report) const;
    void UpdatePreview();

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;   // "Text"
    QWidget* TabSheet2 = nullptr;   // "Písmo"
    QWidget* TabSheet3 = nullptr;   // "Rámeček"
    QWidget* TabSheet4 = nullptr;   // "Data"
    QWidget* TabSheet5 = nullptr;   // "Stránka"
    QPushButton* Button2 = nullptr; // "Ok"
    QPushButton* Button1 = nullptr; // "Storno"
    QPushButton* Button4 = nullptr; // "Použít"

    // "Text"
    QPlainTextEdit* Memo1 = nullptr;

    // "Písmo"
    QLineEdit* Edit1 = nullptr;                  // font name
    QListWidget* ListBox1 = nullptr;             // the screen's fonts
    QListWidget* ListBox3 = nullptr;             // "Řez písma"
    QLineEdit* Edit3 = nullptr;                  // size
    QListWidget* ListBox2 = nullptr;             // sizes
    vx::layoutor::TColorShape* Shape1 = nullptr; // font colour
    QPushButton* Button3 = nullptr;
    QGroupBox* GroupBox1 = nullptr;       // " Zarovnání "
    QRadioButton* RadioButton1 = nullptr; // "Vlevo"
    QRadioButton* RadioButton2 = nullptr; // "Na střed"
    QRadioButton* RadioButton3 = nullptr; // "Vpravo"
    QGroupBox* GroupBox2 = nullptr;       // " Styl "
    QCheckBox* CheckBox1 = nullptr;       // "Přeškrtnuté"
    QCheckBox* CheckBox2 = nullptr;       // "Podtržené"
    QCheckBox* CheckBox3 = nullptr;       // "Zalamovat"
    QCheckBox* CheckBox4 = nullptr;       // "Přizpůsobit"
    QGroupBox* GroupBox3 = nullptr;       // " Náhled "
    QLabel* Label5 = nullptr;             // the preview text

    // "Rámeček"
    QCheckBox* CheckBox5 = nullptr;              // "Nahoře"
    QCheckBox* CheckBox6 = nullptr;              // "Vlevo"
    QCheckBox* CheckBox7 = nullptr;              // "Vpravo"
    QCheckBox* CheckBox8 = nullptr;              // "Dole"
    QSpinBox* Edit2 = nullptr;                   // frame width
    vx::layoutor::TColorShape* Shape2 = nullptr; // frame colour
    QPushButton* Button5 = nullptr;
    QComboBox* ComboBox1 = nullptr;              // frame style
    QGroupBox* GroupBox4 = nullptr;              // "Plocha"
    vx::layoutor::TColorShape* Shape3 = nullptr; // area colour
    QPushButton* Button6 = nullptr;
    QGroupBox* GroupBox5 = nullptr;              // " Typ "
    QRadioButton* RadioButton6 = nullptr;        // "Obdélním"
    QRadioButton* RadioButton7 = nullptr;        // "Elipsa"
    QGroupBox* GroupBox6 = nullptr;              // " Pero "
    QSpinBox* Edit4 = nullptr;                   // pen width
    vx::layoutor::TColorShape* Shape4 = nullptr; // pen colour
    QPushButton* Button7 = nullptr;
    QComboBox* ComboBox2 = nullptr; // pen style

    // "Data"
    QLabel* Label12 = nullptr; // the chosen field's description
    QTreeWidget* TreeView1 = nullptr;
    QLineEdit* Edit11 = nullptr; // "Formát": the display mask
    QLineEdit* Edit12 = nullptr; // hidden: the chosen field's name

    // "Stránka"
    QGroupBox* GroupBox7 = nullptr;       // " Papír "
    QComboBox* ComboBox3 = nullptr;       // "Formát"
    QRadioButton* RadioButton4 = nullptr; // "Na výšku"
    QRadioButton* RadioButton5 = nullptr; // "Na šířku"
    QSpinBox* Edit5 = nullptr;            // page width
    QSpinBox* Edit6 = nullptr;            // page length
    QGroupBox* GroupBox8 = nullptr;       // " Okraje "
    QSpinBox* Edit7 = nullptr;            // top margin
    QSpinBox* Edit8 = nullptr;            // left margin
    QSpinBox* Edit9 = nullptr;            // right margin
    QSpinBox* Edit10 = nullptr;           // bottom margin
    QWidget* QuickRep1 = nullptr;         // the miniature page

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildTextPage();
    void BuildFontPage();
    void BuildFramePage();
    void BuildDataPage();
    void BuildPagePage();

    void Button2Click();
    void Button1Click();
    void Button4Click();
    void Button3Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void ListBox1Click();
    void ListBox2Click();
    void Memo1Change();
    void MiniaturePageChange();
    void TreeView1Change(QTreeWidgetItem* Node);

    // Fills the pages from the element and sets the shown-flags.
    void FillFromElement();
    QString MemoText() const;
    void SetMemoText(const QString& Text);

    vx::report::TComponent* Element = nullptr;
    VlastnostiSestavy Record;
    QTreeWidgetItem* RootNode = nullptr;
    bool OkFlag = false;
    bool Applied = false;
    bool ShowText = false, ShowFont = false, ShowFrame = false, ShowData = false, ShowPage = false;
    bool ShowType = false, ShowPen = false;
    // The font the preview shows; the font page is stored over it.
    vx::report::TFont PreviewFont;
    // The miniature page: A4 at zoom 8 with 10 mm margins, changed as orientation and margins
    // are edited.
    vx::report::TQuickRep MiniReport;
};
