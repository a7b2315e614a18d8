#pragma once
// "Přehráveč GPS": a tool window, always on top, that replays a GPS track on the map of a
// distribution window: it steps through the points at a chosen pace, forward or backward, moves
// the vehicle marker to each point and shows its date, time, coordinates, speed and, when asked,
// the nearest settlement. It opens XML tracks and tables of track databases, narrows a track to
// one trip of the device, saves the track as an XML track and writes an itinerary of its changes
// of settlement into a spreadsheet.
//
// The track is the named dataset "GPS" (a database track: on the named connection "GPS").

#include "vexmain/logbook/gpsrules.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;
class QTimer;
class QToolButton;

namespace vx::ado {
class Recordset;
}

// The distribution window as the player sees it.
class TGpsPlayerHost {
public:
    virtual ~TGpsPlayerHost() = default;
    // The window's frame on the screen; an empty one when the window is gone.
    virtual QRect WindowGeometry() const = 0;
    // Replaces the marker of the code at X/Y with the label and the icon of the kind; state 0 to
    // 3 is then set; form 1 reads X and Y as degrees, minutes and seconds.
    virtual void PlaceMapObject(const QString& X, const QString& Y, int Code, const QString& Label, int Kind,
                                int State, int Form) = 0;
    // "code x y" of the settlement nearest to X/Y in degrees, minutes and seconds.
    virtual QString FindNearestTown(const QString& X, const QString& Y) = 0;
};

class TPlayerGPS : public QWidget {
public:
    // The vehicle marker: its code, kind (the vehicle icon) and state.
    static constexpr int MarkerCode = 20000;
    static constexpr int MarkerKind = 9;
    static constexpr int MarkerState = 3;

    explicit TPlayerGPS(std::unique_ptr<TGpsPlayerHost> Host, QWidget* Owner = nullptr);
    ~TPlayerGPS() override;

    // Shows the player at the right edge of its window, 100 pixels below its top.
    void ShowBeside();
    // The current record of the track shown: labels, marker, nearest settlement.
    void ShowCurrentRecord();

    void SpeedButton1Click(); // "Otevřít"
    void SpeedButton2Click(); // "Spustit..."
    void SpeedButton4Click(); // "Spustit zpět..."
    void SpeedButton6Click(); // "Opakovat..."
    void SpeedButton7Click(); // "Filtrovat...."
    void SpeedButton5Click(); // save
    void SpeedButton3Click(); // itinerary to the spreadsheet
    void Timer1Timer();
    void TrackBar1Change();
    void Edit1Change(); // "Rychlost..."
    void Edit3Change(); // "Krok..."
    void FormCreate();
    void FormHide();

    // Opens the track file as "Otevřít" does after its file dialog; false when the player stays
    // as it was (a cancelled table choice, a file that cannot be read).
    bool OpenTrack(const QString& Path);
    // Writes the track as an XML track under the name (".xml" appended unless present); false
    // (told) when it cannot be written.
    bool SaveTrack(const QString& Name);
    // The itinerary into a new workbook of the folder "Excel"; its file, empty when none.
    QString ExportItinerary();
    // The track; null before one is open.
    vx::ado::Recordset* Track() const;
    // Moves the track to its record (1-based).
    void GoToRecord(int Number);

    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QToolButton* SpeedButton7 = nullptr;
    QLineEdit* Edit1 = nullptr; // "Rychlost..."
    QLineEdit* Edit3 = nullptr; // "Krok..."
    QSlider* TrackBar1 = nullptr;
    QLabel* Label2 = nullptr;       // record count
    QLabel* Label4 = nullptr;       // current record
    QLabel* Label6 = nullptr;       // date
    QLabel* Label16 = nullptr;      // time
    QLabel* Label9 = nullptr;       // latitude
    QLabel* Label10 = nullptr;      // longitude
    QLabel* Label14 = nullptr;      // speed
    QLineEdit* Edit2 = nullptr;     // "Popis", the marker's label
    QCheckBox* CheckBox1 = nullptr; // "Nejbližší obec"
    QLabel* Label13 = nullptr;      // the settlement
    QTimer* Timer1 = nullptr;

    bool InTick = false;
    bool Forward = true;
    int Step = 1;
    bool Repeat = false;
    vx::logbook::TGpsColumns Columns;

protected:
    void hideEvent(QHideEvent* Event) override;

private:
    // Starts the timer in the direction, or stops it when it runs.
    void Play(bool Forwards);
    void UpdatePlayGlyphs();
    void EnableTrackControls(bool Enable);
    // The slider over the track's records as they stand (filtered), record 1 current.
    void ResetSlider();
    // The settlement's name at the point; empty when none.
    QString SettlementAt(const QString& Latitude, const QString& Longitude);

    std::unique_ptr<TGpsPlayerHost> Host;
};
