#pragma once
// Small pieces that the windows and dialogs build their controls with.

#include <QString>
#include <QStyle>

class QToolButton;
class QWidget;

// The widget, named (its control name).
template <typename W> W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A flat tool button with its caption under the standard icon; the hint (the caption when there is
// none) as its tooltip.
QToolButton* MakeButton(QWidget* Parent, const char* Name, const QString& Caption, const QString& Hint,
                        QStyle::StandardPixmap Icon);
