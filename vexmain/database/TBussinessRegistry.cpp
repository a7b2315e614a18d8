#include "vexmain/database/TBussinessRegistry.h"

namespace {

TBussinessRegistry::Factory factory = nullptr;

} // namespace

TBussinessRegistry::~TBussinessRegistry() = default;

void TBussinessRegistry::SetFactory(Factory newFactory)
{
    factory = newFactory;
}

std::unique_ptr<TBussinessRegistry> TBussinessRegistry::Create()
{
    return factory ? factory() : nullptr;
}
