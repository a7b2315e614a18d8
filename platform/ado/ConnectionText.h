#pragma once
// Connection texts in their OLE DB form and data-link (.udl) files.
//
//   Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/Firma1_2026.mdb;...   a SQLite 3 file
//   FILE NAME=/data/Firma1.udl                                              the data link's text
//   Provider=SQLOLEDB.1;Data Source=host[:port];Initial Catalog=db;User ID=u;Password=p
//                                                                           a PostgreSQL database

#include <QString>
#include <QStringList>

#include <optional>

namespace vx::ado {

// Provider numbers.
constexpr int ProviderNone = 0;
constexpr int ProviderJet = 1;
constexpr int ProviderSqlServer = 2;
constexpr int ProviderSybase = 3;

// A value as an item of a connection text: as it stands when it reads back so, else in double
// quotes with a quote inside doubled (a path holding ";", "=" or a quote, blanks at its ends, a
// data-link name holding ".udl" before its end).
QString connectionValue(const QString& value);

// The connection text of a firm file: "FILE NAME=" + path for a data link (".udl"), the Jet
// text for a firm file (".mdb"), to read and write or only to read; empty for another name.
QString firmConnectionText(const QString& path, bool readOnly = false);

// The text with the value of every password item (Password, Pwd) replaced by "***".
QString maskPasswords(const QString& text);

// The value of an item ("Data Source", "Initial Catalog", ...) of a connection text, the key
// compared without letter case and blanks around it; values may be quoted with " or '.
// Empty when the item is absent.
QString connectionItem(const QString& text, const QString& key);
bool hasConnectionItem(const QString& text, const QString& key);
// The text with every item of the key left out and "key=value" at its end.
QString withConnectionItem(const QString& text, const QString& key, const QString& value);

// The server and port of a "Data Source" value: "host:port" or "host,port" (the server's own
// form); a path is a socket folder and has no port. port is -1 when none is given.
void splitDataSource(const QString& source, QString& host, int& port);

// The provider named by a connection text itself, without reading a data link (0 when none).
int providerOfText(const QString& text);

// The data-link file that a connection text names: the first ".UDL" (any letter case) ends the
// name, which starts after the nearest "=" before it; trimmed. Empty when the text names none.
// A "File Name" value in quotes (doubled quotes inside stand for one) is taken as it stands.
QString udlFileName(const QString& text);

// Lines of a data-link file as read: the real UTF-16LE form and the older form (8-bit codes of
// the system code page, each followed by a zero byte) are both read. nullopt when the file
// cannot be opened or read.
std::optional<QStringList> readUdlLines(const QString& path);

// The provider that one line of a data link names (0 when none).
int providerOfUdlLine(const QString& line);

// The first line that contains "PROVIDER" (letter case ignored); empty when there is none.
QString providerLine(const QStringList& lines);

// Writes the data-link file for a connection text (trimmed), UTF-16LE with its byte-order mark,
// replacing the file atomically, readable by its owner only. False when it cannot be written.
bool writeUdlFile(const QString& path, const QString& connectionText);

// The provider of a connection text: named in the text or in the data link it names (0 when
// none or on any error). Nothing is reported.
int detectProvider(const QString& text);
// The provider named by the provider line of the data link a text names (0 when none).
int detectProviderFromUdl(const QString& text);

} // namespace vx::ado
