#pragma once
// Defaults of the map control's and the routing module's own settings keys (current user),
// rewritten at every start so that both run with the values the program expects. Only the
// road-class speeds come from the program's section "\ProgramSeting" (current user).

#include <QByteArray>
#include <QString>

namespace vx::shell {

inline constexpr const char* StartupKey = "\\Software\\Lomaxa\\Kartovia 9.0\\Startup";
inline constexpr const char* CarTypesKey = "\\Software\\Lomaxa\\Routing\\2.0\\CarTypes";
inline constexpr const char* CarType1Key = "\\Software\\Lomaxa\\Routing\\2.0\\CarTypes\\1";
inline constexpr const char* DistancesKey = "\\Software\\Lomaxa\\Routing\\2.0\\Distances";
inline constexpr const char* RoutingSettingsKey = "\\Software\\Lomaxa\\Routing\\2.0\\Settings";

// The 64 highlight colours, each in decimal followed by a comma.
QString activeColours();
// The 272-byte car definition record of the car type "Auto1".
QByteArray carDefinition();

} // namespace vx::shell

// Writes every default; a write the store refuses ends the sequence silently, the values
// written before it stay. Called once per start by the application controller.
void ApplyRoutingDefaults();
