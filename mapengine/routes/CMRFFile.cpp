/*
 * Opens the main network file, accepts it only if its signature and version match, and serves
 * positioned reads. Header check and reads take the same recursive lock, so a read cannot fall
 * inside a sequence that another thread protects with Lock.
 */
#include "mapengine/routes/CMRFFile.h"
#include "mapengine/routes/MRFRecords.h"

#include <QFile>

#include <cstring>

// The hex escape ends at the L; a letter from A to F there would be taken into it.
const char CMRFFile::Signature[31] = "Main RoutePlanner File \xA9Lomaxa";

CMRFFile::CMRFFile() = default;

CMRFFile::~CMRFFile()
{
    Abort();
}

int CMRFFile::Open(const char* path)
{
    if (!path)
        return 0;
    if (!vx::file::File::Open(QFile::decodeName(path), modeRead | shareDenyNone | typeBinary))
        return 0;
    int ok = 0;
    try {
        ok = CheckHeader();
    } catch (const vx::file::FileException&) {
        ok = 0;
    }
    if (!ok)
        Abort();
    return ok;
}

int CMRFFile::CheckHeader()
{
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    // Zeroed and one byte longer than the read, so strcmp finds a terminator even after a short
    // read.
    char text[sizeof(Signature)] = {};
    Seek(0, begin);
    Read(text, sizeof(Signature) - 1);
    if (std::strcmp(text, Signature) != 0)
        return 0;
    unsigned char version[4] = {};
    if (Read(version, 4) != 4)
        return 0;
    return ReadLE32(version) == Version ? 1 : 0;
}

std::uint32_t CMRFFile::ReadAt(void* buffer, std::uint32_t position, std::uint32_t count)
{
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    return static_cast<std::uint32_t>(PositionedRead(position, buffer, count));
}
