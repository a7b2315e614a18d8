#pragma once
// A line of the process's /proc/self/status in kB ("VmRSS", "VmHWM", "RssAnon"); -1 when it
// cannot be read.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace vx::bench {

inline long StatusKb(const char* Name)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(Name) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace vx::bench
