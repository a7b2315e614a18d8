// A shared library with a copy of the settings store of its own, as a map-engine library has:
// the tests load it into their process to check that two copies see each other's writes.
#include "platform/registry/Registry.h"

#include <QString>

using namespace vx::registry;

extern "C" __attribute__((visibility("default"))) bool peerWriteDWord(const char* key, const char* name,
                                                                      unsigned value)
{
    return writeDWord(Root::CurrentUser, QString::fromUtf8(key), QString::fromUtf8(name), value);
}

extern "C" __attribute__((visibility("default"))) long long peerReadDWord(const char* key, const char* name)
{
    const std::optional<Value> v =
        readValue(Root::CurrentUser, QString::fromUtf8(key), QString::fromUtf8(name));
    return v && v->type == ValueType::DWord ? (long long)v->number : -1;
}
