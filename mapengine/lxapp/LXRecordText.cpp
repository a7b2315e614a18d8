/*
 * Converts between QString and fixed-size record fields; a null or empty field reads as an empty
 * string and is left alone on writing.
 */
#include "mapengine/lxapp/LXRecordText.h"

#include "platform/text/Cp1250.h"

#include <cstring>

QString ReadRecordText(const void* field, std::size_t fieldSize)
{
    if (!field || fieldSize == 0)
        return {};
    const char* p = static_cast<const char*>(field);
    // The terminator is taken as forced at the field's last byte.
    const std::size_t length = strnlen(p, fieldSize - 1);
    return vx::text::fromCp1250(p, qsizetype(length));
}

void WriteRecordText(void* field, std::size_t fieldSize, const QString& text)
{
    if (!field || fieldSize == 0)
        return;
    std::memset(field, 0, fieldSize);
    const QByteArray bytes = vx::text::toCp1250(text);
    // At most fieldSize - 1 bytes are copied, so the last zero from memset survives as terminator.
    std::memcpy(field, bytes.constData(), qMin(std::size_t(bytes.size()), fieldSize - 1));
}
