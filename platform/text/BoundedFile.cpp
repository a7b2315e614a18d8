/*
 * Reads a file into memory up to a byte limit and reports failures as a status with two Czech
 * texts. readBoundedFile first reads as much as the reported size, then goes on in pieces until
 * the end, so a size that is wrong or zero, as for a pipe, does not get round the limit.
 */
#include "platform/text/BoundedFile.h"

#include "platform/text/CzechFormat.h"

#include <QFile>

namespace vx::text {

namespace {

BoundedFile failed(BoundedFile::Status status, const QString& reason, const QString& message)
{
    return BoundedFile{status, {}, reason, message};
}

} // namespace

QString boundText(qint64 maxBytes)
{
    constexpr qint64 mebibyte = 1024 * 1024;
    // 67108864 gives "64 MiB"; 1572864 leaves a remainder and is shown in bytes, as is 0, which
    // the first test keeps out.
    if (maxBytes >= mebibyte && maxBytes % mebibyte == 0)
        return QStringLiteral("%1 MiB").arg(maxBytes / mebibyte);
    return countText(maxBytes, "bajt", "bajty", "bajtů");
}

BoundedFile readBoundedFile(const QString& path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(BoundedFile::CannotOpen, file.errorString(),
                      QStringLiteral("Soubor %1 nelze otevřít (%2).").arg(path, file.errorString()));
    const auto tooLarge = [&] {
        const QString bound = boundText(maxBytes);
        return failed(BoundedFile::TooLarge, QStringLiteral("soubor je větší než %1").arg(bound),
                      QStringLiteral("Soubor %1 je větší než %2 a nečte se.").arg(path, bound));
    };
    const auto cannotRead = [&] {
        return failed(BoundedFile::CannotRead, file.errorString(),
                      QStringLiteral("Soubor %1 nelze přečíst (%2).").arg(path, file.errorString()));
    };
    const qint64 size = file.size();
    if (size > maxBytes)
        return tooLarge();
    BoundedFile result;
    result.bytes.resize(qsizetype(size));
    qint64 have = 0;
    while (have < size) {
        const qint64 got = file.read(result.bytes.data() + have, size - have);
        if (got < 0)
            return cannotRead();
        if (got == 0)
            break;
        have += got;
    }
    // If the file shrank, the unread tail of the buffer goes, so later pieces join directly onto
    // the bytes read.
    result.bytes.truncate(qsizetype(have));
    // What the size did not show, in pieces; a plain file that did not grow ends at once.
    QByteArray piece;
    for (;;) {
        if (piece.isEmpty())
            piece.resize(64 * 1024);
        const qint64 got = file.read(piece.data(), piece.size());
        if (got < 0)
            return cannotRead();
        if (got == 0)
            break;
        // Checked before appending, so the result never exceeds the bound: with a limit of 100,
        // exactly 100 bytes pass and one more is refused.
        if (result.bytes.size() + got > maxBytes)
            return tooLarge();
        result.bytes.append(piece.constData(), qsizetype(got));
    }
    return result;
}

} // namespace vx::text
