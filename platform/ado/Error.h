#pragma once
// The exception class of the database layer. Every failure of a connection, statement, query or
// data-link file is thrown as this (or a class derived from it), with a Czech message.

#include <QString>

#include <exception>

namespace vx::ado {

class Error : public std::exception {
public:
    explicit Error(QString message) : message_(std::move(message)), bytes_(message_.toUtf8()) {}
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return bytes_.constData(); }

private:
    QString message_;
    QByteArray bytes_;
};

} // namespace vx::ado
