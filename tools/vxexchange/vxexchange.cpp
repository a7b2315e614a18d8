// vxexchange: runs one exchange definition of a firm database, as the program's periodic transfer
// and request reading run it, without the program's windows.
//
//   vxexchange run --db FIRM.mdb --def K --date yyyy-mm-dd [--towns FILE]
//
// The firm is opened as "Con" and is the current database of the definition's target macro. The
// run copies the definition's files, loads it for the date and runs it. Every message box goes to
// the error output as "box CAPTION: TEXT" and is answered with its default button. --towns gives
// the municipality file (the loader's format) whose positions address-book rows get.

#include "vexmain/app/exchangehooks.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TBussinessManager.h"
#include "vexmain/engine/TObecIniThead.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/win/MessageBox.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QTextStream>

#include <memory>

namespace {

const char* Usage = "usage: vxexchange run --db FIRM.mdb --def K --date yyyy-mm-dd [--towns FILE]\n";

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args[0] != QLatin1String("run") || args.size() % 2 != 1) {
        err << Usage;
        return 2;
    }
    QString firm, towns;
    QDate date;
    int key = 0;
    bool haveKey = false;
    for (int i = 1; i < args.size(); i += 2) {
        const QString& option = args[i];
        const QString& value = args[i + 1];
        if (option == QLatin1String("--db"))
            firm = value;
        else if (option == QLatin1String("--def"))
            key = value.toInt(&haveKey);
        else if (option == QLatin1String("--date"))
            date = QDate::fromString(value, Qt::ISODate);
        else if (option == QLatin1String("--towns"))
            towns = value;
        else {
            err << Usage;
            return 2;
        }
    }
    if (firm.isEmpty() || !haveKey || !date.isValid()) {
        err << Usage;
        return 2;
    }
    if (!QFileInfo(firm).isFile()) {
        err << QStringLiteral("Databáze firmy %1 neexistuje.\n").arg(firm);
        return 2;
    }
    auto lists = std::make_unique<TTownLists>();
    if (!towns.isEmpty() && !TObecIniThead::ReadFile(towns, *lists)) {
        err << QStringLiteral("Soubor obcí %1 nelze otevřít.\n").arg(towns);
        return 2;
    }

    vx::win::setAnswerer([&err](const vx::win::MessageBoxCall& call) {
        err << "box " << call.caption << ": " << call.text << "\n";
        err.flush();
        return vx::win::defaultAnswer(call.flags);
    });
    TMainManager manager;
    MainManager = &manager;
    InstallInOutManager(manager);
    manager.GetBussinessManager()->Publish(std::move(lists));
    TInOutManager& controller = *manager.GetInOutManager();
    const QString path = QFileInfo(firm).absoluteFilePath();
    const QString con = QStringLiteral("Con");
    manager.CreateConnection(con);
    manager.SetConnectionProperty(con, QStringLiteral("ConnectionString"),
                                  TInOutManager::BuildConnectionString(path));
    if (manager.SetConnectionProperty(con, QStringLiteral("Connected"), QStringLiteral("1")) != 1) {
        err << QStringLiteral("Databázi firmy %1 nelze otevřít.\n").arg(firm);
        MainManager = nullptr;
        return 2;
    }
    controller.FirmDatabasePath = path;
    controller.FirmFileName = QFileInfo(path).fileName();
    InstallExchangeHooks(controller);
    controller.RunExchangeDefinition(key, date);
    manager.DeleteConnection(con);
    MainManager = nullptr;
    return 0;
}
