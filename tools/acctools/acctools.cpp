// acctools: sets up our accounting tool libraries in the settings store ($VEXLOR_REGISTRY_DIR).
//   acctools setup --kind K --root DIR   the data root of kind K (1 Money 2000SE, 2 Money S3)
//   acctools user --kind K NAME          adds the user or replaces the password, which is read
//                                        from the first line of standard input
// Only a salted hash of the password is stored. Exit code 0 done, 1 refused, 2 bad call.
#include "platform/accounting/ToolsSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>

using namespace vx::accounting;

namespace {

void print(FILE* to, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
}

int usage()
{
    print(stderr, QStringLiteral("Použití: acctools setup --kind K --root ADRESÁŘ | user --kind K JMÉNO\n"
                                 "  K: 1 Money 2000SE, 2 Money S3; heslo uživatele se čte ze standardního "
                                 "vstupu\n"));
    return 2;
}

int failure(const QString& message)
{
    print(stderr, QStringLiteral("acctools: %1\n").arg(message));
    return 1;
}

struct Call {
    int kind = 0;
    QString root;
    QStringList rest;
    bool ok = true;
};

Call parse(const QStringList& args)
{
    Call call;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if ((a == QLatin1String("--kind") || a == QLatin1String("--root")) && i + 1 < args.size()) {
            const QString value = args[++i];
            if (a == QLatin1String("--kind")) {
                bool number = false;
                call.kind = value.toInt(&number);
                if (!number || (call.kind != 1 && call.kind != 2))
                    call.ok = false;
            } else {
                call.root = value;
            }
        } else if (a.startsWith(QLatin1String("--"))) {
            call.ok = false;
        } else {
            call.rest << a;
        }
    }
    if (call.kind == 0)
        call.ok = false;
    return call;
}

// The first line of standard input without its line end.
QString readPassword()
{
    std::string line;
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

int setup(const Call& call)
{
    if (call.root.isEmpty() || !call.rest.isEmpty())
        return usage();
    const QString root = QDir::cleanPath(QFileInfo(call.root).absoluteFilePath());
    if (!SetToolsDataDir(call.kind, root))
        return failure(QStringLiteral("nastavení nelze uložit"));
    if (!QFileInfo(root).isDir())
        print(stderr, QStringLiteral("acctools: pozor, adresář %1 neexistuje\n").arg(root));
    print(stdout, QStringLiteral("%1\n").arg(root));
    return 0;
}

int user(const Call& call)
{
    if (!call.root.isEmpty() || call.rest.size() != 1 || call.rest[0].isEmpty())
        return usage();
    const QString password = readPassword();
    if (password.isEmpty())
        return failure(QStringLiteral("heslo nebylo zadáno (čte se ze standardního vstupu)"));
    try {
        if (!SetToolsUser(call.kind, call.rest[0], password))
            return failure(QStringLiteral("uživatele nelze uložit"));
    } catch (const std::runtime_error&) {
        return failure(QStringLiteral("heslo nelze zabezpečit"));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    const Call call = parse(args);
    if (!call.ok)
        return usage();
    if (command == QLatin1String("setup"))
        return setup(call);
    if (command == QLatin1String("user"))
        return user(call);
    return usage();
}
