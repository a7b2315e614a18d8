/*
 * Edits a two-level tree of distributions and their routes, both kept in one table where idklic
 * links a route to its distribution. LoadTree fills the nodes and records each row's key and name;
 * adding, renaming and deleting then change just the tree. Save compares the tree with what was
 * recorded, writes the differences in one transaction and reloads. LoadedKeys ties the two ends
 * together: a key in it without a node in the tree means that the user deleted the row. Every
 * change of selection passes through UpdateButtons, which allows the actions that fit the selected
 * level.
 */
#include "vexmain/engine/ui/TOTForm.h"

#include "vexmain/engine/ui/engineuidata.h"
#include "vexmain/database/TADODataSetsList.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/engine/ui/widgetparts.h"

#include "platform/ado/Error.h"
#include "platform/win/MessageBox.h"

#include <QHBoxLayout>
#include <QSet>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace vx::win;
using vx::engineui::TEditDataSet;
using vx::engineui::TFirmTransaction;

namespace {

// Loading and saving share this handle: Save also uses it to fetch, from the common list, the
// dataset that its editing object has opened.
const QString TableHandle = QStringLiteral("OpenOT");
const QString TableQuery = QStringLiteral("select * from ot order by klic");
// What a node of the tree holds besides its text: the key of its row (0 for a node not yet
// saved) and its name as read.
constexpr int RouteKeyRole = Qt::UserRole;
// Stays at the name as read while in-place editing changes the node's text, so a difference
// between the two marks a rename.
constexpr int RouteNameRole = Qt::UserRole + 1;

} // namespace

TOTForm::TOTForm(QWidget* Parent) : TMdiWindow(Parent, TOutside::Ignored)
{
    setObjectName(QStringLiteral("OTForm"));
    SetHelpContext(this, HelpFavouriteRoutes);
    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("Panel1"));
    SpeedButton4 = MakeButton(band, "SpeedButton4", QStringLiteral("Zavřít"),
                              QStringLiteral("Zavřít agendu..."), QStyle::SP_DialogCloseButton);
    SpeedButton5 =
        MakeButton(band, "SpeedButton5", QStringLiteral("Tisk..."), QString(), QStyle::SP_FileIcon);
    SpeedButton5->setEnabled(false);
    auto* bandLayout = new QVBoxLayout(band);
    bandLayout->addWidget(SpeedButton4);
    bandLayout->addWidget(SpeedButton5);
    bandLayout->addStretch(1);

    auto* coolBar = new QToolBar(this);
    coolBar->setObjectName(QStringLiteral("CoolBar1"));
    const QString insert = QStringLiteral("Vloží novou položku.");
    const QString remove = QStringLiteral("Smaže aktuální položku.");
    SpeedButton1 = MakeButton(coolBar, "SpeedButton1", QStringLiteral("Vložit rozvoz"), insert,
                              QStyle::SP_FileDialogNewFolder);
    SpeedButton2 =
        MakeButton(coolBar, "SpeedButton2", QStringLiteral("Smazat rozvoz"), remove, QStyle::SP_TrashIcon);
    SpeedButton3 = MakeButton(coolBar, "SpeedButton3", QStringLiteral("Uložit"),
                              QStringLiteral("Uloží změny."), QStyle::SP_DialogSaveButton);
    SpeedButton6 =
        MakeButton(coolBar, "SpeedButton6", QStringLiteral("Vložit trasu"), insert, QStyle::SP_FileIcon);
    SpeedButton7 =
        MakeButton(coolBar, "SpeedButton7", QStringLiteral("Smazat trasu"), remove, QStyle::SP_TrashIcon);
    SpeedButton8 =
        MakeButton(coolBar, "SpeedButton8", QStringLiteral("Obnovit"), QString(), QStyle::SP_BrowserReload);
    for (QToolButton* button :
         {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton6, SpeedButton7, SpeedButton8})
        coolBar->addWidget(button);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TreeView1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::SelectedClicked);

    auto* right = new QVBoxLayout;
    right->addWidget(coolBar);
    right->addWidget(TreeView1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(band);
    layout->addLayout(right, 1);

    connect(SpeedButton1, &QToolButton::clicked, this, &TOTForm::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TOTForm::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TOTForm::SpeedButton3Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &TOTForm::SpeedButton6Click);
    connect(SpeedButton7, &QToolButton::clicked, this, &TOTForm::SpeedButton7Click);
    connect(SpeedButton8, &QToolButton::clicked, this, &TOTForm::SpeedButton8Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TOTForm::SpeedButton4Click);
    // Both signals are needed, because SelectedNode depends on the current item and on its being
    // selected, and either can change without the other.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, &TOTForm::UpdateButtons);
    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, &TOTForm::UpdateButtons);
    UpdateButtons();
}

TOTForm::~TOTForm() = default;

// Sets no key, so NodeKey reads 0 and Save takes the node for a new one. A null Parent makes a
// distribution at the top level, otherwise the node becomes a route.
QTreeWidgetItem* TOTForm::AddNode(QTreeWidgetItem* Parent, const QString& Name)
{
    auto* node = Parent ? new QTreeWidgetItem(Parent, {Name}) : new QTreeWidgetItem(TreeView1, {Name});
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    node->setIcon(0, style()->standardIcon(Parent ? QStyle::SP_FileIcon : QStyle::SP_DirIcon));
    return node;
}

QTreeWidgetItem* TOTForm::AddRowNode(QTreeWidgetItem* Parent, int Key, const QString& Name)
{
    QTreeWidgetItem* node = AddNode(Parent, Name);
    node->setData(0, RouteKeyRole, Key);
    node->setData(0, RouteNameRole, Name);
    // Save takes a key recorded here that has no node any more for a deletion.
    LoadedKeys.insert(Key);
    return node;
}

QTreeWidgetItem* TOTForm::SelectedNode() const
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    // The tree can keep a current item after its selection was cleared; such an item counts as
    // none, so that nothing unmarked is deleted.
    return node && node->isSelected() ? node : nullptr;
}

// Drops all unsaved edits. The keys must be cleared along with the nodes: one left over from an
// earlier load, whose row is no longer read, would look like a deletion by the user at the next
// Save.
void TOTForm::Refresh()
{
    TreeView1->clear();
    LoadedKeys.clear();
    LoadTree();
}

void TOTForm::LoadTree()
{
    // The distributions are collected first and the lookup is closed at the end of the block,
    // before LoadRoutes opens the same handle with another filter.
    QList<QPair<QTreeWidgetItem*, int>> distributions;
    {
        TLookupDataSet rows(TableHandle, TableQuery);
        rows.SetFilter(QStringLiteral("idklic=0"));
        rows.ForEachRow([&] {
            const int key = rows.Integer(QStringLiteral("klic"));
            distributions.append({AddRowNode(nullptr, key, rows.Text(QStringLiteral("nazev"))), key});
        });
    }
    for (const auto& [node, key] : distributions) {
        LoadRoutes(node, key);
        node->setExpanded(true);
    }
    UpdateButtons();
}

void TOTForm::LoadRoutes(QTreeWidgetItem* Node, int Key)
{
    TLookupDataSet rows(TableHandle, TableQuery);
    rows.SetFilter(QStringLiteral("idklic=") + QString::number(Key));
    rows.ForEachRow(
        [&] { AddRowNode(Node, rows.Integer(QStringLiteral("klic")), rows.Text(QStringLiteral("nazev"))); });
}

namespace {

int NodeKey(const QTreeWidgetItem* Node)
{
    // A node without the role gives an invalid variant, which toInt turns into 0, the mark of a
    // new node.
    return Node->data(0, RouteKeyRole).toInt();
}

bool Renamed(const QTreeWidgetItem* Node)
{
    // New nodes are excluded by the key test; they have no recorded name and would otherwise all
    // count as renamed.
    return NodeKey(Node) > 0 && Node->text(0) != Node->data(0, RouteNameRole).toString();
}

// The dataset's row of the key; false when there is none.
bool GoToRow(TADODataSet& Rows, int Key)
{
    // Scans from the first row and leaves the dataset on the match, which is the row that a
    // following edit or deleteRecord acts on. After false the dataset stands at its end.
    const int klic = Rows.requireField(QStringLiteral("klic"));
    for (Rows.first(); !Rows.eof(); Rows.next())
        if (Rows.value(klic).toInt() == Key)
            return true;
    return false;
}

} // namespace

// Works in a fixed order: deletions, then distributions with their routes, then routes left
// without a distribution, then the commit. On failure it returns before Refresh, so the tree keeps
// the user's edits and the save can be tried again.
bool TOTForm::Save()
{
    // Only what the user changed since the tree was read goes in, so that another planner's
    // routes saved meanwhile stay: the rows of deleted nodes go, renamed nodes are written while
    // their rows still hold the names read, new nodes are added. A name another planner changed
    // too keeps the stored one and is told; a node whose row another planner deleted stays gone
    // unless the user changed it or added a route to it (it is then added anew). Routes whose
    // distribution no longer exists go.
    bool saved = false;
    QString why;
    QStringList refused;
    {
        TFirmTransaction transaction;
        if (transaction.Started()) {
            TEditDataSet table(TableHandle, TableQuery);
            // Stays null when the table did not open or the data layer is absent. The throw below
            // then sends that case through the same handler as a failed write.
            TADODataSet* rows = table.Opened() && MainManager && MainManager->DataVexlor->DataSetsList
                                    ? MainManager->DataVexlor->DataSetsList->GetDataSet(TableHandle)
                                    : nullptr;
            try {
                if (!rows)
                    throw vx::ado::Error(vx::engineui::DataLayerMessage());
                const auto insert = [&](int Parent, const QString& Name) {
                    rows->insert();
                    rows->setValue(QStringLiteral("idklic"), Parent);
                    rows->setValue(QStringLiteral("nazev"), Name);
                    rows->post();
                    // The key of the posted row itself: on a shared server the last row by key
                    // may be another planner's.
                    return rows->value(QStringLiteral("klic")).toInt();
                };
                // A renamed node's row, or false when it is gone.
                const auto rename = [&](const QTreeWidgetItem* Node) {
                    if (!GoToRow(*rows, NodeKey(Node)))
                        return false;
                    // The row is identified by its key together with the name as read, so a name
                    // changed meanwhile by someone else surfaces as a RowConflict from post.
                    rows->edit({{QStringLiteral("klic"), NodeKey(Node)},
                                {QStringLiteral("nazev"), Node->data(0, RouteNameRole)}});
                    rows->setValue(QStringLiteral("nazev"), Node->text(0));
                    try {
                        rows->post();
                    } catch (const vx::ado::RowConflict& e) {
                        // The pending edit has to be dropped before the dataset is used again. A
                        // vanished row returns false, so the caller may add the node anew; a name
                        // conflict is noted and returns true, because the row exists and must not
                        // be inserted a second time.
                        rows->cancel();
                        if (e.gone())
                            return false;
                        refused << e.message();
                    }
                    return true;
                };
                QSet<int> kept;
                for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
                    const QTreeWidgetItem* node = TreeView1->topLevelItem(i);
                    kept.insert(NodeKey(node));
                    for (int j = 0; j < node->childCount(); ++j)
                        kept.insert(NodeKey(node->child(j)));
                }
                // With keys 1, 2 and 3 loaded and nodes for 1 and 3 left, row 2 is deleted.
                // Deleting a distribution node destroys its child nodes too, so the rows of its
                // routes go in this same pass. A row that is already gone is skipped.
                for (const int key : LoadedKeys)
                    if (!kept.contains(key) && GoToRow(*rows, key))
                        rows->deleteRecord();
                for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
                    const QTreeWidgetItem* node = TreeView1->topLevelItem(i);
                    int key = NodeKey(node);
                    bool anew = key == 0;
                    if (!anew) {
                        // Any new or renamed route counts as a change of the distribution, so that
                        // a distribution deleted elsewhere is brought back when the user has
                        // worked in it.
                        bool changed = Renamed(node);
                        for (int j = 0; !changed && j < node->childCount(); ++j)
                            changed = NodeKey(node->child(j)) == 0 || Renamed(node->child(j));
                        const bool present = Renamed(node) ? rename(node) : GoToRow(*rows, key);
                        if (!present && !changed)
                            continue;
                        anew = !present;
                    }
                    if (anew)
                        key = insert(0, node->text(0));
                    for (int j = 0; j < node->childCount(); ++j) {
                        const QTreeWidgetItem* route = node->child(j);
                        // Done with a route that has a row under an existing distribution and is
                        // either unchanged or successfully renamed. An unchanged route whose row
                        // was deleted elsewhere also ends here and stays gone.
                        if (!anew && NodeKey(route) > 0 && (!Renamed(route) || rename(route)))
                            continue;
                        // When the distribution was added anew, all its routes are inserted under
                        // the new key; rows still pointing to the old key are removed by the
                        // orphan pass below.
                        if (anew || NodeKey(route) == 0 || Renamed(route))
                            insert(key, route->text(0));
                    }
                }
                // Routes of no distribution (never shown).
                QSet<int> distributions;
                const int idklic = rows->requireField(QStringLiteral("idklic"));
                const int klic = rows->requireField(QStringLiteral("klic"));
                for (rows->first(); !rows->eof(); rows->next())
                    if (!rows->isNull(idklic) && rows->value(idklic).toInt() == 0)
                        distributions.insert(rows->value(klic).toInt());
                // The keys are gathered first and deleted afterwards, because GoToRow and
                // deleteRecord move the cursor that this scan relies on.
                QList<int> orphans;
                for (rows->first(); !rows->eof(); rows->next())
                    if (rows->isNull(idklic) || (rows->value(idklic).toInt() != 0 &&
                                                 !distributions.contains(rows->value(idklic).toInt())))
                        orphans << rows->value(klic).toInt();
                for (const int key : orphans)
                    if (GoToRow(*rows, key))
                        rows->deleteRecord();
                saved = true;
            } catch (const vx::ado::Error& e) {
                why = e.message();
                if (rows)
                    rows->cancel();
            }
            // Success needs both: all steps finished without an error, and the commit itself went
            // through.
            saved = saved && transaction.Commit();
        }
        // No exception was caught, so the transaction either did not start or failed to commit,
        // and its own error text is used.
        if (!saved && why.isEmpty())
            why = transaction.Error;
    }
    if (!saved) {
        QString text =
            QStringLiteral("Oblíbené trasy se nepodařilo uložit, uložené trasy zůstaly beze změny.");
        if (!why.isEmpty())
            text += QLatin1Char('\n') + why;
        messageBox(this, text, CaptionError, MB_OK | MB_ICONERROR);
        return false;
    }
    // Reloading gives the new nodes their keys and the renamed ones their new recorded names.
    // Without it a second Save would insert the same new nodes again.
    Refresh();
    if (!refused.isEmpty())
        messageBox(this,
                   refused.join(QLatin1Char('\n')) +
                       QStringLiteral("\nOstatní změny jsou uloženy; okno ukazuje oblíbené trasy, jak "
                                      "jsou uloženy nyní."),
                   CaptionError, MB_OK | MB_ICONERROR);
    return true;
}

void TOTForm::UpdateButtons()
{
    const QTreeWidgetItem* node = SelectedNode();
    const bool distribution = node && !node->parent();
    SpeedButton2->setEnabled(distribution);
    SpeedButton6->setEnabled(distribution);
    SpeedButton7->setEnabled(node && node->parent());
}

void TOTForm::SpeedButton1Click()
{
    AddNode(nullptr, QStringLiteral("rozvoz"));
    UpdateButtons();
}

void TOTForm::SpeedButton2Click()
{
    // Deleting the item takes it and its routes out of the tree at once; their rows stay in the
    // table until Save.
    if (QTreeWidgetItem* node = SelectedNode(); node && !node->parent())
        delete node;
    UpdateButtons();
}

void TOTForm::SpeedButton3Click()
{
    Save();
}

void TOTForm::SpeedButton6Click()
{
    QTreeWidgetItem* node = SelectedNode();
    // A route cannot hold further routes: LoadTree and Save both handle exactly two levels.
    if (!node || node->parent())
        return;
    AddNode(node, QStringLiteral("Trasa"));
    node->setExpanded(true);
}

void TOTForm::SpeedButton7Click()
{
    if (QTreeWidgetItem* node = SelectedNode(); node && node->parent())
        delete node;
    UpdateButtons();
}

void TOTForm::SpeedButton8Click()
{
    // Reads the table again without asking, so unsaved edits are lost.
    Refresh();
}

void TOTForm::SpeedButton4Click()
{
    // When hosted in an MDI sub-window, that frame is closed rather than this widget alone, which
    // would leave an empty frame behind.
    if (SubWindow)
        SubWindow->close();
    else
        close();
}

void TOTForm::FormActivate()
{
    // Without a controller there is no title, menu or status line to set.
    TInOutManager* io = Controller();
    if (!io)
        return;
    io->SetAgendaTitle(QStringLiteral("Oblíbené trasy"));
    io->SetMenuForAgenda(QStringLiteral("Oblíbené"));
    io->SetStatusText(2, QStringLiteral("-1"));
}
