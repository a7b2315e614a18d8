// The exchange engine: construction, the loaded definition, its connections and the municipality
// lookup. The run is in TInportDBRun.cpp.
#include "vexmain/exchange/TInportDB.h"

#include "vexmain/database/utilities.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/database/TObecList.h"
#include "vexmain/exchange/exchangetext.h"
#include "vexmain/shell/firmconnection.h"
#include "vexmain/exchange/exchangenames.h"

#include <algorithm>

using vx::exchange::EngineSource;
using vx::exchange::EngineTarget;

namespace {

// This dataset stays open while the whole tree of pairs is read, and Tab is opened and deleted for
// each pair meanwhile, so the two handles must differ.
const QString Open = QStringLiteral("Open");
const QString Tab = QStringLiteral("Tab");

// A dataset of the handle on "Con" over the query, opened.
void openOnFirm(const QString& handle, const QString& sql)
{
    MainManager->DataVexlor->CreateDataSet(handle);
    MainManager->DataVexlor->SetDataSetConnection(handle, FirmConnection, 1);
    MainManager->DataVexlor->SetDataSetProperty(handle, QStringLiteral("CommandText"), sql);
    // Activating runs the query, so the connection and the command text must be set by then.
    MainManager->DataVexlor->SetDataSetProperty(handle, QStringLiteral("Active"), QStringLiteral("1"));
}

QVariant field(const QString& handle, const char* name)
{
    return MainManager->DataVexlor->GetFieldValue(handle, QString::fromLatin1(name));
}

QString text(const QString& handle, const char* name)
{
    const QVariant v = field(handle, name);
    return v.isNull() ? QString() : v.toString();
}

// A null or non-numeric value gives 0. A pair whose idklic is null therefore counts as top level,
// because the tree is read from parent 0.
int integer(const QString& handle, const char* name)
{
    return field(handle, name).toInt();
}

// A count that is no number, or is negative, reads as no rows, so the loading loops simply do not
// run.
int rowCount(const QString& handle)
{
    bool ok = false;
    const int n = MainManager->DataVexlor->RecordCount(handle).toInt(&ok);
    return ok && n > 0 ? n : 0;
}

} // namespace

// Without a main manager Obce stays null, and FindMunicipalityPosition then reports nothing found;
// a later call tries again.
void TInportDB::EnsureMunicipalityList()
{
    if (!Obce && MainManager)
        Obce = MainManager->GetObecList();
}

void TInportDB::OpenSourceConnection(const QString& connectionText)
{
    MainManager->DataVexlor->CreateConnection(EngineSource);
    MainManager->DataVexlor->SetConnectionProperty(EngineSource, QStringLiteral("ConnectionString"),
                                                   connectionText);
    // Connecting comes last because it uses the connection string set above.
    MainManager->DataVexlor->SetConnectionProperty(EngineSource, QStringLiteral("Connected"),
                                                   QStringLiteral("1"));
}

void TInportDB::CloseSourceConnection()
{
    // The existence check lets the destructor call this even when no definition was found and no
    // connection was made.
    if (MainManager && MainManager->DataVexlor->ConnectionExists(EngineSource))
        MainManager->DataVexlor->DeleteConnection(EngineSource);
}

// Takes a database path and builds the connection string itself, whereas OpenSourceConnection
// expects a finished one.
void TInportDB::OpenTargetConnection(const QString& databasePath)
{
    MainManager->DataVexlor->CreateConnection(EngineTarget);
    MainManager->DataVexlor->SetConnectionProperty(EngineTarget, QStringLiteral("ConnectionString"),
                                                   TInOutManager::BuildConnectionString(databasePath));
    MainManager->DataVexlor->SetConnectionProperty(EngineTarget, QStringLiteral("Connected"),
                                                   QStringLiteral("1"));
}

void TInportDB::CloseTargetConnection()
{
    if (MainManager && MainManager->DataVexlor->ConnectionExists(EngineTarget))
        MainManager->DataVexlor->DeleteConnection(EngineTarget);
}

void TInportDB::LoadExchangeDefinition(int key, const QDate& date)
{
    Tabulky = std::make_unique<TTabulkaList>();
    HandleCounter = 0;
    if (!MainManager)
        return;
    openOnFirm(Open, QStringLiteral("select * from imex where klic=") + QString::number(key));
    MainManager->DataVexlor->First(Open);
    // With no such definition no connection is opened and Loaded is not set here; RunExchange does
    // nothing while it is false.
    if (rowCount(Open) == 0) {
        MainManager->DataVexlor->DeleteDataSet(Open);
        return;
    }
    typzdroje = integer(Open, "typzdroje");
    // Type 2 reads files, so no source connection is opened and zdroj2 is kept for the run to
    // choose its road by.
    if (typzdroje == 2) {
        zdroj2 = text(Open, "zdroj2");
        od = text(Open, "od");
    } else {
        QString source = text(Open, "od");
        // The field holds either a database path, which is wrapped into a connection string, or a
        // connection string, which is used as it stands.
        if (TInOutManager::IsMdbFile(source))
            source = TInOutManager::BuildConnectionString(source);
        OpenSourceConnection(source);
    }
    QString target = text(Open, "do");
    // This marker stands for the open firm's database, whose path the controller knows.
    if (target == QLatin1String("[:Aktualni databaze:]")) {
        TInOutManager* controller = MainManager->GetInOutManager();
        target = controller ? controller->FirmDatabasePath : QString();
    }
    OpenTargetConnection(target);

    const int definition = integer(Open, "klic");
    rozvoz = integer(Open, "rozvoz");
    zpusob = integer(Open, "zpusob");
    nove = integer(Open, "nove") != 0;
    synpoleod = text(Open, "synpoleod");
    synpoledo = text(Open, "synpoledo");
    podminka = vx::exchange::ReplaceDateMacro(text(Open, "podminka"), date);
    smazatfa = integer(Open, "smazatfa") != 0;
    podminkafa = vx::exchange::ReplaceDateMacro(text(Open, "podminkafa"), date);
    Loaded = true;

    // The imex row is gone after this, so every value of it must be read above; the same handle
    // then serves imextab.
    MainManager->DataVexlor->DeleteDataSet(Open);
    openOnFirm(Open, QStringLiteral("select * from imextab where idie=") + QString::number(definition));
    // All pairs of the definition are in one dataset, and each level picks its own rows from it,
    // starting at parent 0.
    LoadTablePairs(definition, 0, Tabulky.get());
    MainManager->DataVexlor->DeleteDataSet(Open);
}

void TInportDB::LoadTablePairs(int key, int parent, TTabulkaList* list)
{
    Q_UNUSED(key);
    // Every level of the recursion walks the same dataset, so each must rewind it first.
    MainManager->DataVexlor->First(Open);
    const int n = rowCount(Open);
    for (int i = 0; i < n; ++i, MainManager->DataVexlor->Next(Open)) {
        const int pairKey = integer(Open, "klic");
        // A row that names itself as its parent would be its own child for ever.
        if (integer(Open, "idklic") != parent || pairKey == parent)
            continue;
        auto* pair = new TTabulka;
        pair->klic = pairKey;
        pair->odtabulka = text(Open, "odtabulka");
        pair->dotabulka = text(Open, "dotabulka");
        pair->propojeni = text(Open, "propojeni");
        list->Add(pair, QString::number(pairKey));
        LoadFieldPairs(pairKey, pair->Polozky.get());
    }
    // Children are loaded only after the loop, because the nested calls move the cursor it relies
    // on. With rows 5 (idklic 0) and 7 (idklic 5), the first pass adds 5, and the call for parent
    // 5 then adds 7.
    list->ForEach([&](TTabulka* pair) { LoadTablePairs(key, pair->klic, pair->Tabulky.get()); });
}

void TInportDB::LoadFieldPairs(int pairKey, TPolozkaList* list)
{
    openOnFirm(Tab, QStringLiteral("select * from imexpole where idtab=") + QString::number(pairKey));
    MainManager->DataVexlor->First(Tab);
    const int n = rowCount(Tab);
    for (int i = 0; i < n; ++i, MainManager->DataVexlor->Next(Tab)) {
        auto* item = new TPolozka;
        item->klic = integer(Tab, "klic");
        item->odpole = text(Tab, "odpole");
        item->dopole = text(Tab, "dopole");
        item->operace = text(Tab, "operace");
        list->Add(item, QString::number(item->klic));
    }
    // Frees the handle for the next pair, which creates it again.
    MainManager->DataVexlor->DeleteDataSet(Tab);
}

bool TInportDB::FindMunicipalityPosition(const QString& name, const QString& postcode, QString& x, QString& y)
{
    const QString code =
        postcode.size() == 5 ? postcode.left(3) + QLatin1Char(' ') + postcode.right(2) : postcode;
    // Returns before the cursor is saved, so SaveCursor and RestoreCursor stay paired.
    if (!Obce || code.isEmpty())
        return false;
    bool found = false;
    // The list is shared: its cursor is left where it was.
    Obce->SaveCursor();
    for (TObec* town = Obce->First(); town; town = Obce->Next()) {
        if (town->PSC != code)
            continue;
        // The first entry is taken on its postcode alone; the name only decides whether a later
        // one replaces it.
        if (found) {
            // "Brno" against "Brno-venkov" compares four letters and agrees. An empty name
            // compares none, so the last entry of the postcode wins.
            const qsizetype length = std::min(name.size(), town->Nazev.size());
            if (name.left(length).toUpper() != town->Nazev.left(length).toUpper())
                continue;
        }
        x = town->X;
        y = town->Y;
        found = true;
    }
    Obce->RestoreCursor();
    // When nothing was found, x and y are left as the caller passed them.
    return found;
}

// PlanPair looks here for an accounting table that is not in zdroj2 itself, and appends the table
// name without adding a separator.
QString TInportDB::AgendaFolderOf(const QString& path)
{
    const qsizetype at = YearFolderStart(path);
    return at < 0 ? path : path.left(at);
}
