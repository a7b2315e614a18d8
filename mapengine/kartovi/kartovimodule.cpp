// The control library's factory.

#include "mapengine/kartovi/CKartoviControlCtrl.h"

// Keeps no record of the control; another call creates another one.
extern "C" __attribute__((visibility("default"))) _DKartoviControl* CreateKartoviControl(QWidget* parent)
{
    return new CKartoviControlCtrl(parent);
}
