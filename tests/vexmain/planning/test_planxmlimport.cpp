// The plan XML import of varied documents against dumps of what it read (golden files): every
// value of the routes, stops, requests and goods lines, their ids and keys, the number counter,
// and the error of documents that are refused.

#include "vexmain/engine/TDistribution.h"
#include "vexmain/planmap/planxml.h"

#include "common/TestSupport.h"
#include "platform/text/Cp1250.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstdint>
#include <vector>

using namespace vx::planmap;

namespace {

// 17 significant digits are enough to tell any two doubles apart, so a change in the last bit
// shows in the dump.
QString number(double v)
{
    return QString::number(v, 'g', 17);
}

// Turns a distribution into text with one name=value line per field, indented by two spaces per
// level. Golden files hold this text, so any change to names, order or number format means
// renewing them.
class Dump {
public:
    void put(const char* name, const QString& v) { text_ += pad_ + QLatin1String(name) + u'=' + v + u'\n'; }
    void put(const char* name, int v) { put(name, QString::number(v)); }
    // Widened to double first, so the float's own rounding shows: 0.1f prints as
    // 0.10000000149011612, while 2.5f stays 2.5.
    void put(const char* name, float v) { put(name, number(double(v))); }
    void put(const char* name, double v) { put(name, number(v)); }
    // Callers pair each step in with a step out; the padding is rebuilt from the level every time.
    void indent(int by)
    {
        level_ += by;
        pad_ = QString(2 * level_, u' ');
    }

    // Writes id when the list returns this very object for its id as text, and other when the key
    // is missing or leads elsewhere. Pointers are compared, so an equal copy would not pass.
    template <typename List, typename Item> void key(List& list, const Item* item)
    {
        put("key", list.FindByKey(QString::number(item->id)) == item ? QStringLiteral("id")
                                                                     : QStringLiteral("other"));
    }

    // Serves both the stops of a route and the requests; owner is the list whose keys are checked.
    // The document key iddoklad is not part of the dump.
    void stop(TRouteStopList& owner, TRouteStop* s)
    {
        text_ += pad_ + QStringLiteral("Zastavka\n");
        indent(1);
        put("id", s->id);
        key(owner, s);
        put("name", s->name);
        put("namemap", s->namemap);
        put("firma", s->firma);
        put("g", s->g);
        put("idx", s->idx);
        put("idy", s->idy);
        put("km", s->km);
        put("objem", s->objem);
        put("psc", s->psc);
        put("time2", s->time2);
        put("timedo", s->timedo);
        put("timeod", s->timeod);
        put("timevlozka", s->timevlozka);
        put("ulice", s->ulice);
        put("zdrzeni", s->zdrzeni);
        // Goods lines appear in list order, which the reader reverses against the file, so the
        // golden text records that reversal.
        for (TPolozkaDokladu* p : s->lines->Items()) {
            text_ += pad_ + QStringLiteral("Polozka\n");
            indent(1);
            put("id", p->id);
            key(*s->lines, p);
            put("text1", p->text1);
            put("mn", p->mn);
            put("g", p->g);
            put("gjednotka", p->gjednotka);
            put("mj", p->mj);
            put("objemcelkem", p->objemcelkem);
            put("objem", p->objem);
            put("mjo", p->mjo);
            indent(-1);
        }
        indent(-1);
    }

    // Starts from a clean state, so the same object can dump several distributions in turn.
    QString of(TDistribution& d)
    {
        text_.clear();
        // Needed on reuse, because the indentation for the requests at the end is never stepped
        // back.
        level_ = 0;
        pad_.clear();
        put("NumberCounter", d.NumberCounter);
        for (TRoute* r : d.Routes.Items()) {
            text_ += QStringLiteral("Trasa\n");
            indent(1);
            put("id", r->id);
            key(d.Routes, r);
            put("name", r->name);
            put("car", r->car);
            put("carg", r->carg);
            put("caro", r->caro);
            put("driver", r->driver);
            put("driver1", r->driver1);
            put("g", r->g);
            put("idxdo", r->idxdo);
            put("idydo", r->idydo);
            put("idxod", r->idxod);
            put("idyod", r->idyod);
            put("m", r->m);
            put("objem", r->objem);
            put("mistodo", r->mistodo);
            put("mistood", r->mistood);
            put("skutm", r->skutm);
            put("time1", r->time1);
            put("timeodjezdu", r->timeodjezdu);
            put("zdrzeni", r->zdrzeni);
            for (TRouteStop* s : r->stops->Items())
                stop(*r->stops, s);
            indent(-1);
        }
        // Written even when there are no requests, so the heading itself says nothing about their
        // number.
        text_ += QStringLiteral("Pozadavky\n");
        indent(1);
        for (TRouteStop* s : d.Requests.Items())
            stop(d.Requests, s);
        return text_;
    }

private:
    QString text_;
    QString pad_;
    int level_ = 0;
};

// A small generator of the same documents on every run.
class Picker {
public:
    // A linear congruential step whose unsigned overflow wraps modulo 2^32 by definition, the same
    // on every platform. The low bits of such a sequence repeat quickly, so the lowest 8 are
    // dropped and 24 remain.
    std::uint32_t next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    // Takes the array by reference so that its length is deduced; a plain pointer would not
    // compile.
    template <typename T, std::size_t N> const T& of(const T (&pool)[N]) { return pool[next() % N]; }
    // Draws 0 to 99, so 0 percent never hits and 100 always does. Every call uses up one number,
    // whatever the outcome.
    bool chance(int percent) { return int(next() % 100) < percent; }

private:
    // A fixed start value. Changing it, the constants above, or the number or order of draws
    // changes every later document and with it the golden text.
    std::uint32_t state_ = 20260316u;
};

// Raw XML fragments that go into elements unescaped, which is why references, CDATA, a comment and
// a bare ampersand can stand here. The position is what gets drawn, so adding or moving an entry
// changes the generated documents.
const char* const Texts[] = {"Žďár nad Sázavou",
                             "  A  &amp;  B ",
                             "x &#x42; &#269; y",
                             "bare & ampersand",
                             "<![CDATA[c<d & e]]>",
                             "",
                             "   ",
                             "tab\there",
                             "dva\r\n  řádky",
                             "€ &lt;&gt; ř",
                             "602 00",
                             "-650000",
                             "Firma<!-- poznámka --> s.r.o.",
                             "&quot;Q&apos;"};
// Mixes readable numbers with signs, blanks, a decimal comma, an exponent, plain text and a value
// beyond 32 bits. None of them may refuse a document.
const char* const Numbers[] = {"12", "-5",   "+7",          "1.5", "2,5", "abc",
                               "",   " 42 ", "99999999999", "0",   "-0",  "3e2"};
// Forms that the reader accepts, the empty one and outer blanks included. A malformed time would
// refuse the whole document and belongs in the test of refused ones.
const char* const Times[] = {"8:05:00", "1.1.2000", "1.1.2000 9:05:07",  "31.12.1899",
                             "0:00:00", "",         "7.3.2003 23:59:59", " 8:00:00 ",
                             "0:15:00", "23:59:00", "2.1.1900 0:00:01"};

// Names and the pool their values come from.
struct Field {
    // The pool is held as a pointer, which loses its length, so size has to travel with it.
    const char* name;
    const char* const* pool;
    std::size_t size;
};
// std::size needs the array itself, so the pool argument must be one of the arrays above and not a
// pointer.
#define VX_FIELD(name, pool)                                                                                 \
    {                                                                                                        \
        name, pool, std::size(pool)                                                                          \
    }
// The last few names are strangers here, one unknown and others that belong to routes or goods
// lines, to show in the dump what the reader does with them inside a stop.
const Field StopFields[] = {
    VX_FIELD("Name", Texts),       VX_FIELD("NameMap", Texts), VX_FIELD("Firma", Texts),
    VX_FIELD("g", Numbers),        VX_FIELD("idX", Numbers),   VX_FIELD("idY", Texts),
    VX_FIELD("km", Numbers),       VX_FIELD("Objem", Numbers), VX_FIELD("PSC", Texts),
    VX_FIELD("Time1", Times),      VX_FIELD("TimeTDo", Times), VX_FIELD("TimeTOd", Times),
    VX_FIELD("TimeVlozka", Times), VX_FIELD("Ulice", Texts),   VX_FIELD("Zdrzeni", Times),
    VX_FIELD("exDoklad", Texts),   VX_FIELD("Neznamy", Texts), VX_FIELD("Car", Texts),
    VX_FIELD("PDNazev", Texts),
};
// Firma and PDg belong to stops and goods lines and are out of place in a route.
const Field RouteFields[] = {
    VX_FIELD("Name", Texts),        VX_FIELD("Car", Texts),     VX_FIELD("Carg", Numbers),
    VX_FIELD("CarO", Numbers),      VX_FIELD("Driver", Texts),  VX_FIELD("Driver1", Texts),
    VX_FIELD("g", Numbers),         VX_FIELD("idXDo", Numbers), VX_FIELD("idYDo", Texts),
    VX_FIELD("idXOd", Numbers),     VX_FIELD("idYOd", Numbers), VX_FIELD("m", Numbers),
    VX_FIELD("m3", Numbers),        VX_FIELD("MistoDo", Texts), VX_FIELD("MistoOd", Texts),
    VX_FIELD("SkutecneM", Numbers), VX_FIELD("Time1", Times),   VX_FIELD("TimeOdJezdu", Times),
    VX_FIELD("Zdrzeni", Times),     VX_FIELD("Firma", Texts),   VX_FIELD("PDg", Numbers),
};
// Name and idX are known elements too, but not of a goods line.
const Field LineFields[] = {
    VX_FIELD("PDNazev", Texts),
    VX_FIELD("PDPocet", Numbers),
    VX_FIELD("PDg", Numbers),
    VX_FIELD("PDgjednotka", Numbers),
    VX_FIELD("PDMJ", Texts),
    VX_FIELD("PDObjem", Numbers),
    VX_FIELD("PDObjemJednotka", Numbers),
    VX_FIELD("PDMJObjem", Texts),
    VX_FIELD("Name", Texts),
    VX_FIELD("idX", Numbers),
};
#undef VX_FIELD

// Builds a document from random picks. It keeps only a reference to the Picker, which must outlive
// it; successive writers on one Picker carry its sequence on and so give different documents.
class Writer {
public:
    explicit Writer(Picker& pick) : pick_(pick) {}

    // Leaves out about one field in five, so the reader's defaults show up in the dumps as well.
    template <std::size_t N> void values(const Field (&fields)[N], int level)
    {
        for (const Field& f : fields) {
            if (!pick_.chance(80))
                continue;
            const int times = pick_.chance(5) ? 2 : 1; // now and then the same element twice
            for (int t = 0; t < times; ++t)
                element(level, f.name, f.pool[pick_.next() % f.size]);
        }
    }
    // The value is inserted as it stands, markup included; escaping it would defeat the entries of
    // Texts.
    void element(int level, const char* name, const char* value)
    {
        out_ += QString(level, u'\t') + u'<' + QLatin1String(name) + u'>' + QString::fromUtf8(value) +
                QStringLiteral("</") + QLatin1String(name) + QStringLiteral(">\r\n");
    }
    void open(int level, const char* name)
    {
        out_ += QString(level, u'\t') + u'<' + QLatin1String(name) + QStringLiteral(">\r\n");
    }
    void close(int level, const char* name)
    {
        out_ += QString(level, u'\t') + QStringLiteral("</") + QLatin1String(name) + QStringLiteral(">\r\n");
    }

    void stop(int level)
    {
        open(level, "Zastavka");
        values(StopFields, level + 1);
        // Between 0 and 3 goods lines.
        const int lines = int(pick_.next() % 4);
        for (int l = 0; l < lines; ++l) {
            open(level + 1, "PolozkyDokladu");
            values(LineFields, level + 2);
            close(level + 1, "PolozkyDokladu");
        }
        close(level, "Zastavka");
    }

    // Surrounds regular routes and requests with elements in odd places: stops, goods and values
    // where they have no owner. The order of the steps fixes the order of the draws.
    QByteArray document(int routes, int stopsPerRoute, int requests)
    {
        out_ = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\" ?>\r\n<Rozvoz>\r\n");
        stop(1); // a stop outside routes and requests
        for (int r = 0; r < routes; ++r) {
            open(1, "Trasa");
            values(RouteFields, 2);
            // Evenly spread from 0 to twice the given number: with 4 the remainder of 9 gives 0 to
            // 8, so 4 on average and sometimes a route without stops.
            const int stops = int(pick_.next() % (2 * stopsPerRoute + 1));
            for (int s = 0; s < stops; ++s) {
                stop(2);
                if (pick_.chance(10))
                    values(RouteFields, 2); // route values between its stops
            }
            if (pick_.chance(10)) {
                open(2, "PolozkyDokladu"); // goods outside a stop
                values(LineFields, 3);
                close(2, "PolozkyDokladu");
            }
            close(1, "Trasa");
        }
        open(1, "Pozadavky");
        for (int s = 0; s < requests; ++s)
            stop(2);
        open(2, "Trasa"); // a route inside the requests: its stops are requests
        values(RouteFields, 3);
        stop(3);
        close(2, "Trasa");
        close(1, "Pozadavky");
        values(StopFields, 1); // values outside any stop or route
        out_ += QStringLiteral("</Rozvoz>\r\n");
        // Encoded to match the declaration at the top of the text.
        return vx::text::toCp1250(out_);
    }

private:
    Picker& pick_;
    QString out_;
};

// Reads into a fresh distribution and returns either its dump or a single error= line, so accepted
// and refused documents can go into the same golden text.
QString read(const QByteArray& bytes)
{
    TDistribution d;
    QString error;
    if (!readPlanXml(bytes, d, &error))
        return QStringLiteral("error=") + error + u'\n';
    return Dump().of(d);
}

TEST(PlanXmlImport, TheFixtureAsItsDump)
{
    QFile file(vx::test::testDataPath(QStringLiteral("planxml/plan.XML")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    vx::test::expectGoldenText(read(file.readAll()), QStringLiteral("planxml/plan-import.txt"));
}

TEST(PlanXmlImport, VariedDocumentsAsTheirDumps)
{
    // One Picker for all four documents; a new one per round would repeat the same sequence.
    Picker pick;
    QString all;
    for (int i = 0; i < 4; ++i) {
        all += QStringLiteral("# document %1\n").arg(i);
        // The documents grow from 3 routes and 3 requests to 6 of each.
        all += read(Writer(pick).document(3 + i, 4, 3 + i));
    }
    // Without this check, a refusal could be taken into the golden file unnoticed when that is
    // renewed.
    EXPECT_FALSE(all.contains(QLatin1String("error="))) << "the varied documents read";
    vx::test::expectGoldenText(all, QStringLiteral("planxml/varied-import.txt"));
}

TEST(PlanXmlImport, RefusedDocumentsAsTheirErrors)
{
    // Among them are an hour out of range, a time without seconds, two dates or two times in one
    // value, and a wrongly closed element. One stop holds two bad values, so the golden text fixes
    // which is reported. The last two put the bad time in a stop directly under the root, where a
    // good stop would simply be dropped, and the very last has a valid Time1 before the bad one.
    const char* const bad[] = {
        "<Rozvoz><Trasa><Time1>25:00:00</Time1></Trasa></Rozvoz>",
        "<Rozvoz><Trasa><Zastavka><TimeTOd>31.2.2020</TimeTOd><Zdrzeni>x</Zdrzeni></Zastavka></Trasa></"
        "Rozvoz>",
        "<Rozvoz><Pozadavky><Zastavka>\r\n<TimeVlozka>1:00</TimeVlozka></Zastavka></Pozadavky></Rozvoz>",
        "<Rozvoz><Trasa><TimeOdJezdu>1.1.2000 1.1.2000</TimeOdJezdu></Trasa></Rozvoz>",
        "<Rozvoz><Trasa><Zastavka><Name>a</Name></Trasa></Rozvoz>",
        "<Rozvoz><Zastavka><Time1>8:00:00 9:00:00</Time1></Zastavka></Rozvoz>",
        "<Rozvoz><Zastavka><Time1>8:00:00</Time1><Time1>y</Time1></Zastavka></Rozvoz>",
    };
    QString all;
    for (const char* doc : bad)
        all += read(QByteArray(doc));
    vx::test::expectGoldenText(all, QStringLiteral("planxml/refused-import.txt"));
}

} // namespace
