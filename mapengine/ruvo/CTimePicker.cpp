/*
 * Couples a check box with a time edit so that a time can also be absent. What the user does to
 * either child comes out as TimeChanged, while the setters block the child's signals, so code that
 * loads values gets no echo. Unticking disables the edit, but Minutes still returns the time it
 * shows.
 */
#include "mapengine/ruvo/CTimePicker.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QTimeEdit>

CTimePicker::CTimePicker(QWidget* parent)
    : QWidget(parent), m_pCheck(new QCheckBox(this)), m_pEdit(new QTimeEdit(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_pCheck);
    layout->addWidget(m_pEdit, 1);
    m_pCheck->setChecked(true);
    m_pEdit->setDisplayFormat(QStringLiteral("H:mm"));
    m_pEdit->setWrapping(true);
    connect(m_pCheck, &QCheckBox::toggled, this, [this](bool on) {
        m_pEdit->setEnabled(on);
        emit TimeChanged();
    });
    connect(m_pEdit, &QTimeEdit::timeChanged, this, [this] { emit TimeChanged(); });
}

bool CTimePicker::HasValue() const
{
    return m_pCheck->isChecked();
}

void CTimePicker::SetHasValue(bool has)
{
    const QSignalBlocker block(m_pCheck);
    m_pCheck->setChecked(has);
    // The blocked toggled signal would have run the constructor's handler, so the edit has to be
    // switched here.
    m_pEdit->setEnabled(has);
}

int CTimePicker::Minutes() const
{
    const QTime t = m_pEdit->time();
    return t.hour() * 60 + t.minute();
}

void CTimePicker::SetMinutes(int minutes)
{
    const QSignalBlocker block(m_pEdit);
    // Wraps a count into one day, below zero too: 1500 becomes 60 (1:00), -30 becomes 1410
    // (23:30).
    minutes = ((minutes % 1440) + 1440) % 1440;
    m_pEdit->setTime(QTime(minutes / 60, minutes % 60));
}

void CTimePicker::SetFormat(const QString& format)
{
    const QSignalBlocker block(m_pEdit);
    m_pEdit->setDisplayFormat(format);
}

QString CTimePicker::Format() const
{
    return m_pEdit->displayFormat();
}

QString CTimePicker::Text() const
{
    return m_pEdit->text();
}
