/*
 * Keeps one error sink for the whole process behind a mutex, and converts texts to 32-bit
 * integers. A report goes to the sink installed last, or to Qt's warning output when none is set.
 */
#include "platform/report/ReportErrors.h"

#include <mutex>
#include <optional>

namespace vx::report {

namespace {

std::mutex g_sinkLock;
ErrorSink g_sink;

} // namespace

ErrorSink setErrorSink(ErrorSink sink)
{
    std::lock_guard<std::mutex> guard(g_sinkLock);
    std::swap(g_sink, sink);
    return sink;
}

void reportError(const QString& message)
{
    // The sink runs on a copy after the lock is released, so it may itself report or install a
    // sink without deadlocking.
    ErrorSink sink;
    {
        std::lock_guard<std::mutex> guard(g_sinkLock);
        sink = g_sink;
    }
    if (sink)
        sink(message);
    else
        qWarning("%s", qUtf8Printable(message));
}

QString invalidIntegerMessage(const QString& text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

std::optional<int> textToInteger(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';
    int base = 10;
    if (i < t.size() && t[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= t.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < t.size(); ++i) {
        const int digit = t[i].isDigit() && t[i].unicode() < 128 ? t[i].unicode() - u'0'
                          : base == 16 && t[i].toLower() >= u'a' && t[i].toLower() <= u'f'
                              ? t[i].toLower().unicode() - u'a' + 10
                              : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        if (value > 0xFFFFFFFFll)
            return std::nullopt;
    }
    // Decimal numbers within 32 signed bits; hexadecimal ones fill the 32 bits.
    if (base == 10 && value > (negative ? 0x80000000ll : 0x7FFFFFFFll))
        return std::nullopt;
    // The 32 bits are reinterpreted as signed: "$FFFFFFFF" gives -1, and so does "-1".
    return int(std::uint32_t(negative ? -value : value));
}

} // namespace vx::report
