/*
 * Connects the controller to the exchange engines: one hook makes an engine, the other loads a
 * definition into a fresh engine and returns its marking.
 */
#include "vexmain/app/exchangehooks.h"

#include "vexmain/exchange/TInportDB.h"
#include "vexmain/shell/TInOutManager.h"

#include <QDate>

#include <memory>

int LoadDeliveryMarkOf(TInOutManager& controller, int key, const QDate& day)
{
    if (!controller.ExchangeRunFactory)
        return -1;
    // Taken before the engine is made and released after it is destroyed, since locals die in
    // reverse order. No second engine can slip in between.
    const TExchangeGuard guard;
    if (!guard.Taken()) {
        TExchangeGuard::ShowBusy();
        return -1;
    }
    std::unique_ptr<TExchangeRun> engine(controller.ExchangeRunFactory());
    if (!engine)
        return -1;
    engine->LoadExchangeDefinition(key, day);
    return engine->Rozvoz();
}

void InstallExchangeHooks(TInOutManager& controller)
{
    controller.ExchangeRunFactory = [] { return new TInportDB; };
    // The controller is captured by reference, so the hook must not be called after the controller
    // is gone.
    controller.LoadDeliveryMark = [&controller](int key, const QDate& day) {
        return LoadDeliveryMarkOf(controller, key, day);
    };
}
