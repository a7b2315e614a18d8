#pragma once
// The small waiting window shown while the user-interface thread does a long piece of work. It
// does no work itself: its creator sets the message, the counter and the bar, pumps messages
// between steps and frees the window when done. The user cannot close it.

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

class TPrubehDlg : public QDialog {
    Q_OBJECT
public:
    // Hidden until shown; the timer runs from here on.
    explicit TPrubehDlg(QWidget* owner = nullptr);
    ~TPrubehDlg() override;

    QLabel* Label1 = nullptr;             // the message
    QLabel* Label3 = nullptr;             // counter text: steps done, "/", total
    QProgressBar* ProgressBar1 = nullptr; // hidden unless the caller knows the amount of work
    QTimer* Timer1 = nullptr;             // 50 ms: next animation frame and a repaint

    // Animation frame 0 to 9, advanced at each tick.
    int Frame() const { return FrameIndex; }
    void Timer1Timer();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

public slots:
    void reject() override;

private:
    void placeCounter();

    int FrameIndex = 0;
};
