/*
 * Checks what the progress panel, the status bar layout and the list row colours produce, down to
 * single pixels and stored values. The progress tests paint into a QImage in memory, once straight
 * through the static PaintProgress and once through a real bar's render, and then count or probe
 * pixels. The tests that read stored colours or the maximized flag open a ScopedSettingsFolder
 * first, because their opening checks depend on nothing being stored yet. Later steps in those
 * tests build on the values written by earlier ones, so their order matters.
 */
#include "vexmain/mainform/TStatusBar.h"

#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/listrowcolours.h"

#include "common/TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// At 240 per channel it differs from the green margin and both bar colours, and it lies far above
// the limit of 80 in dark(), so bare background is not counted as text.
const QColor Background(0xf0, 0xf0, 0xf0);

// The image is 40 pixels wider than the panel, which starts at x = 20. With the default width the
// panel covers columns 20 to 119, and green stays on both sides to show paint that runs over the
// edge.
QImage paintProgress(double value, int width = 100, int height = 20)
{
    QImage image(width + 40, height, QImage::Format_RGB32);
    image.fill(Qt::green);
    QPainter painter(&image);
    TStatusBar::PaintProgress(painter, QRect(20, 0, width, height), height, value, Background);
    return image;
}

// Pixels of one colour within the panel's columns.
int count(const QImage& image, const QColor& colour, int from = 20, int to = 120)
{
    // The end column is exclusive, so the defaults 20 and 120 cover exactly the 100 columns of a
    // default panel.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = from; x < to; ++x)
            n += QColor(image.pixel(x, y)) == colour;
    return n;
}

bool dark(QRgb p)
{
    // All three channels must be low. Pure red and pure blue each have one channel at 255, so the
    // bar itself does not count and what remains is the text.
    return qRed(p) < 80 && qGreen(p) < 80 && qBlue(p) < 80;
}

int darkPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 20; x < 120; ++x)
            n += dark(image.pixel(x, y));
    return n;
}

TEST(ProgressPanel, BarAndText)
{
    EXPECT_EQ(TStatusBar::ProgressText(150), QStringLiteral("150 %"));
    EXPECT_EQ(TStatusBar::ProgressText(45), QStringLiteral("45 %"));
    EXPECT_EQ(TStatusBar::ProgressText(12.5), QStringLiteral("12,5 %"));
    EXPECT_EQ(TStatusBar::ProgressText(0), QStringLiteral("0 %"));

    // 150 on 100 pixels: the whole panel red (the text over it), nothing outside the panel.
    const QImage over = paintProgress(150);
    EXPECT_EQ(count(over, Background), 0);
    EXPECT_EQ(count(over, Qt::blue), 0);
    // The panel has 100 * 20 = 2000 pixels. More than 1500 red ones leaves room for up to 499 text
    // pixels, whose exact number depends on the font.
    EXPECT_GT(count(over, Qt::red), 1500);
    EXPECT_GT(darkPixels(over), 10);
    EXPECT_EQ(QColor(over.pixel(20, 10)), QColor(Qt::red));
    EXPECT_EQ(QColor(over.pixel(119, 10)), QColor(Qt::red));
    EXPECT_EQ(QColor(over.pixel(19, 10)), QColor(Qt::green));
    EXPECT_EQ(QColor(over.pixel(120, 10)), QColor(Qt::green));

    // 45: blue up to 45 pixels, the rest background; text centred.
    const QImage part = paintProgress(45);
    // 45 % of 100 pixels fills offsets 0 to 44, so 44 is the last blue column and 45 the first
    // background one. The bottom row is probed to keep clear of the centred text.
    EXPECT_EQ(QColor(part.pixel(20 + 44, 19)), QColor(Qt::blue));
    EXPECT_EQ(QColor(part.pixel(20 + 45, 19)), Background);
    EXPECT_EQ(count(part, Qt::red), 0);
    EXPECT_GT(darkPixels(part), 10);

    // 0: no bar, the text "0 %"; -1: neither bar nor text.
    const QImage zero = paintProgress(0);
    EXPECT_EQ(count(zero, Qt::blue), 0);
    EXPECT_GT(darkPixels(zero), 5);
    const QImage none = paintProgress(-1);
    // All 2000 pixels must still be background, which rules out a stray text pixel as well as a
    // bar.
    EXPECT_EQ(count(none, Background), 100 * 20);
}

TEST(ProgressPanel, RenderedInTheBar)
{
    TStatusBar bar;
    bar.resize(500, 20);
    // Progress has no setter here: the number comes from the text of panel 2.
    bar.SetPanelText(2, QStringLiteral("150"));
    EXPECT_EQ(bar.Progress(), 150);
    QImage image(500, 20, QImage::Format_RGB32);
    bar.render(&image);
    // Panel 2 starts after 190 + 200 pixels.
    EXPECT_EQ(QColor(image.pixel(390, 10)), QColor(Qt::red));
    // The panel is 100 pixels wide from 390, so 489 is its last column and 491 lies beyond it.
    EXPECT_EQ(QColor(image.pixel(489, 10)), QColor(Qt::red));
    EXPECT_NE(QColor(image.pixel(491, 10)), QColor(Qt::red));
    bar.SetPanelText(2, QStringLiteral("12,5"));
    EXPECT_EQ(bar.Progress(), 12.5);
    bar.SetPanelText(2, QStringLiteral("-1"));
    EXPECT_EQ(bar.Progress(), -1);
    // Text that is no number reads as -1, the same value that paints neither bar nor text.
    bar.SetPanelText(2, QStringLiteral("x"));
    EXPECT_EQ(bar.Progress(), -1);
}

TEST(StatusBarLayout, FirstPanelAndPopup)
{
    // The two other panels and 10 more pixels are taken off the total: 500 - 200 - 100 - 10 = 190.
    // A total of 310 gives exactly 0, and 300 would give -10 but is held at 0.
    EXPECT_EQ(TStatusBar::FirstPanelWidth(500, 200, 100), 190);
    EXPECT_EQ(TStatusBar::FirstPanelWidth(300, 200, 100), 0);
    EXPECT_EQ(TStatusBar::FirstPanelWidth(310, 200, 100), 0);
    TStatusBar bar;
    bar.resize(500, 20);
    bar.show();
    EXPECT_EQ(bar.PanelWidth(0), 190);
    bar.resize(300, 20);
    EXPECT_EQ(bar.PanelWidth(0), 0);
    bar.resize(510, 20);
    // The positions below count on this width, hence ASSERT: panel 1 then starts at 200 and panel
    // 2 at 400.
    ASSERT_EQ(bar.PanelWidth(0), 200);
    EXPECT_TRUE(bar.OffersPopupAt(250));
    EXPECT_FALSE(bar.OffersPopupAt(150));
    EXPECT_FALSE(bar.OffersPopupAt(400));
    // The popup belongs to panel 1, but its very first column is still refused.
    EXPECT_FALSE(bar.OffersPopupAt(200));
}

TEST(ListRowColours, ValuesAndSystemColours)
{
    const QPalette p = QApplication::palette();
    EXPECT_EQ(ColourFromColourValue(0x000000FF), QColor(255, 0, 0));
    EXPECT_EQ(ColourFromColourValue(0x00FF0000), QColor(0, 0, 255));
    // Red sits in the lowest byte: 0x99 is red, 0x66 green and 0x33 blue, the reverse of the usual
    // RGB notation.
    EXPECT_EQ(ColourFromColourValue(0x00336699), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(ColourFromColourValue(SystemColourWindow), p.color(QPalette::Base));
    EXPECT_EQ(ColourFromColourValue(SystemColourButtonFace), p.color(QPalette::Button));
    // Taken as 32 bits, -2147483643 is 0x80000005; the set top bit makes the decimal text
    // negative.
    EXPECT_EQ(ColourValueFromText(QStringLiteral("-2147483643")), SystemColourWindow);
    EXPECT_EQ(ColourValueFromText(QStringLiteral("abc")), std::nullopt);
    EXPECT_EQ(ColourValueFromText(QString()), std::nullopt);
}

TEST(ListRowColours, StoredColours)
{
    vx::test::ScopedSettingsFolder folder;
    const QPalette p = QApplication::palette();
    // Nothing stored: the two system colours.
    EXPECT_EQ(ListRowColour(0), p.color(QPalette::Base));
    EXPECT_EQ(ListRowColour(1), p.color(QPalette::Button));
    TSetingManager s(QStringLiteral("\\MainSeting"), 0);
    // Even rows use ColorList1 and odd rows ColorList2. A text that cannot be read counts as
    // nothing stored, so row 2 falls back to the system colour.
    s.WriteString(QStringLiteral("ColorList1"), QStringLiteral("abc"));
    s.WriteString(QStringLiteral("ColorList2"), QStringLiteral("255"));
    EXPECT_EQ(ListRowColour(2), p.color(QPalette::Base));
    EXPECT_EQ(ListRowColour(3), QColor(255, 0, 0));
    s.WriteString(QStringLiteral("ColorList1"), QStringLiteral("-2147483633"));
    EXPECT_EQ(ListRowColour(4), p.color(QPalette::Button));

    QTreeWidget list;
    list.setColumnCount(2);
    auto* row = new QTreeWidgetItem(&list, {QStringLiteral("a"), QStringLiteral("b")});
    PaintListRow(row, 1);
    EXPECT_EQ(row->background(1).color(), QColor(255, 0, 0));
    // Alternating colours off: the row keeps the list's own colour.
    s.WriteInteger(QStringLiteral("ColorList"), 0);
    EXPECT_EQ(ListRowColour(1), std::nullopt);
    // A fresh item is needed, since the first one already carries a brush.
    auto* plain = new QTreeWidgetItem(&list, {QStringLiteral("c"), QStringLiteral("d")});
    PaintListRow(plain, 1);
    EXPECT_EQ(plain->background(0).style(), Qt::NoBrush);
    s.WriteInteger(QStringLiteral("ColorList"), 1);
    // Switching the colours off did not lose the stored ones: row 1 is red again.
    EXPECT_EQ(ListRowColour(1), QColor(255, 0, 0));
}

TEST(ChildrenMaximized, MissingMeansOn)
{
    vx::test::ScopedSettingsFolder folder;
    // The folder is still empty, so this reads the default and not a stored value.
    EXPECT_TRUE(GetChildrenMaximized());
    EXPECT_TRUE(SetChildrenMaximized(false));
    EXPECT_FALSE(GetChildrenMaximized());
    SetChildrenMaximized(true);
    EXPECT_TRUE(GetChildrenMaximized());
}

} // namespace
