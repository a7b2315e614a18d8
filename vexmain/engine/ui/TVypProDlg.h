#pragma once
// The progress window of a long calculation: elapsed time, progress and an estimate of the total
// time, and "Stop". Self-timed, it reads a worker's done and progress cells and writes its cancel
// cell, closing at the first tick of Timer1 after the worker is done. Driven by its caller, the
// timers are stopped and only the cancel cell is used; the caller sets the texts and the bar.
// The dialog owns none of the cells; they must outlive it.

#include <QDialog>

#include <atomic>
#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class TVypProDlg : public QDialog {
public:
    explicit TVypProDlg(QWidget* parent = nullptr);

    void SetCells(std::atomic<int>* done, std::atomic<std::uint8_t>* cancel, std::atomic<int>* progress);
    void SetCancelCell(std::atomic<std::uint8_t>* cancel) { Cancel = cancel; }

    void Timer1Timer();
    void Timer2Timer();
    void Button1Click();

    QLabel* Label1 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label3 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* Button1 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;

    int Seconds = 0;
    int Minutes = 0;

    // The dialog closes only when the worker is done or its caller ends it.
    void reject() override {}

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::atomic<int>* Done = nullptr;
    std::atomic<std::uint8_t>* Cancel = nullptr;
    std::atomic<int>* Progress = nullptr;
};
