/*
 * Lets the user pick a vehicle while seeing how a day is already filled with routes. Execute fills
 * the vehicle list, presets text and date with signals blocked, draws the day once and then runs
 * modally. After that a change of vehicle or date runs DrawDay, which refills Bars from the
 * database and asks for a repaint. The picture widget shares that same vector by reference and
 * only reads it. OkFlag, set by the Ok button, decides whether Chosen is written.
 */
#include "vexmain/engine/ui/TVyberCar.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/modeltypes.h"
#include "vexmain/engine/ui/TDropDownComboBox.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/helptopics.h"

#include "platform/win/DateEdit.h"
#include "platform/text/CzechFormat.h"

#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>

using vx::engine::SecondsPerDay;

namespace {

// Days from the zero date of a stored date-time; 0 without a value.
double DaysOf(const QVariant& Value)
{
    if (Value.isNull())
        return 0;
    const QDateTime time = Value.toDateTime();
    // The cast to double keeps the fraction of a day: six hours after the zero date gives 0.25. A
    // value that does not convert to a date-time counts as 0, like a null.
    return time.isValid() ? double(vx::text::zeroDateTime().secsTo(time)) / SecondsPerDay : 0;
}

// The picture area: a framed rectangle, the hours of the day, one bar per route.
class TDayPicture : public QWidget {
public:
    TDayPicture(QWidget* Parent, const std::vector<TVyberCar::TDayBar>& Bars) : QWidget(Parent), Bars(Bars)
    {
        setMinimumSize(320, 120);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRect frame = rect().adjusted(0, 0, -1, -1);
        p.fillRect(frame, Qt::white);
        p.setPen(Qt::black);
        p.drawRect(frame);
        const int left = 10, right = width() - 10, axis = height() - 20;
        // Maps hours linearly between the two margins: at a width of 320 the axis runs from 10 to
        // 310, so 12 h lands at 160.
        const auto x = [&](double hours) { return left + int(std::lround((right - left) * hours / 24.0)); };
        p.drawLine(left, axis, right, axis);
        for (int h = 0; h <= 24; h += 3) {
            p.drawLine(x(h), axis, x(h), axis + 4);
            p.drawText(QRect(x(h) - 12, axis + 4, 24, 14), Qt::AlignCenter, QString::number(h));
        }
        if (Bars.empty())
            return;
        // Rows share the height above the axis but stay between 6 and 18 pixels: ten bars over an
        // axis at 100 get 9 each. The return above keeps an empty list from causing a division by
        // zero.
        const int rowHeight = std::max(6, std::min(18, (axis - 10) / int(Bars.size())));
        int top = 6;
        for (const TVyberCar::TDayBar& bar : Bars) {
            // At least 2 pixels wide, so a route without a driving time still shows.
            const QRect box(x(bar.From), top, std::max(2, x(bar.To) - x(bar.From)), rowHeight - 2);
            p.fillRect(box, QColor(70, 130, 200));
            p.drawText(QRect(box.right() + 4, box.top(), width(), box.height()),
                       Qt::AlignVCenter | Qt::AlignLeft, bar.Route);
            top += rowHeight;
        }
    }

private:
    const std::vector<TVyberCar::TDayBar>& Bars;
};

} // namespace

TVyberCar::TVyberCar(QWidget* Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("VyberCar"));
    setWindowTitle(QStringLiteral("Výběr vozidla"));
    SetHelpContext(this, HelpRoutes);
    ComboBox3 = new TDropDownComboBox(this);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->setEditable(true);
    DateTimePicker1 = new vx::win::DateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("d.M.yyyy"));
    DateTimePicker1->setCalendarPopup(true);
    PaintBox1 = new TDayPicture(this, Bars);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    Button3 = new QPushButton(QStringLiteral("Ok"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setDefault(true);
    Button4 = new QPushButton(QStringLiteral("Storno"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button4->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Vozidlo"), this), 0, 0);
    grid->addWidget(ComboBox3, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Datum"), this), 1, 0);
    grid->addWidget(DateTimePicker1, 1, 1);
    grid->addWidget(PaintBox1, 2, 0, 1, 4);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);
    grid->addWidget(Button3, 3, 2);
    grid->addWidget(Button4, 3, 3);

    ComboBox3->OnDropDown = [this] {
        const QString text = ComboBox3->currentText();
        // Refilling the list could change the text and run DrawDay on it, so signals stay blocked
        // until the user's text is back.
        const QSignalBlocker quiet(ComboBox3);
        if (TInOutManager* io = Controller())
            io->FillCarsCombo(ComboBox3);
        ComboBox3->setEditText(text);
    };
    connect(ComboBox3, &QComboBox::currentTextChanged, this, &TVyberCar::DrawDay);
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, &TVyberCar::DrawDay);
    connect(Button3, &QPushButton::clicked, this, &TVyberCar::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TVyberCar::Button4Click);
}

TVyberCar::~TVyberCar() = default;

// Only the fraction of the departure counts: 45000.25 gives 6 h, and a duration of 0.125 days ends
// the bar at 9 h. A bar stops at midnight: 18 h plus 12 h gives 24. Negative durations and values
// that are not finite become 0, so From never exceeds To.
TVyberCar::TDayBar TVyberCar::DayBar(const QString& Route, double Departure, double Duration)
{
    const auto hours = [](double days) { return std::isfinite(days) ? days * 24.0 : 0.0; };
    const double from = std::clamp(hours(Departure - std::floor(Departure)), 0.0, 24.0);
    const double to = std::clamp(from + std::max(0.0, hours(Duration)), from, 24.0);
    return {Route, from, to};
}

bool TVyberCar::Execute(const QString& Text, const QDate& Date, QString& Chosen)
{
    OkFlag = false;
    {
        const QSignalBlocker quiet(ComboBox3);
        if (TInOutManager* io = Controller())
            io->FillCarsCombo(ComboBox3);
        ComboBox3->setEditText(Text);
    }
    {
        const QSignalBlocker quiet(DateTimePicker1);
        DateTimePicker1->setDate(Date);
    }
    DrawDay();
    exec();
    if (!OkFlag)
        return false;
    Chosen = ComboBox3->currentText();
    return true;
}

void TVyberCar::DrawDay()
{
    Bars.clear();
    const QDate day = DateTimePicker1->date();
    QString sql = QStringLiteral(
        "select roztrasy.name, roztrasy.timeodjezdu, roztrasy.time1 from rozvoz inner join roztrasy on "
        "roztrasy.idrozvoz = rozvoz.klic where rozvoz.datvyt >= :od and rozvoz.datvyt < :do");
    // The day is half-open, from its midnight up to but not including the next, so a datvyt with a
    // time of day still matches.
    QVariantMap parameters{{QStringLiteral("od"), QDateTime(day, QTime(0, 0))},
                           {QStringLiteral("do"), QDateTime(day.addDays(1), QTime(0, 0))}};
    // Without a vehicle the condition is left out and the picture shows the day's routes of all
    // vehicles.
    if (!ComboBox3->currentText().isEmpty()) {
        sql += QStringLiteral(" and roztrasy.car = :car");
        parameters.insert(QStringLiteral("car"), ComboBox3->currentText());
    }
    if (MainManager) {
        TLookupDataSet rows(QStringLiteral("OpenDen"), sql, parameters);
        rows.ForEachRow([&] {
            Bars.push_back(DayBar(rows.Text(QStringLiteral("name")),
                                  DaysOf(rows.Field(QStringLiteral("timeodjezdu"))),
                                  DaysOf(rows.Field(QStringLiteral("time1")))));
        });
    }
    PaintBox1->update();
}

void TVyberCar::Button3Click()
{
    // Execute reads the flag after exec() returns; closing any other way leaves it false and
    // Chosen untouched.
    OkFlag = true;
    accept();
}

void TVyberCar::Button4Click()
{
    reject();
}
