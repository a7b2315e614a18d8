// vxreport: runs the reports of a layout file on a firm database, for developers and tests.
//   vxreport render --layout L.kpr [--db FIRM] [--sql-param NAME=VALUE]... --pdf OUT.pdf
//   vxreport dump   --layout L.kpr [--db FIRM] [--sql-param NAME=VALUE]... [--out FILE]
// FIRM is a firm file (.mdb), a data link (.udl) or a whole connection text. Every data object
// of the layout is opened on it with the parameters (a whole number is bound as a number, any
// other value as a text); the reports of the layout print one after the other into one job.
// "render" writes the job as a PDF file, "dump" as text (pages and drawing items).
#include "platform/report/LayoutForm.h"
#include "platform/file/SaveFile.h"
#include "platform/report/ReportErrors.h"
#include "platform/report/TQuickRep.h"
#include "platform/report/engine/ReportData.h"
#include "platform/report/engine/ReportDump.h"
#include "platform/report/engine/ReportPainter.h"
#include "platform/report/engine/ReportRunner.h"

#include <QFileInfo>
#include <QApplication>
#include <QRegularExpression>

#include <cstdio>

using namespace vx::report;

namespace {

int usage()
{
    std::fprintf(stderr,
                 "použití: vxreport render --layout SESTAVA.kpr [--db FIRMA] [--sql-param JMENO=HODNOTA]... "
                 "--pdf VYSTUP.pdf\n"
                 "         vxreport dump --layout SESTAVA.kpr [--db FIRMA] [--sql-param JMENO=HODNOTA]... "
                 "[--out VYSTUP.txt]\n");
    return 2;
}

void fail(const QString& message)
{
    std::fprintf(stderr, "vxreport: %s\n", qUtf8Printable(message));
}

QString connectionText(const QString& firm)
{
    if (firm.contains(QLatin1Char('=')))
        return firm;
    const QString path = QFileInfo(firm).absoluteFilePath();
    if (path.endsWith(QLatin1String(".udl"), Qt::CaseInsensitive))
        return QStringLiteral("FILE NAME=") + path;
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path;
}

QVariant parameterValue(const QString& text)
{
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]{1,18}$"));
    if (whole.match(text).hasMatch())
        return text.toLongLong();
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    // Nothing is shown: fonts, painting and charts only.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return usage();
    const QString command = args[1];
    if (command != QLatin1String("render") && command != QLatin1String("dump"))
        return usage();
    QString layoutPath, firm, pdf, out;
    vx::ado::Params parameters;
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QString& a = args[i];
        if (i + 1 >= args.size())
            return usage();
        const QString value = args[++i];
        if (a == QLatin1String("--layout")) {
            layoutPath = value;
        } else if (a == QLatin1String("--db")) {
            firm = value;
        } else if (a == QLatin1String("--pdf") && command == QLatin1String("render")) {
            pdf = value;
        } else if (a == QLatin1String("--out") && command == QLatin1String("dump")) {
            out = value;
        } else if (a == QLatin1String("--sql-param")) {
            const qsizetype eq = value.indexOf(QLatin1Char('='));
            if (eq <= 0)
                return usage();
            parameters.insert(value.left(eq), parameterValue(value.mid(eq + 1)));
        } else {
            return usage();
        }
    }
    if (layoutPath.isEmpty() || (command == QLatin1String("render") && pdf.isEmpty()))
        return usage();

    setErrorSink(fail);
    std::unique_ptr<LayoutForm> form = ReadLayoutFile(layoutPath);
    if (!form)
        return 1;
    ReportData data(*form, QFileInfo(layoutPath).fileName());
    if (!firm.isEmpty()) {
        data.SetConnectionText(connectionText(firm));
        for (const auto& dataSet : data.DataSets())
            dataSet->SetParameters(parameters);
        if (!data.OpenAll())
            return 1;
    }

    const std::vector<TQuickRep*> reports = form->ComponentsOfType<TQuickRep>();
    ReportJob job(reports.empty() ? QString() : reports.front()->ReportTitle());
    for (TQuickRep* report : reports) {
        ReportRunner runner(*report, &data);
        const std::unique_ptr<ReportJob> part = runner.Prepare();
        for (const ReportPage& page : part->Pages())
            job.AddPage(page);
    }
    job.Finish();

    if (command == QLatin1String("render")) {
        QString error;
        if (!WritePdf(job, pdf, &error)) {
            fail(error);
            return 1;
        }
        return 0;
    }
    const QByteArray text = DumpJob(job).toUtf8();
    if (out.isEmpty()) {
        std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    vx::file::SaveFile file(out);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        fail(QStringLiteral("Soubor nelze zapsat: %1").arg(out));
        return 1;
    }
    return 0;
}
