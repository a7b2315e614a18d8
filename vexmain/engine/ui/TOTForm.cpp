#include "vexmain/engine/ui/TOTForm.h"

#include "vexmain/engine/ui/engineuidata.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/engine/ui/widgetparts.h"

#include "platform/win/MessageBox.h"

#include <QHBoxLayout>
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

const QString TableHandle = QStringLiteral("OpenOT");
const QString TableQuery = QStringLiteral("select * from ot");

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
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, &TOTForm::UpdateButtons);
    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, &TOTForm::UpdateButtons);
    UpdateButtons();
}

TOTForm::~TOTForm() = default;

QTreeWidgetItem* TOTForm::AddNode(QTreeWidgetItem* Parent, const QString& Name)
{
    auto* node = Parent ? new QTreeWidgetItem(Parent, {Name}) : new QTreeWidgetItem(TreeView1, {Name});
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    node->setIcon(0, style()->standardIcon(Parent ? QStyle::SP_FileIcon : QStyle::SP_DirIcon));
    return node;
}

QTreeWidgetItem* TOTForm::SelectedNode() const
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    return node && node->isSelected() ? node : nullptr;
}

void TOTForm::Refresh()
{
    TreeView1->clear();
    LoadTree();
}

void TOTForm::LoadTree()
{
    QList<QPair<QTreeWidgetItem*, int>> distributions;
    {
        TLookupDataSet rows(TableHandle, TableQuery);
        rows.SetFilter(QStringLiteral("idklic=0"));
        rows.ForEachRow([&] {
            distributions.append(
                {AddNode(nullptr, rows.Text(QStringLiteral("nazev"))), rows.Integer(QStringLiteral("klic"))});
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
    rows.ForEachRow([&] { AddNode(Node, rows.Text(QStringLiteral("nazev"))); });
}

bool TOTForm::Save()
{
    bool saved = false;
    QString why;
    {
        TFirmTransaction transaction;
        if (transaction.Started()) {
            TEditDataSet rows(TableHandle, TableQuery);
            saved = rows.Opened() && rows.DeleteAllRows();
            for (int i = 0; saved && i < TreeView1->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* node = TreeView1->topLevelItem(i);
                // The key of the posted row itself: on a shared server the last row by key may
                // be another planner's.
                const int key =
                    rows.InsertRow({{QStringLiteral("idklic"), 0}, {QStringLiteral("nazev"), node->text(0)}});
                saved = key > 0;
                for (int j = 0; saved && j < node->childCount(); ++j)
                    saved = rows.InsertRow({{QStringLiteral("idklic"), key},
                                            {QStringLiteral("nazev"), node->child(j)->text(0)}}) > 0;
            }
            if (!saved)
                why = vx::engineui::DataLayerMessage();
            saved = saved && transaction.Commit();
        }
        if (!saved && why.isEmpty())
            why = transaction.Error;
    }
    if (!saved) {
        QString text =
            QStringLiteral("Oblíbené trasy se nepodařilo uložit, uložené trasy zůstaly beze změny.");
        if (!why.isEmpty())
            text += QLatin1Char('\n') + why;
        messageBox(this, text, CaptionError, MB_OK | MB_ICONERROR);
    }
    return saved;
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
    Refresh();
}

void TOTForm::SpeedButton4Click()
{
    if (SubWindow)
        SubWindow->close();
    else
        close();
}

void TOTForm::FormActivate()
{
    TInOutManager* io = Controller();
    if (!io)
        return;
    io->SetAgendaTitle(QStringLiteral("Oblíbené trasy"));
    io->SetMenuForAgenda(QStringLiteral("Oblíbené"));
    io->SetStatusText(2, QStringLiteral("-1"));
}
