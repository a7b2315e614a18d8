#pragma once
// Texts of XML documents written in the Windows-1250 code page.

#include <QString>

namespace vx::text {

// The text as XML content: "&", "<" and ">" escaped, characters outside the code page as numeric
// character references.
QString escapeXmlCp1250(const QString& text);

} // namespace vx::text
