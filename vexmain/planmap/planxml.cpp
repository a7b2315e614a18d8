#include "vexmain/planmap/planxml.h"

#include "platform/text/Cp1250.h"
#include "platform/text/CzechFormat.h"
#include "vexmain/engine/TDistribution.h"

#include <QDate>
#include <QTime>

#include <cmath>

namespace vx::planmap {

namespace {

class PlanWriter {
public:
    explicit PlanWriter(const DocumentNumberLookup& documentNumber) : documentNumber_(documentNumber) {}

    void line(int level, const QString& text)
    {
        out_ += QString(level, QLatin1Char('\t'));
        out_ += text;
        out_ += QLatin1String("\r\n");
    }
    void value(int level, const char* name, const QString& text)
    {
        const QString tag = QLatin1String(name);
        line(level, QLatin1Char('<') + tag + QLatin1Char('>') + planXmlEscape(text) + QLatin1String("</") +
                        tag + QLatin1Char('>'));
    }
    void whole(int level, const char* name, int v) { value(level, name, QString::number(v)); }
    void decimal(int level, const char* name, float v)
    {
        value(level, name, vx::text::formatNumber(double(v)));
    }
    void dateTime(int level, const char* name, double v) { value(level, name, planDateTimeText(v)); }
    void textIfAny(int level, const char* name, const QString& v)
    {
        if (!v.isEmpty())
            value(level, name, v);
    }

    void stop(int level, const TRouteStop* s)
    {
        line(level, QStringLiteral("<Zastavka>"));
        const int e = level + 1;
        value(e, "Name", s->name);
        value(e, "NameMap", s->namemap);
        value(e, "Firma", s->firma);
        whole(e, "g", s->g);
        value(e, "idX", s->idx);
        value(e, "idY", s->idy);
        whole(e, "km", s->km);
        whole(e, "Objem", s->objem);
        value(e, "PSC", s->psc);
        dateTime(e, "Time1", s->time2);
        dateTime(e, "TimeTDo", s->timedo);
        dateTime(e, "TimeTOd", s->timeod);
        dateTime(e, "TimeVlozka", s->timevlozka);
        value(e, "Ulice", s->ulice);
        dateTime(e, "Zdrzeni", s->zdrzeni);
        if (s->iddoklad > 0)
            value(e, "exDoklad", documentNumber_ ? documentNumber_(s->iddoklad) : QString());
        for (const TPolozkaDokladu* p = s->lines->First(); p; p = s->lines->Next()) {
            line(level + 2, QStringLiteral("<PolozkyDokladu>"));
            const int g = level + 3;
            textIfAny(g, "PDNazev", p->nazev);
            decimal(g, "PDPocet", p->mn);
            decimal(g, "PDg", p->g);
            decimal(g, "PDgjednotka", p->gjednotka);
            textIfAny(g, "PDMJ", p->mj);
            decimal(g, "PDObjem", p->objemcelkem);
            decimal(g, "PDObjemJednotka", p->objem);
            textIfAny(g, "PDMJObjem", p->mjo);
            line(level + 2, QStringLiteral("</PolozkyDokladu>"));
        }
        line(level, QStringLiteral("</Zastavka>"));
    }

    void route(int level, const TRoute* r)
    {
        line(level, QStringLiteral("<Trasa>"));
        const int e = level + 1;
        value(e, "Name", r->name);
        value(e, "Car", r->car);
        whole(e, "Carg", r->carg);
        whole(e, "CarO", r->caro);
        value(e, "Driver", r->driver);
        value(e, "Driver1", r->driver1);
        whole(e, "g", r->g);
        value(e, "idXDo", r->idxdo);
        value(e, "idYDo", r->idydo);
        value(e, "idXOd", r->idxod);
        value(e, "idYOd", r->idyod);
        whole(e, "m", r->m);
        decimal(e, "m3", r->objem);
        value(e, "MistoDo", r->mistodo);
        value(e, "MistoOd", r->mistood);
        whole(e, "SkutecneM", r->skutm);
        dateTime(e, "Time1", r->time1);
        dateTime(e, "TimeOdJezdu", r->timeodjezdu);
        dateTime(e, "Zdrzeni", r->zdrzeni);
        for (const TRouteStop* s = r->stops->First(); s; s = r->stops->Next())
            stop(level + 1, s);
        line(level, QStringLiteral("</Trasa>"));
    }

    QString out_;

private:
    const DocumentNumberLookup& documentNumber_;
};

} // namespace

QString planDateTimeText(double value)
{
    const std::int64_t seconds = vx::engine::wholeSeconds(value);
    const std::int64_t days = seconds >= 0
                                  ? seconds / vx::engine::SecondsPerDay
                                  : -((-seconds + vx::engine::SecondsPerDay - 1) / vx::engine::SecondsPerDay);
    const QTime time = QTime(0, 0).addSecs(int(seconds - days * vx::engine::SecondsPerDay));
    const QString timeText = vx::text::formatTime(time);
    if (value < 1)
        return timeText;
    const QString dateText = vx::text::formatDate(QDate(1899, 12, 30).addDays(days));
    if (value == std::floor(value))
        return dateText;
    return dateText + QLatin1Char(' ') + timeText;
}

QString planXmlEscape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('&')) {
            out += QLatin1String("&amp;");
        } else if (c == QLatin1Char('<')) {
            out += QLatin1String("&lt;");
        } else if (c == QLatin1Char('>')) {
            out += QLatin1String("&gt;");
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += QStringLiteral("&#%1;").arg(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else if (!vx::text::fitsCp1250(QString(c))) {
            out += QStringLiteral("&#%1;").arg(c.unicode());
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray writePlanXml(TDistribution& distribution, const DocumentNumberLookup& documentNumber)
{
    PlanWriter w(documentNumber);
    w.line(0, QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\" ?>"));
    w.line(0, QStringLiteral("<Rozvoz>"));
    auto& routes = distribution.Routes;
    for (const TRoute* r = routes.First(); r; r = routes.Next())
        w.route(1, r);
    auto& requests = distribution.Requests;
    if (requests.Count() > 0) {
        w.line(1, QStringLiteral("<Pozadavky>"));
        for (const TRouteStop* s = requests.First(); s; s = requests.Next())
            w.stop(2, s);
        w.line(1, QStringLiteral("</Pozadavky>"));
    }
    w.line(0, QStringLiteral("</Rozvoz>"));
    return vx::text::toCp1250(w.out_);
}

} // namespace vx::planmap
