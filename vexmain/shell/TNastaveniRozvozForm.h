#pragma once
// Layout of the distribution window, under "\RozvozFormSeting" (current user).

#include <vector>

// What the distribution window hands over. The column vectors hold one width per column of the
// route list (ListView2), stop list (ListView3), item list (ListView4) and request list
// (ListView1); their sizes are the lists' column counts.
struct TRozvozFormLayout {
    int LeftPanelW = 0;  // PageControl3
    int TrasyPanelH = 0; // Panel6
    std::vector<int> RouteColumns;
    std::vector<int> StopColumns;
    std::vector<int> ItemColumns;
    std::vector<int> RequestColumns;
    bool NastTras = false;   // route tool bar and its menu check
    bool NastPozada = false; // request tool bar and its menu check
    bool ZobrazPozadavky = false;
    bool ZobrazFirma = false;
    bool ZobrazObec = false;
    bool ZobrazKg = false;
    bool ZobrazMeritko = false;
};

class TNastaveniRozvozForm {
public:
    static constexpr int MinLeftPanelW = 170;
    static constexpr int MinTrasyPanelH = 60;

    TNastaveniRozvozForm() = default;
    // Overlays the stored values; the left page control is then at least 170 wide and the
    // route panel at least 60 high.
    void Load(TRozvozFormLayout& Form);
    void Save(const TRozvozFormLayout& Form);
};
