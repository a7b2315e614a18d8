#pragma once
// The handle of the open firm's connection in the data layer's list.

#include <QString>

inline const QString FirmConnection = QStringLiteral("Con");
