// coordcli: one point through the coordinate library, for review and benchmarks.
//   coordcli ATLAS SRC DST TEXT1 TEXT2   SRC, DST: a type number (1-6) or word (Kartovia, FiLambda,
//                                         Krovak, NatGrid, OrdSurv); prints the two texts, tab-separated
//   coordcli krovak LAT LON               Bessel latitude and longitude in decimal degrees → X Y (m)
//   coordcli krovak-inverse X Y           the reverse, in decimal degrees
// Settings are those of the store ($VEXLOR_REGISTRY_DIR).
#include "mapengine/lxcoord/CoordModel.h"
#include "mapengine/lxcoord/cnumber.h"
#include "mapengine/lxcoord/conversions.h"
#include "mapengine/lxcoord/lxcoord.h"
#include "platform/text/Cp1250.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstring>

namespace {

// Radians in one degree, pi / 180: multiplying turns degrees into radians, dividing turns radians
// back into degrees.
constexpr double kDegree = 0.017453292519943295;

int usage()
{
    std::fprintf(stderr, "použití: coordcli ATLAS ZDROJ CÍL TEXT1 TEXT2\n"
                         "         coordcli krovak ŠÍŘKA DÉLKA\n"
                         "         coordcli krovak-inverse X Y\n");
    return 2;
}

// A single digit 1 to 6 is the type itself. Other text is completed to a pair name, so "Krovak" is
// looked up as "Krovak_Kartovia" and the source half of the code found is the type. 0 means
// unknown, which main refuses.
int typeOf(const char* arg)
{
    if (std::strlen(arg) == 1 && arg[0] >= '1' && arg[0] <= '6')
        return arg[0] - '0';
    const std::uint32_t code = lxcoord::recountTyp(QString::fromUtf8(arg) + QStringLiteral("_Kartovia"));
    return code == lxcoord::kNoCode ? 0 : int(lxcoord::sourceType(code));
}

// The scan moves p past what it read, so the text counts as a number only when p ends on the
// terminator: "12.5" passes, "12.5x" does not.
bool number(const char* text, double& value)
{
    const char* p = text;
    return lxcoord::scanDouble(p, value) && *p == '\0';
}

QByteArray bytes(const char* utf8)
{
    return vx::text::toCp1250(QString::fromUtf8(utf8));
}

// Both texts arrive in code page 1250, as the library handles them, and leave as UTF-8.
void print(const char* first, const char* second)
{
    std::printf("%s\t%s\n", vx::text::fromCp1250(QByteArray(first)).toUtf8().constData(),
                vx::text::fromCp1250(QByteArray(second)).toUtf8().constData());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && (std::strcmp(argv[1], "krovak") == 0 || std::strcmp(argv[1], "krovak-inverse") == 0)) {
        double a = 0, b = 0;
        if (!number(argv[2], a) || !number(argv[3], b)) {
            std::fprintf(stderr, "coordcli: neplatné číslo\n");
            return 1;
        }
        double c = 0, d = 0;
        // "krovak" has six letters, so index 6 holds its terminator, while in "krovak-inverse" it
        // holds the hyphen. The strcmp calls above admit no other word here.
        if (argv[1][6] == '\0') {
            // The library works in radians: degrees are multiplied on the way in here and divided
            // on the way out below. Metres get three decimals, degrees nine.
            lxcoord::krovakForward(a * kDegree, b * kDegree, c, d);
            std::printf("%s %s\n", lxcoord::formatFixed(c, 3).c_str(), lxcoord::formatFixed(d, 3).c_str());
        } else {
            lxcoord::krovakInverse(a, b, c, d);
            std::printf("%s %s\n", lxcoord::formatFixed(c / kDegree, 9).c_str(),
                        lxcoord::formatFixed(d / kDegree, 9).c_str());
        }
        return 0;
    }
    if (argc != 6)
        return usage();
    const int source = typeOf(argv[2]), target = typeOf(argv[3]);
    if (!source || !target) {
        std::fprintf(stderr, "coordcli: neznámý typ souřadnic\n");
        return 2;
    }
    const QByteArray atlas = bytes(argv[1]), t1 = bytes(argv[4]), t2 = bytes(argv[5]);
    char out1[64] = {}, out2[64] = {};
    int ok = 0;
    // Equal types need no conversion: the texts are copied unchecked, cut to 63 bytes by the
    // buffers.
    if (source == target) {
        std::snprintf(out1, sizeof out1, "%s", t1.constData());
        std::snprintf(out2, sizeof out2, "%s", t2.constData());
        ok = 1;
    } else if (source != 6 && target != 6 &&
               IsRelation(atlas.constData(), (std::uint32_t(source) << 22) | target)) {
        // The relation code holds the source type from bit 22 up and the target in the low bits:
        // source 3 and target 2 give 12582912 + 2 = 12582914. This direct way is taken only when
        // the atlas has that relation and neither type is 6.
        ok = RecountCoordTxt(atlas.constData(), (std::uint32_t(source) << 22) | std::uint32_t(target),
                             t1.constData(), t2.constData(), out1, out2);
    } else {
        // Through the internal coordinates, as the map window converts.
        std::int32_t point[2] = {0, 0};
        // Type 1 is the internal pair itself, so for that target the two integers are printed as
        // they stand; other targets need the second step, which may fail in its turn.
        ok = CoordToKartovia(atlas.constData(), std::uint32_t(source), t1.constData(), t2.constData(), point);
        if (ok && target == 1) {
            std::snprintf(out1, sizeof out1, "%d", int(point[0]));
            std::snprintf(out2, sizeof out2, "%d", int(point[1]));
        } else if (ok) {
            ok = DisplayKartovia(atlas.constData(), std::uint32_t(target), point, out1, out2, 0);
        }
    }
    if (!ok) {
        std::fprintf(stderr, "coordcli: převod se nezdařil\n");
        return 1;
    }
    print(out1, out2);
    return 0;
}
