#pragma once

#include <QString>

// The pattern with the number in place of its first run of '%' marks, zero-padded to as many
// digits as the pattern has marks ("%%%" and 4 give "004"); a pattern without marks gets a
// blank and the number ("Nová trasa 1").
QString FormatNumberedName(QString pattern, int number);
