#include "platform/ado/RecordsetField.h"

#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

using vx::ado::keepLocalZoneLoaded;
using vx::ado::parseDateTimeText;

namespace {

// Puts TZ back as the test found it.
class ZoneVariable {
public:
    ZoneVariable()
    {
        if (const char* v = std::getenv("TZ"))
            saved_ = v;
    }
    ~ZoneVariable()
    {
        if (saved_)
            ::setenv("TZ", saved_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ZoneVariable(const ZoneVariable&) = delete;
    ZoneVariable& operator=(const ZoneVariable&) = delete;

private:
    std::optional<std::string> saved_;
};

void setZone(const char* value)
{
    if (value)
        ::setenv("TZ", value, 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

// Every hour of 2025 and 2026 on the wall clock, in both written forms, the half hours
// of the switch nights' missing and doubled hours among them.
std::vector<QString> twoYearsOfHours()
{
    std::vector<QString> texts;
    for (QDate d(2025, 1, 1); d.year() < 2027; d = d.addDays(1))
        for (int h = 0; h < 24; ++h) {
            texts.push_back(
                QStringLiteral("%1.%2.%3 %4:00").arg(d.day()).arg(d.month()).arg(d.year()).arg(h));
            texts.push_back(d.toString(QStringLiteral("yyyy-MM-dd ")) +
                            QTime(h, 30, 15).toString(QStringLiteral("HH:mm:ss")));
        }
    return texts;
}

// The instants of the texts with the zone read again for every value: TZ names it in two
// forms by turns, so glibc loads the file anew for each conversion.
std::vector<qint64> readAfreshEachValue(const std::vector<QString>& texts, const char* first,
                                        const char* second)
{
    std::vector<qint64> out;
    out.reserve(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        setZone(i % 2 ? second : first);
        out.push_back(parseDateTimeText(texts[i]).toMSecsSinceEpoch());
    }
    return out;
}

std::vector<qint64> instantsOf(const std::vector<QString>& texts)
{
    std::vector<qint64> out;
    out.reserve(texts.size());
    for (const QString& t : texts)
        out.push_back(parseDateTimeText(t).toMSecsSinceEpoch());
    return out;
}

} // namespace

// TZ unset is named as the file glibc reads then; a TZ of its own is left alone.
TEST(LocalZone, KeptZoneNamesTheSystemFileOnlyWhenTzIsUnset)
{
    ZoneVariable restore;
    setZone(nullptr);
    const QByteArray systemZone = QTimeZone::systemTimeZoneId();
    keepLocalZoneLoaded();
    ASSERT_NE(std::getenv("TZ"), nullptr);
    EXPECT_STREQ(std::getenv("TZ"), ":/etc/localtime");
    EXPECT_EQ(QTimeZone::systemTimeZoneId(), systemZone);

    setZone("Europe/Prague");
    keepLocalZoneLoaded();
    EXPECT_STREQ(std::getenv("TZ"), "Europe/Prague");
}

// The same instants as with the zone read for every value: in the Czech zone (both switches of
// each year included) and in the system's own zone with TZ unset.
TEST(LocalZone, KeptZoneGivesTheInstantsOfTheZoneReadForEveryValue)
{
    ZoneVariable restore;
    const std::vector<QString> texts = twoYearsOfHours();
    ASSERT_EQ(texts.size(), size_t(730 * 24 * 2));

    const char* prague = "/usr/share/zoneinfo/Europe/Prague";
    ASSERT_TRUE(QFile::exists(QString::fromLatin1(prague)));
    const std::vector<qint64> fresh = readAfreshEachValue(texts, "Europe/Prague", prague);
    setZone((std::string(":") + prague).c_str());
    const std::vector<qint64> kept = instantsOf(texts);
    ASSERT_EQ(kept.size(), fresh.size());
    for (size_t i = 0; i < texts.size(); ++i)
        ASSERT_EQ(kept[i], fresh[i]) << texts[i].toStdString();

    // The Czech rules were in force: an hour either side of each switch of 2025.
    const struct {
        const char* local;
        const char* utc;
    } switches[] = {
        {"30.3.2025 1:00", "2025-03-30T00:00:00Z"},
        {"30.3.2025 3:00", "2025-03-30T01:00:00Z"},
        {"26.10.2025 1:00", "2025-10-25T23:00:00Z"},
        {"26.10.2025 3:00", "2025-10-26T02:00:00Z"},
    };
    for (const auto& s : switches)
        EXPECT_EQ(parseDateTimeText(QString::fromLatin1(s.local)).toUTC(),
                  QDateTime::fromString(QString::fromLatin1(s.utc), Qt::ISODate))
            << s.local;

    // TZ unset, read for every value, against the kept system zone.
    setZone(nullptr);
    const std::vector<qint64> system = instantsOf(texts);
    keepLocalZoneLoaded();
    EXPECT_EQ(instantsOf(texts), system);
}
