#pragma once
// The main window's status bar: three panels drawn by the bar itself. Panel 0 takes the hints and
// short progress texts and gets the width that the other two leave; panel 1 holds the open firm's
// name; panel 2 is the progress bar. A right-click over panel 1 offers the popup menu.

#include <QStatusBar>
#include <QString>

#include <array>

class QMenu;
class QPainter;

class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* parent = nullptr);

    int PanelCount() const { return 3; }
    int PanelWidth(int Panel) const { return Widths.at(Panel); }
    QString PanelText(int Panel) const { return Texts.at(Panel); }
    // Panel 2's text is also read as a number (decimal comma or point): the progress value,
    // -1 when it is none.
    void SetPanelText(int Panel, const QString& Text);
    double Progress() const { return ProgressValue; }

    // Panel 0 after a change of the bar's width: the width minus panels 1 and 2 minus 10, or 0.
    static int FirstPanelWidth(int BarWidth, int Panel1, int Panel2);
    // The popup is offered strictly between the end of panel 0 and the end of panel 1.
    bool OffersPopupAt(int X) const;
    // "45 %", "12,5 %".
    static QString ProgressText(double Value);
    // The progress panel: background, a blue bar of the value's share of the panel (red and the
    // whole panel above 100), the centred black text unless the value is -1.
    static void PaintProgress(QPainter& Painter, const QRect& Panel, int BarHeight, double Value,
                              const QColor& Background);

    // The right-click popup (AgendyMenu); may be null.
    QMenu* Popup = nullptr;

signals:
    void PanelTextChanged(int Panel, const QString& Text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QSize sizeHint() const override;

private:
    QRect PanelRect(int Panel) const;

    std::array<int, 3> Widths{200, 200, 100};
    std::array<QString, 3> Texts;
    double ProgressValue = -1;
};
