#pragma once
// Libraries loaded at run time: always by absolute path from the folder of the program or
// library that loads them (never through the current folder or the search path), entries bound
// by name, a missing library or name reported by its name.

#include <QString>

namespace vx::win {

class Library {
public:
    Library() = default;
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // The folder of the program or shared library that holds the address; empty when unknown.
    static QString folderOf(const void* address);

    // Loads a file name without a folder part from folderOf(anchor). False with errorText() when
    // the name has a folder part or the library cannot be loaded. A loaded library is unloaded
    // first.
    bool load(const QString& fileName, const void* anchor);
    // Loads a file name without a folder part from an absolute folder; as load().
    bool loadFrom(const QString& folder, const QString& fileName);
    bool isLoaded() const { return m_handle != nullptr; }
    QString path() const { return m_path; }
    void unload();

    // The entry of that name, or null (then errorText() and missingName() tell which).
    void* symbol(const char* name);
    template <typename F> bool bind(const char* name, F& entry)
    {
        entry = reinterpret_cast<F>(symbol(name));
        return entry != nullptr;
    }

    QString missingName() const { return m_missing; }
    // The last failure, in Czech; empty after success.
    QString errorText() const { return m_error; }

private:
    void* m_handle = nullptr;
    QString m_path;
    QString m_missing;
    QString m_error;
};

} // namespace vx::win
