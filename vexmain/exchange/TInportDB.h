#pragma once
// The exchange engine: one object serves one run of one exchange definition. The definition's
// files are copied, the definition (its `imex` row and the tree of its table and field pairs) is
// loaded for a run date, and the run copies each table pair from the source ("Pr1", or the
// accounting program's data files for source type 2) into the target ("Pr2").
//
// The engine holds the fixed handles "Pr1" and "Pr2" (and "Open", "Tab", "Pre", "Z"/"D" and a
// number while it works) in the shared lists of the main manager, so only one engine may live at a
// time: its callers hold the exchange guard (TExchangeGuard) for its whole life.
//
// A run writes its target in one transaction on "Pr2": an error that ends it rolls every change
// back and is told once. Names of tables, fields and links are checked against their connection's
// catalog (for accounting files, the file's fields) before anything is written; a pair that names
// an unknown one is refused with its children. Conditions must be one expression.

#include "vexmain/exchange/TTabulka.h"
#include "vexmain/shell/TInOutManager.h"

#include <QDate>
#include <QString>

#include <memory>

class TObecList;

// The name for the queued document of a row: "Prenos" + ddmmyyyy of today + "_" + the row's key +
// ".xml" in the folder "Prenos" of the program's folder, made when missing; a file of that name is
// replaced. "" with the reason when the folder cannot be made.
QString TransferFileName(qint64 row, QString* why = nullptr);

class TInportDB : public TExchangeRun {
public:
    TInportDB();
    // Drops "Pr2" and, unless the source type is 2, "Pr1".
    ~TInportDB() override;
    TInportDB(const TInportDB&) = delete;
    TInportDB& operator=(const TInportDB&) = delete;

    // ---- The loaded definition (read by the run and by the request reading) ----
    void LoadExchangeDefinition(int key, const QDate& date) override;
    int Rozvoz() const override { return rozvoz; }

    void OpenSourceConnection(const QString& connectionText);
    void CloseSourceConnection();
    void OpenTargetConnection(const QString& databasePath);
    void CloseTargetConnection();
    // The pairs below the parent, from the open dataset "Open"; then, for each in list order, its
    // own children.
    void LoadTablePairs(int key, int parent, TTabulkaList* list);
    void LoadFieldPairs(int pairKey, TPolozkaList* list);

    void EnsureMunicipalityList();
    // The map position of the municipality of the postcode ("12345" is read as "123 45"): the
    // first entry of the postcode, replaced by every later one whose name agrees with the given
    // name over the shorter of the two lengths, letter case ignored. False when none has it.
    bool FindMunicipalityPosition(const QString& name, const QString& postcode, QString& x, QString& y);
    // The text before the year folder (YearFolderStart), else the whole path.
    static QString AgendaFolderOf(const QString& path);

    // ---- The run ----
    void CopyExchangeFiles(int key) override;
    void RunExchange(int key) override;
    // "delete from <target> where idinex=K" on "Pr2".
    void DeleteImportedRows(TTabulka* pair, int key);
    // One table pair and, for each row it writes, its child pairs. Only during RunExchange.
    //
    // A document (a top-level row with the rows of its child pairs) is written only where the
    // target does not hold it as the source gives it: an update by match leaves a document whose
    // mapped values and replaced items are as they would be written, and a refill keeps the
    // definition's stored documents that equal a source document. A refill writes its new rows
    // under the pending key and, when every pair is copied, deletes the stored rows it did not
    // keep and gives the new ones the definition's key: whether a run ends, fails or is stopped
    // between batches, the target holds the old set or the new one whole. (Where the rows of a
    // child pair do not name their document, or a field pair writes klic, every document is
    // written again.)
    void CopyExchangeTable(TTabulka* pair, int parentKey, int key, const QString& parentTable,
                           const QString& parentValue, bool parentUpdated);
    // The key that a refill's new rows bear in idinex until the run is complete; the rows a run
    // that stopped left under it are deleted by the next refill.
    static int PendingKey(int key);

    // The roads of requests XML documents: a file named by a type-2 definition, and the queue of
    // XML transfers in `prenos` (each waiting row of the definition written as a transfer file and
    // read). A document is read in one transaction on "Con", its queue row marked done in the same
    // one; a bad document changes nothing and its row stays waiting. A file is read only below
    // the workstation's requests folders ("SlozkyPozadavku") and only when its root is
    // "Pozadavky"; one read whole is moved away, and one without requests is told. Failures are
    // told once at the end: in a box, or thrown for the error log in a periodic run (a file's
    // same failure once in a program run).
    virtual void ReadRequestsXml(int key, const QString& path);
    virtual void WorkTransferQueue(int key);
    // Writes the document as a file replaced whole, in the encoding its declaration names; false
    // with the reason when it cannot.
    static bool WriteTransferFile(const QString& path, const QString& text, QString* why = nullptr);
    qint64 XmlLimit = qint64(64) * 1024 * 1024; // bytes of one document

    // How rows are found and written. Indexed: the target's match field by an index made once
    // per table copy; a child pair's source rows read once per run, by their link field (an
    // accounting table always, a SQLite table where the database's equality of the link with
    // the parent's text is followed); rows that are only added written through statements kept
    // for the run. PerRow: the filter, the walk or a query of the child rows for every parent,
    // and the recordsets' own writes, kept as the reference of the benchmark and the tests.
    enum class TLookups { Indexed, PerRow };
    TLookups Lookups = TLookups::Indexed;
    // A periodic run commits its documents in batches that last a while (see the run state);
    // where this is above 0, a batch is that many documents instead, for the tests and the
    // benchmarks that need to know where a batch ends.
    int BatchDocuments = 0;

    std::unique_ptr<TTabulkaList> Tabulky = std::make_unique<TTabulkaList>();
    int HandleCounter = 0; // each table copy takes two numbers: its source and target datasets
    int typzdroje = 0;     // 1 data link, 2 known source, 3 connection string
    QString zdroj2;        // type 2: the data folder, a requests XML file or "XML přenos"
    QString od;            // type 2: the known source's name
    int rozvoz = 0;        // 0 delivery, 1 collection
    int zpusob = -1;       // 0 refill, 1 append, 2 update by match
    bool nove = false;     // mode 2: insert source rows that match no target row as well
    QString synpoleod;     // mode 2: the source and target fields that must be equal
    QString synpoledo;
    QString podminka;          // the condition on the source rows, the date macro replaced
    QString podminkafa;        // the condition on the target rows, the date macro replaced
    bool smazatfa = false;     // delete the definition's documents that the run did not write
    TObecList* Obce = nullptr; // the shared municipality list, not owned
    // The documents (top-level rows of `fa`) the last run wrote; -1 when it wrote into no `fa`.
    // A document that the pair gives no delivery address (no town, postcode or outside address
    // key, where it writes one of them) is not written: it is no request (the carrier's own
    // invoice read back from the accounting program, for one).
    int DocumentsRead = -1;

private:
    // The documents a run read: kept in DocumentsRead and said in the status bar.
    void TellDocumentsRead(int documents);

    struct TRunState;
    struct TPairPlan;
    // Checks the pairs' names against the catalogs and keeps what a copy needs of each; a pair
    // that is refused is told and left out with its children (PlanPair gives false then).
    void PlanPairs(TTabulkaList* list, const TPairPlan* parent, bool topLevel);
    bool PlanPair(TTabulka* pair, const TPairPlan* parent, bool topLevel);
    // Refill: every table that the pair and its children write, once per run: the rows an earlier
    // refill left under the pending key are deleted and the definition's rows noted.
    void ClearTargetsOnce(TTabulka* pair, int key);
    // Refill, after every pair: the noted rows not kept are deleted and the new ones take the key.
    void FinishRefill(int key);
    // Refill that fails or stops: its new rows are deleted, the old ones stay.
    void DropPendingRows(int key);

    struct TPlannedRow;
    struct TPlannedRows;
    struct TCopy;

    bool Loaded = false;
    std::unique_ptr<TRunState> Run;
};
