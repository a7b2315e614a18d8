// The postcode locator: the position of a postcode in the sorted postcode file "pcd.pcd" of the
// folder in "Kartovia 9.0\Afd" "DataPath".

#include "mapengine/lxuseful/utility.h"
#include "mapengine/mapview/MapWin.h"
#include "mapengine/mapview/waitcursor.h"
#include "platform/registry/Registry.h"
#include "platform/win/MessageBox.h"

#include <QFile>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// readRecord uses the first 15 bytes: two integers at offsets 0 and 4, then up to seven postcode
// characters at 8.
constexpr std::uint32_t RecordSize = 31;
constexpr std::int32_t NoPosition = 99999999;

// The single open file and the record last read, shared by the exports through locator().
// InitPCDLocator sets file and count, searches move the record fields, and closeLocator resets
// everything.
struct Locator {
    std::FILE* file = nullptr;
    std::uint32_t count = 0;
    std::uint32_t current = 0;
    std::int32_t first = 0, second = 0;
    std::string text; // the current record's postcode, a blank before its last three characters
};

Locator& locator()
{
    static Locator l;
    return l;
}

std::int32_t i32(const unsigned char* p)
{
    return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                        std::uint32_t(p[3]) << 24);
}

// Reads record n (1-based) as the current record; false on a short read.
bool readRecord(Locator& l, std::uint32_t n)
{
    unsigned char r[RecordSize];
    // Record n follows the four-byte count, so record 3 starts at 4 + 31 * 2 = 66. On failure the
    // previous current record stays as it was.
    if (n < 1 || n > l.count || std::fseek(l.file, long(4 + RecordSize * (n - 1)), SEEK_SET) != 0 ||
        std::fread(r, 1, RecordSize, l.file) != RecordSize)
        return false;
    l.current = n;
    l.first = i32(r);
    l.second = i32(r + 4);
    std::string code(reinterpret_cast<const char*>(r + 8), strnlen(reinterpret_cast<const char*>(r + 8), 7));
    // "AB12CD" becomes "AB1 2CD". Searched text needs the same blank, because it is compared with
    // this form.
    if (code.size() > 3)
        code.insert(code.size() - 3, 1, ' ');
    l.text = std::move(code);
    return true;
}

// A string that ends first sorts first, so "AB1" against "AB1 2CD" gives -1. With a length,
// equality over that many characters is enough for 0.
int compareNoCase(const std::string& a, const std::string& b, std::size_t length = std::string::npos)
{
    for (std::size_t i = 0; i < length; ++i) {
        const bool endA = i >= a.size(), endB = i >= b.size();
        if (endA || endB)
            return endA && endB ? 0 : endA ? -1 : 1;
        const int ca = std::tolower((unsigned char)a[i]), cb = std::tolower((unsigned char)b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return 0;
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && compareNoCase(text, prefix, prefix.size()) == 0;
}

// Leaves the first record whose text starts with t current (or the record where the search
// ended); false when there is no record or a read fails.
bool search(Locator& l, const std::string& t)
{
    if (!l.file || l.count == 0)
        return false;
    std::uint32_t lo = 1, hi = l.count;
    // Narrows until lo and hi are neighbours. With 8 records and a prefix first found in record 6,
    // the probes are 4, 6 and 5, ending with lo 5 and hi 6. An exact match ends the loop early.
    while (lo + 1 < hi) {
        const std::uint32_t mid = (lo + hi) / 2;
        if (!readRecord(l, mid))
            return false;
        const int c = compareNoCase(t, l.text);
        if (c == 0) {
            hi = mid;
            break;
        }
        if (c < 0)
            hi = mid;
        else
            lo = mid;
    }
    // The loop probes only records above lo, so record 1 has not been read yet and needs its own
    // test.
    if (lo == 1) {
        if (!readRecord(l, 1))
            return false;
        if (startsWith(l.text, t))
            hi = 1;
    }
    if (!readRecord(l, hi))
        return false;
    bool back = false;
    // Several records can share the prefix, so this walks back to the first of them. With matches
    // in 6 to 9 and a start at 8, it reads 7, 6 and 5, and the step below returns to 6.
    while (startsWith(l.text, t) && l.current > 1) {
        if (!readRecord(l, l.current - 1))
            return false;
        back = true;
    }
    if (back && !startsWith(l.text, t) && !readRecord(l, l.current + 1))
        return false;
    return true;
}

// Null gives an empty string. Blanks and tabs go from both ends only; those inside stay.
std::string trimmed(const char* text)
{
    std::string s = text ? text : "";
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t b = 0, e = s.size();
    while (b < e && blank(s[b]))
        ++b;
    while (e > b && blank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// Also usable when no file is open. The reset clears the file pointer, on which the lookups test
// before searching.
void closeLocator()
{
    Locator& l = locator();
    if (l.file)
        std::fclose(l.file);
    l = Locator{};
}

// The searched record's position when its text is the postcode and it has one.
BOOL lookUp(const char* postcode, std::int32_t* x, std::int32_t* y)
{
    Locator& l = locator();
    const std::string t = trimmed(postcode);
    bool found;
    {
        MapWaitCursor wait;
        found = !t.empty() && search(l, t);
    }
    // The search may stop on a neighbour or a mere prefix match, so the whole text is compared:
    // "AB1" does not accept "AB1 2CD". Both values must be NoPosition for a record to count as
    // unplaced.
    if (!found || compareNoCase(l.text, t) != 0 || (l.first == NoPosition && l.second == NoPosition))
        return 0;
    if (x)
        *x = l.first;
    if (y)
        *y = l.second;
    return 1;
}

} // namespace

extern "C" {

BOOL InitPCDLocator(HWND owner)
{
    closeLocator();
    QWidget* parent = owner ? vx::win::windowWidget(owner) : nullptr;
    const auto value = vx::registry::readValue(vx::registry::Root::LocalMachine,
                                               QStringLiteral("SOFTWARE\\Lomaxa\\Kartovia 9.0\\Afd"),
                                               QStringLiteral("DataPath"));
    QByteArray folder;
    // The cut at 259 bytes leaves room in path for a separator, the seven characters of the file
    // name and the final zero.
    if (value && value->type == vx::registry::ValueType::String)
        folder = QFile::encodeName(value->text).left(259);
    if (folder.isEmpty()) {
        vx::win::messageBox(parent, QStringLiteral("Cannot find data files"), QStringLiteral("Error"),
                            vx::win::MB_OK | vx::win::MB_ICONWARNING);
        return 0;
    }
    char path[300] = {};
    std::memcpy(path, folder.constData(), std::size_t(folder.size()));
    BackSlash(path, 1);
    std::strcat(path, "pcd.pcd");
    Locator& l = locator();
    l.file = std::fopen(path, "rb");
    if (!l.file) {
        vx::win::messageBox(parent, QStringLiteral("Cannot open file %1.").arg(QFile::decodeName(path)),
                            QStringLiteral("Error"), vx::win::MB_OK);
        return 0;
    }
    unsigned char head[4];
    if (std::fread(head, 1, 4, l.file) != 4 || std::fseek(l.file, 0, SEEK_END) != 0) {
        closeLocator();
        return 0;
    }
    // The announced count, bounded by the records that the file holds.
    const long size = std::ftell(l.file);
    // A file of 100 bytes holds (100 - 4) / 31 = 3 records, so an announced 1000 becomes 3. A
    // failed ftell gives 0.
    const std::uint32_t held = size >= 4 ? std::uint32_t((size - 4) / long(RecordSize)) : 0;
    l.count = std::min(std::uint32_t(i32(head)), held);
    return 1;
}

BOOL QuitPCDLocator()
{
    closeLocator();
    return 1;
}

// The text is used untrimmed. The result 1 means that the search ran to its end; the current
// record need not match.
BOOL NajdiPCD(const char* postcode)
{
    Locator& l = locator();
    if (!l.file || !postcode)
        return 0;
    MapWaitCursor wait;
    return search(l, postcode) ? 1 : 0;
}

// This also closes a file opened earlier with InitPCDLocator, so FindPostcode then returns 0 until
// the next InitPCDLocator.
BOOL FindOnePostcode(HWND owner, const char* postcode, std::int32_t* x, std::int32_t* y)
{
    if (!InitPCDLocator(owner))
        return 0;
    const BOOL found = lookUp(postcode, x, y);
    closeLocator();
    return found;
}

BOOL FindPostcode(const char* postcode, std::int32_t* x, std::int32_t* y)
{
    if (!locator().file)
        return 0;
    return lookUp(postcode, x, y);
}

} // extern "C"
