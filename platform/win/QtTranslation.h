#pragma once
// Qt's own texts (file, colour and font dialogs, standard buttons) in Czech.

namespace vx::win {

// Installs Qt's translation "qtbase_cs" from Qt's translations folder once; false when it is
// not there or no application exists.
bool installQtTranslation();

} // namespace vx::win
