// The database-support installer: starts the package beside the program, waits until it has
// ended and ends with 0 when it succeeded, 1 otherwise.
#include "adoprep/TForm1.h"
#include "dbsupportpackage.h"

#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QDir>

#include <exception>

namespace {

// The program folder: $VEXLOR_PROGRAM_DIR, else the program's own folder.
QString ProgramFolder()
{
    const QString dir = qEnvironmentVariable("VEXLOR_PROGRAM_DIR");
    return dir.isEmpty() ? QCoreApplication::applicationDirPath() : dir;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    try {
        // Only the package delivered beside the program, never one found by name.
        TForm1 form(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("dbsupport-install")),
            QByteArray(DbSupportPackageSha256),
            QDir(ProgramFolder()).filePath(QStringLiteral("adoprep.log")));
        form.show();
        const int loop = app.exec();
        return loop == 0 && form.Done() ? form.ExitCode() : 1;
    } catch (const std::exception& e) {
        vx::win::messageBox(QString::fromLocal8Bit(e.what()), vx::win::CaptionError,
                            vx::win::MB_OK | vx::win::MB_ICONERROR);
        return 1;
    }
}
