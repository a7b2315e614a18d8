/*
 * Keeps the factory in one file-local pointer that SetFactory replaces and Create calls, so
 * SetFactory has to run first.
 */
#include "vexmain/database/TBussinessRegistry.h"

namespace {

TBussinessRegistry::Factory registryFactory = nullptr;

} // namespace

TBussinessRegistry::~TBussinessRegistry() = default;

void TBussinessRegistry::SetFactory(Factory newFactory)
{
    registryFactory = newFactory;
}

std::unique_ptr<TBussinessRegistry> TBussinessRegistry::Create()
{
    return registryFactory ? registryFactory() : nullptr;
}
