#pragma once
// The exit dialog "Zálohování databáze": close the program, back up the open firm database and
// close, or go back to the program.

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QWidget;

class TKonecForm : public QDialog {
    Q_OBJECT
public:
    // firmDatabase gives the path of the open firm database ("" when none is open).
    explicit TKonecForm(std::function<QString()> firmDatabase, QWidget* parent = nullptr);

    // 1 when the program may close.
    int Execute();

    QWidget* Panel1;
    QLabel* Label1;
    QPushButton* Button1; // "Zálohovat"
    QPushButton* Button3; // "Ok"
    QPushButton* Button4; // "Storno"

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Button1Click();
    void Button3Click();
    void Button4Click();

    std::function<QString()> FirmDatabase;
    bool CloseFlag = false;
};
