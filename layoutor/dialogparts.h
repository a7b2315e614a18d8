#pragma once
// Pieces that the editor's dialogs share: centring on the screen, the colour swatch that opens
// the colour dialog when pressed, and the pictures of the new-layout dialog and of the splash.

#include "platform/report/Colors.h"

#include <QFrame>
#include <QPixmap>
#include <QSize>

#include <functional>

namespace vx::layoutor {

// Centres the window on the screen that holds it (the primary screen when none).
void CentreOnScreen(QWidget* window);

// A colour swatch (a filled shape with a thin border) holding a layout colour value, which may
// be a system colour; a press calls OnPress.
class TColorShape : public QFrame {
public:
    explicit TColorShape(QWidget* parent);

    vx::report::TColor Value() const { return m_value; }
    void SetValue(vx::report::TColor value);
    std::function<void()> OnPress;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    vx::report::TColor m_value = vx::report::clWhite;
};

// Opens the colour dialog on the swatch's colour; on OK the swatch takes the chosen colour and
// true is returned.
bool ChooseSwatchColor(TColorShape* swatch);

// The splash picture with room for its title at the top left.
QPixmap SplashPicture(QSize size);
// The picture on the new-layout dialog's side panel.
QPixmap NewLayoutPicture(QSize size);

} // namespace vx::layoutor
