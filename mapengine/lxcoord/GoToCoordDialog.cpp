/*
 * Lets the user view and type a position in one of several coordinate systems, while the record
 * keeps it in the internal Kartovia coordinates. fillGroup converts the record's point to the
 * chosen type and fills that type's page; readGroup converts the entries back and prepares the
 * display texts. Both go by m_record.type, so a change of type must read the old page before it
 * stores the new type. runGoToCoord wraps the dialog for callers with plain buffers and copies
 * results out only after Ok.
 */
#include "mapengine/lxcoord/GoToCoordDialog.h"

#include "mapengine/lxcoord/CoordModel.h"
#include "mapengine/lxcoord/coordtext.h"
#include "mapengine/lxcoord/lxcoord.h"
#include "platform/text/Cp1250.h"
#include "platform/text/CzechFormat.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <utility>

namespace lxcoord {

namespace {

constexpr double kRadToArcSecond = 206264.80624709636;
constexpr double kDegree = 0.017453292519943295;

// The type chosen in the list in an earlier run of this process (0: none yet).
int g_rememberedType = 0;

// The number becomes the control's object name, by which edit() and radio() find it again, so an
// id must be unique in the whole dialog.
QString name(int id)
{
    return QString::number(id);
}

QByteArray atlasBytes(const QString& atlas)
{
    return vx::text::toCp1250(atlas);
}

// The decimal form is only another way to write FiLambda, so it borrows that type's codes:
// 0x800001 is (2 << 22) | 1. Other types build theirs directly, Krovak for instance (3 << 22) | 1
// = 0xC00001.
std::uint32_t typeBack(int type)
{
    return type == TypeFiLambdaDecimal ? 0x800001u : conversionCode(std::uint32_t(type), TypeKartovia);
}

std::uint32_t typeThere(int type)
{
    return type == TypeFiLambdaDecimal ? 0x400002u : conversionCode(TypeKartovia, std::uint32_t(type));
}

// Type 1 always works; another type needs chains both from and to the internal coordinates.
bool usable(const QString& atlas, int type)
{
    if (type == TypeKartovia)
        return true;
    const QByteArray a = atlasBytes(atlas);
    return IsRelation(a.constData(), typeThere(type)) > 0 && IsRelation(a.constData(), typeBack(type)) > 0;
}

// A control named by its id.
template <typename W, typename... Args> W* make(int id, Args&&... args)
{
    auto* w = new W(std::forward<Args>(args)...);
    w->setObjectName(name(id));
    return w;
}

QLineEdit* makeEdit(int id, QWidget* parent)
{
    return make<QLineEdit>(id, parent);
}

QLabel* makeLabel(int id, const QString& text, QWidget* parent)
{
    return make<QLabel>(id, text, parent);
}

QRadioButton* makeRadio(int id, const QString& text, QWidget* parent)
{
    return make<QRadioButton>(id, text, parent);
}

QGroupBox* makeGroup(int id, const QString& title, QWidget* parent)
{
    return make<QGroupBox>(id, title, parent);
}

// An integer of an edit as "%d" reads it; false when the edit holds none.
bool editInt(QLineEdit* e, std::int32_t& value)
{
    bool ok = false;
    // The whole trimmed text must be a number, so "12.5" and "12 m" are refused. Parsing in 64
    // bits lets the next test catch values that do not fit: 3000000000 would turn into -1294967296
    // in 32 bits, differs, and is refused. The caller's value stays unchanged on failure.
    const qlonglong v = e->text().trimmed().toLongLong(&ok);
    if (!ok || v != std::int32_t(v))
        return false;
    value = std::int32_t(v);
    return true;
}

} // namespace

// Makes the next dialog start from the type in its record again.
void GoToCoordDialog::resetRememberedType()
{
    g_rememberedType = 0;
}

// Works on the caller's record, from which runGoToCoord later takes the results, so the record has
// to outlive the dialog.
GoToCoordDialog::GoToCoordDialog(GoToRecord& record, QWidget* parent) : QDialog(parent), m_record(record)
{
    setObjectName(QStringLiteral("DLG_GOTO"));
    setWindowTitle(QStringLiteral("Jdi na souřadnice"));
    QFont f(QStringLiteral("MS Sans Serif"), 8);
    setFont(f);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_types = new QComboBox(this);
    m_types->setObjectName(name(101));
    auto* copy = new QPushButton(this);
    copy->setObjectName(name(102));
    copy->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy"),
                                   style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
    copy->setToolTip(QStringLiteral("Kopírovat"));
    top->addWidget(m_types, 1);
    top->addWidget(copy);
    layout->addLayout(top);

    m_stack = new QStackedWidget(this);
    // All pages exist from the start and only one is shown, so no id may repeat between them. The
    // order here differs from the type numbers, type 6 being the third page, hence the map from
    // type to page.
    for (int type : {1, 2, 6, 3, 4, 5}) {
        m_pageOfType[type] = m_stack->addWidget(buildPage(type));
    }
    layout->addWidget(m_stack);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(name(1));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Op&usť"), this);
    cancel->setObjectName(name(2));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(copy, &QPushButton::clicked, this, &GoToCoordDialog::copyToClipboard);

    // The list: type 1, then what the atlas converts to, less what it cannot convert back.
    m_types->addItem(coordTypeName(TypeKartovia), int(TypeKartovia));
    const QByteArray atlas = atlasBytes(m_record.atlas);
    FillCoordCombo(m_types, 0xFFFF, atlas.constData(), std::uint32_t(m_record.type) & 0xFFFF);
    // Runs from the end because removing an item shifts those after it. Item 0 is never tested, so
    // the list cannot become empty.
    for (int i = m_types->count() - 1; i > 0; --i)
        if (!usable(m_record.atlas, m_types->itemData(i).toInt()))
            m_types->removeItem(i);
    // A remembered type goes before the record's own, provided this atlas offers it; if neither is
    // in the list, the first entry is taken. A record of type 5 in an atlas without OrdSurv thus
    // opens as type 1, unless a usable type is remembered.
    int index = m_types->findData(m_record.type);
    if (g_rememberedType) {
        const int remembered = m_types->findData(g_rememberedType);
        if (remembered >= 0)
            index = remembered;
    }
    if (index < 0)
        index = 0;
    m_types->setCurrentIndex(index);
    // The record must name the type really selected, as showGroup, fillGroup and readGroup all go
    // by it.
    m_record.type = m_types->itemData(index).toInt();
    // Qt emits activated only for a choice made by the user, so setting the index in code does not
    // run typeChosen.
    connect(m_types, &QComboBox::activated, this, &GoToCoordDialog::typeChosen);

    showGroup();
    fillGroup();
    resize(216, 188);
}

QWidget* GoToCoordDialog::buildPage(int type)
{
    auto* page = new QWidget(m_stack);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    // Adds two boxes with one edit each, for the types whose coordinates are a pair of integers.
    auto pair = [&](int g1, const QString& t1, int e1, int g2, const QString& t2, int e2) {
        for (auto [g, t, e] : {std::tuple{g1, t1, e1}, std::tuple{g2, t2, e2}}) {
            auto* box = makeGroup(g, t, page);
            auto* h = new QHBoxLayout(box);
            h->addWidget(makeEdit(e, box));
            v->addWidget(box);
        }
    };
    switch (type) {
    case 1:
        pair(201, QStringLiteral("x-ová souřadnice Kartoviy"), 203, 202,
             QStringLiteral("y-ová souřadnice Kartoviy"), 204);
        break;
    case 3:
        pair(301, QStringLiteral("x-ová Křovákova souřadnice"), 303, 302,
             QStringLiteral("y-ová Křovákova souřadnice"), 304);
        break;
    case 4:
        pair(351, QStringLiteral("'eastings'"), 353, 352, QStringLiteral("'northings'"), 354);
        break;
    case 5: {
        auto* box = makeGroup(401, coordTypeName(TypeOrdSurv), page);
        auto* h = new QHBoxLayout(box);
        auto* e = makeEdit(402, box);
        // The same limit of 63 is applied again when readGroup takes the text.
        e->setMaxLength(63);
        h->addWidget(e);
        v->addWidget(box);
        break;
    }
    case 2: {
        // The second radio of each part is the negative side, south or west; fillGroup and
        // readGroup count on 266 and 268 for it.
        const struct {
            int group;
            QString title;
            int edits[3];
            int signs[3];
            int radios[2];
            QString radioTexts[2];
        } parts[] = {
            {251,
             QStringLiteral("zeměpisná šířka"),
             {253, 254, 255},
             {259, 260, 261},
             {265, 266},
             {QStringLiteral("severní"), QStringLiteral("jižní")}},
            {252,
             QStringLiteral("zeměpisná délka"),
             {256, 257, 258},
             {262, 263, 264},
             {267, 268},
             {QStringLiteral("východní"), QStringLiteral("západní")}},
        };
        const QString signs[3] = {QStringLiteral("°"), QStringLiteral("'"), QStringLiteral("\"")};
        for (const auto& p : parts) {
            auto* box = makeGroup(p.group, p.title, page);
            auto* g = new QGridLayout(box);
            for (int i = 0; i < 3; ++i) {
                // Edits take columns 0, 2 and 4 and their unit signs 1, 3 and 5, so each radio
                // below spans three columns.
                g->addWidget(makeEdit(p.edits[i], box), 0, 2 * i);
                g->addWidget(makeLabel(p.signs[i], signs[i], box), 0, 2 * i + 1);
            }
            // Radio buttons exclude each other within one parent. With the box as parent, the
            // choice of north or south stays independent of east or west.
            g->addWidget(makeRadio(p.radios[0], p.radioTexts[0], box), 1, 0, 1, 3);
            g->addWidget(makeRadio(p.radios[1], p.radioTexts[1], box), 1, 3, 1, 3);
            v->addWidget(box);
        }
        break;
    }
    case 6: {
        const struct {
            int group;
            QString title;
            int edit, sign, radios[2];
            QString radioTexts[2];
        } parts[] = {
            {270,
             QStringLiteral("zeměpisná šířka"),
             272,
             274,
             {276, 277},
             {QStringLiteral("severní"), QStringLiteral("jižní")}},
            {271,
             QStringLiteral("zeměpisná délka"),
             273,
             275,
             {278, 279},
             {QStringLiteral("východní"), QStringLiteral("západní")}},
        };
        for (const auto& p : parts) {
            auto* box = makeGroup(p.group, p.title, page);
            auto* g = new QGridLayout(box);
            auto* e = makeEdit(p.edit, box);
            e->setMaxLength(14);
            g->addWidget(e, 0, 0, 1, 2);
            g->addWidget(makeLabel(p.sign, QStringLiteral("°"), box), 0, 2);
            g->addWidget(makeRadio(p.radios[0], p.radioTexts[0], box), 1, 0);
            g->addWidget(makeRadio(p.radios[1], p.radioTexts[1], box), 1, 1);
            v->addWidget(box);
        }
        break;
    }
    }
    v->addStretch();
    return page;
}

// Searches all descendants, hidden pages included, and gives null for an id that was not built.
// Callers use the result directly, so an id they ask for must exist in buildPage.
QLineEdit* GoToCoordDialog::edit(int id) const
{
    return findChild<QLineEdit*>(name(id));
}

QRadioButton* GoToCoordDialog::radio(int id) const
{
    return findChild<QRadioButton*>(name(id));
}

void GoToCoordDialog::showGroup()
{
    auto it = m_pageOfType.find(m_record.type);
    // A type without a page shows page 0, the Kartovia one.
    m_stack->setCurrentIndex(it != m_pageOfType.end() ? it->second : 0);
}

// When a conversion fails, the edits keep what they held: nothing on a fresh page, or the values
// of an earlier visit.
void GoToCoordDialog::fillGroup()
{
    const int type = m_record.type;
    // The record already holds these coordinates, so no conversion is needed.
    if (type == TypeKartovia) {
        edit(203)->setText(QString::number(m_record.x));
        edit(204)->setText(QString::number(m_record.y));
        return;
    }
    const QByteArray atlas = atlasBytes(m_record.atlas);
    RecountCoordData data{};
    std::strncpy(data.atlas, atlas.constData(), 8);
    data.code = std::int32_t(typeThere(type));
    // The structure carries only pointers, so the inputs and whichever output fits the type are
    // locals that live until RecountCoord returns.
    std::int32_t in[2] = {m_record.x, m_record.y};
    data.input1 = &in[0];
    data.input2 = &in[1];
    std::int32_t outInt[2] = {};
    double outAngle[2] = {};
    char outText[kTextBuffer] = {};
    switch (type) {
    case TypeKrovak:
    case TypeNatGrid: {
        data.output1 = &outInt[0];
        data.output2 = &outInt[1];
        if (!RecountCoord(&data))
            return;
        const int first = type == TypeKrovak ? 303 : 353;
        edit(first)->setText(QString::number(outInt[0]));
        edit(first + 1)->setText(QString::number(outInt[1]));
        return;
    }
    case TypeOrdSurv:
        data.output1 = outText;
        if (!RecountCoord(&data))
            return;
        edit(402)->setText(vx::text::fromCp1250(QByteArray(outText)));
        return;
    case TypeFiLambda:
    case TypeFiLambdaDecimal: {
        data.output1 = &outAngle[0];
        data.output2 = &outAngle[1];
        if (!RecountCoord(&data))
            return;
        for (int i = 0; i < 2; ++i) {
            // Rounding to whole seconds comes before the split so that the carry reaches minutes
            // and degrees: 49° 59' 59.7" becomes 180000 seconds and shows as 50° 0' 0", not as 60
            // seconds. The sign is taken after rounding, so -0.3" counts as zero and selects north
            // or east.
            const double seconds = std::floor(outAngle[i] * kRadToArcSecond + 0.5);
            const bool negative = seconds < 0;
            const double whole = std::fabs(seconds);
            if (type == TypeFiLambda) {
                const unsigned long long total = (unsigned long long)whole;
                const int base = i == 0 ? 253 : 256;
                edit(base)->setText(QString::number(total / 3600));
                edit(base + 1)->setText(QString::number(total % 3600 / 60));
                edit(base + 2)->setText(QString::number(total % 60));
                radio(i == 0 ? (negative ? 266 : 265) : (negative ? 268 : 267))->setChecked(true);
            } else {
                // The decimal form shows the same rounded seconds: 180001 seconds appear as
                // 50.000278.
                edit(i == 0 ? 272 : 273)->setText(QString::number(whole / 3600, 'f', 6));
                radio(i == 0 ? (negative ? 277 : 276) : (negative ? 279 : 278))->setChecked(true);
            }
        }
        return;
    }
    default:
        return;
    }
}

// Converts the visible page to internal coordinates and stores them in the record. If an entry
// cannot be read or converted, the record keeps its previous point, and the texts are made from
// that point. m_record.type must still be the type of the page on screen.
void GoToCoordDialog::readGroup(bool labels)
{
    const int type = m_record.type;
    const QByteArray atlas = atlasBytes(m_record.atlas);
    std::int32_t point[2] = {m_record.x, m_record.y};
    bool converted = false;
    if (type == TypeKartovia) {
        std::int32_t x = 0, y = 0;
        // Both numbers must be readable, so a new x is never combined with the old y.
        if (editInt(edit(203), x) && editInt(edit(204), y)) {
            point[0] = x;
            point[1] = y;
            converted = true;
        }
    } else {
        RecountCoordData data{};
        std::strncpy(data.atlas, atlas.constData(), 8);
        data.code = std::int32_t(typeBack(type));
        std::int32_t inInt[2] = {};
        double inAngle[2] = {};
        // Declared outside the switch because data.input1 points into its bytes until RecountCoord
        // has run.
        QByteArray inText;
        std::int32_t out[2] = {};
        data.output1 = &out[0];
        data.output2 = &out[1];
        bool readable = true;
        switch (type) {
        case TypeKrovak:
        case TypeNatGrid: {
            const int first = type == TypeKrovak ? 303 : 353;
            readable = editInt(edit(first), inInt[0]) && editInt(edit(first + 1), inInt[1]);
            data.input1 = &inInt[0];
            data.input2 = &inInt[1];
            break;
        }
        case TypeOrdSurv:
            inText = vx::text::toCp1250(edit(402)->text().left(63));
            data.input1 = inText.constData();
            break;
        case TypeFiLambda:
            for (int i = 0; i < 2 && readable; ++i) {
                const int base = i == 0 ? 253 : 256;
                std::int32_t part[3] = {};
                for (int k = 0; k < 3; ++k) {
                    // A blank field counts as 0, so "49", blank, "30" means 49° 0' 30". Text that
                    // is not a number makes the whole entry unreadable.
                    if (edit(base + k)->text().trimmed().isEmpty())
                        part[k] = 0;
                    else if (!editInt(edit(base + k), part[k]))
                        readable = false;
                }
                // Typed signs are dropped and the radio buttons alone choose the hemisphere. For
                // 49° 12' 30" the sum is (30 / 60 + 12) / 60 + 49 = 49.208333.
                double degrees = (std::abs(double(part[2])) / 60 + std::abs(double(part[1]))) / 60 +
                                 std::abs(double(part[0]));
                if (radio(i == 0 ? 266 : 268)->isChecked())
                    degrees = -degrees;
                inAngle[i] = degrees * kDegree;
            }
            data.input1 = &inAngle[0];
            data.input2 = &inAngle[1];
            break;
        case TypeFiLambdaDecimal:
            for (int i = 0; i < 2 && readable; ++i) {
                bool ok = false;
                double degrees =
                    vx::text::parseNumber(edit(i == 0 ? 272 : 273)->text().left(14).trimmed(), &ok);
                // The loop condition tests this flag, so a bad latitude ends the reading before
                // the longitude.
                readable = ok;
                if (radio(i == 0 ? 277 : 279)->isChecked())
                    degrees = -degrees;
                inAngle[i] = degrees * kDegree;
            }
            data.input1 = &inAngle[0];
            data.input2 = &inAngle[1];
            break;
        default:
            readable = false;
        }
        if (readable && RecountCoord(&data)) {
            point[0] = out[0];
            point[1] = out[1];
            converted = true;
        }
    }
    if (converted) {
        m_record.x = point[0];
        m_record.y = point[1];
    }
    char t1[kTextBuffer] = {}, t2[kTextBuffer] = {};
    // The texts are made even when nothing was converted, since point starts out as the record's
    // old position.
    DisplayKartovia(atlas.constData(), std::uint32_t(type), point, t1, t2, labels ? 1 : 0);
    m_record.text1 = vx::text::fromCp1250(QByteArray(t1));
    m_record.text2 = vx::text::fromCp1250(QByteArray(t2));
}

void GoToCoordDialog::typeChosen(int index)
{
    // Has to run while the record still names the old type, so that entries are read from the page
    // they were typed on and carried over to the new one. The FiLambda page holds whole seconds,
    // so passing through it can move the point slightly.
    readGroup(false);
    const int type = m_types->itemData(index).toInt();
    // Stored at once, so the choice is remembered even when the dialog is cancelled afterwards.
    g_rememberedType = type;
    m_record.type = type;
    showGroup();
    fillGroup();
}

void GoToCoordDialog::copyToClipboard()
{
    // Reads the page first so that the clipboard gets what is typed now. A tab separates the two
    // texts; a type with a single text gets none.
    readGroup(false);
    const QString text =
        m_record.text2.isEmpty() ? m_record.text1 : m_record.text1 + QLatin1Char('\t') + m_record.text2;
    QApplication::clipboard()->setText(text);
}

void GoToCoordDialog::accept()
{
    // The texts must be in the record before the dialog closes, because runGoToCoord picks them up
    // there. This is the one call that asks for labels.
    readGroup(true);
    QDialog::accept();
}

// point holds two integers in internal coordinates and serves as input and output. After a cancel
// the result is 0 and neither point nor text is written, even if the record changed while the
// dialog was open.
int runGoToCoord(QWidget* owner, const char* atlas, std::int32_t* point, int type, char* text)
{
    GoToRecord record;
    record.atlas = atlasName(atlas).left(8);
    record.x = point[0];
    record.y = point[1];
    // Only the low 16 bits carry the type: 0x10003 opens as type 3.
    record.type = type & 0xFFFF;
    GoToCoordDialog dialog(record, owner);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    point[0] = record.x;
    point[1] = record.y;
    // text may be null when the caller wants only the point; otherwise its buffer must match the
    // size of 130 given to putText.
    if (text) {
        const QString joined =
            record.text2.isEmpty() ? record.text1 : record.text1 + QStringLiteral(", ") + record.text2;
        putText(text, 130, joined);
    }
    return 1;
}

} // namespace lxcoord
