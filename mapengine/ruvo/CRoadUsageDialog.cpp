/*
 * Edits how far from either end of a route each road class may be used. The constructor copies
 * names and distances from the roads array into a two-column list, and from then on the list's
 * texts are the working copy. OnEndLabelEdit() vets a single cell, while accept() parses the rows,
 * compares them with each other and only then writes to the array. Row i stands for element i
 * throughout, so the rows must keep the array's order.
 */
#include "mapengine/ruvo/CRoadUsageDialog.h"

#include "mapengine/routes/CRoadsArray.h"
#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/CToolTipPropertyPage.h"
#include "mapengine/ruvo/RoutingStrings.h"
#include "mapengine/ruvo/numbertext.h"
#include "platform/win/HelpWindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace {

// As the greatest 32-bit value it also sorts above any real distance, which the order check in
// accept() relies on.
constexpr std::uint32_t Unlimited = 0xFFFFFFFF;
constexpr unsigned ErrorFlags = 0x12010;

} // namespace

// The array is kept by pointer and must outlive the dialog; with null the list simply stays empty.
CRoadUsageDialog::CRoadUsageDialog(CRoadsArray* roads, QWidget* parent)
    : QDialog(parent), m_pRoads(roads), m_pList(new CEditListCtrl(this))
{
    setObjectName(QStringLiteral("2031"));
    setWindowTitle(QStringLiteral("Nastavení pro odborníky"));
    m_pList->setObjectName(QStringLiteral("2062"));
    auto* note =
        new QLabel(QStringLiteral("Typy silnic jsou řazeny od nejdůležitější k nejméně důležité. Maximální "
                                  "vzdálenost určuje vzdálenost od startu nebo cíle trasy, kdy mohou být "
                                  "úseky tohoto typu použity."),
                   this);
    note->setWordWrap(true);
    auto button = [this](int id, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::number(id));
        // Buttons in a QDialog are auto-default, so without this Enter could press one of them.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* presets = button(2064, QStringLiteral("Přednastavené hodnoty"));
    QPushButton* ok = button(1, QStringLiteral("OK"));
    QPushButton* cancel = button(2, RoutingString(IDS_CANCEL));
    QPushButton* help = button(9, RoutingString(IDS_HELP));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Použití typů silnic"), this), 0, 0);
    layout->addWidget(m_pList, 1, 0, 4, 1);
    layout->addWidget(ok, 1, 1);
    layout->addWidget(cancel, 2, 1);
    layout->addWidget(help, 3, 1, Qt::AlignTop);
    layout->addWidget(note, 5, 0);
    layout->addWidget(presets, 5, 1, Qt::AlignBottom);
    connect(ok, &QPushButton::clicked, this, &CRoadUsageDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CRoadUsageDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { RoutingApp().ShowHelp(2031); });
    vx::win::bindHelpKey(this, help);
    connect(presets, &QPushButton::clicked, this, &CRoadUsageDialog::OnPresets);
    SetControlTips(this);

    m_pList->InsertColumn(0, RoutingString(IDS_ROAD_TYPE), 0, 140);
    m_pList->InsertColumn(1, RoutingString(IDS_MAX_DISTANCE), 0, 120);
    for (std::uint32_t i = 0; m_pRoads && i < m_pRoads->GetSize(); ++i) {
        const TRoadsArrayItem& road = m_pRoads->GetAt(i);
        m_pList->InsertItem(int(i), road.m_Name);
        // The class code travels with the row, but accept() matches rows to elements by position.
        m_pList->SetItemData(int(i), std::intptr_t(road.m_Code));
        m_pList->SetItemText(int(i), 1, DistanceText(road.m_MaxDistance));
    }
    resize(std::max(sizeHint().width(), 460), std::max(sizeHint().height(), 260));
}

QString CRoadUsageDialog::DistanceText(std::uint32_t metres)
{
    // Whole kilometres, rounded down: 12999 m shows as 12.
    return metres == Unlimited ? QString() : QString::number(metres / 1000);
}

void CRoadUsageDialog::OnPresets()
{
    for (std::uint32_t i = 0; m_pRoads && i < m_pRoads->GetSize(); ++i)
        m_pList->SetItemText(int(i), 1, DistanceText(m_pRoads->GetAt(i).m_NetworkMaxDistance));
}

void CRoadUsageDialog::accept()
{
    const int rows = m_pList->GetItemCount();
    std::vector<std::uint32_t> distances;
    // Starting at the greatest value lets the first row hold anything.
    std::uint32_t above = Unlimited;
    for (int row = 0; row < rows; ++row) {
        const QString text = m_pList->GetItemText(row, 1).trimmed();
        int kilometres = 0;
        std::uint32_t value = Unlimited;
        if (!text.isEmpty())
            value = ScanWhole(text, &kilometres) ? std::uint32_t(kilometres) : 0;
        // Distances may stay equal or shrink down the list: 100, 50, 50 passes, while 50, 100 is
        // refused, and so is 50 followed by an empty cell. Returning here keeps the dialog open
        // with the array untouched.
        if (value > above) {
            RoutingApp().MessageBox(IDS_BAD_DISTANCE_ORDER, IDS_CAPTION_ERROR, ErrorFlags);
            return;
        }
        above = value;
        // Beyond what metres can hold the class stays limited, at the largest distance.
        distances.push_back(value == Unlimited ? Unlimited
                                               : std::uint32_t(std::min<std::uint64_t>(
                                                     std::uint64_t(value) * 1000u, Unlimited - 1)));
    }
    for (std::uint32_t i = 0; m_pRoads && i < m_pRoads->GetSize() && i < distances.size(); ++i)
        m_pRoads->ElementAt(i).m_MaxDistance = distances[i];
    QDialog::accept();
}

int CRoadUsageDialog::OnAskEditType(CEditListCtrl*, int, int column)
{
    return column == 1 ? EditTypeEdit : EditTypeNone;
}

// An empty cell passes because it means unlimited. The order between rows is left to accept(),
// since changing several rows one after another can pass through orders that are not yet valid.
bool CRoadUsageDialog::OnEndLabelEdit(CEditListCtrl*, const TListEditNotice& notice)
{
    if (!notice.m_Text)
        return false;
    if (notice.m_Column != 1 || notice.m_Text->trimmed().isEmpty())
        return true;
    double distance = 0;
    if (ScanReal(*notice.m_Text, &distance) && distance > 0)
        return true;
    RoutingApp().MessageBox(IDS_BAD_MAX_DISTANCE, IDS_CAPTION_ERROR, ErrorFlags);
    return false;
}
