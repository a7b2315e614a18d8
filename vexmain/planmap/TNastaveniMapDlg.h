#pragma once
// The map-layer dialog ("Zobrazit"): the layers of the chosen atlas with a check box each for
// whether the distribution window's map draws it. "Ok" stores the choice under the atlas's map
// code, "Výchozí" shows the built-in defaults again (stored only on "Ok"), "Storno" and Esc
// store nothing.

#include "vexmain/shell/TDialogFactory.h"

#include <QDialog>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class TAgendaListView;
class TNastaveniMapy;

class TNastaveniMapDlg : public QDialog, public INastaveniMapDlg {
    Q_OBJECT
public:
    explicit TNastaveniMapDlg(QWidget* Owner = nullptr);
    ~TNastaveniMapDlg() override;

    // A new table for the controller's atlas code (stored values when Load), one row per layer:
    // caption the name, sub-item the description, check box the visibility. The count of rows.
    int FillLayers(bool Load) override;
    // Shows the dialog modally; the OK flag.
    int Exec() override;

    void FormCreate();
    void FormDestroy();
    void Button2Click(); // "Ok"
    void Button1Click(); // "Storno"
    void Button3Click(); // "Výchozí"
    // Key is the typed character; Escape (27) closes the dialog.
    void FormKeyPress(char& Key);
    void Velkikony1Click();
    void Malikony1Click();
    void Seznam1Click();
    void Podrobnosti1Click();

    // The table the list shows; null before the first FillLayers.
    const TNastaveniMapy* Table() const { return Layers.get(); }

    bool OkFlag = false;
    QWidget* Panel2 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    TAgendaListView* ListView1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button3 = nullptr;
    QMenu* PopupMenu1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    QAction* AddItem(const char* Name, const QString& Caption, void (TNastaveniMapDlg::*Handler)());

    std::unique_ptr<TNastaveniMapy> Layers;
};
