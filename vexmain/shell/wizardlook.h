#pragma once
// The look the larger shell dialogs share: 497 x 359 client pixels, a picture panel 161 pixels
// wide on the left, a large heading, the content, a bevel line and "Ok" (default) and "Storno"
// at the bottom right.

#include <QColor>

#include <span>
#include <vector>

class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QString;
class QVBoxLayout;
class QWidget;

struct TWizardFrame {
    QWidget* Panel2 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;       // the heading
    QVBoxLayout* Content = nullptr; // between the heading and the bevel line
    QPushButton* Button2 = nullptr; // "Ok"
    QPushButton* Button1 = nullptr; // "Storno"
    QHBoxLayout* Buttons = nullptr; // the button row: a stretch, "Ok", "Storno"
};

// Lays the frame out on the dialog; the panel gets the colour.
TWizardFrame BuildWizardFrame(QDialog* dialog, const QString& heading,
                              const QColor& panelColour = QColor(19, 41, 85));

void SetPanelColour(QWidget* panel, const QColor& colour);

// A wizard on the frame with its page stepping: the pages in a stack without a tab strip
// ("PageControl1"), "< Zpět" ("Button3") before "Ok", and for the page shown its heading,
// "< Zpět" enabled after the first page and "Ok" reading "Další >" or, on the last page,
// "Dokončit". A wizard dialog derives from it beside its dialog class; the headings and the
// page names are the dialog's own.
struct TWizard {
    QWidget* Panel2 = nullptr;
    QLabel* Image1 = nullptr; // the side picture
    QLabel* Label1 = nullptr; // the page's heading
    QStackedWidget* PageControl1 = nullptr;
    std::vector<QWidget*> Pages;    // in page order
    QPushButton* Button3 = nullptr; // "< Zpět"
    QPushButton* Button2 = nullptr; // "Další >" / "Dokončit"
    QPushButton* Button1 = nullptr; // "Storno"

    int ActivePage() const;
    // Shows the page (kept within the pages) with its heading and the buttons for it.
    void ShowPage(int Index) const;
    // "Ok" reads "Dokončit": the next click finishes the wizard.
    bool Finishing() const;

    std::span<const char* const> Headings;
};

// Lays the frame out on the dialog with a page for each heading, the first heading shown and
// "Ok" reading "Další >"; the frame is given back for what the dialog adds to it.
TWizardFrame BuildWizard(QDialog* dialog, TWizard& wizard, std::span<const char* const> headings,
                         std::span<const char* const> pageNames);

// A plain-text label that wraps its lines.
QLabel* WrappedLabel(const QString& name, const QString& text, QWidget* parent);

// Puts one of the pictures that the main window keeps hidden for its dialogs (its label "Image4",
// or the one named) into the image, where the main window has one with a picture.
void ShowMainWindowPicture(QLabel* image, const char* picture = "Image4");
