// The XML scanner: the parts it gives (and those it leaves out), the encodings it decodes, the
// documents it refuses, and the document encoder of the transfer files.

#include "platform/text/Cp1250.h"
#include "platform/text/XmlScanner.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using vx::text::TXmlScanner;

namespace {

// Each part as "<Name", "Name>" or "'text'"; "!" and the error when the scan failed.
QStringList partsOf(TXmlScanner& scanner)
{
    QStringList parts;
    // Scan returns false both at the end of the document and on a fault, so the reason has to be
    // asked for after the loop.
    while (scanner.Scan()) {
        switch (scanner.CurPartType()) {
        case TXmlScanner::TPart::StartTag:
            parts << QLatin1Char('<') + scanner.CurName();
            break;
        case TXmlScanner::TPart::EndTag:
            parts << scanner.CurName() + QLatin1Char('>');
            break;
        case TXmlScanner::TPart::Text:
            parts << QLatin1Char('\'') + scanner.CurContent() + QLatin1Char('\'');
            break;
        }
    }
    if (scanner.Failed())
        parts << QStringLiteral("!") + scanner.Error();
    return parts;
}

// Scans the bytes with a new scanner, so nothing carries over from one document to the next; the
// limit is that of the scanner's constructor.
QStringList partsOf(const QByteArray& bytes, qint64 limit = TXmlScanner::DefaultLimit)
{
    TXmlScanner scanner(limit);
    scanner.LoadFromBuffer(bytes);
    return partsOf(scanner);
}

} // namespace

TEST(XmlScannerTest, GivesTagsAndTrimmedTextOnly)
{
    // "<Firma/>" gives no part at all, while "<Obec></Obec>" gives both of its tags. The blank
    // text in "<g>" is dropped and " 12 " is trimmed. The CDATA section and the comment are left
    // out but still cut the text around them, so Ulice has three text parts, while the references
    // inside the first do not split it.
    const QByteArray doc = "<?xml version=\"1.0\"?>\n<!-- vlevo -->\n<Pozadavky>\n"
                           "  <Zastavka a=\"/\"><Cislo> 12 </Cislo><Firma/><Obec></Obec>\n"
                           "  <Ulice>A &amp; B &#x159;<![CDATA[skryto]]>dál<!-- x -->konec<?pi y?></Ulice>\n"
                           "  <g>   </g></Zastavka>\n</Pozadavky>\n<!-- vpravo -->\n";
    const QStringList expected{
        QStringLiteral("<Pozadavky"), QStringLiteral("<Zastavka"), QStringLiteral("<Cislo"),
        QStringLiteral("'12'"),       QStringLiteral("Cislo>"),    QStringLiteral("<Obec"),
        QStringLiteral("Obec>"),      QStringLiteral("<Ulice"),    QString::fromUtf8("'A & B ř'"),
        QString::fromUtf8("'dál'"),   QStringLiteral("'konec'"),   QStringLiteral("Ulice>"),
        QStringLiteral("<g"),         QStringLiteral("g>"),        QStringLiteral("Zastavka>"),
        QStringLiteral("Pozadavky>")};
    EXPECT_EQ(partsOf(doc), expected);
}

TEST(XmlScannerTest, StartTagsCarryTheirAttributes)
{
    // The attribute name and value hold windows-1250 bytes, E9 for "é" and E8 for "č", so the
    // declared encoding must reach attributes too. An empty value, b="", is kept as an attribute.
    TXmlScanner scanner;
    scanner.LoadFromBuffer("<?xml version=\"1.0\" encoding=\"windows-1250\"?><Koren verze=\"2\" "
                           "jm\xE9no='a &amp; \xE8' b=\"\"><Prazdny x=\"1\"/><Prvek>t</Prvek></Koren>");
    QStringList seen;
    while (scanner.Scan()) {
        QStringList attributes;
        for (const auto& [name, value] : scanner.CurAttributes())
            attributes << name + QLatin1Char('=') + value;
        // Name and content can simply be joined because one of them is empty in each part: "t[]"
        // is a text without a name. The second "Prvek[]" and "Koren[]" are end tags, which carry
        // no attributes, and "<Prazdny x="1"/>" is left out in spite of its attribute.
        seen << scanner.CurName() + scanner.CurContent() + QLatin1Char('[') +
                    attributes.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    EXPECT_FALSE(scanner.Failed()) << scanner.Error().toStdString();
    EXPECT_EQ(seen,
              (QStringList{QString::fromUtf8("Koren[verze=2,jméno=a & č,b=]"), QStringLiteral("Prvek[]"),
                           QStringLiteral("t[]"), QStringLiteral("Prvek[]"), QStringLiteral("Koren[]")}));
}

TEST(XmlScannerTest, DecodesTheDeclaredEncoding)
{
    const QString czech = QString::fromUtf8("Příliš žluťoučký kůň úpěl ďábelské ódy");
    const QStringList expected{QStringLiteral("<A"), QLatin1Char('\'') + czech + QLatin1Char('\''),
                               QStringLiteral("A>")};
    const QByteArray cp1250 =
        "<?xml version=\"1.0\" encoding=\"windows-1250\"?><A>" + vx::text::toCp1250(czech) + "</A>";
    EXPECT_EQ(partsOf(cp1250), expected);
    EXPECT_EQ(partsOf("<?xml version='1.0' encoding='UTF-8'?><A>" + czech.toUtf8() + "</A>"), expected);
    // Without a declaration the bytes are taken as UTF-8.
    EXPECT_EQ(partsOf("<A>" + czech.toUtf8() + "</A>"), expected);
    const QString utf16 = QStringLiteral("<A>") + czech + QStringLiteral("</A>");
    // FF FE is the byte order mark of little-endian UTF-16. The letters after it are copied as
    // they lie in memory, two bytes to a unit, which matches the mark only on a little-endian
    // machine.
    QByteArray le("\xFF\xFE", 2);
    le.append(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2);
    EXPECT_EQ(partsOf(le), expected);
}

TEST(XmlScannerTest, AFileIsReadInPiecesWithTheSameParts)
{
    // Letters of two bytes (UTF-8) and of one byte (windows-1250) across every piece boundary.
    QString body;
    // The number in each element makes its text unique, so a lost, doubled or shifted piece shows
    // in the comparison.
    for (int i = 0; i < 30000; ++i)
        body += QString::fromUtf8("<B>ž%1č</B>").arg(i);
    const QString doc = QStringLiteral("<A>") + body + QStringLiteral("</A>");
    QTemporaryDir dir;
    for (const QByteArray& bytes :
         {doc.toUtf8(), "<?xml version=\"1.0\" encoding=\"windows-1250\"?>" + vx::text::toCp1250(doc)}) {
        const QString path = dir.filePath(QStringLiteral("a.xml"));
        QFile file(path);
        // Both encodings are written to the same path, so the earlier content has to be cut off
        // first.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Puts the last buffered bytes on disk before the scanner opens the path.
        file.close();
        TXmlScanner scanner;
        ASSERT_TRUE(scanner.LoadFromFile(path));
        const QStringList fromFile = partsOf(scanner);
        // Each B gives a start tag, a text and an end tag, and A adds its two tags: 90002 parts.
        // After "<A" at index 0, the text of element i stands at 3 * i + 2, so element 20000 has
        // its text at 60002.
        ASSERT_EQ(fromFile.size(), 30000 * 3 + 2);
        EXPECT_EQ(fromFile[1], QStringLiteral("<B"));
        EXPECT_EQ(fromFile[20000 * 3 + 2], QString::fromUtf8("'ž20000č'"));
        // The same bytes given as one buffer must yield the same list as the file.
        EXPECT_EQ(fromFile, partsOf(bytes));
    }
}

TEST(XmlScannerTest, RefusesBadDocuments)
{
    // A document type is refused even when its entity is only a short text of its own, not just
    // when it points to a file. In the bad UTF-8, C3 opens a letter of two bytes, but 28 cannot
    // continue it. Only the row over the bound sets a small limit: about 2000 bytes against 1000.
    const struct {
        const char* what;
        QByteArray bytes;
        qint64 limit;
    } cases[] = {
        {"not well formed", "<A><B></A>", TXmlScanner::DefaultLimit},
        {"two roots", "<A/><B/>", TXmlScanner::DefaultLimit},
        {"cut short", "<A><B>text", TXmlScanner::DefaultLimit},
        {"empty", "", TXmlScanner::DefaultLimit},
        {"document type", "<!DOCTYPE A [<!ENTITY e \"x\">]><A>&e;</A>", TXmlScanner::DefaultLimit},
        {"external entity", "<!DOCTYPE A [<!ENTITY e SYSTEM \"/etc/passwd\">]><A>&e;</A>",
         TXmlScanner::DefaultLimit},
        {"unknown entity", "<A>&e;</A>", TXmlScanner::DefaultLimit},
        {"over the bound", "<A>" + QByteArray(2000, 'x') + "</A>", 1000},
        {"bad UTF-8", "<A>\xC3\x28</A>", TXmlScanner::DefaultLimit},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"x-nothing\"?><A/>", TXmlScanner::DefaultLimit},
    };
    for (const auto& c : cases) {
        TXmlScanner scanner(c.limit);
        scanner.LoadFromBuffer(c.bytes);
        // Some faults show only after good parts, as in the document cut short, so the scan has to
        // run to its end before Failed is asked.
        while (scanner.Scan()) {
        }
        EXPECT_TRUE(scanner.Failed()) << c.what;
        // A failed scanner stays at its end; another call must not go on past the fault.
        EXPECT_FALSE(scanner.Scan()) << c.what;
    }
    TXmlScanner missing;
    EXPECT_FALSE(missing.LoadFromFile(QStringLiteral("/nonexistent/a.xml")));
    // After a file that could not be opened, the scanner behaves as after a bad document: no
    // parts, and Failed is true.
    EXPECT_FALSE(missing.Scan());
    EXPECT_TRUE(missing.Failed());
}

TEST(XmlScannerTest, EncodesADocumentAsItsDeclarationSays)
{
    QByteArray bytes;
    // "ř" is in windows-1250 and is written as its one byte. "α" and the emoji are not, so they
    // become character references. The emoji is two UTF-16 units in the QString but must give one
    // reference, &#x1f600;, not one for each half.
    const QString cz = QString::fromUtf8("<?xml version=\"1.0\" encoding=\"Windows-1250\"?><A>řα😀</A>");
    ASSERT_TRUE(vx::text::EncodeXmlDocument(cz, bytes));
    EXPECT_TRUE(bytes.contains(vx::text::toCp1250(QString::fromUtf8("ř"))));
    EXPECT_TRUE(bytes.contains("&#x3b1;&#x1f600;"));
    // Reading the result back gives the original text, so the references lose nothing.
    EXPECT_EQ(partsOf(bytes),
              (QStringList{QStringLiteral("<A"), QString::fromUtf8("'řα😀'"), QStringLiteral("A>")}));

    // With no declaration the document is encoded as UTF-8; with an encoding that is not known,
    // below, the call returns false.
    ASSERT_TRUE(vx::text::EncodeXmlDocument(QString::fromUtf8("<A>ř</A>"), bytes));
    EXPECT_EQ(bytes, QString::fromUtf8("<A>ř</A>").toUtf8());
    EXPECT_FALSE(vx::text::EncodeXmlDocument(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"x-nothing\"?><A/>"), bytes));
}

TEST(XmlScannerTest, BareAmpersandsAreTheSignItselfWhenAsked)
{
    // An "&" with no closing semicolon, as in "A&B &c", stands for itself, while "&nbsp;" has the
    // form of a reference and is refused as unknown. Known references are still decoded: 268 is
    // 10C in hexadecimal, so both spellings give "Č".
    const struct {
        const char* text;
        const char* read; // "!" when refused
    } cases[] = {
        {"A & B", "A & B"}, {"A&B &c", "A&B &c"}, {"&amp; &lt;&#268;&#x10C;", "& <ČČ"},
        {"&", "&"},         {"a &nbsp; b", "!"}, // a reference the scanner does not know stays refused
    };
    for (const auto& c : cases) {
        TXmlScanner scanner;
        scanner.SetBareAmpersands(true);
        // Every row also has a bare "&" in an attribute value, so a scanner that allowed it only
        // in text would fail them.
        scanner.LoadFromBuffer(QByteArray("<A x=\"1 & 2\">") + c.text + "</A>");
        const QStringList parts = partsOf(scanner);
        if (QByteArray(c.read) == "!") {
            EXPECT_TRUE(scanner.Failed()) << c.text;
            continue;
        }
        EXPECT_EQ(parts, (QStringList{"<A", QString::fromUtf8("'%1'").arg(QString::fromUtf8(c.read)), "A>"}))
            << c.text;
    }
    // Without it, a bare "&" is a fault of the document.
    EXPECT_TRUE(partsOf(QByteArray("<A>A & B</A>")).last().startsWith(u'!'));

    // References and bare signs across every piece boundary of a file.
    QString body;
    // Both %1 take the same number: element 7 holds "7&amp;&#x10C; & 7", which is read as "7&Č &
    // 7".
    for (int i = 0; i < 20000; ++i)
        body += QStringLiteral("<B>%1&amp;&#x10C; & %1</B>").arg(i);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((QStringLiteral("<A>") + body + QStringLiteral("</A>")).toUtf8());
    file.close();
    TXmlScanner scanner;
    scanner.SetBareAmpersands(true);
    ASSERT_TRUE(scanner.LoadFromFile(path));
    const QStringList parts = partsOf(scanner);
    // Three parts for each B and two for A: neither a reference nor a bare sign may split a text,
    // even where a piece of the file ends inside it.
    ASSERT_EQ(parts.size(), 20000 * 3 + 2);
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ(parts[i * 3 + 2], QString::fromUtf8("'%1&Č & %1'").arg(i)) << i;
}

TEST(XmlScannerTest, UndeclaredEightBitText)
{
    // In windows-1250 the "Ž" is the byte 8E, which cannot begin a letter in UTF-8, and nothing
    // declares the encoding. Each line below takes away one condition: the bytes are valid UTF-8,
    // the encoding is declared, a byte order mark stands in front, or there are no bytes above
    // ASCII.
    const QByteArray czech = vx::text::toCp1250(QString::fromUtf8("<A>Žďár</A>"));
    EXPECT_TRUE(vx::text::IsUndeclaredEightBit(czech));
    EXPECT_FALSE(vx::text::IsUndeclaredEightBit(QString::fromUtf8("<A>Žďár</A>").toUtf8()));
    EXPECT_FALSE(vx::text::IsUndeclaredEightBit("<?xml version=\"1.0\" encoding=\"windows-1250\"?>" + czech));
    EXPECT_FALSE(vx::text::IsUndeclaredEightBit("\xEF\xBB\xBF<A>\xC5\xBD</A>"));
    EXPECT_FALSE(vx::text::IsUndeclaredEightBit("<A>plain</A>"));
}
