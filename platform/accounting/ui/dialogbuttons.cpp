/*
 * Builds the confirm and cancel buttons shared by the dialogs and wires them to accept and reject.
 * The dialog owns the buttons, while the returned row has no parent until the caller adds it to a
 * layout.
 */
#include "platform/accounting/ui/dialogbuttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace vx::accounting {

QHBoxLayout* OkCancelRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel)
{
    ok = new QPushButton(QStringLiteral("Ok"), dialog);
    ok->setObjectName(QStringLiteral("Ok"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Storno"), dialog);
    cancel->setObjectName(QStringLiteral("Cancel"));
    // Keeps Enter with the default button even while this one has the focus.
    cancel->setAutoDefault(false);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace vx::accounting
