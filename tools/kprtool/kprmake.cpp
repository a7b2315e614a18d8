// kprmake TEXT OUT: writes the layout file that the text form describes (the reverse of
// kprdump).
#include "platform/report/Stream.h"
#include "platform/report/StreamText.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's own name counts as the first argument, so two operands make three. A wrong
    // count gives exit code 2, a failed step 1.
    if (args.size() != 3) {
        std::fprintf(stderr, "použití: kprmake TEXT.txt VÝSTUP.kpr\n");
        return 2;
    }
    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "kprmake: %s\n", qUtf8Printable(vx::report::cannotOpenFileMessage(args[1])));
        return 1;
    }
    QString error;
    // The whole text is parsed before the output file is touched, so a faulty text leaves an
    // existing layout file as it was.
    const auto root = vx::report::streamFromText(in.readAll(), &error);
    if (!root) {
        std::fprintf(stderr, "kprmake: %s: %s\n", qUtf8Printable(args[1]), qUtf8Printable(error));
        return 1;
    }
    if (!vx::report::writeResourceFile(args[2], *root, &error)) {
        std::fprintf(stderr, "kprmake: %s\n", qUtf8Printable(error));
        return 1;
    }
    return 0;
}
