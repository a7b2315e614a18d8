#pragma once
// The page setup of the description page's printing ("Nastavení tisku"): paper size, the four
// margins in millimetres and a preview of the first page as it would be printed.

#include <QDialog>
#include <QMarginsF>
#include <QPageSize>

#include <functional>

class QComboBox;
class QDoubleSpinBox;
class QPainter;

class CPrintSetupDialog : public QDialog {
    Q_OBJECT
public:
    // Draws the first page onto the target as the paper (mm) with its margins would take it.
    using TPreview = std::function<void(QPainter*, const QRect&, const QSizeF&, const QMarginsF&)>;
    CPrintSetupDialog(QWidget* parent, TPreview preview, const QPageSize& paper, const QMarginsF& margins);

    QPageSize Paper() const;
    QMarginsF Margins() const;
    // The preview as shown (for the printing's owner and for checks).
    QWidget* Preview() const { return m_pPreview; }

private:
    QComboBox* m_pPaper = nullptr;
    QDoubleSpinBox* m_pMargins[4] = {};
    QWidget* m_pPreview = nullptr;
    TPreview m_Preview;
    friend class CPrintPreviewWidget;
};
