/*
 * Checks which texts can name one file in a folder: a usable name gives an empty text, a refused
 * one the Czech reason.
 */
#include "platform/text/FileName.h"

#include <gtest/gtest.h>

using vx::text::fileNameProblem;

TEST(FileName, OneNameOfAFolder)
{
    // The length counts UTF-8 bytes, not characters: 127 "ž" and an "x" make 2 * 127 + 1 = 255 and
    // pass, 128 "ž" make 256 and fail. "../x" breaks two rules and is reported for its slash. The
    // NUL is joined on as a QChar because a plain literal would end there.
    const struct {
        QString name;
        const char* problem;
    } rows[] = {
        {"Dopravní firma Žďár.mdb", ""},
        {"a\u2215b\uFF0Fc.xml", ""}, // they only look like a slash
        {"a.b c", ""},
        {QString(255, u'x'), ""},
        {QString(127, u'ž') + "x", ""}, // 255 bytes
        {"", "název je prázdný"},
        {"../x", "název obsahuje lomítko"},
        {"a/b", "název obsahuje lomítko"},
        {"C:\\x", "název obsahuje lomítko"},
        {".", "název „.“ je složka sama"},
        {"..", "název obsahuje „..“"},
        {"a..b", "název obsahuje „..“"},
        {QStringLiteral("NUL") + QChar(0) + QStringLiteral("tail"), "název obsahuje řídicí znak U+0000"},
        {"a\nb", "název obsahuje řídicí znak U+000A"},
        {"a\x7f", "název obsahuje řídicí znak U+007F"},
        {"a\u0085", "název obsahuje řídicí znak U+0085"},
        {"x\u202Efdp.exe", "název obsahuje řídicí znak U+202E"},
        {"x\u2066y", "název obsahuje řídicí znak U+2066"},
        {QString(256, u'x'), "název je delší než 255 bajtů"},
        {QString(128, u'ž'), "název je delší než 255 bajtů"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(fileNameProblem(r.name), QString::fromUtf8(r.problem)) << qPrintable(r.name);
}
