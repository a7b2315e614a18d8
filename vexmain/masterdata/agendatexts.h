#pragma once
// Texts that the agenda windows share.

#include <QString>

inline const QString DeleteQuestion = QStringLiteral("Opravdu si přejete smazat aktuální záznam?");
