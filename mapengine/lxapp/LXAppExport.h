#pragma once
// Classes and functions of the support library are exported with default visibility.
#define LXAPP_EXPORT __attribute__((visibility("default")))
