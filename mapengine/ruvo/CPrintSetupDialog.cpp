/*
 * Lets the user choose paper and margins with a live preview. A change in a control repaints the
 * preview widget, which reads Paper() and Margins() back and hands them to the drawing function
 * given to the constructor. The controls are the only place where the chosen values are kept.
 */
#include "mapengine/ruvo/CPrintSetupDialog.h"

#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "platform/win/HelpWindow.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

class CPrintPreviewWidget : public QWidget {
public:
    explicit CPrintPreviewWidget(CPrintSetupDialog* dialog) : QWidget(dialog), m_pDialog(dialog)
    {
        setMinimumSize(210, 297);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QSizeF paper = m_pDialog->Paper().size(QPageSize::Millimeter);
        // The paper's shape, as large as the widget allows.
        QSize size = paper.toSize().scaled(this->size() - QSize(8, 8), Qt::KeepAspectRatio);
        // Centres the sheet. With A4 in a widget of 218 by 305 pixels, the sheet is 210 by 297 and
        // starts at 4, 4.
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        painter.setPen(Qt::black);
        // A one-pixel outline drawn this way lies just outside the target, so the preview does not
        // cover it.
        painter.drawRect(target.adjusted(-1, -1, 0, 0));
        if (m_pDialog->m_Preview)
            m_pDialog->m_Preview(&painter, target, paper, m_pDialog->Margins());
    }

private:
    CPrintSetupDialog* m_pDialog;
};

CPrintSetupDialog::CPrintSetupDialog(QWidget* parent, TPreview preview, const QPageSize& paper,
                                     const QMarginsF& margins)
    : QDialog(parent), m_Preview(std::move(preview))
{
    setWindowTitle(QStringLiteral("Nastavení tisku"));
    setObjectName(QStringLiteral("106"));
    auto* form = new QFormLayout;
    m_pPaper = new QComboBox(this);
    for (QPageSize::PageSizeId id :
         {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::Letter, QPageSize::Legal})
        m_pPaper->addItem(QPageSize::name(id), int(id));
    // A paper that is not in the list gives -1, which becomes 0, the A4 entry.
    m_pPaper->setCurrentIndex(std::max(0, m_pPaper->findData(int(paper.id()))));
    form->addRow(QStringLiteral("Papír:"), m_pPaper);
    const QString names[] = {QStringLiteral("Vlevo (mm):"), QStringLiteral("Nahoře (mm):"),
                             QStringLiteral("Vpravo (mm):"), QStringLiteral("Dole (mm):")};
    // Left, top, right, bottom: the same order as the captions and as Margins() reads them.
    const double values[] = {margins.left(), margins.top(), margins.right(), margins.bottom()};
    for (int i = 0; i < 4; ++i) {
        m_pMargins[i] = new QDoubleSpinBox(this);
        m_pMargins[i]->setRange(0, 100);
        m_pMargins[i]->setDecimals(1);
        // Set before the signal is connected, because the handler uses m_pPreview, which is
        // created only after the loop.
        m_pMargins[i]->setValue(values[i]);
        form->addRow(names[i], m_pMargins[i]);
        connect(m_pMargins[i], &QDoubleSpinBox::valueChanged, this, [this] { m_pPreview->update(); });
    }
    m_pPreview = new CPrintPreviewWidget(this);
    connect(m_pPaper, &QComboBox::currentIndexChanged, m_pPreview, [this] { m_pPreview->update(); });
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Storno"));
    buttons->button(QDialogButtonBox::Help)->setText(QStringLiteral("Nápověda"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { RoutingApp().ShowHelp(102); });
    vx::win::bindHelpKey(this, buttons->button(QDialogButtonBox::Help));
    auto* top = new QHBoxLayout;
    top->addLayout(form);
    top->addWidget(m_pPreview, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
}

// The item data holds the page size ID, so the result does not depend on the displayed name.
QPageSize CPrintSetupDialog::Paper() const
{
    return QPageSize(QPageSize::PageSizeId(m_pPaper->currentData().toInt()));
}

// Millimetres, kept between 0 and 100 with one decimal by the spin boxes.
QMarginsF CPrintSetupDialog::Margins() const
{
    return QMarginsF(m_pMargins[0]->value(), m_pMargins[1]->value(), m_pMargins[2]->value(),
                     m_pMargins[3]->value());
}
