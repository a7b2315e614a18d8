#pragma once
// Accessor of one section of the program's settings key under one root. Callers create one for
// a piece of work, read or write a few named values and delete it. Reads never raise: a missing
// value (or one of another type) gives -1 for flags and integers and "" for texts.

#include "platform/registry/Registry.h"

#include <QString>

#include <memory>

class TSetingManager {
public:
    // The program key; a section's key is this followed by the section's sub-path.
    static constexpr const char* ProgramKey = "\\software\\Korvana Software\\Vexlor";

    // SubPath with its leading backslash ("\\MainSeting"); RootFlag 0 current user,
    // 1 local machine, any other value the current user.
    TSetingManager(const QString& SubPath, int RootFlag);
    ~TSetingManager();
    TSetingManager(const TSetingManager&) = delete;
    TSetingManager& operator=(const TSetingManager&) = delete;

    // Section operations. The trailing Flag of the reads has no effect.
    int ReadBool(const QString& Name, int Flag = 0);
    int ReadInteger(const QString& Name, int Flag = 0);
    QString ReadString(const QString& Name, int Flag = 0);
    bool ValueExists(const QString& Name, int Flag = 0);
    void WriteBool(const QString& Name, unsigned char Value);
    void WriteInteger(const QString& Name, int Value);
    void WriteString(const QString& Name, const QString& Value);

    // Operations on a full key path below the object's root.
    void WriteKeyInteger(const QString& Key, const QString& Name, int Value);
    void WriteIntegerUnderKey(const QString& Name, const QString& Key, int Value);
    int ReadKeyInteger(const QString& Name, const QString& Key, int Flag = 0);
    // RootFlag 0 first switches the object to the current user, for this and later operations.
    bool KeyValueExists(const QString& Name, const QString& Key, int RootFlag, int Flag = 0);
    void WriteKeyString(const QString& Key, const QString& Name, const QString& Value);
    void WriteKeyBinary(const QString& Key, const QString& Name, const void* Buffer, int Length);

private:
    QString SectionKey() const;
    template <class F>
    auto ReadUnder(const QString& Key, const QString& Name, F Read, decltype(Read()) Missing);
    template <class F> void WriteUnder(const QString& Key, F Write);

    std::unique_ptr<vx::registry::Accessor> Registry;
    QString SubPath;
};
