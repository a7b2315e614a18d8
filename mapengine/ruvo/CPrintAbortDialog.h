#pragma once
// The dialog shown while the module prints: "Probíhá tisk z Kartoviy..." and "Přerušit", which
// sets the abort flag and closes the window.

#include <QDialog>

class CPrintAbortDialog : public QDialog {
    Q_OBJECT
public:
    CPrintAbortDialog();
    // Shows the window modelessly; the abort flag starts at 0.
    bool Create(QWidget* parent);
    bool IsOpen() const { return m_Open; }
    int m_Abort = 0;

protected:
    void reject() override;

private:
    bool m_Open = false;
};
