#pragma once
// The pages of the program's help (data/Help, beside the program as "Help") behind its help
// contexts: 0 the contents, 1 the main window, 2 the firm list, 3 the own firm's details, 4-9 the
// agenda windows, 13 the new-firm wizard.

#include "platform/win/HelpWindow.h"

#include <QString>

// Context and page ("file.html" or "file.html#anchor").
const vx::win::HelpTopicTable& HelpTopics();
// The page of a context; the contents for a context without a page of its own.
QString HelpTopicPage(int Context);
class QKeyEvent;

// F1 in a dialog of help context Context: opens the help there and takes the key (true); any
// other key is left to the dialog (false).
bool HandleHelpKey(QKeyEvent* Event, int Context);

// Opens the help window at the context's page (the application's help folder, else the
// program folder's "Help").
void ShowHelpTopic(int Context);
