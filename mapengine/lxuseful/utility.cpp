/*
 * Loads Windows bitmaps and edits path and text strings in the caller's buffers. BmpLoadFile
 * checks the file header and reads the announced bytes; normalisedBitmap then checks the picture's
 * geometry against them and puts a new file header in front, and Qt decodes the result from
 * memory. Pictures over the pixel limit are therefore refused before Qt sees them. The string
 * helpers share no state and return the buffer they changed.
 */
#include "mapengine/lxuseful/utility.h"

#include "mapengine/lxuseful/grfbytes.h"

#include <QByteArray>
#include <QFile>
#include <QImage>

#include <cstring>
#include <string>

using namespace lxuseful;

namespace {

constexpr std::uint32_t kFileHeader = 14;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
// The largest bitmap that is loaded (64 MB as 32-bit pixels); icon strips are far smaller.
constexpr std::uint64_t kMaxPixels = std::uint64_t(1) << 24;
// A run of two bytes covers at most 255 pixels; small pictures pass whatever their data hold.
constexpr std::uint64_t kRlePixelsPerByte = 128;
constexpr std::uint64_t kRleFreePixels = 65536;

// The bitmap information and pixels after the file header: the data offset of the file header
// is not used; the pixels follow the header, the bit masks of a 40-byte header with bit-field
// compression and the colour table. Null when the block does not hold them or the picture is
// beyond the largest that is loaded.
QByteArray normalisedBitmap(const QByteArray& block)
{
    const auto* b = reinterpret_cast<const std::uint8_t*>(block.constData());
    const std::uint64_t length = std::uint64_t(block.size());
    if (length < 4)
        return {};
    const std::uint32_t header = readU32(b);
    // Size 12 is the old core header; sizes 13 to 15 would end before the 16-bit depth field at
    // offset 14 is complete.
    if (header < 12 || (header >= 13 && header <= 15) || header > length)
        return {};
    std::int64_t width = 0, height = 0;
    std::uint32_t bits = 0, compression = 0, used = 0, entry = 4, masks = 0;
    // The core header has unsigned 16-bit dimensions and three-byte colour entries; the longer
    // ones have signed 32-bit dimensions and four-byte entries.
    if (header == 12) {
        width = readU16(b + 4);
        height = readU16(b + 6);
        bits = readU16(b + 10);
        entry = 3;
    } else {
        width = std::int32_t(readU32(b + 4));
        height = std::int32_t(readU32(b + 8));
        bits = readU16(b + 14);
        if (header >= 20)
            compression = readU32(b + 16);
        if (header >= 36)
            used = readU32(b + 32);
        if (header == 40 && compression == kBitFields)
            masks = 12;
    }
    // Without an explicit count, 8 bits give 256 entries, so after a 40-byte header the pixels
    // start at 40 + 256 * 4 = 1064.
    const std::uint64_t colours = used ? used : (bits <= 8 ? (std::uint64_t(1) << bits) : 0);
    const std::uint64_t pixels = std::uint64_t(header) + masks + colours * entry;
    if (pixels > length || width <= 0 || height == 0)
        return {};
    // A negative height marks rows stored top down; negating it in 64 bits keeps even -2^31 from
    // overflowing.
    const std::uint64_t rows = std::uint64_t(height < 0 ? -height : height);
    const std::uint64_t area = std::uint64_t(width) * rows;
    const std::uint64_t data = length - pixels;
    if (area > kMaxPixels)
        return {};
    if (compression == 0 || compression == kBitFields) {
        // Rows are padded to four bytes: width 5 at 24 bits is 120 bits, and (120 + 31) / 32 * 4 =
        // 16 bytes.
        const std::uint64_t stride = (std::uint64_t(width) * bits + 31) / 32 * 4;
        if (stride * rows > data)
            return {};
    } else if (compression == kRle8 || compression == kRle4) {
        if (area > data * kRlePixelsPerByte + kRleFreePixels)
            return {};
    }
    QByteArray file(int(kFileHeader), '\0');
    auto* f = reinterpret_cast<std::uint8_t*>(file.data());
    f[0] = 'B';
    f[1] = 'M';
    writeU32(f + 2, std::uint32_t(kFileHeader + length));
    // The pixel offset counts from the start of the file, so 1064 within the block becomes 1078
    // here.
    writeU32(f + 10, std::uint32_t(kFileHeader + pixels));
    return file + block;
}

} // namespace

int CanBePalette()
{
    return 0;
}

QImage* BmpLoadFile(const char* fileName)
{
    if (!fileName)
        return nullptr;
    QFile file(QFile::decodeName(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray head = file.read(kFileHeader);
    if (head.size() != int(kFileHeader) || head[0] != 'B' || head[1] != 'M')
        return nullptr;
    const std::uint32_t size = readU32(reinterpret_cast<const std::uint8_t*>(head.constData()) + 2);
    // The announced size must leave at least one byte after the header, lie within the real file
    // and fit a signed 32-bit length. Bytes beyond it are not read.
    if (size < kFileHeader + 1 || std::uint64_t(size) > std::uint64_t(file.size()) || size > 0x7FFFFFF0u)
        return nullptr;
    const QByteArray block = file.read(size - kFileHeader);
    if (block.size() != qint64(size - kFileHeader))
        return nullptr;
    const QByteArray bitmap = normalisedBitmap(block);
    if (bitmap.isEmpty())
        return nullptr;
    QImage image = QImage::fromData(bitmap, "BMP");
    if (image.isNull())
        return nullptr;
    return new QImage(image.convertToFormat(QImage::Format_RGB32));
}

char* BackSlash(char* path, int add)
{
    if (!path)
        return path;
    const std::size_t length = std::strlen(path);
    if (length == 0)
        return path;
    if (add) {
        if (path[length - 1] != '/') {
            // The slash overwrites the terminator, so a new one has to follow it.
            path[length] = '/';
            path[length + 1] = 0;
        }
    } else if (path[length - 1] == '/') {
        path[length - 1] = 0;
    }
    return path;
}

char* FileName(char* destination, const char* path, int parts)
{
    char* out = destination ? destination : const_cast<char*>(path);
    if (!out)
        return out;
    // Working on a copy lets the result overwrite the path itself; a null path gives an empty
    // result.
    const std::string whole = path ? path : "";
    const std::size_t slash = whole.rfind('/');
    const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    const std::string folder = whole.substr(0, nameAt), rest = whole.substr(nameAt);
    // The dot is sought only after the last slash, so "/a.b/c" has no extension, while ".cfg" is
    // all extension and no name.
    const std::size_t dot = rest.rfind('.');
    const std::string name = dot == std::string::npos ? rest : rest.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : rest.substr(dot);
    std::string result;
    if ((parts & 2) && folder != "/")
        result += folder;
    if (parts & 4)
        result += name;
    if (parts & 8)
        result += extension;
    std::memcpy(out, result.c_str(), result.size() + 1);
    return out;
}

char* SpaceOut(char* text, int leading, int trailing)
{
    if (!text)
        return text;
    std::size_t length = std::strlen(text);
    // Trailing blanks go first and shorten the length, so an all-blank text is already empty when
    // the leading ones are counted.
    if (trailing)
        while (length > 0 && text[length - 1] == ' ')
            text[--length] = 0;
    if (leading) {
        std::size_t skip = 0;
        while (skip < length && text[skip] == ' ')
            ++skip;
        // Source and target overlap, hence memmove; the extra byte carries the terminator along.
        std::memmove(text, text + skip, length - skip + 1);
    }
    return text;
}
