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

TEST(PlanXmlWriter, FileNameTakesTheExtensionXml)
{
    for (const char* chosen : {"/tmp/x/a.txt", "/tmp/x/a.xml", "/tmp/x/a", "/tmp/x/a.XML"})
        EXPECT_EQ(planXmlFileName(QLatin1String(chosen)), QStringLiteral("/tmp/x/a.XML")) << chosen;
}

TEST(PlanXmlWriter, EscapesMarkupAndCharactersOutsideTheCodePage)
{
    EXPECT_EQ(planXmlEscape(QStringLiteral("A & B <s> \"q\"")), QStringLiteral("A &amp; B &lt;s&gt; \"q\""));
    EXPECT_EQ(planXmlEscape(QStringLiteral("Příliš € → 😀")), QStringLiteral("Příliš € &#8594; &#128512;"));
}

} // namespace

namespace {

TEST(PlanXmlReader, RoundTripKeepsValuesAndReversesEachStopsGoodsLines)
{
    TDistribution d;
    FillFixturePlan(d);
    const QByteArray first = writePlanXml(d, Lookup);
    TDistribution back;
    QString error;
    ASSERT_TRUE(readPlanXml(first, back, &error)) << error.toStdString();

    // Ids in the order elements end: the goods lines, their stop, the route, then the request.
    TRoute* r = back.Routes.First();
    ASSERT_NE(r, nullptr);
    TRouteStop* s = r->stops->First();
    ASSERT_NE(s, nullptr);
    TPolozkaDokladu* p = s->lines->First();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->id, 1); // the second line of the file, now first
    EXPECT_EQ(p->mjo, QStringLiteral("M3"));
    EXPECT_EQ(s->lines->Next()->id, 0);
    EXPECT_EQ(s->id, 2);
    EXPECT_EQ(r->id, 3);
    EXPECT_EQ(back.Requests.First()->id, 4);
    EXPECT_EQ(back.NumberCounter, 5);

    // A route's own g, Time1 and Zdrzeni, not its stop's; the volume as a decimal.
    EXPECT_EQ(r->g, 2500);
    EXPECT_EQ(r->time1, vx::engine::wholeTimeOfDay(timeOfDay(1, 30)));
    EXPECT_DOUBLE_EQ(r->zdrzeni, timeOfDay(0, 45));
    EXPECT_EQ(r->objem, 2.5f);
    EXPECT_EQ(s->firma, QStringLiteral("A & B <s>"));
    EXPECT_DOUBLE_EQ(s->zdrzeni, timeOfDay(0, 15));
    EXPECT_EQ(back.Requests.First()->idx, QString());
    EXPECT_EQ(back.Requests.First()->ulice, QStringLiteral("Dvůr → 2"));
    EXPECT_DOUBLE_EQ(back.Requests.First()->timevlozka, vx::engine::Date2000 + 0.5);

    // Written again: equal but for the goods lines of each stop, which come reversed.
    QByteArray second = writePlanXml(back, [](int) { return QStringLiteral("FA-7"); });
    QByteArray expected = first;
    const qsizetype a = expected.indexOf("\t\t\t\t<PolozkyDokladu>");
    const qsizetype end = expected.indexOf("\t\t</Zastavka>", a);
    const qsizetype mid = expected.indexOf("\t\t\t\t<PolozkyDokladu>", a + 1);
    const QByteArray one = expected.mid(a, mid - a);
    const QByteArray two = expected.mid(mid, end - mid);
    expected.replace(a, end - a, two + one);
    expected.replace("<exDoklad></exDoklad>", "<exDoklad>FA-7</exDoklad>");
    // The imported stops carry no document key, so no exDoklad is written.
    expected.replace("\t\t\t<exDoklad>FA-7</exDoklad>\r\n", "");
    EXPECT_EQ(second, expected);
}

QByteArray Doc(const char* body)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"windows-1250\" ?>\r\n<Rozvoz>\r\n") + body +
           QByteArray("</Rozvoz>\r\n");
}

TEST(PlanXmlReader, ConversionsDefaultsAndStrayStops)
{
    TDistribution d;
    QString error;
    ASSERT_TRUE(readPlanXml(Doc("<Zastavka><Name>pryč</Name></Zastavka>"
                                "<Trasa><m3>2.5</m3><Carg>x</Carg><Name>  A  &  B </Name>"
                                "<Zastavka><g>12</g><Time1>1:00:00</Time1></Zastavka></Trasa>"),
                            d, &error))
        << error.toStdString();
    EXPECT_EQ(d.Requests.Count(), 0);
    TRoute* r = d.Routes.First();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->objem, 2.5f);
    EXPECT_EQ(r->carg, 0);
    EXPECT_EQ(r->name, QStringLiteral("A & B"));
    EXPECT_EQ(r->g, 0);
    EXPECT_EQ(r->time1, 0);
    EXPECT_DOUBLE_EQ(r->timeodjezdu, timeOfDay(7, 0));
    TRouteStop* s = r->stops->First();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->g, 12);
    EXPECT_DOUBLE_EQ(s->time2, timeOfDay(1, 0));
    EXPECT_DOUBLE_EQ(s->timedo, timeOfDay(23, 59));
}

TEST(PlanXmlReader, RefusedDocumentsLeaveThePlanUnchanged)
{
    const QByteArray stops3 = Doc("<Trasa><Name>T</Name>"
                                  "<Zastavka><Time1>1:00:00</Time1></Zastavka>"
                                  "<Zastavka><Time1>2:00:00</Time1></Zastavka>"
                                  "<Zastavka><TimeTOd>31.2.2020</TimeTOd></Zastavka></Trasa>");
    const struct {
        QByteArray bytes;
        const char* part;
    } cases[] = {
        {stops3, "TimeTOd"},
        {"<?xml version=\"1.0\"?><!DOCTYPE Rozvoz [<!ENTITY x \"y\">]><Rozvoz></Rozvoz>", "DTD"},
        {QByteArray(MaxPlanXmlBytes + 1, ' '), "MiB"},
        {"<Rozvoz><Trasa></Rozvoz>", "XML"},
    };
    for (const auto& c : cases) {
        TDistribution d;
        FillFixturePlan(d);
        const QByteArray before = writePlanXml(d, Lookup);
        const int counter = d.NumberCounter;
        QString error;
        EXPECT_FALSE(readPlanXml(c.bytes, d, &error)) << c.part;
        EXPECT_TRUE(error.contains(QLatin1String(c.part))) << error.toStdString();
        EXPECT_EQ(writePlanXml(d, Lookup), before) << c.part;
        EXPECT_EQ(d.NumberCounter, counter);
    }
}

} // namespace
