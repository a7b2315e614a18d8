#pragma once
// Copies, moves, deletes and renames files and folders given as lists of names, in the manner
// of the shell's file operation: wildcards (* and ?) in the last component of a source, one
// target folder or one target per source, a question before replacing or deleting unless
// FOF_NOCONFIRMATION, an error box unless FOF_NOERRORUI. Operations return 0 for success,
// otherwise an error code (2 not found, 5 access denied, 112 disk full, 113 source and target
// are the same, 183 already exists, 1223 cancelled by the user).

#include "mapengine/lxapp/LXAppExport.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class QWidget;

class LXAPP_EXPORT CShellFileOp {
public:
    enum Operation : std::uint32_t { FO_MOVE = 1, FO_COPY = 2, FO_DELETE = 3, FO_RENAME = 4 };
    enum Flags : std::uint16_t {
        FOF_MULTIDESTFILES = 0x1,
        FOF_SILENT = 0x4,
        FOF_RENAMEONCOLLISION = 0x8,
        FOF_NOCONFIRMATION = 0x10,
        FOF_ALLOWUNDO = 0x40,
        FOF_FILESONLY = 0x80,
        FOF_NOCONFIRMMKDIR = 0x200,
        FOF_NOERRORUI = 0x400
    };
    enum Result : long {
        ResultOk = 0,
        ResultNotFound = 2,
        ResultAccessDenied = 5,
        ResultDiskFull = 112,
        ResultSameFile = 113,
        ResultExists = 183,
        ResultCancelled = 1223
    };

    // The shell operation record; the two lists are zero-separated names ending in two zeros.
    struct SHFILEOPSTRUCT {
        QWidget* hwnd = nullptr;
        std::uint32_t wFunc = 0;
        const char* pFrom = nullptr;
        const char* pTo = nullptr;
        std::uint16_t fFlags = 0;
        int fAnyOperationsAborted = 0;
        void* hNameMappings = nullptr;
        const char* lpszProgressTitle = nullptr;
    };

    CShellFileOp();
    CShellFileOp(const CShellFileOp& other);
    CShellFileOp& operator=(const CShellFileOp& other);
    // Sets everything up and runs the operation at once (1 move, 2 copy, 3 delete, 4 rename;
    // any other code runs nothing); the result is not kept.
    CShellFileOp(QWidget* owner, std::uint32_t operation, const QString& source, const QString& target,
                 std::uint16_t flags, const QString& title);
    virtual ~CShellFileOp();

    long CopyFiles();
    long DeleteFiles();
    long MoveFiles();
    long RenameFiles();

    // list non-zero: the target list, else the source list.
    void AddFile(int list, const QString& name);
    void ClearFiles(int list);
    void SetMaxCount(int list, std::uint32_t size);
    QStringList GetFiles(int list) const;

    void SetTitle(const QString& title);
    void SetParent(QWidget* owner) { m_FileOp.hwnd = owner; }
    void SetFlags(std::uint16_t flags) { m_FileOp.fFlags = flags; }
    std::uint16_t GetFlags() const { return m_FileOp.fFlags; }
    bool AnyOperationsAborted() const { return m_FileOp.fAnyOperationsAborted != 0; }

private:
    struct List {
        char*& buffer;
        char*& position;
        std::uint32_t& allocated;
        std::uint32_t& used;
    };
    List list(int which);
    void copyFrom(const CShellFileOp& other);
    void freeAll();
    void syncRecord();
    long run(std::uint32_t operation);

    std::uint32_t m_nSourceAllocated = 0;
    std::uint32_t m_nTargetAllocated = 0;
    std::uint32_t m_nSourceUsed = 0;
    std::uint32_t m_nTargetUsed = 0;
    SHFILEOPSTRUCT m_FileOp;
    char* m_pTarget = nullptr;
    char* m_pSource = nullptr;
    char* m_pSourcePosition = nullptr;
    char* m_pTargetPosition = nullptr;
    char* m_pTitle = nullptr;
};
