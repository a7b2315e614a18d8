/*
 * Runs the report editor from a toolbar window, while the layout being edited stands in a window
 * of its own. Mouse hook messages arrive as user events, go through SubClassWndProc to the ...At
 * methods, and there select, drag, resize or insert elements. Elements pairs each registered
 * widget with its component, and a change must reach both and set Modified. State holds the
 * current layout, its report and its record for the file commands. Before a layout goes, its
 * pairs, the selection and the grips must be detached from it, which CloseLayout does in that
 * order.
 */
#include "layoutor/THlavniForm.h"

#include "layoutor/previewdata.h"

#include "layoutor/TNDlg.h"
#include "layoutor/TSestava.h"
#include "layoutor/TVlLabelDlg.h"
#include "layoutor/designsurface.h"
#include "layoutor/layouthook.h"
#include "layoutor/layoutorhelp.h"
#include "layoutor/toolglyphs.h"

#include "platform/report/Bands.h"
#include "platform/report/DataObjects.h"
#include "platform/report/Elements.h"
#include "platform/report/ReportErrors.h"
#include "platform/report/TQuickRep.h"
#include "platform/report/engine/CompositeReport.h"
#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>

using namespace vx::report;
using namespace vx::win;
using vx::layoutor::ToolGlyph;

namespace {

const QString Title = QStringLiteral("Editor tiskových sestav");

// The classes whose moves and resizes reach the component.
bool followsWidget(const TComponent* c)
{
    // The report itself is not among these kinds, so a drag of its widget leaves the component's
    // bounds alone. The casts to TReportControl in MouseMoveAt rely on this list.
    switch (c->Kind()) {
    case ComponentKind::SubDetail:
    case ComponentKind::Band:
    case ComponentKind::Group:
    case ComponentKind::Label:
    case ComponentKind::DBText:
    case ComponentKind::Shape:
        return true;
    default:
        return false;
    }
}

// The classes of the element-properties dialog.
bool hasProperties(const TComponent* c)
{
    // The report has properties too, although it does not follow its widget.
    return followsWidget(c) || c->Kind() == ComponentKind::QuickRep;
}

bool deletable(const TComponent* c)
{
    // The Delete key spares bands, groups, sub-details and the report; only what is placed on them
    // can go.
    return c->Kind() == ComponentKind::Label || c->Kind() == ComponentKind::DBText ||
           c->Kind() == ComponentKind::Shape;
}

// The name with the extension of its file name (from its last dot on) replaced by ".kpr".
QString withKprExtension(const QString& name)
{
    // The dot counts only behind the last slash: "/a/list.txt" becomes "/a/list.kpr", while
    // "/a.b/list" has its dot in the folder and becomes "/a.b/list.kpr".
    const qsizetype slash = name.lastIndexOf(u'/');
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > slash ? name.left(dot) : name;
    return stem + QStringLiteral(".kpr");
}

QToolButton* flatButton(QWidget* parent, const char* name, int left, ToolGlyph glyph,
                        const QString& hint = {})
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setGeometry(left, 1, 32, 32);
    button->setIcon(vx::layoutor::ToolGlyphIcon(glyph));
    button->setIconSize(QSize(24, 24));
    // Without focus of its own, a clicked button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

} // namespace

// The code runs from 1 to 8, row by row from the top left corner: 1 to 3 along the top, 4 and 5 at
// the sides, 6 to 8 along the bottom. It indexes both tables here and later becomes GripMode, so a
// code outside this range would read past their ends.
TGrip::TGrip(int code, QWidget* parent) : QWidget(parent), Code(code)
{
    static const Qt::CursorShape cursors[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor,  Qt::SizeBDiagCursor,
                                              Qt::SizeHorCursor,   Qt::SizeHorCursor,  Qt::SizeBDiagCursor,
                                              Qt::SizeVerCursor,   Qt::SizeFDiagCursor};
    static const char* const names[] = {"PointLT", "PointT",  "PointRT", "PointL",
                                        "PointR",  "PointLB", "PointB",  "PointRB"};
    setObjectName(QString::fromLatin1(names[code - 1]));
    setCursor(cursors[code - 1]);
    resize(5, 5);
    hide();
}

void TGrip::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

void TGrip::mousePressEvent(QMouseEvent* event)
{
    // An ignored press would travel on to the parent widget, which is the surface or element under
    // the grip.
    event->accept();
    if (OnPress)
        OnPress(this);
}

void TGrip::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that took the press, so a resize ends here even when the
    // pointer has left the grip.
    event->accept();
    if (OnRelease)
        OnRelease(this);
}

THlavniForm::THlavniForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("HlavniForm"));
    setWindowTitle(Title);
    SetLayoutorHelp(this);
    setFixedHeight(95);
    // The buttons and grips must exist before FormCreate installs the hook, because the handlers
    // of its messages use them.
    BuildControls();
    FormCreate();
}

THlavniForm::~THlavniForm()
{
    // Another window may have become the target of the hook meanwhile; then it is left in place.
    if (MouseHookTarget() == this)
        RemoveMouseHook();
    SetPointerCursor(false);
    // The grips may be children of a layout window's surface, and Qt would delete them with it.
    // They return to this window before the layout windows are destroyed.
    ParkGrips();
    m_layoutWindows.clear();
}

void THlavniForm::BuildControls()
{
    CoolBar1 = new QWidget(this);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    CoolBar1->setGeometry(0, 0, 4000, 95);

    SpeedButton10 = flatButton(CoolBar1, "SpeedButton10", 0, ToolGlyph::Exit);
    SpeedButton1 = flatButton(CoolBar1, "SpeedButton1", 32, ToolGlyph::New);
    SpeedButton6 = flatButton(CoolBar1, "SpeedButton6", 64, ToolGlyph::Save, QStringLiteral("Uložit"));
    SpeedButton11 =
        flatButton(CoolBar1, "SpeedButton11", 160, ToolGlyph::SaveAs, QStringLiteral("Uložit jako"));
    SpeedButton8 = flatButton(CoolBar1, "SpeedButton8", 96, ToolGlyph::Open);
    SpeedButton7 = flatButton(CoolBar1, "SpeedButton7", 128, ToolGlyph::Preview);
    SpeedButton4 = flatButton(CoolBar1, "SpeedButton4", 212, ToolGlyph::Select);
    SpeedButton2 = flatButton(CoolBar1, "SpeedButton2", 244, ToolGlyph::Text, QStringLiteral("Textové pole"));
    SpeedButton5 =
        flatButton(CoolBar1, "SpeedButton5", 276, ToolGlyph::DataField, QStringLiteral("Databázové pole"));
    SpeedButton9 = flatButton(CoolBar1, "SpeedButton9", 308, ToolGlyph::Frame, QStringLiteral("Rámeček"));
    // The exclusive group keeps one tool checked at a time; MouseDownAt and InsertElement read the
    // chosen tool straight from the buttons.
    ToolGroup = new QButtonGroup(this);
    ToolGroup->setExclusive(true);
    for (QToolButton* tool : {SpeedButton4, SpeedButton2, SpeedButton5, SpeedButton9}) {
        tool->setCheckable(true);
        ToolGroup->addButton(tool);
    }
    SpeedButton4->setChecked(true);

    // The second row.
    ComboBox1 = new QComboBox(CoolBar1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems({QStringLiteral("10%"), QStringLiteral("25%"), QStringLiteral("50%"),
                         QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("125%"),
                         QStringLiteral("150%"), QStringLiteral("175%"), QStringLiteral("200%")});
    ComboBox1->setCurrentIndex(4);
    ComboBox1->setEditText(QStringLiteral("100%"));
    ComboBox1->setGeometry(9, 40, 70, 24);
    Label1 = new QLabel(CoolBar1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(92, 40, 600, 24);

    connect(SpeedButton10, &QToolButton::clicked, this, [this] { SpeedButton10Click(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
    connect(SpeedButton11, &QToolButton::clicked, this, [this] { SpeedButton11Click(); });
    connect(SpeedButton8, &QToolButton::clicked, this, [this] { SpeedButton8Click(); });
    connect(SpeedButton7, &QToolButton::clicked, this, [this] { SpeedButton7Click(); });
    // Connected after the starting text "100%" was set, so filling the box does not run
    // ComboBox1Change.
    connect(ComboBox1, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { ComboBox1Change(text); });

    // The order must be that of the grip codes, the same as in Grip(), since the code minus 1
    // picks the member.
    TGrip** grips[] = {&PointLT, &PointT, &PointRT, &PointL, &PointR, &PointLB, &PointB, &PointRB};
    for (int code = 1; code <= 8; ++code) {
        TGrip* grip = new TGrip(code, this);
        grip->OnPress = [this](TGrip* g) { PointLTMouseDown(g); };
        grip->OnRelease = [this](TGrip* g) { PointLTMouseUp(g); };
        *grips[code - 1] = grip;
    }

    m_keyPreview = new vx::layoutor::TKeyPreview(this, [this](QKeyEvent* event) {
        // Typing in the zoom box edits its text.
        QWidget* focus = focusWidget();
        // Otherwise Delete pressed while editing the percentage would remove the selected element.
        if (focus && (focus == ComboBox1 || ComboBox1->isAncestorOf(focus)))
            return;
        FormKeyDown(event);
    });
    UpdateCommands();
}

void THlavniForm::FormCreate()
{
    State.CurrentLayout = nullptr;
    State.CurrentReport = nullptr;
    Elements.Clear();
    m_subclassed = true;
    // The message numbers are registered before the hook goes in, because SubClassWndProc tells
    // its messages apart by them.
    RegisterHookMessages();
    // A failure is only reported: the window stays usable for its commands, but selecting and
    // dragging depend on the hook's messages.
    if (!InstallTaskHook(this))
        messageBox(this, QStringLiteral("Could not install task hook.  SetWindowsHookEx() failed."),
                   CaptionInformation, MB_OK | MB_ICONINFORMATION);
}

void THlavniForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first showing places the window; a later one keeps the place it has by then.
    if (!m_placed) {
        // Maximised: across the whole width of the screen, at its top.
        m_placed = true;
        if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            setGeometry(area.left(), area.top(), area.width(), 95);
        }
    }
    FormShow();
}

bool THlavniForm::event(QEvent* event)
{
    // A hook message that was handled ends here; everything else takes the normal Qt route.
    if (m_subclassed && SubClassWndProc(event))
        return true;
    return QWidget::event(event);
}

bool THlavniForm::SubClassWndProc(QEvent* event)
{
    const THookMessages& ids = HookMessages();
    const int type = event->type();
    // Types below QEvent::User are Qt's own and are never hook messages, so they are turned away
    // before the cast.
    if (type < QEvent::User)
        return false;
    // The fields are read only in a branch whose number matched; another user event leaves through
    // the last branch unread.
    auto* message = static_cast<THookMessage*>(event);
    if (type == ids.MouseMove)
        MouseMoveAt(message->X, message->Y);
    else if (type == ids.MouseDown)
        MouseDownAt(message->X, message->Y);
    else if (type == ids.MouseUp)
        MouseUpAt(message->X, message->Y);
    else if (type == ids.DoubleClick)
        DoubleClickAt(message->X, message->Y);
    else if (type == ids.RightDown)
        RightDownAt(message->X, message->Y);
    else
        return false;
    return true;
}

void THlavniForm::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    // Must run before anything is taken down, since a refusal leaves the editor working as before.
    FormCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void THlavniForm::FormCloseQuery(bool& canClose)
{
    canClose = messageBox(this, QStringLiteral("Přejete si ukončit program?"), CaptionQuestion,
                          MB_YESNO | MB_ICONQUESTION) == IDYES;
    // Asked only after the first question was answered with yes. Cancelling here, or a save that
    // fails, keeps the window open too.
    if (canClose)
        canClose = AskSaveChanges();
}

void THlavniForm::FormClose()
{
    // Clearing m_subclassed as well makes event() pass over hook messages that are still waiting
    // in the queue.
    RemoveMouseHook();
    m_subclassed = false;
    SetPointerCursor(false);
    // The program ends with its main window.
    for (auto& [layout, window] : m_layoutWindows)
        window->hide();
}

// --- the mouse

void THlavniForm::MouseDownAt(int x, int y)
{
    // The coordinates are those of the screen, as widgetAt expects.
    QWidget* window = QApplication::widgetAt(x, y);
    if (IsGrip(window))
        return; // the grip handles its own press
    // A press on a widget that is not registered clears the selection.
    if (!IsRegisteredElement(window)) {
        SelectedElement = nullptr;
        HideGrips();
        return;
    }
    TComponent* pressed = FindElement(window);
    // With an insert tool chosen, the pressed element becomes the parent of a new one and is not
    // selected itself.
    if (!SpeedButton4->isChecked()) {
        InsertElement(pressed);
        return;
    }
    SelectedElement = window;
    ReferencePoint = QPoint(x, y);
    const QRect r = window->geometry();
    QWidget* parent = window->parentWidget();
    for (int code = 1; code <= 8; ++code) {
        TGrip* grip = Grip(code);
        // The grips are placed by the element's geometry, which is relative to its parent, so they
        // need the same parent. Changing the parent hides a widget; the loop below shows the grips
        // again.
        if (grip->parentWidget() != parent)
            grip->setParent(parent);
    }
    // Right and bottom are computed from the size because QRect::right() and bottom() lie one
    // pixel further in.
    PlaceGrips(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    SetPointerCursor(true);
    Dragging = true;
    for (int code = 1; code <= 8; ++code) {
        Grip(code)->show();
        Grip(code)->raise();
    }
    ShowStatus(pressed);
}

void THlavniForm::MouseMoveAt(int x, int y)
{
    QWidget* element = SelectedElement;
    // Resizing goes before dragging, so a grip in use decides even if Dragging is set.
    if (GripMode != 0 && element) {
        const int dx = x - ReferencePoint.x(), dy = y - ReferencePoint.y();
        // The reference moves along with the pointer, so dx and dy are the step since the last
        // message and not the whole way.
        ReferencePoint = QPoint(x, y);
        const QRect r = element->geometry();
        const int L = r.left(), T = r.top(), width = r.width(), height = r.height();
        int left = L, top = T, w = width, h = height;
        // A grip on the left or top shifts the origin and takes the same step off the size, so the
        // opposite edge stays: left 50, width 70 and dx 5 give left 55, width 65, with the right
        // edge still at 120.
        switch (GripMode) {
        case 1:
            left = L + dx, top = T + dy, w = width - dx, h = height - dy;
            break;
        case 2:
            top = T + dy, h = height - dy;
            break;
        case 3:
            top = T + dy, w = width + dx, h = height - dy;
            break;
        case 4:
            left = L + dx, w = width - dx;
            break;
        case 5:
            w = width + dx;
            break;
        case 6:
            left = L + dx, w = width - dx, h = height + dy;
            break;
        case 7:
            h = height + dy;
            break;
        case 8:
            w = width + dx, h = height + dy;
            break;
        default:
            break;
        }
        // A size pushed below 1 pixel owes the rest to the next steps.
        w += WidthDebt;
        h += HeightDebt;
        WidthDebt = HeightDebt = 0;
        // Width 10 with a step of -15 gives -5: it is shown as 1 and -6 is owed. A following step
        // of 8 gives 1 + 8 - 6 = 3, just what 10 - 15 + 8 makes, so the edge does not run ahead of
        // the pointer.
        if (w < 1) {
            WidthDebt = w - 1;
            w = 1;
        }
        if (h < 1) {
            HeightDebt = h - 1;
            h = 1;
        }
        // The right and bottom grips 5, 7 and 8 leave the origin alone, so a change of size is
        // enough.
        if (GripMode == 5 || GripMode == 7 || GripMode == 8)
            element->resize(w, h);
        else
            element->setGeometry(left, top, w, h);
        PlaceGrips(left, top, left + w, top + h);
        TComponent* component = FindElement(element);
        if (component && followsWidget(component)) {
            auto* control = static_cast<TReportControl*>(component);
            const QRect bounds(left, top, w, h);
            // A message that changes no bounds must not mark the layout as modified.
            if (control->PixelBounds() != bounds) {
                control->SetPixelBounds(bounds);
                Modified = true;
            }
            ShowStatus(component);
        }
    } else if (Dragging && element) {
        const int dx = x - ReferencePoint.x(), dy = y - ReferencePoint.y();
        // Moved on even when the step is dropped below. Both axes are tested together: at left 3,
        // a step of dx -5 and dy 4 moves the element neither sideways nor down.
        ReferencePoint = QPoint(x, y);
        const QRect r = element->geometry();
        // At the parent's left and top edges the element stops, and the step is dropped.
        if (r.left() + dx >= 0 && r.top() + dy >= 0) {
            element->move(r.left() + dx, r.top() + dy);
            const QRect moved = element->geometry();
            PlaceGrips(moved.left(), moved.top(), moved.left() + moved.width(), moved.top() + moved.height());
            TComponent* component = FindElement(element);
            if (component && followsWidget(component)) {
                auto* control = static_cast<TReportControl*>(component);
                if (dx != 0 || dy != 0) {
                    // The position is read back from the widget, so component, grips and widget
                    // agree.
                    control->SetLeftTop(moved.left(), moved.top());
                    Modified = true;
                }
                ShowStatus(component);
            }
        }
    }
    // Kept for PointLTMouseDown, which gets no coordinates from the grip.
    LastPointer = QPoint(x, y);
}

void THlavniForm::MouseUpAt(int, int)
{
    // Ends a drag of the element; a resize ends in PointLTMouseUp. The selection and its grips
    // remain.
    Dragging = false;
    SetPointerCursor(false);
}

void THlavniForm::DoubleClickAt(int x, int y)
{
    QWidget* window = QApplication::widgetAt(x, y);
    if (IsRegisteredElement(window))
        OpenElementProperties(window);
}

// A right press counts as handled in SubClassWndProc but has no effect.
void THlavniForm::RightDownAt(int, int) {}

void THlavniForm::PointLTMouseDown(TGrip* grip)
{
    // The resize starts from the last position that a move message reported.
    ReferencePoint = LastPointer;
    GripMode = grip->Code;
    // A debt left over from an earlier resize must not distort the first step of this one.
    WidthDebt = HeightDebt = 0;
}

void THlavniForm::PointLTMouseUp(TGrip*)
{
    GripMode = 0;
}

void THlavniForm::PlaceGrips(int left, int top, int right, int bottom)
{
    // Each grip is 5 pixels wide, so an offset of 2 centres it on its point. For left 10 and right
    // 80 the middle is 45, and the grip covers 43 to 47.
    const int mx = (left + right) / 2, my = (top + bottom) / 2;
    PointLT->move(left - 2, top - 2);
    PointT->move(mx - 2, top - 2);
    PointRT->move(right - 2, top - 2);
    PointL->move(left - 2, my - 2);
    PointR->move(right - 2, my - 2);
    PointLB->move(left - 2, bottom - 2);
    PointB->move(mx - 2, bottom - 2);
    PointRB->move(right - 2, bottom - 2);
}

TGrip* THlavniForm::Grip(int code) const
{
    TGrip* const grips[] = {PointLT, PointT, PointRT, PointL, PointR, PointLB, PointB, PointRB};
    return grips[code - 1];
}

bool THlavniForm::IsGrip(const QWidget* window) const
{
    // No window at all under the pointer counts as no grip.
    for (int code = 1; code <= 8; ++code)
        if (window && window == Grip(code))
            return true;
    return false;
}

void THlavniForm::HideGrips()
{
    for (int code = 1; code <= 8; ++code)
        Grip(code)->hide();
}

void THlavniForm::ParkGrips()
{
    // Has to run before a widget that may hold the grips is destroyed, because a Qt parent deletes
    // its children.
    for (int code = 1; code <= 8; ++code) {
        TGrip* grip = Grip(code);
        if (!grip)
            continue;
        grip->hide();
        if (grip->parentWidget() != this)
            grip->setParent(this);
    }
}

void THlavniForm::SetPointerCursor(bool sizing)
{
    // Qt stacks override cursors, so each one set needs one restore. The flag makes repeated calls
    // with the same value harmless to that balance.
    if (sizing == m_sizingCursor)
        return;
    m_sizingCursor = sizing;
    if (sizing)
        QApplication::setOverrideCursor(Qt::SizeAllCursor);
    else
        QApplication::restoreOverrideCursor();
}

void THlavniForm::ShowStatus(const TComponent* component)
{
    // Null or a component without bounds leaves the last status standing.
    const auto* control = dynamic_cast<const TReportControl*>(component);
    if (!control)
        return;
    Label1->setText(QStringLiteral("x=%1  y=%2 (%3×%4)")
                        .arg(control->Left())
                        .arg(control->Top())
                        .arg(control->Width())
                        .arg(control->Height()));
}

// --- elements

void THlavniForm::InsertElement(TComponent* pressed)
{
    // The new element belongs to the layout of the pressed component, which need not be looked up
    // in State.
    LayoutForm* layout = pressed->Owner();
    TSestava* window = layout ? LayoutWindow(layout) : nullptr;
    if (!window)
        return;
    QString error;
    TReportControl* made = nullptr;
    auto tenPoints = [](TReportControl* control) {
        // The font is changed in a copy and then set as a whole.
        TFont font = control->Font();
        font.SetSize(10);
        control->SetFont(font);
    };
    if (SpeedButton2->isChecked()) {
        auto* label = layout->Create<TQRLabel>(pressed, QString(), &error);
        if (label) {
            label->SetCaption(QStringLiteral("Zde napište text..."));
            label->SetAutoSize(true);
            label->SetTransparent(true);
            tenPoints(label);
            // Comes last, when the caption, the automatic size and the font that decide the extent
            // are in place.
            label->SetPixelBounds(QRect(QPoint(10, 10), vx::layoutor::AutoSizeExtent(*label)));
        }
        made = label;
    } else if (SpeedButton5->isChecked()) {
        auto* text = layout->Create<TQRDBText>(pressed, QString(), &error);
        if (text) {
            text->SetCaption(QString());
            text->SetAutoSize(false);
            text->SetTransparent(true);
            tenPoints(text);
            // The caption is empty and automatic sizing is off, so the field gets a fixed size
            // that can be seen and grabbed.
            text->SetPixelBounds(QRect(10, 10, 70, 14));
            // A data set of another layout would be a reference across layouts that ends when that
            // layout is closed, so only one of the same layout is linked.
            if (State.CurrentDataSet && State.CurrentDataSet->Owner() == layout)
                text->SetDataSet(State.CurrentDataSet);
        }
        made = text;
    } else if (SpeedButton9->isChecked()) {
        auto* shape = layout->Create<TQRShape>(pressed, QString(), &error);
        if (shape)
            shape->SetPixelBounds(QRect(10, 10, 70, 30));
        made = shape;
    }
    // Nothing was made either because creation failed, which sets the error text, or because no
    // insert tool was checked, which passes silently.
    if (!made) {
        if (!error.isEmpty())
            reportError(error);
        return;
    }
    QWidget* widget = window->WidgetFor(made);
    if (!widget)
        return;
    // Without this pair the hook handlers would not recognise the new widget.
    Elements.Add(widget, made);
    // Back to the selection tool, so one choice of a tool inserts one element.
    SpeedButton4->setChecked(true);
    Modified = true;
    OpenElementProperties(widget);
}

void THlavniForm::OpenElementProperties(QWidget* window)
{
    TComponent* component = FindElement(window);
    if (!component || !hasProperties(component))
        return;
    TVlLabelDlg dialog(this);
    // "Použít" shows its changes at once.
    connect(dialog.Button4, &QPushButton::clicked, this, [this, component] {
        Modified = true;
        ElementChanged(component);
    });
    const bool ok = dialog.Execute(component, State.Record);
    // Changes already applied stay in the component even if the dialog is then cancelled, so they
    // count as well.
    if (ok || dialog.WasApplied()) {
        Modified = true;
        ElementChanged(component);
    }
}

void THlavniForm::ElementChanged(TComponent* component)
{
    // The order matters: first the component gets its final bounds, then the bands of a report are
    // arranged, then the widgets follow, and only then can the grips be placed by the widget's
    // geometry.
    if (auto* text = dynamic_cast<TQRCustomLabel*>(component);
        text && (text->Kind() == ComponentKind::Label || text->Kind() == ComponentKind::DBText) &&
        text->AutoSize())
        text->SetPixelBounds(QRect(QPoint(text->Left(), text->Top()), vx::layoutor::AutoSizeExtent(*text)));
    if (auto* report = dynamic_cast<TQuickRep*>(component))
        vx::layoutor::ArrangeReportBands(*report, false);
    if (TSestava* window = LayoutWindow(component->Owner()))
        window->SyncWidgets();
    if (QWidget* selected = SelectedElement) {
        const QRect r = selected->geometry();
        PlaceGrips(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    }
}

void THlavniForm::DeleteElement(QWidget* window)
{
    TComponent* component = FindElement(window);
    LayoutForm* layout = component ? component->Owner() : nullptr;
    TSestava* layoutWindow = layout ? LayoutWindow(layout) : nullptr;
    if (!layoutWindow)
        return;
    // The element's pair and the pairs of what was placed on it.
    std::vector<const TComponent*> pending{component};
    while (!pending.empty()) {
        const TComponent* c = pending.back();
        pending.pop_back();
        if (QWidget* handle = Elements.WindowOf(c))
            Elements.Remove(handle);
        pending.insert(pending.end(), c->Children().begin(), c->Children().end());
    }
    // Grips that stand inside the element or on something placed on it would be deleted with its
    // widgets, so they go back to this window first.
    if (PointLT->parentWidget() == window || window->isAncestorOf(PointLT))
        ParkGrips();
    SelectedElement = nullptr;
    Dragging = false;
    GripMode = 0;
    // The widgets go before the component they stand for.
    layoutWindow->DestroyWidgets(component);
    layout->DestroyComponent(component);
    Modified = true;
}

void THlavniForm::FormKeyDown(QKeyEvent* event)
{
    // Reached from this window's key preview and from the layout window's key handler, so Delete
    // works in both.
    if (event->key() != Qt::Key_Delete)
        return;
    QWidget* selected = SelectedElement;
    const TComponent* component = FindElement(selected);
    if (component && deletable(component))
        DeleteElement(selected);
}

void THlavniForm::ComboBox1Change(const QString& text)
{
    // Runs at each change of the text. Without "%" the entry counts as unfinished, so typing 125%
    // has no effect before the last character; deleting one zero from "100%" gives "10%", which is
    // tried at once.
    const qsizetype percent = text.indexOf(u'%');
    if (percent < 0)
        return;
    const std::optional<int> zoom = textToInteger(text.left(percent));
    if (!zoom || !State.CurrentLayout || !State.CurrentReport)
        return;
    // The zoom already in use must not mark the layout as modified.
    if (*zoom == State.CurrentReport->Zoom())
        return;
    if (!vx::layoutor::ApplyReportZoom(*State.CurrentReport, *zoom))
        return;
    Modified = true;
    // The widgets take the new scale first, then the grips follow the selected one.
    if (TSestava* window = LayoutWindow(State.CurrentReport->Owner()))
        window->SyncWidgets();
    if (QWidget* selected = SelectedElement) {
        const QRect r = selected->geometry();
        PlaceGrips(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    }
}

void THlavniForm::ShowZoomOf(const TQuickRep* report)
{
    if (!report)
        return;
    // Blocked because a change of the text would otherwise run ComboBox1Change as if the user had
    // typed it.
    const QSignalBlocker quiet(ComboBox1);
    ComboBox1->setEditText(QString::number(report->Zoom()) + u'%');
}

// --- layouts

void THlavniForm::RegisterElement(TComponent* element)
{
    // LayoutWindow makes the window if there is none yet; an element without a widget is left out.
    TSestava* window = element ? LayoutWindow(element->Owner()) : nullptr;
    if (!window)
        return;
    if (QWidget* widget = window->WidgetFor(element))
        Elements.Add(widget, element);
}

void THlavniForm::ClearElements()
{
    // Everything that refers to a registered widget is reset together with the list, the drag and
    // resize states included.
    Elements.Clear();
    ParkGrips();
    SelectedElement = nullptr;
    Dragging = false;
    GripMode = 0;
}

void THlavniForm::ShowLayout(LayoutForm* layout)
{
    TSestava* window = LayoutWindow(layout);
    if (!window)
        return;
    PlaceLayoutWindow(window);
    window->SyncWidgets();
    window->show();
    ParkGrips();
    // Setting the parent leaves the grips hidden; they appear with the next selection.
    for (int code = 1; code <= 8; ++code)
        Grip(code)->setParent(window->Surface());
    // Keys pressed in the layout window do not reach this one, so they are passed on from there.
    window->SetKeyHandler([this](QKeyEvent* event) { FormKeyDown(event); });
}

TSestava* THlavniForm::LayoutWindow(LayoutForm* layout)
{
    if (!layout)
        return nullptr;
    // One window per layout, made at the first request and owned by the map. The key is the
    // layout's address, so the entry must be erased before that layout is destroyed.
    auto it = m_layoutWindows.find(layout);
    if (it == m_layoutWindows.end())
        it = m_layoutWindows.emplace(layout, std::make_unique<TSestava>(layout)).first;
    return it->second.get();
}

TSestava* THlavniForm::CurrentLayoutWindow() const
{
    // Unlike LayoutWindow, this makes no window and gives null if there is none.
    const auto it = m_layoutWindows.find(State.CurrentLayout);
    return it == m_layoutWindows.end() ? nullptr : it->second.get();
}

void THlavniForm::PlaceLayoutWindow(TSestava* window)
{
    const auto reports = window->Layout()->ComponentsOfType<TQuickRep>();
    const int reportWidth = reports.empty() ? 535 : reports.front()->Width();
    // The place is the window's frame, as the main window's is.
    const QRect main = frameGeometry();
    // Stands 30 pixels right of this window's left edge and 30 below its bottom. Without a report
    // the width is 535 + 30 = 565. The layout gets the same bounds as its window.
    const QRect bounds(main.left() + 30, main.top() + main.height() + 30, reportWidth + 30, 503);
    window->resize(bounds.size());
    window->move(bounds.topLeft());
    window->Layout()->SetPixelBounds(bounds);
}

void THlavniForm::CloseLayout(LayoutForm* layout)
{
    // Runs backwards, so a removal does not shift the pairs still to be visited.
    for (int i = Elements.Count() - 1; i >= 0; --i)
        if (Elements.At(i).second->Owner() == layout)
            Elements.Remove(Elements.At(i).first);
    // Must precede the erasing of the window, which would take the grips with it.
    ParkGrips();
    SelectedElement = nullptr;
    Dragging = false;
    GripMode = 0;
    SetPointerCursor(false);
    // Cleared while the data set can still be asked for its owner.
    if (State.CurrentDataSet && State.CurrentDataSet->Owner() == layout)
        State.CurrentDataSet = nullptr;
    // The window refers to the layout, so it goes first; the layout itself follows when its holder
    // is erased below.
    m_layoutWindows.erase(layout);
    if (State.CurrentLayout == layout) {
        State.CurrentLayout = nullptr;
        State.CurrentReport = nullptr;
    }
    auto& layouts = State.Layouts;
    layouts.erase(
        std::remove_if(layouts.begin(), layouts.end(), [layout](const auto& l) { return l.get() == layout; }),
        layouts.end());
    UpdateCommands();
}

bool THlavniForm::NewLayout(const QString& reportTypeName)
{
    // Closes without asking about changes; the caller does that, as Nov1Click shows. If creating
    // the report then fails, the earlier layout is already gone.
    if (State.CurrentLayout)
        CloseLayout(State.CurrentLayout);
    LayoutForm* layout = State.NewLayoutForm();
    QString error;
    auto* report = layout->Create<TQuickRep>(layout, QString(), &error);
    if (!report) {
        reportError(error);
        return false;
    }
    State.CurrentReport = report;
    TSestava* window = LayoutWindow(layout);
    PlaceLayoutWindow(window);
    // Record and file name must not carry over from the earlier layout: with an empty name the
    // first save asks for one.
    State.Record = VlastnostiSestavy();
    CurrentFileName.clear();
    if (!reportTypeName.isEmpty())
        ReadReportCatalogue(State, reportTypeName);
    // The report places its new bands one below the other between its margins.
    vx::layoutor::ArrangeReportBands(*report, true);
    window->SyncWidgets();
    window->show();
    ParkGrips();
    for (int code = 1; code <= 8; ++code)
        Grip(code)->setParent(window->Surface());
    RegisterElement(report);
    window->SetKeyHandler([this](QKeyEvent* event) { FormKeyDown(event); });
    // Set at the end, so that a layout just built does not bring up the question about saving.
    Modified = false;
    ShowZoomOf(report);
    UpdateCommands();
    return true;
}

bool THlavniForm::OpenLayout(const QString& fileName)
{
    // The earlier layout is remembered and closed only after the new one was read, so a file that
    // cannot be loaded leaves the current work open.
    LayoutForm* earlier = State.CurrentLayout;
    LayoutForm* layout = LoadLayoutFile(State, fileName);
    if (!layout)
        return false;
    if (earlier && earlier != layout)
        CloseLayout(earlier);
    CurrentFileName = fileName;
    Modified = false;
    ShowZoomOf(State.CurrentReport);
    UpdateCommands();
    return true;
}

bool THlavniForm::SaveLayout(const QString& fileName)
{
    if (!State.CurrentLayout)
        return false;
    // The extension is settled first, so that the question about overwriting concerns the file
    // really written.
    const QString name = withKprExtension(fileName);
    if (QFileInfo::exists(name) &&
        messageBox(this, QStringLiteral("Soubor již existuje. Přejete si ho přepsat?"), CaptionQuestion,
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    if (!SaveLayoutFile(name, *State.CurrentLayout, State.CurrentReport, State.Record))
        return false;
    // Name and flag change only after a successful write; after a failure the layout still counts
    // as modified.
    CurrentFileName = name;
    Modified = false;
    return true;
}

bool THlavniForm::SaveLayoutInPlace()
{
    if (!State.CurrentLayout)
        return false;
    // A layout without a name takes the route of "Uložit jako"; a named one is overwritten without
    // a question.
    if (CurrentFileName.isEmpty()) {
        const QString name = ChooseFile(true);
        return !name.isEmpty() && SaveLayout(name);
    }
    if (!SaveLayoutFile(CurrentFileName, *State.CurrentLayout, State.CurrentReport, State.Record))
        return false;
    Modified = false;
    return true;
}

bool THlavniForm::AskSaveChanges()
{
    // The result tells the caller whether it may drop the current layout. With nothing to lose it
    // is true without a question.
    if (!Modified || !State.CurrentLayout)
        return true;
    switch (messageBox(this, QStringLiteral("Sestava byla změněna. Přejete si ji uložit?"), CaptionQuestion,
                       MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        // Cancelling the file dialog or a failed write gives false, so the changes are not lost by
        // going on.
        return SaveLayoutInPlace();
    case IDNO:
        return true;
    default:
        return false;
    }
}

QString THlavniForm::ChooseFile(bool save)
{
    QFileDialog dialog(this);
    dialog.setObjectName(save ? QStringLiteral("SaveDialog1") : QStringLiteral("OpenDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (save) {
        dialog.setWindowTitle(QStringLiteral("Uložit jako"));
        // The editor asks about an existing file itself, under the name it really writes.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters({QStringLiteral("Soubory KPR (*.kpr)"), QStringLiteral("Všechny soubory (*)")});
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // An empty name means that the user cancelled; callers test for it.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void THlavniForm::UpdateCommands()
{
    // Has to be called after each change of the current layout, because the buttons do not follow
    // State by themselves.
    const bool layout = State.CurrentLayout != nullptr;
    SpeedButton6->setEnabled(layout);
    SpeedButton11->setEnabled(layout);
    SpeedButton7->setEnabled(layout);
}

// --- commands

void THlavniForm::SpeedButton1Click()
{
    Nov1Click();
}

void THlavniForm::Nov1Click()
{
    // Answering "no" leaves Modified set, so if the next dialog is cancelled, the layout kept
    // still counts as unsaved.
    if (!AskSaveChanges())
        return;
    QString reportTypeName;
    TNDlg dialog(this);
    if (!dialog.Execute(reportTypeName))
        return;
    NewLayout(reportTypeName);
}

void THlavniForm::SpeedButton6Click()
{
    SaveLayoutInPlace();
}

void THlavniForm::SpeedButton11Click()
{
    if (!State.CurrentLayout)
        return;
    const QString name = ChooseFile(true);
    if (!name.isEmpty())
        SaveLayout(name);
}

void THlavniForm::SpeedButton8Click()
{
    // Asked before the file is chosen, while the current layout is still untouched.
    if (!AskSaveChanges())
        return;
    const QString name = ChooseFile(false);
    if (!name.isEmpty())
        OpenLayout(name);
}

void THlavniForm::SpeedButton7Click()
{
    if (!State.CurrentLayout || !State.CurrentReport)
        return;
    // A copy of the layout with the data of the firm last opened by the program, read only.
    QTemporaryDir folder;
    const QString copyPath = folder.filePath(QStringLiteral("nahled.kpr"));
    std::unique_ptr<LayoutForm> copy;
    if (folder.isValid() && SaveLayoutFile(copyPath, *State.CurrentLayout, State.CurrentReport, State.Record))
        copy = ReadLayoutFile(copyPath);
    // Without a folder or a readable copy the edited report itself is shown, without data.
    if (!copy) {
        vx::report::PreviewReport(*State.CurrentReport, nullptr, this);
        return;
    }
    const vx::layoutor::TPreviewData preview =
        vx::layoutor::PreviewData(*copy, State.Record.T3, vx::layoutor::LastOpenedFirm(), State.Record.NTS);
    // The reason is only reported; the preview opens all the same.
    if (!preview.Why.isEmpty())
        messageBox(this, preview.Why, CaptionInformation, MB_OK | MB_ICONINFORMATION);
    // The report of the copy that stands where the edited one stands.
    const auto reports = copy->ComponentsOfType<TQuickRep>();
    const auto edited = State.CurrentLayout->ComponentsOfType<TQuickRep>();
    // Reports are paired by position: if the edited one is the second of its layout, the second of
    // the copy is shown. Without a match the first one stands in.
    TQuickRep* shown = reports.empty() ? nullptr : reports.front();
    for (std::size_t i = 0; i < edited.size() && i < reports.size(); ++i)
        if (edited[i] == State.CurrentReport)
            shown = reports[i];
    if (shown)
        vx::report::PreviewReport(*shown, preview.Data.get(), this);
}

void THlavniForm::SpeedButton10Click()
{
    // Goes through closeEvent, so both questions are asked here too.
    close();
}

void THlavniForm::Konec1Click()
{
    close();
}
