#pragma once
// The item data roles of the program's lists.

#include <Qt>

// The role of a row's key.
constexpr int KeyRole = Qt::UserRole;
