#pragma once
// The routing module's property sheet "Automobilové spojení": four pages (plan, cars, options,
// description) over a row of its own buttons: "Opusť" (2), "Tisk" (2000), the copy icon button
// (2003), OK (1), "Nápověda" (9) and the hidden apply button (12321). OK, print and copy go to the
// active page; "Opusť" destroys the window, ending a modal run with 0.

#include <QDialog>

#include <vector>

class CToolTipPropertyPage;
class QPushButton;
class QTabWidget;

class CRoutePropertySheet : public QDialog {
    Q_OBJECT
public:
    // The pages in order; the sheet owns them. Page `selected` is active once the window is made.
    explicit CRoutePropertySheet(std::vector<CToolTipPropertyPage*> pages, int selected = 0,
                                 QWidget* parent = nullptr);
    ~CRoutePropertySheet() override;

    // Makes the window: every page's controls, the button row and the tips.
    void Create();
    bool IsCreated() const { return m_Created; }

    int GetPageCount() const { return int(m_Pages.size()); }
    CToolTipPropertyPage* GetPage(int index) const;
    CToolTipPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    // Makes the page active; an active page is deactivated and activated anew.
    bool SetActivePage(int index);
    void ActivateLastPage();

    // The modal loop over the window (hidden or shown) and its end.
    int DoModal(bool visible = true);
    bool IsModal() const { return m_InModal; }
    void EndDialog(int result);
    // Ends a modal run with 0, lets every page save what it keeps and hides the window for good;
    // the object is deleted later.
    void DestroyWindow();
    bool IsDestroyed() const { return m_Destroyed; }

    void ShowPrintButton(bool show);
    void EnablePrintButton(bool enable);
    void ShowCopyButton(bool show);
    void EnableCopyButton(bool enable);
    QPushButton* Button(int id) const;

protected:
    void reject() override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void LayoutButtons();
    void OnTabChanged(int index);

    bool m_PrintShown = true;
    bool m_PrintEnabled = true;
    bool m_CopyShown = true;
    bool m_CopyEnabled = true;
    QPushButton* m_pPrint = nullptr;
    QPushButton* m_pCopy = nullptr;

    std::vector<CToolTipPropertyPage*> m_Pages;
    QTabWidget* m_pTabs = nullptr;
    int m_Active = -1;
    int m_Selected = 0;
    bool m_Created = false;
    bool m_InModal = false;
    bool m_Destroyed = false;
    bool m_Switching = false;
};
