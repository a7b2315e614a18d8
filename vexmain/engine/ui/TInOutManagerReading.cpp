// Reading requests from documents: the dialog, the documents and their lines, the address-book
// and goods matching, the reading texts of stored distributions and one calculation setting.

#include "vexmain/engine/ui/TReadNeedsDlg.h"
#include "vexmain/engine/ui/requestreader.h"

#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TADODataSetsList.h"
#include "vexmain/database/TDBStructure.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/database/TNastaveniEngineItemList.h"
#include "vexmain/engine/TPolozkaDokladu.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteList.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/engine/TRouteStopList.h"
#include "vexmain/engine/requestreading.h"
#include "vexmain/shell/TPrubehDlg.h"
#include "vexmain/masterdata/collatedlookup.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TMainWindowHost.h"
#include "vexmain/shell/TNastaveniVypoctu.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/settingsections.h"

#include "platform/ado/SqliteExtensions.h"
#include "platform/text/Clock.h"
#include "platform/text/CzechFormat.h"
#include "platform/text/CzechText.h"
#include "platform/win/MessageBox.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QWidget>

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

using vx::engine::dayCount;

namespace {

// These texts are handles: a dataset opened under one is reached elsewhere by the same text.
// ReadDocumentLines works this way on the lines that ReadRequestDocuments has opened, so both must
// use the same constant.
const QString Documents = QStringLiteral("FA");
const QString Lines = QStringLiteral("fapol");
const QString AddressBook = QStringLiteral("DataADF");
const QString Goods = QStringLiteral("DataZ");
const QString StoredPlans = QStringLiteral("Open1");
constexpr int CurrentUser = 0;

// A dataset written through for one call: created, opened, deleted at the end.
class TWriteDataSet {
public:
    // Opening can fail when the handle cannot be created; Created then stays false and the object
    // owns nothing. Callers test Created or Count before they write.
    TWriteDataSet(const QString& handle, const QString& sql, const QVariantMap& parameters = {})
        : Handle(handle)
    {
        Created = MainManager->DataVexlor->CreateDataSet(Handle) == 1;
        if (!Created)
            return;
        MainManager->DataVexlor->SetDataSetConnection(Handle, QStringLiteral("Con"), 1);
        MainManager->DataVexlor->SetDataSetProperty(Handle, QStringLiteral("CommandText"), sql);
        // Parameters go in after the command text and before Active, because activating the
        // dataset runs the query with what is set by then.
        for (auto it = parameters.begin(); it != parameters.end(); ++it)
            MainManager->DataVexlor->SetDataSetParameter(Handle, it.key(), it.value());
        MainManager->DataVexlor->SetDataSetProperty(Handle, QStringLiteral("Active"), QStringLiteral("1"));
    }
    ~TWriteDataSet()
    {
        // Only a dataset made by this object is deleted; one that already stood under the handle
        // belongs to somebody else and must survive.
        if (Created)
            MainManager->DataVexlor->DeleteDataSet(Handle);
    }
    TWriteDataSet(const TWriteDataSet&) = delete;
    TWriteDataSet& operator=(const TWriteDataSet&) = delete;

    bool Created = false;
    const QString Handle;

    // Rows of the query, the cursor on the first.
    int Count()
    {
        if (!Created)
            return 0;
        // The cursor is moved here so that a caller can walk the rows with Next straight after
        // asking for the count.
        MainManager->DataVexlor->First(Handle);
        return MainManager->DataVexlor->RecordCount(Handle).toInt();
    }
    // Needs an Insert or Edit on the dataset before it; the values are written when the caller
    // posts the row. Created is not tested here.
    void Set(const char* column, const QVariant& value)
    {
        MainManager->DataVexlor->SetFieldValue(Handle, QString::fromLatin1(column), value);
    }
    // The key of the row posted last (the only row of a "klic = 0" query), read without a
    // report; 0 when there is none.
    int Key() const
    {
        // Call it after Post: while a row is still being inserted or edited the state is not
        // Browse and the answer is 0. More than one row also gives 0, since the posted one could
        // not be told apart.
        const TADODataSet* ds = Created ? MainManager->DataVexlor->DataSetsList->GetDataSet(Handle) : nullptr;
        if (!ds || ds->state() != vx::ado::RecordsetState::Browse || ds->recordCount() != 1)
            return 0;
        const int key = ds->fieldIndex(QStringLiteral("klic"));
        return key < 0 ? 0 : ds->value(key).toInt();
    }
};

// A date-time column as a day count: a date-time value, or a text written as the program writes
// times; NULL reads as 0:00:00.
std::optional<double> dayValue(const QVariant& value)
{
    // NULL and blank text give 0.0, while nullopt is kept for values that cannot be read.
    // fillRequest relies on the difference: 0.0 is stored, nullopt leaves the request's field as
    // it was created.
    if (value.isNull())
        return 0.0;
    if (value.metaType().id() == QMetaType::QDateTime)
        return dayCount(value.toDateTime());
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return 0.0;
        return vx::engine::parseTimeText(text);
    }
    return std::nullopt;
}

// The current row of an open dataset read by column number, each number found at the first
// read. Bind takes the dataset under the handle (the numbers are found again when another dataset
// took it); a column the dataset lacks or cannot give, or a handle without a dataset, reads
// through the data layer, which reports it.
class TColumns {
public:
    explicit TColumns(const QString& handle) : Handle(handle) {}

    // Call it before the first read and whenever the dataset may have been reopened. Without it
    // DataSet is null and each read goes through the data layer by name. When the dataset is the
    // same, it costs one lookup of the handle and a pointer comparison.
    void Bind()
    {
        TADODataSet* dataSet = MainManager->DataVexlor->DataSetsList->GetDataSet(Handle);
        if (dataSet != DataSet) {
            DataSet = dataSet;
            Numbers.clear();
        }
    }
    QVariant operator()(const char* column)
    {
        const int number = numberOf(column);
        if (number < 0)
            return MainManager->DataVexlor->GetFieldValue(Handle, QString::fromLatin1(column));
        return TADODataSetsList::FieldVariant(*DataSet, number);
    }
    QString text(const char* column) { return (*this)(column).toString(); }

private:
    int numberOf(const char* column)
    {
        // The first pass compares addresses only, which is enough when the same literal is read
        // for row after row. The second compares the characters, for the same name written as
        // another literal elsewhere.
        for (const auto& [name, number] : Numbers)
            if (name == column)
                return number;
        for (const auto& [name, number] : Numbers)
            if (std::strcmp(name, column) == 0)
                return number;
        int number = DataSet ? DataSet->fieldIndex(QString::fromLatin1(column)) : -1;
        // A column of a type that FieldVariant cannot give is treated like a missing one, so the
        // data layer gets the read and does the reporting.
        if (number >= 0 && !TADODataSetsList::ReadableType(DataSet->field(number).type))
            number = -1;
        // A result of -1 is remembered too, which saves searching for a missing column at each
        // row. The name is stored as a bare pointer, so callers must pass string literals or text
        // that outlives this object.
        Numbers.emplace_back(column, number);
        return number;
    }

    const QString Handle;
    TADODataSet* DataSet = nullptr;
    std::vector<std::pair<const char*, int>> Numbers;
};

// Does nothing when the controller has no main form or window, so the reading can also run without
// one.
void setMainWindowEnabled(TInOutManager& controller, bool enabled)
{
    if (controller.MainForm && controller.MainForm->Window())
        controller.MainForm->Window()->setEnabled(enabled);
}

// The progress window of one step; closed when the guard ends.
class TProgress {
public:
    // With show false Window stays null, and users of the guard must test it before touching its
    // controls.
    TProgress(TInOutManager& controller, bool show, const QString& message, const QString& caption)
        : Controller(controller)
    {
        if (!show)
            return;
        Window = Controller.CreateProgressWindow(message, caption);
        Controller.ShowProgressWindow(Window);
    }
    // Closing in the destructor covers early returns as well; the scope of the guard decides how
    // long the window stays up.
    ~TProgress() { Controller.CloseProgressWindow(Window); }
    TProgress(const TProgress&) = delete;
    TProgress& operator=(const TProgress&) = delete;
    TPrubehDlg* Window = nullptr;

private:
    TInOutManager& Controller;
};

// A lookup of the reading run run straight on the firm's connection, through a statement that
// the connection keeps prepared: whether a row was found and its first column. Nothing (nullopt)
// where the data layer has to run it: the handle is in use or the query fails (the data layer
// then reports that as ever).
struct TLookupRow {
    // Kept apart from the value because a row can be found whose first column is NULL or 0.
    bool found = false;
    QVariant value;
};

std::optional<TLookupRow> keptLookup(const QString& handle, const QString& sql, const QVariantMap& parameters)
{
    // A handle in use is left to the data layer even though this query would not need the handle,
    // so that the conflict is reported in the same way as for an ordinary dataset.
    if (MainManager->DataVexlor->DataSetExists(handle))
        return std::nullopt;
    TADOConnection* connection =
        MainManager->DataVexlor->ConnectionsList->GetConnection(QStringLiteral("Con"));
    if (!connection || !connection->isOpen())
        return std::nullopt;
    try {
        const std::shared_ptr<QSqlQuery> q = connection->selectKept(sql, parameters);
        TLookupRow row;
        // Only the first row matters to the callers. An empty result is a valid answer with found
        // false, unlike nullopt, which sends the caller to the data layer.
        if (q->next()) {
            row.found = true;
            row.value = q->value(0);
        }
        // The statement stays prepared on the connection and is used again, so its result must be
        // released before the next lookup binds other parameters.
        q->finish();
        return row;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// One reading run of a controller: the column numbers of its lines, and what it knows of a firm
// file's address book and goods, so that each document and line is matched without a scan of the
// table: the outside keys and firm names of `adf`, and the goods rows of each code and name of
// `zbozi` (the first, with the lowest key, as a scan meets them). Each part is read at its first
// lookup and kept in step with the rows the run adds, where the firm file's text columns compare
// by the program's own collation (see collatedlookup.h). Where a row the run added cannot be read
// back, the part is dropped and the lookups go to the database again.
class TReadingRun {
public:
    // The run's keys of the controller; null outside a run.
    static TReadingRun* Of(const TInOutManager* controller)
    {
        // The controller is compared so that a call on another controller during the run does not
        // get this run's keys and goes to the database.
        return Current && Current->Controller == controller ? Current : nullptr;
    }
    // The columns of the run's lines; null outside a run.
    static TColumns* LinesOf(const TInOutManager* controller)
    {
        return Current && Current->Controller == controller ? &Current->LineColumns : nullptr;
    }

    explicit TReadingRun(const TInOutManager& controller) : Controller(&controller), Previous(Current)
    {
        // Runs nest: the new one hides the former until it ends, and the destructor puts the
        // former back. They must therefore end in reverse order, which local variables do by
        // themselves.
        Current = this;
    }
    ~TReadingRun() { Current = Previous; }
    TReadingRun(const TReadingRun&) = delete;
    TReadingRun& operator=(const TReadingRun&) = delete;

    // nullopt: ask the database.
    std::optional<bool> HasOutsideKey(const QString& key) { return has(&TAddresses::OutsideKeys, key); }
    std::optional<bool> HasFirm(const QString& firm) { return has(&TAddresses::Firms, firm); }
    void AddressAdded(int key)
    {
        // When the sets have not been read yet there is nothing to keep in step: the first lookup
        // reads the table with the new row already in it.
        if (!Addresses)
            return;
        // The row is read back from the database, not taken from the inserted texts, so the sets
        // hold what was really stored. The column order must match the at(0) and at(1) below.
        const auto row = rowOf(QStringLiteral("select exklic, firma from adf where klic = :klic"), key);
        if (!row) {
            // Only the sets are dropped and AddressesFailed stays false, so the next lookup reads
            // the table anew. Keeping them would let the same address be added again.
            Addresses.reset();
            return;
        }
        addTo(Addresses->OutsideKeys, row->at(0));
        addTo(Addresses->Firms, row->at(1));
    }

    // Three answers: nullopt means the table is not at hand and the database must be asked, 0
    // means it is known that no such goods exist, and another number is the key of the first
    // matching row.
    std::optional<int> GoodsBy(const char* column, const QString& text)
    {
        if (!goods())
            return std::nullopt;
        const auto rows = Goods->Equal(column, text);
        return rows.empty() ? 0 : rows.front()->key;
    }
    std::optional<bool> GoodsExcluded(int key)
    {
        if (!goods())
            return std::nullopt;
        const vx::masterdata::TGoodsTable::Row* row = Goods->Find(key);
        // A key the table does not hold is not taken as "not excluded"; the question goes on to
        // the database.
        if (!row)
            return std::nullopt;
        return row->nenacitat.toInt() != 0;
    }
    void GoodsAdded(int key)
    {
        // As with the addresses, a table that could not take in the new row is dropped and read
        // again at the next lookup.
        if (Goods && !Goods->Added(key))
            Goods.reset();
    }

private:
    using TKeySet = std::set<QCollatorSortKey, vx::masterdata::TSortKeyLess>;
    // The sets hold sort keys, not texts, so two spellings that the collation treats as equal
    // count as the same entry.
    struct TAddresses {
        TKeySet OutsideKeys, Firms;
    };

    static void addTo(TKeySet& keys, const QVariant& value)
    {
        // A value for which CzechKey gives no key is left out of the set.
        if (const auto key = vx::masterdata::CzechKey(value))
            keys.insert(*key);
    }

    // The member pointer picks the set, so outside keys and firm names share one path: load on
    // demand, then compare by sort key.
    std::optional<bool> has(TKeySet TAddresses::*part, const QString& text)
    {
        if (!addresses())
            return std::nullopt;
        return ((*Addresses).*part).count(vx::text::czechSortKey(text)) > 0;
    }

    bool addresses()
    {
        // The column check comes first because the sets compare by the Czech collation. If the
        // table compared these columns in another way, set and database could give different
        // answers to the same question.
        if (!Addresses && !AddressesFailed && !vx::masterdata::CzechColumns("adf", {"exklic", "firma"}))
            AddressesFailed = true;
        if (!Addresses && !AddressesFailed) {
            // The sets are filled aside and taken over only after a complete read. A half-read set
            // would call existing addresses missing, and the run would insert them a second time.
            auto read = std::make_unique<TAddresses>();
            AddressesFailed =
                !readRows(QStringLiteral("select exklic, firma from adf"), [&](const QSqlQuery& q) {
                    addTo(read->OutsideKeys, q.value(0));
                    addTo(read->Firms, q.value(1));
                });
            if (!AddressesFailed)
                Addresses = std::move(read);
        }
        return bool(Addresses);
    }
    bool goods()
    {
        // A failed read is remembered and not tried again in this run; the lookups then use the
        // database for each line. The addresses follow the same rule.
        if (!Goods && !GoodsFailed) {
            Goods = vx::masterdata::TGoodsTable::Read();
            GoodsFailed = !Goods;
        }
        return bool(Goods);
    }

    // Returns true only when the whole result was walked. No connection, a failed query and an
    // exception all give false, and rows visited before the failure must then be thrown away by
    // the caller.
    template <typename Visit> static bool readRows(const QString& sql, Visit visit)
    {
        TADOConnection* connection = vx::masterdata::FirmConnection();
        if (!connection)
            return false;
        try {
            QSqlQuery q = connection->select(sql);
            while (q.next())
                visit(q);
            return !q.lastError().isValid(); // a walk cut short is no key set

        } catch (const std::exception&) {
            return false;
        }
    }
    // The columns of the row of the key; nullopt when it cannot be read.
    static std::optional<std::vector<QVariant>> rowOf(const QString& sql, int key)
    {
        TADOConnection* connection = vx::masterdata::FirmConnection();
        // InsertAddress passes 0 when its row was not posted or its key could not be read;
        // refusing it here makes AddressAdded drop the sets.
        if (!connection || key <= 0)
            return std::nullopt;
        try {
            const std::shared_ptr<QSqlQuery> q = connection->selectKept(sql, {{QStringLiteral("klic"), key}});
            std::optional<std::vector<QVariant>> row;
            if (q->next()) {
                // The vector is created only when a row exists, so a missing row comes back as
                // nullopt and not as an empty vector.
                row.emplace();
                for (int c = 0; c < q->record().count(); ++c)
                    row->push_back(q->value(c));
            }
            q->finish();
            return row;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    // The innermost run, null when none is active. AddressExists, FindGoods and the other
    // controller methods find the run through it, without a parameter for it.
    static inline TReadingRun* Current = nullptr;
    const TInOutManager* Controller;
    TReadingRun* Previous;
    // Lives as long as the run, so the column numbers of the lines are found once and not again
    // for each document.
    TColumns LineColumns{Lines};
    std::unique_ptr<TAddresses> Addresses;
    std::unique_ptr<vx::masterdata::TGoodsTable> Goods;
    // Once set, these stay set until the run ends, so that a failing read is not repeated at every
    // document and line.
    bool AddressesFailed = false, GoodsFailed = false;
};

bool sybaseFirm()
{
    // The answer only chooses the form of the day condition in the query. Without a connection it
    // is false.
    TADOConnection* connection =
        MainManager->DataVexlor->ConnectionsList->GetConnection(QStringLiteral("Con"));
    return connection && MainManager->DataVexlor->DBStructure->DetectProvider(connection) == 3;
}

// A new stop or line of the distribution numbered by the reading, not by the distribution's counter.
template <typename Create> auto createUnnumbered(TDistribution* distribution, Create create)
{
    // The counter is put back to what it was, whatever the creation did to it: if it stood at 7
    // before, it stands at 7 after. The caller must set the id itself.
    const int counter = distribution->NumberCounter;
    auto* object = (distribution->*create)();
    distribution->NumberCounter = counter;
    return object;
}

// The requests and route stops that hold documents, by document key: of several, the one met first
// in the request list (newest first), then along the routes. Read at the first question and kept
// in step with the requests the run adds at the head of the list.
class TDocumentHolders {
public:
    TDocumentHolders(TRouteStopList* requests, TRouteList* routes) : Requests(requests), Routes(routes) {}

    TRouteStop* Of(int documentKey)
    {
        if (!Read) {
            // The index is built only when a question comes, so a reading without OnlyMissing
            // never walks the requests and routes.
            Read = true;
            if (Requests)
                for (TRouteStop* request : Requests->Items())
                    if (request)
                        Holders.try_emplace(request->iddoklad, request);
            // try_emplace leaves an existing entry alone. With the requests walked first, a
            // document held both by a request and by a route stop gives the request.
            if (Routes)
                for (TRoute* route : Routes->Items())
                    if (route && route->stops)
                        for (TRouteStop* stop : route->stops->Items())
                            if (stop)
                                Holders.try_emplace(stop->iddoklad, stop);
        }
        const auto it = Holders.find(documentKey);
        return it == Holders.end() ? nullptr : it->second;
    }
    // A request put at the head of the request list.
    void Added(TRouteStop* request)
    {
        // Here the entry is overwritten on purpose, because the new request now stands ahead of
        // the others. Before the first question nothing needs doing: the later walk meets the
        // request in the list.
        if (Read)
            Holders[request->iddoklad] = request;
    }

private:
    TRouteStopList* Requests;
    TRouteList* Routes;
    bool Read = false;
    std::unordered_map<int, TRouteStop*> Holders;
};

// A new request of the current document, as the document's columns give it.
void fillRequest(TRouteStop* request, int roz, TColumns& document)
{
    // The columns are read from the row the cursor stands on, so Bind must have been called and
    // the cursor must not move meanwhile. The town goes into the field name, which is why
    // AddressExists is later given request->name as the town.
    request->firma = document.text("firma");
    request->ulice = document.text("ulice");
    request->psc = document.text("psc");
    request->name = document.text("obec");
    request->exadf = document.text("idexad");
    request->g = document("g").toInt();
    if (const auto service = dayValue(document("zdrzeni")))
        request->zdrzeni = *service;
    const auto from = dayValue(document("timeod"));
    const auto to = dayValue(document("timedo"));
    if (from)
        request->timeod = *from;
    if (to) {
        request->timedo = *to;
        // Both ends at 0:00:00, as two NULL columns give, mean no limit, and the window becomes
        // 0:00:00 to 23:59:59. A window from 8:00 to 0:00 is left as it is. The start must be
        // stored before this test.
        if (request->timeod == 0.0 && request->timedo == 0.0)
            request->timedo = vx::engine::timeOfDay(23, 59, 59);
    }
    if (const auto day = dayValue(document("datum")))
        request->datrozvozu = *day;
    // The key by which TDocumentHolders finds this request, so it has to be set before the request
    // is passed to Added.
    request->iddoklad = document("klic").toInt();
    request->cislo = document.text("cislo");
    request->kccelkem = document("kccelkem").toDouble();
    request->zplatby = document("hotovost").toInt();
    request->roz = roz;
}

// The reading-text column of the stored distribution; "" when the key names not exactly one row.
QString readPlanText(int key, const char* column)
{
    TLookupDataSet ds(StoredPlans, QStringLiteral("select * from rozvoz where klic = :klic"),
                      {{QStringLiteral("klic"), key}});
    QString text;
    // The rows are counted along the way because a text from one of several rows would be
    // arbitrary; with two rows the result is empty, just as with none.
    int rows = 0;
    ds.ForEachRow([&] {
        ++rows;
        text = ds.Text(QString::fromLatin1(column));
    });
    return rows == 1 ? text : QString();
}

int writePlanText(int key, const char* column, const QString& text)
{
    TWriteDataSet ds(StoredPlans, QStringLiteral("select * from rozvoz where klic = :klic"),
                     {{QStringLiteral("klic"), key}});
    // Nothing is written and 0 is returned unless the key names exactly one row. A handle already
    // in use also ends here, because Count then gives 0.
    if (ds.Count() != 1)
        return 0;
    MainManager->DataVexlor->Edit(ds.Handle, QStringLiteral("klic=") + QString::number(key));
    ds.Set(column, text);
    MainManager->DataVexlor->Post(ds.Handle);
    return 1;
}

bool readFlag(TSetingManager& settings, const QString& name, bool fallback)
{
    // The fallback serves only a setting that was never stored. A stored 0 means false even where
    // the default is true.
    return settings.ValueExists(name) ? settings.ReadInteger(name) != 0 : fallback;
}

} // namespace

TReadingOptions TReadingOptions::Load()
{
    // Starts from the defaults of a new TReadingOptions, and each setting missing from the store
    // keeps its default.
    TReadingOptions o;
    TSetingManager settings(ProgramSection, CurrentUser);
    o.AddAddresses = readFlag(settings, QStringLiteral("JakAdresar"), o.AddAddresses);
    o.MatchGoods = readFlag(settings, QStringLiteral("JakZbozi"), o.MatchGoods);
    o.RunExchange = readFlag(settings, QStringLiteral("Import"), o.RunExchange);
    o.OnlyMissing = readFlag(settings, QStringLiteral("PridavatJenNove"), o.OnlyMissing);
    o.TimeWindow = readFlag(settings, QStringLiteral("CasoveOmezeni"), o.TimeWindow);
    if (settings.ValueExists(QStringLiteral("PosledniIE")))
        o.LastSource = settings.ReadInteger(QStringLiteral("PosledniIE"));
    return o;
}

void TReadingOptions::Save() const
{
    // The names must stay the same as in Load, and the flags are stored as 1 and 0 because
    // readFlag reads them as integers.
    TSetingManager settings(ProgramSection, CurrentUser);
    settings.WriteInteger(QStringLiteral("JakAdresar"), AddAddresses ? 1 : 0);
    settings.WriteInteger(QStringLiteral("JakZbozi"), MatchGoods ? 1 : 0);
    settings.WriteInteger(QStringLiteral("Import"), RunExchange ? 1 : 0);
    settings.WriteInteger(QStringLiteral("PridavatJenNove"), OnlyMissing ? 1 : 0);
    settings.WriteInteger(QStringLiteral("PosledniIE"), LastSource);
    settings.WriteInteger(QStringLiteral("CasoveOmezeni"), TimeWindow ? 1 : 0);
}

// A negative source has no mark and gives -1. Otherwise the controller's LoadDeliveryMark, when
// set, decides alone; without it the mark is read from the source's row, and 0 is returned when
// that row does not exist.
int DeliveryMark(TInOutManager& controller, int source, const QString& day)
{
    if (source < 0)
        return -1;
    const QDate date = vx::text::parseDate(day);
    if (controller.LoadDeliveryMark)
        return controller.LoadDeliveryMark(source, date);
    int mark = 0;
    TLookupDataSet ds(QStringLiteral("Open"), QStringLiteral("select * from imex where klic = :klic"),
                      {{QStringLiteral("klic"), source}});
    ds.FirstRow([&] { mark = ds.Integer(QStringLiteral("rozvoz")); });
    return mark;
}

// Runs the exchange if asked, opens the day's documents and lines, then walks the documents and
// turns each into a new request or refreshes the stop that holds it. Returns the next free request
// number: starting at 5, three documents of which one is already held give requests 5 and 6 and
// the result 7.
int ReadRequestDocuments(TInOutManager& controller, const TReadingChoice& choice, TRouteStopList* requests,
                         int counter, TRouteList* routes, TDistribution* distribution, bool withProgress,
                         int* documentsRead)
{
    int taken = 0;
    // Each return goes through this, so documentsRead is filled on the early exits as well, where
    // it is 0.
    const auto done = [&](int next) {
        if (documentsRead)
            *documentsRead = taken;
        return next;
    };
    // The run and the marking load an exchange engine, and only one may live at a time.
    if (choice.Source >= 0 && TExchangeGuard::Busy()) {
        // Neither the exchange nor the reading starts in this case, and the caller gets its
        // counter back unchanged.
        TExchangeGuard::ShowBusy();
        return done(counter);
    }
    const TReadingOptions& options = choice.Options;
    // Without a condition no day can be selected; then the exchange is skipped too and the
    // function ends below with nothing read.
    const std::optional<QString> condition =
        vx::engine::dayCondition(choice.Day, choice.Operator, sybaseFirm());
    // The exchange has to finish before the datasets are opened below, so that their queries see
    // the rows it brought.
    if (options.RunExchange && choice.Source >= 0 && condition) {
        setMainWindowEnabled(controller, false);
        {
            TProgress progress(controller, withProgress, QStringLiteral("Probíhá import požadavků..."),
                               QStringLiteral("Průběh importu"));
            // Lets the progress window paint before the long call. The main window is disabled at
            // this point, so the user cannot start anything else in it meanwhile.
            QCoreApplication::processEvents();
            controller.RunExchangeDefinition(choice.Source, vx::text::parseDate(choice.Day));
        }
        setMainWindowEnabled(controller, true);
    }

    TProgress progress(controller, withProgress, QStringLiteral("Probíhá načítání požadavků..."),
                       QStringLiteral("Průběh..."));
    QCoreApplication::processEvents();
    if (progress.Window) {
        progress.Window->ProgressBar1->setRange(0, 100);
        progress.Window->ProgressBar1->setValue(0);
        progress.Window->ProgressBar1->show();
    }
    if (!condition || !distribution)
        return done(counter);
    // Asked once, as it depends only on the source and the day; every new request of this reading
    // gets the same mark.
    const int roz = DeliveryMark(controller, choice.Source, choice.Day);

    const QVariantMap source = {{QStringLiteral("idinex"), choice.Source}};
    // the lines of the documents read only, not those of the source's other days
    const QString day = QStringLiteral("select * from fa where idinex = :idinex and ") + *condition;
    // Opened once for all documents and kept open to the end of the function. ReadDocumentLines
    // only moves a filter over it, so the object must live through the whole loop although it is
    // not used by name again.
    TLookupDataSet lines(Lines,
                         QStringLiteral("select * from fapol where idinex = :idinex and idfa in "
                                        "(select klic from fa where idinex = :idinex and ") +
                             *condition + QLatin1Char(')'),
                         source);
    // Walked by hand: Count puts the cursor on the first row and Next at the end of the loop moves
    // it on.
    TWriteDataSet documents(Documents, day, source);
    const int count = documents.Count();
    // A negative count is shown as zero, and the loop below does not run for it either.
    if (progress.Window)
        progress.Window->ProgressBar1->setMaximum(std::max(count, 0));
    // The window is still disabled when this function returns; ImportRequests enables it again
    // afterwards.
    setMainWindowEnabled(controller, false);
    const vx::engine::TimeWindow chosen = vx::engine::chosenWindow(choice.WindowStart, choice.WindowEnd);
    // Must exist before the first document is handled: from here on the address and goods methods
    // of this controller answer from the run's tables where they can.
    TReadingRun run(controller);
    TColumns document(Documents);
    TDocumentHolders holders(requests, routes);
    int shownPercent = -1;
    for (int n = 1; n <= count; ++n) {
        // the counter and the bar move, and the window repaints, once per per cent
        if (const int percent = (n - 1) * 100 / count; percent != shownPercent) {
            // With 250 documents the first three give 0 per cent and the fourth gives 3 * 100 /
            // 250 = 1, so the display changes at documents 1, 4, 6 and so on. Starting from -1
            // makes the first document show at once.
            shownPercent = percent;
            if (progress.Window) {
                progress.Window->Label3->setText(QString::number(n) + QLatin1Char('/') +
                                                 QString::number(count));
                progress.Window->ProgressBar1->setValue(n - 1);
            }
            QCoreApplication::processEvents();
        }
        document.Bind();
        const vx::engine::TimeWindow window =
            vx::engine::documentWindow(dayValue(document("timeod")), dayValue(document("timedo")));
        // Without the TimeWindow option every document of the day is taken, whatever its hours.
        if (!options.TimeWindow || vx::engine::windowsMeet(window, chosen)) {
            // Counts refreshed documents as well as new ones. ImportRequests uses the number to
            // tell an empty reading from one that only refreshed stops.
            ++taken;
            const int key = document("klic").toInt();
            // Without OnlyMissing the holders are never asked, and a document already held gets a
            // further request.
            TRouteStop* holder = options.OnlyMissing ? holders.Of(key) : nullptr;
            if (holder) {
                // A document already held keeps its stop with its number, place and address; only
                // the lines are read again. The old ones go first, otherwise each reading would
                // double them. No number is used up and no address is added.
                holder->lines->DeleteAll();
                controller.ReadDocumentLines(holder, key, options.MatchGoods, distribution);
            } else {
                TRouteStop* request = createUnnumbered(distribution, &TDistribution::CreateStop);
                request->id = counter;
                fillRequest(request, roz, document);
                if (requests) {
                    // The list key is the request's number as text, so the id must be set before
                    // the request is added.
                    requests->Add(request, QString::number(request->id));
                    holders.Added(request);
                }
                controller.ReadDocumentLines(request, key, options.MatchGoods, distribution);
                ++counter;
                // a document with neither outside key nor firm name is never found: it adds no row
                const bool named = !request->firma.isEmpty() || !request->exadf.isEmpty();
                // Addresses are matched by outside key and firm name only. The row added here is
                // known to the run at once, so a second document of the same firm does not add it
                // again.
                if (options.AddAddresses && named &&
                    !controller.AddressExists(request->firma, request->ulice, request->name, request->psc,
                                              request->exadf)) {
                    // The position stays 0 and 0 when the search leaves it untouched; the address
                    // is added in either case.
                    QString x = QStringLiteral("0");
                    QString y = QStringLiteral("0");
                    controller.LocateMunicipalityPosition(document.text("obec"), document.text("psc"), x, y,
                                                          distribution);
                    controller.InsertAddress(document.text("firma"), document.text("ulice"),
                                             document.text("obec"), document.text("psc"),
                                             document.text("idexad"), document.text("ico"),
                                             document.text("dic"), x, y);
                }
            }
        }
        // Moves on for documents outside the time window too, so that the cursor keeps pace with
        // n.
        MainManager->DataVexlor->Next(Documents);
    }
    return done(counter);
}

// The first delivery day of the orders typed in the orders window from today on (the index of
// source and day finds it, whatever the years behind it).
QDate DefaultReadingDay(const QDate& today)
{
    std::vector<QDate> days;
    // Without the data layer the list stays empty, and the engine function chooses the day from
    // today alone.
    if (MainManager) {
        // The day is compared from its first moment, so an order dated today counts. At most one
        // row comes back, the earliest.
        TLookupDataSet orders(
            QStringLiteral("Open"),
            QStringLiteral("select top 1 datum from fa where idinex = -1 and datum >= :dnes "
                           "order by datum"),
            {{QStringLiteral("dnes"), today.startOfDay()}});
        orders.FirstRow([&] { days.push_back(orders.Field(QStringLiteral("datum")).toDateTime().date()); });
    }
    return vx::engine::defaultReadingDay(days, today);
}

// Shows the dialog, stores the choice, reads the documents and remembers the day in the
// distribution. Returns the next free request number, or the counter unchanged after a cancel; the
// caller tells the two apart by cancelled.
int TInOutManager::ImportRequests(TRouteStopList* requests, int counter, bool& simplifiedImport,
                                  bool& cancelled, TRouteList* routes, bool& dropZeroWeight,
                                  TDistribution* distribution)
{
    TReadNeedsDlg dialog(MainForm ? MainForm->Window() : nullptr);
    dialog.FillSources(vx::text::formatDate(DefaultReadingDay(vx::clock::now().date())));
    TReadingChoice choice;
    choice.Options = TReadingOptions::Load();
    choice.Source = choice.Options.LastSource;
    // A distribution read before opens the dialog with the day, operator and field of that
    // reading.
    if (distribution) {
        choice.Day = distribution->ImportDate;
        choice.Operator = distribution->ImportOperator;
        choice.Field = distribution->ImportField;
    }
    cancelled = true;
    // A reference into choice, so what the dialog changes in the options reaches
    // ReadRequestDocuments without copying.
    TReadingOptions& o = choice.Options;
    const bool confirmed = dialog.Execute(
        choice.Source, choice.Day, choice.Field, choice.Operator, o.RunExchange, o.AddAddresses, o.MatchGoods,
        simplifiedImport, o.OnlyMissing, o.TimeWindow, choice.WindowStart, choice.WindowEnd, dropZeroWeight);
    if (!confirmed) {
        // The main window must be usable again on this path too, not only after a reading.
        setMainWindowEnabled(*this, true);
        return counter;
    }
    cancelled = false;
    o.LastSource = choice.Source;
    // Saved before the reading, so the choice is offered next time even if nothing is found.
    o.Save();
    int read = 0;
    counter = ReadRequestDocuments(*this, choice, requests, counter, routes, distribution, true, &read);
    // Undoes the disabling done by ReadRequestDocuments, and does so before the message box opens
    // over the window.
    setMainWindowEnabled(*this, true);
    // an empty reading keeps the day unused, so that the next reading is not questioned
    if (read == 0) {
        vx::win::messageBox(MainForm ? MainForm->Window() : nullptr, vx::engine::emptyReadingText(choice.Day),
                            vx::win::CaptionInformation, vx::win::MB_OK | vx::win::MB_ICONINFORMATION);
    } else if (distribution) {
        // Stored only after a reading that took something; the next ImportRequests of this
        // distribution presets the dialog from it.
        distribution->ImportDate = choice.Day;
        distribution->ImportOperator = choice.Operator;
        distribution->ImportField = choice.Field;
    }
    return counter;
}

namespace {

// Whether a row of `adf` has the column's value, straight on the firm's connection where it can.
bool addressHas(const char* column, const QString& value)
{
    const QString name = QString::fromLatin1(column);
    const QVariantMap parameters = {{name, value}};
    // The placeholder is filled twice, as column and as parameter name: for firma it gives "from
    // adf where firma = :firma". The value travels as a parameter and never becomes part of the
    // text.
    const QString where = QStringLiteral(" from adf where %1 = :%1").arg(name);
    // The short way answers both yes and no. Only when it cannot run does the query go through the
    // data layer below, which also reports errors.
    if (const auto kept = keptLookup(AddressBook, QStringLiteral("select klic") + where, parameters))
        return kept->found;
    bool found = false;
    TLookupDataSet ds(AddressBook, QStringLiteral("select *") + where, parameters);
    ds.FirstRow([&] { found = true; });
    return found;
}

} // namespace

// Street, town and postcode are not compared. The outside key is tried first and the firm name
// after it, so a document with an unknown key but a known firm counts as existing. With both empty
// the answer is false.
bool TInOutManager::AddressExists(const QString& firm, const QString&, const QString&, const QString&,
                                  const QString& outsideKey)
{
    TReadingRun* keys = TReadingRun::Of(this);
    if (!outsideKey.isEmpty()) {
        const std::optional<bool> known = keys ? keys->HasOutsideKey(outsideKey) : std::nullopt;
        // A known false is final for the outside key; the database is asked only when the run has
        // no answer.
        if (known ? *known : addressHas("exklic", outsideKey))
            return true;
    }
    if (firm.isEmpty())
        return false;
    if (const std::optional<bool> known = keys ? keys->HasFirm(firm) : std::nullopt)
        return *known;
    return addressHas("firma", firm);
}

void TInOutManager::InsertAddress(const QString& firm, const QString& street, const QString& town,
                                  const QString& postcode, const QString& outsideKey,
                                  const QString& companyNumber, const QString& taxNumber, const QString& x,
                                  const QString& y)
{
    // The query serves to give an empty dataset with all columns of the table, into which the new
    // row is inserted.
    TWriteDataSet ds(AddressBook, QStringLiteral("select * from adf where klic = 0"));
    if (!ds.Created)
        return;
    MainManager->DataVexlor->Insert(ds.Handle);
    ds.Set("firma", firm);
    ds.Set("ulice", street);
    ds.Set("obec", town);
    ds.Set("psc", postcode);
    ds.Set("exklic", outsideKey);
    ds.Set("ico", companyNumber);
    ds.Set("dic", taxNumber);
    ds.Set("x", x);
    ds.Set("y", y);
    const bool posted = MainManager->DataVexlor->Post(ds.Handle) == 1;
    if (TReadingRun* keys = TReadingRun::Of(this))
        keys->AddressAdded(posted ? ds.Key() : 0);
}

void TInOutManager::ReadDocumentLines(TRouteStop* request, int documentKey, bool matchGoods,
                                      TDistribution* distribution)
{
    // Works only while the lines dataset is open under its handle, as it is during
    // ReadRequestDocuments; otherwise the request keeps its lines unchanged.
    if (!request || !distribution || !MainManager->DataVexlor->DataSetExists(Lines))
        return;
    // a filter set while filtering is on applies at once
    const TADODataSet* lines = MainManager->DataVexlor->DataSetsList->GetDataSet(Lines);
    const bool filtered = lines && lines->active() && lines->filtered();
    // The filter is set before it is switched on, so the dataset is never filtered by a former
    // document. From the second document on filtering is already on, and setting it again would
    // only repeat the work.
    MainManager->DataVexlor->SetDataSetProperty(Lines, QStringLiteral("Filter"),
                                                QStringLiteral("idfa=") + QString::number(documentKey));
    if (!filtered)
        MainManager->DataVexlor->SetDataSetProperty(Lines, QStringLiteral("Filtered"), QStringLiteral("1"));
    // Counted after the filter is set, so it covers this document's lines only; the cursor is then
    // put on the first of them.
    const int count = MainManager->DataVexlor->RecordCount(Lines).toInt();
    MainManager->DataVexlor->First(Lines);
    TColumns ownColumns(Lines);
    TColumns* runColumns = TReadingRun::LinesOf(this);
    // In a run the column numbers are shared between documents; a call outside a run uses its own
    // object for this one document.
    TColumns& field = runColumns ? *runColumns : ownColumns;
    field.Bind();
    for (int n = 1; n <= count; ++n) {
        TPolozkaDokladu* line = createUnnumbered(distribution, &TDistribution::CreateLine);
        // Numbered from 1 within the document. An excluded line uses up its number too: of three
        // lines with the second excluded, 1 and 3 remain.
        line->id = n;
        line->idfa = field("idfa").toInt();
        line->text1 = field("text1").toString();
        line->mn = field("mn").toFloat();
        line->g = field("g").toFloat();
        line->gjednotka = field("gjednotka").toFloat();
        line->objem = field("objem").toFloat();
        line->mjo = field("mjo").toString();
        line->idtypo = field("idtypo").toInt();
        line->idkod = field("idkod").toString();
        line->nazev = line->text1;
        bool keep = true;
        // Unknown goods are added to the goods table and the line is kept. A line with neither
        // text nor code is kept as well, but no goods row is made for it.
        if (matchGoods) {
            const int goods = FindGoods(line->text1, line->idkod);
            if (goods != 0)
                keep = !IsGoodsExcluded(goods);
            else if (!line->text1.isEmpty() || !line->idkod.isEmpty())
                InsertGoods(line->text1, line->idkod);
        }
        if (keep)
            request->lines->Add(line, QString::number(line->id));
        MainManager->DataVexlor->Next(Lines);
    }
}

namespace {

// The key of the first goods row of the column's value; 0 when there is none.
int goodsKeyBy(TReadingRun* keys, const char* column, const QString& value)
{
    // The run's table is asked first, then the kept statement, then the data layer. A 0 from the
    // table is a full answer and ends the search.
    if (keys)
        if (const auto known = keys->GoodsBy(column, value))
            return *known;
    const QString name = QString::fromLatin1(column);
    const QVariantMap parameters = {{name, value}};
    const QString where = QStringLiteral(" from zbozi where %1 = :%1").arg(name);
    if (const auto kept = keptLookup(Goods, QStringLiteral("select klic") + where, parameters))
        return kept->found ? kept->value.toInt() : 0;
    int key = 0;
    TLookupDataSet ds(Goods, QStringLiteral("select *") + where, parameters);
    ds.FirstRow([&] { key = ds.Integer(QStringLiteral("klic")); });
    return key;
}

} // namespace

// The code takes precedence over the name. With an unknown code and a known name the goods found
// by name are returned; 0 means that neither matched or both were empty.
int TInOutManager::FindGoods(const QString& name, const QString& code)
{
    TReadingRun* keys = TReadingRun::Of(this);
    int key = 0;
    if (!code.isEmpty()) {
        key = goodsKeyBy(keys, "kod", code);
        if (key != 0 || name.isEmpty())
            return key;
    }
    if (name.isEmpty())
        return 0;
    return goodsKeyBy(keys, "nazev", name);
}

// A key without a row counts as not excluded on both database paths, so the line stays in the
// request.
bool TInOutManager::IsGoodsExcluded(int goodsKey)
{
    if (TReadingRun* keys = TReadingRun::Of(this))
        if (const auto known = keys->GoodsExcluded(goodsKey))
            return *known;
    const QVariantMap key = {{QStringLiteral("klic"), goodsKey}};
    if (const auto kept =
            keptLookup(Goods, QStringLiteral("select nenacitat from zbozi where klic = :klic"), key))
        return kept->found && kept->value.toInt() != 0;
    bool excluded = false;
    TLookupDataSet ds(Goods, QStringLiteral("select * from zbozi where klic = :klic"), key);
    ds.FirstRow([&] { excluded = ds.Integer(QStringLiteral("nenacitat")) != 0; });
    return excluded;
}

void TInOutManager::InsertGoods(const QString& name, const QString& code)
{
    TWriteDataSet ds(Goods, QStringLiteral("select * from zbozi where klic = 0"));
    if (!ds.Created)
        return;
    MainManager->DataVexlor->Insert(ds.Handle);
    ds.Set("nazev", name);
    ds.Set("kod", code);
    ds.Set("g", 0.0);
    ds.Set("mj", QStringLiteral("kg"));
    ds.Set("objem", 0.0);
    ds.Set("mjo", QStringLiteral("cm3"));
    ds.Set("typo", QStringLiteral("Objem"));
    // 30 December 1899 at 0:00 is day zero of the OLE date count, so the column holds a time of
    // zero length.
    ds.Set("zdrzeni", QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    ds.Set("baleno", 1);
    ds.Set("baleno2", 1);
    // New goods are not excluded, which agrees with ReadDocumentLines keeping the line that caused
    // the insert.
    ds.Set("nenacitat", 0);
    const bool posted = MainManager->DataVexlor->Post(ds.Handle) == 1;
    // Tells the run of the new row, so that the next line with the same code or name finds it and
    // does not insert it again.
    if (TReadingRun* keys = TReadingRun::Of(this))
        keys->GoodsAdded(posted ? ds.Key() : 0);
}

QString TInOutManager::GetCalcSetting(const QString& name)
{
    TNastaveniEngineItemList settings;
    TNastaveniVypoctu calculation;
    // Defaults are set first and the stored values loaded over the same list, so the order of
    // these two calls matters.
    calculation.SetDefaults(&settings);
    calculation.Load(&settings);
    QString value;
    std::vector<std::unique_ptr<TNastaveniEngineItem>> items;
    for (TNastaveniEngineItem* item : settings.Items()) {
        // The pointers take over the items so that they are freed at the end. The loop therefore
        // runs through the whole list even after a match; if a name occurred twice, the last value
        // would win. An unknown name gives an empty text.
        items.emplace_back(item);
        if (item->name == name)
            value = item->value;
    }
    return value;
}

// This setter and the two after it return 1 after writing and 0 when the key does not name exactly
// one stored distribution.
int TInOutManager::SetImportDate(int key, const QString& text)
{
    return writePlanText(key, "datumimportu", text);
}

int TInOutManager::SetImportOperator(int key, const QString& text)
{
    return writePlanText(key, "znamenkoimportu", text);
}

int TInOutManager::SetImportField(int key, const QString& text)
{
    return writePlanText(key, "poleimportu", text);
}

// The getters give an empty text both for an empty column and for a key without exactly one row;
// callers cannot tell these apart.
QString TInOutManager::GetImportDate(int key)
{
    return readPlanText(key, "datumimportu");
}

QString TInOutManager::GetImportOperator(int key)
{
    return readPlanText(key, "znamenkoimportu");
}

QString TInOutManager::GetImportField(int key)
{
    return readPlanText(key, "poleimportu");
}

bool TInOutManager::LocateMunicipality(const QString& town, const QString& postcode, TRouteStop* request,
                                       TDistribution* distribution)
{
    // The namespace must stay in the call: the bare name would find this method itself and recurse
    // without end. The same holds for the method below.
    return vx::engine::LocateMunicipality(town, postcode, request, distribution);
}

bool TInOutManager::LocateMunicipalityPosition(const QString& town, const QString& postcode, QString& x,
                                               QString& y, TDistribution* distribution)
{
    return vx::engine::LocateMunicipalityPosition(town, postcode, x, y, distribution);
}
