#pragma once
// The layout form: the root of a layout file and the owner of every component of the layout,
// whatever the component's parent. Components are kept in the order they were read or made
// (the class library's component list); the tree is their parents and children.
//
// Children of the form are written in their order: the controls placed on the form (the
// report), then the data objects, which have no parent.

#include "platform/report/ReportControls.h"

#include <memory>
#include <vector>

namespace vx::report {

class LayoutForm : public TReportControl {
public:
    // A new, empty form whose name is made unique among the open forms.
    explicit LayoutForm(const QByteArray& className = "TSestava",
                        const QString& name = QStringLiteral("Sestava"));
    ~LayoutForm() override;

    const std::vector<TComponent*>& Components() const { return m_order; }
    // By name, compared without regard to case; none for an empty name.
    TComponent* FindComponent(const QString& name) const;
    // By exact class name and name.
    TComponent* FindComponent(QByteArrayView className, const QString& name) const;
    template <typename T> std::vector<T*> ComponentsOfType() const
    {
        std::vector<T*> out;
        for (TComponent* c : m_order)
            if (T* t = dynamic_cast<T*>(c))
                out.push_back(t);
        return out;
    }

    // Makes a component of a known class, owned by the form, as the last child of the parent;
    // a null parent makes a data object at the form's level. Null, with the class library's
    // message, for an unknown class, a name that is no identifier or one already taken.
    TComponent* CreateComponent(QByteArrayView className, TComponent* parent, const QString& name,
                                QString* error = nullptr);
    template <typename T>
    T* Create(TComponent* parent, const QString& name = QString(), QString* error = nullptr)
    {
        return static_cast<T*>(CreateComponent(T::StaticClassName, parent, name, error));
    }
    // Destroys the component and its children; references to them are cleared.
    void DestroyComponent(TComponent* component);
    // Places a component under another parent, at the end or before the index.
    void MoveComponent(TComponent* component, TComponent* parent, int index = -1);

    // The form and its tree from a stream's root record. Classes the model does not know stay
    // opaque subtrees; their names are added to unknownClasses once each.
    static std::unique_ptr<LayoutForm> FromRecord(ComponentRecord root,
                                                  std::vector<QByteArray>* unknownClasses = nullptr);
    // The root record to write.
    ComponentRecord ToRecord();

    // The wanted name when no open form has it, otherwise the first free of wanted + "_1",
    // "_2" ...; names are compared without regard to case.
    static QString UniqueFormName(const QString& wanted);

protected:
    TColor DefaultColor() const override { return clBtnFace; }
    bool HasParentFont() const override { return false; }

private:
    struct Empty {};
    LayoutForm(Empty, const QByteArray& className);
    void Adopt(std::unique_ptr<TComponent> component, TComponent* parent, int index);
    TComponent* ReadComponent(ComponentRecord&& record, TComponent* container,
                              std::vector<QByteArray>* unknownClasses);
    ComponentRecord WriteComponent(TComponent* component);
    void ForgetReferencesTo(const TComponent* target);

    std::vector<std::unique_ptr<TComponent>> m_owned;
    std::vector<TComponent*> m_order;
};

// Reads a layout file into a new form: null, with the fault reported through the error sink,
// when the file cannot be read or is no layout (nothing of a damaged file reaches the caller).
// Each class it does not know is noted once in "error.log" and kept unchanged.
std::unique_ptr<LayoutForm> ReadLayoutFile(const QString& path);
// Writes the form; a failure is reported through the error sink and leaves an existing file as
// it was.
bool WriteLayoutFile(const QString& path, LayoutForm& form);

} // namespace vx::report
