#pragma once
// The real map control behind TKartoviControl: the control library libkartovi.so, loaded at run
// time from the program's folder, makes the control; this class forwards the members to it and
// its events (Qt signals) to the callbacks.

#include "mapengine/kartovi/DKartoviControl.h"
#include "vexmain/database/utilities.h"
#include "vexmain/database/TKartoviControl.h"

#include <QObject>
#include <QPointer>

#include <memory>

class TPrubehDlg;

class TKartoviControlWidget : public QObject, public TKartoviControl {
    Q_OBJECT
public:
    // Makes the control as a widget of `parent`; throws std::runtime_error when the library
    // cannot be loaded or makes no control.
    explicit TKartoviControlWidget(QWidget* parent = nullptr);
    ~TKartoviControlWidget() override;

    // The folder the control library is loaded from (an absolute path); by default the
    // program's folder. Takes effect before the first control is made.
    static void SetLibraryFolder(const QString& folder);
    static QString LibraryFolder();
    // The factory to set with TKartoviControl::SetFactory.
    static std::unique_ptr<TKartoviControl> Make(QWidget* parent);

    // The control's whole automation interface; null once its widget was destroyed.
    _DKartoviControl* Control() const { return m_widget ? m_control : nullptr; }

    void RoutingDeleteWaypoints(short departure, short through, short destination) override;
    void RoutingAddWaypoint(short type, const QString& x, const QString& y) override;
    int RoutingCalculateRoute() override;
    int RoutingGetLength(int routeId) override;
    int RoutingGetTime(int routeId) override;
    void RoutingDeleteRoute(int routeId) override;
    int RoutingHighlightRoute(int routeId) override;
    QString Atlas() override;
    void SetAtlas(const QString& atlas) override;
    short DataVersion() override;
    void SetDataVersion(short version) override;
    short Zoom() override;
    void SetZoom(short zoom) override;
    QString XPos() override;
    void SetXPos(const QString& x) override;
    QString Ypos() override;
    void SetYpos(const QString& y) override;
    bool ShowScrollBars() override;
    void SetShowScrollBars(bool show) override;
    bool SwitchLayer(const QString& layer, short draw, short redraw) override;
    void ObjectAdd(short code, const QString& x, const QString& y, const QString& label,
                   const QString& iconFile) override;
    void ObjectDelete(short code) override;
    QString BubbleHelpText() override;
    void SetBubbleHelpText(const QString& text) override;
    bool Enabled() override;
    void SetEnabled(bool enabled) override;
    void GetInstalledMapsCombo(QObject* combo) override;
    short CoordinatesType() override;
    void SetCoordinatesType(short type) override;
    QString FindNearestObject(const QString& layer, const QString& x, const QString& y,
                              const QString& condition) override;
    QString GetCursorXPos() override;
    QString GetCursorYPos() override;
    void ObjectDeleteAll() override;
    void ObjectSetState(short code, short state) override;
    QString RoutingGetDescription(int routeId) override;
    bool ShowStatusBar() override;
    void SetShowStatusBar(bool show) override;
    QWidget* Widget() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void userObjectClick(qint16 code, qint16 order);
    void objectDoubleClick(qint32 code, const QString& layer);
    void posChanged();
    void getBubbleHelpText(const QString& x, const QString& y, const QString& layer, qint32 code);
    void mapLButtonDown(const QString& x, const QString& y);
    void mapRButtonDown(const QString& x, const QString& y);

private:
    _DKartoviControl* m_control = nullptr;
    QPointer<QWidget> m_widget;
};

// The start check's probe: the map control is installed when the program's factory makes a
// control, owned by a hidden progress window that stays until the probe goes; the control is
// freed at once.
class TKartoviControlProbe : public TMapControlProbe {
public:
    TKartoviControlProbe();
    ~TKartoviControlProbe() override;
    bool TryCreateMapControl() override;

private:
    std::unique_ptr<TPrubehDlg> Owner;
};
