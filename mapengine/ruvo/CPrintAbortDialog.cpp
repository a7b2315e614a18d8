/*
 * Shows a small window during printing and records in m_Abort that the user stopped it. Create
 * resets the flag and returns without waiting; the button leads to reject, which sets the flag and
 * hides the window.
 */
#include "mapengine/ruvo/CPrintAbortDialog.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

CPrintAbortDialog::CPrintAbortDialog()
{
    setObjectName(QStringLiteral("105"));
    setWindowTitle(QStringLiteral("Kartovia"));
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("2025"));
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(32, 32));
    auto* text = new QLabel(QStringLiteral("Probíhá tisk z Kartoviy..."), this);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    auto* cancel = new QPushButton(QStringLiteral("Přerušit"), this);
    cancel->setObjectName(QStringLiteral("2"));
    connect(cancel, &QPushButton::clicked, this, &CPrintAbortDialog::reject);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(text, 1);
    layout->addLayout(top);
    layout->addWidget(line);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
}

bool CPrintAbortDialog::Create(QWidget* parent)
{
    // The Qt::Dialog flag keeps this a separate window; setParent alone would embed it in the
    // parent.
    if (parent && parent != parentWidget())
        setParent(parent, Qt::Dialog);
    m_Abort = 0;
    m_Open = true;
    show();
    return true;
}

void CPrintAbortDialog::reject()
{
    // A call before Create or after closing must not raise the flag.
    if (!m_Open)
        return;
    m_Abort = 1;
    m_Open = false;
    hide();
    QDialog::reject();
}
