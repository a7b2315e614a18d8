#pragma once
// The utility library builds with hidden visibility; its interface is exported by name.
#define LXUSEFUL_EXPORT __attribute__((visibility("default")))
