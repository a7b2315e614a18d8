/*
 * Turns the pages of a print job into a compact binary form and back, and keeps that form in a
 * file. Writer and Reader are mirror images: what writeItem puts down field by field, readItem
 * must take up in the same order and widths. Reading works with a sticky fault, so a run of reads
 * needs a check only where a value is about to be used, and DecodePrintBackup yields either all
 * pages or a reason. LoadPrintBackup touches the job only after the whole file has been decoded.
 */
#include "platform/report/engine/ReportBackup.h"

#include "platform/file/SaveFile.h"
#include "platform/text/BoundedFile.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace vx::report {

namespace {

constexpr int MagicSize = 5;
// Coordinates, sizes and widths beyond this (tenths of a millimetre: 100 m) are no page's.
constexpr double MaximumCoordinate = 1e6;
// Upper limit for a font's size, itself allowed; readItem refuses zero and below.
constexpr double MaximumPointSize = 1000;
// The smallest item: kind, record length and the fields of a version 1 record with empty texts
// and picture.
constexpr qsizetype MinimumItemSize = 1 + 4 + 3 * 32 + 4 + 4 + 8 + 1 + 9 + 1 + 9 + 8 + 1 + 9 + 1 + 4;
// Width and height as doubles and the item count, 20 bytes. It also limits the page count that a
// file of a given length can claim.
constexpr qsizetype PageHeaderSize = 8 + 8 + 4;

// Appends to Bytes in little-endian order whatever the machine, so a file can be read on another
// one. A change of any width here needs the same change in Reader.
class Writer {
public:
    QByteArray Bytes;

    void U8(quint8 v) { Bytes.append(char(v)); }
    void U16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        Bytes.append(b, 2);
    }
    void U32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        Bytes.append(b, 4);
    }
    void F64(double v)
    {
        // The bits are copied with memcpy because qToLittleEndian is to swap an integer; reading a
        // double through an integer pointer would break the aliasing rules.
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        char b[8];
        qToLittleEndian(bits, b);
        Bytes.append(b, 8);
    }
    void Data(const QByteArray& data)
    {
        // The length goes first, so an empty text or picture still takes four bytes.
        U32(quint32(data.size()));
        Bytes.append(data);
    }
    void Text(const QString& text) { Data(text.toUtf8()); }
    void Rect(const QRectF& r)
    {
        F64(r.x());
        F64(r.y());
        F64(r.width());
        F64(r.height());
    }
    void Line(const QLineF& l)
    {
        F64(l.x1());
        F64(l.y1());
        F64(l.x2());
        F64(l.y2());
    }
    void Color(const QColor& c)
    {
        // Nine bytes in either case: an invalid colour has flag 0 and four zero channels, which
        // keeps the fixed part of a record at one size.
        U8(c.isValid() ? 1 : 0);
        const QRgba64 v = c.isValid() ? c.rgba64() : QRgba64();
        U16(v.red());
        U16(v.green());
        U16(v.blue());
        U16(v.alpha());
    }
};

// The order of the fields is the file format. A field added, dropped or moved here must be so in
// readItem too, with MinimumItemSize and the version reconsidered.
void writeItem(Writer& w, const PageItem& item)
{
    w.U8(quint8(item.Kind));
    // The record's length is filled in once the record is written.
    const qsizetype lengthAt = w.Bytes.size();
    w.U32(0);
    w.Rect(item.Rect);
    w.Line(item.Line);
    w.Text(item.Text);
    w.Text(item.Font.Family);
    w.F64(item.Font.PointSize);
    // One bit for each style: bold and underlined together give 1 + 4 = 5.
    w.U8(quint8((item.Font.Bold ? 1 : 0) | (item.Font.Italic ? 2 : 0) | (item.Font.Underline ? 4 : 0) |
                (item.Font.StrikeOut ? 8 : 0)));
    w.Color(item.Color);
    w.U8(quint8(item.Alignment));
    w.Rect(item.Clip);
    w.Color(item.Pen.Color);
    w.F64(item.Pen.Width);
    w.U8(quint8(item.Pen.Style));
    w.Color(item.Brush.Color);
    w.U8(quint8(item.Brush.Style));
    w.Data(item.Image);
    // The 4 taken off is the length field itself. For the first item of a file the length stands
    // at offset 32; with empty texts and no picture the bytes end at 191, so 191 - 32 - 4 = 155 is
    // stored.
    qToLittleEndian(quint32(w.Bytes.size() - lengthAt - 4), w.Bytes.data() + lengthAt);
}

// Reads from a span of bytes; the first fault stops every further read.
class Reader {
public:
    // The bytes are not copied, so they must outlive the reader.
    Reader(const char* data, qsizetype size) : p_(data), end_(data + size) {}

    bool Ok() const { return fault_.isEmpty(); }
    const QString& Fault() const { return fault_; }
    qsizetype Left() const { return end_ - p_; }
    void Fail(const QString& why)
    {
        // The first reason is kept, as later failures are mostly its consequences; moving to the
        // end makes Left zero.
        if (fault_.isEmpty())
            fault_ = why;
        p_ = end_;
    }

    // Every read passes through here and gets null after a fault or when fewer than n bytes are
    // left. The number readers turn that null into 0, so their callers can go on without a check.
    const char* Take(qsizetype n)
    {
        if (!Ok())
            return nullptr;
        if (n < 0 || n > Left()) {
            Fail(QStringLiteral("soubor je zkrácený nebo poškozený"));
            return nullptr;
        }
        const char* at = p_;
        p_ += n;
        return at;
    }
    quint8 U8()
    {
        const char* b = Take(1);
        return b ? quint8(*b) : 0;
    }
    quint16 U16()
    {
        const char* b = Take(2);
        return b ? qFromLittleEndian<quint16>(b) : 0;
    }
    quint32 U32()
    {
        const char* b = Take(4);
        return b ? qFromLittleEndian<quint32>(b) : 0;
    }
    double F64()
    {
        const char* b = Take(8);
        if (!b)
            return 0;
        const quint64 bits = qFromLittleEndian<quint64>(b);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        // NaN and infinity are refused along with numbers beyond the limit, so later arithmetic on
        // coordinates starts from finite values.
        if (!std::isfinite(v) || std::abs(v) > MaximumCoordinate) {
            Fail(QStringLiteral("soubor obsahuje neplatné číslo"));
            return 0;
        }
        return v;
    }
    QByteArray Data(quint32 cap)
    {
        const quint32 n = U32();
        // The cap is tested before any bytes are taken or copied, so a huge length in a damaged
        // file leads to no allocation.
        if (n > cap) {
            Fail(QStringLiteral("soubor obsahuje příliš velký údaj"));
            return {};
        }
        const char* b = Take(qsizetype(n));
        return b ? QByteArray(b, qsizetype(n)) : QByteArray();
    }
    QString Text() { return QString::fromUtf8(Data(MaximumBackupText)); }
    QRectF Rect()
    {
        // Declarators in one declaration are evaluated from left to right. Calls to F64 written as
        // constructor arguments would have no fixed order, and x and y could change places.
        const double x = F64(), y = F64(), w = F64(), h = F64();
        return QRectF(x, y, w, h);
    }
    QLineF Line()
    {
        const double x1 = F64(), y1 = F64(), x2 = F64(), y2 = F64();
        return QLineF(x1, y1, x2, y2);
    }
    QColor Color()
    {
        const quint8 valid = U8();
        // The channels are read for an invalid colour as well, to stay in step with the nine bytes
        // written.
        const quint16 r = U16(), g = U16(), b = U16(), a = U16();
        if (valid > 1)
            Fail(QStringLiteral("soubor obsahuje neplatnou barvu"));
        return valid == 1 ? QColor(QRgba64::fromRgba64(r, g, b, a)) : QColor();
    }
    // An enumeration's value below its count.
    int Enum(int count)
    {
        const quint8 v = U8();
        if (v >= count)
            Fail(QStringLiteral("soubor obsahuje neplatnou hodnotu"));
        // The result stays below count even on a fault, so the caller's cast gets a value in
        // range: with a count of 3, a stored 2 passes, while 3 fails and gives 0.
        return v < count ? v : 0;
    }

private:
    const char* p_;
    const char* end_;
    QString fault_;
};

// The record gets a reader of its own, so no field can run over into the next item. The outer
// reader has by then moved past the whole record, and bytes after the known fields are skipped.
bool readItem(Reader& in, PageItem& item)
{
    item.Kind = PageItemKind(in.Enum(int(PageItemKind::Image) + 1));
    const quint32 length = in.U32();
    const char* record = in.Take(qsizetype(length));
    if (!record)
        return false;
    Reader r(record, qsizetype(length));
    item.Rect = r.Rect();
    item.Line = r.Line();
    item.Text = r.Text();
    item.Font.Family = r.Text();
    item.Font.PointSize = r.F64();
    // After an earlier fault the size reads as 0, which says nothing about the font, hence the
    // check of Ok.
    if (r.Ok() && !(item.Font.PointSize > 0 && item.Font.PointSize <= MaximumPointSize))
        r.Fail(QStringLiteral("soubor obsahuje neplatnou velikost písma"));
    const quint8 flags = r.U8();
    item.Font.Bold = flags & 1;
    item.Font.Italic = flags & 2;
    item.Font.Underline = flags & 4;
    item.Font.StrikeOut = flags & 8;
    item.Color = r.Color();
    item.Alignment = TAlignment(r.Enum(taCenter + 1));
    item.Clip = r.Rect();
    item.Pen.Color = r.Color();
    item.Pen.Width = r.F64();
    if (item.Pen.Width < 0)
        r.Fail(QStringLiteral("soubor obsahuje neplatnou šířku čáry"));
    item.Pen.Style = TPenStyle(r.Enum(psInsideFrame + 1));
    item.Brush.Color = r.Color();
    item.Brush.Style = TBrushStyle(r.Enum(bsDiagCross + 1));
    item.Image = r.Data(MaximumBackupImage);
    if (r.Ok() && !item.Image.isEmpty()) {
        QBuffer buffer(&item.Image);
        buffer.open(QIODevice::ReadOnly);
        // Asks the picture's own header for its size, so the pixel limit applies before anyone
        // decodes it. The product is taken in 64 bits: 70000 by 70000 is 4.9 billion and would
        // overflow an int.
        const QSize size = QImageReader(&buffer).size();
        if (size.isValid() && qint64(size.width()) * size.height() > MaximumBackupPixels)
            r.Fail(QStringLiteral("soubor obsahuje příliš velký obrázek"));
    }
    if (!r.Ok()) {
        // Handing the fault to the outer reader is what stops the loops in DecodePrintBackup.
        in.Fail(r.Fault());
        return false;
    }
    return true;
}

QString loadMessage(const QString& path, const QString& reason)
{
    // Both values go into a single arg call, so a %2 inside the path is not taken for a
    // placeholder.
    return QStringLiteral("Tiskovou zálohu nelze načíst: %1 (%2)")
        .arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

QByteArray EncodePrintBackup(const std::vector<ReportPage>& pages)
{
    Writer w;
    // Magic, version and page count make 11 bytes. The estimate only saves reallocations: one page
    // with two items gives 11 + 20 + 2 * (160 + 16) = 383, and longer texts or pictures make the
    // array grow.
    qsizetype expected = MagicSize + 6;
    for (const ReportPage& page : pages)
        expected += PageHeaderSize + qsizetype(page.Items.size()) * (MinimumItemSize + 16);
    w.Bytes.reserve(expected);
    w.Bytes.append(PrintBackupMagic, MagicSize);
    w.U16(PrintBackupVersion);
    w.U32(quint32(pages.size()));
    for (const ReportPage& page : pages) {
        w.F64(page.Size.width());
        w.F64(page.Size.height());
        w.U32(quint32(page.Items.size()));
        for (const PageItem& item : page.Items)
            writeItem(w, item);
    }
    return w.Bytes;
}

// On any fault the pages read so far are dropped. A null reason is allowed.
std::optional<std::vector<ReportPage>> DecodePrintBackup(const QByteArray& bytes, QString* reason)
{
    auto fail = [&](const QString& why) -> std::optional<std::vector<ReportPage>> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    Reader in(bytes.constData(), bytes.size());
    const char* magic = in.Take(MagicSize);
    // Input shorter than the magic gets the same message as a foreign file.
    if (!magic || std::memcmp(magic, PrintBackupMagic, MagicSize) != 0)
        return fail(QStringLiteral("soubor není tisková záloha Vexlor"));
    const quint16 version = in.U16();
    // A file cut off here reads as version 0; without the Ok check it would be reported as an
    // unknown version instead of a truncated file.
    if (in.Ok() && version != PrintBackupVersion)
        return fail(QStringLiteral("neznámá verze tiskové zálohy %1").arg(version));
    const quint32 pageCount = in.U32();
    // The count must fit the bytes left before it is used to reserve memory: 100 bytes can hold at
    // most 5 page headers.
    if (in.Ok() && (pageCount > MaximumBackupPages || qsizetype(pageCount) > in.Left() / PageHeaderSize))
        return fail(QStringLiteral("soubor je zkrácený nebo poškozený"));
    std::vector<ReportPage> pages;
    pages.reserve(in.Ok() ? pageCount : 0);
    for (quint32 p = 0; in.Ok() && p < pageCount; ++p) {
        ReportPage page;
        const double width = in.F64(), height = in.F64();
        // A page without width or height is refused; the preview, for one, divides by both when it
        // fits the zoom.
        if (in.Ok() && !(width > 0 && height > 0))
            in.Fail(QStringLiteral("soubor obsahuje neplatný rozměr stránky"));
        page.Size = QSizeF(width, height);
        const quint32 itemCount = in.U32();
        // The same test for items, at 160 bytes each at least: 1600 bytes left allow no more than
        // 10.
        if (in.Ok() && (itemCount > MaximumBackupItems || qsizetype(itemCount) > in.Left() / MinimumItemSize))
            in.Fail(QStringLiteral("soubor je zkrácený nebo poškozený"));
        if (!in.Ok())
            break;
        page.Items.reserve(itemCount);
        for (quint32 i = 0; in.Ok() && i < itemCount; ++i) {
            PageItem item;
            if (readItem(in, item))
                page.Items.push_back(std::move(item));
        }
        pages.push_back(std::move(page));
    }
    // The page count must account for the whole file, so surplus bytes count as damage.
    if (in.Ok() && in.Left() != 0)
        in.Fail(QStringLiteral("za poslední stránkou následují další data"));
    if (!in.Ok())
        return fail(in.Fault());
    return pages;
}

bool SavePrintBackup(const ReportJob& job, const QString& path, QString* error)
{
    const QByteArray bytes = EncodePrintBackup(job.Pages());
    vx::file::SaveFile file(path);
    // The conditions run in order, so commit is reached only after a complete write.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("Tiskovou zálohu nelze uložit: %1 (%2)")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

bool LoadPrintBackup(ReportJob& job, const QString& path, QString* error)
{
    const vx::text::BoundedFile file = vx::text::readBoundedFile(path, MaximumBackupFile);
    QString reason = file.reason;
    std::optional<std::vector<ReportPage>> pages;
    if (file.ok())
        pages = DecodePrintBackup(file.bytes, &reason);
    if (!pages) {
        if (error)
            *error = loadMessage(path, reason);
        return false;
    }
    // Reached only with a complete set of pages; a failed load leaves the job's pages as they
    // were.
    job.ReplacePages(std::move(*pages));
    return true;
}

} // namespace vx::report
