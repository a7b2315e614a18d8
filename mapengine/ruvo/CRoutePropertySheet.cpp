/*
 * Runs a tabbed window whose pages do the real work: the sheet builds them, decides which one is
 * active and hands it the clicks on OK, help, print and copy. Before Create, the page choice and
 * button states are only stored in members, which Create then applies. A page change first asks
 * the old page through OnKillActive, which may refuse, then tells the new one through OnSetActive.
 * Cancel, Escape and the close box all end in DestroyWindow, which schedules the deletion, so
 * callers must not keep the pointer.
 */
#include "mapengine/ruvo/CRoutePropertySheet.h"

#include "mapengine/ruvo/CToolTipPropertyPage.h"
#include "mapengine/ruvo/RoutingStrings.h"
#include "platform/win/HelpWindow.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>

namespace {

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDHELP = 9;
constexpr int IDAPPLY = 12321;
constexpr int IDPRINT = 2000;
constexpr int IDCOPY = 2003;
constexpr int Margin = 7;

// Icon 2001: two sheets, the copy command's picture.
QIcon CopyIcon()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(1, 1, 8, 10);
    painter.drawRect(6, 4, 8, 10);
    for (int y = 7; y < 13; y += 2)
        painter.drawLine(8, y, 12, y);
    return QIcon(picture);
}

} // namespace

CRoutePropertySheet::CRoutePropertySheet(std::vector<CToolTipPropertyPage*> pages, int selected,
                                         QWidget* parent)
    : QDialog(parent), m_Pages(std::move(pages)), m_Selected(selected)
{
    setObjectName(QStringLiteral("CRoutePropertySheet"));
    setWindowTitle(RoutingString(IDS_ROUTING));
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    m_pTabs = new QTabWidget(this);
    m_pTabs->setObjectName(QStringLiteral("12320"));
    for (CToolTipPropertyPage* page : m_Pages)
        page->m_pSheet = this;
}

CRoutePropertySheet::~CRoutePropertySheet()
{
    // For a sheet deleted without DestroyWindow; the flag keeps OnDestroy from running twice. The
    // pages still exist here, as child widgets go only in the base destructor.
    if (m_Created && !m_Destroyed)
        for (CToolTipPropertyPage* page : m_Pages)
            page->OnDestroy();
}

void CRoutePropertySheet::Create()
{
    if (m_Created)
        return;
    // Set before the pages are built, since SetActivePage at the end would otherwise just store
    // the index.
    m_Created = true;
    for (CToolTipPropertyPage* page : m_Pages) {
        page->setParent(m_pTabs);
        page->OnInitDialog();
        page->setObjectName(QString::number(page->TemplateID()));
        // The template's 350 x 180 dialog units.
        page->setMinimumSize(page->DluX(350), page->DluY(180));
        m_pTabs->addTab(page, page->Caption());
    }
    auto button = [this](int id, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::number(id));
        // Push buttons in a QDialog are auto-default, so Enter would press the focused one; with
        // this off, OK keeps that role.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* ok = button(IDOK, QStringLiteral("OK"));
    ok->setDefault(true);
    QPushButton* cancel = button(IDCANCEL, RoutingString(IDS_CANCEL));
    QPushButton* apply = button(IDAPPLY, QStringLiteral("Použít"));
    apply->hide();
    QPushButton* help = button(IDHELP, RoutingString(IDS_HELP));
    m_pPrint = button(IDPRINT, RoutingString(IDS_PRINT));
    m_pCopy = button(IDCOPY, QString());
    m_pCopy->setIcon(CopyIcon());
    m_pPrint->setVisible(m_PrintShown);
    m_pPrint->setEnabled(m_PrintEnabled);
    m_pCopy->setVisible(m_CopyShown);
    m_pCopy->setEnabled(m_CopyEnabled);

    connect(ok, &QPushButton::clicked, this, [this] {
        if (CToolTipPropertyPage* page = GetActivePage())
            page->OnOK();
    });
    connect(cancel, &QPushButton::clicked, this, &CRoutePropertySheet::DestroyWindow);
    connect(help, &QPushButton::clicked, this, [this] {
        if (CToolTipPropertyPage* page = GetActivePage())
            page->OnHelp();
    });
    vx::win::bindHelpKey(this, help);
    for (QPushButton* b : {m_pPrint, m_pCopy}) {
        const int id = b->objectName().toInt();
        connect(b, &QPushButton::clicked, this, [this, id] {
            if (CToolTipPropertyPage* page = GetActivePage())
                page->OnCommand(id);
        });
    }
    // 14 dialog units at 8 to the character height, plus 2 pixels: a font 16 high gives 30.
    // LayoutButtons uses the same formula, and the two must agree.
    const int buttonHeight = fontMetrics().height() * 14 / 8 + 2;
    const QSize tabs = m_pTabs->minimumSizeHint();
    resize(tabs.width() + 2 * Margin, tabs.height() + buttonHeight + 3 * Margin);
    LayoutButtons();
    SetControlTips(this);
    // Connected only after the tabs are in, because adding the first one already emits
    // currentChanged.
    connect(m_pTabs, &QTabWidget::currentChanged, this, &CRoutePropertySheet::OnTabChanged);
    SetActivePage(std::clamp(m_Selected, 0, GetPageCount() - 1));
}

void CRoutePropertySheet::LayoutButtons()
{
    // A resize can arrive before Create has made the buttons.
    QPushButton* ok = Button(IDOK);
    if (!ok)
        return;
    QPushButton* cancel = Button(IDCANCEL);
    QPushButton* apply = Button(IDAPPLY);
    QPushButton* help = Button(IDHELP);
    const int width = DialogBaseUnitX(fontMetrics()) * 50 / 4;
    const int height = fontMetrics().height() * 14 / 8 + 2;
    const int y = this->height() - Margin - height;
    const int gap = 6;
    m_pTabs->setGeometry(Margin, Margin, this->width() - 2 * Margin, y - 2 * Margin);
    // The standard row, right-aligned: OK, Cancel, Apply, Help.
    help->setGeometry(this->width() - Margin - width, y, width, height);
    // The apply button is hidden but still laid out, because OK takes its place from it below.
    apply->setGeometry(help->x() - gap - width, y, width, height);
    cancel->setGeometry(apply->x() - gap - width, y, width, height);
    ok->setGeometry(cancel->x() - gap - width, y, width, height);
    // Rearranged: Cancel at the left edge, print and copy beside it, OK where apply was.
    const QRect a = apply->geometry();
    // In a sheet 600 wide with buttons 75 wide, help starts at 518 and apply at 437. Cancel moves
    // to 7 and ends at 82, print starts at 87, copy at 167, and OK spans 427 to 512, which leaves
    // the gap of 6 before help.
    cancel->move(Margin, cancel->y());
    const int cancelRight = cancel->x() + cancel->width();
    m_pPrint->setGeometry(cancelRight + 5, a.y(), a.width(), a.height());
    m_pCopy->setGeometry(cancelRight + a.width() + 10, a.y(), a.height() + 2, a.height());
    ok->setGeometry(a.x() - 10, a.y(), a.width() + 10, a.height());
}

void CRoutePropertySheet::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutButtons();
}

CToolTipPropertyPage* CRoutePropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_Pages[std::size_t(index)] : nullptr;
}

CToolTipPropertyPage* CRoutePropertySheet::GetActivePage() const
{
    return GetPage(m_Active);
}

int CRoutePropertySheet::GetActiveIndex() const
{
    return m_Active;
}

bool CRoutePropertySheet::SetActivePage(int index)
{
    if (!GetPage(index))
        return false;
    if (!m_Created) {
        m_Selected = index;
        return true;
    }
    // The active page may refuse to leave, and then nothing changes. At the first activation
    // m_Active is -1, so there is no page to ask.
    if (CToolTipPropertyPage* old = GetActivePage(); old && !old->OnKillActive())
        return false;
    m_Active = index;
    // Marks the switch as the sheet's own, so that OnTabChanged does not take it for the user's
    // choice.
    m_Switching = true;
    m_pTabs->setCurrentIndex(index);
    m_Switching = false;
    GetPage(index)->OnSetActive();
    return true;
}

void CRoutePropertySheet::OnTabChanged(int index)
{
    if (m_Switching || index == m_Active)
        return;
    // A tab chosen by the user.
    if (CToolTipPropertyPage* old = GetActivePage(); old && !old->OnKillActive()) {
        // The tab widget has already switched when the signal comes, so a refusal must put the old
        // tab back.
        m_Switching = true;
        m_pTabs->setCurrentIndex(m_Active);
        m_Switching = false;
        return;
    }
    m_Active = index;
    GetPage(index)->OnSetActive();
}

void CRoutePropertySheet::ActivateLastPage()
{
    SetActivePage(GetPageCount() - 1);
}

int CRoutePropertySheet::DoModal(bool visible)
{
    Create();
    if (m_Destroyed)
        return 0;
    m_InModal = true;
    int result = 0;
    if (visible) {
        result = exec();
    } else {
        setAttribute(Qt::WA_DontShowOnScreen, true);
        result = exec();
        setAttribute(Qt::WA_DontShowOnScreen, false);
    }
    m_InModal = false;
    return result;
}

void CRoutePropertySheet::EndDialog(int result)
{
    if (m_InModal)
        done(result);
    else
        setResult(result);
}

void CRoutePropertySheet::DestroyWindow()
{
    if (m_Destroyed)
        return;
    // Set first, so that a nested call coming from done or from a page returns at once.
    m_Destroyed = true;
    if (m_InModal)
        done(0);
    if (m_Created)
        for (CToolTipPropertyPage* page : m_Pages)
            page->OnDestroy();
    hide();
    // Not a plain delete: the call may come from the sheet's own Cancel button or close event,
    // whose code is still running on the object.
    deleteLater();
}

void CRoutePropertySheet::reject()
{
    // QDialog calls this on Escape; its own version would only hide the window and leave the pages
    // without OnDestroy.
    DestroyWindow();
}

void CRoutePropertySheet::closeEvent(QCloseEvent* event)
{
    event->accept();
    DestroyWindow();
}

void CRoutePropertySheet::ShowPrintButton(bool show)
{
    m_PrintShown = show;
    // Showing or hiding also resets the button to enabled, so a caller that wants it grey must
    // call EnablePrintButton afterwards.
    m_PrintEnabled = true;
    if (m_pPrint) {
        m_pPrint->setVisible(show);
        m_pPrint->setEnabled(true);
    }
}

void CRoutePropertySheet::EnablePrintButton(bool enable)
{
    m_PrintEnabled = enable;
    if (m_pPrint)
        m_pPrint->setEnabled(enable);
}

void CRoutePropertySheet::ShowCopyButton(bool show)
{
    m_CopyShown = show;
    m_CopyEnabled = true;
    if (m_pCopy) {
        m_pCopy->setVisible(show);
        m_pCopy->setEnabled(true);
    }
}

void CRoutePropertySheet::EnableCopyButton(bool enable)
{
    m_CopyEnabled = enable;
    if (m_pCopy)
        m_pCopy->setEnabled(enable);
}

QPushButton* CRoutePropertySheet::Button(int id) const
{
    // Direct children only, so that a control on a page with the same number as its name is not
    // found instead.
    return findChild<QPushButton*>(QString::number(id), Qt::FindDirectChildrenOnly);
}
