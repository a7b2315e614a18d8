// The editor's preview data on the report engine's fixture firm with the printing rows: the firm
// the program opened last found in the settings, each shipped layout's data objects opened for
// its kind with the first keys of the firm, the placeholders filled, the firm file unchanged;
// without a firm the preview says why.
#include "ReportFirm.h"

#include "layoutor/previewdata.h"

#include "common/TestSupport.h"
#include "platform/registry/Registry.h"
#include "platform/report/LayoutForm.h"
#include "platform/report/TQuickRep.h"
#include "platform/report/engine/ReportRunner.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace vx::report;
using vx::layoutor::LastOpenedFirm;
using vx::layoutor::PreviewData;

namespace {

// Checks the preview data by what it prints. A shipped layout is read, PreviewData opens its data
// for a kind number and a firm file, and a ReportRunner prepares pages whose texts are searched. A
// result without Data carries the reason in Why. SetUp adds the printing rows to the firm before
// each test, so the tests do not depend on one another's data.
class PreviewDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const QString& statement : vx::test::sqlStatements(QString::fromUtf8(
                 vx::test::readFileBytes(vx::test::testDataPath(QStringLiteral("printing/print.sql"))))))
            firm.execute(statement);
    }
    // The name is relative to data/Tisk of the source tree. Callers check the returned pointer
    // before they use it.
    static std::unique_ptr<LayoutForm> Shipped(const QString& name)
    {
        return ReadLayoutFile(qEnvironmentVariable("VEXLOR_SOURCE_DIR") + QStringLiteral("/data/Tisk/") +
                              name);
    }
    // Prepares the form's first report, so the form must hold at least one. The separator keeps
    // neighbouring texts apart: "Trasa" followed by " Sever" cannot pass for "Trasa Sever".
    static QString Texts(LayoutForm& form, ReportData* data)
    {
        TQuickRep* report = form.ComponentsOfType<TQuickRep>().front();
        ReportRunner runner(*report, data);
        QStringList out;
        const auto job = runner.Prepare();
        for (const ReportPage& page : job->Pages())
            for (const QString& text : vx::test::pageTexts(page))
                out << text;
        return out.join(u'|');
    }

    // Gives each test its own settings, which the check for an empty last firm relies on.
    vx::test::ScopedSettingsFolder settings;
    vx::test::ReportFirm firm;
};

TEST_F(PreviewDataTest, TheFirmLastOpenedIsFoundInTheSettings)
{
    EXPECT_TRUE(LastOpenedFirm().isEmpty());
    vx::registry::Accessor key(vx::registry::Root::LocalMachine);
    ASSERT_TRUE(key.openKey(QStringLiteral("software\\Korvana Software\\Vexlor\\ProgramSeting"), true));
    key.writeString(QStringLiteral("LastFullFileNameOpen"), firm.path());
    key.closeKey();
    EXPECT_EQ(LastOpenedFirm(), firm.path());
}

// Shipped layouts of several kinds, each with rows of the fixture.
TEST_F(PreviewDataTest, EachKindGetsItsQueryOnTheFirstKeys)
{
    const QByteArray before = vx::test::readFileBytes(firm.path());
    const struct {
        const char* File;
        int Kind;
        QStringList Present;
        // Rows that leave this out get an empty list, and the loop over it then checks nothing.
        QStringList Absent;
    } cases[] = {
        {"adresar.kpr", 1, {"Dopravní firma Vexlor", "Pekárna U Mlýna", "Květinářství Lilie"}},
        {"trasy.kpr", 19, {"Trasy a zastávky rozvozu", "Trasa Sever", "Mlýnská 5"}},
        {"kniha-jizd.kpr", 3, {"P-0001"}},
        {"zarazeny.kpr", 37, {"OBJ-900"}},
        {"objednavka.kpr", 38, {"OBJ-900"}},
        // The log book of the first vehicle only, as kinds 11, 12 and 14 to 16.
        {"kniha-jizd-vozidla.kpr", 13, {"1B2 3456", "Brno - Zlín", "Brno"}, {"3T4 5678", "Brno - Praha"}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<LayoutForm> form = Shipped(QString::fromLatin1(c.File));
        ASSERT_TRUE(form) << c.File;
        // Every case passes the same last argument, though only the trasy.kpr row expects that
        // text on its pages.
        const auto preview =
            PreviewData(*form, c.Kind, firm.path(), QStringLiteral("Trasy a zastávky rozvozu"));
        EXPECT_TRUE(preview.Why.isEmpty()) << c.File << qPrintable(preview.Why);
        // Ends the whole test, later cases included, because the texts below are made from this
        // data.
        ASSERT_TRUE(preview.Data) << c.File;
        const QString texts = Texts(*form, preview.Data.get());
        for (const QString& s : c.Present)
            EXPECT_TRUE(texts.contains(s)) << c.File << ": " << qPrintable(s) << "\n" << qPrintable(texts);
        for (const QString& s : c.Absent)
            EXPECT_FALSE(texts.contains(s)) << c.File << ": " << qPrintable(s) << "\n" << qPrintable(texts);
        // A placeholder that was not filled would be printed literally.
        EXPECT_FALSE(texts.contains(QStringLiteral("[:Firma:]"))) << c.File;
    }
    // Compared after the last iteration, when each preview object is gone, so a write made on
    // closing would show as well.
    EXPECT_EQ(vx::test::readFileBytes(firm.path()), before) << "the firm is only read";
}

TEST_F(PreviewDataTest, WithoutAFirmThePreviewSaysWhy)
{
    std::unique_ptr<LayoutForm> form = Shipped(QStringLiteral("trasy.kpr"));
    ASSERT_TRUE(form);
    // Same layout and kind as a case that succeeds above; only the firm differs.
    auto none = PreviewData(*form, 19, QString(), QString());
    EXPECT_FALSE(none.Data);
    EXPECT_EQ(none.Why, QStringLiteral("Náhled je bez dat: program Vexlor zatím neotevřel žádnou firmu."));
    // The path lies in a subfolder that the test does not create. Only the path is looked for in
    // the reason, not its exact wording.
    const QString gone = QDir::temp().filePath(QStringLiteral("neni/Firma.mdb"));
    auto missing = PreviewData(*form, 19, gone, QString());
    EXPECT_FALSE(missing.Data);
    EXPECT_TRUE(missing.Why.contains(gone)) << qPrintable(missing.Why);
}

} // namespace
