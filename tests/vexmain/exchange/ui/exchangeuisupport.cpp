/*
 * Wraps the objects of our own tool library so that tests can count them, log the calls made on
 * them and make chosen ones fail. CountingLibrary creates the inner object, and a wrapper records
 * each call in the library before passing it on. The counts, the log and the script live in the
 * library, which the wrappers hold by reference, so it must outlive them.
 */
#include "exchangeuisupport.h"

using namespace vx::accounting;

namespace vx::test {

vx::password::PasswordCost LinkTest::savedCost{};

namespace {

// Counts itself alive and records the members called.
class Counted {
public:
    Counted(CountingLibrary& library) : Library(library)
    {
        ++Library.made;
        ++Library.alive;
    }
    ~Counted() { --Library.alive; }

protected:
    // The call is logged before it can fail, so a failing member also appears in calls. The name
    // must match failIn exactly.
    void Call(const char* member)
    {
        Library.calls << QString::fromLatin1(member);
        if (Library.script.failIn == QLatin1String(member))
            throw ToolsError(QStringLiteral("selhání ") + QString::fromLatin1(member));
    }
    CountingLibrary& Library;
};

// Inner is destroyed before the Counted base, so alive drops only after the wrapped object has
// gone.
class CountedTools : public clsMnTools, Counted {
public:
    CountedTools(CountingLibrary& library, std::unique_ptr<clsMnTools> inner)
        : Counted(library), Inner(std::move(inner))
    {
    }
    // The comma operator runs Call first; if that throws, the inner object is not reached.
    void InitServerData() override { Call("InitServerData"), Inner->InitServerData(); }
    bool isMoneyDetectOK() override { return Call("isMoneyDetectOK"), Inner->isMoneyDetectOK(); }
    bool NeedLogin() override { return Call("NeedLogin"), Inner->NeedLogin(); }
    void showLogin() override { Call("showLogin"), Inner->showLogin(); }
    void showAgends() override { Call("showAgends"), Inner->showAgends(); }
    QString strMONDATADIR() override { return Call("strMONDATADIR"), Inner->strMONDATADIR(); }
    QString LastAgend() override { return Call("LastAgend"), Inner->LastAgend(); }
    QString LastYear() override { return Call("LastYear"), Inner->LastYear(); }

private:
    std::unique_ptr<clsMnTools> Inner;
};

class CountedRegistr : public Registr, Counted {
public:
    CountedRegistr(CountingLibrary& library, std::unique_ptr<Registr> inner)
        : Counted(library), Inner(std::move(inner))
    {
    }
    void InitServerData() override
    {
        // The prefix keeps this entry apart from the tool object's own InitServerData in the
        // shared log and in failIn.
        Call("Registr.InitServerData");
        if (Library.script.failInitRegistr)
            throw ToolsError(QStringLiteral("třída není registrována"));
        Inner->InitServerData();
    }
    QString GetKeyVal(const QString& section, const QString& key) override
    {
        Call("GetKeyVal");
        // A scripted answer replaces the inner one for whatever section and key are asked.
        return Library.script.isLogged ? *Library.script.isLogged : Inner->GetKeyVal(section, key);
    }

private:
    std::unique_ptr<Registr> Inner;
};

} // namespace

std::unique_ptr<clsMnTools> CountingLibrary::CreateTools(int kind)
{
    // Thrown before anything is built, so made stays unchanged.
    if (script.failCreateTools)
        throw ToolsError(QStringLiteral("třída není registrována"));
    // The inner object is created first; if that throws, no wrapper is counted.
    return std::make_unique<CountedTools>(*this, own.CreateTools(kind));
}

std::unique_ptr<Registr> CountingLibrary::CreateRegistr(int kind)
{
    if (script.failCreateRegistr)
        throw ToolsError(QStringLiteral("třída není registrována"));
    return std::make_unique<CountedRegistr>(*this, own.CreateRegistr(kind));
}

} // namespace vx::test
