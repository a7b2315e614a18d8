#pragma once
// The library builds with hidden visibility; these names are what containers and tests see.

#define IVEXLOR_EXPORT __attribute__((visibility("default")))
