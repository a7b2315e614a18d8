#pragma once
// The report engine's standard preview as the editor shows it: the pages of a job, one at a
// time, fitted to the window's width, with page commands, printing and closing. The pages come
// while the window is open.

#include <QDialog>

class QLabel;
class QScrollArea;
class QToolButton;

namespace vx::report {
class ReportJob;
class TQuickRep;
} // namespace vx::report

class TStandardPreview : public QDialog {
public:
    TStandardPreview(vx::report::ReportJob& job, QWidget* owner = nullptr);

    // Shows page index (from 0) when the job has it.
    void ShowPage(int index);
    int CurrentPage() const { return m_page; }
    // The page picture, fitted to the window's width.
    QWidget* PageView() const { return m_view; }

    QToolButton* FirstButton = nullptr;
    QToolButton* PriorButton = nullptr;
    QToolButton* NextButton = nullptr;
    QToolButton* LastButton = nullptr;
    QToolButton* PrintButton = nullptr;
    QToolButton* CloseButton = nullptr;
    QLabel* PageLabel = nullptr;

private:
    void UpdateControls();

    vx::report::ReportJob& m_job;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_view = nullptr;
    int m_page = 0;
};

// The report previewed from the layout itself: its data objects stay closed (the editor opens
// no database). Returns when the preview window has closed; false, reported, when nothing could
// be shown.
bool PreviewReport(vx::report::TQuickRep& report, QWidget* owner);
