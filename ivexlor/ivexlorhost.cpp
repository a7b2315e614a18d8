// ivexlor-host [--today yyyy-mm-dd]: a container for one information panel. It loads
// libivexlor.so from its own folder, makes the panel through the library's factory and keeps
// it the size of its window. --today takes that day as today's date.

#include "ivexlor/ivexlormodule.h"
#include "platform/text/Clock.h"
#include "platform/win/Library.h"
#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QDate>
#include <QMainWindow>
#include <QTextStream>

namespace {

// Main hands the address of this function to library.load, as a point inside the program's own
// binary.
void anchor() {}

// Returns 1 so that main can end with it directly; bad arguments end with 2 and a line on stderr
// instead.
int fail(const QString& message)
{
    vx::win::messageBox(message, vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // QApplication takes Qt's own options out of argv, so what remains after the program name
    // belongs to this program.
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QDate today;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        QString value;
        // A trailing "--today" without a value falls through to the usage text. In the joined form
        // mid(8) cuts "--today=", so "--today=2024-02-29" leaves "2024-02-29". When the option is
        // repeated, the last day counts.
        if (arg == QLatin1String("--today") && !args.isEmpty())
            value = args.takeFirst();
        else if (arg.startsWith(QLatin1String("--today=")))
            value = arg.mid(8);
        else {
            QTextStream(stderr) << "Použití: ivexlor-host [--today rrrr-mm-dd]\n";
            return 2;
        }
        // A day that the calendar lacks, such as 2024-02-30, gives an invalid date and is refused.
        today = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
        if (!today.isValid()) {
            QTextStream(stderr) << "ivexlor-host: neplatné datum \"" << value
                                << "\" (očekává se rrrr-mm-dd)\n";
            return 2;
        }
    }
    // Set before the panel is made, so that its construction already sees the chosen day; the time
    // of day is still the real one at this moment.
    if (today.isValid())
        vx::clock::setFixedNow(QDateTime(today, QTime::currentTime()));

    // Stays loaded while the process lives.
    static vx::win::Library library;
    if (!library.load(QStringLiteral("libivexlor.so"), reinterpret_cast<const void*>(&anchor)))
        return fail(QStringLiteral("Ovládací prvek IVexlor nelze načíst: ") + library.errorText());
    CreateInfoVexlorFunction create = nullptr;
    InfoVexlorTextFunction classId = nullptr;
    if (!library.bind("CreateInfoVexlor", create) || !library.bind("InfoVexlorClassId", classId))
        return fail(QStringLiteral("Ovládací prvek IVexlor nelze načíst: ") + library.errorText());

    QMainWindow window;
    window.setObjectName(QStringLiteral("IVexlorHost"));
    window.setWindowTitle(QStringLiteral("Informační plocha programu Vexlor"));
    // The window is the parent, so Qt destroys the panel with it.
    QWidget* panel = create(&window);
    if (!panel)
        return fail(QStringLiteral("Ovládací prvek IVexlor se nepodařilo vytvořit."));
    panel->setProperty("classId", QString::fromLatin1(classId()));
    window.setCentralWidget(panel);
    // The window first takes the panel's own size; afterwards the central widget follows the
    // window.
    window.resize(panel->size());
    window.show();
    return app.exec();
}
