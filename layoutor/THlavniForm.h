#pragma once
// "Editor tiskových sestav": the layout editor's main window, a tool strip across the top of the
// screen. The layout being edited lies in a window of its own below it (TSestava). The mouse
// hook (layouthook.h) posts the mouse events of the whole program to this window, which then
// selects, inserts, moves, resizes and deletes the layout's elements by their widgets, through
// its element table, and draws eight grips round the selected element.

#include "layoutor/elementtable.h"
#include "layoutor/layoutfiles.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QButtonGroup;
class QComboBox;
class QKeyEvent;
class QLabel;
class QToolButton;
class TSestava;

namespace vx::layoutor {
class TKeyPreview;
} // namespace vx::layoutor

// One of the eight grips round the selected element: a black 5 × 5 square with its cursor.
class TGrip : public QWidget {
public:
    TGrip(int code, QWidget* parent);
    const int Code;
    std::function<void(TGrip*)> OnPress;
    std::function<void(TGrip*)> OnRelease;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class THlavniForm : public QWidget, public TLayoutorHost {
public:
    explicit THlavniForm(QWidget* parent = nullptr);
    ~THlavniForm() override;

    // The five handlers of the hook's messages (screen x, y).
    void MouseDownAt(int x, int y);
    void MouseMoveAt(int x, int y);
    void MouseUpAt(int x, int y);
    void DoubleClickAt(int x, int y);
    void RightDownAt(int x, int y);

    void PlaceGrips(int left, int top, int right, int bottom);
    void OpenElementProperties(QWidget* window);
    bool IsRegisteredElement(const QWidget* window) const { return Elements.Contains(window); }
    vx::report::TComponent* FindElement(const QWidget* window) const { return Elements.Find(window); }

    void PointLTMouseDown(TGrip* grip);
    void PointLTMouseUp(TGrip* grip);
    void FormKeyDown(QKeyEvent* event);
    void ComboBox1Change(const QString& text);

    void SpeedButton1Click(); // new
    void Nov1Click();
    void SpeedButton6Click();  // save: into the layout's file, "Uložit jako" for a new layout
    void SpeedButton11Click(); // "Uložit jako": under a name chosen
    void SpeedButton8Click();  // open
    void SpeedButton7Click();  // preview
    void SpeedButton10Click(); // exit
    void Konec1Click();

    // The steps of the commands after their dialogs: a new layout of the report type (empty:
    // none), the layout of a file, the current layout saved under a name (extension ".kpr",
    // asking before an existing file is replaced). True when done.
    bool NewLayout(const QString& reportTypeName);
    bool OpenLayout(const QString& fileName);
    bool SaveLayout(const QString& fileName);
    // The current layout into the file it was read from or last saved to; "Uložit jako" when
    // it has none yet.
    bool SaveLayoutInPlace();
    // The file of the current layout; empty for a new layout not saved yet.
    QString CurrentFileName;
    // The save question for a changed layout ("Ano" saves, "Ne" drops the changes); false when
    // the command is to stop.
    bool AskSaveChanges();

    // The editor's state.
    TLayoutorState State{this};
    TElementTable Elements;
    QPointer<QWidget> SelectedElement;
    bool Dragging = false;
    int GripMode = 0;
    QPoint ReferencePoint;
    QPoint LastPointer;
    int WidthDebt = 0;
    int HeightDebt = 0;
    // Set by every change of the layout, cleared when it is saved.
    bool Modified = false;
    // The window of the current layout (none while there is none).
    TSestava* CurrentLayoutWindow() const;

    QWidget* CoolBar1 = nullptr;
    QToolButton* SpeedButton10 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QToolButton* SpeedButton11 = nullptr; // "Uložit jako"
    QToolButton* SpeedButton8 = nullptr;
    QToolButton* SpeedButton7 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton9 = nullptr;
    QButtonGroup* ToolGroup = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLabel* Label1 = nullptr;
    TGrip* PointLT = nullptr;
    TGrip* PointT = nullptr;
    TGrip* PointRT = nullptr;
    TGrip* PointL = nullptr;
    TGrip* PointR = nullptr;
    TGrip* PointLB = nullptr;
    TGrip* PointB = nullptr;
    TGrip* PointRB = nullptr;

    // TLayoutorHost
    void RegisterElement(vx::report::TComponent* element) override;
    void ClearElements() override;
    void ShowLayout(vx::report::LayoutForm* layout) override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormCloseQuery(bool& canClose);
    void FormClose();
    void FormShow() {}
    void FormKeyPress() {}
    // The main window's message router: the hook's messages to their handlers.
    bool SubClassWndProc(QEvent* event);

    void BuildControls();
    TGrip* Grip(int code) const;
    bool IsGrip(const QWidget* window) const;
    void HideGrips();
    // The grips go back to the main window, hidden (before their parent goes).
    void ParkGrips();
    void ShowStatus(const vx::report::TComponent* component);
    void SetPointerCursor(bool sizing);
    // The window of a layout, made when it has none.
    TSestava* LayoutWindow(vx::report::LayoutForm* layout);
    void PlaceLayoutWindow(TSestava* window);
    // Closes the layout: its window, its table entries and the form.
    void CloseLayout(vx::report::LayoutForm* layout);
    void InsertElement(vx::report::TComponent* pressed);
    void DeleteElement(QWidget* window);
    // After the properties dialog changed the element: sizes and widgets follow.
    void ElementChanged(vx::report::TComponent* component);
    void ShowZoomOf(const vx::report::TQuickRep* report);
    void UpdateCommands();
    QString ChooseFile(bool save);

    bool m_subclassed = false;
    bool m_sizingCursor = false;
    bool m_placed = false;
    std::map<vx::report::LayoutForm*, std::unique_ptr<TSestava>> m_layoutWindows;
    vx::layoutor::TKeyPreview* m_keyPreview = nullptr;
};
