/*
 * Asks for the waiting time at a stop in a modal box built around one time picker. The caller sets
 * m_Minutes and m_Used and runs exec, which loads them into the picker; TimeChanged then keeps
 * both fields current while the user edits. The fields are not held back until OK, so the result
 * of exec has to tell OK from Cancel.
 */
#include "mapengine/ruvo/CStopDurationDialog.h"

#include "mapengine/ruvo/CTimePicker.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

CStopDurationDialog::CStopDurationDialog(QWidget* parent) : QDialog(parent), m_pPicker(new CTimePicker(this))
{
    setObjectName(QStringLiteral("1138"));
    setWindowTitle(QStringLiteral("Doba zastávky"));
    m_pPicker->setObjectName(QStringLiteral("2087"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Čekat "), this), 0, 0);
    layout->addWidget(m_pPicker, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("hod:min"), this), 0, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 1, 0, 1, 3);
    // With the box unticked m_Minutes keeps its last value: 95 stays 95 beside m_Used 0.
    connect(m_pPicker, &CTimePicker::TimeChanged, this, [this] {
        m_Used = m_pPicker->HasValue() ? 1 : 0;
        if (m_Used)
            m_Minutes = m_pPicker->Minutes();
    });
}

void CStopDurationDialog::OnInitDialog()
{
    m_pPicker->SetFormat(QStringLiteral("H:mm"));
    // The sum is m_Minutes again (95 gives 60 + 35). SetMinutes emits no TimeChanged; if it did,
    // the handler would overwrite m_Used before the next line reads it.
    m_pPicker->SetMinutes(m_Minutes / 60 * 60 + m_Minutes % 60);
    m_pPicker->SetHasValue(m_Used != 0);
}

int CStopDurationDialog::exec()
{
    OnInitDialog();
    return QDialog::exec();
}
