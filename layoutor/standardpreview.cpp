/*
 * Shows the pages of a report job in a modal window, one at a time, scaled to the width of the
 * scroll area. The dialog holds the current page number and the page widget reads it through a
 * reference, so a page turn is a change of that number followed by a refit and a repaint. Signals
 * of the job drive the rest: added pages, the end of the run and a reset each bring the buttons
 * and the page label up to date. PreviewReport connects a report to this window through a hook
 * that receives the job.
 */
#include "layoutor/standardpreview.h"

#include "platform/report/TQuickRep.h"
#include "platform/report/engine/ReportJob.h"
#include "platform/report/engine/ReportPainter.h"
#include "platform/report/engine/ReportRunner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace vx::report;

namespace {

// One page on white paper, its height following the width it is given.
class PaperView : public QWidget {
public:
    // The page number is a reference to the dialog's own m_page, so the view follows every change
    // of it without a setter; the job and the dialog must both outlive the view's painting.
    PaperView(ReportJob& job, const int& page, QWidget* parent) : QWidget(parent), m_job(job), m_page(page)
    {
        setObjectName(QStringLiteral("PageView"));
        // Qt does not clear the background of an opaque widget, so paintEvent has to cover the
        // whole rectangle itself; its white fill does that.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // Derives the height from the paper's proportions: width 880 on the 2100 × 2970 fallback gives
    // 880 * 2970 / 2100, cut to 1244. The fallback serves until the job has the page, and the
    // floor of 100 keeps a very narrow window from giving a zero or negative size.
    void FitWidth(int width)
    {
        const QSizeF paper = m_page < m_job.PageCount() ? m_job.Page(m_page).Size : QSizeF(2100, 2970);
        const int w = std::max(width, 100);
        setFixedSize(w, int(w * paper.height() / paper.width()));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        // Before the first page arrives only the white sheet and its border are drawn.
        if (m_page < m_job.PageCount()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            PaintPage(painter, m_job.Page(m_page), QRectF(rect()));
        }
        painter.setPen(Qt::gray);
        // A one-pixel outline is drawn one pixel past the rectangle's width and height, so the
        // rectangle is shrunk by one to keep the right and bottom edges inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    ReportJob& m_job;
    const int& m_page;
};

QToolButton* commandButton(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setMinimumSize(32, 28);
    return button;
}

} // namespace

TStandardPreview::TStandardPreview(ReportJob& job, QWidget* owner) : QDialog(owner), m_job(job)
{
    setObjectName(QStringLiteral("QRStandardPreview"));
    setWindowTitle(job.Title().isEmpty() ? QStringLiteral("Náhled")
                                         : QStringLiteral("Náhled - ") + job.Title());
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    FirstButton = commandButton(bar, "FirstPage", QStringLiteral("|<"), QStringLiteral("První strana"));
    PriorButton = commandButton(bar, "PrevPage", QStringLiteral("<"), QStringLiteral("Předchozí strana"));
    NextButton = commandButton(bar, "NextPage", QStringLiteral(">"), QStringLiteral("Další strana"));
    LastButton = commandButton(bar, "LastPage", QStringLiteral(">|"), QStringLiteral("Poslední strana"));
    PageLabel = new QLabel(bar);
    PageLabel->setObjectName(QStringLiteral("PageLabel"));
    PrintButton = commandButton(bar, "Print", QStringLiteral("Tisk"), QStringLiteral("Vytisknout sestavu"));
    CloseButton = commandButton(bar, "Exit", QStringLiteral("Zavřít"), QStringLiteral("Zavřít náhled"));
    // The casts give the list a single element type; a braced list of mixed pointer types would
    // not compile in this loop.
    for (QWidget* w : {static_cast<QWidget*>(FirstButton), static_cast<QWidget*>(PriorButton),
                       static_cast<QWidget*>(NextButton), static_cast<QWidget*>(LastButton),
                       static_cast<QWidget*>(PageLabel)})
        row->addWidget(w);
    row->addSpacing(16);
    row->addWidget(PrintButton);
    row->addStretch(1);
    row->addWidget(CloseButton);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("PageBox"));
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter);
    // The typed pointer is kept for the lambda below, while m_view holds the same widget as a
    // plain QWidget because PaperView is known only in this source file.
    auto* view = new PaperView(job, m_page, m_scroll);
    m_view = view;
    m_scroll->setWidget(view);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(bar);
    box->addWidget(m_scroll, 1);

    connect(FirstButton, &QToolButton::clicked, this, [this] { ShowPage(0); });
    connect(PriorButton, &QToolButton::clicked, this, [this] { ShowPage(m_page - 1); });
    connect(NextButton, &QToolButton::clicked, this, [this] { ShowPage(m_page + 1); });
    // With no pages yet this asks for page -1, which ShowPage ignores.
    connect(LastButton, &QToolButton::clicked, this, [this] { ShowPage(m_job.PageCount() - 1); });
    // The source is asked for at each click, as the job may have none.
    connect(PrintButton, &QToolButton::clicked, this, [this] {
        if (ReportJobSource* source = m_job.Source())
            source->Print(this);
    });
    connect(CloseButton, &QToolButton::clicked, this, &QDialog::accept);
    // Only the first page needs a refit, since it replaces the fallback paper size with the real
    // one; later pages change just the count and the buttons.
    connect(&job, &ReportJob::PageAdded, this, [this, view](int count) {
        if (count == 1)
            view->FitWidth(m_scroll->viewport()->width() - 20);
        UpdateControls();
    });
    connect(&job, &ReportJob::Finished, this, [this] { UpdateControls(); });
    // After a reset the job may be empty, which is why ShowPage accepts index 0 without any page.
    connect(&job, &ReportJob::PagesReset, this, [this] { ShowPage(0); });

    resize(900, 900);
    // The viewport has no laid-out width before the window is shown, so the fit uses the window's
    // 900 less the same 20 that the other fits subtract.
    view->FitWidth(880);
    UpdateControls();
}

void TStandardPreview::ShowPage(int index)
{
    // With three pages, -1 and 3 are ignored and the current page stays; index 0 passes even when
    // there are no pages.
    if (index < 0 || (index >= m_job.PageCount() && index != 0))
        return;
    m_page = index;
    // Refitted on each turn, because pages may differ in size and the window may have been resized
    // since the last fit.
    static_cast<PaperView*>(m_view)->FitWidth(m_scroll->viewport()->width() - 20);
    m_scroll->verticalScrollBar()->setValue(0);
    UpdateControls();
}

void TStandardPreview::UpdateControls()
{
    const int count = m_job.PageCount();
    FirstButton->setEnabled(m_page > 0);
    PriorButton->setEnabled(m_page > 0);
    // The page index starts at 0: on the last of three pages 2 + 1 < 3 is false, so both forward
    // buttons go grey.
    NextButton->setEnabled(m_page + 1 < count);
    LastButton->setEnabled(m_page + 1 < count);
    PrintButton->setEnabled(m_job.Source() != nullptr && count > 0);
    // The dots after the count show that the job is still adding pages: "Strana 1 z 3…" becomes
    // "Strana 1 z 3" once it has finished.
    PageLabel->setText(count == 0 ? QString()
                                  : QStringLiteral("Strana %1 z %2%3")
                                        .arg(m_page + 1)
                                        .arg(count)
                                        .arg(m_job.IsFinished() ? QString() : QStringLiteral("…")));
    m_view->update();
}

bool PreviewReport(TQuickRep& report, QWidget* owner)
{
    ReportRunner runner(report, nullptr);
    // The dialog lives on the stack and exec() holds the hook until the window closes, so the job
    // has to stay valid for that whole time.
    runner.SetPreviewHook([owner](ReportJob& job) {
        TStandardPreview preview(job, owner);
        preview.exec();
    });
    return runner.Preview();
}
