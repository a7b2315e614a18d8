#pragma once
// "Nastavení kvality": the quality (0 to 100) of a map picture saved as JPEG, on a track bar
// and in an edit that follow each other.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

class TNastaveniKvalityDlg : public QDialog {
    Q_OBJECT
public:
    explicit TNastaveniKvalityDlg(QWidget* parent = nullptr);

    // Shows the dialog at *quality (when given); on "Ok" stores the track bar's position back
    // and returns true, otherwise leaves it and returns false.
    bool Execute(int* quality);

    QLabel* Label1;
    QLineEdit* Edit1;
    QSlider* TrackBar1;
    QPushButton* Button1; // "Ok"
    QPushButton* Button2; // "Storno"

private:
    void TrackBar1Change();
    void Edit1Change();

    bool OkFlag = false;
};
