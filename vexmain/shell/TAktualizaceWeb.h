#pragma once
// The data-update dialog "Aktualizace": "Spusť" runs the update (TWWWUpDown) with the status
// texts in the label; the button then reads "Ok" and closes the dialog. While a run lasts both
// buttons are disabled and neither Esc nor the close box closes the dialog.

#include <QDialog>

class QLabel;
class QPushButton;
class QWidget;

class TAktualizaceWeb : public QDialog {
public:
    explicit TAktualizaceWeb(QWidget* parent = nullptr);

    void Button2Click(); // "Spusť", then "Ok"
    void Button1Click(); // "Storno"
    bool Running() const { return RunActive; }

    QWidget* Panel2 = nullptr;
    QLabel* Label1 = nullptr; // the heading
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr; // the paragraph naming the server
    QLabel* Label4 = nullptr; // "Stav:"
    QLabel* Label5 = nullptr; // the status texts
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool RunActive = false;
};
