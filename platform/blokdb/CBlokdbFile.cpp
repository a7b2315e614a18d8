/*
 * Reads a block database file: a header, a table of fields, records of one fixed size, an area for
 * texts and bytes of varying length, and indexes sorted by key. Open() checks the whole layout
 * against the file's length, and the later reads build on those checks. SetCurrentRecord(),
 * directly or through SetCurrentIndex() and Seek(), loads one record into record_, and the getters
 * decode fields from it by name, fetching texts and bytes at first use. A file that fails to open
 * gives 0, while damage met later throws through throwInvalid().
 */
#include "platform/blokdb/CBlokdbFile.h"

#include "platform/text/Cp1250.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr char Magic[8] = {'V', 'X', 'B', 'L', 'O', 'K', 'D', 'B'};
constexpr std::uint32_t FormatVersion = 1;
constexpr std::uint32_t HeaderSize = 64;
// An entry holds the name in bytes 0 to 31, the type in byte 32 and the field's offset in the
// record from byte 36.
constexpr std::uint32_t FieldEntrySize = 40;
constexpr std::uint32_t FieldNameSize = 32;
// An entry holds the field's number at byte 0 and the file offset of the index at byte 8.
constexpr std::uint32_t IndexEntrySize = 16;
// These two limits bound what a damaged header can make the reader allocate: at most 1024 * 40 =
// 40960 bytes of field table, and a record of 1 MiB.
constexpr std::uint32_t MaxFields = 1024;
constexpr std::uint32_t MaxRecordSize = 1u << 20;

// Numbers are put together byte by byte, lowest first, so neither the machine's byte order nor
// alignment matters: the bytes 34 12 give 0x1234.
std::uint16_t u16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t u32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
std::uint64_t u64(const unsigned char* p)
{
    return std::uint64_t(u32(p)) | (std::uint64_t(u32(p + 4)) << 32);
}

// Bytes a field takes inside the record. Texts and binaries take 8, an offset and a size of 4
// bytes each that point into the data area. 0 marks an unknown type, which readLayout refuses.
std::uint32_t slotSize(std::uint8_t type)
{
    switch (type) {
    case CBlokdbFile::typeBYTE:
        return 1;
    case CBlokdbFile::typeWORD:
        return 2;
    case CBlokdbFile::typeDWORD:
    case CBlokdbFile::typeINT:
    case CBlokdbFile::typeFLOAT:
        return 4;
    case CBlokdbFile::typeDOUBLE:
    case CBlokdbFile::typeSTRING:
    case CBlokdbFile::typeBINARY:
        return 8;
    default:
        return 0;
    }
}

// Index entries hold keys of 32 bits, so just the whole-number types qualify.
bool isIndexable(std::uint8_t type)
{
    return type == CBlokdbFile::typeBYTE || type == CBlokdbFile::typeWORD || type == CBlokdbFile::typeDWORD ||
           type == CBlokdbFile::typeINT;
}

// Changes ASCII letters alone, independent of the locale. That is enough, because readLayout
// accepts no other characters in field names.
std::string upper(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return r;
}

// A range [offset, offset + size) inside a file of `length` bytes, without overflow.
bool inside(std::uint64_t offset, std::uint64_t size, std::uint64_t length)
{
    // The first test keeps the subtraction from wrapping. With a length of 100, offset 90 and size
    // 20 fail, as 20 is more than the 10 bytes left.
    return offset <= length && size <= length - offset;
}

// Whole numbers and reals are treated differently: read as a BYTE, a stored WORD of 300 gives its
// low bits, 44, while a DOUBLE of 300.7 stops at 255 and one of -1.5 at 0.
template <typename T> T clampInteger(const auto& n)
{
    if (!n.isFloat) {
        const std::int64_t v = n.integer;
        if constexpr (std::is_signed_v<T>) {
            return static_cast<T>(
                std::clamp<std::int64_t>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
        }
        return static_cast<T>(v); // unsigned: keeps the low bits, as a C conversion does
    }
    const double r = std::trunc(n.real);
    if (std::isnan(r))
        return 0;
    // Both bounds are tested before the cast, because converting a real number outside the
    // target's range is undefined in C++.
    if (r <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (r >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}

// Stands in for a text that cannot be given, so that GetSTRINGValue returns a terminated text
// instead of null.
const char EmptyText[1] = {0};

} // namespace

CBlokdbFile::CBlokdbFile() = default;

CBlokdbFile::~CBlokdbFile()
{
    reset();
    Abort();
}

void CBlokdbFile::reset()
{
    fields_.clear();
    byName_.clear();
    indexes_.clear();
    currentIndex_ = -1;
    recordCount_ = 0;
    recordSize_ = 0;
    recordsOffset_ = dataOffset_ = dataSize_ = 0;
    // Means that no record is loaded. It cannot be a real number, since a record has to be below a
    // 32-bit count and so is 0xFFFFFFFE at most.
    current_ = 0xFFFFFFFFu;
    record_.clear();
    variables_.clear();
    variableLoaded_.clear();
}

void CBlokdbFile::throwInvalid() const
{
    throw vx::file::FileException(vx::file::FileException::invalidFile, EINVAL, m_strFileName);
}

int CBlokdbFile::Open(const QString& path, int mode)
{
    // Whatever was open is closed first, even when the new mode or path is then refused.
    Close();
    if (mode != modeReadShared)
        return 0;
    if (!File::Open(path, modeRead | shareDenyNone))
        return 0;
    bool ok = false;
    // A read error while checking the layout counts as a bad file, so the caller sees the same 0
    // for both.
    try {
        ok = readLayout();
    } catch (const vx::file::FileException&) {
        ok = false;
    }
    // readLayout fills the fields and indexes while it checks them, so a refusal halfway has to
    // clear them again.
    if (!ok) {
        reset();
        Abort();
        return 0;
    }
    return 1;
}

bool CBlokdbFile::readLayout()
{
    const std::uint64_t length = GetLength();
    unsigned char header[HeaderSize];
    if (length < HeaderSize || PositionedRead(0, header, HeaderSize) != HeaderSize)
        return false;
    if (std::memcmp(header, Magic, sizeof Magic) != 0 || u32(header + 8) != FormatVersion)
        return false;
    const std::uint32_t fieldCount = u32(header + 12);
    const std::uint32_t recordCount = u32(header + 16);
    const std::uint32_t recordSize = u32(header + 20);
    const std::uint32_t indexCount = u32(header + 24);
    const std::uint64_t recordsOffset = u64(header + 32);
    const std::uint64_t dataOffset = u64(header + 40);
    const std::uint64_t dataSize = u64(header + 48);
    const std::uint64_t indexDirOffset = u64(header + 56);
    if (fieldCount == 0 || fieldCount > MaxFields || recordSize == 0 || recordSize > MaxRecordSize ||
        indexCount > fieldCount)
        return false;
    // Each product is widened to 64 bits before multiplying: the largest, 2^32 records of 2^20
    // bytes, stays near 2^52 and cannot wrap.
    if (!inside(HeaderSize, std::uint64_t(fieldCount) * FieldEntrySize, length) ||
        !inside(recordsOffset, std::uint64_t(recordCount) * recordSize, length) ||
        !inside(dataOffset, dataSize, length) ||
        !inside(indexDirOffset, std::uint64_t(indexCount) * IndexEntrySize, length))
        return false;

    std::vector<unsigned char> table(std::size_t(fieldCount) * FieldEntrySize);
    if (PositionedRead(HeaderSize, table.data(), table.size()) != table.size())
        return false;
    for (std::uint32_t i = 0; i < fieldCount; ++i) {
        const unsigned char* e = table.data() + std::size_t(i) * FieldEntrySize;
        // A name needs its terminating zero within the 32 bytes and at least one character before
        // it, so it has 31 characters at most.
        const auto* nameEnd = static_cast<const unsigned char*>(std::memchr(e, 0, FieldNameSize));
        if (!nameEnd || nameEnd == e)
            return false;
        Field f;
        f.name.assign(reinterpret_cast<const char*>(e), std::size_t(nameEnd - e));
        for (char c : f.name)
            if (c < 0x20 || c > 0x7E)
                return false;
        f.type = static_cast<FieldType>(e[32]);
        f.offset = u32(e + 36);
        const std::uint32_t size = slotSize(f.type);
        // Every field must lie wholly inside the record: in a record of 16 bytes a DOUBLE at
        // offset 12 is refused, as 8 is more than 4. number() and variable() read from record_
        // without further checks because of this.
        if (size == 0 || f.offset > recordSize || size > recordSize - f.offset)
            return false;
        // The first field of a name wins.
        byName_.emplace(upper(f.name), static_cast<int>(i));
        fields_.push_back(std::move(f));
    }

    std::vector<unsigned char> dir(std::size_t(indexCount) * IndexEntrySize);
    // Without indexes there is nothing to read, and the directory's offset has been checked for a
    // size of zero.
    if (indexCount && PositionedRead(indexDirOffset, dir.data(), dir.size()) != dir.size())
        return false;
    for (std::uint32_t i = 0; i < indexCount; ++i) {
        const unsigned char* e = dir.data() + std::size_t(i) * IndexEntrySize;
        Index index;
        const std::uint32_t field = u32(e);
        index.offset = u64(e + 8);
        // The field number is tested before it is used to look into fields_. An index has one
        // entry of 8 bytes for each record, so this range covers every position that indexEntry
        // may ask for.
        if (field >= fieldCount || !isIndexable(fields_[field].type) ||
            !inside(index.offset, std::uint64_t(recordCount) * 8, length))
            return false;
        index.field = static_cast<int>(field);
        indexes_.push_back(std::move(index));
    }

    // The sizes and offsets are taken over after all checks have passed. record_ gets its full
    // length here, so SetCurrentRecord can read straight into it.
    recordCount_ = recordCount;
    recordSize_ = recordSize;
    recordsOffset_ = recordsOffset;
    dataOffset_ = dataOffset;
    dataSize_ = dataSize;
    record_.assign(recordSize, 0);
    variables_.assign(fieldCount, std::string());
    variableLoaded_.assign(fieldCount, false);
    return true;
}

void CBlokdbFile::Close()
{
    reset();
    Abort();
}

int CBlokdbFile::findField(std::string_view name) const
{
    const auto it = byName_.find(upper(name));
    return it == byName_.end() ? -1 : it->second;
}

// An index is known by the field it sorts; of several on one field the first in the directory is
// used.
int CBlokdbFile::findIndex(std::string_view name) const
{
    const int field = findField(name);
    if (field < 0)
        return -1;
    for (std::size_t i = 0; i < indexes_.size(); ++i)
        if (indexes_[i].field == field)
            return static_cast<int>(i);
    return -1;
}

// Preloading reads the whole index at once, 8000 bytes for 1000 records, so that Seek needs no
// file reads for its search. An unknown field, or one without an index, gives 0; a short read
// throws.
int CBlokdbFile::OpenIndex(std::string_view fieldName, int preload)
{
    const int i = findIndex(fieldName);
    if (i < 0)
        return 0;
    Index& index = indexes_[i];
    index.open = true;
    if (preload && !index.loaded) {
        std::vector<unsigned char> raw(std::size_t(recordCount_) * 8);
        if (PositionedRead(index.offset, raw.data(), raw.size()) != raw.size())
            throwInvalid();
        index.entries.resize(recordCount_);
        for (std::uint32_t k = 0; k < recordCount_; ++k)
            index.entries[k] = {u32(raw.data() + std::size_t(k) * 8),
                                u32(raw.data() + std::size_t(k) * 8 + 4)};
        // Set last, so after a failed read the index still counts as not loaded and Seek goes on
        // reading its entries from the file.
        index.loaded = true;
    }
    return 1;
}

// An index need not be opened or preloaded beforehand. If the field has none, the index chosen
// earlier stays current.
int CBlokdbFile::SetCurrentIndex(std::string_view fieldName)
{
    const int i = findIndex(fieldName);
    if (i < 0)
        return 0;
    indexes_[i].open = true;
    currentIndex_ = i;
    return 1;
}

// The position must be below recordCount_. An entry is the key followed by its record number,
// taken from memory when preloaded and otherwise read from the file.
std::pair<std::uint32_t, std::uint32_t> CBlokdbFile::indexEntry(const Index& index,
                                                                std::uint32_t position) const
{
    if (index.loaded)
        return index.entries[position];
    unsigned char raw[8];
    if (PositionedRead(index.offset + std::uint64_t(position) * 8, raw, 8) != 8)
        throwInvalid();
    return {u32(raw), u32(raw + 4)};
}

// A binary search that relies on the entries rising by key. Of equal keys it finds the first: for
// 5 among 2, 5, 5, 9 the range narrows from 0..4 to 0..2, 0..1 and 1..1, and position 1 is taken.
// 0 means no index chosen or no such key, and the current record then stays as it was.
int CBlokdbFile::Seek(std::uint32_t key)
{
    if (currentIndex_ < 0 || !IsOpen())
        return 0;
    const Index& index = indexes_[currentIndex_];
    const bool isSigned = fields_[index.field].type == typeINT;
    // Keys travel as plain 32 bits. In an INT index -1 is 0xFFFFFFFF and has to sort before 0, so
    // the comparison goes by the field's type.
    const auto less = [isSigned](std::uint32_t a, std::uint32_t b) {
        return isSigned ? static_cast<std::int32_t>(a) < static_cast<std::int32_t>(b) : a < b;
    };
    // First entry whose key is not less than the key.
    std::uint32_t lo = 0, hi = recordCount_;
    while (lo < hi) {
        // Written this way because lo + hi could pass 32 bits in a file with very many records.
        const std::uint32_t mid = lo + (hi - lo) / 2;
        if (less(indexEntry(index, mid).first, key))
            lo = mid + 1;
        else
            hi = mid;
    }
    // Every key is smaller than the one sought. This has to be tested before the entry is read, as
    // there is none at this position.
    if (lo == recordCount_)
        return 0;
    const auto [found, record] = indexEntry(index, lo);
    if (found != key)
        return 0;
    // An entry that names a record beyond the last means a damaged file, which throws so that it
    // is not taken for a missing key.
    if (record >= recordCount_)
        throwInvalid();
    return SetCurrentRecord(record, 0);
}

int CBlokdbFile::SetCurrentRecord(std::uint32_t record, int)
{
    if (!IsOpen() || record >= recordCount_)
        return 0;
    // The record is in memory already; its texts and the pointers given out for it stay as they
    // are.
    if (record == current_)
        return 1;
    const std::uint64_t pos = recordsOffset_ + std::uint64_t(record) * recordSize_;
    if (PositionedRead(pos, record_.data(), recordSize_) != recordSize_) {
        // The failed read may have overwritten part of record_, so no record counts as loaded and
        // the getters do not decode the mixture.
        current_ = 0xFFFFFFFFu;
        throwInvalid();
    }
    current_ = record;
    // The texts still held belong to the previous record; clearing the flags makes variable()
    // fetch them anew, reusing their memory.
    std::fill(variableLoaded_.begin(), variableLoaded_.end(), false);
    return 1;
}

// Decodes a numeric field into a whole number or a real one, and isFloat tells the callers which
// to use. An unknown name, no loaded record, or a text or binary field leaves the Number as it was
// made.
CBlokdbFile::Number CBlokdbFile::number(std::string_view name)
{
    Number n;
    const int f = findField(name);
    if (f < 0 || current_ == 0xFFFFFFFFu)
        return n;
    const unsigned char* p = record_.data() + fields_[f].offset;
    switch (fields_[f].type) {
    case typeBYTE:
        n.integer = p[0];
        break;
    case typeWORD:
        n.integer = u16(p);
        break;
    case typeDWORD:
        n.integer = u32(p);
        break;
    case typeINT:
        // The detour over 32 signed bits keeps the sign: FF FF FF FF becomes -1 here and
        // 4294967295 as a DWORD.
        n.integer = static_cast<std::int32_t>(u32(p));
        break;
    case typeFLOAT: {
        const std::uint32_t bits = u32(p);
        float v;
        // Copying the bits is the defined way to reinterpret them; reading them through a cast
        // pointer would break C++'s aliasing rules.
        std::memcpy(&v, &bits, 4);
        n.isFloat = true;
        n.real = v;
        break;
    }
    case typeDOUBLE: {
        const std::uint64_t bits = u64(p);
        double v;
        std::memcpy(&v, &bits, 8);
        n.isFloat = true;
        n.real = v;
        break;
    }
    default:
        break;
    }
    return n;
}

std::uint8_t CBlokdbFile::GetBYTEValue(std::string_view name)
{
    return clampInteger<std::uint8_t>(number(name));
}
std::uint16_t CBlokdbFile::GetWORDValue(std::string_view name)
{
    return clampInteger<std::uint16_t>(number(name));
}
std::uint32_t CBlokdbFile::GetDWORDValue(std::string_view name)
{
    return clampInteger<std::uint32_t>(number(name));
}
// A DWORD of 0xFFFFFFFF gives -1 here, where clampInteger would stop at 2147483647. Real numbers
// are still clamped.
std::int32_t CBlokdbFile::GetINTValue(std::string_view name)
{
    const Number n = number(name);
    if (!n.isFloat) // a DWORD read as INT keeps its bits
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(n.integer));
    return clampInteger<std::int32_t>(n);
}

// A float holds whole numbers exactly up to 2^24, so a DWORD of 16777217 comes back as 16777216;
// GetDOUBLEValue keeps every 32-bit value exact.
float CBlokdbFile::GetFLOATValue(std::string_view name)
{
    const Number n = number(name);
    return n.isFloat ? static_cast<float>(n.real) : static_cast<float>(n.integer);
}

double CBlokdbFile::GetDOUBLEValue(std::string_view name)
{
    const Number n = number(name);
    return n.isFloat ? n.real : static_cast<double>(n.integer);
}

// Expects a loaded record and a field of text or binary type, which both callers check first. The
// result lives in variables_ and holds until the field is fetched for another record or the file
// is closed.
const std::string* CBlokdbFile::variable(int f)
{
    if (variableLoaded_[f])
        return &variables_[f];
    const unsigned char* p = record_.data() + fields_[f].offset;
    const std::uint32_t offset = u32(p);
    const std::uint32_t size = u32(p + 4);
    // The offset counts from the start of the data area, not of the file, and comes from the
    // record itself, so it is checked at each fetch.
    if (!inside(offset, size, dataSize_))
        throwInvalid();
    std::string& v = variables_[f];
    v.resize(size);
    if (size && PositionedRead(dataOffset_ + offset, v.data(), size) != size)
        throwInvalid();
    // A text ends at its first zero byte, while a binary keeps all its bytes.
    if (fields_[f].type == typeSTRING && v.find('\0') != std::string::npos)
        v.resize(v.find('\0'));
    // Set last, so that after a failed read the next call tries again instead of returning a
    // half-filled value.
    variableLoaded_[f] = true;
    return &v;
}

const char* CBlokdbFile::GetSTRINGValue(std::string_view name)
{
    const int f = findField(name);
    if (f < 0 || current_ == 0xFFFFFFFFu || (fields_[f].type != typeSTRING && fields_[f].type != typeBINARY))
        return EmptyText;
    // For a binary field a caller that reads up to the terminator sees just the part before the
    // first zero byte; GetBINARYValue gives the length as well.
    return variable(f)->c_str();
}

QString CBlokdbFile::GetSTRINGText(std::string_view name)
{
    return vx::text::fromCp1250(QByteArray(GetSTRINGValue(name)));
}

const unsigned char* CBlokdbFile::GetBINARYValue(std::string_view name, std::uint32_t* length)
{
    // Cleared first, so that each early return, and an exception too, leaves a length of 0.
    if (length)
        *length = 0;
    const int f = findField(name);
    if (f < 0 || current_ == 0xFFFFFFFFu)
        return nullptr;
    // Fields of fixed size are given as their raw bytes, in the file's byte order. The pointer
    // leads into record_, whose contents the next loaded record replaces.
    if (fields_[f].type != typeSTRING && fields_[f].type != typeBINARY) {
        if (length)
            *length = slotSize(fields_[f].type);
        return record_.data() + fields_[f].offset;
    }
    const std::string* v = variable(f);
    if (length)
        *length = static_cast<std::uint32_t>(v->size());
    // An empty value gives a pointer that is not null with length 0, which tells it from an
    // unknown field or no loaded record.
    return reinterpret_cast<const unsigned char*>(v->data());
}

QString CBlokdbFile::GetFieldName(int index) const
{
    if (index < 0 || index >= GetFieldCount())
        return {};
    // Latin-1 suffices, since readLayout let through printable ASCII alone.
    return QString::fromLatin1(fields_[index].name);
}

CBlokdbFile::FieldType CBlokdbFile::GetFieldType(int index) const
{
    if (index < 0 || index >= GetFieldCount())
        return typeNone;
    return fields_[index].type;
}

// Needs no loaded record, so a caller can use it to learn whether a field exists.
CBlokdbFile::FieldType CBlokdbFile::GetFieldType(std::string_view name) const
{
    const int f = findField(name);
    return f < 0 ? typeNone : fields_[f].type;
}
