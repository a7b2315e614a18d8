#pragma once
// Text fields of fixed size inside stored binary records (Windows-1250, zero-terminated).
// Reading stops at the first zero or at the field's end, whichever comes first, so a record
// whose field lacks its terminator never reads past the field. Writing zero-fills the whole
// field and cuts the text so that its terminator fits.

#include "mapengine/lxapp/LXAppExport.h"

#include <QString>

#include <cstddef>

LXAPP_EXPORT QString ReadRecordText(const void* field, std::size_t fieldSize);
LXAPP_EXPORT void WriteRecordText(void* field, std::size_t fieldSize, const QString& text);
