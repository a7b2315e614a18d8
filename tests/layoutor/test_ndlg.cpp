// "Nová sestava" over the editor's catalogue, and the splash.
#include "layoutor/TAboutDlg.h"
#include "layoutor/TNDlg.h"

#include "platform/text/Cp1250.h"

#include "common/TestSupport.h"
#include "tests/layoutor/dialogsupport.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using vx::test::whenShown;

namespace {

// Drives the new-report dialog and the splash through clicks and keys. A dialog test puts a
// catalogue into the fixture's program folder if it needs one, hands whenShown a callback and then
// calls Execute, which runs until the callback's input or a cancel closes the dialog. The outcome
// is read from Execute's result and from the name passed by reference, which a cancel leaves as it
// was.
class NDlg : public ::testing::Test {
protected:
    // Encodes the text as windows-1250, as the XML header of the catalogue declares. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    void writeCatalogue(const QString& xml)
    {
        QFile f(m_program.filePath(QStringLiteral("Layoutor.xml")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(vx::text::toCp1250(xml));
    }

    std::vector<QString> entries(const TNDlg& d)
    {
        std::vector<QString> out;
        for (int i = 0; i < d.ListView1->count(); ++i)
            out.push_back(d.ListView1->item(i)->text());
        return out;
    }

    vx::test::ScopedProgramFolder m_program;
};

} // namespace

TEST_F(NDlg, WithoutACatalogueTheListIsEmptyAndOkDoesNothing)
{
    TNDlg dialog;
    bool shown = false;
    whenShown<TNDlg>([&](TNDlg& d) {
        shown = true;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Nová sestava"));
        EXPECT_EQ(d.ListView1->count(), 0);
        d.Button2->click();
        EXPECT_TRUE(d.isVisible()) << "Ok without a type does nothing";
        // Ok left the dialog open, so the other button has to close it before Execute can return.
        d.Button1->click();
    });
    QString name = QStringLiteral("beze změny");
    EXPECT_FALSE(dialog.Execute(name));
    EXPECT_TRUE(shown);
    EXPECT_EQ(name, QStringLiteral("beze změny"));
}

TEST_F(NDlg, TheCatalogueTypesInFileOrder)
{
    // The three types differ on purpose: the first tag is in mixed case, the second type has no
    // NazevTS, only a NazevZD nested in its ZdrojDat, and the third has its name after Agenda. The
    // second still gets a list entry, with empty text.
    writeCatalogue(QStringLiteral(R"(<?xml version="1.0" encoding="windows-1250"?>
<LAYOUTOR>
  <TiskovaSestava><NazevTS>Adresář firem</NazevTS><Agenda>1</Agenda></TiskovaSestava>
  <TISKOVASESTAVA><Agenda>4</Agenda><ZdrojDat><NazevZD>Z</NazevZD></ZdrojDat></TISKOVASESTAVA>
  <TISKOVASESTAVA><Agenda>8</Agenda><NazevTS>Seznam zboží</NazevTS></TISKOVASESTAVA>
</LAYOUTOR>)"));
    struct Row {
        // Index of the list entry to click; a negative one means leaving by Esc.
        int chosen;
        bool ok;
        QString name;
    };
    for (const Row& row : {Row{2, true, QStringLiteral("Seznam zboží")}, Row{1, true, QString()},
                           Row{-1, false, QStringLiteral("—")}}) {
        TNDlg dialog;
        whenShown<TNDlg>([&](TNDlg& d) {
            EXPECT_EQ(entries(d), (std::vector<QString>{QStringLiteral("Adresář firem"), QString(),
                                                        QStringLiteral("Seznam zboží")}));
            if (row.chosen < 0) {
                QTest::keyClick(&d, Qt::Key_Escape);
                return;
            }
            vx::test::clickEntry(d.ListView1, row.chosen);
            d.Button2->click();
        });
        // The dash differs from every catalogue name, so it shows both that a cancel writes
        // nothing and that choosing the nameless entry does write an empty string.
        QString name = QStringLiteral("—");
        EXPECT_EQ(dialog.Execute(name), row.ok) << row.chosen;
        EXPECT_EQ(name, row.name) << row.chosen;
    }
}

TEST_F(NDlg, Screenshot)
{
    // Needs VEXLOR_SOURCE_DIR to name the source tree; when it is unset the path becomes
    // /data/Layoutor.xml.
    QFile shipped(qEnvironmentVariable("VEXLOR_SOURCE_DIR") + QStringLiteral("/data/Layoutor.xml"));
    ASSERT_TRUE(shipped.copy(m_program.filePath(QStringLiteral("Layoutor.xml"))));
    TNDlg dialog;
    whenShown<TNDlg>([](TNDlg& d) {
        EXPECT_GT(d.ListView1->count(), 10);
        vx::test::clickEntry(d.ListView1, 0);
        vx::test::saveScreenshot(&d, QStringLiteral("layoutor-ndlg"));
    });
    QString name;
    // The callback presses no button, so the dialog ends as cancelled.
    EXPECT_FALSE(dialog.Execute(name));
}

TEST(AboutDlg, APictureWithItsTitleClosedByAClickOrEsc)
{
    enum class Close { Picture, Title, Escape };
    for (Close how : {Close::Picture, Close::Title, Close::Escape}) {
        TAboutDlg splash;
        EXPECT_EQ(splash.size(), QSize(512, 361));
        EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(splash.Image1->size(), QSize(512, 361));
        EXPECT_EQ(splash.Label1->text(), QStringLiteral("Editor tiskových sestav"));
        EXPECT_TRUE(splash.Label1->font().bold());
        EXPECT_EQ(splash.Label1->font().pixelSize(), 19);
        // Opened with show() and not modally, so the test itself sends the closing input and
        // checks the result straight after.
        splash.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
        if (how == Close::Picture) {
            vx::test::saveScreenshot(&splash, QStringLiteral("layoutor-splash"));
            QTest::mouseClick(splash.Image1, Qt::LeftButton, {}, QPoint(400, 300));
        } else if (how == Close::Title) {
            QTest::mouseClick(splash.Label1, Qt::LeftButton);
        } else {
            QTest::keyClick(&splash, Qt::Key_Escape);
        }
        // A scoped enum has no stream output of its own, hence the cast.
        EXPECT_FALSE(splash.isVisible()) << int(how);
    }
}
