#pragma once
// A read-only table file: records of named, typed fields with sorted indexes on integer fields.
// The format is described in README.md beside this file. Reads that meet a damaged file raise
// vx::file::FileException.

#include "platform/file/File.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class CBlokdbFile : public vx::file::File {
public:
    enum FieldType : std::uint8_t {
        typeNone = 0,
        typeBYTE = 1,
        typeWORD = 2,
        typeDWORD = 3,
        typeINT = 4,
        typeFLOAT = 5,
        typeDOUBLE = 6,
        typeSTRING = 7,
        typeBINARY = 8
    };
    // The one open mode: reading, shared with other readers.
    static constexpr int modeReadShared = 1;

    CBlokdbFile();
    ~CBlokdbFile() override;

    // Non-zero on success; 0 when the file cannot be opened, is not a table file or is damaged.
    int Open(const QString& path, int mode);
    void Close() override;

    // Opens the index on the named field; a non-zero flag keeps the whole index in memory.
    // Non-zero when the table has that index.
    int OpenIndex(std::string_view fieldName, int preload);
    // Makes the named index current (opening it when needed). Non-zero on success.
    int SetCurrentIndex(std::string_view fieldName);
    // Makes the first record whose current-index key equals the key current; 0 when none has
    // it (or no index is current), and the current record stays as it was.
    int Seek(std::uint32_t key);
    // Makes record number `record` (from 0) current; 0 past the end. The flag is not used.
    int SetCurrentRecord(std::uint32_t record, int flag = 0);

    std::uint32_t GetRecordsCount() const { return recordCount_; }
    // The current record's number, 0xFFFFFFFF when there is none.
    std::uint32_t GetCurrentRecordNumber() const { return current_; }

    // Field values of the current record; a field the table does not have reads 0 or "".
    std::uint8_t GetBYTEValue(std::string_view name);
    std::uint16_t GetWORDValue(std::string_view name);
    std::uint32_t GetDWORDValue(std::string_view name);
    std::int32_t GetINTValue(std::string_view name);
    float GetFLOATValue(std::string_view name);
    double GetDOUBLEValue(std::string_view name);
    // The zero-terminated Windows-1250 text; owned by the table and valid until the current
    // record changes. Never null.
    const char* GetSTRINGValue(std::string_view name);
    // The same text decoded.
    QString GetSTRINGText(std::string_view name);
    // The field's bytes, owned by the table and valid until the current record changes; null
    // for a missing field. `length` receives the number of bytes.
    const unsigned char* GetBINARYValue(std::string_view name, std::uint32_t* length = nullptr);

    // The field list, for tools.
    int GetFieldCount() const { return static_cast<int>(fields_.size()); }
    QString GetFieldName(int index) const;
    FieldType GetFieldType(int index) const;
    // The type of the named field, typeNone when the table does not have it.
    FieldType GetFieldType(std::string_view name) const;

private:
    struct Field {
        std::string name;
        FieldType type = typeNone;
        std::uint32_t offset = 0;
    };
    struct Index {
        int field = -1;
        std::uint64_t offset = 0;
        bool open = false;
        bool loaded = false;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;
    };
    struct Number {
        bool isFloat = false;
        std::int64_t integer = 0;
        double real = 0.0;
    };

    bool readLayout();
    void reset();
    int findField(std::string_view name) const;
    int findIndex(std::string_view name) const;
    Number number(std::string_view name);
    const std::string* variable(int field);
    std::pair<std::uint32_t, std::uint32_t> indexEntry(const Index& index, std::uint32_t position) const;
    [[noreturn]] void throwInvalid() const;

    std::vector<Field> fields_;
    std::unordered_map<std::string, int> byName_;
    std::vector<Index> indexes_;
    int currentIndex_ = -1;
    std::uint32_t recordCount_ = 0;
    std::uint32_t recordSize_ = 0;
    std::uint64_t recordsOffset_ = 0;
    std::uint64_t dataOffset_ = 0;
    std::uint64_t dataSize_ = 0;
    std::uint32_t current_ = 0xFFFFFFFFu;
    std::vector<unsigned char> record_;
    std::vector<std::string> variables_;
    std::vector<bool> variableLoaded_;
};
