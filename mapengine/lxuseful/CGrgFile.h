#pragma once
// A group file (.grg): a 32-byte header text, a u16 member count, 20-byte directory entries (name
// in 12 bytes, u32 offset, u32 size) and the members, each a whole graphic-file image. The
// directory is kept sorted by name, ignoring case, and searched by bisection; the file stays
// open so that consecutive members cost one seek and one read each.

#include "mapengine/lxuseful/LxUsefulExport.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <vector>

class LXUSEFUL_EXPORT CGrgFile {
public:
    static constexpr int HeaderSize = 32;
    static constexpr int EntrySize = 20;

    struct Member {
        char Name[13]; // zero-terminated, Windows-1250
        std::uint32_t Offset;
        std::uint32_t Size;
    };

    // Reads the directory; false when the file cannot be read or its directory runs past its end.
    bool Open(const QString& path);
    void Close();
    bool IsOpen() const { return m_file.isOpen(); }
    QString GetPath() const { return m_file.fileName(); }

    // The members, sorted by name ignoring case.
    const std::vector<Member>& GetMembers() const { return m_members; }
    // The index of the member of that name (any letter case), or -1.
    int Find(const char* name) const;
    // The member's image; false when it runs past the end of the file or cannot be read.
    bool ReadMember(int index, QByteArray& image);

private:
    QFile m_file;
    std::vector<Member> m_members;
};
