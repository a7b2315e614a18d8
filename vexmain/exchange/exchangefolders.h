#pragma once
// The folders in which outside data may name files for a run: the file copies of a definition
// (setting "SlozkyKopii") and the requests XML files it reads and moves away ("SlozkyPozadavku"),
// both settings of "\ProgramSeting" of the local machine, so set for the workstation, not in the
// shared firm.

#include <QString>
#include <QStringList>

namespace vx::exchange {

extern const char* const CopyFoldersSetting;     // "SlozkyKopii"
extern const char* const RequestsFoldersSetting; // "SlozkyPozadavku"

// The folders the setting names, separated by ";", else the data folder's "Prenos"; only
// folders that exist, with their links resolved.
QStringList WorkstationFolders(const char* setting);

// Whether the path or name holds a control character (a line break, a tab, ...).
bool HasControlCharacters(const QString& text);

// Whether the file's name ends in ".udl" (any letter case): a data link, which holds a password.
bool IsDataLink(const QString& path);
// The path with its folder's links resolved; "" when that folder does not exist.
QString ResolvedPath(const QString& path);
// The path with its links resolved; its absolute path when it does not exist.
QString CanonicalFolder(const QString& path);
// Whether the path lies below the folder (or is it).
bool Inside(const QString& folder, const QString& path);
// Whether a name of the path below the folder, or below the home folder, begins with a dot.
bool HiddenBelow(const QString& folder, const QString& path);

// Why a run may not read the existing file that outside data names, "" when it may: it must lie
// below one of the folders of the setting, and never in the program's settings folder, in a
// hidden file or folder, be a data link (".udl") or hold a control character in its name. The
// reason begins with the subject ("Zdroj", "Soubor požadavků").
QString ReadRefusal(const QString& path, const char* setting, const QString& subject);

} // namespace vx::exchange
