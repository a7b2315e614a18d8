#pragma once
// The dialogs of the program: the shell's own (the base) and those of the other subsystems.

#include "vexmain/shell/TDialogFactory.h"

class TProgramDialogFactory : public TDialogFactory {
public:
    std::unique_ptr<IReadRozvozDlg> CreateReadRozvozDlg() override;
};
