#pragma once
// Access to one key of the shared settings store at a time, by a path of the form
// "HKEY_CURRENT_USER\Software\..." (the root's letter case is free). Text values travel as
// Windows-1250 bytes, numbers as 4 little-endian bytes. Results: non-zero for success.

#include "mapengine/lxapp/CLXString.h"
#include "mapengine/lxapp/LXAppExport.h"

#include "platform/registry/Registry.h"

#include <cstdint>

inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;

class LXAPP_EXPORT CRegistry {
public:
    enum TRegPathRelativity { Base = 0, Current = 1, BaseItself = 2, Absolute = 3 };

    CRegistry();
    virtual ~CRegistry();
    CRegistry(const CRegistry&) = delete;
    CRegistry& operator=(const CRegistry&) = delete;

    virtual int DeleteValue(const QString& valueName);
    // Deletes the key of the current path (it must have no sub-keys); the current path then is
    // the parent's.
    virtual int DeleteKey();
    virtual int GetNextValue(char* name, std::uint32_t nameSize, std::uint32_t* type, void* data,
                             std::uint32_t* dataSize);
    virtual int GetFirstValue(char* name, std::uint32_t nameSize, std::uint32_t* type, void* data,
                              std::uint32_t* dataSize);
    virtual int GetNextSubKey(char* name, std::uint32_t nameSize);
    virtual int GetFirstSubKey(char* name, std::uint32_t nameSize);
    // Reads a value into a buffer of `size` bytes; 0 when it is missing or does not fit.
    virtual int GetValue(const QString& valueName, void* data, std::uint32_t size);
    // The same; *size gives the buffer's size and receives the value's size (also when the
    // buffer is too small or null).
    virtual int GetValue(const QString& valueName, void* data, std::uint32_t* size);
    // Types REG_SZ and REG_EXPAND_SZ (text up to the first zero), REG_DWORD (4 bytes) and
    // REG_BINARY.
    virtual int SetValue(const QString& valueName, std::uint32_t type, const void* data, std::uint32_t size);
    virtual int PathGoUp();
    virtual int SetCurrentPath(const CLXString& path, TRegPathRelativity relativity);
    virtual int SetBasePath(const CLXString& path);

    // Text values as QString (stored in Windows-1250 like every text of this class).
    int GetStringValue(const QString& valueName, QString& text);
    int SetStringValue(const QString& valueName, const QString& text);

    const CLXString& GetCurrentPath() const { return m_strCurrentPath; }
    const CLXString& GetBasePath() const { return m_strBasePath; }
    bool IsKeyOpen() const { return m_Key.open; }

protected:
    virtual int CloseTheKey();
    virtual int OpenTheKey();

private:
    struct OpenKey {
        bool open = false;
        bool readOnly = false;
        vx::registry::Root root = vx::registry::Root::CurrentUser;
        QString subKey;
    };
    int enumerateValue(char* name, std::uint32_t nameSize, std::uint32_t* type, void* data,
                       std::uint32_t* dataSize);
    int enumerateSubKey(char* name, std::uint32_t nameSize);

    OpenKey m_Key;
    std::uint32_t m_nSubKeyIndex = 0;
    std::uint32_t m_nValueIndex = 0;
    CLXString m_strCurrentPath;
    CLXString m_strBasePath;
};
