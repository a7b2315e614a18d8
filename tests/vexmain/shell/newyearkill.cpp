// A new year cut short, for the tests of what it leaves:
//   newyearkill SOURCE TARGET STEP   makes TARGET the new year of SOURCE and kills itself
//                                    (SIGKILL) once step STEP is done
#include "vexmain/shell/firmfiles.h"

#include <QCoreApplication>
#include <QString>

#include <csignal>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const int killAt = std::atoi(argv[3]);
    const bool made = MakeNewYearDatabase(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                                          [killAt](int step) {
                                              if (step == killAt)
                                                  std::raise(SIGKILL);
                                          });
    return made ? 0 : 1;
}
