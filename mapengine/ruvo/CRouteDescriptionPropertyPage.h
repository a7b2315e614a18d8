#pragma once
// The page "Nalezené trasy" of the route property sheet (page 3): its activation runs the route
// computation of the current atlas and shows the found route's description tree in the tree list
// 2002. Without a user (the exports) the sheet's modal run ends with the route id.

#include "mapengine/ruvo/CToolTipPropertyPage.h"
#include "mapengine/ruvo/routeprint.h"

#include <vector>

class CDescriptionTree;
class CTreeListCtrl;
class CTreeListFrame;
struct TDescriptionItemData;
class QCheckBox;
class QMarginsF;
class QPainter;
class QPrinter;
class QRect;
class QSizeF;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;
class QTreeWidget;

class CRouteDescriptionPropertyPage : public CToolTipPropertyPage {
    Q_OBJECT
public:
    CRouteDescriptionPropertyPage();
    bool OnSetActive() override;
    void OnOK() override;
    // A section highlight that the map window still shows goes, and the route is drawn again.
    bool OnKillActive() override;
    void OnDestroy() override;
    // Copy (2003): the selected route's description text to the clipboard.
    void OnCommand(int id) override;
    // Computes the route and shows it; the route id or the computation's failure value.
    int OnComputeRoute();
    CTreeListFrame* TreeList() const { return m_pTree; }

    // The list of found routes (2006): selection, rename and delete.
    void FillRouteList();
    void OnRouteSelected();
    void UpdateRenameButton();
    void OnRenameRoute();
    void OnDeleteRoute();

    // The display mode (0 description, 1 summary) and the switch between them.
    int DisplayMode() const { return m_DisplayMode; }
    void ShowDescriptionMode();
    void ShowSummaryMode();
    // Refills the summary list (and shows the summary controls).
    void FillSummary();
    // The cost check boxes 2092, 2094, 2096 and 2056: the setting, the enabled controls, the summary.
    void OnCostSwitch(int id);
    // The money edits 2097 (timer 1) and 2095 (timer 2): 500 ms after the last change the value is
    // read and stored, or the page beeps.
    void OnMoneyEdited(int timer);
    void OnMoneyTimer(int timer);
    // The selected summary row's route id, or -1.
    int SelectedSummaryRoute() const;
    // The summary rows, each text followed by a tab, each row by a line end.
    QString SummaryText() const;

    // Print (2000): page setup (20 mm margins), then the summary or the description on the
    // printer as document "Kartovia". Print returns the pages printed, 0 when printing failed or
    // was cancelled.
    void OnPrint();
    int Print(QPrinter* printer, std::vector<TPrintedText>* log = nullptr);
    // The first page drawn onto the target as the paper (millimetres) with its margins would take it.
    void PaintPreview(QPainter* painter, const QRect& target, const QSizeF& paper, const QMarginsF& margins);

protected:
    void CreateControls() override;

private:
    CTreeListFrame* m_pTree = nullptr;
    QComboBox* m_pRoutes = nullptr;
    QPushButton* m_pRename = nullptr;
    QPushButton* m_pDelete = nullptr;
    // The two modes and the summary's controls.
    void CreateSummaryControls();
    void ShowGroups(bool summary);
    // Prints the current mode into the layout.
    int PrintInto(TPrintLayout layout);
    QRadioButton* m_pDescriptionMode = nullptr;
    QRadioButton* m_pSummaryMode = nullptr;
    QCheckBox* m_pHighlight = nullptr;
    QTreeWidget* m_pSummary = nullptr;
    QLabel* m_pPerKmLabel = nullptr;
    QLabel* m_pPerHourLabel = nullptr;
    QLineEdit* m_pPerKm = nullptr;
    QLineEdit* m_pPerHour = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QTimer* m_pTimers[2] = {};
    std::vector<QWidget*> m_DescriptionControls;
    std::vector<QWidget*> m_SummaryControls;
    QString m_CurrencySymbol;
    int m_DisplayMode = 0;
};

// The row data of the tree list's selected row, or null.
const TDescriptionItemData* SelectedRowData(const CTreeListCtrl& list);
// Fills the tree list with the rows of the description tree (the list's own rows go first).
void ShowDescriptionTree(const CDescriptionTree& tree, CTreeListCtrl* list);
