// Route messages: the composer over the templates of tests/data/mail and the built-in text, and
// the distribution window's "Odeslat emailem" items with a recording mail dialog.

#include "planningsupport.h"

#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/engine/TRouteStopList.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planmap/routemessage.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/shell/TDialogFactory.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/maildialogs.h"

#include "platform/text/Cp1250.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

using vx::planning::BuiltInRouteMessage;
using vx::planning::ComposeRouteMessage;
using vx::planning::MailTemplateLines;

namespace {

// Times are fractions of a day, so 7:05 becomes 25500 / 86400, about 0.295. Hours above 23 are
// accepted: 25:10 gives about 1.049, more than one whole day.
double Clock(int h, int m)
{
    return (h * 3600.0 + m * 60.0) / 86400.0;
}

// Route "Trasa 2" of "1B2 3456 Avia" (driver JN): 12 345 m, departure 7:05, driving 25:10,
// 1 999 500 g, two stops (1 999 g and 12 000 g).
struct RouteFixture {
    // The route's stop list gets pointers into the stops array of the same fixture, so the fixture
    // has to live as long as its route is used.
    TRoute route;
    TRouteStop stops[2];
    RouteFixture()
    {
        route.name = QStringLiteral("Trasa 2");
        route.car = QStringLiteral("1B2 3456 Avia");
        route.driver = QStringLiteral("JN");
        route.m = 12345;
        route.timeodjezdu = Clock(7, 5);
        // A driving time past 24 hours shows what the template text does with whole days: the
        // expected body prints it as 1:10.
        route.time1 = Clock(25, 10);
        // This is not the sum of the two stops' weights. 1,999,500 g is expected as 1999 kg in the
        // template text, so the remainder is cut off; rounding would give 2000.
        route.g = 1999500;
        route.mistood = QStringLiteral("Brno  (Brno-město) (602 00)");
        route.mistodo = QStringLiteral("Blansko  (Blansko) (678 01)");
        const char* firms[2] = {"Pekárna Novák", "Cukrárna"};
        const char* streets[2] = {"Hlavní 1", "Dlouhá 5"};
        const char* codes[2] = {"602 00", "110 00"};
        const char* towns[2] = {"Brno", "Praha"};
        const int grams[2] = {1999, 12000};
        for (int i = 0; i < 2; ++i) {
            stops[i].id = i + 1;
            stops[i].firma = QString::fromUtf8(firms[i]);
            stops[i].ulice = QString::fromUtf8(streets[i]);
            stops[i].psc = QString::fromUtf8(codes[i]);
            stops[i].name = QString::fromUtf8(towns[i]);
            stops[i].g = grams[i];
            route.stops->Append(&stops[i], QString::number(i + 1));
        }
    }
};

QByteArray Template(const char* name)
{
    const QByteArray bytes = vx::test::readFileBytes(vx::test::testDataPath(QStringLiteral("mail/") + name));
    // A non-fatal check, because gtest's ASSERT macros need a function returning void. On empty
    // bytes the failure is recorded and the caller goes on with them.
    EXPECT_FALSE(bytes.isEmpty()) << name;
    return bytes;
}

TEST(RouteMessage, TemplatesTable)
{
    RouteFixture f;
    // The expected texts keep some marks such as [:Vozidlo:] literally next to the value that was
    // filled in, so replacing every mark in a line would break these cases.
    const struct {
        const char* file;
        const char* subject;
        const char* body;
    } cases[] = {
        {"subject.mail", "Rozvoz 1B2 3456 Avia / [:Vozidlo:]", "Dobrý den,\n"},
        {"subject-open.mail", "", "Před\nPo\n"},
        {"two-subjects.mail", "Druhý 1B2 3456 Avia", "Text\n"},
        // No closing tag: an empty pattern, one empty line per stop.
        {"stops-open.mail", "", "Zastávky:\n\n\nKonec\n"},
        {"placeholders.mail", "",
         "Trasa 2 a [:Trasa:]\n"
         "Odjezd 7:05, jízda 1:10 ([:TimeOd:])\n"
         "12,345 km, 1999 kg, Pekárna a.s., řidič JN, vůz 1B2 3456 Avia\n"
         "Pekárna Novák; Hlavní 1; 602 00 Brno; 1 kg [:kg:] Trasa 2\n"
         "Cukrárna; Dlouhá 5; 110 00 Praha; 12 kg [:kg:] Trasa 2\n"
         "\n"
         "Poslední řádek bez konce\n"},
    };
    for (const auto& c : cases) {
        const vx::planning::TRouteMessage m =
            ComposeRouteMessage(f.route, QStringLiteral("Pekárna a.s."), Template(c.file));
        EXPECT_EQ(m.Subject, QString::fromUtf8(c.subject)) << c.file;
        EXPECT_EQ(m.Body, QString::fromUtf8(c.body)) << c.file;
    }

    // Whole kilometres without a decimal part; no stops: the stop line adds nothing.
    TRoute bare;
    bare.m = 12000;
    const auto bareBody = ComposeRouteMessage(bare, QString(), Template("placeholders.mail")).Body;
    EXPECT_TRUE(bareBody.contains(QStringLiteral("\n12 km, 0 kg, , řidič , vůz \n\nPoslední")))
        << bareBody.toStdString();
}

TEST(RouteMessage, LongLinesAreReadInPieces)
{
    const QByteArray line(40000, 'x');
    // The input holds a 40000-byte line ended by CRLF, an empty line and a last line without a
    // line end. A piece holds at most 39999 bytes, so the first line comes back as 39999 + 1 and
    // four entries result.
    const QStringList lines = MailTemplateLines(line + "\r\n" + "\n" + "y");
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].size(), 39999);
    EXPECT_EQ(lines[1], "x");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "y");
    EXPECT_EQ(MailTemplateLines(QByteArray(39999, 'z') + "\n").size(), 1);
    EXPECT_TRUE(MailTemplateLines(QByteArray()).isEmpty());
    // Windows-1250 text.
    EXPECT_EQ(MailTemplateLines(vx::text::toCp1250(QStringLiteral("Zastávky: řš"))),
              QStringList({QStringLiteral("Zastávky: řš")}));
    RouteFixture f;
    // Each piece gets its own line end in the body, so a line over the limit reaches the message
    // broken in two.
    EXPECT_EQ(ComposeRouteMessage(f.route, QString(), line).Body, QString(39999, 'x') + "\nx\n");
}

TEST(RouteMessage, BuiltInTextByteForByte)
{
    RouteFixture f;
    const vx::planning::TRouteMessage m = BuiltInRouteMessage(f.route);
    EXPECT_EQ(m.Subject, "Rozvozova trasa");
    // Unlike the template text, this one ends its lines with CRLF and keeps the grams of a stop:
    // 1999 g becomes 1,999kg, while 12000 g becomes 12kg, with no decimal part when it is zero.
    EXPECT_EQ(m.Body, QStringLiteral("Trasa: Trasa 2\r\n"
                                     " Místo odjezdu: Brno  (Brno-město) (602 00)\r\n"
                                     " Místo dojezdu: Blansko  (Blansko) (678 01)\r\n"
                                     "\r\n"
                                     "Zastávky:\r\n"
                                     "    Pekárna Novák - Hlavní 1 ,  Brno 1,999kg\r\n"
                                     "    Cukrárna - Dlouhá 5 ,  Praha 12kg\r\n"
                                     "\r\n\r\n"
                                     "Celková délka trasy: 12,345km\r\n"));
    TRoute bare;
    bare.name = QStringLiteral("Prázdná");
    bare.m = 12000;
    EXPECT_EQ(BuiltInRouteMessage(bare).Body, QStringLiteral("Trasa: Prázdná\r\n"
                                                             " Místo odjezdu: \r\n"
                                                             " Místo dojezdu: \r\n"
                                                             "\r\n"
                                                             "Zastávky:\r\n\r\n\r\n"
                                                             "Celková délka trasy: 12km\r\n"));
}

// ---------------------------------------------------------------------------------------------
// The window

// The mail dialog's launches: each pick answers with the next of the given choices.
class RecordingMail : public TDialogFactory {
public:
    struct Sent {
        QString recipient, address, subject, body, attachment;
        int flag;
    };
    struct Dialog : IMailDialog {
        explicit Dialog(RecordingMail& owner) : Owner(owner) {}
        void SetMode(int mode) override { Mode = mode; }
        void SetRequest(const QString& name, const QString& address, const QString& subject,
                        const QString& body, const QString& attachment, unsigned char show) override
        {
            Request = {name, address, subject, body, attachment, show};
        }
        // Mode 5 consumes the front of the owner's Choices, or yields an empty text when none are
        // left. Mode 4 stores the last request set on this dialog. Other modes leave no trace. The
        // result is 1 in each case, so an empty choice counts as a confirmed pick.
        int Exec() override
        {
            if (Mode == 5) {
                Owner.Log << QStringLiteral("pick");
                Chosen = Owner.Choices.empty() ? QString() : Owner.Choices.front();
                if (!Owner.Choices.empty())
                    Owner.Choices.pop_front();
            } else if (Mode == 4) {
                Owner.Log << QStringLiteral("send");
                Owner.Messages.push_back(Request);
            }
            return 1;
        }
        QString GetRecipients() override { return Chosen; }
        RecordingMail& Owner;
        int Mode = 0;
        Sent Request{};
        QString Chosen;
    };
    // Results are kept in the factory because a dialog is gone once its caller drops it; the
    // factory must outlive the dialogs it hands out.
    std::unique_ptr<IMailDialog> CreateMailDialog() override { return std::make_unique<Dialog>(*this); }

    std::deque<QString> Choices;
    QStringList Log;
    std::vector<Sent> Messages;
};

class RouteMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(firm.path().isEmpty());
        // The firm's name is written before the program opens the database; the placeholder test
        // expects it in the message body.
        firm.execute(QStringLiteral("INSERT INTO firma (nazev) VALUES ('Pekárna a.s.')"));
        program = std::make_unique<vx::test::PlanningProgram>(firm.path(), true);
        program->InOut->Dialogs = &mail;
        window = program->OpenWindow();
        ASSERT_NE(window, nullptr);
        d = window->Distribution;
        model = vx::test::PutFixtureModel(*d);
        window->FillRouteList(0, 0, 3);
        ASSERT_EQ(window->ListView2->topLevelItemCount(), 3);
    }
    void TearDown() override
    {
        // The recorder belongs to the fixture, not to the program, so the program lets go of it
        // before it is destroyed.
        program->InOut->Dialogs = nullptr;
        program.reset();
    }
    // Rows are marked in the order given, which lets a caller show that the messages follow the
    // list and not the marking.
    void select(std::initializer_list<int> rows)
    {
        window->ListView2->clearSelection();
        for (int i : rows)
            window->ListView2->topLevelItem(i)->setSelected(true);
    }
    void putTemplate(const char* name)
    {
        // QFile::copy neither creates the folder nor overwrites an existing target: the folder has
        // to come first, and a second template in the same test needs the first one removed.
        QDir(folder.path()).mkdir(QStringLiteral("mail"));
        ASSERT_TRUE(
            QFile::copy(vx::test::testDataPath(QStringLiteral("mail/") + name), window->MailTemplatePath()));
    }
    // The main window's item under "Trasy" > "Odeslat emailem".
    void trigger(const char* name) { ASSERT_TRUE(program->Trigger(name)) << name; }

    vx::test::ScopedSettingsFolder settings;
    vx::test::ScopedProgramFolder folder;
    vx::win::ScriptedAnswerer answers;
    vx::test::PlanningFirm firm;
    RecordingMail mail;
    std::unique_ptr<vx::test::PlanningProgram> program;
    TMDIChild* window = nullptr;
    TDistribution* d = nullptr;
    vx::test::FixtureModel model{};
};

TEST_F(RouteMessages, MarkedRoutesOneMessageEachInListOrder)
{
    putTemplate("subject.mail");
    // Values that mean something in a mailto: text or a shell reach the mail layer as they are.
    d->Routes.FindById(model.RouteC)->car = QStringLiteral("X&cc=spy@example.com; rm -rf ~ `id`");
    // The second answer is empty, and its message is still expected to go to the send step with no
    // recipient.
    mail.Choices = {QStringLiteral("a@example.com,b@example.com"), QString(),
                    QStringLiteral("c@example.com")};
    select({2, 0, 1});
    trigger("Oznaen1");
    // The dialogs run route by route: a route is picked for and sent before the next begins, so
    // choices and messages pair up by index.
    EXPECT_EQ(mail.Log, QStringList({"pick", "send", "pick", "send", "pick", "send"}));
    ASSERT_EQ(mail.Messages.size(), 3u);
    const char* subjects[3] = {"Rozvoz 2C3 4567 Iveco / [:Vozidlo:]", "Rozvoz 1B2 3456 Avia / [:Vozidlo:]",
                               "Rozvoz X&cc=spy@example.com; rm -rf ~ `id` / [:Vozidlo:]"};
    const char* recipients[3] = {"a@example.com,b@example.com", "", "c@example.com"};
    for (int i = 0; i < 3; ++i) {
        const RecordingMail::Sent& m = mail.Messages[size_t(i)];
        EXPECT_EQ(m.recipient, QString::fromLatin1(recipients[i])) << i;
        EXPECT_EQ(m.address, "") << i;
        EXPECT_EQ(m.subject, QString::fromUtf8(subjects[i])) << i;
        EXPECT_EQ(m.body, QStringLiteral("Dobrý den,\n")) << i;
        EXPECT_EQ(m.attachment, "") << i;
        EXPECT_EQ(m.flag, 1) << i;
    }

    // "Aktuální": the first selected row only.
    mail.Log.clear();
    mail.Messages.clear();
    // All three rows are still marked and the topmost one gets the message. Choices is used up by
    // now, so the pick answers with an empty text.
    trigger("Aktuln3");
    ASSERT_EQ(mail.Messages.size(), 1u);
    EXPECT_EQ(mail.Messages[0].subject, QString::fromUtf8(subjects[0]));

    // No selection, or a row whose route is gone: no call.
    mail.Log.clear();
    select({});
    trigger("Oznaen1");
    trigger("Aktuln3");
    select({0});
    // Row 0 stays in the list without its route, since the list is not refilled after the
    // deletion.
    d->Routes.Delete(model.RouteA);
    trigger("Aktuln3");
    // Log covers picks as well as sends, so the recipients must not even be asked for.
    EXPECT_TRUE(mail.Log.isEmpty());
    window->ComposeRouteMessage(nullptr);
    EXPECT_TRUE(mail.Log.isEmpty());
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(RouteMessages, TemplateFirmNameAndTheBuiltInText)
{
    putTemplate("placeholders.mail");
    select({1});
    window->Aktu8ln91Click(nullptr);
    ASSERT_EQ(mail.Messages.size(), 1u);
    EXPECT_TRUE(mail.Messages[0].body.contains(QStringLiteral("84,25 km, 1750 kg, Pekárna a.s., řidič JN")))
        << mail.Messages[0].body.toStdString();

    // Without a template: the built-in text.
    QFile::remove(window->MailTemplatePath());
    mail.Messages.clear();
    // Removing the file is enough to change the text in the open window, so the template must be
    // looked up on each click and not kept from the first.
    window->Aktu8ln91Click(nullptr);
    ASSERT_EQ(mail.Messages.size(), 1u);
    EXPECT_EQ(mail.Messages[0].subject, "Rozvozova trasa");
    EXPECT_TRUE(mail.Messages[0].body.startsWith(QStringLiteral("Trasa: Trasa 2\r\n")));
    EXPECT_TRUE(mail.Messages[0].body.endsWith(QStringLiteral("Celková délka trasy: 84,25km\r\n")));
}

TEST_F(RouteMessages, AnUnreadableTemplateGivesTheBuiltInTextAndIsLogged)
{
    // Lines left by an earlier run would satisfy the checks below.
    QFile::remove(QStringLiteral("error.log"));
    // A directory at the template's path exists but cannot be read as a file. That differs from a
    // missing template, because it must also leave a log entry.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("mail/Default.mail")));
    select({0});
    window->Aktu8ln91Click(nullptr);
    ASSERT_EQ(mail.Messages.size(), 1u);
    EXPECT_EQ(mail.Messages[0].subject, "Rozvozova trasa");
    // The log is stored as Windows-1250, so it is decoded before the accented words are searched
    // for.
    const QString log = vx::text::fromCp1250(vx::test::readFileBytes(QStringLiteral("error.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("Default.mail"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("použit vestavěný text"))) << log.toStdString();
    // The fallback is silent for the user: it is logged, but no message box may appear.
    EXPECT_TRUE(answers.calls().empty());
}

} // namespace
