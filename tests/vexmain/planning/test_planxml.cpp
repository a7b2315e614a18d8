// The plan XML writer against the hand-written fixture, and its value forms.

#include "vexmain/engine/TDistribution.h"
#include "vexmain/planmap/planxml.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace vx::planmap;
using vx::engine::timeOfDay;

namespace {

QByteArray Fixture(const char* name)
{
    QFile file(vx::test::testDataPath(QStringLiteral("planxml/") + QLatin1String(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

void FillFixturePlan(TDistribution& d)
{
    TRoute* r = d.CreateRoute();
    r->name = QStringLiteral("Trasa 1");
    r->car = QStringLiteral("1A2 3456");
    r->carg = 1500;
    r->caro = 8;
    r->driver = QStringLiteral("Jiří Novák");
    r->g = 2500;
    r->idxdo = QStringLiteral("-740000");
    r->idydo = QStringLiteral("-1040000");
    r->idxod = QStringLiteral("-741000");
    r->idyod = QStringLiteral("-1041000");
    r->m = 12345;
    r->objem = 2.5f;
    r->mistodo = QStringLiteral("Brno");
    r->mistood = QStringLiteral("Brno-Líšeň");
    r->time1 = timeOfDay(1, 30);
    r->zdrzeni = timeOfDay(0, 45);
    d.Routes.Append(r, QString::number(r->id));

    TRouteStop* s = d.CreateStop();
    s->name = QStringLiteral("Žďár nad Sázavou");
    s->namemap = QStringLiteral("Žďár");
    s->firma = QStringLiteral("A & B <s>");
    s->g = 2500;
    s->idx = QStringLiteral("-650000");
    s->idy = QStringLiteral("-1100000");
    s->objem = 1200;
    s->psc = QStringLiteral("59101");
    s->time2 = timeOfDay(8, 10);
    s->timedo = timeOfDay(12, 0);
    s->timeod = timeOfDay(8, 0);
    s->ulice = QStringLiteral("Náměstí 1");
    s->iddoklad = 7;
    TPolozkaDokladu* p = d.CreateLine();
    p->nazev = QStringLiteral("Cement");
    p->mn = 2.5f;
    p->g = 2500;
    p->gjednotka = 1000;
    p->mj = QStringLiteral("ks");
    p->objemcelkem = 0.1f;
    p->objem = 0.5f;
    s->lines->Append(p, QString::number(p->id));
    TPolozkaDokladu* q = d.CreateLine();
    q->mn = 1;
    q->mjo = QStringLiteral("M3");
    s->lines->Append(q, QString::number(q->id));
    r->stops->Append(s, QString::number(s->id));

    TRouteStop* req = d.CreateStop();
    req->name = QStringLiteral("Brno");
    req->firma = QStringLiteral("Řeznictví");
    req->km = -3;
    req->time2 = vx::engine::Date2000;
    req->timevlozka = vx::engine::Date2000 + 0.5;
    req->ulice = QStringLiteral("Dvůr → 2");
    req->iddoklad = 9;
    d.Requests.Append(req, QString::number(req->id));
}

QString Lookup(int iddoklad)
{
    return iddoklad == 7 ? QStringLiteral("FA-7") : QString();
}

TEST(PlanXmlWriter, WritesTheFixturePlanByteForByte)
{
    TDistribution d;
    FillFixturePlan(d);
    EXPECT_EQ(writePlanXml(d, Lookup), Fixture("plan.XML"));
}

TEST(PlanXmlWriter, WithoutRequestsNoRequestsBlockAndEmptyPlanOnlyTheRoot)
{
    TDistribution d;
    EXPECT_EQ(writePlanXml(d, Lookup),
              QByteArray("<?xml version=\"1.0\" encoding=\"windows-1250\" ?>\r\n<Rozvoz>\r\n</Rozvoz>\r\n"));
    TRoute* r = d.CreateRoute();
    d.Routes.Append(r, QString::number(r->id));
    const QByteArray text = writePlanXml(d, Lookup);
    EXPECT_TRUE(text.contains("\t<Trasa>\r\n\t\t<Name></Name>\r\n"));
    EXPECT_FALSE(text.contains("Pozadavky"));
    // No document key: no document number, and the lookup is not asked.
    EXPECT_FALSE(text.contains("exDoklad"));
}

TEST(PlanXmlWriter, DateTimeForms)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0:00:00"},
        {timeOfDay(7, 0), "7:00:00"},
        {timeOfDay(23, 59, 59), "23:59:59"},
        {1, "31.12.1899"},
        {vx::engine::Date2000, "1.1.2000"},
        {vx::engine::Date2000 + timeOfDay(9, 5, 7), "1.1.2000 9:05:07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(planDateTimeText(c.value), QString::fromUtf8(c.text)) << c.value;
}

TEST(PlanXmlWriter, EscapesMarkupAndCharactersOutsideTheCodePage)
{
    EXPECT_EQ(planXmlEscape(QStringLiteral("A & B <s> \"q\"")), QStringLiteral("A &amp; B &lt;s&gt; \"q\""));
    EXPECT_EQ(planXmlEscape(QStringLiteral("Příliš € → 😀")), QStringLiteral("Příliš € &#8594; &#128512;"));
}

} // namespace
