#pragma once
// The settings sheet of a map window ("Nastavení") and its three pages, the colour dialog of the
// active colours and the palette rounding.
//
// A page is a widget with a window handle of the class named by its template ("SETUP_SYSTEM",
// "SETUP_COORD", "SETUP_ACTIV"); the page's procedure (SetupSystemProc, SetupCoordProc,
// SetupActivProc) takes WM_NOTIFY with MapPageSetActive (the page shows the window's values) and
// MapPageApply (the page's values go to the window). The controls are named by their ids.

#include "mapengine/mapview/MapWin.h"

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;

// Page flags of MapPropertyWin and the pages of GetMapPropWin.
inline constexpr std::uint32_t MapPageSystem = 0x01;
inline constexpr std::uint32_t MapPageCoord = 0x02;
inline constexpr std::uint32_t MapPageActiv = 0x10;

// Notification codes of the page procedures.
inline constexpr vx::win::UINT MapPageSetActive = vx::win::UINT(-200);
inline constexpr vx::win::UINT MapPageApply = vx::win::UINT(-202);
// The page record's flag for a help button.
inline constexpr std::uint32_t MapPageHasHelp = 0x20;

using MapPageProcedure = vx::win::LRESULT (*)(HWND, vx::win::UINT, vx::win::WPARAM, vx::win::LPARAM);

// A property-page record filled by GetMapPropWin: a host's own sheet makes the page with Make
// and sends the notifications to the page's handle.
struct MapPropPage {
    std::uint32_t Flags = 0;
    const char* Template = nullptr; // also the page's window class
    const char* Title = nullptr;    // UTF-8
    MapPageProcedure Procedure = nullptr;
    HWND Param = nullptr; // the map window
    QWidget* (*Make)(const MapPropPage& page, QWidget* parent) = nullptr;
};

// The pages' common part: the page's handle and the map window it edits.
class MAPVIEW_EXPORT MapSetupPage : public QWidget {
public:
    MapSetupPage(const char* name, HWND map, QWidget* parent);
    HWND Handle() const { return m_self; }
    HWND Map() const { return m_map; }
    virtual void Activate() = 0;
    virtual void Apply() = 0;

private:
    HWND m_map;
    HWND m_self = nullptr;
};

// Page "Systém": the window parts and status parts as style bits.
class MAPVIEW_EXPORT SetupSystemPage : public MapSetupPage {
public:
    SetupSystemPage(HWND map, QWidget* parent);
    void Activate() override;
    void Apply() override;
    // The check box of control 100..108 and its style bit.
    static std::uint32_t StyleBit(int control);

private:
    void enableStatus();
    QCheckBox* m_box[9] = {};
};

// Page "Souřadnice": the coordinate type of the window with a preview of the atlas's centre.
class MAPVIEW_EXPORT SetupCoordPage : public MapSetupPage {
public:
    SetupCoordPage(HWND map, QWidget* parent);
    void Activate() override;
    void Apply() override;

private:
    void preview();
    QComboBox* m_combo = nullptr;
    QLabel* m_x = nullptr;
    QLabel* m_y = nullptr;
};

// The strip of colour cells (control 104).
class MAPVIEW_EXPORT MapColourStrip : public QWidget {
public:
    explicit MapColourStrip(QWidget* parent);
    int Selected() const { return m_selected; }
    void Select(int cell);
    // The cell under the point, or -1.
    int CellAt(const QPoint& point) const;
    QRect CellRect(int cell) const;
    std::function<void()> OnRightClick;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_selected = 0;
};

// Page "Aktivní vykreslování": the replacement switch, the number of active colours and the colours.
class MAPVIEW_EXPORT SetupActivPage : public MapSetupPage {
public:
    SetupActivPage(HWND map, QWidget* parent);
    void Activate() override;
    void Apply() override;
    // Sets the number of active colours at once: new entries get their default colours.
    void SetNumber(int number);
    // Opens the colour dialog for the selected cell.
    void ChangeColour();

private:
    QRadioButton* m_auto = nullptr;
    QRadioButton* m_manual = nullptr;
    QSpinBox* m_number = nullptr;
    MapColourStrip* m_strip = nullptr;
};

// The colour dialog of a cell: the standard dialog, fully open, started with the colour and
// sixteen black custom colours; empty when cancelled.
MAPVIEW_EXPORT std::optional<QColor> MapChooseColour(QWidget* parent, const QColor& colour);
// The nearest level of the 216-colour palette for one colour part: (value + 25) / 51 × 51.
MAPVIEW_EXPORT int MapPaletteLevel(int value);
MAPVIEW_EXPORT QColor MapNearestPaletteColour(const QColor& colour);
// The help page that the settings sheet's "Nápověda" opens in the application's help.
inline constexpr const char* MapSettingsHelpPage = "mapa-rozvozu.html#nastaveni-mapy";
// The settings sheet's dialog before it runs (for hosts and tests that drive it); null when no
// page is left.
MAPVIEW_EXPORT QWidget* MapMakeSettingsSheet(HWND window, std::uint32_t pages, QWidget* parent);
