/*
 * Lists stored distributions with their routes in a tree and hands on the key of the node the user
 * confirms. Execute reloads the tree, then either runs modally and returns the key through its two
 * references, or shows the window as a navigator and returns at once. LoadDistributions builds the
 * plan nodes and passes them by key to LoadRoutes, which hangs the routes under them.
 * TreeView1Change enables the confirming button only for the requested level, and
 * SpeedButton1Click relies on that state. In navigator mode the key goes to the LoadDistribution
 * callback instead.
 */
#include "vexmain/engine/ui/TVyberTrasDlg.h"

#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/shell/shellservices.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/shell/listroles.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

namespace {

// Route nodes carry their distribution's key too, so the key cannot tell the two kinds apart; this
// role does.
constexpr int LevelRole = Qt::UserRole + 1; // 0 distribution, 1 route

// The month of a stored date-time; 0 without a value.
int MonthOf(const QVariant& Value)
{
    return Value.isNull() ? 0 : Value.toDateTime().date().month();
}

} // namespace

TVyberTrasDlg::TVyberTrasDlg(QWidget* Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("VyberTrasDlg"));
    setWindowTitle(QStringLiteral("Výběr trasy"));
    SetHelpContext(this, HelpPlanFile);
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(360, 420);

    auto* monthLabel = new QLabel(QStringLiteral("Datum změny"), this);
    monthLabel->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The index is the month number LoadDistributions expects: 0 for no month filter, 1 for leden
    // up to 12 for prosinec, so the order must stay.
    ComboBox1->addItems({QStringLiteral("<rok>"), QStringLiteral("leden"), QStringLiteral("únor"),
                         QStringLiteral("březen"), QStringLiteral("duben"), QStringLiteral("květen"),
                         QStringLiteral("červen"), QStringLiteral("červenec"), QStringLiteral("srpen"),
                         QStringLiteral("září"), QStringLiteral("říjen"), QStringLiteral("listopad"),
                         QStringLiteral("prosinec")});
    ComboBox1->setMaxVisibleItems(13);
    ComboBox1->setCurrentIndex(-1);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SpeedButton1 = new QPushButton(QStringLiteral("Vložit"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setEnabled(false);
    SpeedButton2 = new QPushButton(QStringLiteral("Zavřít"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(monthLabel, 0, 0);
    grid->addWidget(ComboBox1, 0, 1, 1, 2);
    grid->addWidget(TreeView1, 1, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->addWidget(SpeedButton1, 2, 1);
    grid->addWidget(SpeedButton2, 2, 2);

    connect(SpeedButton1, &QPushButton::clicked, this, &TVyberTrasDlg::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TVyberTrasDlg::SpeedButton2Click);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, &TVyberTrasDlg::TreeView1Change);
    // Current item and selection can change separately, and the handler looks at both.
    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, &TVyberTrasDlg::TreeView1Change);
    // activated comes only from the user's choice, so setting the index in code does not reload
    // the tree.
    connect(ComboBox1, &QComboBox::activated, this, &TVyberTrasDlg::ComboBox1Change);
}

TVyberTrasDlg::~TVyberTrasDlg() = default;

QString TVyberTrasDlg::RouteText(const QString& Name, const QString& Car, int Metres)
{
    // Integer division drops the started kilometre: 12999 m shows as 12km.
    return Name + QStringLiteral(" - ") + Car + QStringLiteral("  ") + QString::number(Metres / 1000) +
           QStringLiteral("km");
}

bool TVyberTrasDlg::Execute(int& First, int& Second, bool Level, bool Modal, bool OpenMode)
{
    return Execute(First, Second, Level, Modal, OpenMode, nullptr);
}

bool TVyberTrasDlg::Execute(int& First, int& Second, bool Level, bool Modal, bool OpenMode, QWidget* Window)
{
    OkFlag = false;
    DistributionWindow = Window;
    DistributionLevel = Level;
    LoadDistributions(0);
    if (OpenMode) {
        SpeedButton1->setText(QStringLiteral("Otevřít"));
        setWindowTitle(QStringLiteral("Otevřít rozvoz"));
    }
    if (!Modal) {
        Navigator = true;
        show();
        return false;
    }
    exec();
    if (OkFlag)
        if (const QTreeWidgetItem* node = TreeView1->currentItem()) {
            // Even a confirmed route yields its distribution's key, in both values, because
            // LoadRoutes stores that key in the route nodes.
            First = node->data(0, KeyRole).toInt();
            Second = First;
        }
    return OkFlag;
}

void TVyberTrasDlg::LoadDistributions(int Month)
{
    SpeedButton1->setEnabled(false);
    TreeView1->clear();
    // The plans and their routes are put together first and given to the tree at once: a tree
    // told of every item alone grows slower than its items.
    QList<QTreeWidgetItem*> listed;
    QHash<int, QTreeWidgetItem*> distributions;
    {
        const QIcon icon = style()->standardIcon(QStyle::SP_DirIcon);
        TLookupDataSet rows(QStringLiteral("OpenT"), QStringLiteral("select * from rozvoz"));
        rows.ForEachRow([&] {
            // Month 0 lets every plan through. The year is not compared: month 3 lists the plans
            // last changed in any March. A plan without a date gives 0 and drops out of every
            // single month's list.
            if (Month != 0 && MonthOf(rows.Field(QStringLiteral("datzmen"))) != Month)
                return;
            auto* node = new QTreeWidgetItem(QStringList{rows.Text(QStringLiteral("nazev"))});
            const int key = rows.Integer(QStringLiteral("klic"));
            node->setData(0, KeyRole, key);
            node->setData(0, LevelRole, 0);
            node->setIcon(0, icon);
            listed.append(node);
            distributions.insert(key, node);
        });
    }
    // Routes are attached while the plans are still outside the tree; with no plan listed the
    // query is spared.
    if (!distributions.isEmpty())
        LoadRoutes(distributions);
    TreeView1->addTopLevelItems(listed);
    // Whatever the refill did to the current node, the button waits for a new selection.
    SpeedButton1->setEnabled(false);
}

// The routes of every listed plan in one reading, each plan's in the order they were stored.
void TVyberTrasDlg::LoadRoutes(const QHash<int, QTreeWidgetItem*>& Distributions)
{
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    TLookupDataSet rows(QStringLiteral("OpenTT"),
                        QStringLiteral("select idrozvoz, name, car, m from roztrasy order by klic"));
    rows.ForEachRow([&] {
        const int key = rows.Integer(QStringLiteral("idrozvoz"));
        // A key that is not in the hash gives a null pointer, for instance when the month filter
        // left its plan out; the route is then skipped.
        QTreeWidgetItem* parent = Distributions.value(key);
        if (!parent)
            return;
        auto* node = new QTreeWidgetItem(
            parent, {RouteText(rows.Text(QStringLiteral("name")), rows.Text(QStringLiteral("car")),
                               rows.Integer(QStringLiteral("m")))});
        node->setData(0, KeyRole, key);
        node->setData(0, LevelRole, 1);
        node->setIcon(0, icon);
    });
}

void TVyberTrasDlg::SpeedButton1Click()
{
    const QTreeWidgetItem* node = TreeView1->currentItem();
    // The disabled button stands for a missing selection or a node of the wrong level, so a direct
    // call is refused as well.
    if (!node || !SpeedButton1->isEnabled())
        return;
    if (!Navigator) {
        OkFlag = true;
        accept();
        return;
    }
    if (!LoadDistribution) {
        vx::shell::ShowNotAvailable();
        return;
    }
    // The navigator stays open, so another distribution can be loaded afterwards.
    LoadDistribution(DistributionWindow, node->data(0, KeyRole).toInt());
}

void TVyberTrasDlg::SpeedButton2Click()
{
    // A navigator is not inside exec(), so it is only hidden; a modal run ends with OkFlag still
    // false.
    if (Navigator)
        hide();
    else
        reject();
}

void TVyberTrasDlg::TreeView1Change()
{
    const QTreeWidgetItem* node = TreeView1->currentItem();
    const bool selected = node && node->isSelected();
    const int level = selected ? node->data(0, LevelRole).toInt() : -1;
    SpeedButton1->setEnabled(selected && level == (DistributionLevel ? 0 : 1));
}

void TVyberTrasDlg::ComboBox1Change()
{
    // An index of -1, nothing chosen yet, becomes 0 and lists all plans.
    LoadDistributions(std::max(0, ComboBox1->currentIndex()));
}
