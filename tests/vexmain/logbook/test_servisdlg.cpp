// The service record dialog: its four modes (title, labels, hidden fields), the values it is
// given and gives back, "Ok" against "Storno", Escape and closing.

#include "vexmain/logbook/TServisDlg.h"

#include "costsupport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace vx::test {
namespace {

TEST(ServisDlg, ModesSetTitleLabelsAndFields)
{
    const struct {
        int mode;
        const char* title;
        const char* date;
        const char* km;
        const char* hours;
        const char* price;
        bool measures;
    } rows[] = {
        {0, "Záznam o budoucím servisu", "Mezní datum", "Mezní stav km", "Mezní stav motohodin",
         "Předpokládaná cena", true},
        {1, "Záznam o servisu", "Datum", "Stav tachometru", "Stav motohodin", "Cena", true},
        {2, "Záznam o budoucím nákladu", "Mezní datum", nullptr, nullptr, "Předpokládaná cena", false},
        {3, "Záznam o nákladu", "Datum", nullptr, nullptr, "Cena", false},
    };
    TServisDlg d;
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Náklad"));
    EXPECT_EQ(d.Panel2->palette().color(QPalette::Window), QColor(19, 41, 85));
    EXPECT_EQ(d.Label8->text(), QStringLiteral("Kč"));
    EXPECT_TRUE(d.Button2->isDefault());
    QStringList kinds;
    for (int i = 0; i < d.ComboBox1->count(); ++i)
        kinds << d.ComboBox1->itemText(i);
    EXPECT_EQ(kinds, (QStringList{"Olej", "Náhradní díly", "Pneumatiky", "Práce", "Mzdy", "Ostatní"}));
    // Each mode from any other: a person's mode after a vehicle's and back.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& row : rows) {
            SCOPED_TRACE(row.mode);
            d.SetMode(row.mode);
            EXPECT_EQ(d.Label1->text(), QString::fromUtf8(row.title));
            EXPECT_EQ(d.Label2->text(), QString::fromUtf8(row.date));
            EXPECT_EQ(d.Label7->text(), QString::fromUtf8(row.price));
            if (row.measures) {
                EXPECT_EQ(d.Label3->text(), QString::fromUtf8(row.km));
                EXPECT_EQ(d.Label5->text(), QString::fromUtf8(row.hours));
            }
            for (QWidget* field :
                 std::initializer_list<QWidget*>{d.Label3, d.Edit1, d.Label4, d.Label5, d.Edit3})
                EXPECT_EQ(field->isVisible(), row.measures) << field->objectName().toStdString();
            EXPECT_EQ(d.Label4->text(), QStringLiteral("km"));
        }
}

TEST(ServisDlg, ValuesInAndOut)
{
    TServisDlg d;
    d.SetValues({"7.3.2024", "120", "5,5", "Olej\r\na filtr", "990,5", "Vlastní druh"});
    EXPECT_EQ(d.DateTimePicker1->date(), QDate(2024, 3, 7));
    EXPECT_EQ(d.Memo1->toPlainText(), QStringLiteral("Olej\na filtr"));
    EXPECT_EQ(d.ComboBox1->currentText(), QStringLiteral("Vlastní druh"));
    EXPECT_EQ(d.GetValues(),
              (TServiceTexts{"07.03.2024", "120", "5,5", "Olej\r\na filtr", "990,5", "Vlastní druh"}));
    EXPECT_FALSE(d.OK);

    // The record keeps 250 characters of the description.
    d.Memo1->setPlainText(QString(300, QLatin1Char('x')));
    EXPECT_EQ(d.GetValues()[3].size(), 250);

    const std::function<void(TServisDlg&)> cancels[] = {
        [](TServisDlg& s) { s.Button1->click(); },
        [](TServisDlg& s) { s.close(); },
        [](TServisDlg& s) { QTest::keyClick(s.Memo1, Qt::Key_Escape); },
    };
    for (const auto& cancel : cancels) {
        onDialog<TServisDlg>(cancel);
        EXPECT_FALSE(d.Exec());
        EXPECT_FALSE(d.OK);
    }
    onDialog<TServisDlg>([](TServisDlg& s) {
        s.Edit2->setFocus();
        QTest::keyClick(s.Edit2, Qt::Key_Return);
    });
    EXPECT_TRUE(d.Exec());
    EXPECT_TRUE(d.OK);
}

} // namespace
} // namespace vx::test
