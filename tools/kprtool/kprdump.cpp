// kprdump FILE: prints a layout file's component stream as text ("object Sestava: TSestava" ...
// "end"), as the class library's converter prints it.
#include "platform/report/Stream.h"
#include "platform/report/StreamText.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "použití: kprdump SOUBOR.kpr\n");
        return 2;
    }
    QString error;
    const auto root = vx::report::readResourceFile(args[1], &error);
    if (!root) {
        std::fprintf(stderr, "kprdump: %s\n", qUtf8Printable(error));
        return 1;
    }
    const QByteArray text = vx::report::streamToText(*root);
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
