/*
 * Adds path joining, extension replacement and trailing-character editing to QString. Both join
 * operators rest on operator^=. The backslash methods drop trailing white space first, so a path
 * ending in blanks is judged by its last visible character.
 */
#include "mapengine/lxapp/CLXString.h"

#include <cstring>

namespace {
void removeTrailingSpace(QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    s.truncate(n);
}
} // namespace

// The length counts bytes, not characters, and the text ends earlier at a zero byte.
CLXString::CLXString(const char* text, int length)
    : QString(text && length > 0 ? QString::fromUtf8(text, qsizetype(strnlen(text, std::size_t(length))))
                                 : QString())
{
}

CLXString::~CLXString() = default;

CLXString& CLXString::operator=(const CLXString& other)
{
    QString::operator=(other);
    return *this;
}

CLXString CLXString::operator--()
{
    if (!isEmpty())
        chop(1);
    return *this;
}

CLXString CLXString::operator--(int)
{
    CLXString before(*this);
    if (!isEmpty())
        chop(1);
    return before;
}

void CLXString::Trim()
{
    *this = CLXString(trimmed());
}

CLXString CLXString::ChangeExtension(const char* extension) const
{
    const qsizetype componentStart = qMax(lastIndexOf(QLatin1Char('/')), lastIndexOf(QLatin1Char('\\'))) + 1;
    // A dot counts only after the first character of the last component, so both "C:\a.b\c" and
    // ".ini" give an empty result.
    const qsizetype dot = lastIndexOf(QLatin1Char('.'));
    if (dot <= componentStart)
        return CLXString();
    return CLXString(left(dot + 1) + QString::fromUtf8(extension ? extension : ""));
}

void CLXString::AddBackslash()
{
    removeTrailingSpace(*this);
    if (!endsWith(QLatin1Char('\\')))
        append(QLatin1Char('\\'));
}

void CLXString::RemoveBackslash()
{
    removeTrailingSpace(*this);
    if (endsWith(QLatin1Char('\\')))
        chop(1);
}

CLXString& CLXString::operator^=(const CLXString& other)
{
    const bool ends = endsWith(QLatin1Char('\\'));
    const bool begins = other.startsWith(QLatin1Char('\\'));
    // "a\" ^ "\b" loses one backslash and "a" ^ "b" gains one; an empty left side with "b" gives
    // "\b".
    if (ends && begins)
        chop(1);
    else if (!ends && !begins)
        append(QLatin1Char('\\'));
    append(other);
    return *this;
}

CLXString CLXString::operator^(const CLXString& other) const
{
    CLXString joined(*this);
    joined ^= other;
    return joined;
}
