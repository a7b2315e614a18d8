#pragma once
// GPS track files as the import and the player open them: the file chosen in the track folder,
// and the track read into a named dataset (an XML track, or a table of a track database chosen
// in the table dialog).

#include "vexmain/logbook/gpsrules.h"

#include <QString>

#include <optional>

class QWidget;

namespace vx::logbook {

// The dataset of the track the player shows and its filter dialog filters.
inline const QString TrackHandle = QStringLiteral("GPS");

// The track folder "GPS" beside the program; empty, told, when it can be neither found nor made.
QString GpsTrackFolderOrTell(QWidget* Parent);
// The track file chosen in the open dialog of that name, starting in the folder; empty when
// cancelled.
QString ChooseGpsTrackFile(QWidget* Parent, const QString& Folder, const QString& DialogName);
// Whether the path names an XML track (".xml" in any letter case).
bool IsXmlTrack(const QString& Path);
// The XML track into the dataset of the handle, made afresh.
void OpenXmlTrack(const QString& Handle, const QString& Path);
// The XML track as the import reads it (TGpsTrack::FromXmlFile), the dataset of the handle made
// afresh without rows. A file that cannot be read goes into that dataset by OpenXmlTrack, which
// tells why as it always has, and none is returned.
std::optional<TGpsTrack> ReadXmlTrack(const QString& Handle, const QString& Path, const TGpsColumns& Columns);

// A track database read into the dataset of the handle, on the connection of the same handle.
struct TGpsDatabaseOpening {
    QString Handle;
    // The query before the table's name ("SELECT  * FROM ", "select * from ").
    QString QueryPrefix;
    // The connection is made and connected before the table dialog runs (the import) or after
    // (the player).
    bool ConnectFirst = false;
};
// False when nothing was set up: the connection failed (ConnectFirst), the table choice was
// cancelled or names no table of the source's catalog (told). Columns get the chosen names.
bool OpenDatabaseTrack(const TGpsDatabaseOpening& Opening, const QString& Path, TGpsColumns& Columns);

} // namespace vx::logbook
