#pragma once
// Placement of the main window, under "\MainSeting" (current user).

// What the main window hands over: its normal-state geometry, the width of the left panel with
// the list of open windows (Panel3), the window state, the check of "Aktivní infoplocha" and
// the visibility of the information panel's address bar (Panel5).
struct TMainFormPlacement {
    int Top = 0;
    int Left = 0;
    int Width = 0;
    int Height = 0;
    int LeftPanel = 0;
    bool Maximized = false;
    bool InfoPanel = false;
    bool AddressBar = false;
};

class TNastaveniMainForm {
public:
    TNastaveniMainForm() = default;
    // Overlays the stored values; missing ones keep what the placement held. A left panel of
    // width 0 becomes 1.
    void Load(TMainFormPlacement& Form);
    // A maximised window stores only "MainFormMax" = 1 of its state and keeps the coordinates
    // of the last normal-state close.
    void Save(const TMainFormPlacement& Form);
};
