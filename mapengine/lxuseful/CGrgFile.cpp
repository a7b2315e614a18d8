/*
 * Reads a group file's directory into memory and fetches single members on demand. Open must
 * succeed first; it sorts the entries with the same comparison that Find bisects by, and the two
 * must stay in step. An index from Find is meant for ReadMember and holds only until the next Open
 * or Close.
 */
#include "mapengine/lxuseful/CGrgFile.h"

#include "mapengine/lxuseful/grfbytes.h"
#include "mapengine/lxuseful/textcase.h"

#include <algorithm>
#include <cstring>

using namespace lxuseful;

namespace {

int compareNames(const char* a, const char* b)
{
    return compareNoCase(a, std::strlen(a), b, std::strlen(b));
}

} // namespace

bool CGrgFile::Open(const QString& path)
{
    Close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = m_file.read(HeaderSize + 2);
    if (head.size() != HeaderSize + 2) {
        Close();
        return false;
    }
    const std::uint16_t count = readU16(reinterpret_cast<const std::uint8_t*>(head.constData()) + HeaderSize);
    // The 16-bit count limits this read to 65,535 * 20 = 1,310,700 bytes.
    const QByteArray directory = m_file.read(qint64(count) * EntrySize);
    if (directory.size() != qint64(count) * EntrySize) {
        Close();
        return false;
    }
    m_members.resize(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        const auto* entry = reinterpret_cast<const std::uint8_t*>(directory.constData()) + i * EntrySize;
        Member& m = m_members[i];
        std::memcpy(m.Name, entry, 12);
        // A name may fill all 12 bytes without a terminator, so the 13th byte supplies one.
        m.Name[12] = 0;
        m.Offset = readU32(entry + 12);
        m.Size = readU32(entry + 16);
    }
    // Equal names keep their file order, though Find may return any of them.
    std::stable_sort(m_members.begin(), m_members.end(),
                     [](const Member& a, const Member& b) { return compareNames(a.Name, b.Name) < 0; });
    return true;
}

void CGrgFile::Close()
{
    if (m_file.isOpen())
        m_file.close();
    m_members.clear();
}

int CGrgFile::Find(const char* name) const
{
    if (!name)
        return -1;
    // An empty directory gives high = -1, so the loop is skipped.
    int low = 0, high = int(m_members.size()) - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int c = compareNames(m_members[std::size_t(middle)].Name, name);
        if (c == 0)
            return middle;
        if (c < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

bool CGrgFile::ReadMember(int index, QByteArray& image)
{
    image.clear();
    if (!m_file.isOpen() || index < 0 || std::size_t(index) >= m_members.size())
        return false;
    const Member& m = m_members[std::size_t(index)];
    // The sum is made in 64 bits; in 32 bits, offset 0xFFFFFFFF plus size 2 would wrap to 1 and
    // pass.
    if (std::uint64_t(m.Offset) + m.Size > std::uint64_t(m_file.size()) || !m_file.seek(m.Offset))
        return false;
    image = m_file.read(m.Size);
    if (image.size() != qint64(m.Size)) {
        image.clear();
        return false;
    }
    return true;
}
