#pragma once
// Lists of the exchange and document dialogs whose rows bear the key (klic) of their record:
// made read-only with whole-row selection, filled from a dataset of one operation on the firm
// connection "Con", and rows deleted by key after the user's yes; and the wizard-look dialog
// of such a list of pairs.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class QAction;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TDropDownComboBox;

namespace vx::exchange {

// A drop-down list without free text, and a label, named.
TDropDownComboBox* MakeDropDownList(QWidget* parent, const char* name);
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text);
// A push button that is not the default one.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text);

// A report-style list with the column captions, read-only, one row selected at a time.
QTreeWidget* MakeKeyedList(QWidget* parent, const char* name, const QStringList& captions);

// A dialog in the wizard look holding a list of pairs ("Od", "Do", "Operace") with "Vložít"
// and "Smazat" left of "Ok" and "Storno".
class TPairListDialog : public QDialog {
public:
    TPairListDialog(QWidget* Owner, const QString& heading);

    QWidget* Panel2 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr; // the heading
    QTreeWidget* ListView1 = nullptr;
    QPushButton* Button5 = nullptr; // "Vložít"
    QPushButton* Button4 = nullptr; // "Smazat"
    QPushButton* Button2 = nullptr; // "Ok"
    QPushButton* Button1 = nullptr; // "Storno"

protected:
    QHBoxLayout* Buttons = nullptr; // the button row
};

// The key the row bears; 0 for none.
int RowKey(const QTreeWidgetItem* row);
// The key of the selected row; 0 when none is selected.
int SelectedKey(const QTreeWidget* list);

// Calls the step on every row of the query in the order returned (read the fields with
// MainManager->DataVexlor->GetFieldValue(handle, ...)); false when the query did not open.
bool ForEachRow(const QString& handle, const QString& sql, const QVariantMap& parameters,
                const std::function<void()>& step);
// A field of the current row of the dataset as text ("" for null).
QString FieldText(const QString& handle, const char* field);

// Refills the list: one row per record of the query with the texts the columns function reads
// from the current record, bearing its klic.
void FillKeyedList(QTreeWidget* list, const QString& handle, const QString& sql,
                   const QVariantMap& parameters, const std::function<QStringList()>& columns);

// Gives the list a pop-up menu with the one item (disabled until the owner enables it).
QAction* AddRowMenu(QTreeWidget* list, const char* menuName, const char* itemName, const QString& text);

// Asks the yes/no question titled "Dotaz"; true on yes.
bool AskYes(QWidget* parent, const QString& question);
// Shows the error text in a box titled "Chyba".
void Error(QWidget* parent, const QString& text);

// Deletes the record of the table with the key when the table still has it (another user may
// have removed it meanwhile); true when it was deleted.
bool DeleteRecordByKey(const QString& handle, const char* table, int key);
// With a row selected and the question answered yes, deletes the row's record; true when the
// user said yes (the list is then to be read again).
bool DeleteSelectedRecord(QTreeWidget* list, const QString& question, const QString& handle,
                          const char* table);

} // namespace vx::exchange
