#pragma once
// "Doba zastávky": the waiting time at one stop as hours and minutes, with a check box that
// leaves it unused.

#include <QDialog>

class CTimePicker;

class CStopDurationDialog : public QDialog {
    Q_OBJECT
public:
    explicit CStopDurationDialog(QWidget* parent = nullptr);
    int exec() override;

    int m_Minutes = 0;
    int m_Used = 1;

private:
    void OnInitDialog();
    CTimePicker* m_pPicker;
};
