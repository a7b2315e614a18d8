/*
 * Builds the common look of the wizard dialogs and turns their pages. BuildWizardFrame lays out a
 * coloured picture panel on the left and heading, content and buttons on the right; BuildWizard
 * puts a back button and a stack of named pages into that frame and fills the TWizard with
 * pointers to the parts. ShowPage then keeps page, heading and buttons in step. No signals are
 * connected here, so the caller has to wire the buttons.
 */
#include "vexmain/shell/wizardlook.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TMainWindowHost.h"

#include <QDialog>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

void SetPanelColour(QWidget* panel, const QColor& colour)
{
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colour);
    panel->setPalette(palette);
    // Without this a child widget lets its parent's background show through, and the colour set in
    // the palette would not be seen.
    panel->setAutoFillBackground(true);
}

void ShowMainWindowPicture(QLabel* image, const char* name)
{
    TInOutManager* controller = Controller();
    // When the controller, the window, the named label or its pixmap is missing, image keeps the
    // picture it already has.
    QWidget* main = controller && controller->MainForm ? controller->MainForm->Window() : nullptr;
    if (const QLabel* picture = main ? main->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr)
        if (!picture->pixmap().isNull())
            image->setPixmap(picture->pixmap());
}

TWizardFrame BuildWizardFrame(QDialog* dialog, const QString& heading, const QColor& panelColour)
{
    TWizardFrame f;
    // The left panel takes 161 of the 497 pixels, which leaves 336 for the right column and 312
    // inside its 12-pixel side margins.
    dialog->setFixedSize(497, 359);

    f.Panel2 = new QWidget(dialog);
    f.Panel2->setObjectName(QStringLiteral("Panel2"));
    f.Panel2->setFixedWidth(161);
    SetPanelColour(f.Panel2, panelColour);
    f.Image1 = new QLabel(f.Panel2);
    f.Image1->setObjectName(QStringLiteral("Image1"));
    f.Image1->setAlignment(Qt::AlignCenter);
    f.Image1->setPixmap(dialog->style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(64, 64));
    auto* panelLayout = new QVBoxLayout(f.Panel2);
    panelLayout->addWidget(f.Image1);

    f.Label1 = new QLabel(heading, dialog);
    f.Label1->setObjectName(QStringLiteral("Label1"));
    QFont font = f.Label1->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.5);
    f.Label1->setFont(font);
    f.Label1->setWordWrap(true);

    auto* bevel = new QFrame(dialog);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);

    f.Button2 = new QPushButton(QStringLiteral("Ok"), dialog);
    f.Button2->setObjectName(QStringLiteral("Button2"));
    f.Button2->setDefault(true);
    f.Button1 = new QPushButton(QStringLiteral("Storno"), dialog);
    f.Button1->setObjectName(QStringLiteral("Button1"));
    f.Button1->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    f.Buttons = buttons;
    // The stretch pushes the buttons to the right and, being item 0, puts Button2 at index 1.
    // BuildWizard relies on that to insert Button3 just before it.
    buttons->addStretch(1);
    buttons->addWidget(f.Button2);
    buttons->addWidget(f.Button1);

    f.Content = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    right->setContentsMargins(12, 12, 12, 8);
    right->addWidget(f.Label1);
    right->addLayout(f.Content, 1);
    right->addWidget(bevel);
    right->addLayout(buttons);

    auto* layout = new QHBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(f.Panel2);
    layout->addLayout(right, 1);
    return f;
}

QLabel* WrappedLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Keeps Qt from rendering a text that looks like markup as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

namespace {

const QString NextCaption = QStringLiteral("Další >");
const QString FinishCaption = QStringLiteral("Dokončit");

} // namespace

TWizardFrame BuildWizard(QDialog* dialog, TWizard& wizard, std::span<const char* const> headings,
                         std::span<const char* const> pageNames)
{
    // Needs at least one heading. The headings are kept as a span, not a copy, so the array behind
    // them must live as long as the wizard uses it.
    const TWizardFrame frame = BuildWizardFrame(dialog, QString::fromUtf8(headings[0]));
    wizard.Panel2 = frame.Panel2;
    wizard.Image1 = frame.Image1;
    wizard.Label1 = frame.Label1;
    wizard.Button2 = frame.Button2;
    // Set whatever the number of pages. The last-page caption and the disabled back button come
    // only from ShowPage, so call it before the dialog is first shown.
    wizard.Button2->setText(NextCaption);
    wizard.Button1 = frame.Button1;
    wizard.Headings = headings;
    wizard.Button3 = new QPushButton(QStringLiteral("< Zpět"), dialog);
    wizard.Button3->setObjectName(QStringLiteral("Button3"));
    wizard.Button3->setAutoDefault(false);
    frame.Buttons->insertWidget(1, wizard.Button3);

    // Only the wizard's buttons turn the pages.
    wizard.PageControl1 = new QStackedWidget(dialog);
    wizard.PageControl1->setObjectName(QStringLiteral("PageControl1"));
    frame.Content->addWidget(wizard.PageControl1, 1);
    // The loop takes each page's name by its heading's index, so both lists must have the same
    // length.
    Q_ASSERT(pageNames.size() == headings.size());
    for (size_t i = 0; i < headings.size(); ++i) {
        auto* page = new QWidget(wizard.PageControl1);
        page->setObjectName(QString::fromLatin1(pageNames[i]));
        wizard.PageControl1->addWidget(page);
        wizard.Pages.push_back(page);
    }
    return frame;
}

int TWizard::ActivePage() const
{
    return PageControl1->currentIndex();
}

void TWizard::ShowPage(int Index) const
{
    const int last = int(Headings.size()) - 1;
    // With three headings an Index of 5 becomes 2 and Button2 reads "Dokončit"; -1 becomes 0 and
    // Button3 is disabled.
    Index = std::clamp(Index, 0, last);
    PageControl1->setCurrentIndex(Index);
    Label1->setText(QString::fromUtf8(Headings[size_t(Index)]));
    Button3->setEnabled(Index > 0);
    Button2->setText(Index == last ? FinishCaption : NextCaption);
}

bool TWizard::Finishing() const
{
    // The answer comes from the caption ShowPage set, not from the page index, so giving Button2
    // another text elsewhere would change it.
    return Button2->text() == FinishCaption;
}
