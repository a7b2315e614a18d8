#pragma once
// A table of the library's own, made on first use. The map control loads the library with each
// control and unloads it after the last map window has gone: the unload frees the table then
// (mapmodule.cpp). It has no destructor of its own, since at process exit a window may go after
// the library's statics and still reach it.

#include <functional>

// Runs free when the library is unloaded with no map window left.
void MapFreeAtUnload(std::function<void()> free);

template <typename T> class LibraryTable {
public:
    T& operator*()
    {
        if (!table_) {
            table_ = new T;
            MapFreeAtUnload([this] {
                delete table_;
                table_ = nullptr;
            });
        }
        return *table_;
    }
    T* operator->() { return &**this; }

private:
    T* table_ = nullptr;
};
