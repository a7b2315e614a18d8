/*
 * Adapts the dynamically loaded map control to the program's TKartoviControl interface. The
 * constructor obtains the factory function from the library, makes the control and keeps two
 * handles to it: a raw pointer for calls and a guarded QPointer to its widget, which turns null
 * when Qt destroys the widget. Calls from the program check that guard before they reach the
 * control; events come back as string-matched signals or through the event filter and end in
 * optional callbacks. The library folder and the loaded function are shared by the process under
 * one mutex, so the folder has to be chosen before the first control is made.
 */
#include "vexmain/shell/TKartoviControlWidget.h"

#include "platform/win/Library.h"
#include "vexmain/shell/TPrubehDlg.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QWidget>

#include <mutex>
#include <stdexcept>

namespace {

std::mutex libraryLock;
QString libraryFolder;

// The control library stays loaded for the life of the process once a control was made.
CreateKartoviControlFunction controlFactory(QString* error)
{
    // The loaded library is never deleted after a success, because the cached function pointer and
    // the code of the controls it made live inside it.
    static vx::win::Library* library = nullptr;
    static CreateKartoviControlFunction create = nullptr;
    // Held during the whole load, so two threads making their first control cannot both load the
    // library or see a half-set function pointer.
    const std::lock_guard<std::mutex> guard(libraryLock);
    if (create)
        return create;
    // The folder is read directly instead of through LibraryFolder(): that method takes the same
    // non-recursive mutex, and this thread already holds it.
    const QString folder = libraryFolder.isEmpty() ? QCoreApplication::applicationDirPath() : libraryFolder;
    auto* loading = new vx::win::Library;
    if (!loading->loadFrom(folder, QStringLiteral("libkartovi.so")) ||
        !loading->bind(CreateKartoviControlName, create)) {
        *error = loading->errorText();
        delete loading;
        // A failure is not cached. With the pointer back at null, the next call starts a new
        // attempt, and it picks up a folder set in the meantime.
        create = nullptr;
        return nullptr;
    }
    library = loading;
    return create;
}

} // namespace

// An empty folder restores the default, the program's own folder. After a successful load
// controlFactory returns its cached function early, so a later change shows in LibraryFolder() but
// loads nothing new.
void TKartoviControlWidget::SetLibraryFolder(const QString& folder)
{
    const std::lock_guard<std::mutex> guard(libraryLock);
    libraryFolder = folder;
}

QString TKartoviControlWidget::LibraryFolder()
{
    const std::lock_guard<std::mutex> guard(libraryLock);
    return libraryFolder.isEmpty() ? QCoreApplication::applicationDirPath() : libraryFolder;
}

// An exception from the constructor passes through to the caller; this factory does not turn a
// failure into a null pointer.
std::unique_ptr<TKartoviControl> TKartoviControlWidget::Make(QWidget* parent)
{
    return std::make_unique<TKartoviControlWidget>(parent);
}

// Succeeds only with both a control and its widget, so a constructed object starts with Control()
// and Widget() non-null. They can become null later, when the parent window destroys the widget.
TKartoviControlWidget::TKartoviControlWidget(QWidget* parent)
{
    QString error;
    CreateKartoviControlFunction create = controlFactory(&error);
    if (!create)
        throw std::runtime_error(error.toLocal8Bit().toStdString());
    m_control = create(parent);
    m_widget = m_control ? m_control->Widget() : nullptr;
    if (!m_widget)
        throw std::runtime_error("Mapovou komponentu nelze vytvořit.");
    QWidget* w = m_widget;
    // The static type is plain QWidget, which declares none of these signals, so they are matched
    // by name and parameter types at run time. A misspelt signature still compiles; Qt then only
    // prints a warning and the event never arrives. The slots may take const QString& because Qt
    // normalises that to QString when matching.
    connect(w, SIGNAL(UserObjectClick(qint16, qint16)), this, SLOT(userObjectClick(qint16, qint16)));
    connect(w, SIGNAL(ObjectDoubleClick(qint32, QString)), this, SLOT(objectDoubleClick(qint32, QString)));
    connect(w, SIGNAL(PosChanged()), this, SLOT(posChanged()));
    // The direct connection runs the handler before the control's emit returns, so a text the
    // handler sets through SetBubbleHelpText is already in place when the control goes on.
    connect(w, SIGNAL(GetBubbleHelpText(QString, QString, QString, qint32)), this,
            SLOT(getBubbleHelpText(QString, QString, QString, qint32)), Qt::DirectConnection);
    connect(w, SIGNAL(MapLButtonDown(QString, QString)), this, SLOT(mapLButtonDown(QString, QString)));
    connect(w, SIGNAL(MapRButtonDown(QString, QString)), this, SLOT(mapRButtonDown(QString, QString)));
    // Without this Qt sends the widget no drag events, and eventFilter would have nothing to
    // answer.
    w->setAcceptDrops(true);
    w->installEventFilter(this);
}

TKartoviControlWidget::~TKartoviControlWidget()
{
    // A null guard means the widget has already been destroyed, for instance together with its
    // parent. The raw pointer is then treated as dangling and left alone.
    if (m_widget)
        delete m_control;
}

// This slot and the ones below pass the control's event on to the matching callback; an event
// without a callback set is dropped.
void TKartoviControlWidget::userObjectClick(qint16 code, qint16 order)
{
    if (OnUserObjectClick)
        OnUserObjectClick(code, order);
}

void TKartoviControlWidget::objectDoubleClick(qint32 code, const QString& layer)
{
    if (OnObjectDoubleClick)
        OnObjectDoubleClick(code, layer);
}

void TKartoviControlWidget::posChanged()
{
    if (OnPosChanged)
        OnPosChanged();
}

void TKartoviControlWidget::getBubbleHelpText(const QString& x, const QString& y, const QString& layer,
                                              qint32 code)
{
    if (OnGetBubbleHelpText)
        OnGetBubbleHelpText(x, y, layer, code);
}

void TKartoviControlWidget::mapLButtonDown(const QString& x, const QString& y)
{
    if (OnMapLButtonDown)
        OnMapLButtonDown(x, y);
}

// The map's picture keeps the right button to itself and reports it: the control's own pop-up
// menu opens at the pointer, once the press is handled.
void TKartoviControlWidget::mapRButtonDown(const QString&, const QString&)
{
    // Taken now, since the pointer may have moved by the time the queued call runs.
    const QPoint global = QCursor::pos();
    // Passing this object as the context makes Qt discard the queued call if the object is
    // destroyed first, so the captured pointer is not used after its end.
    QMetaObject::invokeMethod(
        this,
        [this, global] {
            // The widget can disappear between the press and the queued call, even while this
            // object lives on.
            if (!m_widget)
                return;
            QContextMenuEvent menu(QContextMenuEvent::Mouse, m_widget->mapFromGlobal(global), global);
            QCoreApplication::sendEvent(m_widget, &menu);
        },
        Qt::QueuedConnection);
}

// Answers drags over the map on the control's behalf. Returning true ends the handling here, so
// the control's widget does not see these events itself; other events go on as usual.
bool TKartoviControlWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widget) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both types.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // The default refuses: without a handler, or with one that leaves the flag alone, the
            // drag is ignored. The handler gets widget coordinates, and a null source when the
            // drag comes from another application.
            bool accept = false;
            if (OnDragOver)
                OnDragOver(drag->source(), drag->position().toPoint().x(), drag->position().toPoint().y(),
                           &accept);
            if (accept)
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            if (OnDragDrop)
                OnDragDrop(drop->source(), drop->position().toPoint().x(), drop->position().toPoint().y());
            drop->acceptProposedAction();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Members: forwarded; once the control's widget is gone, the no-window results.

void TKartoviControlWidget::RoutingDeleteWaypoints(short departure, short through, short destination)
{
    if (auto* c = Control())
        c->RoutingDeleteWaypoints(departure, through, destination);
}

void TKartoviControlWidget::RoutingAddWaypoint(short type, const QString& x, const QString& y)
{
    if (auto* c = Control())
        c->RoutingAddWaypoint(type, x, y);
}

// The id goes through NoteRouteId before it is returned, also when it is the 0 that stands for no
// control.
int TKartoviControlWidget::RoutingCalculateRoute()
{
    auto* c = Control();
    const int id = c ? c->RoutingCalculateRoute() : 0;
    NoteRouteId(id);
    return id;
}

int TKartoviControlWidget::RoutingGetLength(int routeId)
{
    auto* c = Control();
    return c ? c->RoutingGetLength(routeId) : 0;
}

int TKartoviControlWidget::RoutingGetTime(int routeId)
{
    auto* c = Control();
    return c ? c->RoutingGetTime(routeId) : 0;
}

void TKartoviControlWidget::RoutingDeleteRoute(int routeId)
{
    if (auto* c = Control())
        c->RoutingDeleteRoute(routeId);
}

// The result without a control is -1 here, unlike the 0 of the length and time queries.
int TKartoviControlWidget::RoutingHighlightRoute(int routeId)
{
    auto* c = Control();
    return c ? c->RoutingHighlightRoute(routeId) : -1;
}

QString TKartoviControlWidget::Atlas()
{
    auto* c = Control();
    return c ? c->Atlas() : QString();
}

void TKartoviControlWidget::SetAtlas(const QString& atlas)
{
    if (auto* c = Control())
        c->SetAtlas(atlas);
}

// Without a control the answer is 90, an ordinary-looking number, so callers cannot detect a lost
// control from it.
short TKartoviControlWidget::DataVersion()
{
    auto* c = Control();
    return c ? c->DataVersion() : short(90);
}

void TKartoviControlWidget::SetDataVersion(short version)
{
    if (auto* c = Control())
        c->SetDataVersion(version);
}

short TKartoviControlWidget::Zoom()
{
    auto* c = Control();
    return c ? c->Zoom() : short(-1);
}

void TKartoviControlWidget::SetZoom(short zoom)
{
    if (auto* c = Control())
        c->SetZoom(zoom);
}

QString TKartoviControlWidget::XPos()
{
    auto* c = Control();
    return c ? c->XPos() : QString();
}

void TKartoviControlWidget::SetXPos(const QString& x)
{
    if (auto* c = Control())
        c->SetXPos(x);
}

QString TKartoviControlWidget::Ypos()
{
    auto* c = Control();
    return c ? c->Ypos() : QString();
}

void TKartoviControlWidget::SetYpos(const QString& y)
{
    if (auto* c = Control())
        c->SetYpos(y);
}

// The && skips the call when the control is gone, so the answer is then false, the same as for
// hidden scroll bars.
bool TKartoviControlWidget::ShowScrollBars()
{
    auto* c = Control();
    return c && c->ShowScrollBars();
}

void TKartoviControlWidget::SetShowScrollBars(bool show)
{
    if (auto* c = Control())
        c->SetShowScrollBars(show);
}

bool TKartoviControlWidget::SwitchLayer(const QString& layer, short draw, short redraw)
{
    auto* c = Control();
    return c && c->SwitchLayer(layer, draw, redraw);
}

void TKartoviControlWidget::ObjectAdd(short code, const QString& x, const QString& y, const QString& label,
                                      const QString& iconFile)
{
    if (auto* c = Control())
        c->ObjectAdd(code, x, y, label, iconFile);
}

void TKartoviControlWidget::ObjectDelete(short code)
{
    if (auto* c = Control())
        c->ObjectDelete(code);
}

QString TKartoviControlWidget::BubbleHelpText()
{
    auto* c = Control();
    return c ? c->BubbleHelpText() : QString();
}

void TKartoviControlWidget::SetBubbleHelpText(const QString& text)
{
    if (auto* c = Control())
        c->SetBubbleHelpText(text);
}

// Asks the Qt widget, not the control's interface. QWidget::isEnabled is also false while a parent
// is disabled, so the answer can be false right after SetEnabled(true).
bool TKartoviControlWidget::Enabled()
{
    return m_widget && m_widget->isEnabled();
}

void TKartoviControlWidget::SetEnabled(bool enabled)
{
    if (m_widget)
        m_widget->setEnabled(enabled);
}

void TKartoviControlWidget::GetInstalledMapsCombo(QObject* combo)
{
    auto* c = Control();
    // The cast gives null for a null object or one that is not a QComboBox; the call is then
    // skipped and the object stays unchanged.
    if (auto* box = qobject_cast<QComboBox*>(combo); c && box)
        c->GetInstalledMapsCombo(box);
}

short TKartoviControlWidget::CoordinatesType()
{
    auto* c = Control();
    return c ? c->CoordinatesType() : short(-1);
}

void TKartoviControlWidget::SetCoordinatesType(short type)
{
    if (auto* c = Control())
        c->SetCoordinatesType(type);
}

QString TKartoviControlWidget::FindNearestObject(const QString& layer, const QString& x, const QString& y,
                                                 const QString& condition)
{
    auto* c = Control();
    return c ? c->FindNearestObject(layer, x, y, condition) : QString();
}

QString TKartoviControlWidget::GetCursorXPos()
{
    auto* c = Control();
    return c ? c->GetCursorXPos() : QString();
}

QString TKartoviControlWidget::GetCursorYPos()
{
    auto* c = Control();
    return c ? c->GetCursorYPos() : QString();
}

void TKartoviControlWidget::ObjectDeleteAll()
{
    if (auto* c = Control())
        c->ObjectDeleteAll();
}

void TKartoviControlWidget::ObjectSetState(short code, short state)
{
    if (auto* c = Control())
        c->ObjectSetState(code, state);
}

QString TKartoviControlWidget::RoutingGetDescription(int routeId)
{
    auto* c = Control();
    return c ? c->RoutingGetDescription(routeId) : QString();
}

bool TKartoviControlWidget::ShowStatusBar()
{
    auto* c = Control();
    return c && c->ShowStatusBar();
}

void TKartoviControlWidget::SetShowStatusBar(bool show)
{
    if (auto* c = Control())
        c->SetShowStatusBar(show);
}

// Null once the widget was destroyed, so callers should ask again rather than keep the pointer.
QWidget* TKartoviControlWidget::Widget()
{
    return m_widget;
}

TKartoviControlProbe::TKartoviControlProbe() = default;

// Defined here because the header only forward-declares TPrubehDlg, and unique_ptr needs the
// complete type to delete the window.
TKartoviControlProbe::~TKartoviControlProbe() = default;

bool TKartoviControlProbe::TryCreateMapControl()
{
    // The window is made at the first attempt and reused by later ones.
    if (!Owner)
        Owner = std::make_unique<TPrubehDlg>(nullptr);
    // The returned unique_ptr is a temporary: it is compared with null and destroyed within this
    // statement, while its parent window still exists. An exception from Create is not caught here
    // and reaches the caller.
    return TKartoviControl::Create(Owner.get()) != nullptr;
}
