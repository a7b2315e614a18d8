#pragma once
// The e-mail message of one route: composed from the mail template (the bytes of
// "mail/Default.mail", Windows-1250) or, without a template, from the built-in text.

#include <QByteArray>
#include <QString>
#include <QStringList>

class TRoute;

namespace vx::planning {

struct TRouteMessage {
    QString Subject;
    QString Body;
};

// Longest template line; a longer one is read as several lines of this length.
constexpr int MailTemplateLineLength = 39999;

// The template's lines as read: "\r\n" or "\n" ends a line, a line end at the very end gives no
// further line, and a line longer than MailTemplateLineLength is cut into pieces of that length.
QStringList MailTemplateLines(const QByteArray& bytes);
// The message from the template's bytes; Firm fills "[:Firma:]".
TRouteMessage ComposeRouteMessage(const TRoute& route, const QString& firm, const QByteArray& templateBytes);
// The built-in message: subject "Rozvozova trasa", lines ending "\r\n".
TRouteMessage BuiltInRouteMessage(const TRoute& route);

} // namespace vx::planning
