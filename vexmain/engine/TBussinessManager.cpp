#include "vexmain/engine/TBussinessManager.h"

#include "vexmain/database/TownLoaderView.h"
#include "vexmain/engine/TObecIniThead.h"

#include <QCoreApplication>

namespace {

std::unique_ptr<TBussinessRegistry> makeRegistry()
{
    return std::make_unique<TBussinessManager>();
}

} // namespace

// Every program that links the engine gets its registry: the factory is set before main, and the
// engine's CMakeLists.txt makes each such program link this file.
extern "C" {
bool vx_engine_registry = (TBussinessRegistry::SetFactory(&makeRegistry), true);
}

TBussinessManager::TBussinessManager()
{
    Publish(std::make_unique<TTownLists>());
}

TBussinessManager::~TBussinessManager()
{
    StopLoader();
}

void TBussinessManager::CreateDistribution(const QString& name)
{
    owned_.push_back(std::make_unique<TDistribution>());
    Distributions.Add(owned_.back().get(), name);
    Distributions.SetObecList(name, GetObecList());
    for (int d = 0; d < 10; ++d)
        Distributions.SetDigitObecList(name, GetDigitObecList(d), d);
}

TDistribution* TBussinessManager::FindDistribution(const QString& name)
{
    return Distributions.FindByName(name);
}

void TBussinessManager::WaitFor(const std::atomic<bool>& flag)
{
    // The loader posts an event after its last step, so this wait always wakes. A wait nested in
    // the handler of a posted event may find the loader's step already queued, and the glib
    // dispatcher then sleeps on it: such events are delivered first.
    while (!flag && LoaderRunning()) {
        QCoreApplication::sendPostedEvents();
        if (flag || !LoaderRunning())
            break;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

TObecList* TBussinessManager::GetObecList()
{
    WaitLoaded();
    return Municipalities;
}

TObecList* TBussinessManager::GetDigitObecList(int d)
{
    WaitLoaded();
    if (d < 0 || d > 9)
        return nullptr;
    return MunicipalitiesByDigit[static_cast<std::size_t>(d)];
}

void TBussinessManager::Publish(std::unique_ptr<TTownLists> lists)
{
    lists_.push_back(std::move(lists));
    TTownLists& current = *lists_.back();
    Municipalities = &current.Lists[0];
    for (std::size_t d = 0; d < 10; ++d)
        MunicipalitiesByDigit[d] = &current.Lists[1 + d];
}

void TBussinessManager::StartLoader(TTownLoaderView* view, const QString& fileName, int expectedCount,
                                    const QString& folder)
{
    StopLoader();
    ListsRead = false;
    Loaded = false;
    view->ClearCombo();
    view->SetReadLabel(QStringLiteral("NE"));
    view->SetFilledLabel(QStringLiteral("NE"));
    view->SetPercentLabel(QStringLiteral("0"));
    loader_ = std::make_unique<TObecIniThead>(view, this, fileName, expectedCount, folder);
    loader_->start();
}

void TBussinessManager::StopLoader()
{
    if (!loader_)
        return;
    loader_->Stop();
    loader_.reset();
}

bool TBussinessManager::LoaderRunning() const
{
    return loader_ && !loader_->isFinished();
}
