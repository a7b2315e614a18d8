#pragma once
// The editor's start-up: the splash first, the application's title, the main window, a short
// pause with the splash on screen, then the message loop.

#include <memory>

class THlavniForm;

// Report-layer faults (layout files, the catalogue) as error boxes.
void InstallLayoutorErrorSink();
// Everything before the message loop: Qt's Czech texts, the keyboard after modal boxes, the
// error boxes, the splash, the title and the shown main window; the splash stays for the
// pause (milliseconds) and is gone on return. A QApplication must exist.
std::unique_ptr<THlavniForm> StartLayoutor(int splashMilliseconds = 1500);
// The start-up and the message loop; what escapes them is shown in an error box.
int RunLayoutor();
