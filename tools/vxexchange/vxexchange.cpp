// vxexchange: runs one exchange definition of a firm database, as the program's periodic transfer
// and request reading run it, without the program's windows; or reads one requests XML document
// for a definition, as a run of its file or queue reads it.
//
//   vxexchange run --db FIRM.mdb --def K --date yyyy-mm-dd [--towns FILE] [--periodic N]
//   vxexchange xml --db FIRM.mdb --def K [--towns FILE] DOCUMENT.xml
//
// The firm is opened as "Con" and is the current database of the definition's target macro. The
// run copies the definition's files, loads it for the date and runs it; xml loads the definition
// for today (its mode counts) and reads the document, which must lie in the workstation's requests
// folder as a run's file does (by default "Prenos" of the data folder). Every message box goes to the error
// output as "box CAPTION: TEXT" and is answered with its default button; the exit code of xml is 1 when a box
// told an error. --towns gives the municipality file (the loader's format) whose positions address-book rows
// get. --periodic runs the definition as the main window's periodic transfer does, committing
// batches of N documents (0: batches by time); a failure goes to the error output as
// "periodic: TEXT" with the exit code 1.

#include "vexmain/app/exchangehooks.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/engine/TBussinessManager.h"
#include "vexmain/engine/TObecIniThead.h"
#include "vexmain/exchange/TInportDB.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/periodicrun.h"

#include "platform/ado/Error.h"
#include "platform/text/Clock.h"
#include "platform/win/MessageBox.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTextStream>

#include <memory>

namespace {

const char* Usage =
    "usage: vxexchange run --db FIRM.mdb --def K --date yyyy-mm-dd [--towns FILE] [--periodic N]\n"
    "       vxexchange xml --db FIRM.mdb --def K [--towns FILE] DOCUMENT.xml\n";

// The document read for the definition under the exchange guard; 2 when there is no definition.
int readDocument(int key, const QString& document, QTextStream& err)
{
    const TExchangeGuard guard;
    bool defined = false;
    try {
        QSqlQuery row = MainManager->DataVexlor->ConnectionsList->GetConnection(QStringLiteral("Con"))
                            ->select(QStringLiteral("select klic from imex where klic=:key"),
                                     {{QStringLiteral("key"), key}});
        defined = row.next();
    } catch (const vx::ado::Error& e) {
        err << e.message() << "\n";
        return 2;
    }
    if (!defined) {
        err << QStringLiteral("Definice přenosu %1 neexistuje.\n").arg(key);
        return 2;
    }
    TInportDB engine;
    engine.LoadExchangeDefinition(key, vx::clock::now().date());
    engine.ReadRequestsXml(key, QFileInfo(document).absoluteFilePath());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    const bool xml = !args.isEmpty() && args[0] == QLatin1String("xml");
    QString document;
    if (xml && args.size() % 2 == 0)
        document = args.takeLast();
    if (args.isEmpty() || (args[0] != QLatin1String("run") && !xml) || args.size() % 2 != 1) {
        err << Usage;
        return 2;
    }
    QString firm, towns;
    QDate date;
    int key = 0;
    bool haveKey = false;
    int batch = -1; // -1: no periodic run
    for (int i = 1; i < args.size(); i += 2) {
        const QString& option = args[i];
        const QString& value = args[i + 1];
        if (option == QLatin1String("--db"))
            firm = value;
        else if (option == QLatin1String("--def"))
            key = value.toInt(&haveKey);
        else if (option == QLatin1String("--date") && !xml)
            date = QDate::fromString(value, Qt::ISODate);
        else if (option == QLatin1String("--towns"))
            towns = value;
        else if (option == QLatin1String("--periodic") && !xml && value.toInt() >= 0)
            batch = value.toInt();
        else {
            err << Usage;
            return 2;
        }
    }
    if (firm.isEmpty() || !haveKey || (xml ? document.isEmpty() : !date.isValid())) {
        err << Usage;
        return 2;
    }
    if (xml && !QFileInfo(document).isFile()) {
        err << QStringLiteral("Dokument %1 neexistuje.\n").arg(document);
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

    bool errorTold = false;
    vx::win::setAnswerer([&err, &errorTold](const vx::win::MessageBoxCall& call) {
        if ((call.flags & vx::win::MB_ICONMASK) == vx::win::MB_ICONERROR)
            errorTold = true;
        err << "box " << call.caption << ": " << call.text << "\n";
        err.flush();
        return vx::win::defaultAnswer(call.flags);
    });
    TMainManager manager;
    MainManager = &manager;
    InstallInOutManager(manager);
    TBussinessManager::Of(manager.GetBussinessManager())->Publish(std::move(lists));
    TInOutManager& controller = *manager.GetInOutManager();
    const QString path = QFileInfo(firm).absoluteFilePath();
    const QString con = QStringLiteral("Con");
    manager.DataVexlor->CreateConnection(con);
    manager.DataVexlor->SetConnectionProperty(con, QStringLiteral("ConnectionString"),
                                              TInOutManager::BuildConnectionString(path));
    if (manager.DataVexlor->SetConnectionProperty(con, QStringLiteral("Connected"), QStringLiteral("1")) !=
        1) {
        err << QStringLiteral("Databázi firmy %1 nelze otevřít.\n").arg(firm);
        MainManager = nullptr;
        return 2;
    }
    controller.FirmDatabasePath = path;
    controller.FirmFileName = QFileInfo(path).fileName();
    InstallExchangeHooks(controller);
    int code = 0;
    if (xml) {
        code = readDocument(key, document, err);
    } else if (batch >= 0) {
        controller.ExchangeRunFactory = [batch] {
            auto* engine = new TInportDB;
            engine->BatchDocuments = batch;
            return engine;
        };
        const TPeriodicRunScope periodic;
        try {
            controller.RunExchangeDefinition(key, date);
        } catch (const std::exception& e) {
            err << "periodic: " << QString::fromUtf8(e.what()) << "\n";
            code = 1;
        }
    } else {
        controller.RunExchangeDefinition(key, date);
    }
    manager.DataVexlor->DeleteConnection(con);
    MainManager = nullptr;
    return code != 0 ? code : xml && errorTold ? 1 : 0;
}
