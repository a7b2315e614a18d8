/*
 * Runs ReloadAtlasIfChanged against a recording double and compares the order of the calls it
 * makes. The stored atlas name comes from a settings folder that belongs to the test, and the
 * current name is passed in. The double logs each call as text and can throw at one chosen step,
 * so one log shows both the normal sequence and the clean-up after a failure. Its message counter
 * stands for the background loader: towns count as loaded once enough message rounds have run.
 */
#include "vexmain/shell/atlasreload.h"

#include "common/TestSupport.h"
#include "platform/registry/Registry.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace vx::registry;

namespace {

// Records the steps; FailAt names a step that throws.
class Steps : public vx::shell::AtlasReloadSteps {
public:
    QStringList log;
    QString failAt;
    int loaderRounds = 2; // messages processed before the lists are loaded

    void step(const QString& s)
    {
        // The name is logged before the throw, so the failing step is itself the first entry of
        // the tail that is compared later.
        log << s;
        if (s == failAt)
            throw std::runtime_error("step failed");
    }
    void CloseAllChildren() override { step("close children"); }
    void SetMainWindowEnabled(bool Enabled) override { step(Enabled ? "enable" : "disable"); }
    void ShowProgress(const QString& Message, const QString& Caption) override
    {
        step("progress " + Caption + ": " + Message);
    }
    void CloseProgress() override { step("close progress"); }
    void ProcessMessages() override
    {
        // TownsLoaded turns true when this count reaches zero, which is what ends the wait after
        // the loader restarts.
        --loaderRounds;
        step("messages");
    }
    void SelectAtlas(const QString& Name) override { step("select " + Name); }
    void RestartTownLoader() override { step("restart loader"); }
    bool TownsLoaded() override { return loaderRounds <= 0; }
};

const QString kSection = QStringLiteral("software\\Korvana Software\\Vexlor\\ProgramSeting");

class AtlasReload : public ::testing::Test {
protected:
    vx::test::ScopedSettingsFolder m_folder;
};

} // namespace

TEST_F(AtlasReload, SameOrMissingAtlasDoesNothing)
{
    Steps s;
    // Nothing is stored yet here, so a missing value must count as no change.
    EXPECT_FALSE(vx::shell::ReloadAtlasIfChanged("Česká Republika 8", s));
    ASSERT_TRUE(writeString(Root::LocalMachine, kSection, "Atlas", "Česká Republika 8"));
    EXPECT_FALSE(vx::shell::ReloadAtlasIfChanged("Česká Republika 8", s));
    // The current user's section is not where the atlas lives.
    ASSERT_TRUE(writeString(Root::CurrentUser, kSection, "Atlas", "Praha"));
    EXPECT_FALSE(vx::shell::ReloadAtlasIfChanged("Česká Republika 8", s));
    EXPECT_TRUE(s.log.isEmpty());
}

TEST_F(AtlasReload, ChangedAtlasReloadsBehindProgressWindow)
{
    ASSERT_TRUE(writeString(Root::LocalMachine, kSection, "Atlas", "Praha"));
    Steps s;
    // With 3, one round runs before the selection and two after the restart, which gives the three
    // "messages" entries below.
    s.loaderRounds = 3;
    EXPECT_TRUE(vx::shell::ReloadAtlasIfChanged("Česká Republika 8", s));
    EXPECT_EQ(s.log, (QStringList{"close children", "disable",
                                  "progress Informace: Probíhá načítání informací o mapě...", "messages",
                                  "select Praha", "restart loader", "messages", "messages", "close progress",
                                  "enable"}));
}

TEST_F(AtlasReload, FailedStepStillEnablesTheWindow)
{
    ASSERT_TRUE(writeString(Root::LocalMachine, kSection, "Atlas", "Praha"));
    struct Row {
        QString failAt;
        QStringList tail; // the log from the failing step on
    };
    const Row rows[] = {
        {"close children", {"close children"}},
        {"select Praha", {"select Praha", "close progress", "enable"}},
        {"restart loader", {"restart loader", "close progress", "enable"}},
        {"close progress", {"close progress", "enable"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(qPrintable(r.failAt));
        Steps s;
        s.failAt = r.failAt;
        EXPECT_NO_THROW(vx::shell::ReloadAtlasIfChanged("Česká Republika 8", s));
        // Entries before the failing step are cut off, so each row states only what must still
        // happen after the failure.
        const qsizetype at = s.log.indexOf(r.failAt);
        ASSERT_GE(at, 0);
        EXPECT_EQ(s.log.mid(at), r.tail);
    }
}
