/*
 * Implements the property store behind every layout component and the typed access on top of it.
 * Reads find a stored value by name without regard to case, convert it and fall back when that
 * fails. Typed writes first compare with what is stored and then go through SetValue, which
 * replaces in place or inserts in writing order. References live twice, as pointers in the links
 * and as identifiers in the properties; the pointers lead, and SyncReferences refreshes the
 * identifiers from them.
 */
#include "platform/report/Component.h"

#include "platform/report/LayoutForm.h"
#include "platform/text/Cp1250.h"

#include <algorithm>

namespace vx::report {

namespace {

bool sameName(QByteArrayView a, QByteArrayView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The writing order of new properties: bounds first, then by name.
std::pair<int, QByteArray> orderKey(QByteArrayView name)
{
    // Bounds rank 0 to 3 with an empty name, everything else ranks 4 and is ordered by its bytes.
    // Unlike property lookup, this match is case-sensitive.
    static const char* const first[] = {"Left", "Top", "Width", "Height"};
    for (int i = 0; i < 4; ++i)
        if (name == QByteArrayView(first[i]))
            return {i, QByteArray()};
    return {4, name.toByteArray()};
}

} // namespace

TComponent::TComponent(ComponentKind kind, QByteArray className)
    : m_kind(kind), m_className(std::move(className))
{
}

TComponent::~TComponent() = default;

QString TComponent::Name() const
{
    return vx::text::fromCp1250(m_name);
}

bool IsValidComponentName(const QString& name)
{
    if (name.isEmpty() || name.size() > 255)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        // Digits pass only after the first character: "Band1" is valid, "1Band" is not. Letters
        // outside ASCII are refused.
        if (!letter && !(i > 0 && c >= u'0' && c <= u'9'))
            return false;
    }
    return true;
}

bool TComponent::SetName(const QString& name)
{
    if (!name.isEmpty() && !IsValidComponentName(name))
        return false;
    // A component without an owner has nothing to be compared with, so duplicates are not detected
    // for it.
    if (m_owner && !name.isEmpty()) {
        const TComponent* other = m_owner->FindComponent(name);
        // Finding the component itself is no conflict, which allows a change of case such as
        // "band1" to "Band1".
        if (other && other != this)
            return false;
    }
    // Identifiers stored in components that refer to this one keep the old name until their
    // SyncReferences runs.
    m_name = vx::text::toCp1250(name);
    return true;
}

// The pointer leads into the property vector, so adding or removing a property can invalidate it.
const Value* TComponent::FindValue(QByteArrayView name) const
{
    for (const Property& p : m_properties)
        if (sameName(p.name, name))
            return &p.value;
    return nullptr;
}

void TComponent::SetValue(QByteArrayView name, const Value& value)
{
    for (Property& p : m_properties)
        if (sameName(p.name, name)) {
            if (!(p.value == value))
                p.value = value;
            return;
        }
    // Existing properties are never reordered. The new one goes behind the last whose key is not
    // greater, or to the front if there is none: with Caption, Left, Top stored, Width lands after
    // Top, even though Caption sorts later.
    const auto key = orderKey(name);
    auto at = m_properties.begin();
    for (auto it = m_properties.begin(); it != m_properties.end(); ++it)
        if (orderKey(it->name) <= key)
            at = it + 1;
    m_properties.insert(at, Property{name.toByteArray(), value});
}

bool TComponent::RemoveProperty(QByteArrayView name)
{
    const auto it = std::find_if(m_properties.begin(), m_properties.end(),
                                 [&](const Property& p) { return sameName(p.name, name); });
    if (it == m_properties.end())
        return false;
    m_properties.erase(it);
    return true;
}

qint64 TComponent::IntegerProperty(QByteArrayView name, qint64 fallback) const
{
    const Value* v = FindValue(name);
    const auto i = v ? v->toInteger() : std::nullopt;
    return i ? *i : fallback;
}

bool TComponent::BooleanProperty(QByteArrayView name, bool fallback) const
{
    const Value* v = FindValue(name);
    const auto b = v ? v->toBoolean() : std::nullopt;
    return b ? *b : fallback;
}

QString TComponent::TextProperty(QByteArrayView name, const QString& fallback) const
{
    const Value* v = FindValue(name);
    auto t = v ? v->toText() : std::nullopt;
    return t ? *t : fallback;
}

QByteArray TComponent::IdentifierProperty(QByteArrayView name, const QByteArray& fallback) const
{
    const Value* v = FindValue(name);
    auto t = v ? v->toIdentifier() : std::nullopt;
    return t ? *t : fallback;
}

double TComponent::NumberProperty(QByteArrayView name, double fallback) const
{
    const Value* v = FindValue(name);
    const auto n = v ? v->toNumber() : std::nullopt;
    return n ? *n : fallback;
}

std::vector<QByteArray> TComponent::SetProperty(QByteArrayView name) const
{
    const Value* v = FindValue(name);
    auto s = v ? v->toSet() : std::nullopt;
    return s ? *s : std::vector<QByteArray>();
}

bool TComponent::SetHas(QByteArrayView name, QByteArrayView member) const
{
    for (const QByteArray& m : SetProperty(name))
        if (sameName(m, member))
            return true;
    return false;
}

std::vector<double> TComponent::NumberListProperty(QByteArrayView name) const
{
    std::vector<double> out;
    const Value* v = FindValue(name);
    if (!v || v->type != ValueType::List)
        return out;
    for (const Value& item : v->items) {
        const auto n = item.toNumber();
        // A non-numeric item counts as 0 rather than being skipped, so positions in the list stay
        // aligned.
        out.push_back(n ? *n : 0.0);
    }
    return out;
}

TColor TComponent::ColorProperty(QByteArrayView name, TColor fallback) const
{
    const Value* v = FindValue(name);
    if (!v)
        return fallback;
    // The cast keeps the low 32 bits, so a system colour reads the same whether it was stored as
    // 2147483653 or as -2147483643; both are clWindow.
    if (const auto i = v->toInteger())
        return TColor(std::uint32_t(*i));
    if (const auto ident = v->toIdentifier())
        if (const auto c = colorFromIdent(*ident))
            return *c;
    return fallback;
}

int TComponent::EnumProperty(QByteArrayView name, std::initializer_list<const char*> names,
                             int fallback) const
{
    const Value* v = FindValue(name);
    const auto ident = v ? v->toIdentifier() : std::nullopt;
    if (!ident)
        return fallback;
    // The result is a position, so callers that cast it to an enum need the names in the enum's
    // order: "rbDetail" is at 2, the value of rbDetail.
    int i = 0;
    for (const char* n : names) {
        if (sameName(*ident, QByteArrayView(n)))
            return i;
        ++i;
    }
    return fallback;
}

void TComponent::SetIntegerProperty(QByteArrayView name, qint64 value)
{
    const Value* v = FindValue(name);
    // An empty conversion result never equals the value, so a property of another kind is
    // overwritten.
    if (v && v->toInteger() == value)
        return;
    SetValue(name, Value::integer(value));
}

void TComponent::SetBooleanProperty(QByteArrayView name, bool value)
{
    const Value* v = FindValue(name);
    if (v && v->toBoolean() == value)
        return;
    SetValue(name, Value::boolean(value));
}

void TComponent::SetTextProperty(QByteArrayView name, const QString& value)
{
    const Value* v = FindValue(name);
    if (v && v->toText() == value)
        return;
    // A value already stored wide stays wide, whatever the class table says; the table decides for
    // the rest.
    const bool wide = (v && v->type == ValueType::WString) || isWideStringProperty(m_className, name);
    SetValue(name, wide ? Value::wideText(value) : Value::text(value));
}

void TComponent::SetIdentifierProperty(QByteArrayView name, const QByteArray& value)
{
    const Value* v = FindValue(name);
    if (v && v->toIdentifier() == value)
        return;
    SetValue(name, Value::identifier(value));
}

void TComponent::SetSetProperty(QByteArrayView name, const std::vector<QByteArray>& members)
{
    const Value* v = FindValue(name);
    // The comparison respects order and case, so the same members in another order are written
    // again.
    if (v && v->toSet() == members)
        return;
    SetValue(name, Value::set(members));
}

void TComponent::SetSetMember(QByteArrayView name, const QByteArray& member, bool on)
{
    std::vector<QByteArray> members = SetProperty(name);
    const auto it = std::find_if(members.begin(), members.end(),
                                 [&](const QByteArray& m) { return sameName(m, member); });
    // Stops when the member is already in the wanted state. Past this point, switching off implies
    // that the iterator is valid for erase.
    if ((it != members.end()) == on)
        return;
    if (on)
        members.push_back(member);
    else
        members.erase(it);
    SetSetProperty(name, members);
}

void TComponent::SetNumberListProperty(QByteArrayView name, const std::vector<double>& values)
{
    // This pointer is used only before SetValue, which may replace the list it leads to. With 10
    // and 20 stored, writing 10, 25, 30 reuses the first item and makes two new extended ones.
    const Value* old = FindValue(name);
    std::vector<Value> items;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // An element that already holds the number keeps its bytes.
        if (old && old->type == ValueType::List && i < old->items.size() &&
            old->items[i].toNumber() == values[i])
            items.push_back(old->items[i]);
        else
            items.push_back(Value::extended(values[i]));
    }
    SetValue(name, Value::list(std::move(items)));
}

void TComponent::SetColorProperty(QByteArrayView name, TColor value)
{
    // The fallback ~value differs from value in every bit, so a stored property that cannot be
    // read as a colour never passes as equal.
    if (HasProperty(name) && ColorProperty(name, ~value) == value)
        return;
    const QByteArray ident = colorToIdent(value);
    SetValue(name, ident.isEmpty() ? Value::integer(value) : Value::identifier(ident));
}

void TComponent::SetEnumProperty(QByteArrayView name, std::initializer_list<const char*> names, int index)
{
    if (index < 0 || index >= int(names.size()))
        return;
    // The index is known to be at least 0 here, so the fallback -1 cannot match and an unknown
    // identifier is replaced.
    if (HasProperty(name) && EnumProperty(name, names, -1) == index)
        return;
    SetValue(name, Value::identifier(QByteArray(*(names.begin() + index))));
}

TComponent* TComponent::Reference(QByteArrayView name) const
{
    for (const Link& l : m_links)
        if (sameName(l.property, name))
            return l.target;
    return nullptr;
}

void TComponent::SetReference(QByteArrayView name, TComponent* target)
{
    // Both components need the same owner, so a component that has none cannot hold a reference;
    // the call then clears it.
    if (target && (!m_owner || target->m_owner != m_owner))
        target = nullptr;
    const auto it = std::find_if(m_links.begin(), m_links.end(),
                                 [&](const Link& l) { return sameName(l.property, name); });
    // Link and property go together; a leftover identifier would still name the old target when
    // the layout is written.
    if (!target) {
        if (it != m_links.end())
            m_links.erase(it);
        RemoveProperty(name);
        return;
    }
    if (it != m_links.end())
        it->target = target;
    else
        m_links.push_back(Link{name.toByteArray(), target});
    // The link is kept for a nameless target, so Reference still finds it and the identifier can
    // be written once the target has a name.
    if (target->m_name.isEmpty())
        RemoveProperty(name);
    else
        SetIdentifierProperty(name, target->m_name);
}

// Picks up renames made since the link was set: if the target "Table1" is now "Orders", the
// property becomes "Orders". The targets are dereferenced, so they must still exist.
void TComponent::SyncReferences()
{
    for (const Link& l : m_links) {
        if (l.target->m_name.isEmpty())
            RemoveProperty(l.property);
        else
            SetIdentifierProperty(l.property, l.target->m_name);
    }
}

} // namespace vx::report
