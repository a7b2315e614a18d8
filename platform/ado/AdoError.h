#pragma once
// The exception of the data-access layer: every failure of a connection, recordset, filter or
// recordset file is thrown as one of these, with a message fit to be shown to the user.

#include <QString>

#include <exception>

namespace vx::ado {

class AdoError : public std::exception {
public:
    explicit AdoError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

} // namespace vx::ado
