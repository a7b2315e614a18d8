/*
 * Leaves .xlsx work to a Python script run as a child process and exchanges JSON with it over its
 * standard streams. readXlsx parses what the script prints, writeXlsx feeds it the layout, and
 * both go through run, which turns a failed start, a timeout, a crash or a non-zero exit code into
 * false with a reason. xlsxCell searches an object already read, without starting the script.
 */
#include "common/XlsxTestSupport.h"

#include "common/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace vx::test {

namespace {

QString script()
{
    return sourceFolder() + QStringLiteral("/tools/xlsxcheck.py");
}

bool run(const QStringList& args, const QByteArray& input, QByteArray* output, QString* error)
{
    QProcess p;
    p.start(QStringLiteral("python3"), QStringList{script()} + args);
    if (!p.waitForStarted(30000)) {
        if (error)
            *error = QStringLiteral("python3 cannot be started");
        return false;
    }
    p.write(input);
    // Gives the script the end of its input; one that reads to the end would otherwise wait until
    // the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("xlsxcheck.py: ") + QString::fromUtf8(p.readAllStandardError());
        return false;
    }
    if (output)
        *output = p.readAllStandardOutput();
    return true;
}

} // namespace

QJsonObject readXlsx(const QString& path, QString* error)
{
    QByteArray out;
    if (!run({QStringLiteral("read"), path}, QByteArray(), &out, error))
        return QJsonObject();
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(out, &parse);
    if (error && !doc.isObject())
        *error = parse.errorString();
    return doc.object();
}

bool writeXlsx(const QString& path, const QJsonObject& layout, QString* error)
{
    return run({QStringLiteral("write"), path}, QJsonDocument(layout).toJson(QJsonDocument::Compact), nullptr,
               error);
}

QJsonObject xlsxCell(const QJsonObject& book, const QString& sheet, const QString& cell)
{
    // A missing key turns into an empty array, string or object here, so an absent sheet or cell
    // needs no check of its own.
    for (const QJsonValue s : book.value(QStringLiteral("sheets")).toArray())
        if (s.toObject().value(QStringLiteral("name")).toString() == sheet)
            return s.toObject().value(QStringLiteral("cells")).toObject().value(cell).toObject();
    return QJsonObject();
}

} // namespace vx::test
