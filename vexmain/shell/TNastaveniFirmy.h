#pragma once
// The own-firm details: name, billing and delivery addresses, phone numbers, e-mail, web
// address, tax and registration numbers of the open firm, kept in the first row of its table
// "firma" (made on the first save).

#include "vexmain/database/TRecordAsRead.h"
#include "vexmain/shell/helptopics.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;
class TInOutManager;

class TNastaveniFirmy : public QDialog {
public:
    explicit TNastaveniFirmy(TInOutManager* inOut, QWidget* parent = nullptr);
    // The help topic of the dialog (the own-firm page); F1 opens it.
    static constexpr int HelpContext = HelpOwnFirm;

    // The column of table "firma" behind each edit, Edit1 to Edit15 in order.
    static const char* const Columns[15];

    void ClearFields();
    // The firm's row read into the fields and kept as read; written back (only the fields
    // changed since it was read). False: another user changed a field the user changed too,
    // the fields show the row as stored now with the user's other changes over it, and the user is told.
    void Load();
    bool Save();

    void Button2Click();
    void Button1Click();

    // Edits[0] is Edit1.
    QLineEdit* Edits[15] = {};
    QTabWidget* PageControl1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;

private:
    void FormCreate();

    TInOutManager* InOut;
    QWidget* Panel2 = nullptr;
    TRecordAsRead AsRead;
};
