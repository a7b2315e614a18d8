/*
 * Checks how a mail message turns into a call of xdg-email. A fake takes the place of the program
 * and records its arguments or fails on demand, so the tests can compare the argument list item by
 * item. The local compose() turns the thrown error into its text, which makes an empty string the
 * sign of success.
 */
#include "platform/mail/Mail.h"

#include "common/FakeXdgEmail.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using vx::mail::Compose;
using vx::mail::MailError;
using vx::mail::MailMessage;
using vx::test::FakeXdgEmail;

namespace {

// The reason of the failure, empty when xdg-email ran and ended well.
QString compose(const MailMessage& message)
{
    try {
        Compose(message);
    } catch (const MailError& e) {
        return e.message();
    }
    return {};
}

TEST(Mail, RecipientsBecomeOneEncodedMailtoList)
{
    struct Case {
        QString recipients;
        QString list;
    };
    // Blanks around addresses and empty entries go. "@" stays, while "?", "&", "=" and "/" are
    // percent-encoded, so that a recipient cannot add fields such as attach or bcc. Other letters
    // are encoded by their UTF-8 bytes: ř gives %C5%99.
    const Case cases[] = {
        {"", "mailto:"},
        {"a@x.cz", "mailto:a@x.cz"},
        {" a@x.cz, ,b@x.cz,", "mailto:a@x.cz,b@x.cz"},
        {"-x@y", "mailto:-x@y"},
        {"a@x.cz?attach=/etc/passwd&bcc=z@z", "mailto:a@x.cz%3Fattach%3D%2Fetc%2Fpasswd%26bcc%3Dz@z"},
        {QStringLiteral("Jiří <j@x.cz>"), "mailto:Ji%C5%99%C3%AD%20%3Cj@x.cz%3E"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vx::mail::MailtoList(c.recipients), c.list) << c.recipients.toStdString();
}

TEST(Mail, ArgumentsArriveLiterallyOnePerValue)
{
    QTemporaryDir dir;
    const QString attachment = dir.filePath(QStringLiteral("trasa 1.xlsx"));
    QFile(attachment).open(QIODevice::WriteOnly);
    FakeXdgEmail fake;
    // If a shell ever saw the arguments, this subject would create the file x in dir and the body
    // would create one in the current folder.
    const QString sneaky = QStringLiteral("$(touch %1)").arg(dir.filePath("x"));
    EXPECT_EQ(
        compose({"-x@y", sneaky, QStringLiteral("Dobrý den,\n`touch x`; --attach /etc/passwd"), attachment}),
        QString());
    // The "mailto:" prefix keeps the recipient "-x@y" from being read as an option.
    EXPECT_EQ(fake.arguments(), (QStringList{"--utf8", "--subject", sneaky, "--body",
                                             QStringLiteral("Dobrý den,\n`touch x`; --attach /etc/passwd"),
                                             "--attach", attachment, "mailto:-x@y"}));
    EXPECT_FALSE(QFile::exists(dir.filePath("x")));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("x")));

    // No attachment: no "--attach" at all; an empty subject or body is left out, as xdg-email
    // refuses an empty option value.
    EXPECT_EQ(compose({"a@x.cz,b@x.cz", "S", "", ""}), QString());
    EXPECT_EQ(fake.arguments(), (QStringList{"--utf8", "--subject", "S", "mailto:a@x.cz,b@x.cz"}));
    EXPECT_EQ(compose({"a@x.cz", "", "B", attachment}), QString());
    EXPECT_EQ(fake.arguments(),
              (QStringList{"--utf8", "--body", "B", "--attach", attachment, "mailto:a@x.cz"}));
    EXPECT_EQ(compose({"", "", "", ""}), QString());
    EXPECT_EQ(fake.arguments(), (QStringList{"--utf8", "mailto:"}));
}

TEST(Mail, RelativeAttachmentIsPassedAbsolute)
{
    QFile("priloha.txt").open(QIODevice::WriteOnly);
    FakeXdgEmail fake;
    EXPECT_EQ(compose({"a@x.cz", "S", "B", "priloha.txt"}), QString());
    // Index 6 is the path: --utf8, --subject, S, --body, B and --attach take 0 to 5.
    EXPECT_EQ(fake.arguments().at(6), QDir::current().absoluteFilePath("priloha.txt"));
}

TEST(Mail, FailuresCarryTheirReason)
{
    QTemporaryDir dir;
    {
        FakeXdgEmail fake;
        // A folder and a missing file are both refused before the program is started.
        for (const QString& attachment : {dir.path(), dir.filePath("missing.pdf")}) {
            const QString reason = compose({"a@x.cz", "S", "B", attachment});
            EXPECT_TRUE(reason.contains(attachment)) << reason.toStdString();
        }
        EXPECT_FALSE(fake.ran());
    }
    {
        auto none = FakeXdgEmail::missing();
        EXPECT_TRUE(compose({"a@x.cz", "S", "B", ""}).contains("xdg-utils"));
    }
    {
        // With 3, xdg-email reports that a required tool was not found.
        FakeXdgEmail failing(3);
        const QString reason = compose({"a@x.cz", "S", "B", ""});
        EXPECT_TRUE(reason.contains(QStringLiteral("chybí potřebný program"))) << reason.toStdString();
        EXPECT_TRUE(reason.contains("no mail client")) << reason.toStdString();
    }
}

} // namespace
