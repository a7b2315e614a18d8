#pragma once
// "Vyhledání": a tool window beside a distribution window. Choosing a municipality shows it on the
// window's map (marker 10000); "+" or Enter adds it to the window's open requests. The window
// holds the distribution window by a guarded pointer and leaves it alone once it is gone.

#include <QPointer>
#include <QWidget>

class QComboBox;
class QPushButton;
class TDistributionWindowLink;
class TInOutManager;
class TObec;

class TVydledavaniDlg : public QWidget {
    Q_OBJECT
public:
    // The marker of the chosen municipality on the distribution window's map.
    static constexpr short SearchMarker = 10000;

    // The controller gives the municipalities and the atlas in use; without one there are none.
    explicit TVydledavaniDlg(TInOutManager* inOut, QWidget* parent = nullptr);

    // Shows the window at the right edge of the distribution window and serves that window.
    void Open(QWidget* distributionWindow);

    // The list is filled on its first drop-down, after the municipalities are loaded.
    void ComboBox1DropDown();
    void ComboBox1Change();
    void Button1Click(); // "+"

    QComboBox* ComboBox1 = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    // ComboBox1KeyPress: Enter acts as "+" and goes no further.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TDistributionWindowLink* Window() const;
    TObec* ChosenMunicipality() const;

    TInOutManager* InOut;
    QPointer<QWidget> DistributionWindow;
    TDistributionWindowLink* Link = nullptr;
};
