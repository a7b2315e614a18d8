#pragma once
// The stored-plans dialog ("Načtení rozvozu" / "Uložení rozvozu"): lists the plans of table
// rozvoz, filtered by the month of their date or of their last change, and gives back the key of
// the plan chosen with "Ok" (0 = none). In both modes plans are renamed, re-dated and deleted;
// in save mode "Nový" creates an empty plan row, and choosing an existing plan asks before it is
// overwritten. Every database access goes through a named dataset on "Con" made for the one
// operation.

#include "vexmain/shell/TDialogFactory.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QModelIndex;
class QPushButton;
class QStackedWidget;
class QTreeView;
class QWidget;

class TPlanRows;

class TReadRozvozDlg : public QDialog, public IReadRozvozDlg {
public:
    explicit TReadRozvozDlg(QWidget* Owner = nullptr);
    ~TReadRozvozDlg() override;

    // IReadRozvozDlg
    void SetOpenMode() override;
    void SetSaveMode() override;
    void SetSaveDay(const QDate& Day) override;
    void SetMonth(int Month) override;
    // Month filters 1 to 12 on the plan's date and on its last change; 0 = no filter.
    void FillList(int Month, int ChangeMonth) override;
    int Exec() override;
    int Result() override { return ChosenPlanKey; }

    void UpdateButtons();
    void SetPlanName(int Key, const QString& Name);
    // Text "d.m.yyyy".
    void SetPlanDate(int Key, const QString& Date);

    // Handlers.
    void FormCreate();
    void Button2Click(); // "Ok", also a double-click on a row
    void Button1Click(); // "Storno"
    void Button3Click(); // "Nový"
    void Button4Click(); // "Smazat"
    void Pejmenovn1Click();
    void Zmnadatumurozvozu1Click();
    void ComboBox1Change();
    void ComboBox2Change();
    void Velkikony1Click();
    void Malikony1Click();
    void Seznam1Click();
    void Podrobnosti1Click();

    // "NeUmoznitPrepsatRozvoz" under "\MainSeting" (current user) exists and is a non-zero number.
    static bool OverwriteBarred();

    // The rows: the plan key of a row (0 without one), the selected row (-1 without one).
    int RowCount() const;
    int RowKey(int Row) const;
    QString RowText(int Row, int Column) const;
    int SelectedRow() const;
    void SelectRow(int Row);
    int NewPlan() const { return NewPlanKey; }

    // The input box: caption, prompt and the offered text; returns the text (the offered text
    // when cancelled). Default: a Qt input dialog.
    std::function<QString(const QString&, const QString&, const QString&)> InputBox;

    QWidget* Panel2 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button3 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    // ListView1 is the report (details) view; the icon and list views show the same rows in
    // IconView. Both sit in Views, which is what gets disabled.
    QStackedWidget* Views = nullptr;
    QTreeView* ListView1 = nullptr;
    QListView* IconView = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button4 = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QAction* AddMenuItem(const char* Name, const QString& Caption, void (TReadRozvozDlg::*Handler)());
    void ShowIcons(int Mode, int IconSize);
    // Deletes the plan and its rows in one transaction; false (and nothing deleted) on failure.
    bool DeletePlan(int Key, QString& Why);

    TPlanRows* Rows = nullptr;
    int ChosenPlanKey = 0;
    int NewPlanKey = 0;
    bool SaveMode = false;
    bool NoOverwrite = false;
};
