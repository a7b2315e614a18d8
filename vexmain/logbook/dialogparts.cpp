/*
 * Builds the shared parts of the logbook dialogs and runs their modal forms. A derived form calls
 * RunModal(), which clears the flags and blocks until the form closes; Confirm() is the one way to
 * a true result, while Button1Click() rejects. TDatePromptDlg adds a prompt and one or two date
 * pickers, and measures itself again for each prompt. WriteText and TLeaveWatch serve edit fields
 * that are checked or rewritten when the focus leaves them.
 */
#include "vexmain/logbook/dialogparts.h"

#include "vexmain/engine/ui/settingforms.h"
#include "vexmain/shell/wizardlook.h"
#include "platform/win/DateEdit.h"

#include <QDateEdit>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace vx::logbook {

QWidget* HeadingBand(QDialog* dialog, const QString& heading)
{
    auto* band = new QWidget(dialog);
    band->setObjectName(QStringLiteral("Panel1"));
    SetPanelColour(band, Qt::white);
    band->setFixedHeight(48);
    auto* title = new QLabel(heading, band);
    title->setObjectName(QStringLiteral("Label0"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    QPalette text = title->palette();
    text.setColor(QPalette::WindowText, Qt::black);
    title->setPalette(text);
    auto* image = new QLabel(band);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(dialog->style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    ShowMainWindowPicture(image);
    image->setMaximumSize(40, 40);
    // A picture larger than the 40 by 40 limit is scaled into the label instead of being cut off.
    image->setScaledContents(true);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(12, 4, 12, 4);
    row->addWidget(title);
    row->addStretch(1);
    row->addWidget(image);
    return band;
}

TDatePromptDlg::TDatePromptDlg(QWidget* owner, int dates, int width, int height)
    : TModalForm(owner), Width(width), Height(height)
{
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    // Plain text shows a prompt with characters such as "<" literally, where Qt might otherwise
    // take it for rich text.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const auto picker = [this](const char* name) {
        auto* date = new vx::win::DateEdit(this);
        date->setObjectName(QString::fromLatin1(name));
        date->setDisplayFormat(QStringLiteral("d.M.yyyy"));
        date->setCalendarPopup(true);
        return date;
    };
    DateTimePicker1 = picker("DateTimePicker1");
    // With one date the second picker stays null, so code that reads DateTimePicker2 must know how
    // many dates were asked for.
    if (dates > 1)
        DateTimePicker2 = picker("DateTimePicker2");
    Button2 = new QPushButton(QStringLiteral("Ok"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("Storno"), this);
    Button1->setObjectName(QStringLiteral("Button1"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(Label1);
    auto* pickers = new QHBoxLayout;
    pickers->addWidget(DateTimePicker1);
    if (DateTimePicker2)
        pickers->addWidget(DateTimePicker2);
    pickers->addStretch(1);
    layout->addLayout(pickers);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    layout->addLayout(buttons);
    FitPrompt();

    connect(Button2, &QPushButton::clicked, this, &TDatePromptDlg::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TDatePromptDlg::Button1Click);
}

// Fixes the width first, so that the word-wrapped prompt is measured at the width it will really
// have, then takes the larger of the designed and the needed height: 120 designed and 150 needed
// gives 150. It needs the layout in place, so the constructor calls it last, and RunPrompt calls
// it again after changing the text.
void TDatePromptDlg::FitPrompt()
{
    setFixedWidth(Width);
    layout()->activate();
    setFixedSize(Width, std::max(Height, heightForWidth(Width)));
}

bool TDatePromptDlg::RunPrompt(const QString& caption, const QString& prompt)
{
    setWindowTitle(caption);
    Label1->setText(prompt);
    FitPrompt();
    return RunModal();
}

void TDatePromptDlg::Button2Click()
{
    Confirm();
}

void TModalForm::Button1Click()
{
    // Set before reject(), because the focus can move while the dialog is being hidden.
    Closing = true;
    reject();
}

void TModalForm::FormKeyPress(int key)
{
    if (key == 27)
        Button1Click();
}

// Both flags are reset so that the same form can run again. The answer comes from Confirmed and
// not from the code exec() returns, so a form closed by its close box counts as cancelled.
bool TModalForm::RunModal()
{
    Confirmed = false;
    Closing = false;
    exec();
    return Confirmed;
}

void TModalForm::Confirm()
{
    Closing = true;
    Confirmed = true;
    accept();
}

void TModalForm::keyPressEvent(QKeyEvent* event)
{
    // A plain Escape goes through the same path as "Storno", so Closing is set before the form
    // closes. Other keys keep QDialog's handling, such as Enter pressing the default button.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        FormKeyPress(27);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TModalForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    vx::engineui::CentreOnScreen(this);
    // Without a FirstFocus, Qt's own choice of the focused control stands.
    if (FirstFocus)
        FirstFocus->setFocus();
}

void WriteText(QLineEdit* edit, const QString& text)
{
    if (edit->text() == text)
        return;
    // The caret is read before setText(), which moves it to the end. It is put back only when the
    // length is unchanged, as from "125" to "130"; with another length it stays at the end.
    const int caret = edit->cursorPosition();
    const bool sameLength = edit->text().size() == text.size();
    edit->setText(text);
    if (sameLength)
        edit->setCursorPosition(caret);
}

// The watch is a child of the widget it watches, so it is destroyed with it and the caller need
// not keep it. The handler must not use anything that dies before the widget.
TLeaveWatch::TLeaveWatch(QWidget* widget, std::function<void()> handler)
    : QObject(widget), Handler(std::move(handler))
{
    widget->installEventFilter(this);
}

bool TLeaveWatch::eventFilter(QObject* watched, QEvent* event)
{
    // Its own list dropping down, or another window taking over, is no leaving of the field.
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            Handler();
    }
    // The base filter returns false, so the widget still gets its focus-out event, after the
    // handler has run.
    return QObject::eventFilter(watched, event);
}

} // namespace vx::logbook
