#include "vexmain/shell/TVydledavaniDlg.h"

#include "vexmain/database/TObec.h"
#include "vexmain/shell/TDistributionWindowLink.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/helptopics.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// A combo box that asks for its items when it drops down empty. The items may take a wait that
// lets the user interface run (and close the window), so the drop-down is run afterwards, from
// the event loop, and only while the box still exists.
class DropDownCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> OnDropDown;

    void showPopup() override
    {
        if (count() > 0 || !OnDropDown) {
            QComboBox::showPopup();
            return;
        }
        QTimer::singleShot(0, this, [this] {
            QPointer<DropDownCombo> self(this);
            OnDropDown();
            if (self && count() > 0)
                QComboBox::showPopup();
        });
    }
};

} // namespace

TVydledavaniDlg::TVydledavaniDlg(TInOutManager* inOut, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), InOut(inOut)
{
    setObjectName(QStringLiteral("VydledavaniDlg"));
    setWindowTitle(QStringLiteral("Vyhledání"));
    SetHelpContext(this, HelpMapMenu);
    auto* combo = new DropDownCombo(this);
    combo->OnDropDown = [this] { ComboBox1DropDown(); };
    ComboBox1 = combo;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMaxVisibleItems(20);
    ComboBox1->installEventFilter(this);
    Button1 = new QPushButton(QStringLiteral("+"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setToolTip(QStringLiteral("Vloží obec jako požadavek na rozvoz"));
    Button1->setFixedWidth(Button1->sizeHint().height());
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(ComboBox1, 1);
    layout->addWidget(Button1);
    setFixedSize(360, sizeHint().height());

    connect(ComboBox1, &QComboBox::activated, this, &TVydledavaniDlg::ComboBox1Change);
    connect(Button1, &QPushButton::clicked, this, &TVydledavaniDlg::Button1Click);
}

void TVydledavaniDlg::Open(QWidget* distributionWindow)
{
    show();
    DistributionWindow = distributionWindow;
    Link = dynamic_cast<TDistributionWindowLink*>(distributionWindow);
    if (Link)
        move(Link->WindowLeft() + Link->WindowWidth() - width() - 10, Link->WindowTop() + 100);
}

TDistributionWindowLink* TVydledavaniDlg::Window() const
{
    return DistributionWindow ? Link : nullptr;
}

void TVydledavaniDlg::ComboBox1DropDown()
{
    if (ComboBox1->count() > 0 || !InOut || !InOut->MunicipalityComboFiller)
        return;
    // The filler waits for the loader; the window may be closed meanwhile, so it fills a box of
    // its own. Its labels come in Czech order.
    QPointer<TVydledavaniDlg> self(this);
    QComboBox labels;
    InOut->MunicipalityComboFiller(&labels);
    if (!self || ComboBox1->count() > 0)
        return;
    QStringList items;
    items.reserve(labels.count());
    for (int i = 0; i < labels.count(); ++i)
        items.append(labels.itemText(i));
    ComboBox1->addItems(items);
    ComboBox1->setCurrentIndex(-1);
}

TObec* TVydledavaniDlg::ChosenMunicipality() const
{
    if (!InOut || !InOut->MunicipalityFinder)
        return nullptr;
    return InOut->MunicipalityFinder(ComboBox1->currentText());
}

void TVydledavaniDlg::ComboBox1Change()
{
    // The lookup may wait for the list; the window is asked for afterwards.
    const TObec* town = ChosenMunicipality();
    TDistributionWindowLink* window = Window();
    if (!window)
        return;
    if (!town)
        window->ObjectDelete(SearchMarker);
    else if (!town->X.isEmpty() && !town->Y.isEmpty())
        window->PlaceMapObject(town->X, town->Y, SearchMarker, town->Nazev, 0, 0, 0);
}

void TVydledavaniDlg::Button1Click()
{
    const TObec* town = ChosenMunicipality();
    TDistributionWindowLink* window = Window();
    if (!window || !town || town->X.isEmpty() || town->Y.isEmpty())
        return;
    // The city atlas lists streets.
    if (InOut && InOut->PrahaAtlas)
        window->AddRequest(QStringLiteral(" "), QString(), town->Nazev, QStringLiteral("nová firma"), town->X,
                           town->Y, town->PSC, QStringLiteral("-1"), QStringLiteral("-1"));
    else
        window->AddRequest(town->Nazev, town->Nazev, QString(), QStringLiteral("nová firma"), town->X,
                           town->Y, town->PSC, QStringLiteral("-1"), QStringLiteral("-1"));
    window->SetMapRefresh(true);
    window->FillRequestList(0);
    window->StartRefreshTimer();
}

bool TVydledavaniDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ComboBox1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Button1Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
