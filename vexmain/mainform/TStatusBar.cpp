/*
 * Draws the main window's status bar by hand and keeps its panel texts, widths and progress value.
 * SetPanelText stores a text, derives the progress from panel 2's and schedules a paint;
 * paintEvent later draws from that stored state. PanelRect turns the widths into rectangles, and
 * resizeEvent changes only the first width, so panels 1 and 2 keep theirs and move with the
 * window's right edge.
 */
#include "vexmain/mainform/TStatusBar.h"

#include "platform/text/CzechFormat.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <cmath>

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar"));
    setSizeGripEnabled(false);
}

void TStatusBar::SetPanelText(int Panel, const QString& Text)
{
    // Throws for a panel outside 0 to 2, before anything is changed or signalled.
    Texts.at(Panel) = Text;
    if (Panel == 2) {
        bool ok = false;
        const double value = vx::text::parseNumber(Text, &ok);
        ProgressValue = ok ? value : -1;
    }
    update();
    emit PanelTextChanged(Panel, Text);
}

int TStatusBar::FirstPanelWidth(int BarWidth, int Panel1, int Panel2)
{
    // A bar of 800 with panels of 200 and 100 leaves 490; one of 250 would give -60 and is raised
    // to 0.
    const int w = BarWidth - Panel1 - Panel2 - 10;
    return w > 0 ? w : 0;
}

bool TStatusBar::OffersPopupAt(int X) const
{
    return X > Widths[0] && X < Widths[0] + Widths[1];
}

QString TStatusBar::ProgressText(double Value)
{
    return vx::text::formatNumber(Value) + QStringLiteral(" %");
}

void TStatusBar::PaintProgress(QPainter& Painter, const QRect& Panel, int BarHeight, double Value,
                               const QColor& Background)
{
    Painter.save();
    Painter.fillRect(Panel, Background);
    // Cut to whole pixels: on a panel 100 wide, 12.5 gives 12, and -1 gives -1, which draws no
    // bar. Red needs a result at least one pixel too wide, so 100.5 still draws blue there.
    int w = static_cast<int>(std::trunc(Panel.width() * Value * 0.01));
    QColor bar(0, 0, 255);
    if (w > Panel.width()) {
        w = Panel.width();
        bar = QColor(255, 0, 0);
    }
    if (w > 0)
        Painter.fillRect(QRect(Panel.left(), Panel.top(), w, BarHeight), bar);
    if (Value != -1) {
        const QString text = ProgressText(Value);
        const int offset = Panel.width() / 2 - Painter.fontMetrics().horizontalAdvance(text) / 2;
        Painter.setPen(Qt::black);
        // drawText takes the baseline, so the font's ascent is added to put the top of the text
        // one pixel below the panel's.
        Painter.drawText(QPoint(Panel.left() + offset, Panel.top() + 1 + Painter.fontMetrics().ascent()),
                         text);
    }
    Painter.restore();
}

QRect TStatusBar::PanelRect(int Panel) const
{
    int left = 0;
    for (int i = 0; i < Panel; ++i)
        left += Widths[i];
    return QRect(left, 0, Widths.at(Panel), height());
}

void TStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor background = palette().color(QPalette::Window);
    painter.fillRect(rect(), background);
    for (int i = 0; i < 2; ++i) {
        const QRect r = PanelRect(i);
        if (r.width() <= 0)
            continue;
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(r.adjusted(3, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(Texts[i], Qt::ElideRight, r.width() - 5));
    }
    PaintProgress(painter, PanelRect(2), height(), ProgressValue, background);
}

void TStatusBar::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    Widths[0] = FirstPanelWidth(width(), Widths[1], Widths[2]);
}

void TStatusBar::contextMenuEvent(QContextMenuEvent* event)
{
    if (Popup && OffersPopupAt(event->pos().x()))
        Popup->popup(event->globalPos());
}

QSize TStatusBar::sizeHint() const
{
    return QSize(QStatusBar::sizeHint().width(), fontMetrics().height() + 6);
}
