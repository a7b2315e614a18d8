/*
 * Compares texts in two ways: plainly by character, and by Czech collation through collators that
 * each thread builds once on first use.
 */
#include "platform/text/CzechText.h"

#include <QCollator>
#include <QLocale>

namespace vx::text {

int compareNoCase(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

namespace {
// QCollator is not thread-safe to share; one per thread.
QCollator& collator(Qt::CaseSensitivity cs)
{
    thread_local QCollator insensitive = [] {
        QCollator c{QLocale(QLocale::Czech, QLocale::Czechia)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    thread_local QCollator sensitive = [] {
        QCollator c{QLocale(QLocale::Czech, QLocale::Czechia)};
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    return cs == Qt::CaseInsensitive ? insensitive : sensitive;
}
} // namespace

int czechCompare(const QString& a, const QString& b)
{
    const int r = collator(Qt::CaseInsensitive).compare(a, b);
    // Only the sign of the collator's result carries meaning, so it is reduced to -1, 0 or 1.
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

QCollatorSortKey czechSortKey(const QString& text)
{
    // The key must come from the same case-insensitive collator as czechCompare(), or the two
    // orders would differ.
    return collator(Qt::CaseInsensitive).sortKey(text);
}

int czechCompareCaseSensitive(const QString& a, const QString& b)
{
    const int r = collator(Qt::CaseSensitive).compare(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

} // namespace vx::text
