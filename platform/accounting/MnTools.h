#pragma once
// The accounting programs' tool libraries, as the system asks them: is the program there, must the
// user log in, which agenda and year did the user choose, and where do their data files lie.
// Kind 1 is Money 2000SE, kind 2 Money S3; each kind has a tool object and a registry reader.
// The members bear the kit's names. Failures of a tool library raise ToolsError.

#include <QString>

#include <memory>
#include <stdexcept>

namespace vx::accounting {

constexpr int KindMoney2000 = 1;
constexpr int KindMoneyS3 = 2;

class ToolsError : public std::runtime_error {
public:
    explicit ToolsError(const QString& message) : std::runtime_error(message.toStdString()), message_(message)
    {
    }
    QString message() const { return message_; }

private:
    QString message_;
};

// The tool object. InitServerData runs first, before any other member.
class clsMnTools {
public:
    virtual ~clsMnTools() = default;
    virtual void InitServerData() = 0;
    // True when the accounting program is installed.
    virtual bool isMoneyDetectOK() = 0;
    // True when the user must log in.
    virtual bool NeedLogin() = 0;
    // The library's own login dialog; its outcome is read through the registry reader.
    virtual void showLogin() = 0;
    // The library's own choice of agenda and year; afterwards LastAgend and LastYear hold it.
    virtual void showAgends() = 0;
    // The data root, ending with a folder separator.
    virtual QString strMONDATADIR() = 0;
    virtual QString LastAgend() = 0;
    virtual QString LastYear() = 0;
};

// The registry reader. InitServerData runs first, before GetKeyVal.
class Registr {
public:
    virtual ~Registr() = default;
    virtual void InitServerData() = 0;
    // Section "" and key "isLogged": "1" while the user is logged in.
    virtual QString GetKeyVal(const QString& section, const QString& key) = 0;
};

// Makes the objects of a kind's tool library. A creation that fails (the library is not there)
// raises ToolsError.
class ToolLibrary {
public:
    virtual ~ToolLibrary() = default;
    virtual std::unique_ptr<clsMnTools> CreateTools(int kind) = 0;
    virtual std::unique_ptr<Registr> CreateRegistr(int kind) = 0;
};

} // namespace vx::accounting
