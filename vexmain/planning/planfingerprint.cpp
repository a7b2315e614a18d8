/*
 * Feeds the stored fields of a distribution, in a fixed order, into a running hash and returns its
 * state as bytes. PlanFingerprint walks the import criteria, the routes and then the unassigned
 * requests; the put functions descend from a stop to its codes and goods lines. All of them write
 * to one TFieldBytes, which gathers small values in a buffer and hashes it block by block. A field
 * not written here cannot make two plans differ, so a newly stored field has to be added to the
 * matching list.
 */
#include "vexmain/planning/planfingerprint.h"

#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TPolozkaDokladu.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace vx::planning {

namespace {

// Digests each value's bytes as the machine holds them (the digest is only compared within one
// run); a text as its length and UTF-16 units, a null text with the length 0xFFFFFFFF. The
// digest is two chains of Qt's seeded hash over the bytes, each block seeding the next.
class TFieldBytes {
public:
    // Bytes are compared, not values, so 0.0 and -0.0 give different digests. The flush comes
    // before the copy, so a value is not split between two blocks.
    template <typename T> TFieldBytes& operator<<(T Value) requires std::is_arithmetic_v<T>
    {
        if (Used + sizeof Value > sizeof Buffer)
            Flush();
        std::memcpy(Buffer + Used, &Value, sizeof Value);
        Used += sizeof Value;
        return *this;
    }
    // The length in front keeps neighbouring texts apart: "ab" then "c" does not yield the same
    // bytes as "a" then "bc". The marker for null makes it differ from an empty text, whose length
    // is 0.
    TFieldBytes& operator<<(const QString& Text)
    {
        *this << (Text.isNull() ? quint32(0xFFFFFFFF) : quint32(Text.size()));
        const size_t size = size_t(Text.size()) * sizeof(char16_t);
        if (Used + size > sizeof Buffer)
            Flush();
        // A text of more than 2048 UTF-16 units does not fit the buffer and is hashed directly.
        // The flush above has already passed on the earlier fields, so the order holds.
        if (size > sizeof Buffer) {
            Add(Text.utf16(), size);
        } else {
            std::memcpy(Buffer + Used, Text.constData(), size);
            Used += size;
        }
        return *this;
    }
    // Hashes what is still buffered before the chains are copied out; without it the last fields
    // would be lost.
    QByteArray Result()
    {
        Flush();
        QByteArray out(qsizetype(sizeof Chains), Qt::Uninitialized);
        std::memcpy(out.data(), Chains, sizeof Chains);
        return out;
    }

private:
    void Flush()
    {
        Add(Buffer, Used);
        Used = 0;
    }
    void Add(const void* Bytes, size_t Size)
    {
        Chains[0] = qHashBits(Bytes, Size, Chains[0] ^ 0x9E3779B97F4A7C15ULL);
        Chains[1] = qHashBits(Bytes, Size, Chains[1] ^ 0x6A09E667F3BCC909ULL);
    }

    size_t Chains[2] = {1, 2};
    char Buffer[4096];
    size_t Used = 0;
};

template <typename Holder> void putCodes(TFieldBytes& out, const Holder& holder)
{
    // The clamp keeps the loop inside the codes array whatever codecount holds, and the clamped
    // count is what gets hashed.
    const int count = std::clamp(holder.codecount, 0, vx::engine::MaxCodes);
    out << count;
    for (int i = 0; i < count; ++i)
        out << holder.codes[i];
}

void putLine(TFieldBytes& out, const TPolozkaDokladu& l)
{
    out << l.idfa << l.idzbozi << l.text1 << l.mn << l.g << l.gjednotka << l.mj << l.objemcelkem << l.objem
        << l.mjo << l.idtypo << l.idkod << l.nazev << l.klic;
    putCodes(out, l);
}

void putStop(TFieldBytes& out, const TRouteStop& s)
{
    out << s.idadf << s.firma << s.name << s.namemap << s.idx << s.idy << s.psc << s.time2 << s.timeod
        << s.timedo << s.timevlozka << s.km << s.g << s.objem << s.iddoklad << s.cislo << s.roz << s.ulice
        << s.zdrzeni << s.exadf << s.otpo << s.otut << s.otst << s.otct << s.otpa << s.otso << s.otne
        << s.pasmo << s.pozn << s.datporizeni << s.datrozvozu << s.datdokonceni << s.cisloobjednavky
        << s.cislosmlouvy << s.namemapod << s.idxod << s.idyod << s.kccelkem << s.zplatby << s.klic;
    putCodes(out, s);
    // The count marks where the list ends, so a line moved from one stop to the next changes the
    // digest.
    out << s.lines->Length();
    s.lines->ForEachItem([&out](const TPolozkaDokladu* l) { putLine(out, *l); });
}

} // namespace

QByteArray PlanFingerprint(const TDistribution& d)
{
    TFieldBytes out;
    out << d.ImportDate << d.ImportOperator << d.ImportField;
    const std::vector<TRoute*> routes = d.Routes.Items();
    out << int(routes.size());
    for (const TRoute* r : routes) {
        out << r->klic << r->name << r->car << r->idcar << r->mistood << r->idxod << r->idyod << r->pscod
            << r->mistodo << r->idxdo << r->idydo << r->pscdo << r->iddriver << r->driver << r->iddriver1
            << r->driver1 << r->m << r->skutm << r->time1 << r->timeodjezdu << r->g << r->objem << r->carg
            << r->caro << r->idchecked << r->zdrzeni << r->itinerar;
        putCodes(out, *r);
        out << r->stops->Length();
        r->stops->ForEachItem([&out](const TRouteStop* s) { putStop(out, *s); });
    }
    const std::vector<TRouteStop*> requests = d.Requests.Items();
    out << int(requests.size());
    for (const TRouteStop* s : requests)
        putStop(out, *s);
    return out.Result();
}

} // namespace vx::planning
