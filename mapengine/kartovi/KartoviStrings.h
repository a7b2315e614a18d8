#pragma once
// The map control's string table and registration data.

#include <QString>

// The text of string `id`; empty for an id the table does not hold.
QString KartoviString(int id);

inline constexpr const char* KartoviClassId = "{FD90CAE6-2034-11D4-A908-0050BAC0B59B}";
inline constexpr const char* KartoviProgId = "KARTOVICONTROL.KartoviControlCtrl.1";
inline constexpr const char* KartoviTypeLibraryId = "{FD90CAE3-2034-11D4-A908-0050BAC0B59B}";
inline constexpr const char* KartoviTypeLibraryName = "KARTOVICONTROLLib";
inline constexpr const char* KartoviTypeLibraryHelp = "Kartovi Map 2.0 Control";
inline constexpr const char* KartoviHelpFile = "lxictrl.hlp";
inline constexpr const char* KartoviDispatchId = "{FD90CAE4-2034-11D4-A908-0050BAC0B59B}";
inline constexpr const char* KartoviEventsId = "{FD90CAE5-2034-11D4-A908-0050BAC0B59B}";
inline constexpr const char* KartoviEventsHelp = "Event interface for Kartovi Map Control";
inline constexpr unsigned short KartoviVersionMajor = 2;
inline constexpr unsigned short KartoviVersionMinor = 0;
inline constexpr unsigned KartoviMiscStatus = 0x20191;

// Registration entries: nothing is registered on this system, both succeed with 0.
extern "C" __attribute__((visibility("default"))) long DllRegisterServer();
extern "C" __attribute__((visibility("default"))) long DllUnregisterServer();
