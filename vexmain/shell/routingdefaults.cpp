/*
 * Fills the settings of the map control and the routing module in one fixed sequence of writes
 * through a single TSetingManager. That manager is opened on the program's own section, which
 * serves here only for reading the speeds; the WriteKey calls name their target key themselves.
 * Two helpers build the values that need assembling, the colour list and the binary car record.
 * The writes share one try block, so their order decides what is in place when one of them throws.
 */
#include "vexmain/shell/routingdefaults.h"

#include "vexmain/shell/TSetingManager.h"

#include <QtEndian>

#include <memory>

namespace vx::shell {

QString activeColours()
{
    static const char group[] = "50331443,36910079,36962303,36962099,50279423,50279219,36936191,33619916,";
    // Eight colours repeated eight times give 64 entries, the count written as ActiveNum, so the
    // two must change together. The group's closing comma also separates the repeats.
    return QString::fromLatin1(group).repeated(8);
}

QByteArray carDefinition()
{
    // The numbers start at 256 and take four bytes each: 256 + 4 * 4 = 272. They are stored low
    // byte first on any machine, so 15000 (0x3A98) becomes 98 3A 00 00.
    QByteArray record(272, '\0');
    const QByteArray name = "Auto1";
    record.replace(0, name.size(), name); // the zero after it is already there
    auto put = [&record](int offset, qint32 value) { qToLittleEndian(value, record.data() + offset); };
    put(256, 2);
    put(260, 15000); // consumption in town, 1/1000 l per 100 km
    put(264, 15000); // on the motorway
    put(268, 15000); // elsewhere
    return record;
}

} // namespace vx::shell

void ApplyRoutingDefaults()
{
    using namespace vx::shell;
    const auto setting = std::make_unique<TSetingManager>(QStringLiteral("\\ProgramSeting"), 0);
    TSetingManager& s = *setting;
    const QString startup = QString::fromLatin1(StartupKey);
    const QString distances = QString::fromLatin1(DistancesKey);
    const QString car = QString::fromLatin1(CarType1Key);
    try {
        s.WriteKeyString(startup, QStringLiteral("ActiveCol"), activeColours());
        s.WriteKeyInteger(startup, QStringLiteral("ActiveNum"), 64);
        s.WriteKeyInteger(startup, QStringLiteral("ActiveSwt"), 1);

        s.WriteKeyString(QString::fromLatin1(CarTypesKey), QStringLiteral("CurrentCar"),
                         QStringLiteral("Auto1"));

        static const struct {
            const char16_t* name;
            int value;
        } distanceDefaults[] = {
            {u"Dálnice", -1},
            {u"Hlavní silnice", -1},
            {u"Ostatní", 2710},
            {u"Rychlostní silnice", -1},
            {u"Silnice 1.třídy", -1},
            {u"Silnice 2.třídy", 100000},
            {u"Silnice 3.třídy", 20000},
            {u"Trajekty", -1},
            {u"Vedlejší silnice", 20000},
        };
        for (const auto& d : distanceDefaults)
            s.WriteKeyInteger(distances, QString::fromUtf16(d.name), d.value);

        s.WriteKeyInteger(QString::fromLatin1(RoutingSettingsKey), QStringLiteral("Optimization"), 0);

        const QByteArray definition = carDefinition();
        s.WriteKeyBinary(car, QStringLiteral("CarDefinition"), definition.constData(),
                         int(definition.size()));

        // The user's speeds (km/h) from the program's section; the built-in ones otherwise.
        static const struct {
            const char16_t* name;
            int value;
        } speedDefaults[] = {
            {u"Dálnice", 90},         {u"Ostatní", 50},         {u"Rychlostní silnice", 90},
            {u"Silnice 1.třídy", 70}, {u"Silnice 2.třídy", 50}, {u"Hlavní silnice", 90},
        };
        for (const auto& d : speedDefaults) {
            const QString name = QString::fromUtf16(d.name);
            // A stored speed is copied as it is, without a range test; the table serves only for a
            // missing one. With nothing stored under "Ostatní" the car gets 50.
            const int speed = s.ValueExists(name, 0) ? s.ReadInteger(name, 0) : d.value;
            s.WriteKeyInteger(car, name, speed);
        }
    } catch (...) {
        // The program starts whatever the store refused.
    }
}
