#pragma once
// The base of the route property sheet's pages: a page of a dialog template with a caption,
// every numbered control with its tooltip from the module's string table, and the page
// notifications the sheet sends (activation, deactivation, OK, help, its own commands).

#include <QFontMetrics>
#include <QWidget>

class CRoutePropertySheet;

class CToolTipPropertyPage : public QWidget {
    Q_OBJECT
public:
    CToolTipPropertyPage(int templateID, const QString& caption);
    ~CToolTipPropertyPage() override;

    int TemplateID() const { return m_TemplateID; }
    const QString& Caption() const { return m_Caption; }
    CRoutePropertySheet* Sheet() const { return m_pSheet; }

    // Made once, when the sheet's window is made: builds the controls, then gives every numbered
    // control its tip (an empty text where the table has none).
    virtual bool OnInitDialog();
    // Sent when the page becomes the active page or stops being it; false keeps the page.
    virtual bool OnSetActive() { return true; }
    virtual bool OnKillActive() { return true; }
    // The sheet's OK ("Najít trasu" on the first three pages): the description page becomes active.
    virtual void OnOK();
    // The sheet's help button.
    virtual void OnHelp();
    // The sheet's print (2000) and copy (2003) commands.
    virtual void OnCommand(int id);
    // Once, when the sheet's window goes.
    virtual void OnDestroy() {}

    // The child control of that id, or null.
    template <typename T> T* Control(int id) const { return findChild<T*>(QString::number(id)); }

    // Dialog units of the page's template to pixels.
    int DluX(int units) const;
    int DluY(int units) const;

protected:
    // Builds the page's controls (called from OnInitDialog before the tips are set).
    virtual void CreateControls() {}
    // A child at dialog-unit coordinates.
    template <typename T> T* Place(T* widget, int id, int x, int y, int w, int h)
    {
        if (id > 0)
            widget->setObjectName(QString::number(id));
        widget->setGeometry(DluX(x), DluY(y), DluX(w), DluY(h));
        return widget;
    }

private:
    friend class CRoutePropertySheet;
    int m_TemplateID;
    QString m_Caption;
    CRoutePropertySheet* m_pSheet = nullptr;
};

// Gives every child of the widget whose object name is a number above 0 the tip of that string
// (empty when the table has none).
void SetControlTips(QWidget* window);
// Pixels of four horizontal dialog units of the font.
int DialogBaseUnitX(const QFontMetrics& metrics);
