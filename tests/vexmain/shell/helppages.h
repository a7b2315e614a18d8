#pragma once
// The help pages as the help tests read them: the folder data/Help of the sources, a page's
// section by its anchor and the captions a section names in bold.

#include <QString>
#include <QStringList>

namespace vx::test {

// data/Help of the sources.
QString helpPagesFolder();
// The text of a file, empty when it cannot be read.
QString readUtf8(const QString& path);
// The part of Page ("file.html" or "file.html#anchor") that the anchor starts: a heading's
// section up to the next heading of its level or above, another element's content; without an
// anchor the whole page. Empty when the page or the anchor is not there.
QString helpSection(const QString& page);
// The captions of the text in bold (<b>), without markup, the blanks collapsed; a menu path
// ("Soubor › Tisk...") gives each of its steps.
QStringList boldCaptions(const QString& html);
// A caption as the program shows it: without the accelerator marks ("&"), the blanks trimmed
// and collapsed.
QString shownText(const QString& text);

} // namespace vx::test
