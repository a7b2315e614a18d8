#pragma once
// "Mapa": a map window of its own, with the list of the installed atlases above the map.

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class TKartoviControl;

class TMDlg : public QDialog {
    Q_OBJECT
public:
    // The map control comes from the program's factory; without one the window shows no map.
    explicit TMDlg(QWidget* parent = nullptr);
    ~TMDlg() override;

    // Fills the atlas list; with an atlas short name and a data-version number shows that atlas
    // whole; then shows the window, modally when asked.
    void Open(const QString& atlas, const QString& dataVersion, bool modal);
    // The chosen entry "name [short name]": shows that atlas whole; an entry without the
    // brackets changes nothing.
    void ComboBox1Change();

    QLabel* Label1;
    QComboBox* ComboBox1;
    TKartoviControl* KartoviControl1 = nullptr; // null without a map control

private:
    std::unique_ptr<TKartoviControl> Control;
};
