// Opening and reading dBASE tables, their memo files and production indexes.

#include "platform/codebase/Expression.h"
#include "platform/codebase/tableinternal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <locale.h>
#include <new>
#include <strings.h>

namespace vx::codebase {

namespace {

// Upper limit, inclusive, on what readFile will load: 1 << 31 is 2,147,483,648 bytes, or 2 GiB.
// Tables, memo files and indexes are all held in memory whole, so the limit applies to each of
// them.
constexpr std::size_t MaxFileSize = std::size_t(1) << 31;

// Seeks to the end to learn the size, then reads everything in one call. False covers a file that
// can't be opened, a failed size query (tellg gives -1), an oversized file, lack of memory and a
// short read. An empty file succeeds with an empty buffer, so callers check the size themselves.
bool readFile(const std::string& path, std::vector<unsigned char>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || std::size_t(size) > MaxFileSize)
        return false;
    in.seekg(0);
    try {
        out.resize(std::size_t(size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return size == 0 || bool(in.read(reinterpret_cast<char*>(out.data()), size));
}

// Little-endian read with no bounds check; the caller must already know that at + 1 lies inside
// the buffer. Bytes 0x41 0x01 give 0x0141, or 321.
unsigned u16(const std::vector<unsigned char>& d, std::size_t at)
{
    return unsigned(d[at]) | unsigned(d[at + 1]) << 8;
}

std::uint32_t u32(const std::vector<unsigned char>& d, std::size_t at)
{
    // Each byte is widened to 32 unsigned bits before shifting, so a top byte of 0x80 or more
    // doesn't run into the sign bit of an int.
    return std::uint32_t(d[at]) | std::uint32_t(d[at + 1]) << 8 | std::uint32_t(d[at + 2]) << 16 |
           std::uint32_t(d[at + 3]) << 24;
}

// The path with another extension; `alt` the extension in capitals (files of either spelling).
std::string withExtension(const std::string& path, const char* ext)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot counts as the start of an extension only after the last slash. "data/cust.dbf" becomes
    // "data/cust" plus ext, while "data.v1/cust" keeps its directory name and simply gets ext
    // appended.
    const std::string base =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
    return base + ext;
}

bool readCompanion(const std::string& path, const char* lower, const char* upper,
                   std::vector<unsigned char>& out)
{
    return readFile(withExtension(path, lower), out) || readFile(withExtension(path, upper), out);
}

// Fills the table's counts and field list from the header bytes and rejects layouts that would let
// later reads leave the buffer. Record and field access elsewhere does no bounds checks of its own
// and relies on these.
bool parseHeader(Table& t)
{
    const auto& d = t.data;
    if (d.size() < 33)
        return false;
    const int version = d[0] & 0x07;
    if (version != 3 && version != 4)
        return false;
    t.count = long(u32(d, 4));
    t.headerLength = u16(d, 8);
    t.recordLength = u16(d, 10);
    if (t.headerLength < 33 || t.headerLength > d.size() || t.recordLength < 1)
        return false;
    // Field descriptors are 32 bytes each, start at byte 32 and end at a 0x0D byte. Offsets start
    // at 1 because byte 0 of a record is the deletion flag: fields of length 10 and 8 land at 1
    // and 11, and the record must then be at least 19 bytes long.
    std::size_t at = 32;
    unsigned offset = 1;
    while (at < t.headerLength && d[at] != 0x0D) {
        if (at + 32 > t.headerLength)
            return false;
        auto f = std::make_unique<Field>();
        f->table = &t;
        const char* name = reinterpret_cast<const char*>(&d[at]);
        // A name may fill all 11 bytes without a terminating zero, hence the bounded length.
        f->name.assign(name, strnlen(name, 11));
        f->type = char(d[at + 11]);
        f->length = d[at + 16];
        f->decimals = d[at + 17];
        f->offset = int(offset);
        if (f->name.empty() || f->length == 0 || !std::strchr("CNFLDM", f->type))
            return false;
        offset += unsigned(f->length);
        t.fields.push_back(std::move(f));
        at += 32;
    }
    // Reaching headerLength means the 0x0D terminator was never found, so the descriptors can't be
    // trusted to be complete.
    if (at >= t.headerLength || t.fields.empty() || offset > t.recordLength)
        return false;
    // Widened to 64 bits so that a large record count can't wrap the product and pass the test.
    // This check keeps Table::record inside data for the numbers 1 to count.
    const unsigned long long need =
        (unsigned long long)t.headerLength + (unsigned long long)t.count * t.recordLength;
    return need <= d.size();
}

// A table without an 'M' field needs no memo file and succeeds at once. With one, a missing memo
// file makes the whole open fail.
bool openMemo(Table& t)
{
    if (std::none_of(t.fields.begin(), t.fields.end(), [](const auto& f) { return f->type == 'M'; }))
        return true;
    if (!readCompanion(t.path, ".dbt", ".DBT", t.memo) || t.memo.size() < 512)
        return false;
    const unsigned char version = t.data[0];
    // Bit 0x08 of the version byte selects the dBASE IV layout: 0x8B has it and gives 4, 0x83
    // lacks it and gives 3. Only kind 4 reads its block size from the memo header; sizes below 32
    // fall back to 512.
    t.memoKind = version == 0x83 ? 3 : (version & 0x08) ? 4 : 3;
    if (t.memoKind == 4) {
        const unsigned block = u16(t.memo, 20);
        t.memoBlock = block >= 32 ? block : 512;
    }
    return true;
}

} // namespace

locale_t cLocale()
{
    // Created once on first use and kept for the life of the process, so callers must not free it.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

double parseNumber(const char* text, char** end)
{
    // Parsing with the C locale keeps the dot as decimal separator. Under a process locale that
    // uses a comma, plain strtod would stop at the dot and read "1.5" as 1.
    return strtod_l(text ? text : "", end, cLocale());
}

void setError(Engine* engine, int code)
{
    if (engine)
        engine->errorCode = code;
}

// Turns a place in the current order into a record number. With a tag whose order is {3, 1, 2},
// pos 0 is record 3; without a tag it is record 1. Zero is free to mean end of file because record
// numbers start at 1.
long Table::current() const
{
    if (pos < 0 || pos >= count)
        return 0;
    return tag ? tag->order[std::size_t(pos)] : pos + 1;
}

std::string rawValue(const Field& field)
{
    const Table& t = *field.table;
    const long n = t.current();
    // At end of file the blanks keep the field's full width, so callers get the same length as for
    // a real record.
    if (n == 0)
        return std::string(std::size_t(field.length), ' ');
    return std::string(reinterpret_cast<const char*>(t.record(n)) + field.offset, std::size_t(field.length));
}

// The field's own bytes in the record hold a decimal block number, and the text sits in the memo
// file at that block. A blank or zero number means no memo and sets no error; a number pointing
// outside the file or at a malformed block sets e4data. All these cases return an empty string.
std::string memoOf(Field& field)
{
    Table& t = *field.table;
    if (field.type != 'M' || t.memo.empty())
        return std::string();
    const std::string raw = rawValue(field);
    char* end = nullptr;
    const unsigned long block = std::strtoul(raw.c_str(), &end, 10);
    if (block == 0)
        return std::string();
    // Block 5 with 1024-byte blocks starts at byte 5120; the dBASE III layout uses 512-byte blocks
    // throughout.
    const unsigned long long at = (unsigned long long)block * (t.memoKind == 4 ? t.memoBlock : 512);
    const auto& m = t.memo;
    if (at >= m.size()) {
        setError(t.engine, e4data);
        return std::string();
    }
    // This layout stores no length: the text runs to the first 0x1A byte, or to the end of the
    // file if there is none.
    if (t.memoKind == 3) {
        const auto begin = m.begin() + std::ptrdiff_t(at);
        const auto stop = std::find(begin, m.end(), 0x1A);
        return std::string(begin, stop);
    }
    if (at + 8 > m.size() || m[at] != 0xFF || m[at + 1] != 0xFF || m[at + 2] != 0x08 || m[at + 3] != 0x00) {
        setError(t.engine, e4data);
        return std::string();
    }
    // The stored length includes the 8-byte block header, so 20 means 12 bytes of text. A value
    // below 8 would wrap the subtraction at the end.
    const std::uint32_t length = u32(m, std::size_t(at) + 4);
    if (length < 8 || at + length > m.size()) {
        setError(t.engine, e4data);
        return std::string();
    }
    return std::string(reinterpret_cast<const char*>(&m[at + 8]), length - 8);
}

int initEngine(Engine* engine, void*, int, int)
{
    if (!engine)
        return e4info;
    *engine = Engine{};
    // The assignment above has reset every other member to its default, so settings on the engine
    // must be made after this call, not before.
    engine->initialised = 1;
    return 0;
}

int quitEngine(Engine* engine)
{
    // Open tables are left alone and still need closeTable; only further openTable calls are
    // refused.
    if (!engine)
        return e4info;
    engine->initialised = 0;
    return 0;
}

void clearError(Engine* engine)
{
    setError(engine, 0);
}

// Returns a table the caller owns and must release with closeTable, or null. The unique_ptr frees
// the half-built table on each failing path, and openTables is raised only once nothing more can
// fail.
Table* openTable(Engine* engine, const char* fileName)
{
    if (!engine || !engine->initialised || !fileName || !*fileName) {
        setError(engine, e4info);
        return nullptr;
    }
    auto t = std::make_unique<Table>();
    t->engine = engine;
    t->path = fileName;
    const std::size_t slash = t->path.find_last_of('/');
    // The search starts at the last slash, so a dot in a directory name doesn't count:
    // "data.v1/cust" becomes "data.v1/cust.dbf".
    if (t->path.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos)
        t->path += ".dbf";
    if (!readFile(t->path, t->data)) {
        // With errOpen off, a file that can't be read is reported by the null result alone and
        // errorCode keeps its earlier value.
        if (engine->errOpen)
            setError(engine, e4open);
        return nullptr;
    }
    if (!parseHeader(*t) || !openMemo(*t)) {
        setError(engine, e4data);
        return nullptr;
    }
    t->pos = 0;
    ++engine->openTables;
    return t.release();
}

int closeTable(Table* table)
{
    if (!table)
        return e4info;
    // The table writes to its engine here, so the engine must outlive it. Deleting the table also
    // destroys its fields, index and tags, and with them the text buffers handed out.
    if (table->engine && table->engine->openTables > 0)
        --table->engine->openTables;
    delete table;
    return 0;
}

Engine* tableEngine(Table* table)
{
    return table ? table->engine : nullptr;
}

namespace {

// The tag's keys: its expression evaluated for every record, then sorted.
bool buildKeys(Table& t, Tag& tag)
{
    Expression* e = parseExpression(&t, tag.expression.c_str(), nullptr);
    if (!e)
        return false;
    tag.numeric = expressionKind(e) == 'N';
    const long saved = t.pos;
    const Tag* savedTag = t.tag;
    // Without a tag, pos + 1 is the record number, so the loop below visits the records in
    // physical order while the expression reads the current one. Both tag and pos are put back at
    // the end.
    t.tag = nullptr;
    std::vector<long> order(std::size_t(t.count));
    if (tag.numeric)
        tag.numbers.resize(std::size_t(t.count));
    else
        tag.texts.resize(std::size_t(t.count));
    for (long i = 0; i < t.count; ++i) {
        t.pos = i;
        order[std::size_t(i)] = i + 1;
        if (tag.numeric)
            tag.numbers[std::size_t(i)] = expressionNumber(e);
        else
            tag.texts[std::size_t(i)] = expressionText(e);
    }
    freeExpression(e);
    // Only the record numbers are sorted; keys stay at index record - 1. Keys {5, 2, 5} give the
    // order {2, 1, 3}, and the stable sort is what keeps records 1 and 3 in record order.
    std::stable_sort(order.begin(), order.end(), [&](long a, long b) {
        return tag.numeric ? tag.numbers[std::size_t(a - 1)] < tag.numbers[std::size_t(b - 1)]
                           : tag.texts[std::size_t(a - 1)] < tag.texts[std::size_t(b - 1)];
    });
    tag.order = std::move(order);
    t.tag = const_cast<Tag*>(savedTag);
    t.pos = saved;
    return true;
}

} // namespace

// Takes only tag names and expressions from the .mdx file and builds the keys afresh from the
// loaded records. A second call returns the index already built. A companion that can't be read
// gives null without setting an error, while a malformed one sets e4data.
Index* openIndex(Table* table, const char*)
{
    if (!table)
        return nullptr;
    if (table->index)
        return table->index.get();
    std::vector<unsigned char> d;
    if (!readCompanion(table->path, ".mdx", ".MDX", d))
        return nullptr;
    if (d.size() < 544 || d[0] != 2) {
        setError(table->engine, e4data);
        return nullptr;
    }
    const unsigned entry = d[26] ? d[26] : 32;
    const unsigned tags = u16(d, 28);
    // Checking the whole descriptor array here lets the loop read each entry without further
    // tests.
    if (entry < 32 || tags > 47 || 544 + std::size_t(entry) * tags > d.size()) {
        setError(table->engine, e4data);
        return nullptr;
    }
    auto index = std::make_unique<Index>();
    index->table = table;
    const long saved = table->current();
    for (unsigned i = 0; i < tags; ++i) {
        const std::size_t at = 544 + std::size_t(entry) * i;
        const unsigned long long header = (unsigned long long)u32(d, at) * 512;
        // 244 is the expression's start at 24 plus its longest length of 220, so the read below
        // stays inside the buffer.
        if (header + 244 > d.size()) {
            setError(table->engine, e4data);
            return nullptr;
        }
        auto tag = std::make_unique<Tag>();
        tag->index = index.get();
        const char* name = reinterpret_cast<const char*>(&d[at + 4]);
        tag->name.assign(name, strnlen(name, 11));
        const char* expr = reinterpret_cast<const char*>(&d[header + 24]);
        tag->expression.assign(expr, strnlen(expr, 220));
        if (tag->name.empty() || !buildKeys(*table, *tag)) {
            setError(table->engine, e4data);
            return nullptr;
        }
        index->tags.push_back(std::move(tag));
    }
    // Attached only after every tag succeeded; an earlier return drops the partial index and
    // leaves the table without one.
    table->index = std::move(index);
    (void)saved;
    return table->index.get();
}

// Matches names without regard to case. It finds nothing until openIndex has attached an index,
// and then reports e4tagName as for an unknown name.
Tag* tagOf(Table* table, const char* name)
{
    if (table && name && table->index)
        for (const auto& tag : table->index->tags)
            if (strcasecmp(tag->name.c_str(), name) == 0)
                return tag.get();
    setError(table ? table->engine : nullptr, e4tagName);
    return nullptr;
}

int selectTag(Table* table, Tag* tag)
{
    if (!table)
        return e4info;
    // The record must be noted before the tag changes, because pos means a different record in
    // each order. With the order {3, 1, 2}, record 1 moves from pos 0 to pos 1, and the table
    // stays on the same record. A null tag returns to physical order.
    const long record = table->current();
    table->tag = tag;
    if (record == 0)
        table->pos = table->count;
    else if (!tag)
        table->pos = record - 1;
    else
        table->pos = long(std::find(tag->order.begin(), tag->order.end(), record) - tag->order.begin());
    return 0;
}

int seekNumber(Table* table, double key)
{
    if (!table || !table->tag) {
        setError(table ? table->engine : nullptr, e4info);
        return e4info;
    }
    Tag& tag = *table->tag;
    if (!tag.numeric) {
        table->pos = table->count;
        return r4eof;
    }
    // Finds the first key not below the one sought. With keys 2, 5, 5, 9, seeking 5 gives pos 1
    // and r4success, 6 gives pos 3 and r4after, and 10 gives pos 4, which is end of file.
    const auto it = std::lower_bound(tag.order.begin(), tag.order.end(), key,
                                     [&](long r, double k) { return tag.numbers[std::size_t(r - 1)] < k; });
    table->pos = long(it - tag.order.begin());
    if (it == tag.order.end())
        return r4eof;
    return tag.numbers[std::size_t(*it - 1)] == key ? r4success : r4after;
}

long recordCount(Table* table)
{
    return table ? table->count : -1;
}

int goTop(Table* table)
{
    if (!table)
        return e4info;
    table->pos = 0;
    return table->count > 0 ? r4success : r4eof;
}

int skip(Table* table, long records)
{
    if (!table)
        return e4info;
    if (table->pos >= table->count)
        return r4eof;
    const long to = table->pos + records;
    if (to < 0) {
        table->pos = 0;
        return r4eof;
    }
    // Clamped so that pos never exceeds count: with 10 records, moving 5 on from pos 8 gives 10,
    // the end-of-file place.
    table->pos = std::min(to, table->count);
    return table->pos >= table->count ? r4eof : r4success;
}

int goRecord(Table* table, long record)
{
    if (!table)
        return e4info;
    if (record < 1 || record > table->count)
        return r4entry;
    // With a tag selected, the record's place has to be searched for in the key order. A number
    // out of range has already returned, leaving the position unchanged.
    table->pos = table->tag ? long(std::find(table->tag->order.begin(), table->tag->order.end(), record) -
                                   table->tag->order.begin())
                            : record - 1;
    return r4success;
}

long recordNumber(Table* table)
{
    return table ? table->current() : 0;
}

double position(Table* table)
{
    if (!table || table->count == 0)
        return 0.0;
    if (table->pos >= table->count)
        return 1.0;
    // The first place maps to 0 and the last to 1: pos 2 of 5 records gives 2 / 4 = 0.5. A single
    // record is handled apart to avoid dividing by zero.
    return table->count == 1 ? 0.0 : double(table->pos) / double(table->count - 1);
}

int eof(Table* table)
{
    // A null table counts as ended, so a loop that runs until eof stops at once.
    return !table || table->pos >= table->count;
}

Field* fieldOf(Table* table, const char* name)
{
    if (table && name)
        for (const auto& f : table->fields)
            if (strcasecmp(f->name.c_str(), name) == 0)
                return f.get();
    setError(table ? table->engine : nullptr, e4fieldName);
    return nullptr;
}

char fieldType(Field* field)
{
    return field ? field->type : '\0';
}

const char* fieldName(Field* field)
{
    return field ? field->name.c_str() : "";
}

const char* fieldText(Field* field)
{
    if (!field)
        return "";
    // The returned pointer refers to the field's own buffer and holds until the next fieldText on
    // the same field or until the table is closed. Padding blanks are kept.
    field->text = rawValue(*field);
    return field->text.c_str();
}

double fieldDouble(Field* field)
{
    if (!field)
        return 0.0;
    const std::string raw = rawValue(*field);
    if (field->type == 'L')
        return std::strchr("TtYy", raw[0]) && raw[0] ? 1.0 : 0.0;
    return parseNumber(raw.c_str());
}

long fieldLong(Field* field)
{
    const double v = fieldDouble(field);
    // Clamped to the 32-bit range even where long is wider, and before the cast, since converting
    // an out-of-range double is undefined. Values in range lose their fraction: -2.7 gives -2.
    if (v >= 2147483647.0)
        return 2147483647L;
    if (v <= -2147483648.0)
        return -2147483647L - 1;
    return long(v);
}

int fieldLength(Field* field)
{
    return field ? field->length : 0;
}

unsigned memoLength(Field* field)
{
    if (!field)
        return 0;
    return unsigned(memoOf(*field).size());
}

const char* memoText(Field* field)
{
    if (!field)
        return "";
    // Kept in a buffer separate from fieldText's, so the two results for one field don't overwrite
    // each other.
    field->memo = memoOf(*field);
    return field->memo.c_str();
}

// The list is a ring in which lastNode->next is the first item, so one pointer reaches both ends.
// A null `before` appends at the end. The list links the caller's items and doesn't own them.
void listAddAfter(List* list, Link* before, Link* item)
{
    if (!list || !item)
        return;
    if (list->count == 0 || !list->lastNode) {
        item->next = item->prev = item;
        list->lastNode = item;
        list->count = 1;
        return;
    }
    if (!before)
        before = list->lastNode;
    item->prev = before;
    item->next = before->next;
    // Must run before the next line, which overwrites the only link to the old successor.
    before->next->prev = item;
    before->next = item;
    if (before == list->lastNode)
        list->lastNode = item;
    ++list->count;
}

Link* listPrev(List* list, Link* item)
{
    if (!list || !list->lastNode)
        return nullptr;
    if (!item)
        return list->lastNode;
    // The ring has no null links, so the walk ends by recognising the first item; listNext does
    // the same with the last. Passing null starts from the respective end.
    return item == list->lastNode->next ? nullptr : item->prev;
}

Link* listNext(List* list, Link* item)
{
    if (!list || !list->lastNode)
        return nullptr;
    if (!item)
        return list->lastNode->next;
    return item == list->lastNode ? nullptr : item->next;
}

void listRemove(List* list, Link* item)
{
    if (!list || !item || list->count == 0)
        return;
    if (list->selected == item)
        list->selected = nullptr;
    if (list->count == 1) {
        list->lastNode = nullptr;
        list->count = 0;
    } else {
        item->prev->next = item->next;
        item->next->prev = item->prev;
        if (list->lastNode == item)
            list->lastNode = item->prev;
        --list->count;
    }
    // The item's links are cleared but the item isn't freed. A loop that removes items has to
    // fetch the next one first.
    item->next = item->prev = nullptr;
}

} // namespace vx::codebase
