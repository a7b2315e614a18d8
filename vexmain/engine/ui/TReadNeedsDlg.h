#pragma once
// The read-requests dialog ("Načti požadavky"): the source of the documents (the orders typed in
// the orders window, then the exchange definitions that bring requests and are not hidden for the
// open firm), the day and its comparison, a time window and the reading options. It reads the
// sources and one setting per source and writes nothing: the request reader keeps the answers.
// A distribution read before is guarded: another day, operator or field is asked about first.

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTimeEdit;
class QTreeWidget;
class QWidget;

class TReadNeedsDlg : public QDialog {
    Q_OBJECT
public:
    // The source key of the orders typed in the orders window.
    static constexpr int OrdersSource = -1;

    explicit TReadNeedsDlg(QWidget* Owner = nullptr);

    // Prepares one reading: the day ("d.m.yyyy"), the window 0:00:00-23:59:59, the sources with
    // the first selected, "datum" and "=".
    void FillSources(const QString& Day);
    // Every argument in and out: after "Ok" the planner's choice, after Storno or Esc unchanged.
    // With no source selected the source, day, operator and field stay as given.
    bool Execute(int& Source, QString& Day, QString& Field, QString& Operator, bool& RunExchange,
                 bool& AddAddresses, bool& AddGoods, bool& SimplifiedImport, bool& OnlyMissing,
                 bool& TimeWindow, QString& WindowStart, QString& WindowEnd, bool& DropZeroWeight);

    // Handlers.
    void Button2Click(); // "Ok"
    void Button1Click(); // "Storno"
    void FormCreate();
    void FormActivate();
    void ListView1SelectItem();
    void ComboBox1Change();
    void ComboBox2Change();
    void CheckBox7Click();

    // The day of the picker written "d.m.yyyy".
    QString PickedDay() const;
    // The key of the selected source; false when none is selected.
    bool SelectedSource(int& Key) const;

    QWidget* Panel2 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QCheckBox* CheckBox7 = nullptr;
    QCheckBox* CheckBox8 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QTimeEdit* DateTimePicker3 = nullptr;
    QLabel* Label3 = nullptr;
    QTimeEdit* DateTimePicker4 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    bool event(QEvent* Event) override;

private:
    void UpdateOk();
    void AddSource(int Key, const QString& Caption, const QString& Description);
    // A definition the exchange list hides for the open firm.
    static bool HiddenForFirm(int Key);

    QString StoredDay, StoredOperator, StoredField;
    bool OkFlag = false;
};
