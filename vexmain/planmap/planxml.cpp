/*
 * Saves a distribution plan as tab-indented windows-1250 XML and loads it back. Writing walks the
 * routes with their stops, then the requests, and appends to one string that is encoded at the
 * end. Loading decodes the text and collects string values for lines, stops and routes in plain
 * records, while flags track the enclosing element. The old plan is cleared and rebuilt from those
 * records after the whole document has parsed and its date-times have converted, so a rejected
 * document leaves it untouched. Both halves must agree on element names and on day counts from 30
 * December 1899.
 */
#include "vexmain/planmap/planxml.h"

#include "platform/text/Cp1250.h"
#include "platform/text/XmlEscape.h"
#include "platform/text/CzechFormat.h"
#include "vexmain/database/utilities.h"
#include "vexmain/engine/TDistribution.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QTime>
#include <QXmlStreamReader>

#include <array>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include <cmath>

namespace vx::planmap {

namespace {

// Builds the document text piece by piece. Each method takes the nesting level, which becomes the
// number of leading tabs, and the larger ones pass a higher level down: route to stop, stop to the
// single values.
class PlanWriter {
public:
    explicit PlanWriter(const DocumentNumberLookup& documentNumber) : documentNumber_(documentNumber) {}

    void line(int level, const QString& text)
    {
        out_ += QString(level, QLatin1Char('\t'));
        out_ += text;
        out_ += QLatin1String("\r\n");
    }
    // The text is escaped here, so callers pass it raw; the tag name is written as it stands and
    // must already be a valid element name.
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
    // Leaves the element out when the text is empty. Loading gives the same result either way,
    // since a missing value reads as an empty string.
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
        // The element Time1 of a stop carries time2, and makeStop reads it back into time2; in a
        // route the same element carries time1.
        dateTime(e, "Time1", s->time2);
        dateTime(e, "TimeTDo", s->timedo);
        dateTime(e, "TimeTOd", s->timeod);
        dateTime(e, "TimeVlozka", s->timevlozka);
        value(e, "Ulice", s->ulice);
        dateTime(e, "Zdrzeni", s->zdrzeni);
        // Written for a positive document id, and left empty when no lookup was given. The loader
        // has no entry for this name in ElementNames and drops its text, so the number does not
        // come back into the plan.
        if (s->iddoklad > 0)
            value(e, "exDoklad", documentNumber_ ? documentNumber_(s->iddoklad) : QString());
        // First and Next move a cursor kept in the list itself, so nothing called inside this loop
        // may walk the same list.
        for (const TPolozkaDokladu* p = s->lines->First(); p; p = s->lines->Next()) {
            line(level + 2, QStringLiteral("<PolozkyDokladu>"));
            const int g = level + 3;
            textIfAny(g, "PDNazev", p->text1);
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
        // Stops are nested one level deeper, before the closing tag, so that the loader meets them
        // while its route is still open.
        for (const TRouteStop* s = r->stops->First(); s; s = r->stops->Next())
            stop(level + 1, s);
        line(level, QStringLiteral("</Trasa>"));
    }

    // Read directly by writePlanXml once the closing root tag has been added.
    QString out_;

private:
    // A reference, not a copy: the lookup must outlive the writer, as it does within writePlanXml.
    const DocumentNumberLookup& documentNumber_;
};

} // namespace

// Turns a day count into a time, a date or both, depending on which parts it has. 0.25 gives just
// the time 6:00, 2.0 just the date 1 January 1900, and 2.25 gives both. DateTimeValue is the
// inverse and takes a missing part as zero.
QString planDateTimeText(double value)
{
    const std::int64_t seconds = vx::engine::wholeSeconds(value);
    // Rounds the day down for negative values too, because plain division would round towards
    // zero. For -0.25, that is -21600 seconds, the day is -1 and the remaining 64800 seconds give
    // 18:00, so the time of day stays within 0 to 24 hours.
    const std::int64_t days = seconds >= 0
                                  ? seconds / vx::engine::SecondsPerDay
                                  : -((-seconds + vx::engine::SecondsPerDay - 1) / vx::engine::SecondsPerDay);
    const QTime time = QTime(0, 0).addSecs(int(seconds - days * vx::engine::SecondsPerDay));
    const QString timeText = vx::text::formatTime(time);
    // Anything below 1, negative values included, has no date part of its own and is written as a
    // time.
    if (value < 1)
        return timeText;
    const QString dateText = vx::text::formatDate(QDate(1899, 12, 30).addDays(days));
    if (value == std::floor(value))
        return dateText;
    return dateText + QLatin1Char(' ') + timeText;
}

QString planXmlEscape(const QString& text)
{
    return vx::text::escapeXmlCp1250(text);
}

// Replaces the last extension and keeps the folder: "plan.v2.txt" becomes "plan.v2.XML", and a
// name without an extension gains one.
QString planXmlFileName(const QString& chosen)
{
    const QFileInfo info(chosen);
    return QDir(info.path()).filePath(info.completeBaseName() + QStringLiteral(".XML"));
}

// Takes the distribution as non-const because walking its lists moves their cursors. The requests
// element is left out when there are none, which the loader accepts.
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
    // The encoding must match the one declared in the first line of the document.
    return vx::text::toCp1250(w.out_);
}

} // namespace vx::planmap

// ---- Reader ----

namespace vx::planmap {

namespace {

using Values = QHash<QString, QString>;

struct ReadLine {
    Values values;
    // Drawn from the counter that lines, stops and routes share, so no two records of one load
    // have the same id.
    int id = 0;
};
struct ReadStop {
    Values values;
    std::vector<ReadLine> lines;                // in the order of the stop's list: the last read first
    std::array<std::optional<double>, 5> times; // of StopTimes()
    int id = 0;
};
struct ReadRoute {
    Values values;
    std::vector<ReadStop> stops;
    std::array<std::optional<double>, 3> times; // of RouteTimes()
    int id = 0;
};

// Where the text of an element goes: the stop's or route's shared names go to the stop inside a
// stop, else to the route inside a route.
enum class Kind { None, Shared, Stop, Route, Line };

struct ElementName {
    QLatin1StringView name;
    Kind kind;
};
// The element names whose text the loader keeps. A name not listed gets Kind::None and its text is
// dropped; a new element written by PlanWriter therefore needs an entry here as well as an
// assignment in readPlanXml. Matching is case-sensitive.
constexpr ElementName ElementNames[] = {
    {QLatin1StringView("Name"), Kind::Shared},
    {QLatin1StringView("g"), Kind::Shared},
    {QLatin1StringView("Time1"), Kind::Shared},
    {QLatin1StringView("Zdrzeni"), Kind::Shared},
    {QLatin1StringView("NameMap"), Kind::Stop},
    {QLatin1StringView("Firma"), Kind::Stop},
    {QLatin1StringView("idX"), Kind::Stop},
    {QLatin1StringView("idY"), Kind::Stop},
    {QLatin1StringView("km"), Kind::Stop},
    {QLatin1StringView("Objem"), Kind::Stop},
    {QLatin1StringView("PSC"), Kind::Stop},
    {QLatin1StringView("TimeTDo"), Kind::Stop},
    {QLatin1StringView("TimeTOd"), Kind::Stop},
    {QLatin1StringView("TimeVlozka"), Kind::Stop},
    {QLatin1StringView("Ulice"), Kind::Stop},
    {QLatin1StringView("Car"), Kind::Route},
    {QLatin1StringView("Carg"), Kind::Route},
    {QLatin1StringView("CarO"), Kind::Route},
    {QLatin1StringView("Driver"), Kind::Route},
    {QLatin1StringView("Driver1"), Kind::Route},
    {QLatin1StringView("idXDo"), Kind::Route},
    {QLatin1StringView("idYDo"), Kind::Route},
    {QLatin1StringView("idXOd"), Kind::Route},
    {QLatin1StringView("idYOd"), Kind::Route},
    {QLatin1StringView("m"), Kind::Route},
    {QLatin1StringView("m3"), Kind::Route},
    {QLatin1StringView("MistoDo"), Kind::Route},
    {QLatin1StringView("MistoOd"), Kind::Route},
    {QLatin1StringView("SkutecneM"), Kind::Route},
    {QLatin1StringView("TimeOdJezdu"), Kind::Route},
    {QLatin1StringView("PDNazev"), Kind::Line},
    {QLatin1StringView("PDPocet"), Kind::Line},
    {QLatin1StringView("PDg"), Kind::Line},
    {QLatin1StringView("PDgjednotka"), Kind::Line},
    {QLatin1StringView("PDMJ"), Kind::Line},
    {QLatin1StringView("PDObjem"), Kind::Line},
    {QLatin1StringView("PDObjemJednotka"), Kind::Line},
    {QLatin1StringView("PDMJObjem"), Kind::Line},
};

// The element's name as a text shared by every element of that name, and where its text goes.
std::pair<QString, Kind> ElementOf(QStringView name)
{
    // Built once in the order of ElementNames, so that index i fits both. Returning these strings
    // shares their data instead of allocating a new hash key for each element read.
    static const std::vector<QString> texts = [] {
        std::vector<QString> out;
        for (const ElementName& e : ElementNames)
            out.emplace_back(e.name);
        return out;
    }();
    for (std::size_t i = 0; i < std::size(ElementNames); ++i)
        if (ElementNames[i].name == name)
            return {texts[i], ElementNames[i].kind};
    return {name.toString(), Kind::None};
}

// A missing, malformed or overflowing number becomes 0 and does not stop the load, unlike a bad
// date-time.
int Whole(const QString& text)
{
    return IsIntegerText(text) ? text.toInt() : 0;
}
// A dot is turned into a decimal comma before parsing, so either separator can be read.
float Decimal(const QString& text)
{
    if (!IsDecimalText(text))
        return 0;
    return float(vx::text::parseNumber(DotToDecimalComma(text)));
}

// A date-time text as a day count; nullopt when it is not one.
std::optional<double> DateTimeValue(const QString& text)
{
    double value = 0;
    bool haveDate = false;
    bool haveTime = false;
    // Accepts a date, a time, or a date followed by a time, each at most once. A time before a
    // date is refused, as is a part with neither dot nor colon. 31 December 1899 with 6:00 gives 1
    // + 0.25 = 1.25.
    for (const QStringView part : QStringView(text).tokenize(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (part.contains(QLatin1Char('.')) && !haveDate && !haveTime) {
            const QDate date = vx::text::parseDate(part);
            if (!date.isValid())
                return std::nullopt;
            value += double(QDate(1899, 12, 30).daysTo(date));
            haveDate = true;
        } else if (part.contains(QLatin1Char(':')) && !haveTime) {
            const QTime time = vx::text::parseTime(part);
            if (!time.isValid())
                return std::nullopt;
            value += time.msecsSinceStartOfDay() / 86400000.0;
            haveTime = true;
        } else {
            return std::nullopt;
        }
    }
    // Reached with neither part when the text holds nothing but spaces or is empty.
    if (!haveDate && !haveTime)
        return std::nullopt;
    return value;
}

// The date-time elements of a stop and of a route, in the order they are checked.
const std::array<QString, 5>& StopTimes()
{
    // The positions are the indexes into ReadStop::times that makeStop uses, so reordering the
    // names here would put times into the wrong fields.
    static const std::array<QString, 5> names = {QStringLiteral("Time1"), QStringLiteral("TimeTDo"),
                                                 QStringLiteral("TimeTOd"), QStringLiteral("TimeVlozka"),
                                                 QStringLiteral("Zdrzeni")};
    return names;
}
const std::array<QString, 3>& RouteTimes()
{
    // The positions are the indexes into ReadRoute::times, used when the routes are rebuilt.
    static const std::array<QString, 3> names = {QStringLiteral("Time1"), QStringLiteral("TimeOdJezdu"),
                                                 QStringLiteral("Zdrzeni")};
    return names;
}

// The day counts of the date-time elements (none for an empty or missing one); the name of the
// first that holds no date-time, empty when all do.
template <std::size_t N>
QString ReadDateTimes(const Values& values, const std::array<QString, N>& names,
                      std::array<std::optional<double>, N>& read)
{
    for (std::size_t i = 0; i < N; ++i) {
        const QString text = values.value(names[i]);
        // An empty slot means that the element was missing, so the rebuilt object keeps its own
        // initial value.
        read[i].reset();
        if (text.isEmpty())
            continue;
        read[i] = DateTimeValue(text);
        if (!read[i])
            return names[i];
    }
    return {};
}

// A character or entity reference ("&#123;", "&#x1F;", "&name;") starts at the "&" at i.
bool StartsReference(const QString& text, qsizetype i)
{
    // Gives 0 past the end of the text. That is neither a digit nor a letter nor a semicolon, so
    // the loops below stop there without bounds checks of their own.
    const auto at = [&text](qsizetype j) { return j < text.size() ? text.at(j).unicode() : char16_t(0); };
    const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    const auto hexDigit = [&digit](char16_t c) {
        return digit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    const auto letter = [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
    };
    qsizetype j = i + 1;
    if (at(j) == u'#') {
        // XML allows a lower-case x alone, so "&#X1F;" does not count as a reference.
        const bool hex = at(j + 1) == u'x';
        j += hex ? 2 : 1;
        const qsizetype first = j;
        while (hex ? hexDigit(at(j)) : digit(at(j)))
            ++j;
        // At least one digit is needed: "&#65;" qualifies, "&#;" and an unterminated "&#65" do
        // not.
        return j > first && at(j) == u';';
    }
    if (!letter(at(j)))
        return false;
    for (++j; letter(at(j)) || digit(at(j)) || at(j) == u'.' || at(j) == u'-';)
        ++j;
    return at(j) == u';';
}

// "&" that starts no reference, as an older writer left it, becomes "&amp;".
QString MendBareAmpersands(QString text)
{
    // Copies the stretches between bare ampersands and escapes each of those: "A & B &amp; C"
    // becomes "A &amp; B &amp; C". Existing references are stepped over and copied along with the
    // next stretch.
    QString out;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(QLatin1Char('&')); at >= 0;
         at = text.indexOf(QLatin1Char('&'), at + 1)) {
        if (StartsReference(text, at))
            continue;
        // from is at least 1 after the first replacement, so 0 means that nothing has been copied
        // yet. The same test below returns the text unchanged when there was nothing to mend.
        if (from == 0)
            out.reserve(text.size() + 64);
        out += QStringView(text).mid(from, at - from);
        out += QLatin1String("&amp;");
        from = at + 1;
    }
    if (from == 0)
        return text;
    out += QStringView(text).mid(from);
    return out;
}

} // namespace

// Reads in two stages: parse into local records, then replace the plan. Each failure returns
// before ClearPlan, so the distribution is changed by a document that was read completely and by
// no other.
bool readPlanXml(const QByteArray& bytes, TDistribution& distribution, QString* error)
{
    auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    // Checked before decoding, which would otherwise make further copies of an oversized file.
    if (bytes.size() > MaxPlanXmlBytes)
        return fail(QStringLiteral("Soubor je větší než %1 MiB.").arg(MaxPlanXmlBytes / (1024 * 1024)));

    // Decoded first because the ampersands are mended in the text; a bare one would make the XML
    // parser stop with an error.
    QXmlStreamReader xml(MendBareAmpersands(vx::text::fromCp1250(bytes)));
    bool inRozvoz = false, inPozadavky = false, inTrasa = false, inZastavka = false, inPolozky = false;
    QString recent; // the name of the element last started
    Kind recentKind = Kind::None;
    // Text gathered since the last start or end tag. The parser may deliver one element's text in
    // several pieces, so it is stored by flush at the next tag and not piece by piece.
    QString pending;
    ReadRoute route;
    ReadStop stop;
    ReadLine line;
    std::vector<ReadRoute> routes;
    std::vector<ReadStop> requests;
    int counter = 0;

    // Stores the pending text under the element last started. Indentation between tags shrinks to
    // nothing in simplified() and is skipped, so it cannot overwrite a value. Runs of spaces and
    // line breaks inside a value become one space. A repeated element overwrites the earlier
    // value.
    auto flush = [&] {
        if (pending.isEmpty())
            return;
        QString text = std::move(pending).simplified();
        pending = QString();
        if (text.isEmpty())
            return;
        switch (recentKind) {
        case Kind::Shared:
            // The stop is tested first because a stop inside a route has both flags set. Its
            // "Name" goes to the stop, whereas one outside any stop goes to the route.
            if (inZastavka)
                stop.values[recent] = std::move(text);
            else if (inTrasa)
                route.values[recent] = std::move(text);
            break;
        case Kind::Stop:
            stop.values[recent] = std::move(text);
            break;
        case Kind::Route:
            route.values[recent] = std::move(text);
            break;
        case Kind::Line:
            line.values[recent] = std::move(text);
            break;
        case Kind::None:
            break;
        }
    };
    // The line number is where the parser stands now, at the closing tag of the stop or route,
    // because its date-times are converted there.
    auto where = [&](const QString& element) {
        return QStringLiteral("Chybné datum nebo čas v elementu \"%1\" na řádku %2.")
            .arg(element)
            .arg(xml.lineNumber());
    };

    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return fail(QStringLiteral("Dokument s definicí typu (DTD) nebo entitami se nečte (řádek %1).")
                            .arg(xml.lineNumber()));
        case QXmlStreamReader::Characters:
            pending += xml.text();
            break;
        case QXmlStreamReader::StartElement: {
            // Must run before the flags and recent change, since the pending text belongs to the
            // element before this tag.
            flush();
            const QStringView name = xml.name();
            if (name == QLatin1String("Rozvoz")) {
                inRozvoz = true;
            } else if (name == QLatin1String("Pozadavky") && inRozvoz) {
                inPozadavky = true;
            } else if (name == QLatin1String("Trasa") && inRozvoz) {
                inTrasa = true;
                // Starts from an empty record, so that values of the previous route do not carry
                // over when an element is missing.
                route = ReadRoute();
            } else if (name == QLatin1String("Zastavka")) {
                inZastavka = true;
                stop = ReadStop();
            } else if (name == QLatin1String("PolozkyDokladu") && inZastavka) {
                inPolozky = true;
                line = ReadLine();
            }
            std::tie(recent, recentKind) = ElementOf(name);
            break;
        }
        case QXmlStreamReader::EndElement: {
            // Runs while the flags still describe the element being closed; clearing inZastavka
            // first would send a stop's shared value to the route.
            flush();
            const QStringView name = xml.name();
            if (name == QLatin1String("Rozvoz")) {
                inRozvoz = false;
            } else if (name == QLatin1String("Pozadavky")) {
                inPozadavky = false;
            } else if (name == QLatin1String("PolozkyDokladu")) {
                inPolozky = false;
                line.id = counter++;
                stop.lines.insert(stop.lines.begin(), line);
            } else if (name == QLatin1String("Zastavka")) {
                inZastavka = false;
                const QString bad = ReadDateTimes(stop.values, StopTimes(), stop.times);
                if (!bad.isEmpty())
                    return fail(where(bad));
                stop.id = counter++;
                // A stop belongs to the requests or to the open route. One found outside both is
                // dropped, though it has used up an id.
                if (inPozadavky)
                    requests.push_back(stop);
                else if (inTrasa)
                    route.stops.push_back(stop);
            } else if (name == QLatin1String("Trasa")) {
                inTrasa = false;
                const QString bad = ReadDateTimes(route.values, RouteTimes(), route.times);
                if (!bad.isEmpty())
                    return fail(where(bad));
                route.id = counter++;
                routes.push_back(route);
            }
            break;
        }
        default:
            break;
        }
    }
    // atEnd() is also true after a parse error, so the loop ends in both cases and they are told
    // apart here. A document cut off in the middle counts as an error.
    if (xml.hasError())
        return fail(QStringLiteral("Chyba XML na řádku %1: %2").arg(xml.lineNumber()).arg(xml.errorString()));
    (void)inPolozky;

    // The whole document read: replace the plan.
    distribution.ClearPlan();
    // Builds a live stop with its lines from a record, for routes and requests alike. The
    // distribution creates the objects; attaching the stop to a list is left to the caller. Texts
    // that were missing come out empty, while missing times keep what CreateStop set.
    auto makeStop = [&](const ReadStop& r) {
        TRouteStop* s = distribution.CreateStop();
        const Values& v = r.values;
        s->id = r.id;
        s->name = v.value("Name");
        s->namemap = v.value("NameMap");
        s->firma = v.value("Firma");
        s->g = Whole(v.value("g"));
        s->idx = v.value("idX");
        s->idy = v.value("idY");
        s->km = Whole(v.value("km"));
        s->objem = Whole(v.value("Objem"));
        s->psc = v.value("PSC");
        s->time2 = r.times[0].value_or(s->time2);
        s->timedo = r.times[1].value_or(s->timedo);
        s->timeod = r.times[2].value_or(s->timeod);
        s->timevlozka = r.times[3].value_or(s->timevlozka);
        s->ulice = v.value("Ulice");
        s->zdrzeni = r.times[4].value_or(s->zdrzeni);
        for (const ReadLine& l : r.lines) {
            TPolozkaDokladu* p = distribution.CreateLine();
            p->id = l.id;
            p->text1 = l.values.value("PDNazev");
            p->mn = Decimal(l.values.value("PDPocet"));
            p->g = Decimal(l.values.value("PDg"));
            p->gjednotka = Decimal(l.values.value("PDgjednotka"));
            p->mj = l.values.value("PDMJ");
            p->objemcelkem = Decimal(l.values.value("PDObjem"));
            p->objem = Decimal(l.values.value("PDObjemJednotka"));
            p->mjo = l.values.value("PDMJObjem");
            // The id as text serves as the list key, here and for stops and routes.
            s->lines->Append(p, QString::number(p->id));
        }
        return s;
    };
    // The route and its stops are filled before the route joins the distribution's list, in the
    // order of the document.
    for (const ReadRoute& r : routes) {
        TRoute* t = distribution.CreateRoute();
        const Values& v = r.values;
        t->id = r.id;
        t->name = v.value("Name");
        t->car = v.value("Car");
        t->carg = Whole(v.value("Carg"));
        t->caro = Whole(v.value("CarO"));
        t->driver = v.value("Driver");
        t->driver1 = v.value("Driver1");
        t->g = Whole(v.value("g"));
        t->idxdo = v.value("idXDo");
        t->idydo = v.value("idYDo");
        t->idxod = v.value("idXOd");
        t->idyod = v.value("idYOd");
        t->m = Whole(v.value("m"));
        t->objem = Decimal(v.value("m3"));
        t->mistodo = v.value("MistoDo");
        t->mistood = v.value("MistoOd");
        t->skutm = Whole(v.value("SkutecneM"));
        t->time1 = r.times[0].value_or(t->time1);
        t->timeodjezdu = r.times[1].value_or(t->timeodjezdu);
        t->zdrzeni = r.times[2].value_or(t->zdrzeni);
        for (const ReadStop& rs : r.stops) {
            TRouteStop* s = makeStop(rs);
            t->stops->Append(s, QString::number(s->id));
        }
        distribution.Routes.Append(t, QString::number(t->id));
    }
    for (const ReadStop& rs : requests) {
        TRouteStop* s = makeStop(rs);
        distribution.Requests.Append(s, QString::number(s->id));
    }
    // One past the highest id given above, so that numbers drawn from it later do not repeat a
    // loaded one.
    distribution.NumberCounter = counter;
    return true;
}

} // namespace vx::planmap
