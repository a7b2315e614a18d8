#pragma once
// A fake xdg-email first on PATH for its lifetime: it records its arguments (NUL-separated),
// refuses an empty option value as xdg-email does (exit 1), else ends with the exit code it was given.
// Without a script (missing()) PATH holds only an empty folder, so no xdg-email is found at all.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace vx::test {

class FakeXdgEmail {
public:
    explicit FakeXdgEmail(int exitCode = 0, bool present = true) : saved_(qgetenv("PATH"))
    {
        if (present) {
            QFile script(dir_.filePath(QStringLiteral("xdg-email")));
            script.open(QIODevice::WriteOnly);
            script.write("#!/bin/sh\n: > '" + log().toLocal8Bit() +
                         "'\n"
                         "for a in \"$@\"; do printf '%s\\0' \"$a\" >> '" +
                         log().toLocal8Bit() +
                         "'; done\n"
                         // Like xdg-email itself: an option's value may not be empty.
                         "while [ $# -gt 0 ]; do case $1 in --subject|--body|--attach|--cc|--bcc)\n"
                         "  [ -n \"$2\" ] || { echo \"xdg-email: text argument missing for $1 option\" >&2; "
                         "exit 1; }; shift 2 ;; *) shift ;; esac; done\n"
                         "echo 'xdg-email: no mail client' >&2\n"
                         "exit " +
                         QByteArray::number(exitCode) + "\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", dir_.path().toLocal8Bit() + (present ? ":" + saved_ : QByteArray()));
    }
    static FakeXdgEmail missing() { return FakeXdgEmail(0, false); }
    ~FakeXdgEmail() { qputenv("PATH", saved_); }
    FakeXdgEmail(FakeXdgEmail&&) = delete;

    QString log() const { return dir_.filePath(QStringLiteral("args")); }
    bool ran() const { return QFile::exists(log()); }
    // The arguments of the last run.
    QStringList arguments() const
    {
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList args;
        for (const QByteArray& a : file.readAll().split('\0'))
            args << QString::fromUtf8(a);
        args.removeLast(); // after the last NUL
        return args;
    }

private:
    QTemporaryDir dir_;
    QByteArray saved_;
};

} // namespace vx::test
