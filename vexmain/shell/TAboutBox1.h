#pragma once
// The borderless picture box that serves as the start-up splash and as the about box: one picture
// filling the form and the program's version in its top-left corner. A click on the picture or
// the label, or Esc, closes it.

#include <QDialog>

class QLabel;

class TAboutBox1 : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox1(QWidget* parent = nullptr);

    // The version text of the program file ("3.0.0.85"), "" when it carries none.
    static QString ProgramVersionText();

    QLabel* Image1;
    QLabel* Label1;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
};
