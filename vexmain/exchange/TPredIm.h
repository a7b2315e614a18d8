#pragma once
// "Před importem": the files copied before each run of one exchange definition (rows of
// imexcopy). The list is a working copy: "Vložít" and "Smazat" change only the list; "Ok"
// replaces the stored copies by it in one transaction, so a save that fails keeps the copies
// stored before and the dialog stays open.

#include "vexmain/exchange/dialogrows.h"

#include <QString>

class QFileDialog;

class TPredIm : public vx::exchange::TPairListDialog {
public:
    explicit TPredIm(QWidget* Owner = nullptr);
    ~TPredIm() override;

    // Loads the definition's copies and shows the dialog; true when they were stored on "Ok".
    bool Execute(int definitionKey);
    void LoadCopies(int definitionKey);
    // True when the list replaced the stored copies; false (reported) when nothing changed.
    bool SaveCopies(int definitionKey);

    void FormCreate();
    void Button5Click(); // "Vložít"
    void Button4Click(); // "Smazat"
    void Button2Click(); // "Ok"
    void Button1Click(); // "Storno"
    void ListView1SelectItem();

    // The chosen path of the file dialog ("OpenDialog1" or "SaveDialog1"); empty when cancelled.
    QString ChooseFile(bool target, const QString& initialPath);

    int DefinitionKey = 0;
};
