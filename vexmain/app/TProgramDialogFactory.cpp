#include "vexmain/app/TProgramDialogFactory.h"
