#pragma once
// The editor's help: its page in the program's help pages (the program folder's "Help").

class QWidget;

// The editor's page of the help.
extern const char* const LayoutorHelpPage;

// F1 in the window (or in the windows it owns) opens the editor's page.
void SetLayoutorHelp(QWidget* Window);
// The program folder's "Help" as the help folder, and F1 in the editor's windows.
void InstallLayoutorHelp();
