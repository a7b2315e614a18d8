#pragma once
// The support library's string: a QString with path operations. Paths are joined with "\"
// (the form of registry paths); extensions are found in the last component of a file path.

#include "mapengine/lxapp/LXAppExport.h"

#include <QString>

class LXAPP_EXPORT CLXString : public QString {
public:
    CLXString() = default;
    CLXString(const CLXString& other) = default;
    CLXString(CLXString&& other) noexcept = default;
    CLXString(const QString& text) : QString(text) {}
    // Zero-terminated UTF-8 text.
    CLXString(const char* text) : QString(QString::fromUtf8(text)) {}
    CLXString(const char* text, int length);
    CLXString(QChar ch, int repeat) : QString(repeat > 0 ? repeat : 0, ch) {}
    CLXString(const unsigned char* text) : CLXString(reinterpret_cast<const char*>(text)) {}
    // Zero-terminated UTF-16 text.
    CLXString(const char16_t* text) : QString(text ? QString::fromUtf16(text) : QString()) {}
    // Decimal text of the number.
    explicit CLXString(int value) : QString(QString::number(value)) {}
    explicit CLXString(unsigned long value) : QString(QString::number(value)) {}
    virtual ~CLXString();

    CLXString& operator=(const CLXString& other);
    CLXString& operator=(CLXString&& other) noexcept = default;

    // True when the text is empty.
    bool operator!() const { return isEmpty(); }
    // Remove the last character; the prefix form returns the shortened text, the postfix form
    // the text as it was.
    CLXString operator--();
    CLXString operator--(int);

    // Removes white space at both ends.
    void Trim();
    // The text with its extension replaced by `extension` (given without a dot); empty when the
    // last path component has no extension (no ".", or only a leading one).
    CLXString ChangeExtension(const char* extension) const;
    // Trailing white space removed, then one "\" ensured / one trailing "\" removed.
    void AddBackslash();
    void RemoveBackslash();
    // The two texts joined with exactly one "\" between them.
    CLXString operator^(const CLXString& other) const;
    CLXString& operator^=(const CLXString& other);
};
