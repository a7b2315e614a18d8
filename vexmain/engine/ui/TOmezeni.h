#pragma once
// The road restrictions ("Dopravní omezení"): points on the map with a name, a description and a
// period of validity, kept in "omezeni.xml" beside the program (the same for every firm). A small
// tool window of one distribution window lists them with check boxes; a ticked row shows its
// marker on that window's map. A new restriction is placed by the add button and a click into the
// map, then named in TOmezeniEditDlg.

#include "vexmain/shell/TDialogFactory.h"

#include "platform/ado/FileRowsMerge.h"
#include "platform/ado/Recordset.h"

#include <QDialog>
#include <QWidget>

#include <memory>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// What the restrictions window uses of its distribution window.
class TRestrictionsHost {
public:
    virtual ~TRestrictionsHost() = default;
    // The window's frame on the screen.
    virtual QRect WindowGeometry() const = 0;
    // The next left click into the window's map places a restriction (AddRestriction).
    virtual void ArmRestrictionPoint() = 0;
    // (Re)places a marker: kind 8 is the restriction icon, state 3 blinks, coordinate mode 0
    // takes X and Y as internal map coordinates.
    virtual void PlaceMapObject(const QString& x, const QString& y, short code, const QString& label,
                                int kind, int state, int coordinateMode) = 0;
    virtual void ObjectDelete(short code) = 0;
};

class TOmezeni : public QWidget {
    Q_OBJECT

public:
    // Marker codes: 30000 + key; keys above 2767 have none and are not added.
    static constexpr int MarkerBase = 30000;
    static constexpr int MaxKey = 32767 - MarkerBase;
    static short MarkerCode(int Key)
    {
        return Key >= 0 && Key <= MaxKey ? short(MarkerBase + Key) : short(-1);
    }
    // Kind and state of a restriction marker.
    static constexpr int MarkerKind = 8;
    static constexpr int MarkerState = 3;

    explicit TOmezeni(std::unique_ptr<TRestrictionsHost> Host, QWidget* Parent = nullptr);
    ~TOmezeni() override;

    // "omezeni.xml" in the program's folder.
    static QString FilePath();

    // Loads the list, shows the window and places it at the right edge of the distribution window.
    void ShowFor();
    // Reloads the list from the file; a missing or unreadable file gives an empty list and a
    // message. False then.
    Q_INVOKABLE bool LoadList();
    // A restriction at a clicked point, named in the edit dialog; false when nothing was added.
    bool AddRestriction(const QString& X, const QString& Y);
    bool DeleteRestriction(); // "Smazat aktuální omezení."
    void ShowMarker(int Key);
    void HideMarker(int Key);
    // "d.m.yyyy - d.m.yyyy  - description"; empty for an unknown key.
    QString TipText(int Key);
    // Brings every row's marker in line with its check box.
    void ListView1SelectItem();

    void SpeedButton2Click(); // add
    void SpeedButton3Click(); // delete

    QTreeWidget* ListView1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton1 = nullptr; // update from the internet, hidden
    QToolButton* SpeedButton4 = nullptr; // show all, hidden
    vx::ado::Recordset ADODataSet1;

private:
    // The record of the key under a filter on it; false when none.
    bool FindKey(int Key);
    // The tooltip text of the current record; throws vx::ado::Error on a date that does not read.
    QString CurrentTipText() const;
    int RowKey(const QTreeWidgetItem* Row) const;
    bool Save();

    std::unique_ptr<TRestrictionsHost> Host;
    bool Loaded = false;
    vx::ado::KeyedRows AsRead; // the rows as the list read them
    bool Refreshing = false;
};

// Edits the name, description and dates of a restriction ("Editace dopravního omezení"). Texts:
// name, description, date from, date to (Czech dates d.M.yyyy), type (not shown).
class TOmezeniEditDlg : public QDialog, public IOmezeniEditDlg {
public:
    explicit TOmezeniEditDlg(QWidget* Owner = nullptr);
    ~TOmezeniEditDlg() override;

    bool Execute(std::array<QString, 5>& Texts) override;

    QLineEdit* Edit1 = nullptr;           // "Název"
    QLineEdit* Edit2 = nullptr;           // "Popis"
    QDateEdit* DateTimePicker1 = nullptr; // od
    QDateEdit* DateTimePicker2 = nullptr; // do
    QPushButton* Button1 = nullptr;       // "Ok"
    QPushButton* Button2 = nullptr;       // "Storno"

private:
    bool OkFlag = false;
};
