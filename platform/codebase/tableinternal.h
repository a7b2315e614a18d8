#pragma once
// The engine's own records behind the handles of CodeBase.h.

#include "platform/codebase/CodeBase.h"

#include <locale.h>
#include <memory>
#include <string>
#include <vector>

namespace vx::codebase {

struct Field {
    Table* table = nullptr;
    std::string name;
    char type = 'C';
    int length = 0;
    int decimals = 0;
    int offset = 0;   // in the record, after the deletion flag
    std::string text; // buffers of the texts handed out
    std::string memo;
};

struct Tag {
    Index* index = nullptr;
    std::string name;
    std::string expression;
    bool numeric = false;
    std::vector<long> order; // record numbers in key order (equal keys in record order)
    std::vector<double> numbers;
    std::vector<std::string> texts;
};

struct Index {
    Table* table = nullptr;
    std::vector<std::unique_ptr<Tag>> tags;
};

struct Table {
    Engine* engine = nullptr;
    std::string path;
    std::vector<unsigned char> data;
    std::vector<unsigned char> memo;
    int memoKind = 0; // 3 dBASE III, 4 dBASE IV
    unsigned memoBlock = 512;
    long count = 0;
    unsigned headerLength = 0;
    unsigned recordLength = 0;
    std::vector<std::unique_ptr<Field>> fields;
    std::unique_ptr<Index> index;
    Tag* tag = nullptr;
    long pos = 0; // place in the current order, 0-based; == count: end of file
    const unsigned char* record(long number) const
    {
        return data.data() + headerLength + std::size_t(number - 1) * recordLength;
    }
    long current() const; // the current record number, 0 at end of file
};

// The field's bytes in the current record (blanks at end of file).
std::string rawValue(const Field& field);
std::string memoOf(Field& field);
void setError(Engine* engine, int code);
// The C locale, for numbers written and read with a dot.
locale_t cLocale();

} // namespace vx::codebase
