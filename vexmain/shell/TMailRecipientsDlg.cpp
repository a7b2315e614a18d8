/*
 * Lets the user tick mail recipients in a list and returns their addresses as one string.
 * SetRecipients fills the list and has to come before Execute, which shows the dialog modally and
 * collects the ticked entries. The list items themselves carry the addresses, so no separate copy
 * of the recipients is kept.
 */
#include "vexmain/shell/TMailRecipientsDlg.h"
#include "vexmain/shell/helptopics.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TMailRecipientsDlg::TMailRecipientsDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MailRecipientsDlg"));
    setWindowTitle(QStringLiteral("Výběr adresátů"));
    SetHelpContext(this, HelpMail);
    auto* label = new QLabel(QStringLiteral("Adresáti z adresáře firmy:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Storno"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(ListBox1);
    layout->addLayout(buttons);
    resize(420, 320);
}

void TMailRecipientsDlg::SetRecipients(const QList<TMailRecipient>& recipients)
{
    // Filling again replaces the old entries, and their ticks are lost.
    ListBox1->clear();
    for (const TMailRecipient& r : recipients) {
        // Passing the list to the constructor adds the item and gives the list its ownership, so
        // nothing here deletes it. An entry without a name shows the bare address.
        auto* item = new QListWidgetItem(
            r.Name.isEmpty() ? r.Address : r.Name + QStringLiteral(" <") + r.Address + u'>', ListBox1);
        // The address is stored apart from the visible text, so Execute need not parse it out of
        // the "name <address>" form.
        item->setData(Qt::UserRole, r.Address);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item without a check state shows no check box, so the state has to be set even for an
        // unticked entry.
        item->setCheckState(Qt::Unchecked);
    }
}

// Cancelling and accepting with nothing ticked both give an empty string, so the caller cannot
// tell them apart.
QString TMailRecipientsDlg::Execute()
{
    if (exec() != QDialog::Accepted)
        return {};
    QStringList addresses;
    for (int i = 0; i < ListBox1->count(); ++i)
        if (ListBox1->item(i)->checkState() == Qt::Checked)
            addresses << ListBox1->item(i)->data(Qt::UserRole).toString();
    // The order is that of the list, not of the ticking: with the first and third of A, B and C
    // ticked the result is "A,C", without a space.
    return addresses.join(u',');
}
