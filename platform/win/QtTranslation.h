#pragma once
// Qt's own texts (file, colour and font dialogs, standard buttons) and calendars in Czech.

namespace vx::win {

// Makes Czech the default locale of every widget made afterwards (month and day names of the
// date pop-ups), whatever the environment's LANG says.
void useCzechLocale();

// Uses the Czech locale and installs Qt's translation "qtbase_cs" from Qt's translations folder
// once; false when it is not there or no application exists.
bool installQtTranslation();

} // namespace vx::win
