/*
 * Reads one day's requests of one source from a firm database and prints them as an indented JSON
 * array. RunRead checks the arguments, the day, the firm file and the optional municipality file
 * before it sets up a TMainManager, so those failures return 2 with nothing to undo. It then
 * publishes the manager through the global MainManager, opens the firm as connection "Con", and
 * lets ReadRequestDocuments fill a local TDistribution. Requests lacking a coordinate go through
 * the municipality lookup before requestObject turns them into JSON. The connection and the global
 * pointer are released last, after the distribution is gone.
 */
#include "tools/vexengine/readcommand.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TBussinessManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TObecIniThead.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/engine/modeltypes.h"
#include "vexmain/engine/ui/requestreader.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/text/CzechFormat.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace vx::vexengine {

namespace {

const char* Usage = "usage: vexengine read --firm F.mdb --source K --day D.M.YYYY [--towns FILE]\n";

// The keys repeat the field names of TRouteStop, the form that EnginePlan::ReadRequests takes, so
// a renamed key would be an unknown field there. QJsonObject sorts its keys, so the order of this
// list doesn't show in the output.
QJsonObject requestObject(const TRouteStop& r)
{
    using vx::engine::formatDuration;
    return QJsonObject{
        {QStringLiteral("firma"), r.firma},
        {QStringLiteral("ulice"), r.ulice},
        {QStringLiteral("name"), r.name},
        {QStringLiteral("psc"), r.psc},
        {QStringLiteral("idx"), r.idx},
        {QStringLiteral("idy"), r.idy},
        {QStringLiteral("exadf"), r.exadf},
        {QStringLiteral("g"), r.g},
        {QStringLiteral("zdrzeni"), formatDuration(r.zdrzeni)},
        {QStringLiteral("timeod"), formatDuration(r.timeod)},
        {QStringLiteral("timedo"), formatDuration(r.timedo)},
        {QStringLiteral("datrozvozu"), r.datrozvozu},
        {QStringLiteral("iddoklad"), r.iddoklad},
        {QStringLiteral("cislo"), r.cislo},
        {QStringLiteral("kccelkem"), r.kccelkem},
        {QStringLiteral("zplatby"), r.zplatby},
        {QStringLiteral("roz"), r.roz},
    };
}

} // namespace

int RunRead(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QString firm, day, towns;
    int source = 0;
    // Tells a given source from a missing one, since 0 is a valid number: "--source 0" passes,
    // while "--source x" leaves this false and ends in the usage text.
    bool haveSource = false;
    // Options come in name and value pairs; with three arguments the second pass has i = 2 and no
    // value at 3, so the usage is printed.
    for (int i = 0; i < arguments.size(); i += 2) {
        if (i + 1 >= arguments.size()) {
            err << Usage;
            return 2;
        }
        const QString& option = arguments[i];
        const QString& value = arguments[i + 1];
        if (option == QLatin1String("--firm"))
            firm = value;
        else if (option == QLatin1String("--day"))
            day = value;
        else if (option == QLatin1String("--towns"))
            towns = value;
        else if (option == QLatin1String("--source"))
            source = value.toInt(&haveSource);
        else {
            err << Usage;
            return 2;
        }
    }
    if (firm.isEmpty() || day.isEmpty() || !haveSource) {
        err << Usage;
        return 2;
    }
    // The parsed date only serves as a check; the reading gets the text as typed.
    if (!vx::text::parseDate(day).isValid()) {
        err << QStringLiteral("Den \"%1\" není datum (d.m.rrrr).\n").arg(day);
        return 2;
    }
    if (!QFileInfo(firm).isFile()) {
        err << QStringLiteral("Databáze firmy %1 neexistuje.\n").arg(firm);
        return 2;
    }
    TTownLists lists;
    if (!towns.isEmpty() && !TObecIniThead::ReadFile(towns, lists)) {
        err << QStringLiteral("Soubor obcí %1 nelze otevřít.\n").arg(towns);
        return 2;
    }

    TMainManager manager;
    // Points to a local object, so each return below must clear it first.
    MainManager = &manager;
    InstallInOutManager(manager);
    const QString con = QStringLiteral("Con");
    manager.DataVexlor->CreateConnection(con);
    manager.DataVexlor->SetConnectionProperty(
        con, QStringLiteral("ConnectionString"),
        TInOutManager::BuildConnectionString(QFileInfo(firm).absoluteFilePath()));
    if (manager.DataVexlor->SetConnectionProperty(con, QStringLiteral("Connected"), QStringLiteral("1")) !=
        1) {
        err << QStringLiteral("Databázi firmy %1 nelze otevřít.\n").arg(firm);
        MainManager = nullptr;
        return 2;
    }

    int code = 0;
    {
        // This scope destroys the distribution while the connection and MainManager still exist.
        TDistribution distribution;
        // The distribution borrows these lists, so they are declared outside its scope. List 0 is
        // the general one and digit d uses list d + 1, for example digit 7 uses list 8.
        distribution.Obce = &lists.Lists[0];
        for (std::size_t d = 0; d < 10; ++d)
            distribution.ObceByDigit[d] = &lists.Lists[d + 1];
        TReadingChoice choice;
        choice.Source = source;
        choice.Day = day;
        choice.Operator = QStringLiteral("=");
        choice.Field = QStringLiteral("datum");
        choice.Options = TReadingOptions::Load();
        TInOutManager& controller = *manager.GetInOutManager();
        distribution.NumberCounter =
            ReadRequestDocuments(controller, choice, &distribution.Requests, distribution.NumberCounter,
                                 &distribution.Routes, &distribution, false);
        QJsonArray requests;
        for (TRouteStop* request : distribution.Requests.Items()) {
            // One missing coordinate is enough for the lookup, which must run before the fields
            // are copied into JSON.
            if (request->idx.isEmpty() || request->idy.isEmpty())
                controller.LocateMunicipality(request->name, request->psc, request, &distribution);
            requests.append(requestObject(*request));
        }
        out << QString::fromUtf8(QJsonDocument(requests).toJson(QJsonDocument::Indented));
    }
    manager.DataVexlor->DeleteConnection(con);
    MainManager = nullptr;
    return code;
}

} // namespace vx::vexengine
