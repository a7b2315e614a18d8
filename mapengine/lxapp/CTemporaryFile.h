#pragma once
// A temporary file that exists only while it is open: created with mode 0600 in the
// temporary-files folder and removed from the folder at once, so that it disappears whatever
// way the process ends. Its name and path read as empty.

#include "mapengine/lxapp/LXAppExport.h"

#include "platform/file/File.h"

class LXAPP_EXPORT CTemporaryFile : public vx::file::File {
public:
    // Creates and opens a new temporary file for reading and writing; when that fails the
    // object holds no file and the first read or write throws.
    CTemporaryFile();
    explicit CTemporaryFile(int handle) : File(handle) {}
    CTemporaryFile(const QString& fileName, unsigned openFlags) : File(fileName, openFlags) {}
    ~CTemporaryFile() override;

    static const char* GetRuntimeClassName() { return "CTemporaryFile"; }
};
