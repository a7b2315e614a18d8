#pragma once
// The dialog "Tip dne": a random tip of "Tipy_dne.xml" in the program folder, another one on
// "Další", never the same number twice in a row.

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QWidget;

class TTipDneDlg : public QDialog {
public:
    // A drawn tip number from 1 to 17.
    using Draw = std::function<int()>;
    // The default draw is the run-time library's generator (seeded by the main window).
    explicit TTipDneDlg(QWidget* parent = nullptr, Draw draw = {});

    void ShowTip();
    int PickTipNumber(int previous);
    QString ReadTip(int number);

    void Button1Click(); // "Další"
    void Button2Click(); // "Zavřít"

    int TipNumber = -1; // the tip on show

    QWidget* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr; // "Víte že ..."
    QLabel* Label2 = nullptr; // the tip
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Draw DrawNumber;
};
