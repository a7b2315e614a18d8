#pragma once
// The sections of the program's settings key that TSetingManager opens (its SubPath).

#include <QString>

inline const QString ProgramSection = QStringLiteral("\\ProgramSeting");
inline const QString MainSection = QStringLiteral("\\MainSeting");
inline const QString RozvozFormSection = QStringLiteral("\\RozvozFormSeting");
inline const QString PutovkyFormSection = QStringLiteral("\\PutovkyFormSeting");
inline const QString ADFFormSection = QStringLiteral("\\ADFFormSeting");
