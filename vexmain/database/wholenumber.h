#pragma once
// The whole number of a text as the municipality positions and the lookups read it.

#include <QString>

// The 32-bit whole number of an integer text (an optional sign and digits only), else 0.
int WholeNumberOr0(const QString& text);
