#pragma once
// The distribution registry as the floors below the engine reach it: the main manager, which owns
// it, the shell's start of the municipality loader and the lookups over the municipalities. The
// engine's TBussinessManager implements it and sets the factory when the program starts; a
// program without the engine has no registry.

#include <QString>

#include <atomic>
#include <memory>

class TDistribution;
class TObecList;
class TTownLoaderView;

class TBussinessRegistry {
public:
    using Factory = std::unique_ptr<TBussinessRegistry> (*)();

    TBussinessRegistry() = default;
    TBussinessRegistry(const TBussinessRegistry&) = delete;
    TBussinessRegistry& operator=(const TBussinessRegistry&) = delete;
    virtual ~TBussinessRegistry();

    // Registers a new distribution at the head under the name and gives it the municipality lists
    // (waiting for the loader).
    virtual void CreateDistribution(const QString& name) = 0;
    virtual TDistribution* FindDistribution(const QString& name) = 0;

    // Stops a running loader (cancelled, joined), resets both flags and starts one over the file
    // of the program's folder (or of folder when given). One loader at a time.
    virtual void StartLoader(TTownLoaderView* view, const QString& fileName, int expectedCount,
                             const QString& folder = QString()) = 0;
    virtual void StopLoader() = 0;
    virtual bool LoaderRunning() const = 0;
    // Let the event loop run until the flag is set or no loader is running.
    virtual void WaitFor(const std::atomic<bool>& flag) = 0;
    void WaitLoaded() { WaitFor(Loaded); }

    // The list of all municipalities of the current load; the flags that its file has been read
    // and that the load has finished (the municipality combo box filled).
    TObecList* Municipalities = nullptr;
    std::atomic<bool> ListsRead{false};
    std::atomic<bool> Loaded{false};

    // The factory the engine sets; the main manager makes its registry with it.
    static void SetFactory(Factory factory);
    // A new registry; null when no factory is set.
    static std::unique_ptr<TBussinessRegistry> Create();
};
