/*
 * Builds, edits, loads and saves the component tree of a layout form. Reading turns nested records
 * into components, adopts them into the form and then links references by name; writing walks the
 * children back into records. The form owns its components through m_owned, while m_order holds
 * the order of adoption and the m_children lists hold the tree, so adding and destroying must keep
 * all three in step. A shared list of open forms, guarded by one mutex, serves to give forms
 * distinct names.
 */
#include "platform/report/LayoutForm.h"

#include "platform/report/Bands.h"
#include "platform/report/DataObjects.h"
#include "platform/report/Elements.h"
#include "platform/report/ReportErrors.h"
#include "platform/report/TQuickRep.h"
#include "platform/text/Cp1250.h"
#include "platform/text/ErrorLog.h"

#include <QHash>

#include <algorithm>
#include <mutex>

namespace vx::report {

namespace {

std::mutex g_formsLock;
// Pointers without ownership: a form enters when it gets its name and leaves in its destructor.
// Hold g_formsLock while reading or changing the list.
std::vector<const LayoutForm*> g_openForms;

std::unique_ptr<TComponent> makeComponent(ComponentKind kind)
{
    switch (kind) {
    case ComponentKind::QuickRep:
        return std::make_unique<TQuickRep>();
    case ComponentKind::Band:
        return std::make_unique<TQRBand>();
    case ComponentKind::ChildBand:
        return std::make_unique<TQRChildBand>();
    case ComponentKind::SubDetail:
        return std::make_unique<TQRSubDetail>();
    case ComponentKind::Group:
        return std::make_unique<TQRGroup>();
    case ComponentKind::StringsBand:
        return std::make_unique<TQRStringsBand>();
    case ComponentKind::Label:
        return std::make_unique<TQRLabel>();
    case ComponentKind::DBText:
        return std::make_unique<TQRDBText>();
    case ComponentKind::Expr:
        return std::make_unique<TQRExpr>();
    case ComponentKind::SysData:
        return std::make_unique<TQRSysData>();
    case ComponentKind::Shape:
        return std::make_unique<TQRShape>();
    case ComponentKind::Image:
        return std::make_unique<TQRImage>();
    case ComponentKind::Chart:
        return std::make_unique<TQRChart>();
    case ComponentKind::DBChart:
        return std::make_unique<TQRDBChart>();
    case ComponentKind::BarSeries:
        return std::make_unique<TBarSeries>();
    case ComponentKind::ADOTable:
        return std::make_unique<TADOTable>();
    case ComponentKind::ADODataSet:
        return std::make_unique<TADODataSet>();
    case ComponentKind::DataSource:
        return std::make_unique<TDataSource>();
    case ComponentKind::Form:
    case ComponentKind::Unknown:
        break;
    }
    return nullptr;
}

// The caller must hold g_formsLock; it is not recursive, so it must not be locked here again. The
// form given as except is left out of the search.
bool nameTaken(const QString& name, const LayoutForm* except)
{
    for (const LayoutForm* f : g_openForms)
        if (f != except && f->Name().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString uniqueName(const QString& wanted, const LayoutForm* except)
{
    // An empty name is passed through, so several forms may be unnamed. With Form and Form_1 open,
    // a request for Form gives Form_2.
    if (wanted.isEmpty() || !nameTaken(wanted, except))
        return wanted;
    for (int n = 1;; ++n) {
        const QString candidate = wanted + QLatin1Char('_') + QString::number(n);
        if (!nameTaken(candidate, except))
            return candidate;
    }
}

} // namespace

LayoutForm::LayoutForm(const QByteArray& className, const QString& name)
    : TReportControl(ComponentKind::Form, className)
{
    // The name is chosen and the form listed under one lock, so that two threads cannot pick the
    // same name.
    std::lock_guard<std::mutex> guard(g_formsLock);
    m_name = vx::text::toCp1250(uniqueName(name, this));
    g_openForms.push_back(this);
}

// Leaves the form unnamed and unlisted; FromRecord() sets the name and adds it to the list.
LayoutForm::LayoutForm(Empty, const QByteArray& className) : TReportControl(ComponentKind::Form, className) {}

LayoutForm::~LayoutForm()
{
    std::lock_guard<std::mutex> guard(g_formsLock);
    g_openForms.erase(std::remove(g_openForms.begin(), g_openForms.end(), this), g_openForms.end());
}

// Reserves nothing: another form may take the returned name before the caller uses it.
QString LayoutForm::UniqueFormName(const QString& wanted)
{
    std::lock_guard<std::mutex> guard(g_formsLock);
    return uniqueName(wanted, nullptr);
}

TComponent* LayoutForm::FindComponent(const QString& name) const
{
    // Unnamed components are allowed, so an empty name must not match the first of them.
    if (name.isEmpty())
        return nullptr;
    for (TComponent* c : m_order)
        if (c->Name().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

// Unlike the search by name alone, an empty name finds the first unnamed component of the class.
// The class name must match in case, the component name need not.
TComponent* LayoutForm::FindComponent(QByteArrayView className, const QString& name) const
{
    for (TComponent* c : m_order)
        if (c->ClassName() == className && c->Name().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

// A null parent puts the component among the form's own children but leaves m_parent null, which
// is how CreateComponent() tells data objects from controls there. An index outside the list
// appends.
void LayoutForm::Adopt(std::unique_ptr<TComponent> component, TComponent* parent, int index)
{
    TComponent* c = component.get();
    c->m_owner = this;
    c->m_parent = parent;
    std::vector<TComponent*>& siblings = parent ? parent->m_children : m_children;
    if (index < 0 || index > int(siblings.size()))
        siblings.push_back(c);
    else
        siblings.insert(siblings.begin() + index, c);
    m_order.push_back(c);
    m_owned.push_back(std::move(component));
}

TComponent* LayoutForm::CreateComponent(QByteArrayView className, TComponent* parent, const QString& name,
                                        QString* error)
{
    auto fail = [error](const QString& message) -> TComponent* {
        if (error)
            *error = message;
        return nullptr;
    };
    const ComponentClassInfo* info = findComponentClass(className);
    if (!info)
        return fail(QStringLiteral("Class %1 not found").arg(QString::fromLatin1(className)));
    if (!name.isEmpty() && !IsValidComponentName(name))
        return fail(QStringLiteral("'%1' is not a valid component name").arg(name));
    if (FindComponent(name))
        return fail(QStringLiteral("A component named %1 already exists").arg(name));
    // A parent that belongs to another form is dropped, and the component then goes to the form's
    // child list without a parent.
    if (parent && parent != this && parent->m_owner != this)
        parent = nullptr;
    std::unique_ptr<TComponent> made = makeComponent(info->kind);
    made->m_name = vx::text::toCp1250(name);
    TComponent* c = made.get();
    int index = -1;
    if (parent == this) {
        // Controls on the form come before the data objects.
        const auto firstData = std::find_if(m_children.begin(), m_children.end(),
                                            [](const TComponent* child) { return !child->m_parent; });
        // With children report, label and table, where the table alone has no parent, the index is
        // 2; without data objects it is the list's size, which appends.
        index = int(firstData - m_children.begin());
    }
    Adopt(std::move(made), parent, index);
    // Runs after Adopt(), so owner and parent are already set.
    c->InitializeNew();
    return c;
}

void LayoutForm::DestroyComponent(TComponent* component)
{
    if (!component || component == this || component->m_owner != this)
        return;
    std::vector<TComponent*> doomed{component};
    // Collects the whole subtree; the loop counts by index because doomed grows, and may move in
    // memory, while it runs.
    for (std::size_t i = 0; i < doomed.size(); ++i)
        for (TComponent* child : doomed[i]->m_children)
            doomed.push_back(child);
    std::vector<TComponent*>& siblings = component->m_parent ? component->m_parent->m_children : m_children;
    // Just the top of the subtree has to leave a sibling list; the lists below vanish with their
    // owners.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), component), siblings.end());
    for (TComponent* c : doomed) {
        // Done before m_owned frees the objects, so that no remaining link points to a destroyed
        // component.
        ForgetReferencesTo(c);
        m_order.erase(std::remove(m_order.begin(), m_order.end(), c), m_order.end());
    }
    m_owned.erase(std::remove_if(m_owned.begin(), m_owned.end(),
                                 [&](const std::unique_ptr<TComponent>& p) {
                                     return std::find(doomed.begin(), doomed.end(), p.get()) != doomed.end();
                                 }),
                  m_owned.end());
}

// Changes the position in the tree alone; m_order and ownership stay. The index counts after the
// component has been taken out: in A, B, C, moving A to 1 under the same parent gives B, A, C.
void LayoutForm::MoveComponent(TComponent* component, TComponent* parent, int index)
{
    if (!component || component == this || component->m_owner != this)
        return;
    if (parent && parent != this && parent->m_owner != this)
        return;
    for (TComponent* p = parent; p; p = p->m_parent)
        if (p == component)
            return; // not into its own subtree
    std::vector<TComponent*>& from = component->m_parent ? component->m_parent->m_children : m_children;
    from.erase(std::remove(from.begin(), from.end(), component), from.end());
    component->m_parent = parent;
    std::vector<TComponent*>& to = parent ? parent->m_children : m_children;
    if (index < 0 || index > int(to.size()))
        to.push_back(component);
    else
        to.insert(to.begin() + index, component);
}

void LayoutForm::ForgetReferencesTo(const TComponent* target)
{
    auto forget = [target](TComponent* c) {
        // Backwards, so that erasing an entry does not shift those still to be visited.
        for (std::size_t i = c->m_links.size(); i-- > 0;)
            if (c->m_links[i].target == target) {
                c->RemoveProperty(c->m_links[i].property);
                c->m_links.erase(c->m_links.begin() + std::ptrdiff_t(i));
            }
    };
    forget(this);
    for (TComponent* c : m_order)
        forget(c);
}

TComponent* LayoutForm::ReadComponent(ComponentRecord&& record, TComponent* container,
                                      std::vector<QByteArray>* unknownClasses)
{
    const ComponentClassInfo* info = findComponentClass(record.className);
    std::unique_ptr<TComponent> made;
    if (info) {
        made = makeComponent(info->kind);
    } else {
        auto opaque = std::make_unique<TOpaqueComponent>(record.className);
        // Children of an unknown class stay as records and are not built, so WriteComponent() can
        // put them back as they were.
        opaque->m_rawChildren = std::move(record.children);
        made = std::move(opaque);
        if (unknownClasses && std::find(unknownClasses->begin(), unknownClasses->end(), record.className) ==
                                  unknownClasses->end())
            unknownClasses->push_back(record.className);
    }
    made->m_name = std::move(record.name);
    made->m_properties = std::move(record.properties);
    TComponent* c = made.get();
    // Data objects on the form have no parent; they keep their place among its children.
    TComponent* parent = container == this && info && !info->visual ? nullptr : container;
    Adopt(std::move(made), parent, -1);
    if (info)
        for (ComponentRecord& child : record.children)
            ReadComponent(std::move(child), c, unknownClasses);
    return c;
}

std::unique_ptr<LayoutForm> LayoutForm::FromRecord(ComponentRecord root,
                                                   std::vector<QByteArray>* unknownClasses)
{
    std::unique_ptr<LayoutForm> form(new LayoutForm(Empty{}, root.className));
    {
        std::lock_guard<std::mutex> guard(g_formsLock);
        const QString stored = vx::text::fromCp1250(root.name);
        const QString unique = uniqueName(stored, nullptr);
        // A free name keeps its stored bytes; a changed one is encoded anew. Listing the form
        // under the same lock keeps the name from being taken in between.
        form->m_name = unique == stored ? root.name : vx::text::toCp1250(unique);
        g_openForms.push_back(form.get());
    }
    form->m_properties = std::move(root.properties);
    for (ComponentRecord& child : root.children)
        form->ReadComponent(std::move(child), form.get(), unknownClasses);

    // References resolve once the whole tree is there: a reference may name a later component.
    QHash<QByteArray, TComponent*> byName;
    for (TComponent* c : form->m_order) {
        const QByteArray key = c->m_name.toLower();
        if (!key.isEmpty() && !byName.contains(key)) // a later duplicate does not replace the first
            byName.insert(key, c);
    }
    for (TComponent* c : form->m_order) {
        // Gets no links, so ForgetReferencesTo() leaves the properties of an unknown class as they
        // were read.
        if (c->IsOpaque())
            continue;
        for (const Property& p : c->m_properties) {
            if (p.value.type != ValueType::Ident || !isReferenceProperty(c->m_className, p.name))
                continue;
            // A name without a match gets no link, and the property stays as it was read.
            if (TComponent* target = byName.value(p.value.data.toLower()))
                c->m_links.push_back(Link{p.name, target});
        }
    }
    return form;
}

ComponentRecord LayoutForm::WriteComponent(TComponent* component)
{
    // Comes before the copy below, so that the record holds the properties as SyncReferences()
    // leaves them.
    component->SyncReferences();
    ComponentRecord r;
    r.className = component->m_className;
    r.name = component->m_name;
    r.properties = component->m_properties;
    if (const auto* opaque = dynamic_cast<const TOpaqueComponent*>(component))
        r.children = opaque->m_rawChildren;
    else
        for (TComponent* child : component->m_children)
            r.children.push_back(WriteComponent(child));
    return r;
}

ComponentRecord LayoutForm::ToRecord()
{
    ComponentRecord r;
    r.className = m_className;
    r.name = m_name;
    r.properties = m_properties;
    // m_children also holds the components without a parent, so data objects are written in their
    // place among the controls.
    for (TComponent* child : m_children)
        r.children.push_back(WriteComponent(child));
    return r;
}

// Gives null when the file cannot be read, after reporting the error. Unknown classes do not fail
// the load but are logged, one entry for each class name.
std::unique_ptr<LayoutForm> ReadLayoutFile(const QString& path)
{
    QString error;
    std::optional<ComponentRecord> root = readResourceFile(path, &error);
    if (!root) {
        reportError(error);
        return nullptr;
    }
    std::vector<QByteArray> unknown;
    std::unique_ptr<LayoutForm> form = LayoutForm::FromRecord(std::move(*root), &unknown);
    for (const QByteArray& className : unknown)
        vx::text::appendErrorLog(QStringLiteral("%1: Class %2 not found; kept unchanged")
                                     .arg(path, vx::text::fromCp1250(className)));
    return form;
}

bool WriteLayoutFile(const QString& path, LayoutForm& form)
{
    QString error;
    // A failed write is reported here, so the caller gets just false.
    if (!writeResourceFile(path, form.ToRecord(), &error)) {
        reportError(error);
        return false;
    }
    return true;
}

} // namespace vx::report
