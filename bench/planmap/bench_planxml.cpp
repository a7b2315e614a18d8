// The plan XML document of 100 routes of 100 stops with one goods line each: the export and the
// import against plain QXmlStreamWriter and QXmlStreamReader passes over the same values, timed
// alternately in the same run (plain_ratio).

#include "bench/common/AlternateRatio.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/planmap/planxml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRoutes = 100;
constexpr int kStops = 100;

// The values give an XML writer some work: the & in the firm names has to be escaped, and the
// accented Czech letters take two bytes each in UTF-8.
void FillPlan(TDistribution& d)
{
    for (int r = 0; r < kRoutes; ++r) {
        TRoute* route = d.CreateRoute();
        route->name = QStringLiteral("Trasa %1").arg(r + 1);
        route->driver = QStringLiteral("Jiří Novák");
        route->g = 100000 + r;
        route->objem = 2.5f;
        route->time1 = vx::engine::timeOfDay(1, 30);
        for (int s = 0; s < kStops; ++s) {
            TRouteStop* stop = d.CreateStop();
            stop->name = QStringLiteral("Žďár nad Sázavou");
            stop->firma = QStringLiteral("Firma %1 & syn").arg(s);
            stop->g = 1000 + s;
            // idx changes with the stop and idy with the route, so each stop has a position of its
            // own: s = 5 and r = 2 give -650005 and -1100002.
            stop->idx = QString::number(-650000 - s);
            stop->idy = QString::number(-1100000 - r);
            // The remainder keeps the minutes below 60: s = 75 gives 8:15.
            stop->time2 = vx::engine::timeOfDay(8, s % 60);
            stop->ulice = QStringLiteral("Náměstí %1").arg(s);
            TPolozkaDokladu* line = d.CreateLine();
            line->nazev = QStringLiteral("Cement");
            line->mn = 2.5f;
            line->g = 2500;
            line->gjednotka = 1000;
            line->mj = QStringLiteral("ks");
            stop->lines->Append(line, QString::number(line->id));
            route->stops->Append(stop, QString::number(stop->id));
        }
        d.Routes.Append(route, QString::number(route->id));
    }
}

// Passed to writePlanXml as its callback; it gives back an empty string whatever the number, so
// next to no time in the export is spent in it.
QString NoDocument(int)
{
    return {};
}

void Element(QXmlStreamWriter& w, const char* name, const QString& value)
{
    w.writeTextElement(QLatin1String(name), value);
}

// The same elements and values through the stream writer, numbers by QString::number.
QByteArray PlainWrite(TDistribution& d)
{
    // The writer appends to out through the pointer, so out is declared first and outlives it.
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    // A negative indent means tabs in Qt, here one for each level.
    w.setAutoFormattingIndent(-1);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Rozvoz"));
    for (TRoute* r : d.Routes.Items()) {
        w.writeStartElement(QStringLiteral("Trasa"));
        Element(w, "Name", r->name);
        Element(w, "Car", r->car);
        Element(w, "Carg", QString::number(r->carg));
        Element(w, "CarO", QString::number(r->caro));
        Element(w, "Driver", r->driver);
        Element(w, "Driver1", r->driver1);
        Element(w, "g", QString::number(r->g));
        Element(w, "idXDo", r->idxdo);
        Element(w, "idYDo", r->idydo);
        Element(w, "idXOd", r->idxod);
        Element(w, "idYOd", r->idyod);
        Element(w, "m", QString::number(r->m));
        // The float is widened to double and written with 15 digits where QString::number would
        // keep 6 by default: 2.5 stays "2.5", but a float 0.1 would come out as 0.100000001490116.
        Element(w, "m3", QString::number(double(r->objem), 'g', 15));
        Element(w, "MistoDo", r->mistodo);
        Element(w, "MistoOd", r->mistood);
        Element(w, "SkutecneM", QString::number(r->skutm));
        Element(w, "Time1", QString::number(r->time1));
        Element(w, "TimeOdJezdu", QString::number(r->timeodjezdu));
        Element(w, "Zdrzeni", QString::number(r->zdrzeni));
        for (TRouteStop* s : r->stops->Items()) {
            w.writeStartElement(QStringLiteral("Zastavka"));
            Element(w, "Name", s->name);
            Element(w, "NameMap", s->namemap);
            Element(w, "Firma", s->firma);
            Element(w, "g", QString::number(s->g));
            Element(w, "idX", s->idx);
            Element(w, "idY", s->idy);
            Element(w, "km", QString::number(s->km));
            Element(w, "Objem", QString::number(s->objem));
            Element(w, "PSC", s->psc);
            // In a stop the Time1 element carries time2, whereas a route's Time1 carries time1.
            Element(w, "Time1", QString::number(s->time2));
            Element(w, "TimeTDo", QString::number(s->timedo));
            Element(w, "TimeTOd", QString::number(s->timeod));
            Element(w, "TimeVlozka", QString::number(s->timevlozka));
            Element(w, "Ulice", s->ulice);
            Element(w, "Zdrzeni", QString::number(s->zdrzeni));
            for (TPolozkaDokladu* p : s->lines->Items()) {
                w.writeStartElement(QStringLiteral("PolozkyDokladu"));
                Element(w, "PDNazev", p->nazev);
                Element(w, "PDPocet", QString::number(double(p->mn), 'g', 15));
                Element(w, "PDg", QString::number(double(p->g), 'g', 15));
                Element(w, "PDgjednotka", QString::number(double(p->gjednotka), 'g', 15));
                Element(w, "PDMJ", p->mj);
                // PDObjem takes objemcelkem, and objem goes to PDObjemJednotka, so the element
                // name alone does not tell which field it holds.
                Element(w, "PDObjem", QString::number(double(p->objemcelkem), 'g', 15));
                Element(w, "PDObjemJednotka", QString::number(double(p->objem), 'g', 15));
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Every element's text read, as the import reads them, without building a plan.
qsizetype PlainRead(const QByteArray& bytes)
{
    QXmlStreamReader r(bytes);
    qsizetype total = 0;
    QString last;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement:
            // The name is copied because the reader's view of it holds only until the next
            // readNext.
            last = r.name().toString();
            break;
        case QXmlStreamReader::Characters:
            // The line breaks and tabs of the formatting arrive as characters too and are passed
            // over. A PDMJ element with the text "ks" adds 2 + 4 = 6.
            if (!r.isWhitespace())
                total += r.text().trimmed().size() + last.size();
            break;
        default:
            break;
        }
    }
    // -1 tells a malformed document from one without text, which gives 0.
    return r.hasError() ? -1 : total;
}

// The plan is filled before both documents are made from it, so document and plain hold the same
// values, one from each writer.
struct Plan {
    TDistribution d;
    QByteArray document;
    QByteArray plain;
    Plan()
    {
        FillPlan(d);
        document = vx::planmap::writePlanXml(d, NoDocument);
        plain = PlainWrite(d);
    }
};

// Built once, by the first benchmark that asks and before its timed part; export and import then
// share it.
Plan& SharedPlan()
{
    static Plan plan;
    return plan;
}

void BM_PlanXmlExport(benchmark::State& state)
{
    Plan& p = SharedPlan();
    vx::bench::AlternateRatio(
        state, [&] { benchmark::DoNotOptimize(vx::planmap::writePlanXml(p.d, NoDocument)); },
        [&] { benchmark::DoNotOptimize(PlainWrite(p.d)); }, kRoutes * kStops);
    state.counters["bytes"] = double(p.document.size());
}
BENCHMARK(BM_PlanXmlExport)->Unit(benchmark::kMillisecond);

void BM_PlanXmlImport(benchmark::State& state)
{
    // Each reader gets the output of its own side's writer: readPlanXml the document, PlainRead
    // the plain one.
    Plan& p = SharedPlan();
    // One target serves all rounds, so from the second on an import goes into a distribution that
    // has taken a plan before.
    TDistribution target;
    vx::bench::AlternateRatio(
        state,
        [&] {
            QString error;
            if (!vx::planmap::readPlanXml(p.document, target, &error))
                state.SkipWithError(error.toUtf8().constData());
        },
        [&] { benchmark::DoNotOptimize(PlainRead(p.plain)); }, kRoutes * kStops);
}
BENCHMARK(BM_PlanXmlImport)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
