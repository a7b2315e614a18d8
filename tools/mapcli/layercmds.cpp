// mapcli pcd and nearest: the postcode locator and the nearest record of a layer's table.

#include "tools/mapcli/mapcli.h"

#include "mapengine/mapview/MapWin.h"
#include "platform/text/Cp1250.h"
#include "platform/win/MessageBox.h"

namespace {

// Boxes of the map library go to the error stream; the command line has no windows.
class BoxesToStream {
public:
    // Installs an answerer that prints each box and returns the default answer for its flags, so
    // no command waits for a user. The stream is held by reference and must outlive this object.
    // The previous answerer is kept and put back by the destructor.
    explicit BoxesToStream(QTextStream& err)
    {
        m_previous = vx::win::setAnswerer([&err](const vx::win::MessageBoxCall& call) {
            err << "mapcli: " << call.caption << ": " << call.text << "\n";
            return vx::win::defaultAnswer(call.flags);
        });
    }
    ~BoxesToStream() { vx::win::setAnswerer(m_previous); }

private:
    vx::win::Answerer m_previous;
};

} // namespace

int pcd(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.size() != 1) {
        err << "použití: mapcli pcd PSČ\n";
        return 2;
    }
    BoxesToStream boxes(err);
    std::int32_t x = 0, y = 0;
    // No window is passed, as the search runs without a map. The position is printed only on
    // success.
    if (!FindOnePostcode(nullptr, vx::text::toCp1250(arguments[0]).constData(), &x, &y)) {
        err << "mapcli: PSČ nenalezeno: " << arguments[0] << "\n";
        return 1;
    }
    out << x << " " << y << "\n";
    return 0;
}

int nearest(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.size() != 4 && arguments.size() != 5) {
        err << "použití: mapcli nearest ATLAS VRSTVA X Y [FILTR]\n";
        return 2;
    }
    const QByteArray atlas = vx::text::toCp1250(arguments[0]);
    bool okX = false, okY = false;
    const int x = arguments[2].toInt(&okX), y = arguments[3].toInt(&okY);
    // The length is checked after conversion, so it counts code page 1250 bytes, one for each
    // character. An empty abbreviation or a coordinate such as 12.5 is refused with exit code 2.
    if (atlas.isEmpty() || atlas.size() > 8 || !okX || !okY) {
        err << "mapcli: zkratka atlasu má 1 až 8 znaků, X a Y jsou celá čísla\n";
        return 2;
    }
    BoxesToStream boxes(err);
    const HWND window = vx::win::createWindow(QString::fromLatin1(MapControlClass));
    if (!window) {
        err << "mapcli: mapové okno nelze vytvořit\n";
        return 1;
    }
    // Failure is assumed until a record has been printed, so both error branches fall through to
    // the one place that destroys the window.
    int code = 1;
    if (!MakeAtlasMapWin(window, atlas.constData())) {
        err << "mapcli: atlas nelze otevřít: " << arguments[0] << "\n";
    } else {
        const QByteArray filter = arguments.size() == 5 ? vx::text::toCp1250(arguments[4]) : QByteArray();
        // An empty filter argument counts as none and is passed as null. An empty result text
        // means that no record was found; a found one is printed before the window goes.
        const char* text = NearestObject(window, vx::text::toCp1250(arguments[1]).constData(), x, y,
                                         filter.isEmpty() ? nullptr : filter.constData());
        if (*text) {
            out << vx::text::fromCp1250(QByteArray(text)) << "\n";
            code = 0;
        } else {
            err << "mapcli: žádný objekt vrstvy " << arguments[1] << "\n";
        }
    }
    vx::win::destroyWindow(window);
    return code;
}
