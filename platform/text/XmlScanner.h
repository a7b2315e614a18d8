#pragma once
// An XML document read part by part: start tags, end tags and text, in document order, through
// Qt's XML stream reader. A file is read piece by piece, so memory stays flat however long the
// document is; the whole input is bounded (bytes).
//
// The encoding is the byte-order mark's, else the one the XML declaration names, else UTF-8;
// windows-1250 is decoded with the program's codec. A document type declaration is refused (so no
// entity of its own and no external entity is ever read); the predefined entities and character
// references are decoded.
//
// An empty-element tag (<X/>), character-data sections, comments and processing instructions give
// no part. A start tag carries its attributes. Text is trimmed and delivered as one part between two other
// tokens; a text that is only whitespace gives no part.

#include <QByteArray>
#include <QList>
#include <QString>

#include <deque>
#include <memory>
#include <optional>
#include <utility>

class QIODevice;
class QXmlStreamReader;
class QStringDecoder;

namespace vx::text {

class TXmlScanner {
public:
    enum class TPart { StartTag, EndTag, Text };

    static constexpr qint64 DefaultLimit = qint64(64) * 1024 * 1024;

    explicit TXmlScanner(qint64 limit = DefaultLimit);
    ~TXmlScanner();
    TXmlScanner(const TXmlScanner&) = delete;
    TXmlScanner& operator=(const TXmlScanner&) = delete;

    // False, with the error set, when the file cannot be opened.
    bool LoadFromFile(const QString& path);
    void LoadFromBuffer(const QByteArray& bytes);
    // Reads a document with neither byte-order mark nor declared encoding as windows-1250 rather
    // than UTF-8 (files of programs that never declared it); set before the first Scan().
    void SetUndeclaredCp1250(bool on) { UndeclaredCp1250 = on; }
    // Reads an "&" that starts no entity or character reference ("&name;", "&#n;", "&#xh;") as
    // the sign itself, as the program's older reader did; set before the first Scan().
    void SetBareAmpersands(bool on) { BareAmpersands = on; }

    // The next part; false at the end of the document and at the first error (Error() tells it,
    // and no part is given after it).
    bool Scan();
    TPart CurPartType() const { return Current.Type; }
    // The element's name as written (tags); the trimmed text (text parts).
    const QString& CurName() const { return Current.Name; }
    const QString& CurContent() const { return Current.Content; }
    using TAttributes = QList<std::pair<QString, QString>>;
    // The attributes of a start tag (names and values as written), in document order.
    const TAttributes& CurAttributes() const { return Current.Attributes; }

    // Empty until the document is found bad: not well formed, over the bound, undecodable, with
    // a document type declaration, or unreadable.
    const QString& Error() const { return ErrorText; }
    bool Failed() const { return !ErrorText.isEmpty(); }

private:
    struct Part {
        TPart Type = TPart::Text;
        QString Name;
        QString Content;
        TAttributes Attributes;
    };
    struct PendingStart {
        QString Name;
        qint64 Offset = 0;
        TAttributes Attributes;
    };

    void Pull();
    bool Feed();
    // The decoded text with its bare "&" written as "&amp;"; a possible reference cut by the end
    // of the piece is held for the next one unless last.
    QString EscapeBareAmpersands(const QString& text, bool last);
    bool StartDecoding(const QByteArray& head);
    void Fail(const QString& text);
    void FlushStart();
    void FlushText();

    qint64 Limit;
    qint64 BytesRead = 0;
    std::unique_ptr<QIODevice> Input;
    QByteArray Buffer; // input given whole, handed out in pieces
    qint64 BufferAt = 0;
    bool Decided = false; // the encoding is known
    bool Cp1250 = false;
    bool UndeclaredCp1250 = false;
    bool BareAmpersands = false;
    QString Held; // the start of a possible reference at the end of the last piece
    std::unique_ptr<QStringDecoder> Decoder;
    QByteArray Head; // input held until the encoding can be told
    bool InputDone = false;
    std::unique_ptr<QXmlStreamReader> Reader;
    std::optional<PendingStart> Start;
    int Depth = 0;
    bool RootClosed = false;
    QString Text;
    std::deque<Part> Ready;
    Part Current;
    bool Finished = false;
    QString ErrorText;
};

// The name the document's XML declaration gives its encoding ("" when it names none).
QString DeclaredXmlEncoding(const QByteArray& head);
// Whether a whole document has neither byte-order mark nor declared encoding and is not UTF-8:
// 8-bit text of a program that never declared it (read as windows-1250).
bool IsUndeclaredEightBit(const QByteArray& document);
// The document as bytes of the encoding its declaration names: windows-1250 through the program's
// codec, a character outside it written as a character reference; UTF-8 when it names none or
// UTF-8. False when the named encoding cannot be written.
bool EncodeXmlDocument(const QString& document, QByteArray& bytes);

} // namespace vx::text
