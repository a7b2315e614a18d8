/*
 * Shows a firm's name, cost sums and a filtered list of actions or deadlines from a database whose
 * path is kept in a machine-wide registry value. The constructor builds the child widgets, loads
 * the path into a hidden label and fills the panel; after that the button, the view choices and
 * the range box trigger refreshes. Queries share one recordset: RunFirmQuery opens it, and the
 * reading method closes it when done. Positions live in a twips map beside the real pixel
 * geometry, so a resize computes from exact values and not from rounded ones.
 */
#include "ivexlor/InfoVexlor.h"

#include "ivexlor/paneltexts.h"
#include "platform/ado/ConnectionText.h"
#include "platform/ado/Error.h"
#include "platform/ado/Recordset.h"
#include "platform/registry/Registry.h"
#include "platform/text/Clock.h"
#include "platform/text/ErrorLog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace {

// At 96 pixels to the inch, the 1440 twips of an inch make 15 per pixel.
constexpr int TwipsPerPixel = 15;

const QString SettingsKey = QStringLiteral("software\\Korvana Software\\Vexlor\\ProgramSeting");
const QString LastFirmValue = QStringLiteral("LastFullFileNameOpen");
const QString ServiceQuery = QStringLiteral("SELECT * FROM carservis");

int toPixels(int twips)
{
    // Divides as double and rounds to the nearest pixel: 100 twips give 6.67 and so 7, where
    // integer division would give 6.
    return static_cast<int>(std::lround(twips / double(TwipsPerPixel)));
}

// The panel's font: "MS Sans Serif" 9.75 pt, which Liberation Sans stands for here.
QFont panelFont(double points = 9.75, bool bold = false)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Sets both palette roles because a widget may paint its background from either. Without the
// auto-fill a child would not paint its own background.
void setWhite(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Button, Qt::white);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

// The order matters: children first, then the start-up values and first fill, and the signal
// connections last.
InfoVexlor::InfoVexlor(QWidget* parent) : QWidget(parent), Adodc1(std::make_unique<vx::ado::Recordset>())
{
    setObjectName(QStringLiteral("InfoVexlor"));
    setWhite(this);
    setFont(panelFont());

    // Never shown; its text is the database path that CurrentDatabasePath returns to the queries.
    Label3 = makeLabel("Label3", QString(), QRect(120, 5040, 5775, 240));
    Label3->hide();

    // A starting text; RefreshPanel, called further down, replaces it with the firm's name or with
    // nothing.
    Label16 =
        makeLabel("Label16", QStringLiteral("Informační plocha programu Vexlor 3"), QRect(120, 0, 5775, 360));
    Label16->setFont(panelFont(13.5, true));
    Label17 = makeLabel("Label17", QString(), QRect(120, 270, 45, 195));

    // The two QLabel** fields point at the panel's members, so the loop below can store the labels
    // it makes. The caption label is not kept in a member and can be found by its object name.
    struct SumRow {
        const char* caption;
        const char* sum;
        const char* currency;
        QString text;
        int captionWidth;
        QLabel** sumLabel;
        QLabel** currencyLabel;
    };
    const SumRow rows[] = {
        {"Label4", "Label5", "Label6", QStringLiteral("Náklady na servis vozidel od začátku roku"), 3765,
         &Label5, &Label6},
        {"Label7", "Label8", "Label9", QStringLiteral("Náklady na personál od začátku roku"), 3330, &Label8,
         &Label9},
        {"Label10", "Label11", "Label12", QStringLiteral("Naplánované opravy na vozidla"), 2865, &Label11,
         &Label12},
        {"Label13", "Label14", "Label15", QStringLiteral("Naplánované náklady na personál"), 3105, &Label14,
         &Label15},
    };
    // The rows land at 480, 720, 960 and 1200 twips. The left positions of the sums and currencies
    // are starting values that LayoutControls moves with the list width.
    int top = 480;
    for (const SumRow& row : rows) {
        makeLabel(row.caption, row.text, QRect(120, top, row.captionWidth, 240));
        QLabel* sum = makeLabel(row.sum, QString(), QRect(4080, top, 1215, 255));
        sum->setFont(panelFont(9.75, true));
        sum->setAlignment(Qt::AlignRight | Qt::AlignTop);
        *row.sumLabel = sum;
        *row.currencyLabel = makeLabel(row.currency, QStringLiteral("Kč"), QRect(5400, top, 225, 240));
        top += 240;
    }

    struct ViewButton {
        const char* name;
        QString caption;
        int top;
        int width;
        QRadioButton** button;
    };
    const ViewButton views[] = {
        {"Option1", QStringLiteral("Naplánované akce"), 1680, 2295, &Option1},
        {"Option2", QStringLiteral("Nevyřízené akce"), 2040, 2175, &Option2},
        {"Option3", QStringLiteral("Vyřízené akce"), 2400, 1935, &Option3},
        {"Option4", QStringLiteral("Termíny"), 2760, 2175, &Option4},
    };
    // Radio buttons with the same parent exclude one another by default, so no button group is
    // needed.
    for (const ViewButton& view : views) {
        auto* button = new QRadioButton(view.caption, this);
        button->setObjectName(QString::fromLatin1(view.name));
        setWhite(button);
        setTwips(button, QRect(120, view.top, view.width, 255));
        *view.button = button;
    }
    // Done before the toggled signals are connected, so this does not refill the list.
    Option1->setChecked(true);

    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    for (const QString& range : ivexlor::rangeNames())
        Combo2->addItem(range);
    setTwips(Combo2, QRect(2880, 2040, 1935, 360));

    Command2 = new QToolButton(this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setText(QStringLiteral("Aktualizovat"));
    Command2->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    Command2->setIconSize(QSize(16, 17));
    Command2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Designed 1215 twips wide; wider where the picture and the caption need it.
    setTwips(Command2, QRect(6840, 0, std::max(1215, Command2->sizeHint().width() * TwipsPerPixel), 375));

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(5);
    ListView1->setHeaderLabels({QStringLiteral("Datum"), QStringLiteral("km"), QStringLiteral("Mh"),
                                QStringLiteral("Popis"), QStringLiteral("Částka")});
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ListView1->setUniformRowHeights(true);
    // Rows stay in the order FillList adds them, which keeps the inspection deadlines ahead of the
    // emission ones.
    ListView1->setSortingEnabled(false);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The last column must keep the width that SetColumnWidths gives it and not grow to fill the
    // list.
    ListView1->header()->setStretchLastSection(false);
    // Lets a column become as narrow as the computed width asks; the style's minimum would
    // otherwise override it.
    ListView1->header()->setMinimumSectionSize(0);
    ListView1->header()->setSectionsMovable(false);
    setTwips(ListView1, QRect(120, ivexlor::ListTop, 7455, 1335));

    // Stays hidden; RefreshPanel takes from it the year that starts the cost sums.
    DTPicker1 = new QDateEdit(this);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->hide();

    resize(toPixels(8310), toPixels(5805));

    // Start-up.
    Label3->setText(ReadMachineSetting(SettingsKey, LastFirmValue));
    DTPicker1->setDate(vx::clock::now().date());
    Combo2->setCurrentIndex(0);
    RefreshList(1);
    RefreshPanel();
    Label17->setText(ivexlor::versionText());
    // Sizes the label to its text in pixels. The size is then written back in twips, or the map
    // would still hold the designed one.
    Label17->adjustSize();
    setTwips(Label17, QRect(TwipRect(QStringLiteral("Label17")).topLeft(),
                            QSize(Label17->width() * TwipsPerPixel, Label17->height() * TwipsPerPixel)));

    // Connected after the start-up values are set, so setting the range index above does not
    // trigger a refill of its own.
    connect(Command2, &QToolButton::clicked, this, &InfoVexlor::RefreshPanel);
    // A change of view sends toggled twice, once for the button going off and once for the one
    // going on. Acting on the second alone gives one refill per change.
    for (QRadioButton* button : {Option1, Option2, Option3, Option4})
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                RefreshList(1);
        });
    connect(Combo2, &QComboBox::currentIndexChanged, this, [this] { RefreshList(1); });
}

// Defined here, where Recordset is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
InfoVexlor::~InfoVexlor() = default;

// The panel owns the label as its parent. Going through setTwips also enters it in the map that
// the layout and TwipRect read.
QLabel* InfoVexlor::makeLabel(const char* name, const QString& text, const QRect& twips)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTwips(label, twips);
    return label;
}

// ---- positions in twips ---------------------------------------------------------------------

void InfoVexlor::setTwips(QWidget* widget, const QRect& twips)
{
    // Keeps the exact value: 100 twips shown as 7 pixels would read back as 105.
    twips_.insert(widget, twips);
    widget->setGeometry(toPixels(twips.x()), toPixels(twips.y()), toPixels(twips.width()),
                        toPixels(twips.height()));
}

void InfoVexlor::setTwipLeft(QWidget* widget, int left)
{
    // The widget must have been placed by setTwips before. An unknown one would start from an
    // empty rectangle and lose its size.
    QRect r = twips_.value(widget);
    // Moves the whole rectangle and keeps its width, where setLeft would stretch it.
    r.moveLeft(left);
    setTwips(widget, r);
}

QRect InfoVexlor::TwipRect(const QString& objectName) const
{
    // A linear search over a hash without a fixed order, so the answer is definite only while
    // object names are unique.
    for (auto it = twips_.constBegin(); it != twips_.constEnd(); ++it)
        if (it.key()->objectName() == objectName)
            return it.value();
    return QRect();
}

void InfoVexlor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The event's size is in pixels: a width of 554 becomes 8310 twips, the designed width.
    LayoutControls(event->size().width() * TwipsPerPixel, event->size().height() * TwipsPerPixel);
}

void InfoVexlor::LayoutControls(int widthTwips, int heightTwips)
{
    // Each step on its own: one that cannot be carried out is skipped.
    const ivexlor::Layout layout = ivexlor::layoutFor(widthTwips, heightTwips, twips_.value(Command2).width(),
                                                      twips_.value(Combo2).width());
    if (layout.buttonLeft)
        setTwipLeft(Command2, *layout.buttonLeft);
    // Starts from the stored rectangle, so a dimension the layout leaves out keeps its last value.
    QRect list = twips_.value(ListView1);
    if (layout.listWidth)
        list.setWidth(*layout.listWidth);
    if (layout.listHeight)
        list.setHeight(*layout.listHeight);
    setTwips(ListView1, list);
    // Read after the list has its new size, since the sums, the currencies and the columns are
    // placed by it.
    const int listWidth = twips_.value(ListView1).width();
    for (QLabel* label : {Label6, Label9, Label12, Label15})
        setTwipLeft(label, ivexlor::currencyLabelLeft(listWidth));
    for (QLabel* label : {Label5, Label8, Label11, Label14})
        setTwipLeft(label, ivexlor::sumLabelLeft(listWidth));
    if (layout.comboLeft)
        setTwipLeft(Combo2, *layout.comboLeft);
    // Comes after the list's new width is stored, because SetColumnWidths takes the width from the
    // map.
    SetColumnWidths(Option4->isChecked(), ListView1);
}

void InfoVexlor::SetColumnWidths(bool deadlines, QTreeWidget* list)
{
    if (!list)
        return;
    // A list that was not placed by setTwips has no map entry, so its pixel width is converted
    // instead.
    const int lw = twips_.contains(list) ? twips_.value(list).width() : list->width() * TwipsPerPixel;
    const std::array<int, 5> widths = ivexlor::columnWidths(deadlines, lw);
    for (int i = 0; i < 5; ++i)
        list->setColumnWidth(i, toPixels(widths[static_cast<size_t>(i)]));
}

QString InfoVexlor::CurrentDatabasePath() const
{
    return Label3->text();
}

// ---- settings and files ---------------------------------------------------------------------

bool InfoVexlor::FileExists(QString& p)
{
    // An empty path is what a missing registry key or value leads to, so it counts as no database
    // and is not logged.
    if (p.isEmpty())
        return false;
    const QFileInfo info(p);
    return info.isFile() && !info.fileName().startsWith(u'.');
}

QString InfoVexlor::ReadMachineSetting(const QString& key, const QString& valueName)
{
    vx::registry::Accessor settings(vx::registry::Root::LocalMachine);
    // A missing key gives the same empty text as a missing value; callers cannot tell the two
    // apart.
    if (!settings.openKey(key, false))
        return QString();
    const QString text = ReadRegistryValue(settings, valueName);
    settings.closeKey();
    return text;
}

QString InfoVexlor::ReadRegistryValue(const vx::registry::Accessor& key, const QString& valueName)
{
    if (!key.hasOpenKey())
        return QString();
    const std::optional<vx::registry::Value> value =
        vx::registry::readValue(key.root(), key.currentKey(), valueName);
    if (!value)
        return QString();
    switch (value->type) {
    case vx::registry::ValueType::String:
        return value->text;
    case vx::registry::ValueType::DWord:
        return QString::number(value->number);
    // Binary data has no text form here and falls through to the empty result.
    case vx::registry::ValueType::Binary:
        break;
    }
    return QString();
}

// ---- the firm database ----------------------------------------------------------------------

void InfoVexlor::reportOnce(const QString& message)
{
    // The panel lives in someone else's window: no message box, one log entry per failure
    // until the database opens again.
    const QString text = vx::ado::maskPasswords(message);
    // One panel refresh runs six queries, so a database that fails with the same message each time
    // gives one entry and not six. Only the last message is remembered: two different ones in turn
    // are both logged.
    if (text == lastReported_)
        return;
    lastReported_ = text;
    vx::text::appendErrorLog(QStringLiteral("InfoVexlor: ") + text);
}

// Run before a new query opens and again once its rows are read, so the connection is not held
// between refreshes.
void InfoVexlor::closeResult()
{
    Adodc1->close();
}

// On true the recordset is open and the caller has to close it after reading. On false it is
// closed.
bool InfoVexlor::RunFirmQuery(const QString& sql, const QString& filter)
{
    // Comes before the checks, so an early return cannot leave the previous query's rows to be
    // read as the new ones.
    closeResult();
    QString path = CurrentDatabasePath();
    if (!FileExists(path))
        return false;
    // Empty text means that the file is of neither supported kind. This is logged, while a missing
    // file above is not.
    const QString connection = ivexlor::firmConnectionString(path);
    if (connection.isEmpty()) {
        reportOnce(QStringLiteral("Soubor není databáze firmy (.mdb) ani datové propojení (.udl): ") + path);
        return false;
    }
    try {
        // The filter of the last query goes before the new one opens.
        Adodc1->setFiltered(false);
        Adodc1->setFilter(QString());
        Adodc1->setConnectionString(connection);
        Adodc1->setCommandText(sql);
        Adodc1->setLockType(vx::ado::LockType::ReadOnly);
        Adodc1->open();
        // Set after opening, so the recordset applies the condition to the rows it holds; it is
        // not part of the SQL text.
        Adodc1->setFilter(filter);
        // A filter that is empty or only blanks leaves the whole result visible.
        Adodc1->setFiltered(!filter.trimmed().isEmpty());
    } catch (const vx::ado::Error& e) {
        closeResult();
        reportOnce(e.message());
        return false;
    }
    // Reached only when both the opening and the filter succeeded. A later failure is then logged
    // again, even with the same text.
    lastReported_.clear();
    return true;
}

// Tells "no database" from "nothing to add": the first gives no value, the second a total of 0.
std::optional<double> InfoVexlor::SumField(const QString& column, const QString& filter, const QString& sql)
{
    if (!RunFirmQuery(sql, filter))
        return std::nullopt;
    double total = 0;
    try {
        const int rows = Adodc1->recordCount();
        // With no rows the column is not even looked up, and the total stays 0.
        if (rows >= 1) {
            // The name is resolved to an index once, ahead of the loop. Amounts of 100, NULL and
            // 250 then total 350.
            const int field = Adodc1->requireField(column);
            Adodc1->first();
            for (int i = 0; i < rows; ++i) {
                // A row without an amount adds nothing.
                if (const std::optional<double> amount = ivexlor::numberOf(Adodc1->value(field)))
                    total += *amount;
                Adodc1->next();
            }
            Adodc1->first();
        }
    } catch (const vx::ado::Error& e) {
        closeResult();
        reportOnce(e.message());
        return std::nullopt;
    }
    closeResult();
    return total;
}

QVariant InfoVexlor::FirstFieldValue(const QString& column, const QString& filter, const QString& sql)
{
    if (!RunFirmQuery(sql, filter))
        return QVariant();
    // Stays invalid when there is no row or reading fails; both paths go on to the common close
    // below.
    QVariant value;
    try {
        if (Adodc1->recordCount() > 0) {
            Adodc1->first();
            value = Adodc1->value(column);
        }
    } catch (const vx::ado::Error& e) {
        reportOnce(e.message());
    }
    closeResult();
    return value;
}

// A blank label means the sum could not be read; a sum without matching rows shows as a formatted
// zero.
void InfoVexlor::setSumText(QLabel* label, const std::optional<double>& sum)
{
    label->setText(sum ? ivexlor::formatSum(*sum) : QString());
}

void InfoVexlor::RefreshPanel()
{
    // Must come first: the queries below take the path from this label, and the main program may
    // have opened another firm since.
    Label3->setText(ReadMachineSetting(SettingsKey, LastFirmValue));
    const QString year = QString::number(DTPicker1->date().year());

    const QVariant name =
        FirstFieldValue(QStringLiteral("nazev"), QString(), QStringLiteral("SELECT * FROM firma"));
    // A missing row and a NULL name both leave the title blank.
    Label16->setText(name.isValid() && !name.isNull() ? name.toString() : QString());
    Label16->adjustSize();
    // adjustSize changed the pixel geometry but not the map, so this is still the old rectangle.
    // Its position and height are kept, and only the width follows the new name.
    const QRect title = twips_.value(Label16);
    setTwips(Label16, QRect(title.topLeft(), QSize(Label16->width() * TwipsPerPixel, title.height())));

    const QString castka = QStringLiteral("castka");
    // With the year 2024 the filter reads "car=true and servis=true and datum >= #1/1/2024#",
    // which takes in the first of January and has no upper limit.
    setSumText(Label5,
               SumField(castka, QStringLiteral("car=true and servis=true and datum >= #1/1/") + year + u'#',
                        ServiceQuery));
    // The same condition with car=false gives the staff costs.
    setSumText(Label8,
               SumField(castka, QStringLiteral("car=false and servis=true and datum >= #1/1/") + year + u'#',
                        ServiceQuery));
    // Planned costs have no date limit; they take the rows with servis=false and stav=0, whatever
    // their year.
    setSumText(Label11,
               SumField(castka, QStringLiteral("car=true and servis=false and stav=0"), ServiceQuery));
    setSumText(Label14,
               SumField(castka, QStringLiteral("car=false and servis=false and stav=0"), ServiceQuery));
    RefreshList(1);
}

void InfoVexlor::RefreshList(int mode)
{
    if (mode != 1)
        return;
    // The deadline view has its own column widths, so they are set again whenever the view may
    // have changed.
    SetColumnWidths(Option4->isChecked(), ListView1);
    FillList(ListView1, Option1->isChecked(), Option2->isChecked(), Option3->isChecked(),
             Option4->isChecked(), Combo2->currentText());
}

void InfoVexlor::FillList(QTreeWidget* list, bool planned, bool open, bool done, bool deadlines,
                          const QString& range)
{
    // Cleared before any check, so the rows of a previous firm or view do not stay when the query
    // cannot run.
    list->clear();
    QString path = CurrentDatabasePath();
    if (!FileExists(path))
        return;
    // The tree owns the items only once they are added at the end. The early returns below come
    // before the first row is made, so none is left without an owner.
    QList<QTreeWidgetItem*> items;
    auto addRow = [&items](const QString& date, const QString& km, const QString& mh, const QString& text,
                           const QString& amount) {
        items.append(new QTreeWidgetItem(QStringList{date, km, mh, text, amount}));
    };
    try {
        if (deadlines) {
            if (!RunFirmQuery(QStringLiteral("SELECT * FROM cars"), QStringLiteral("vyrazeno=false")))
                return;
            const int rows = Adodc1->recordCount();
            if (rows >= 1) {
                const int name = Adodc1->requireField(QStringLiteral("name"));
                const int plate = Adodc1->requireField(QStringLiteral("spz"));
                // All inspection rows first, then all emission rows.
                const std::pair<const char*, QString> passes[] = {
                    {"stk", QStringLiteral(" - konec STK")},
                    {"emise", QStringLiteral(" - končí platnost emisí")},
                };
                // Reads the same result twice, going back to the first row for each pass. A
                // vehicle can give two rows, one or none, depending on which of its dates lie in
                // the range.
                for (const auto& [column, suffix] : passes) {
                    const int field = Adodc1->requireField(QString::fromLatin1(column));
                    Adodc1->first();
                    for (int i = 0; i < rows; ++i) {
                        // A vehicle without this date is left out of the pass.
                        const QVariant when = Adodc1->value(field);
                        if (when.isValid() && !when.isNull() && DateInRange(range, when.toDateTime()))
                            addRow(ivexlor::dateCell(when, false), QString(), QString(),
                                   FlattenLineBreaks(Adodc1->value(name).toString() + u' ' +
                                                     Adodc1->value(plate).toString() + suffix),
                                   QString());
                        Adodc1->next();
                    }
                }
                Adodc1->first();
            }
        } else {
            // Planned takes in every row with servis=false, while open narrows that to stav=0. The
            // first true flag decides.
            const QString filter = planned ? QStringLiteral("servis=false")
                                   : open  ? QStringLiteral("servis=false and stav=0")
                                   : done  ? QStringLiteral("servis=true")
                                           : QString();
            // With no view chosen the filter is empty. Returning here keeps the list empty, since
            // an empty filter would let all rows through.
            if (filter.isEmpty() || !RunFirmQuery(ServiceQuery, filter))
                return;
            const int rows = Adodc1->recordCount();
            if (rows >= 1) {
                const int date = Adodc1->requireField(QStringLiteral("datum"));
                const int km = Adodc1->requireField(QStringLiteral("km"));
                const int mh = Adodc1->requireField(QStringLiteral("mh"));
                const int text = Adodc1->requireField(QStringLiteral("text1"));
                const int amount = Adodc1->requireField(QStringLiteral("castka"));
                Adodc1->first();
                for (int i = 0; i < rows; ++i) {
                    const QVariant when = Adodc1->value(date);
                    // The range is tested here row by row and not in the filter, so rows outside
                    // it are still read.
                    if (when.isValid() && !when.isNull() && DateInRange(range, when.toDateTime()))
                        addRow(ivexlor::dateCell(when, true), ivexlor::numberCell(Adodc1->value(km)),
                               ivexlor::numberCell(Adodc1->value(mh)),
                               FlattenLineBreaks(Adodc1->value(text).toString()),
                               ivexlor::numberCell(Adodc1->value(amount)));
                    Adodc1->next();
                }
                Adodc1->first();
            }
        }
    } catch (const vx::ado::Error& e) {
        reportOnce(e.message());
    }
    // Also reached after an error. The rows gathered up to that point are still shown.
    closeResult();
    list->addTopLevelItems(items);
}

bool InfoVexlor::DateInRange(const QString& range, const QDateTime& date)
{
    if (!date.isValid())
        return false;
    // Drops the time of day, so 23:59 today still counts as today.
    const QDate d = date.date();
    const QDate today = vx::clock::now().date();
    // The same list fills the range box, and its order gives the indexes below their meaning. A
    // text that is not in it matches no test, and the result is false.
    const auto& names = ivexlor::rangeNames();
    bool in = false;
    if (range == names[0] && d == today)
        in = true;
    if (range == names[1] && d == today.addDays(-1))
        in = true;
    if (range == names[2] && d == today.addDays(1))
        in = true;
    // Both ends count: with today the 10th, this takes the 3rd to the 10th, eight days, and the
    // next test takes the 10th to the 17th.
    if (range == names[3] && today.addDays(-7) <= d && d <= today)
        in = true;
    if (range == names[4] && today <= d && d <= today.addDays(7))
        in = true;
    // The whole calendar month, including days still to come; the year is compared so that the
    // same month of another year stays out.
    if (range == names[5] && d.month() == today.month() && d.year() == today.year())
        in = true;
    return in;
}

QString InfoVexlor::FlattenLineBreaks(const QString& text)
{
    QString out = text;
    // Each character is replaced separately, so a CR LF pair becomes four dots: "a", CR, LF, "b"
    // gives "a....b".
    out.replace(u'\r', QStringLiteral(".."));
    out.replace(u'\n', QStringLiteral(".."));
    return out;
}
