// A Qt plugin for the scripts that walk a running program with xdotool: loaded into the program
// through QT_QPA_GENERIC_PLUGINS=vxwalkprobe (with QT_PLUGIN_PATH naming its folder), it listens on
// the local socket that VEXLOR_WALK_PROBE names and answers each line with one JSON object, so that
// a walk waits for the state it acts on. It only reads; tests/common/walkprobe.py is its client.
//   state        the active window, the open popup, the modal window and the focused widget
//   widget NAME  the shown widget of that object name (the active window's first), with its place;
//                NAME may be a path of names, "PlayerGPS/CheckBox1" (see Widget)

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGenericPlugin>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

namespace {

QString ShownText(const QWidget* widget)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->currentText();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return spin->text();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return text->toPlainText();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return plain->toPlainText();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* view = qobject_cast<const QAbstractItemView*>(widget))
        return view->currentIndex().data().toString();
    if (const auto* slider = qobject_cast<const QAbstractSlider*>(widget))
        return QString::number(slider->value());
    return widget->property("text").toString();
}

// The title as the window shows it: the place of "[*]" marks a changed document.
QString ShownTitle(const QWidget* window)
{
    QString title = window->windowTitle();
    return title.replace(QLatin1String("[*]"), window->isWindowModified() ? QStringLiteral("*") : QString());
}

// The object names from the top-level window down to the widget, the empty ones left out.
QString NamePath(const QWidget* widget)
{
    QStringList names;
    for (const QObject* at = widget; at; at = at->parent())
        if (!at->objectName().isEmpty())
            names.prepend(at->objectName());
    return names.join(QLatin1Char('/'));
}

QJsonValue Describe(const QWidget* widget)
{
    if (!widget)
        return QJsonValue::Null;
    const QPoint corner = widget->mapToGlobal(QPoint(0, 0));
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    return QJsonObject{{QStringLiteral("name"), widget->objectName()},
                       {QStringLiteral("path"), NamePath(widget)},
                       {QStringLiteral("class"), QString::fromLatin1(widget->metaObject()->className())},
                       {QStringLiteral("title"), ShownTitle(widget->window())},
                       {QStringLiteral("text"), ShownText(widget)},
                       {QStringLiteral("enabled"), widget->isEnabled()},
                       {QStringLiteral("checked"), button && button->isChecked()},
                       {QStringLiteral("visible"), widget->isVisible()},
                       {QStringLiteral("x"), corner.x()},
                       {QStringLiteral("y"), corner.y()},
                       {QStringLiteral("width"), widget->width()},
                       {QStringLiteral("height"), widget->height()}};
}

QJsonObject State()
{
    return QJsonObject{{QStringLiteral("window"), Describe(QApplication::activeWindow())},
                       {QStringLiteral("popup"), Describe(QApplication::activePopupWidget())},
                       {QStringLiteral("modal"), Describe(QApplication::activeModalWidget())},
                       {QStringLiteral("focus"), Describe(QApplication::focusWidget())}};
}

// NAME, or a path of names ("PlayerGPS/CheckBox1"): the widget's name last, the others those of
// its owners, in their order, other owners between them left out.
QJsonObject Widget(const QString& Name)
{
    const QStringList names = Name.split(QLatin1Char('/'));
    const QString& name = names.last();
    const auto matches = [&names](const QWidget* widget) {
        qsizetype next = names.size() - 2;
        for (const QObject* at = widget->parent(); at && next >= 0; at = at->parent())
            if (at->objectName() == names[next])
                --next;
        return next < 0;
    };
    QWidgetList windows = QApplication::topLevelWidgets();
    if (QWidget* active = QApplication::activeWindow()) {
        windows.removeAll(active);
        windows.prepend(active);
    }
    for (QWidget* window : windows) {
        if (!window->isVisible())
            continue;
        QWidgetList candidates = window->findChildren<QWidget*>(name);
        if (window->objectName() == name)
            candidates.prepend(window);
        for (QWidget* widget : candidates)
            if (widget->isVisible() && matches(widget))
                return QJsonObject{{QStringLiteral("widget"), Describe(widget)}};
    }
    return QJsonObject{{QStringLiteral("widget"), QJsonValue::Null}};
}

class TWalkProbe : public QObject {
public:
    TWalkProbe(const QString& Path, QObject* Parent) : QObject(Parent), Server(new QLocalServer(this))
    {
        Server->setSocketOptions(QLocalServer::UserAccessOption);
        // A program that this one starts inherits the variable: the first one keeps the socket.
        if (!Server->listen(Path))
            return;
        connect(Server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* client = Server->nextPendingConnection()) {
                connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
                connect(client, &QLocalSocket::readyRead, client, [client] { Answer(client); });
            }
        });
    }

private:
    static void Answer(QLocalSocket* Client)
    {
        while (Client->canReadLine()) {
            const QString line = QString::fromUtf8(Client->readLine()).trimmed();
            QJsonObject answer;
            if (line == QLatin1String("state"))
                answer = State();
            else if (line.startsWith(QLatin1String("widget ")))
                answer = Widget(line.mid(7));
            else
                answer = QJsonObject{{QStringLiteral("error"), QStringLiteral("unknown request: ") + line}};
            Client->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
        }
    }

    QLocalServer* Server;
};

} // namespace

class TWalkProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "WalkProbe.json")

public:
    QObject* create(const QString& Key, const QString& /*Specification*/) override
    {
        const QString path = qEnvironmentVariable("VEXLOR_WALK_PROBE");
        if (Key.compare(QLatin1String("vxwalkprobe"), Qt::CaseInsensitive) != 0 || path.isEmpty())
            return nullptr;
        // Made once the event loop runs: the application object is still being built here. Only
        // a program of widgets has what the probe asks for.
        auto* holder = new QObject;
        QTimer::singleShot(0, holder, [holder, path] {
            if (qobject_cast<QApplication*>(QCoreApplication::instance()))
                new TWalkProbe(path, holder);
        });
        return holder;
    }
};

#include "WalkProbe.moc"
