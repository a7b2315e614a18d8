#pragma once
// The base of every component of a layout: class, name, place in the tree (parent and
// children), and the stored properties in their order. Typed views read and write through the
// stored properties, so what a caller does not change keeps its stored type and bytes, and
// properties that no view knows survive.
//
// References to other components (a text's DataSet, a band's Master) are kept as pointers,
// resolved after the whole tree is read; they are written under the target's current name,
// and not at all when the target has none.

#include "platform/report/Colors.h"
#include "platform/report/ComponentClasses.h"
#include "platform/report/Stream.h"

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <vector>

namespace vx::report {

class LayoutForm;

class TComponent {
public:
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    ComponentKind Kind() const { return m_kind; }
    const QByteArray& ClassName() const { return m_className; }
    // An unknown class, kept as it was read.
    bool IsOpaque() const { return m_kind == ComponentKind::Unknown; }

    QString Name() const;
    const QByteArray& StoredName() const { return m_name; }
    // False, and nothing changes, when the name is no identifier or another component of the
    // form has it (names are compared without regard to case); an empty name is allowed.
    bool SetName(const QString& name);

    // The layout form, which owns every component of a layout.
    LayoutForm* Owner() const { return m_owner; }
    // The component that holds this one in the tree; none for the form and for data objects.
    TComponent* Parent() const { return m_parent; }
    const std::vector<TComponent*>& Children() const { return m_children; }
    // The first parent of the class, or none.
    template <typename T> T* ParentOfType() const
    {
        for (TComponent* p = m_parent; p; p = p->m_parent)
            if (T* t = dynamic_cast<T*>(p))
                return t;
        return nullptr;
    }

    // Stored properties.
    const std::vector<Property>& Properties() const { return m_properties; }
    const Value* FindValue(QByteArrayView name) const;
    bool HasProperty(QByteArrayView name) const { return FindValue(name) != nullptr; }
    // Replaces the stored value, or adds the property at its place in the writing order (Left,
    // Top, Width, Height, then by name). An equal value keeps the stored bytes.
    void SetValue(QByteArrayView name, const Value& value);
    bool RemoveProperty(QByteArrayView name);

    // Typed reads of stored properties; the fallback when the property is missing or of
    // another kind.
    qint64 IntegerProperty(QByteArrayView name, qint64 fallback) const;
    bool BooleanProperty(QByteArrayView name, bool fallback) const;
    QString TextProperty(QByteArrayView name, const QString& fallback = QString()) const;
    QByteArray IdentifierProperty(QByteArrayView name, const QByteArray& fallback = QByteArray()) const;
    double NumberProperty(QByteArrayView name, double fallback) const;
    std::vector<QByteArray> SetProperty(QByteArrayView name) const;
    bool SetHas(QByteArrayView name, QByteArrayView member) const;
    std::vector<double> NumberListProperty(QByteArrayView name) const;
    TColor ColorProperty(QByteArrayView name, TColor fallback) const;
    // The index of the stored identifier in the names; the fallback for another identifier.
    int EnumProperty(QByteArrayView name, std::initializer_list<const char*> names, int fallback) const;

    // Typed writes; an equal value keeps the stored bytes.
    void SetIntegerProperty(QByteArrayView name, qint64 value);
    void SetBooleanProperty(QByteArrayView name, bool value);
    // A wide string for the class's wide properties, an 8-bit text otherwise.
    void SetTextProperty(QByteArrayView name, const QString& value);
    void SetIdentifierProperty(QByteArrayView name, const QByteArray& value);
    void SetSetProperty(QByteArrayView name, const std::vector<QByteArray>& members);
    void SetSetMember(QByteArrayView name, const QByteArray& member, bool on);
    // Extended numbers.
    void SetNumberListProperty(QByteArrayView name, const std::vector<double>& values);
    void SetColorProperty(QByteArrayView name, TColor value);
    void SetEnumProperty(QByteArrayView name, std::initializer_list<const char*> names, int index);

    // References.
    TComponent* Reference(QByteArrayView name) const;
    template <typename T> T* ReferenceOfType(QByteArrayView name) const
    {
        return dynamic_cast<T*>(Reference(name));
    }
    // A target of another form counts as none.
    void SetReference(QByteArrayView name, TComponent* target);

protected:
    TComponent(ComponentKind kind, QByteArray className);
    // Stored defaults of a component made by the program (not read from a file).
    virtual void InitializeNew() {}

private:
    friend class LayoutForm;

    struct Link {
        QByteArray property;
        TComponent* target;
    };

    // Brings the stored reference properties in line with the links before writing.
    void SyncReferences();

    ComponentKind m_kind;
    QByteArray m_className;
    QByteArray m_name;
    LayoutForm* m_owner = nullptr;
    TComponent* m_parent = nullptr;
    std::vector<TComponent*> m_children;
    std::vector<Property> m_properties;
    std::vector<Link> m_links;
};

// A component of a class the model does not know: its record, children included, is kept
// whole and written back unchanged; it draws as nothing.
class TOpaqueComponent : public TComponent {
public:
    explicit TOpaqueComponent(const QByteArray& className) : TComponent(ComponentKind::Unknown, className) {}
    const std::vector<ComponentRecord>& RawChildren() const { return m_rawChildren; }

private:
    friend class LayoutForm;
    std::vector<ComponentRecord> m_rawChildren;
};

// True for a name that a component may have: a letter or '_', then letters, digits or '_'.
bool IsValidComponentName(const QString& name);

} // namespace vx::report
