#pragma once
// The whole of a file that may hold at most a given number of bytes: the file's size is asked
// first and a larger file refused unread; then only what is there is read, so a small file takes
// little memory whatever the bound.

#include <QByteArray>
#include <QString>

namespace vx::text {

struct BoundedFile {
    enum Status { Read, CannotOpen, TooLarge, CannotRead };
    Status status = Read;
    QByteArray bytes;
    // Why the file was not read, without its name ("soubor je větší než 64 MiB"); empty when read.
    QString reason;
    // The same as a sentence that names the file ("Soubor X je větší než 64 MiB a nečte se.").
    QString message;

    bool ok() const { return status == Read; }
};

// Reads the file at path. A file that is not a plain one (a pipe) or that grows meanwhile is read
// on in pieces until its end or until it passes maxBytes.
BoundedFile readBoundedFile(const QString& path, qint64 maxBytes);

// The bound as the messages show it: "64 MiB" for whole mebibytes, else "1000 bajtů".
QString boundText(qint64 maxBytes);

} // namespace vx::text
