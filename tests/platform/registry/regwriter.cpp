// A writer process for the store's tests, working on $VEXLOR_REGISTRY_DIR:
//   regwriter values PREFIX COUNT   writes dword values PREFIX0 .. PREFIX<COUNT-1> into Test\Shared
//   regwriter big SIZE              writes Test\Big as SIZE bytes of 1 and prints "1"; then writes it
//                                   as SIZE bytes of 2, printing "mid" and stopping halfway through
//                                   the file, to be killed there
#include "platform/registry/Registry.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

using namespace vx::registry;

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "values") == 0) {
        const QString prefix = QString::fromUtf8(argv[2]);
        const int count = std::atoi(argv[3]);
        for (int i = 0; i < count; ++i) {
            if (!writeDWord(Root::CurrentUser, QStringLiteral("Test\\Shared"), prefix + QString::number(i),
                            std::uint32_t(i))) {
                std::fprintf(stderr, "%s\n", qPrintable(lastError()));
                return 1;
            }
        }
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "big") == 0) {
        const int size = std::atoi(argv[2]);
        for (char generation : {'\1', '\2'}) {
            if (generation == '\2')
                setSaveObserver([](qint64 written, qint64 total) {
                    if (written >= total / 2) {
                        std::printf("mid\n");
                        std::fflush(stdout);
                        ::sleep(60);
                    }
                });
            if (!writeBinary(Root::CurrentUser, QStringLiteral("Test"), QStringLiteral("Big"),
                             QByteArray(size, generation))) {
                std::fprintf(stderr, "%s\n", qPrintable(lastError()));
                return 1;
            }
            std::printf("%d\n", int(generation));
            std::fflush(stdout);
        }
        return 0;
    }
    std::fprintf(stderr, "usage: regwriter values PREFIX COUNT | big SIZE\n");
    return 2;
}
