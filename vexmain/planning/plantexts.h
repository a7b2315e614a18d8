#pragma once
// Texts that the distribution window's sources share.

#include <QString>

// The place of a request or a route end that was set on the map.
inline const QString FromMap = QStringLiteral("Zadáno z mapy");
