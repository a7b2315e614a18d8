#pragma once
// Property values as the connection and dataset lists take them, in text form.

#include "platform/ado/Error.h"

#include <QString>

namespace vx::database {

// A decimal integer, as switches are given; anything else throws vx::ado::Error.
inline int propertyInteger(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    if (!ok)
        throw vx::ado::Error(QStringLiteral("'%1' není platné celé číslo.").arg(text));
    return n;
}

// 1 "clUseClient", 0 "clUseServer", -1 anything else.
inline int cursorLocationFromText(const QString& text)
{
    if (text == QLatin1String("clUseClient"))
        return 1;
    if (text == QLatin1String("clUseServer"))
        return 0;
    return -1;
}

} // namespace vx::database
