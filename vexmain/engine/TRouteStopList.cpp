#include "vexmain/engine/TRouteStopList.h"

#include "platform/text/CzechText.h"

#include <utility>

bool TRouteStopList::MoveTo(int id, int position)
{
    TRouteStop* stop = FindById(id);
    if (!stop)
        return false;
    const int there = IdAt(position);
    if (there == id)
        return true;
    if (there == -1 && !ItemAt(position))
        return false;
    Remove(id);
    InsertBefore(there, stop);
    return true;
}

namespace {

enum class SortKey { Text, Weight, Volume };

const QString& textKey(const TRouteStop& s, const QString& caption)
{
    if (caption == QLatin1String("Obec"))
        return s.name;
    if (caption == QLatin1String("Ulice"))
        return s.ulice;
    if (caption == QStringLiteral("PSČ"))
        return s.psc;
    return s.firma;
}

} // namespace

void TRouteStopList::SortBy(const QString& caption, bool ascending)
{
    SortKey kind = SortKey::Text;
    if (caption == QLatin1String("kg"))
        kind = SortKey::Weight;
    else if (caption == QLatin1String("Objem"))
        kind = SortKey::Volume;

    // An exchange sort: whenever the pair at (i, j) compares below zero the two items trade
    // places (a MoveTo of each, which leaves the items between them where they were).
    std::vector<Node*> nodes = chainNodes();
    const size_t n = nodes.size();
    std::vector<bool> moved(n, false);
    for (size_t i = 0; i + 1 < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            const TRouteStop* a = nodes[i]->item;
            const TRouteStop* b = nodes[j]->item;
            if (!a || !b)
                continue;
            int c = 0;
            if (kind == SortKey::Text) {
                c = vx::text::czechCompare(textKey(*a, caption), textKey(*b, caption));
                if (ascending)
                    c = -c;
            } else {
                const int va = kind == SortKey::Weight ? a->g : a->objem;
                const int vb = kind == SortKey::Weight ? b->g : b->objem;
                if (ascending)
                    c = vb < va ? -1 : 0;
                else
                    c = va < vb ? -1 : 0;
            }
            if (c < 0) {
                std::swap(nodes[i], nodes[j]);
                moved[i] = moved[j] = true;
            }
        }
    }
    // a moved item sits in a node of its own, keyed by its id
    for (size_t i = 0; i < n; ++i)
        if (moved[i])
            nodes[i]->key = QString::number(nodes[i]->item->id);
    relink(nodes);
}
