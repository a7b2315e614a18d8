/*
 * Keeps a tree of widgets in step with the component tree of one layout. WidgetFor makes widgets
 * on demand, parents first, and records them in m_widgets, which FindWidget reads and
 * DestroyWidgets clears. SyncWidgets walks the whole tree to bring geometry and stacking up to
 * date, and FitSurface then sizes the scrolled surface to what lies on it.
 */
#include "layoutor/TSestava.h"

#include "layoutor/designsurface.h"
#include "layoutor/layoutorhelp.h"

#include "platform/report/LayoutForm.h"
#include "platform/report/ReportControls.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace vx::report;
using vx::layoutor::TDesignControl;

TSestava::TSestava(LayoutForm* layout) : QWidget(nullptr, Qt::Window), m_layout(layout)
{
    setObjectName(QStringLiteral("Sestava"));
    setWindowTitle(QStringLiteral("Sestava"));
    SetLayoutorHelp(this);
    resize(565, 503);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ScrollBox"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area must not stretch the surface, whose size is set by FitSurface alone.
    m_scroll->setWidgetResizable(false);
    m_scroll->setBackgroundRole(QPalette::Button);
    m_surface = new QWidget;
    m_surface->setObjectName(QStringLiteral("Surface"));
    m_scroll->setWidget(m_surface);
    box->addWidget(m_scroll);
}

TSestava::~TSestava() = default;

TDesignControl* TSestava::FindWidget(const TComponent* component) const
{
    return m_widgets.value(component, nullptr);
}

// Works by recursion up the parents: for a label in a band of the report it first gets the band's
// widget, which first gets the report's, which lies on the surface. The result is null for a
// component of another owner, one that is no TReportControl, or one whose parent can have no
// widget.
TDesignControl* TSestava::WidgetFor(TComponent* component)
{
    if (!component || component->Owner() != m_layout)
        return nullptr;
    if (TDesignControl* existing = FindWidget(component))
        return existing;
    auto* control = dynamic_cast<TReportControl*>(component);
    TComponent* parent = component->Parent();
    if (!control || !parent)
        return nullptr;
    QWidget* parentWidget = parent == m_layout ? m_surface : WidgetFor(parent);
    if (!parentWidget)
        return nullptr;
    auto* widget = new TDesignControl(control, parentWidget);
    m_widgets.insert(component, widget);
    // Qt keeps a child added to an already visible parent hidden until it is shown, and FitSurface
    // skips hidden children.
    widget->show();
    if (parent == m_layout)
        FitSurface();
    return widget;
}

void TSestava::SyncWidgets()
{
    // Depth first in the components' order, so that later siblings lie above earlier ones.
    std::vector<TComponent*> pending;
    // Pushed in reverse because the stack is popped from its end: for children A, B the stack
    // holds B, A, so A is raised first and B ends above it.
    for (auto it = m_layout->Children().rbegin(); it != m_layout->Children().rend(); ++it)
        pending.push_back(*it);
    while (!pending.empty()) {
        TComponent* c = pending.back();
        pending.pop_back();
        TDesignControl* widget = WidgetFor(c);
        // The children of a component without a widget are skipped too, as WidgetFor could not
        // make theirs either.
        if (!widget)
            continue;
        widget->SyncGeometry();
        widget->raise();
        widget->update();
        for (auto it = c->Children().rbegin(); it != c->Children().rend(); ++it)
            pending.push_back(*it);
    }
    FitSurface();
}

// Call this while the component and its children still exist, because the walk reads Children().
// All the entries leave m_widgets, so no pointer to a destroyed widget is found later.
void TSestava::DestroyWidgets(const TComponent* component)
{
    std::vector<const TComponent*> pending{component};
    // Looked up before the loop, which removes this entry as well. It may be null, and deleting
    // null does nothing.
    TDesignControl* top = FindWidget(component);
    while (!pending.empty()) {
        const TComponent* c = pending.back();
        pending.pop_back();
        m_widgets.remove(c);
        pending.insert(pending.end(), c->Children().begin(), c->Children().end());
    }
    delete top; // its children's widgets go with it
}

void TSestava::SetKeyHandler(std::function<void(QKeyEvent*)> handler)
{
    // The old preview goes first, so that at most one handler is attached at a time.
    delete m_keyPreview;
    m_keyPreview = handler ? new vx::layoutor::TKeyPreview(this, std::move(handler)) : nullptr;
}

// The extent starts as one pixel at the origin, so an empty layout still gives a 1 × 1 surface.
// QRect::right() is left + width - 1, hence the + 1: a report at 10, 10 of 200 × 100 ends at 209,
// 109 and gives a surface of 210 × 110.
void TSestava::FitSurface()
{
    QRect extent(0, 0, 1, 1);
    for (QObject* child : m_surface->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && widget->isVisibleTo(m_surface))
            extent |= widget->geometry();
    m_surface->resize(extent.right() + 1, extent.bottom() + 1);
}
