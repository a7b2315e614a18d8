#pragma once
// A modeless progress window: a one-line message, a percentage bar and an optional "Přerušit"
// button that asks the cancel question. ProgressStep lets the window paint and be cancelled
// during a long loop while input to the application's other windows is dropped (button
// presses there beep).
//
// Controls: "Static1000" (message), "Progress1001" (bar), "Button2" (cancel).

#include "mapengine/lxapp/LXAppExport.h"

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

class LXAPP_EXPORT CProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit CProgressDialog(QWidget* parent = nullptr);
    ~CProgressDialog() override;

    // Shows the window over `parent` (centred on it). When minimum ≥ maximum the maximum
    // becomes minimum + 1. Returns true.
    bool ProgressStart(QWidget* parent, const QString& message, const QString& cancelQuestion, int position,
                       int minimum, int maximum, bool cancelAllowed);
    void SetProgressPosition(int position);
    // Advances the position and handles the events waiting for the application.
    void ProgressStep(int step);
    void SetProgressMessage(const QString& message);

    // Set when the user confirmed cancelling; cleared by the next ProgressStart.
    bool IsCancelled() const { return m_bCancelled; }
    int GetPosition() const { return m_nPosition; }
    int GetMinimum() const { return m_nMinimum; }
    int GetMaximum() const { return m_nMaximum; }
    // The percentage shown.
    int GetPercent() const;

protected:
    virtual void OnCancel();
    void OnInitDialog();
    void reject() override;
    void paintEvent(QPaintEvent* event) override;

private:
    class InputFilter;
    int dluX(int units) const;
    int dluY(int units) const;
    void layoutFromTemplate();
    void showPercent();

    bool m_bCancelled = false;
    QProgressBar* m_Progress = nullptr;
    int m_nPosition = 0;
    int m_nMaximum = 100;
    int m_nMinimum = 0;
    QString m_strCancelQuestion;

    QLabel* m_Message = nullptr;
    QPushButton* m_Cancel = nullptr;
    bool m_bCancelAllowed = true;
    int m_nSuspendFilter = 0;
};
