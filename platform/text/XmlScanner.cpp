/*
 * Turns XML bytes into a queue of start tags, end tags and texts, and encodes XML text as its
 * declaration says. Scan() takes from the queue and calls Pull() while it is empty; Pull() reads
 * one token and calls Feed() when the reader runs out of input. Feed() takes a piece, settles the
 * encoding once, decodes the piece and passes the text on. The load and the two settings must come
 * before the first Scan(). Nothing resets a scanner, so one object reads one document.
 */
#include "platform/text/XmlScanner.h"

#include "platform/text/Cp1250.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace vx::text {

namespace {

constexpr qint64 PieceSize = 64 * 1024;
// Bytes enough to hold any XML declaration.
constexpr qsizetype HeadSize = 1024;

bool isCp1250(const QString& name)
{
    const QString n = name.toLower();
    return n == QLatin1String("windows-1250") || n == QLatin1String("cp1250") ||
           n == QLatin1String("x-cp1250") || n == QLatin1String("cp-1250");
}

bool isUtf8(const QString& name)
{
    const QString n = name.toLower();
    return n.isEmpty() || n == QLatin1String("utf-8") || n == QLatin1String("utf8");
}

} // namespace

QString DeclaredXmlEncoding(const QByteArray& head)
{
    if (!head.startsWith("<?xml"))
        return {};
    const qsizetype end = head.indexOf("?>");
    // Cutting at "?>" keeps the word "encoding" in the document's body from being taken for the
    // declaration's.
    const QByteArray declaration = end < 0 ? head : head.left(end);
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return {};
    qsizetype i = at + 8;
    while (i < declaration.size() &&
           (declaration[i] == ' ' || declaration[i] == '=' || declaration[i] == '\t' ||
            declaration[i] == '\r' || declaration[i] == '\n'))
        ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return {};
    const char quote = declaration[i];
    const qsizetype close = declaration.indexOf(quote, i + 1);
    if (close < 0)
        return {};
    return QString::fromLatin1(declaration.mid(i + 1, close - i - 1)).trimmed();
}

bool EncodeXmlDocument(const QString& document, QByteArray& bytes)
{
    const QString encoding = DeclaredXmlEncoding(document.left(HeadSize).toLatin1());
    if (isUtf8(encoding)) {
        bytes = document.toUtf8();
        return true;
    }
    if (!isCp1250(encoding))
        return false;
    if (fitsCp1250(document)) {
        bytes = toCp1250(document);
        return true;
    }
    // Markup stays as it is and only characters without a byte change: U+03A9 becomes "&#x3a9;",
    // and the pair D83D DE00 becomes the single "&#x1f600;".
    QString text;
    text.reserve(document.size());
    for (qsizetype i = 0; i < document.size(); ++i) {
        const QChar c = document[i];
        if (c.isHighSurrogate() && i + 1 < document.size() && document[i + 1].isLowSurrogate()) {
            text += QStringLiteral("&#x%1;").arg(QChar::surrogateToUcs4(c, document[i + 1]), 0, 16);
            ++i;
        } else if (fitsCp1250(QString(c))) {
            text += c;
        } else {
            text += QStringLiteral("&#x%1;").arg(c.unicode(), 0, 16);
        }
    }
    bytes = toCp1250(text);
    return true;
}

TXmlScanner::TXmlScanner(qint64 limit) : Limit(limit), Reader(std::make_unique<QXmlStreamReader>()) {}

TXmlScanner::~TXmlScanner() = default;

bool TXmlScanner::LoadFromFile(const QString& path)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        Fail(QStringLiteral("Soubor %1 nelze otevřít: %2").arg(path, file->errorString()));
        return false;
    }
    Input = std::move(file);
    return true;
}

void TXmlScanner::LoadFromBuffer(const QByteArray& bytes)
{
    Buffer = bytes;
    BufferAt = 0;
}

void TXmlScanner::Fail(const QString& text)
{
    // The first error stays, and parts already queued are dropped with it; Finished then stops the
    // loop in Scan().
    if (ErrorText.isEmpty())
        ErrorText = text;
    Ready.clear();
    Finished = true;
}

bool TXmlScanner::StartDecoding(const QByteArray& head)
{
    Decided = true;
    if (head.startsWith("\xEF\xBB\xBF")) {
        Decoder = std::make_unique<QStringDecoder>(QStringDecoder::Utf8);
        return true;
    }
    if (head.startsWith("\xFF\xFE")) {
        Decoder = std::make_unique<QStringDecoder>(QStringDecoder::Utf16LE);
        return true;
    }
    if (head.startsWith("\xFE\xFF")) {
        Decoder = std::make_unique<QStringDecoder>(QStringDecoder::Utf16BE);
        return true;
    }
    const QString encoding = DeclaredXmlEncoding(head);
    // This test must precede isUtf8(), which accepts the empty name too. Decoder stays null on
    // this path, so Feed() has to look at Cp1250 before using it.
    if (isCp1250(encoding) || (encoding.isEmpty() && UndeclaredCp1250)) {
        Cp1250 = true;
        return true;
    }
    if (isUtf8(encoding)) {
        Decoder = std::make_unique<QStringDecoder>(QStringDecoder::Utf8);
        return true;
    }
    Decoder = std::make_unique<QStringDecoder>(encoding.toLatin1().constData());
    if (!Decoder->isValid()) {
        Fail(QStringLiteral("Kódování dokumentu XML \"%1\" nelze číst.").arg(encoding));
        return false;
    }
    return true;
}

// Hands the next piece of the input to the reader; false when there is none or it failed.
bool TXmlScanner::Feed()
{
    while (!InputDone) {
        QByteArray piece;
        if (Input) {
            piece = Input->read(PieceSize);
            // An empty read is the end only when atEnd() agrees; otherwise reading failed. The end
            // of a file thus shows in a round of its own with an empty piece, which lets held text
            // out.
            if (piece.isEmpty()) {
                if (!Input->atEnd()) {
                    Fail(QStringLiteral("Dokument XML nelze přečíst: %1").arg(Input->errorString()));
                    return false;
                }
                InputDone = true;
            }
        } else {
            piece = Buffer.mid(BufferAt, PieceSize);
            BufferAt += piece.size();
            InputDone = BufferAt >= Buffer.size();
        }
        BytesRead += piece.size();
        if (BytesRead > Limit) {
            Fail(QStringLiteral("Dokument XML je větší než povolených %1 MB.").arg(Limit / (1024 * 1024)));
            return false;
        }
        if (!Decided) {
            Head += piece;
            // The declaration may be cut between reads, so bytes gather until its end, HeadSize
            // bytes or the end of input; the whole head is then decoded as the first piece.
            if (Head.size() < HeadSize && !Head.contains("?>") && !InputDone)
                continue;
            if (!StartDecoding(Head))
                return false;
            piece = std::exchange(Head, QByteArray());
        }
        // The decoder keeps a character cut at the end of a piece and finishes it with the next;
        // windows-1250 has one byte for each character and needs no such state.
        QString text = Cp1250 ? fromCp1250(piece) : Decoder->decode(piece);
        if (Decoder && Decoder->hasError()) {
            Fail(QStringLiteral("Dokument XML obsahuje bajty, které jeho kódování nezná."));
            return false;
        }
        if (BareAmpersands)
            text = EscapeBareAmpersands(text, InputDone);
        if (!text.isEmpty()) {
            Reader->addData(text);
            return true;
        }
    }
    return false;
}

QString TXmlScanner::EscapeBareAmpersands(const QString& piece, bool last)
{
    static const QRegularExpression reference(
        QStringLiteral("^&(#[0-9]+|#[xX][0-9A-Fa-f]+|[A-Za-z_:][A-Za-z0-9_.:-]*);$"));
    // A candidate longer than this is taken as a bare "&", which bounds what Held can carry from
    // piece to piece.
    constexpr qsizetype LongestReference = 64;
    const QString text = std::exchange(Held, QString()) + piece;
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] != u'&') {
            out += text[i];
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && j - i < LongestReference && text[j] != u';' && text[j] != u'&' && text[j] != u'<' &&
               !text[j].isSpace())
            ++j;
        // A cut candidate waits: "x &am" gives out "x " and holds "&am", which a next piece "p; y"
        // completes to "&amp;". On the last piece nothing more can come, so the sign is escaped.
        if (j == n && !last && j - i < LongestReference) {
            Held = text.mid(i);
            break;
        }
        if (j < n && text[j] == u';' && reference.match(text.mid(i, j - i + 1)).hasMatch()) {
            out += QStringView(text).mid(i, j - i + 1);
            i = j;
        } else {
            out += QStringLiteral("&amp;");
        }
    }
    return out;
}

bool IsUndeclaredEightBit(const QByteArray& document)
{
    for (const char* mark : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"})
        if (document.startsWith(mark))
            return false;
    if (!DeclaredXmlEncoding(document.left(HeadSize)).isEmpty())
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    // decode() returns a lazy result, and turning it into a QString runs the conversion that
    // hasError() reports on.
    const QString text = utf8.decode(document);
    return utf8.hasError();
}

void TXmlScanner::FlushStart()
{
    if (Start) {
        Ready.push_back(Part{TPart::StartTag, Start->Name, {}, std::move(Start->Attributes)});
        Start.reset();
    }
}

void TXmlScanner::FlushText()
{
    const QString text = Text.trimmed();
    Text.clear();
    if (!text.isEmpty())
        Ready.push_back(Part{TPart::Text, {}, text, {}});
}

// A start tag waits in Start until the next token shows whether its element is an empty-element
// tag. Start and Text are never both filled, which keeps the queue in document order: <a>x<b/></a>
// gives start a, text "x", end a.
void TXmlScanner::Pull()
{
    const QXmlStreamReader::TokenType token = Reader->readNext();
    if (Reader->hasError()) {
        // Running out of input is no error yet: the reader can go on after addData(), so the next
        // Pull() tries again.
        if (Reader->error() == QXmlStreamReader::PrematureEndOfDocumentError) {
            if (Feed() || Finished)
                return;
            // Nothing may follow the root element but comments and processing instructions.
            if (RootClosed) {
                FlushText();
                Finished = true;
                return;
            }
            Fail(QStringLiteral("Dokument XML je neúplný."));
            return;
        }
        Fail(QStringLiteral("Dokument XML není správně utvořen (řádek %1, sloupec %2): %3")
                 .arg(Reader->lineNumber())
                 .arg(Reader->columnNumber())
                 .arg(Reader->errorString()));
        return;
    }
    if (token == QXmlStreamReader::EndElement) {
        FlushText();
        // Set before the return for empty-element tags, so that a document of only <X/> counts as
        // complete.
        RootClosed = --Depth == 0;
        // An empty-element tag ends where it starts.
        if (Start && Start->Offset == Reader->characterOffset()) {
            Start.reset();
            return;
        }
        FlushStart();
        Ready.push_back(Part{TPart::EndTag, Reader->name().toString(), {}, {}});
        return;
    }
    FlushStart();
    switch (token) {
    case QXmlStreamReader::StartElement:
        FlushText();
        ++Depth;
        Start = PendingStart{Reader->name().toString(), Reader->characterOffset(), {}};
        for (const QXmlStreamAttribute& attribute : Reader->attributes())
            Start->Attributes.append({attribute.name().toString(), attribute.value().toString()});
        break;
    case QXmlStreamReader::Characters:
        // The content of a CDATA section is dropped, but it still splits the text:
        // "a<![CDATA[b]]>c" gives "a" and "c".
        if (Reader->isCDATA())
            FlushText();
        else
            Text += Reader->text();
        break;
    case QXmlStreamReader::DTD:
        Fail(QStringLiteral("Dokument XML obsahuje deklaraci typu dokumentu (DTD), kterou program nečte."));
        break;
    case QXmlStreamReader::EntityReference:
        Fail(QStringLiteral("Dokument XML odkazuje na entitu \"%1\", kterou program nezná.")
                 .arg(Reader->name().toString()));
        break;
    case QXmlStreamReader::EndDocument:
        FlushText();
        Finished = true;
        break;
    default:
        FlushText();
        break;
    }
}

bool TXmlScanner::Scan()
{
    // One Pull() may queue no part or several, so it repeats until there is one; parts queued when
    // the document ends are still given out before false is returned.
    while (Ready.empty() && !Finished)
        Pull();
    if (Ready.empty())
        return false;
    Current = std::move(Ready.front());
    Ready.pop_front();
    return true;
}

} // namespace vx::text
