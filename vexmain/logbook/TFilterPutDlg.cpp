/*
 * Asks for a date range and a customer and passes them as texts. Execute loads the customers,
 * presets the controls from its arguments, runs the form and writes the texts back after a
 * confirmed end. An end without confirmation leaves the caller's three strings untouched.
 */
#include "vexmain/logbook/TFilterPutDlg.h"

#include "vexmain/logbook/triprules.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/helptopics.h"

#include "platform/win/DateEdit.h"
#include "platform/text/CzechFormat.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFilterPutDlg::TFilterPutDlg(QWidget* Owner) : TModalForm(Owner)
{
    setObjectName(QStringLiteral("FilterPutDlg"));
    setWindowTitle(QStringLiteral("Filtr"));
    SetHelpContext(this, HelpTripFilter);
    const auto picker = [this](const char* Name) {
        auto* date = new vx::win::DateEdit(this);
        date->setObjectName(QString::fromLatin1(Name));
        date->setDisplayFormat(QStringLiteral("d.M.yyyy"));
        date->setCalendarPopup(true);
        return date;
    };
    DateTimePicker1 = picker("DateTimePicker1");
    DateTimePicker2 = picker("DateTimePicker2");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The user may type a customer who is not in the list; with NoInsert, pressing Enter does not
    // add that text as an item.
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Storno"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(vx::logbook::HeadingBand(this, QStringLiteral("Jak provést výběr?")));
    auto* fields = new QGridLayout;
    fields->setContentsMargins(8, 4, 8, 4);
    fields->addWidget(new QLabel(QStringLiteral("Vyberte datum"), this), 0, 0, 1, 4);
    fields->addWidget(new QLabel(QStringLiteral("od"), this), 1, 0);
    fields->addWidget(DateTimePicker1, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("do"), this), 1, 2);
    fields->addWidget(DateTimePicker2, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Zákazník"), this), 2, 0);
    fields->addWidget(ComboBox1, 2, 1, 1, 3);
    layout->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    // The form keeps to the size the layout asks for, so the user can't resize it and it follows
    // its contents.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    FirstFocus = DateTimePicker1;

    connect(Button1, &QPushButton::clicked, this, [this] { Confirm(); });
    // This class declares no Button1Click, so the call reaches the base form's handler. Despite
    // its name it belongs to "Storno" here, while Button1 confirms.
    connect(Button2, &QPushButton::clicked, this, [this] { Button1Click(); });
}

TFilterPutDlg::~TFilterPutDlg() = default;

bool TFilterPutDlg::Execute(QString& From, QString& To, QString& Customer)
{
    // Without a manager or its controller the list gets no customers from here, but the field can
    // still be typed into.
    if (MainManager)
        if (TInOutManager* io = MainManager->GetInOutManager())
            io->FillCustomersCombo(ComboBox1);
    const QDate today = QDate::currentDate();
    // A text that gives no valid date, such as one for a filter not yet set, makes its picker
    // start at today; the two ends are treated separately.
    const QDate from = vx::logbook::TripDate(From), to = vx::logbook::TripDate(To);
    DateTimePicker1->setDate(from.isValid() ? from : today);
    DateTimePicker2->setDate(to.isValid() ? to : today);
    // Set after the list is filled, because the first item added to an empty combo box becomes its
    // current text and would replace the customer handed in.
    ComboBox1->setEditText(Customer);
    if (!RunModal())
        return false;
    From = vx::text::formatDate(DateTimePicker1->date());
    To = vx::text::formatDate(DateTimePicker2->date());
    Customer = ComboBox1->currentText();
    return true;
}
