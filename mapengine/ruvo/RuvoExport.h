#pragma once
// The routing module builds with hidden visibility; only its exported functions are visible.
#define RUVO_API extern "C" __attribute__((visibility("default")))
