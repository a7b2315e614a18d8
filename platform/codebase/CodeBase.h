#pragma once
// dBASE III and IV tables (.dbf) read through one engine record: character, numeric, float,
// logical, date and memo columns (.dbt memos of both kinds), the production index (.mdx: its
// tags are read from the file and their keys indexed in memory), navigation, column values and
// dBASE expressions over the columns, and the circular lists that the map window keeps its
// user objects in. Read-only; texts are Windows-1250 bytes. Every size, offset and count in a
// file is checked against the file before it is used; a bad file does not open.
//
// Results follow the engine's conventions: 0 success; r4after, r4eof for a seek or skip that
// found no record; a null pointer where a handle is asked for. Failures set the engine record's
// error code (e4 codes below) until clearError.

#include <cstdint>

#if defined(VX_CODEBASE_BUILD)
#define VX_CODEBASE_EXPORT __attribute__((visibility("default")))
#else
#define VX_CODEBASE_EXPORT
#endif

namespace vx::codebase {

struct Table;
struct Field;
struct Index;
struct Tag;
struct Expression;

// Results
constexpr int r4success = 0;
constexpr int r4after = 2; // a seek stopped at the next greater key
constexpr int r4eof = 3;   // past the last record
constexpr int r4entry = 5; // no such record

// Error codes
constexpr int e4open = -60;
constexpr int e4data = -80; // the file is not a valid table, memo or index file
constexpr int e4memory = -920;
constexpr int e4fieldName = -210;
constexpr int e4tagName = -330;
constexpr int e4expression = -400;
constexpr int e4info = -910; // a call with a null or closed handle

// The engine record. The four settings at its end are set by callers after initialisation.
struct Engine {
    int initialised = 0;
    int errorCode = 0;
    int openTables = 0;
    // Settings
    std::int32_t readOnly = 0;      // 1: tables are opened for reading only (always so here)
    std::int16_t errOpen = 1;       // 0: a table that cannot be opened leaves no error code
    std::int32_t compatibility = 0; // kept for callers (data-version switch), no effect on reading
    std::int32_t collating = 0;     // kept for callers (data-version switch), no effect on reading
};

// A circular doubly linked list: every item begins with a Link; the last item's next is the first.
struct Link {
    Link* next;
    Link* prev;
};
struct List {
    Link* lastNode = nullptr;
    Link* selected = nullptr;
    std::int32_t count = 0;
};

// Engine start (the two version constants are the callers' and are not checked) and stop.
VX_CODEBASE_EXPORT int initEngine(Engine* engine, void* reserved, int version, int second);
VX_CODEBASE_EXPORT int quitEngine(Engine* engine);
VX_CODEBASE_EXPORT void clearError(Engine* engine);

// Tables: opened by file name (".dbf" added when the name has no extension); null on failure.
VX_CODEBASE_EXPORT Table* openTable(Engine* engine, const char* fileName);
VX_CODEBASE_EXPORT int closeTable(Table* table);
// The engine the table was opened through.
VX_CODEBASE_EXPORT Engine* tableEngine(Table* table);
// The production index (the .mdx of the table's name); null when there is none.
VX_CODEBASE_EXPORT Index* openIndex(Table* table, const char* name);
// The tag of that name (ignoring case) of any opened index; null (error e4tagName) when absent.
VX_CODEBASE_EXPORT Tag* tagOf(Table* table, const char* name);
// Makes the tag the table's order (null: record order); the record position stays.
VX_CODEBASE_EXPORT int selectTag(Table* table, Tag* tag);
// Seeks the number as key of the selected tag: 0 found (the first record with that key
// becomes current), r4after (the next greater key is current), r4eof (no greater key).
VX_CODEBASE_EXPORT int seekNumber(Table* table, double key);

// Navigation, in the selected tag's order or in record order.
VX_CODEBASE_EXPORT long recordCount(Table* table);
VX_CODEBASE_EXPORT int goTop(Table* table);
VX_CODEBASE_EXPORT int skip(Table* table, long records);
VX_CODEBASE_EXPORT int goRecord(Table* table, long record); // 1-based record number
VX_CODEBASE_EXPORT long recordNumber(Table* table);
// The current record's place as a fraction: 0.0 at the first record, 1.0 at the last.
VX_CODEBASE_EXPORT double position(Table* table);
VX_CODEBASE_EXPORT int eof(Table* table);

// Columns, by name ignoring case; null (error e4fieldName) when absent.
VX_CODEBASE_EXPORT Field* fieldOf(Table* table, const char* name);
VX_CODEBASE_EXPORT char fieldType(Field* field);
VX_CODEBASE_EXPORT const char* fieldName(Field* field);
// The current record's value as text of the column's full width (memo: its block number).
VX_CODEBASE_EXPORT const char* fieldText(Field* field);
// As a number (blank: 0; logical: 1 true; date: yyyymmdd).
VX_CODEBASE_EXPORT long fieldLong(Field* field);
VX_CODEBASE_EXPORT double fieldDouble(Field* field);
VX_CODEBASE_EXPORT int fieldLength(Field* field);
// A memo column's text (empty for none or another column kind) and its length.
VX_CODEBASE_EXPORT unsigned memoLength(Field* field);
VX_CODEBASE_EXPORT const char* memoText(Field* field);

// dBASE expressions: field references, number, text and logical literals, + - * /, comparisons
// (= <> # < > <= >= $), .AND. .OR. .NOT. and the functions UPPER LOWER TRIM RTRIM LTRIM ALLTRIM
// SUBSTR LEFT RIGHT LEN VAL STR ABS INT. Null when the text does not parse or its types do not
// fit (error e4expression).
VX_CODEBASE_EXPORT Expression* parseExpression(Table* table, const char* text, void* reserved);
// The logical value for the current record: 1 true, 0 false, below 0 when it is not logical.
VX_CODEBASE_EXPORT int expressionTrue(Expression* expression);
VX_CODEBASE_EXPORT void freeExpression(Expression* expression);

// A decimal number as the tables write it (a dot, whatever the process locale), leading blanks
// skipped; *end (when given) after the last character used, as strtod.
VX_CODEBASE_EXPORT double parseNumber(const char* text, char** end = nullptr);

// Circular lists.
VX_CODEBASE_EXPORT void listAddAfter(List* list, Link* before, Link* item); // before null: at the end
VX_CODEBASE_EXPORT Link* listPrev(List* list, Link* item); // null item: the last; null before the first
VX_CODEBASE_EXPORT Link* listNext(List* list, Link* item); // null item: the first; null after the last
VX_CODEBASE_EXPORT void listRemove(List* list, Link* item);

} // namespace vx::codebase
