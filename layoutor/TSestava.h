#pragma once
// "Sestava": the window of one layout being edited. It shows the layout's report with its bands
// and elements as widgets (designsurface.h) on a scrolled surface, the surface standing for the
// form's own empty area.

#include <QHash>
#include <QWidget>

#include <functional>

class QKeyEvent;
class QScrollArea;

namespace vx::report {
class LayoutForm;
class TComponent;
} // namespace vx::report

namespace vx::layoutor {
class TDesignControl;
class TKeyPreview;
} // namespace vx::layoutor

class TSestava : public QWidget {
public:
    explicit TSestava(vx::report::LayoutForm* layout);
    ~TSestava() override;

    vx::report::LayoutForm* Layout() const { return m_layout; }
    // The form's empty area, which holds the report's widget.
    QWidget* Surface() const { return m_surface; }
    QScrollArea* ScrollBox() const { return m_scroll; }

    // The widget of a band or element, made (with the widgets of its parents) when it has none
    // yet; none for the layout's data objects and for components of other classes.
    vx::layoutor::TDesignControl* WidgetFor(vx::report::TComponent* component);
    // The widget of the component, or none; nothing is made.
    vx::layoutor::TDesignControl* FindWidget(const vx::report::TComponent* component) const;
    // Every band and element gets its widget at its component's bounds, stacked in the
    // components' order; the surface fits the report.
    void SyncWidgets();
    // The widgets of the component and of its children are destroyed.
    void DestroyWidgets(const vx::report::TComponent* component);

    // The key handler of the form, seen before its controls; none detaches it.
    void SetKeyHandler(std::function<void(QKeyEvent*)> handler);

private:
    void FitSurface();

    vx::report::LayoutForm* m_layout;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_surface = nullptr;
    QHash<const vx::report::TComponent*, vx::layoutor::TDesignControl*> m_widgets;
    vx::layoutor::TKeyPreview* m_keyPreview = nullptr;
};
