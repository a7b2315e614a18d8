// Reading an .xlsx file into a workbook: the package is opened with minizip's unzip, every part
// read whole up to a size cap, and its XML read with Qt's stream reader, which is refused any
// document type declaration (so no entity can be declared, let alone expanded).

#include "platform/spreadsheet/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <unzip.h>

#include <array>
#include <cmath>
#include <stdexcept>

namespace vx::spreadsheet {

namespace {

// Caps against a file that unpacks to far more than it weighs.
constexpr qint64 MaxPackageSize = 100LL * 1024 * 1024;
// Applies to the unpacked bytes of a single part.
constexpr qint64 MaxPartSize = 200LL * 1024 * 1024;
// Applies to the parts read through one Package together, so many parts below their own cap still
// cannot add up without end.
constexpr qint64 MaxTotalSize = 500LL * 1024 * 1024;
// Counted over all sheets of the workbook, not for each one.
constexpr qint64 MaxCells = 5'000'000;
constexpr int MaxSheets = 1000;

// Carries the reason as a QString for load(), which catches it and puts the file's path in front.
struct ReadError : std::runtime_error {
    explicit ReadError(const QString& why) : std::runtime_error(why.toStdString()), why(why) {}
    QString why;
};

// Owns the open archive and the running total of unpacked bytes. minizip keeps one current file
// for each handle, so parts are read whole, one after another.
class Package {
public:
    explicit Package(const QString& path)
    {
        m_zip = unzOpen64(QFile::encodeName(path).constData());
        // A throw here skips the destructor, which is no loss, as there is no handle to close.
        if (!m_zip)
            throw ReadError(QStringLiteral("soubor není sešit .xlsx (nejde o archiv ZIP)."));
    }
    ~Package()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    // Finding the part also makes it minizip's current file, and read() relies on that for the
    // calls that follow. The final 1 asks for a case-sensitive match.
    bool has(const QString& name) { return unzLocateFile(m_zip, name.toUtf8().constData(), 1) == UNZ_OK; }

    // The whole part; empty when the package has no such part and it is optional.
    QByteArray read(const QString& name, bool required = true)
    {
        if (!has(name)) {
            if (required)
                throw ReadError(QStringLiteral("v souboru chybí část „%1“.").arg(name));
            return QByteArray();
        }
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            throw ReadError(QStringLiteral("část „%1“ je poškozená.").arg(name));
        // Turns away a part that admits its size before any of it is unpacked.
        if (qint64(info.uncompressed_size) > MaxPartSize)
            throw tooLarge(name);
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            throw ReadError(QStringLiteral("část „%1“ nelze rozbalit.").arg(name));
        QByteArray data;
        char buffer[65536];
        int n = 0;
        // The size in the header is not trusted: reading stops at the cap whatever it says.
        while ((n = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0) {
            // Checked before the append, so the data held never passes either cap. m_total covers
            // just the parts already finished, hence the sum of three.
            if (data.size() + n > MaxPartSize || m_total + data.size() + n > MaxTotalSize) {
                unzCloseCurrentFile(m_zip);
                throw tooLarge(name);
            }
            data.append(buffer, n);
        }
        // After a part has been read to its end, closing it compares the checksum, so damaged data
        // shows up here even when each read succeeded.
        const int closed = unzCloseCurrentFile(m_zip);
        if (n < 0 || closed != UNZ_OK)
            throw ReadError(QStringLiteral("část „%1“ je poškozená.").arg(name));
        m_total += data.size();
        return data;
    }

private:
    static ReadError tooLarge(const QString& name)
    {
        return ReadError(QStringLiteral("část „%1“ je po rozbalení příliš velká.").arg(name));
    }
    unzFile m_zip = nullptr;
    qint64 m_total = 0;
};

// A stream reader that refuses document type declarations.
class Xml : public QXmlStreamReader {
public:
    Xml(const QByteArray& data, const QString& part) : QXmlStreamReader(data), m_part(part) {}

    // The next start element within the current one (false at its end).
    bool nextChild()
    {
        // The caller must read each child to its end, by skip(), text() or an inner nextChild()
        // loop, before asking again. Otherwise the child's own end tag would be taken for the end
        // of the parent, and the remaining children would be lost.
        for (TokenType t = step(); t != Invalid; t = step()) {
            if (t == StartElement)
                return true;
            if (t == EndElement)
                return false;
        }
        return false;
    }

    // Moves to the next start element anywhere below; false at the end of the document.
    bool nextElement()
    {
        // Pays no heed to depth or end tags, so it suits the outer loops that look for elements by
        // name wherever they stand.
        for (TokenType t = step(); t != Invalid; t = step())
            if (t == StartElement)
                return true;
        return false;
    }

    // Reads the text and drops it; the use is that the reader then stands on the element's end, as
    // nextChild() needs.
    void skip() { text(); }

    // The text of the current element and all below it, read to the element's end.
    QString text()
    {
        QString s;
        // Starts at 1 for the element the reader stands on. An inner end tag lowers the depth
        // although its branch is not taken, so <is><r><t>a</t></r><t>b</t></is> gives "ab" and
        // stops at </is>.
        int depth = 1;
        for (TokenType t = step(); t != Invalid; t = step()) {
            if (t == StartElement)
                ++depth;
            else if (t == EndElement && --depth == 0)
                break;
            else if (t == Characters)
                s += QXmlStreamReader::text();
        }
        return s;
    }

    // A missing attribute gives an empty text, which toInt() then reads as 0; callers count on
    // that for their defaults.
    QString attr(const char* name) const { return attributes().value(QLatin1StringView(name)).toString(); }

    // An attribute of the relationships namespace, such as r:id.
    QString relAttr(QStringView name) const
    {
        // The prefix is free for each file to choose, so the namespace decides. It is matched by a
        // word because the strict and the transitional form of the format use different addresses,
        // both with this word in them.
        for (const QXmlStreamAttribute& a : attributes())
            if (a.name() == name && a.namespaceUri().contains(u"relationships"))
                return a.value().toString();
        return QString();
    }

private:
    // The next token; Invalid at the end of the document. A document type declaration or a
    // fault of the XML is thrown.
    TokenType step()
    {
        // atEnd() is true after an error as well as after the last token, so check() must tell the
        // two apart before the end is reported.
        if (atEnd()) {
            check();
            return Invalid;
        }
        const TokenType t = readNext();
        // Thrown as soon as the declaration is met, before any element that could use it is read.
        if (t == DTD)
            throw ReadError(
                QStringLiteral("část „%1“ obsahuje deklaraci DTD, která se nepřijímá.").arg(m_part));
        if (t == Invalid)
            check();
        return t;
    }

    void check() const
    {
        // A document cut short gets a message of its own, since the XML read up to there was well
        // formed.
        if (hasError() && error() != PrematureEndOfDocumentError)
            throw ReadError(QStringLiteral("část „%1“ není platné XML (%2).").arg(m_part, errorString()));
        if (hasError())
            throw ReadError(QStringLiteral("část „%1“ je neúplná.").arg(m_part));
    }

    QString m_part;
};

// The type is a long address that is compared by its ending; the target is a path within the
// package, with no leading slash.
struct Relationship {
    QString type;
    QString target;
};

QString folderOf(const QString& part)
{
    // The slash is kept, so the result can be put straight before a file name: "xl/workbook.xml"
    // gives "xl/", and a name without a folder gives an empty text.
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// The relationships of a part, targets as package paths.
QHash<QString, Relationship> relationships(Package& zip, const QString& part)
{
    // The package's own relationships (part empty) lie in "_rels/.rels".
    const QString relsName =
        folderOf(part) + QStringLiteral("_rels/") + part.mid(folderOf(part).size()) + QStringLiteral(".rels");
    // For "xl/workbook.xml" the name above is "xl/_rels/workbook.xml.rels". A part without such a
    // file simply has no relationships.
    QHash<QString, Relationship> rels;
    const QByteArray data = zip.read(relsName, false);
    if (data.isEmpty())
        return rels;
    Xml x(data, relsName);
    while (x.nextElement()) {
        // An external target, such as a web link, is no part of the package and must not be looked
        // up in it.
        if (x.name() != u"Relationship" || x.attr("TargetMode") == u"External")
            continue;
        // A leading slash means a path from the package root; other targets start at the folder of
        // the part. From "xl/workbook.xml", "worksheets/sheet1.xml" becomes
        // "xl/worksheets/sheet1.xml". cleanPath resolves "..", which names in the archive do not
        // contain.
        QString target = x.attr("Target");
        if (target.startsWith(u'/'))
            target = target.mid(1);
        else
            target = QDir::cleanPath(folderOf(part) + target);
        rels.insert(x.attr("Id"), {x.attr("Type"), target});
    }
    return rels;
}

QString targetOfType(const QHash<QString, Relationship>& rels, QStringView typeEnd)
{
    // The start of the type address differs between the strict and the transitional form, so the
    // ending is compared. The hash has no fixed order, so this suits types that occur once for a
    // part.
    for (const Relationship& r : rels)
        if (r.type.endsWith(typeEnd))
            return r.target;
    return QString();
}

// The stored width holds the cell padding; the width in characters is what the user sets (7
// pixels a digit, 5 pixels of padding), so a width read and written again stays the same.
double charactersOf(double stored)
{
    // A stored 10.7109375 is 75 pixels, and (75 - 5) / 7 = 10 characters. Below 12 pixels, the
    // width of one character, the scale is even: 6 pixels are 0.5. Both formulas give 1 at 12
    // pixels, so there is no jump between them.
    const double pixels = std::round(stored * 7);
    return pixels >= 12 ? (pixels - 5) / 7 : pixels / 12;
}

std::uint32_t rgbOf(const QString& argb)
{
    // The alpha digits in front are dropped: "FFFF0000" gives 0xFF0000. Digits that cannot be read
    // give 0, which is black.
    return argb.right(6).toUInt(nullptr, 16);
}

LineStyle lineStyleOf(QStringView s)
{
    // The format knows more styles than LineStyle, so the medium and slanted variants fall
    // together with their plain forms. An unknown or missing name gives None, that is, no line.
    static const QHash<QString, LineStyle> styles{
        {QStringLiteral("thin"), LineStyle::Thin},
        {QStringLiteral("medium"), LineStyle::Medium},
        {QStringLiteral("thick"), LineStyle::Thick},
        {QStringLiteral("dashed"), LineStyle::Dashed},
        {QStringLiteral("mediumDashed"), LineStyle::Dashed},
        {QStringLiteral("dotted"), LineStyle::Dotted},
        {QStringLiteral("double"), LineStyle::Double},
        {QStringLiteral("hair"), LineStyle::Hair},
        {QStringLiteral("dashDot"), LineStyle::DashDot},
        {QStringLiteral("mediumDashDot"), LineStyle::DashDot},
        {QStringLiteral("slantDashDot"), LineStyle::DashDot},
        {QStringLiteral("dashDotDot"), LineStyle::DashDotDot},
        {QStringLiteral("mediumDashDotDot"), LineStyle::DashDotDot},
    };
    return styles.value(s.toString(), LineStyle::None);
}

QString builtInFormat(int id)
{
    // These numbers are fixed by the format and files use them without spelling out the code. The
    // dates take the Czech order, and 14 and 20 match the formats that convertTypedInput sets. An
    // id not listed gives an empty text, the general format.
    switch (id) {
    case 1:
        return QStringLiteral("0");
    case 2:
        return QStringLiteral("0.00");
    case 3:
        return QStringLiteral("#,##0");
    case 4:
        return QStringLiteral("#,##0.00");
    case 9:
        return QStringLiteral("0%");
    case 10:
        return QStringLiteral("0.00%");
    case 14:
        return QStringLiteral("dd.mm.yyyy");
    case 20:
        return QStringLiteral("hh:mm");
    case 21:
        return QStringLiteral("hh:mm:ss");
    case 22:
        return QStringLiteral("dd.mm.yyyy hh:mm");
    case 49:
        return QStringLiteral("@");
    default:
        return QString();
    }
}

// The cell styles (cellXfs) as our styles.
std::vector<Style> readStyles(const QByteArray& data, const QString& part)
{
    // Fonts and borders are gathered first and cellXfs then refers to them by index. One pass is
    // enough because the format puts number formats, fonts and borders before cellXfs.
    struct Font {
        double size = 0;
        bool b = false, i = false, u = false, s = false;
        std::optional<std::uint32_t> colour;
    };
    QHash<int, QString> formats;
    std::vector<Font> fonts;
    std::vector<std::array<Border, 4>> borders; // left, right, top, bottom
    std::vector<Style> xfs;
    if (data.isEmpty())
        return xfs;
    Xml x(data, part);
    while (x.nextElement()) {
        if (x.name() == u"numFmt") {
            formats.insert(x.attr("numFmtId").toInt(), x.attr("formatCode"));
        } else if (x.name() == u"fonts") {
            while (x.nextChild()) {
                Font f;
                while (x.nextChild()) {
                    const QString val = x.attr("val");
                    // A bare <b/> means on, so a missing value counts as true; "none" is how an
                    // underline is switched off.
                    const bool on = val.isEmpty() || (val != u"0" && val != u"false" && val != u"none");
                    if (x.name() == u"b")
                        f.b = on;
                    else if (x.name() == u"i")
                        f.i = on;
                    else if (x.name() == u"u")
                        f.u = on;
                    else if (x.name() == u"strike")
                        f.s = on;
                    else if (x.name() == u"sz")
                        f.size = val.toDouble();
                    else if (x.name() == u"color" && !x.attr("rgb").isEmpty())
                        f.colour = rgbOf(x.attr("rgb"));
                    // Needed after every kind of child, since the branches above read just
                    // attributes and leave the reader on the start tag.
                    x.skip();
                }
                // Added even when nothing in it was recognised, because the fontId of later
                // entries counts positions in this list.
                fonts.push_back(f);
            }
        } else if (x.name() == u"borders") {
            while (x.nextChild()) {
                std::array<Border, 4> b{};
                while (x.nextChild()) {
                    const QStringView n = x.name();
                    const int side = n == u"left"     ? 0
                                     : n == u"right"  ? 1
                                     : n == u"top"    ? 2
                                     : n == u"bottom" ? 3
                                                      : -1;
                    // Diagonals and other sides have no place in Style and are skipped. A colour
                    // given by theme or index has no "rgb", so the border keeps colour 0.
                    if (side >= 0) {
                        b[side].style = lineStyleOf(x.attr("style"));
                        while (x.nextChild()) {
                            if (x.name() == u"color" && !x.attr("rgb").isEmpty())
                                b[side].colour = rgbOf(x.attr("rgb"));
                            x.skip();
                        }
                    } else {
                        x.skip();
                    }
                }
                borders.push_back(b);
            }
        } else if (x.name() == u"cellXfs") {
            while (x.nextChild()) {
                Style s;
                const int numFmt = x.attr("numFmtId").toInt();
                // A code spelled out in the file wins over the built-in one with the same number.
                // A missing numFmtId reads as 0 and ends as the general format.
                s.numberFormat = formats.contains(numFmt) ? formats.value(numFmt) : builtInFormat(numFmt);
                const int font = x.attr("fontId").toInt();
                // Font 0 is the workbook's default, so cells that use it keep the default values
                // of Style. An index past the list is ignored in the same way.
                if (font > 0 && font < int(fonts.size())) {
                    const Font& f = fonts[font];
                    // 0 stands for the default size in Style, so a size is kept only when it
                    // differs from that of font 0: with a default of 11, a 14 point font gives 14
                    // and an 11 point one stays 0.
                    if (!fonts.empty() && f.size != fonts[0].size)
                        s.fontSize = f.size;
                    s.bold = f.b;
                    s.italic = f.i;
                    s.underline = f.u;
                    s.strikeThrough = f.s;
                    s.fontColour = f.colour;
                }
                const int border = x.attr("borderId").toInt();
                if (border >= 0 && border < int(borders.size())) {
                    s.left = borders[border][0];
                    s.right = borders[border][1];
                    s.top = borders[border][2];
                    s.bottom = borders[border][3];
                }
                while (x.nextChild()) {
                    if (x.name() == u"alignment") {
                        const QString h = x.attr("horizontal");
                        // Alignments that Style does not know, such as "justify", become General.
                        s.alignment = h == u"left"     ? HorizontalAlignment::Left
                                      : h == u"center" ? HorizontalAlignment::Centre
                                      : h == u"right"  ? HorizontalAlignment::Right
                                                       : HorizontalAlignment::General;
                    }
                    x.skip();
                }
                // The position in this list is what a cell's "s" attribute refers to, so an entry
                // is added for each child, plain ones too.
                xfs.push_back(s);
            }
        }
    }
    return xfs;
}

std::vector<QString> readSharedStrings(const QByteArray& data, const QString& part)
{
    // Cells refer to these texts by position, so the order and the count must match the file
    // exactly.
    std::vector<QString> strings;
    if (data.isEmpty())
        return strings;
    Xml x(data, part);
    while (x.nextElement()) {
        if (x.name() != u"si")
            continue;
        // A text with mixed formatting is split into runs; they are joined here and their
        // formatting is dropped.
        QString s;
        // Text runs (t, r/t), not the phonetic runs (rPh).
        while (x.nextChild()) {
            if (x.name() == u"t") {
                s += x.text();
            } else if (x.name() == u"r") {
                while (x.nextChild()) {
                    if (x.name() == u"t")
                        s += x.text();
                    else
                        x.skip();
                }
            } else {
                x.skip();
            }
        }
        // An empty item is stored too; leaving it out would shift every text after it.
        strings.push_back(s);
    }
    return strings;
}

void readSheet(const QByteArray& data, const QString& part, Sheet& sheet, const std::vector<QString>& strings,
               const std::vector<Style>& styles, qint64& cells)
{
    Xml x(data, part);
    // The place of the last row and cell read; -1 makes the next one 0. Rows and cells may leave
    // out their "r" attribute, and then they follow the previous one.
    int row = -1;
    int column = -1;
    while (x.nextElement()) {
        if (x.name() == u"col") {
            const int min = x.attr("min").toInt();
            const int max = std::min(x.attr("max").toInt(), MaxColumns);
            bool ok = false;
            const double width = x.attr("width").toDouble(&ok);
            // A wider span, such as columns 1 to 16384 in one element, is passed over: it would
            // put an entry in the width map for each column. Those columns keep the default width.
            if (ok && min >= 1 && max - min < 256)
                for (int c = min; c <= max; ++c)
                    sheet.setColumnWidth(c - 1, charactersOf(width));
        } else if (x.name() == u"row") {
            const int r = x.attr("r").toInt();
            // Row numbers in the file count from 1: r="5" gives row 4, and a following row without
            // "r" gives 5.
            row = r >= 1 ? r - 1 : row + 1;
            column = -1;
            if (row >= MaxRows)
                throw ReadError(QStringLiteral("list „%1“ má příliš mnoho řádků.").arg(sheet.name()));
        } else if (x.name() == u"c") {
            // Counted before the cell is made. The counter belongs to load() and runs on from
            // sheet to sheet.
            if (++cells > MaxCells)
                throw ReadError(QStringLiteral("sešit má příliš mnoho buněk."));
            // The place for a cell without a name: the next column of the current row, or row 0
            // when no row has been seen.
            CellRef at{std::max(row, 0), column + 1};
            if (const QString r = x.attr("r"); !r.isEmpty()) {
                const auto ref = parseCell(r);
                if (!ref)
                    throw ReadError(
                        QStringLiteral("list „%1“ má neplatnou buňku „%2“.").arg(sheet.name(), r));
                at = *ref;
            }
            // parseCell has already refused names beyond the limit, so this catches a cell that
            // was only counted on from the last column.
            if (at.column >= MaxColumns)
                throw ReadError(QStringLiteral("list „%1“ má příliš mnoho sloupců.").arg(sheet.name()));
            // Counting goes on from a named cell: after "C2", a cell without a name is D2.
            row = at.row;
            column = at.column;
            const QString type = x.attr("t");
            const int s = x.attr("s").toInt();
            QString value;
            QString formula;
            QString inlineText;
            // The parts are only collected here, because what the value means depends on the type
            // and on whether there is a formula.
            while (x.nextChild()) {
                if (x.name() == u"v")
                    value = x.text();
                else if (x.name() == u"f")
                    formula = x.text();
                else if (x.name() == u"is")
                    inlineText = x.text();
                else
                    x.skip();
            }
            // Made even when it holds no value, so that a blank cell with borders or other style
            // is kept as an Empty one.
            Cell& c = sheet.cell(at);
            // Style 0 is the default and needs no copy; an index past the list leaves the cell
            // with the default style.
            if (s > 0 && s < int(styles.size()))
                c.style = styles[s];
            // The formula takes precedence and the result stored beside it is dropped. An <f>
            // element without text, as in the further cells of a shared formula, does not count,
            // and such a cell keeps its stored value.
            if (!formula.isEmpty()) {
                c.kind = Cell::Kind::Formula;
                c.text = formula;
            } else if (type == u"s") {
                // The value is an index into the shared texts. It comes from the file, so it is
                // checked before use; one out of range makes the whole load fail.
                const qsizetype i = value.toLongLong();
                if (i < 0 || i >= qsizetype(strings.size()))
                    throw ReadError(
                        QStringLiteral("list „%1“ odkazuje na neexistující text.").arg(sheet.name()));
                c.kind = Cell::Kind::Text;
                c.text = strings[i].left(MaxTextLength);
            } else if (type == u"inlineStr") {
                c.kind = Cell::Kind::Text;
                c.text = inlineText.left(MaxTextLength);
            } else if (type == u"str" || type == u"e") {
                // "str" is a text result stored directly, and "e" an error code such as "#DIV/0!",
                // which is kept as a text.
                c.kind = Cell::Kind::Text;
                c.text = value.left(MaxTextLength);
            } else if (!value.isEmpty()) {
                // Remaining types are read as numbers, so a boolean becomes 1 or 0. Dates and
                // times arrive as plain serial numbers too, and only the style's number format
                // shows what they are.
                c.kind = Cell::Kind::Number;
                c.number = value.toDouble();
            }
        }
    }
}

} // namespace

std::optional<Workbook> Workbook::load(const QString& path, QString* error)
{
    try {
        const QFileInfo file(path);
        if (!file.isFile())
            throw ReadError(QStringLiteral("soubor neexistuje."));
        // The packed size is checked before the archive is opened; the caps on unpacked data are
        // applied later, while the parts are read.
        if (file.size() > MaxPackageSize)
            throw ReadError(QStringLiteral("soubor je příliš velký."));
        Package zip(path);
        const QString main = targetOfType(relationships(zip, QString()), u"/officeDocument");
        // A package that does not name its main part is tried at the customary path.
        const QString workbookPart = main.isEmpty() ? QStringLiteral("xl/workbook.xml") : main;
        const auto rels = relationships(zip, workbookPart);

        // Only the list of sheets is made at first, in workbook order. Their cells need the shared
        // texts and the styles, which are read in between.
        std::vector<std::pair<QString, QString>> sheets; // name, part
        {
            Xml x(zip.read(workbookPart), workbookPart);
            while (x.nextElement()) {
                if (x.name() != u"sheet")
                    continue;
                // The workbook gives each sheet an id, and the part it stands for is found through
                // the workbook's relationships.
                const auto rel = rels.constFind(x.relAttr(u"id"));
                if (rel == rels.cend())
                    throw ReadError(QStringLiteral("list „%1“ nemá svou část.").arg(x.attr("name")));
                if (!rel->type.endsWith(u"/worksheet"))
                    continue; // chart sheets and the like hold no cells
                if (sheets.size() >= MaxSheets)
                    throw ReadError(QStringLiteral("sešit má příliš mnoho listů."));
                sheets.emplace_back(x.attr("name"), rel->target);
            }
        }
        if (sheets.empty())
            throw ReadError(QStringLiteral("sešit nemá žádný list."));
        const QString stringsPart = targetOfType(rels, u"/sharedStrings");
        const std::vector<QString> strings = stringsPart.isEmpty()
                                                 ? std::vector<QString>()
                                                 : readSharedStrings(zip.read(stringsPart), stringsPart);
        const QString stylesPart = targetOfType(rels, u"/styles");
        // A styles part that is named but absent is tolerated and leaves the cells plain, whereas
        // an absent part of shared texts fails the load, since cells would lose their content.
        const std::vector<Style> styles =
            stylesPart.isEmpty() ? std::vector<Style>() : readStyles(zip.read(stylesPart, false), stylesPart);

        Workbook wb;
        qint64 cells = 0;
        for (const auto& [name, part] : sheets) {
            QString why;
            // Names from the file pass the same rules as new ones, so a duplicate or overlong
            // sheet name refuses the file with that reason.
            Sheet* sheet = wb.addSheet(name, &why);
            if (!sheet)
                throw ReadError(why);
            readSheet(zip.read(part), part, *sheet, strings, styles, cells);
        }
        // Reached only when every listed sheet has been read; after a failure the unfinished
        // workbook is discarded and the caller gets nothing partial.
        return wb;
    } catch (const ReadError& e) {
        // Just ReadError is turned into a message; other exceptions, such as running out of
        // memory, pass on to the caller. The archive is already closed here, as Package was
        // destroyed on leaving the try block.
        if (error)
            *error = QStringLiteral("Sešit „%1“ nelze načíst: %2").arg(QDir::toNativeSeparators(path), e.why);
        return std::nullopt;
    }
}

} // namespace vx::spreadsheet
