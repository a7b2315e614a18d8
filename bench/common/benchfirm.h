#pragma once
// The firm of a benchmark: its file, filled in one transaction, the manager's connection "Con"
// to it and a count of the statements it runs; the fixture a benchmark program shares.

#include "platform/ado/Connection.h"
#include "platform/win/MessageBox.h"
#include "vexmain/database/TMainManager.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>

#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

namespace vx::bench {

// Makes a new SQLite firm file with the program's schema.
void CreateFirmFile(const QString& path);
// Opens "Con" on the firm file.
void OpenFirmConnection(TMainManager& manager, const QString& path);
// What a benchmark over a firm and the program opened on it holds: its folder (with the settings
// store and the program folder in it), the answerer of the message boxes, the firm file and the
// program on it.
struct ProgramFirmFixture {
    QTemporaryDir dir;
    std::unique_ptr<vx::win::ScriptedAnswerer> answers;
    std::unique_ptr<TMainManager> manager;
    QString firm;
    QString error;

    ProgramFirmFixture();
    ~ProgramFirmFixture();
    // Makes the firm file "Firma1_2026.mdb" in the folder; throws as the database layer does.
    void CreateFirm();
};

// The program's manager, made the current one, with its application controller and "Con" open on
// the firm file, which is the controller's firm database.
std::unique_ptr<TMainManager> OpenProgram(const QString& firm);

// A new fixture over a firm: its firm file made, then filled by fill (rows, other files), and the
// program opened on it; when either throws, the program is not opened and error holds the text.
template <class Fixture> Fixture* MakeProgramFirm(const std::function<void(Fixture&)>& fill)
{
    auto* x = new Fixture;
    try {
        x->CreateFirm();
        fill(*x);
    } catch (const std::exception& e) {
        x->error = QString::fromUtf8(e.what());
        return x;
    }
    x->manager = OpenProgram(x->firm);
    return x;
}
// The number of rows the statement gives on the program's "Con", read through the data layer's
// recordset as the windows read them.
int FirmRowCount(const QString& sql, const vx::ado::Params& params);
// Adds one to *counter for every statement "Con" runs from now on (SQLite firms only).
void CountFirmStatements(TMainManager& manager, long* counter);
// Runs fill on a connection of its own to the firm file, in one transaction.
void FillFirmFile(const QString& path, const std::function<void(QSqlQuery&)>& fill);

// Scripted answers to every box, a temporary folder with the firm file "Firma1_2026.mdb" made
// with the program's schema, and the manager as MainManager until the fixture goes.
struct FirmFixture {
    FirmFixture();
    ~FirmFixture();
    FirmFixture(const FirmFixture&) = delete;
    FirmFixture& operator=(const FirmFixture&) = delete;

    vx::win::ScriptedAnswerer answers;
    QTemporaryDir dir;
    QString path;
    TMainManager manager;
};

// Runs the statements on a connection of the data layer to the SQLite file, in one transaction.
void FillDatabase(const QString& path, const std::function<void(vx::ado::Connection&)>& statements);
// A new source database of an exchange run: the documents "doklady" (cislo 1 to documents, firma,
// obec "Brno", psc "60200") with their items "polozky" (doklad, nazev, pocet), so many each.
void MakeDocumentSource(const QString& path, int documents, int itemsPerDocument);
// An accounting agenda "Agenda" with its year "ROK.2003" below the folder, its tables (layout
// name and records, as tools/accfixture/accfixture.py takes them) written by that tool; false
// with the reason when it cannot be.
bool MakeAgenda(const QString& folder, const QJsonArray& tables, QString* error);
// The record of the agenda's invoice (VFaktury) of the number: "203" and the number in five
// digits, its customer "Odběratel N" in Brno, issued on 5.3.2003.
QJsonObject AgendaInvoice(int number);
// The largest key klic of the table; 0 when it has no rows.
int LastKey(vx::ado::Connection& c, const char* table);
// A table pair of the exchange definition below the parent pair (0 for the top level), with its
// field pairs (source field, target field) in list order; the pair's key.
int AddTablePair(vx::ado::Connection& c, int definition, int parent, const char* from, const char* to,
                 const char* link, std::initializer_list<std::pair<const char*, const char*>> fields);

// A plain Qt connection "plain" to a firm file, for a benchmark's reference.
class PlainConnection {
public:
    explicit PlainConnection(const QString& path);
    ~PlainConnection();
    PlainConnection(const PlainConnection&) = delete;
    PlainConnection& operator=(const PlainConnection&) = delete;
    operator QSqlDatabase() const { return db; }

private:
    QSqlDatabase db;
};

// The one fixture of a benchmark program: made on first use and freed while the application
// object still exists.
template <class Fixture> Fixture& SharedFixture()
{
    static Fixture* fixture = [] {
        auto* made = new Fixture;
        qAddPostRoutine([] { delete fixture; });
        return made;
    }();
    return *fixture;
}

// The fixture of a benchmark program made for one size at a time (the program's managers are
// global): a new size frees the one before, and the last is freed while the application object
// still exists, before Qt's own globals.
template <class Fixture> Fixture& SizedFixture(int size)
{
    static std::unique_ptr<Fixture> fixture;
    static int made = 0;
    static const bool released = [] {
        qAddPostRoutine([] {
            fixture.reset();
            MainManager = nullptr;
        });
        return true;
    }();
    (void)released;
    if (!fixture || made != size) {
        fixture.reset();
        MainManager = nullptr;
        fixture = std::make_unique<Fixture>(size);
        made = size;
    }
    return *fixture;
}

} // namespace vx::bench
