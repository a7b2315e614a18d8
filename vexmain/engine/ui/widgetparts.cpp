/*
 * Builds a captioned tool button that belongs to its parent. The icon is taken from the parent's
 * style, so the parent must not be null, although Qt itself accepts a button without one.
 */
#include "vexmain/engine/ui/widgetparts.h"

#include <QToolButton>

QToolButton* MakeButton(QWidget* Parent, const char* Name, const QString& Caption, const QString& Hint,
                        QStyle::StandardPixmap Icon)
{
    auto* button = new QToolButton(Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setText(Caption);
    button->setToolTip(Hint.isEmpty() ? Caption : Hint);
    button->setIcon(Parent->style()->standardIcon(Icon));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    return button;
}
