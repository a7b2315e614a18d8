#pragma once
// The main network file: its header check and positioned reads of area blocks, shared by every
// area of one network and every thread that searches it.

#include "mapengine/routes/RoutesExport.h"
#include <cstdint>
#include <mutex>

#include "platform/file/File.h"

class ROUTES_EXPORT CMRFFile : public vx::file::File {
public:
    // The 30 signature bytes (Windows-1250, no terminating zero) and the only version read.
    static const char Signature[31];
    static constexpr std::uint32_t Version = 2;
    static constexpr std::uint32_t HeaderSize = 34;

    CMRFFile();
    ~CMRFFile() override;

    using vx::file::File::Open;
    // Opens the file for reading and checks its header; 1 on success, else 0 with the file closed.
    virtual int Open(const char* path);
    // Reads count bytes at the absolute position as one step under the lock; returns the bytes
    // read (fewer at the end of the file). Read errors are thrown as vx::file::FileException.
    virtual std::uint32_t ReadAt(void* buffer, std::uint32_t position, std::uint32_t count);

    // For callers that run their own Seek and Read sequence on the file.
    void Lock() { m_Lock.lock(); }
    void Unlock() { m_Lock.unlock(); }

protected:
    int CheckHeader();

private:
    std::recursive_mutex m_Lock;
};
