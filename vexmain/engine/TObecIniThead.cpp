#include "vexmain/engine/TObecIniThead.h"

#include "platform/text/Cp1250.h"
#include "platform/win/BlockingCall.h"
#include "vexmain/database/TownLoaderView.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString Ok = QStringLiteral("Ok");

// The value of name="value" where name starts the line or follows a character that cannot be part
// of a name; the value runs to the next quote. No value: false.
bool attribute(const QString& line, const QString& name, QString& value)
{
    const QString open = name + QLatin1String("=\"");
    for (qsizetype at = line.indexOf(open); at >= 0; at = line.indexOf(open, at + 1)) {
        if (at > 0 && (line[at - 1].isLetterOrNumber() || line[at - 1] == QLatin1Char('_')))
            continue;
        const qsizetype start = at + open.size();
        const qsizetype end = line.indexOf(QLatin1Char('"'), start);
        if (end < 0)
            return false;
        value = line.mid(start, end - start);
        return true;
    }
    return false;
}

} // namespace

TObecIniThead::TObecIniThead(TTownLoaderView* view, TBussinessManager* registry, const QString& fileName,
                             int expectedCount, const QString& folder)
    : View(view), Registry(registry), FileName(fileName), Folder(folder), ExpectedCount(expectedCount)
{
}

TObecIniThead::~TObecIniThead()
{
    Stop();
}

void TObecIniThead::Stop()
{
    Cancel = true;
    // The thread may be waiting for a step on this thread: keep the event loop running.
    while (!wait(QDeadlineTimer(5)))
        QCoreApplication::processEvents();
}

bool TObecIniThead::ParseLine(const QString& line, TObec& town)
{
    QString klic, population;
    if (!attribute(line, QStringLiteral("klic"), klic) ||
        !attribute(line, QStringLiteral("Nazev"), town.Nazev) ||
        !attribute(line, QStringLiteral("X"), town.X) || !attribute(line, QStringLiteral("Y"), town.Y) ||
        !attribute(line, QStringLiteral("Okres"), town.Okres))
        return false;
    if (!attribute(line, QStringLiteral("PSC"), town.PSC))
        town.PSC.clear();
    if (!attribute(line, QStringLiteral("LXkod"), town.LXkod))
        town.LXkod.clear();
    bool ok = false;
    town.Obyvatele = attribute(line, QStringLiteral("Obyvatele"), population) ? population.toInt(&ok) : 0;
    if (!ok)
        town.Obyvatele = 0;
    return true;
}

bool TObecIniThead::Synchronize(const std::function<bool()>& more)
{
    bool ready = false;
    if (!Cancel)
        vx::win::callBlocking(this, [&] {
            const QDeadlineTimer budget(StepBudgetMs);
            do {
                RunStep();
                ready = more && more();
            } while (ready && !Cancel && !budget.hasExpired());
        });
    return ready;
}

void TObecIniThead::Execute()
{
    StepNumber = 1;
    Synchronize();
    ReadCount = 0;
    // The whole file is read; the expected count only scales the percentage.
    StepNumber = 2;
    for (bool ready = !AtEnd; ready && !Cancel;)
        ready = Synchronize([this] { return !AtEnd; });
    StepNumber = 3;
    Synchronize();
    if (!Cancel) {
        Registry->ListsRead = true;
        // The lists are the registry's now and no longer change; walk them with a position of our own.
        const std::vector<TObec*> towns = Registry->Municipalities->Items();
        std::size_t next = 0;
        // Makes the step of the next municipality ready.
        const auto take = [&] {
            if (next == towns.size())
                return false;
            Label = towns[next++]->Label();
            return true;
        };
        StepNumber = 4;
        for (bool ready = take(); ready && !Cancel;)
            ready = Synchronize([&] {
                ++StepNumber;
                return take();
            });
        StepNumber = 0; // the closing step
        Synchronize();
        if (!Cancel)
            Registry->Loaded = true;
    }
    // Wakes a caller that waits for the flags in the event loop.
    QMetaObject::invokeMethod(
        this, [] {}, Qt::QueuedConnection);
}

void TObecIniThead::ShowPercent(int count)
{
    if (ExpectedCount <= 0)
        return;
    const QString text = QString::number(std::min<qint64>(100, qint64(count) * 100 / ExpectedCount));
    if (View->PercentLabel() != text)
        View->SetPercentLabel(text);
}

bool TObecIniThead::ReadFile(const QString& path, TTownLists& lists)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    int count = 0;
    while (!file.atEnd()) {
        QByteArray bytes = file.readLine(MaxLineLength + 1);
        while (bytes.endsWith('\n') || bytes.endsWith('\r'))
            bytes.chop(1);
        auto town = std::make_unique<TObec>();
        if (ParseLine(vx::text::fromCp1250(bytes), *town)) {
            town->id = count++;
            lists.Add(std::move(town));
        }
    }
    return true;
}

void TObecIniThead::RunStep()
{
    if (Cancel)
        return;
    if (StepNumber == 1) {
        Lists = std::make_unique<TTownLists>();
        const QString folder = Folder.isEmpty() ? QCoreApplication::applicationDirPath() : Folder;
        File.setFileName(QDir(folder).filePath(FileName));
        // A missing file, or one that cannot be opened, leaves the lists empty.
        if (FileName.isEmpty() || !QFileInfo(File.fileName()).isFile() || !File.open(QIODevice::ReadOnly)) {
            View->SetReadLabel(Ok);
            View->SetFilledLabel(Ok);
            AtEnd = true;
            return;
        }
        AtEnd = File.atEnd();
    } else if (StepNumber == 2) {
        QByteArray bytes = File.readLine(MaxLineLength + 1);
        AtEnd = File.atEnd() || (bytes.isEmpty() && File.error() != QFileDevice::NoError);
        while (bytes.endsWith('\n') || bytes.endsWith('\r'))
            bytes.chop(1);
        auto town = std::make_unique<TObec>();
        if (ParseLine(vx::text::fromCp1250(bytes), *town)) {
            town->id = ReadCount;
            Lists->Add(std::move(town));
            ++ReadCount;
        }
        ShowPercent(ReadCount);
        if (ReadCount == ExpectedCount)
            View->SetReadLabel(Ok);
    } else if (StepNumber == 3) {
        File.close();
        View->SetReadLabel(Ok);
        Registry->Publish(std::move(Lists));
    } else if (StepNumber >= 4) {
        if (View->ComboCount() == 0)
            View->AddComboItem(QString());
        View->AddComboItem(Label);
        ShowPercent(View->ComboCount() - 1);
    } else {
        // After the last municipality, whatever the count.
        View->SetFilledLabel(Ok);
        if (ExpectedCount > 0)
            View->SetPercentLabel(QStringLiteral("100"));
    }
}
