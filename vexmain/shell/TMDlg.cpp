/*
 * Shows a map in a window of its own and lets the user switch atlases from a list. The constructor
 * tries to make the map control and carries on without one when that fails, so the later methods
 * test the pointer first. Open fills the list, optionally selects a starting atlas and then shows
 * the window; after that, choices in the list drive the map.
 */
#include "vexmain/shell/TMDlg.h"
#include "vexmain/shell/helptopics.h"

#include "vexmain/database/TKartoviControl.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <exception>

TMDlg::TMDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MDlg"));
    setWindowTitle(QStringLiteral("Mapa"));
    SetHelpContext(this, HelpMapMenu);
    setSizeGripEnabled(true);
    resize(738, 442);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(8, 6, 8, 6);
    Label1 = new QLabel(QStringLiteral("Mapa"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(300);
    strip->addWidget(Label1);
    strip->addWidget(ComboBox1);
    strip->addStretch();
    layout->addLayout(strip);
    try {
        Control = TKartoviControl::Create(this);
    } catch (const std::exception&) {
        // A failure to make the control is not passed on: the window opens with its list strip but
        // no map.
        Control.reset();
    }
    // A non-owning view of Control, valid as long as this dialog.
    KartoviControl1 = Control.get();
    if (QWidget* map = KartoviControl1 ? KartoviControl1->Widget() : nullptr) {
        map->setObjectName(QStringLiteral("KartoviControl1"));
        layout->addWidget(map, 1);
    } else {
        // Takes the place of the map, so the strip stays at the top.
        layout->addStretch(1);
    }
    // The activated signal comes only from a choice by the user, so filling the list in Open does
    // not change the atlas.
    connect(ComboBox1, &QComboBox::activated, this, &TMDlg::ComboBox1Change);
}

// Defined here, where TKartoviControl is complete. The member Control is destroyed before the
// QDialog base deletes its child widgets, so the control goes while its widget still exists.
TMDlg::~TMDlg() = default;

void TMDlg::Open(const QString& atlas, const QString& dataVersion, bool modal)
{
    if (KartoviControl1) {
        KartoviControl1->GetInstalledMapsCombo(ComboBox1);
        bool number = false;
        const int version = dataVersion.trimmed().toInt(&number);
        // A version such as " 90 " is accepted as 90, while "abc" clears the number flag and
        // leaves the map as it was.
        if (!atlas.isEmpty() && !dataVersion.isEmpty() && number) {
            KartoviControl1->SetDataVersion(short(version));
            KartoviControl1->SetAtlas(atlas);
            KartoviControl1->SetZoom(1000);
        }
    }
    if (modal)
        exec();
    else
        show();
}

void TMDlg::ComboBox1Change()
{
    const QString entry = ComboBox1->currentText();
    const qsizetype open = entry.indexOf(QLatin1Char('['));
    const qsizetype close = entry.indexOf(QLatin1Char(']'));
    if (open < 0 || close < 0 || open > close || !KartoviControl1)
        return;
    // For "Mapa [CZ]" the brackets are at 5 and 8, so mid(6, 2) gives "CZ". The first bracket of
    // each kind counts.
    KartoviControl1->SetAtlas(entry.mid(open + 1, close - open - 1));
    KartoviControl1->SetZoom(1000);
}
