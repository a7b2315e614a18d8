// The plan XML writer against the hand-written fixture, and its value forms.

#include "vexmain/engine/TDistribution.h"
#include "vexmain/planmap/planxml.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace vx::planmap;
using vx::engine::timeOfDay;

namespace {

// The file is read as raw bytes from the planxml test data. A failed open is recorded with EXPECT
// rather than ASSERT, because ASSERT cannot return from a function that yields a value; the caller
// then compares against an empty array and fails as well.
QByteArray Fixture(const char* name)
{
    QFile file(vx::test::testDataPath(QStringLiteral("planxml/") + QLatin1String(name)));
    // Opened without QIODevice::Text, so the CRLF line ends reach the byte comparison
    // untranslated.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Creates a goods line through the distribution, so its id comes from there, and appends it to the
// stop under that id as text. Mind the order of the numbers: g is the weight of the whole line and
// unitWeight that of one unit, as in Cement with 2.5 units of 1000 giving 2500; volume goes to
// objemcelkem and unitVolume to objem. Nothing here checks that the figures agree.
void AddLine(TDistribution& d, TRouteStop* s, const QString& name, float mn, float g, float unitWeight,
             const QString& unit, float volume, float unitVolume, const QString& volumeUnit)
{
    TPolozkaDokladu* p = d.CreateLine();
    p->text1 = name;
    p->mn = mn;
    p->g = g;
    p->gjednotka = unitWeight;
    p->mj = unit;
    p->objemcelkem = volume;
    p->objem = unitVolume;
    p->mjo = volumeUnit;
    s->lines->Append(p, QString::number(p->id));
}

// Two routes of three stops with goods lines, two requests (fixture plan.XML).
void FillFixturePlan(TDistribution& d)
{
    // Objects are created parent first here, while the reader numbers them as their elements end.
    // The ids of this plan and of its re-read copy therefore differ, and tests must not compare
    // them with each other.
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

    // This stop leaves zdrzeni unset, yet the round trip test expects 0:15 for it, so setting it
    // here would break that check.
    TRouteStop* s = d.CreateStop();
    s->name = QStringLiteral("Žďár nad Sázavou");
    s->namemap = QStringLiteral("Žďár");
    // Holds all three characters that the writer must escape in text; the round trip test expects
    // them back unescaped.
    s->firma = QStringLiteral("A & B <s>");
    s->g = 2500;
    s->idx = QStringLiteral("-650000");
    s->idy = QStringLiteral("-1100000");
    s->objem = 1200;
    s->psc = QStringLiteral("59101");
    // A stop's time2 is what the XML calls Time1, whereas a route's Time1 element belongs to its
    // time1 field.
    s->time2 = timeOfDay(8, 10);
    s->timedo = timeOfDay(12, 0);
    s->timeod = timeOfDay(8, 0);
    s->ulice = QStringLiteral("Náměstí 1");
    // The one key for which Lookup gives a document number, FA-7.
    s->iddoklad = 7;
    AddLine(d, s, QStringLiteral("Cement"), 2.5f, 2500, 1000, QStringLiteral("ks"), 0.1f, 0.5f, QString());
    // A line with no name, no unit and zero amounts. It also makes this the only stop with two
    // lines, which the round trip test relies on when it swaps them.
    AddLine(d, s, QString(), 1, 0, 0, QString(), 0, 0, QStringLiteral("M3"));
    r->stops->Append(s, QString::number(s->id));

    TRouteStop* s2 = d.CreateStop();
    s2->name = QStringLiteral("Jihlava");
    s2->firma = QStringLiteral("Pekárna Jihlava");
    s2->g = 500;
    s2->idx = QStringLiteral("-670000");
    s2->idy = QStringLiteral("-1110000");
    s2->objem = 300;
    s2->psc = QStringLiteral("58601");
    s2->time2 = timeOfDay(8, 50);
    s2->ulice = QStringLiteral("Masarykovo náměstí 5");
    AddLine(d, s2, QStringLiteral("Chléb"), 10, 500, 50, QStringLiteral("ks"), 0, 0, QString());
    r->stops->Append(s2, QString::number(s2->id));

    TRouteStop* s3 = d.CreateStop();
    s3->name = QStringLiteral("Třebíč");
    s3->namemap = QStringLiteral("Třebíč");
    s3->firma = QStringLiteral("Řeznictví Novák");
    s3->km = 12;
    s3->time2 = timeOfDay(9, 40);
    s3->timevlozka = timeOfDay(0, 5);
    s3->zdrzeni = timeOfDay(0, 20);
    // Lookup answers this key with an empty string, so the stop has a document key but no number.
    // The round trip test allows for the empty exDoklad element that results.
    s3->iddoklad = 3; // its document is gone
    r->stops->Append(s3, QString::number(s3->id));

    // The second route leaves g, time1 and zdrzeni alone, so the reader test can tell a route's
    // own values from those of its stops.
    TRoute* r2 = d.CreateRoute();
    r2->name = QStringLiteral("Trasa 2");
    r2->mistood = QStringLiteral("Jihlava");
    r2->idxod = QStringLiteral("-670000");
    r2->idyod = QStringLiteral("-1110000");
    // 0.125 is a power of two and exact as a float, so the reader test can compare it with
    // EXPECT_EQ.
    r2->objem = 0.125f;
    r2->timeodjezdu = timeOfDay(6, 30);
    d.Routes.Append(r2, QString::number(r2->id));

    TRouteStop* t1 = d.CreateStop();
    t1->name = QStringLiteral("Pelhřimov");
    t1->firma = QStringLiteral("Kovo s.r.o.");
    t1->g = 1000;
    t1->idx = QStringLiteral("-700000");
    t1->idy = QStringLiteral("-1090000");
    t1->psc = QStringLiteral("39301");
    t1->time2 = timeOfDay(7, 15);
    // 3 times 333.5 is 1000.5, not the 1000 given as the line's weight: the two are independent
    // values and neither is derived from the other.
    AddLine(d, t1, QStringLiteral("Hřebíky"), 3, 1000, 333.5f, QStringLiteral("bal"), 0.25f, 0.125f,
            QStringLiteral("DM3"));
    r2->stops->Append(t1, QString::number(t1->id));

    TRouteStop* t2 = d.CreateStop();
    t2->name = QStringLiteral("Humpolec");
    t2->idx = QStringLiteral("-680000");
    t2->idy = QStringLiteral("-1120000");
    // A day and a time together, written in the long form 1.1.2000 9:05:07; the other stops of the
    // routes carry a bare time.
    t2->time2 = vx::engine::Date2000 + timeOfDay(9, 5, 7);
    t2->timeod = timeOfDay(9, 0);
    t2->timedo = timeOfDay(10, 0);
    AddLine(d, t2, QStringLiteral("Sůl"), 0.75f, 750, 1000, QStringLiteral("kg"), 0, 0, QString());
    r2->stops->Append(t2, QString::number(t2->id));

    TRouteStop* t3 = d.CreateStop();
    t3->name = QStringLiteral("Žirovnice");
    t3->namemap = QStringLiteral("Žirovnice");
    t3->firma = QStringLiteral("Obecní úřad");
    t3->km = -1;
    r2->stops->Append(t3, QString::number(t3->id));

    TRouteStop* req = d.CreateStop();
    req->name = QStringLiteral("Brno");
    req->firma = QStringLiteral("Řeznictví");
    req->km = -3;
    // A whole day without a time part takes the date-only form, 1.1.2000.
    req->time2 = vx::engine::Date2000;
    // Half a day on top of the date is noon of 1.1.2000.
    req->timevlozka = vx::engine::Date2000 + 0.5;
    // The arrow is not in windows-1250 and can only travel as a character reference, &#8594;.
    req->ulice = QStringLiteral("Dvůr → 2");
    req->iddoklad = 9;
    d.Requests.Append(req, QString::number(req->id));

    TRouteStop* req2 = d.CreateStop();
    req2->name = QStringLiteral("Telč");
    req2->firma = QStringLiteral("Zámek & park");
    req2->g = 12000;
    req2->idx = QStringLiteral("-690000");
    req2->idy = QStringLiteral("-1130000");
    req2->objem = 5;
    req2->psc = QStringLiteral("58856");
    req2->timeod = timeOfDay(10, 0);
    req2->timedo = timeOfDay(14, 30);
    AddLine(d, req2, QStringLiteral("Víno"), 6, 4500, 750, QStringLiteral("lahev"), 4.5f, 0.75f,
            QStringLiteral("DM3"));
    d.Requests.Append(req2, QString::number(req2->id));
}

// Stands in for the document table: key 7 has a number and any other key gives an empty string, as
// for a document that no longer exists.
QString Lookup(int iddoklad)
{
    return iddoklad == 7 ? QStringLiteral("FA-7") : QString();
}

// Compares whole byte arrays, so element order, tabs, line ends and the windows-1250 encoding all
// count. A change to FillFixturePlan needs the same change in the fixture file.
TEST(PlanXmlWriter, WritesTheFixturePlanByteForByte)
{
    TDistribution d;
    FillFixturePlan(d);
    EXPECT_EQ(writePlanXml(d, Lookup), Fixture("plan.XML"));
}

// Two stages on one distribution: first nothing at all, which gives just the XML declaration and
// the root pair, then one untouched route, whose empty name still gets an element of its own.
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

// Values are days as a double, with the time as the fraction. A value below 1 prints as a time, a
// whole number as a date, and a sum of both as date and time. Day 1 is 31.12.1899, which puts day
// 0 on 30.12.1899, yet 0 prints as 0:00:00 and not as a date. Hours, days and months have no
// leading zero.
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

// A foreign extension is replaced, a missing one added and a lower-case one rewritten, so the four
// spellings all end in the same name.
TEST(PlanXmlWriter, FileNameTakesTheExtensionXml)
{
    for (const char* chosen : {"/tmp/x/a.txt", "/tmp/x/a.xml", "/tmp/x/a", "/tmp/x/a.XML"})
        EXPECT_EQ(planXmlFileName(QLatin1String(chosen)), QStringLiteral("/tmp/x/a.XML")) << chosen;
}

TEST(PlanXmlWriter, EscapesMarkupAndCharactersOutsideTheCodePage)
{
    // Quotes stay as they are: the values are written as element text, where XML does not need
    // them escaped.
    EXPECT_EQ(planXmlEscape(QStringLiteral("A & B <s> \"q\"")), QStringLiteral("A &amp; B &lt;s&gt; \"q\""));
    // The accented letters and the euro sign exist in windows-1250 and pass through. The emoji is
    // a surrogate pair in a QString but must come out as one reference, 128512 being U+1F600, and
    // not as two halves.
    EXPECT_EQ(planXmlEscape(QStringLiteral("Příliš € → 😀")), QStringLiteral("Příliš € &#8594; &#128512;"));
}

} // namespace

namespace {

// Writes the fixture plan, reads it into an empty distribution and checks ids, keys and values,
// then writes the copy and compares it with the first text after adjusting that text for the known
// differences.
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
    // Next continues from the position that First left in the same list, so no other First on
    // these lines may come in between.
    EXPECT_EQ(s->lines->Next()->id, 0);
    EXPECT_EQ(s->id, 2);
    // The id is 4 because the single goods line of this stop ended before it and took 3.
    EXPECT_EQ(r->stops->Next()->id, 4);
    // The third stop has no lines and took 5, leaving 6 for the route that encloses them all.
    EXPECT_EQ(r->id, 6);
    ASSERT_EQ(back.Routes.Count(), 2);
    TRoute* r2 = back.Routes.Items()[1];
    EXPECT_EQ(r2->id, 12);
    EXPECT_EQ(back.Requests.First()->id, 13);
    EXPECT_EQ(back.Requests.Items()[1]->id, 15);
    EXPECT_EQ(back.Requests.Items()[1]->lines->First()->id, 14);
    // Sixteen objects were read, numbered 0 to 15, so the counter stands at the next free id.
    EXPECT_EQ(back.NumberCounter, 16);
    // Every object under its id as text.
    EXPECT_EQ(back.Routes.FindByKey(QStringLiteral("12")), r2);
    EXPECT_EQ(r2->stops->FindByKey(QStringLiteral("10"))->name, QStringLiteral("Humpolec"));

    // The second route's own values beside stops that carry other ones.
    EXPECT_EQ(r2->g, 0);
    EXPECT_EQ(r2->time1, 0);
    EXPECT_DOUBLE_EQ(r2->zdrzeni, 0);
    EXPECT_DOUBLE_EQ(r2->timeodjezdu, timeOfDay(6, 30));
    EXPECT_EQ(r2->objem, 0.125f);
    EXPECT_EQ(r2->stops->Count(), 3);
    EXPECT_DOUBLE_EQ(r2->stops->FindByKey(QStringLiteral("10"))->time2,
                     vx::engine::Date2000 + timeOfDay(9, 5, 7));
    EXPECT_EQ(r2->stops->Items()[2]->idx, QString());
    EXPECT_EQ(r2->stops->First()->lines->First()->gjednotka, 333.5f);
    EXPECT_EQ(back.Requests.Items()[1]->firma, QStringLiteral("Zámek & park"));

    // A route's own g, Time1 and Zdrzeni, not its stop's; the volume as a decimal.
    EXPECT_EQ(r->g, 2500);
    // An exact comparison, made against what wholeTimeOfDay yields for 1:30 rather than against
    // the plain time.
    EXPECT_EQ(r->time1, vx::engine::wholeTimeOfDay(timeOfDay(1, 30)));
    EXPECT_DOUBLE_EQ(r->zdrzeni, timeOfDay(0, 45));
    EXPECT_EQ(r->objem, 2.5f);
    EXPECT_EQ(s->firma, QStringLiteral("A & B <s>"));
    // The stop never had this value set, and it must not pick up the 0:45 of its route.
    EXPECT_DOUBLE_EQ(s->zdrzeni, timeOfDay(0, 15));
    EXPECT_EQ(back.Requests.First()->idx, QString());
    EXPECT_EQ(back.Requests.First()->ulice, QStringLiteral("Dvůr → 2"));
    EXPECT_DOUBLE_EQ(back.Requests.First()->timevlozka, vx::engine::Date2000 + 0.5);

    // Written again: equal but for the goods lines of each stop, which come reversed.
    QByteArray second = writePlanXml(back, [](int) { return QStringLiteral("FA-7"); });
    QByteArray expected = first;
    // One swap is enough, since only the first stop of the first route has more than one goods
    // line. The text from a to mid is its first line block and from mid to end its second, each
    // with its line ends, so joining them the other way round keeps the layout.
    const qsizetype a = expected.indexOf("\t\t\t\t<PolozkyDokladu>");
    const qsizetype end = expected.indexOf("\t\t</Zastavka>", a);
    const qsizetype mid = expected.indexOf("\t\t\t\t<PolozkyDokladu>", a + 1);
    const QByteArray one = expected.mid(a, mid - a);
    const QByteArray two = expected.mid(mid, end - mid);
    expected.replace(a, end - a, two + one);
    // Empty numbers are filled in first, so that the one replacement below removes the elements of
    // keys 7, 3 and 9 alike.
    expected.replace("<exDoklad></exDoklad>", "<exDoklad>FA-7</exDoklad>");
    // The imported stops carry no document key, so no exDoklad is written.
    expected.replace("\t\t\t<exDoklad>FA-7</exDoklad>\r\n", "");
    EXPECT_EQ(second, expected);
}

// Wraps a body in the declaration and the root element. The bytes are passed on unconverted under
// a windows-1250 header, so text whose value a test checks must be plain ASCII.
QByteArray Doc(const char* body)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"windows-1250\" ?>\r\n<Rozvoz>\r\n") + body +
           QByteArray("</Rozvoz>\r\n");
}

TEST(PlanXmlReader, ConversionsDefaultsAndStrayStops)
{
    TDistribution d;
    QString error;
    // The first stop stands directly under the root, in neither a route nor the requests, and has
    // to vanish without an error.
    ASSERT_TRUE(readPlanXml(Doc("<Zastavka><Name>pryč</Name></Zastavka>"
                                "<Trasa><m3>2.5</m3><Carg>x</Carg><Name>  A  &  B </Name>"
                                "<Zastavka><g>12</g><Time1>1:00:00</Time1></Zastavka></Trasa>"),
                            d, &error))
        << error.toStdString();
    EXPECT_EQ(d.Requests.Count(), 0);
    TRoute* r = d.Routes.First();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->objem, 2.5f);
    // A number that cannot be read becomes 0 and does not refuse the document, unlike a malformed
    // time.
    EXPECT_EQ(r->carg, 0);
    // Outer blanks are cut and inner runs shrink to one space, and the bare ampersand survives.
    EXPECT_EQ(r->name, QStringLiteral("A & B"));
    // The 12 and the 1:00:00 sit inside the stop and must not reach the route, although both
    // levels use the same element names.
    EXPECT_EQ(r->g, 0);
    EXPECT_EQ(r->time1, 0);
    // The document gives no departure time, so this is the default of 7:00; likewise the stop's
    // timedo falls back to 23:59.
    EXPECT_DOUBLE_EQ(r->timeodjezdu, timeOfDay(7, 0));
    TRouteStop* s = r->stops->First();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->g, 12);
    EXPECT_DOUBLE_EQ(s->time2, timeOfDay(1, 0));
    EXPECT_DOUBLE_EQ(s->timedo, timeOfDay(23, 59));
}

// References with digits are decoded, decimal as in &#65; for A and hexadecimal as in &#x42; for
// B. An ampersand that starts no complete reference, for want of digits or of an adjoining
// semicolon, stays as literal text.
TEST(PlanXmlReader, ABareAmpersandReadsAsItselfAndReferencesAsTheirCharacters)
{
    const struct {
        const char* written;
        const char* read;
    } cases[] = {
        {"A & B", "A & B"},           {"&amp;&lt;&gt;", "&<>"},
        {"&#65;&#x42;&#x4a;", "ABJ"}, {"&#x; &#; &x", "&#x; &#; &x"},
        {"&a.b-c_1 ;", "&a.b-c_1 ;"}, {"konec &", "konec &"},
    };
    for (const auto& c : cases) {
        TDistribution d;
        QString error;
        // constData points into a temporary that lives until the end of the full expression, which
        // covers the call to Doc.
        ASSERT_TRUE(readPlanXml(
            Doc((QByteArray("<Trasa><Name>") + c.written + "</Name></Trasa>").constData()), d, &error))
            << c.written << error.toStdString();
        EXPECT_EQ(d.Routes.First()->name, QString::fromUtf8(c.read)) << c.written;
    }
}

TEST(PlanXmlReader, RefusedDocumentsLeaveThePlanUnchanged)
{
    // Two good stops come before the bad date, so the reader has already built objects when it
    // must give up. 31.2.2020 has the right form but is no calendar day.
    const QByteArray stops3 = Doc("<Trasa><Name>T</Name>"
                                  "<Zastavka><Time1>1:00:00</Time1></Zastavka>"
                                  "<Zastavka><Time1>2:00:00</Time1></Zastavka>"
                                  "<Zastavka><TimeTOd>31.2.2020</TimeTOd></Zastavka></Trasa>");
    // Each case pairs a document with a piece of the message it must produce. The oversized one is
    // a single byte over the limit and holds nothing but blanks, so the MiB text shows that its
    // size was the ground for refusal and not its content.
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
        // Starts from a filled plan, because an empty one could not show whether a failed read had
        // cleared it.
        FillFixturePlan(d);
        const QByteArray before = writePlanXml(d, Lookup);
        // The counter is compared too: ids used up by a failed read would not show in the written
        // text.
        const int counter = d.NumberCounter;
        QString error;
        EXPECT_FALSE(readPlanXml(c.bytes, d, &error)) << c.part;
        EXPECT_TRUE(error.contains(QLatin1String(c.part))) << error.toStdString();
        EXPECT_EQ(writePlanXml(d, Lookup), before) << c.part;
        EXPECT_EQ(d.NumberCounter, counter);
    }
}

} // namespace
