/*
 * Provides the built-in tool objects on top of the registry settings and the two dialogs, and
 * holds the pointer that can put another library in their place. Each object carries its own
 * ServerData, so a tool object and a registry reader of the same kind both need their own
 * InitServerData. They share the login state by kind: showLogin sets it and GetKeyVal reports it.
 * Settings are read afresh on each call, not cached.
 */
#include "platform/accounting/ui/toollibrary.h"

#include "platform/accounting/ToolsSettings.h"
#include "platform/accounting/ui/AgendaDialog.h"
#include "platform/accounting/ui/LoginDialog.h"

#include <QApplication>
#include <QFileInfo>

namespace vx::accounting {

namespace {

bool KnownKind(int kind)
{
    return kind == KindMoney2000 || kind == KindMoneyS3;
}

// Both objects of a kind refuse to work before InitServerData has found the configuration.
class ServerData {
public:
    explicit ServerData(int kind) : Kind(kind) {}

    void Init()
    {
        // Ready is set after this check, so a failed Init on a new object leaves it refusing all
        // work.
        if (!HasToolsConfiguration(Kind))
            throw ToolsError(QStringLiteral("Nástroje účetního programu nejsou nastaveny."));
        Ready = true;
    }
    void Require() const
    {
        if (!Ready)
            throw ToolsError(QStringLiteral("Nástroje účetního programu nebyly připraveny."));
    }

    const int Kind;

private:
    bool Ready = false;
};

class OwnTools : public clsMnTools {
public:
    explicit OwnTools(int kind) : Data(kind) {}

    void InitServerData() override { Data.Init(); }
    bool isMoneyDetectOK() override
    {
        Data.Require();
        const QString root = ToolsDataDir(Data.Kind);
        return !root.isEmpty() && QFileInfo(root).isDir();
    }
    bool NeedLogin() override
    {
        Data.Require();
        // Depends on the configured users alone, so it stays true after a good login; the outcome
        // is asked through the registry reader.
        return !ToolsUsers(Data.Kind).isEmpty();
    }
    void showLogin() override
    {
        Data.Require();
        // A new login replaces the one before, whatever its outcome.
        SetToolsLoggedIn(Data.Kind, false);
        // A cancel or a wrong password leaves the kind logged out, even if it was logged in before
        // the call.
        if (LoginDialog::Run(Data.Kind, QApplication::activeWindow()))
            SetToolsLoggedIn(Data.Kind, true);
    }
    void showAgends() override
    {
        Data.Require();
        // The result is not passed on: after a cancel LastAgend and LastYear still give the
        // earlier choice.
        AgendaDialog::Run(Data.Kind, strMONDATADIR(), QApplication::activeWindow());
    }
    QString strMONDATADIR() override
    {
        Data.Require();
        QString root = ToolsDataDir(Data.Kind);
        // Callers append folder names directly, so "D:/Data" becomes "D:/Data/" and a root that
        // already ends with the slash stays as it is.
        if (!root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        return root;
    }
    QString LastAgend() override
    {
        Data.Require();
        return ToolsLastAgend(Data.Kind);
    }
    QString LastYear() override
    {
        Data.Require();
        return ToolsLastYear(Data.Kind);
    }

private:
    ServerData Data;
};

class OwnRegistr : public Registr {
public:
    explicit OwnRegistr(int kind) : Data(kind) {}

    void InitServerData() override { Data.Init(); }
    QString GetKeyVal(const QString& section, const QString& key) override
    {
        Data.Require();
        // The one entry this reader knows; another section or key gives an empty string, the same
        // answer as for a user not logged in.
        if (section.isEmpty() && key.compare(QLatin1String("isLogged"), Qt::CaseInsensitive) == 0)
            return ToolsLoggedIn(Data.Kind) ? QStringLiteral("1") : QString();
        return {};
    }

private:
    ServerData Data;
};

OwnToolLibrary ownLibrary;
ToolLibrary* installedLibrary = nullptr;

void RequireKnownKind(int kind)
{
    if (!KnownKind(kind))
        throw ToolsError(QStringLiteral("Neznámý účetní program %1.").arg(kind));
}

} // namespace

std::unique_ptr<clsMnTools> OwnToolLibrary::CreateTools(int kind)
{
    RequireKnownKind(kind);
    return std::make_unique<OwnTools>(kind);
}

std::unique_ptr<Registr> OwnToolLibrary::CreateRegistr(int kind)
{
    RequireKnownKind(kind);
    return std::make_unique<OwnRegistr>(kind);
}

ToolLibrary& CurrentToolLibrary()
{
    // Decided on each call, so a library installed later serves the next caller.
    return installedLibrary ? *installedLibrary : ownLibrary;
}

ToolLibrary* InstallToolLibrary(ToolLibrary* library)
{
    // The pointer is not owned: the library must live as long as it is installed. Passing the
    // returned pointer back restores the earlier state, null included.
    ToolLibrary* previous = installedLibrary;
    installedLibrary = library;
    return previous;
}

} // namespace vx::accounting
