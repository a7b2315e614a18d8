/*
 * Puts up a notice before work that keeps the event loop from running. Create builds the row of
 * labels, sizes and centres the window, then shows it and lets it paint before returning.
 */
#include "mapengine/ruvo/CWaitWindow.h"

#include "mapengine/ruvo/RoutingStrings.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

CWaitWindow::CWaitWindow() = default;

CWaitWindow::~CWaitWindow() = default;

bool CWaitWindow::Create(int messageID, QWidget* parent)
{
    if (parent)
        setParent(parent, Qt::Dialog | Qt::FramelessWindowHint);
    else
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("2027"));
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("2029"));
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto* text = new QLabel(RoutingString(messageID), this);
    text->setObjectName(QStringLiteral("2060"));
    text->setAlignment(Qt::AlignCenter);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(icon);
    layout->addWidget(text, 1);
    // At least 165 by 33 dialog units: with characters 6 wide and 16 high that is 247 by 66
    // pixels.
    resize(std::max(sizeHint().width(), fontMetrics().averageCharWidth() * 165 / 4),
           std::max(sizeHint().height(), fontMetrics().height() * 33 / 8));
    // Comes after the resize, since centring uses the final rect().
    if (QWidget* over = parent ? parent->window() : nullptr)
        move(over->geometry().center() - rect().center());
    show();
    raise();
    activateWindow();
    // User input is held back, so no click can start another action inside this call.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}
