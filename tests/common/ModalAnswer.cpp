/*
 * Fills in and accepts a file dialog; without a name field the test fails, but the dialog is still
 * accepted.
 */
#include "common/ModalAnswer.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace vx::test {

void ChooseFile(QFileDialog& Dialog, const QString& Path)
{
    const QFileInfo file(Path);
    Dialog.setDirectory(file.absolutePath());
    Dialog.selectFile(Path);
    auto* edit = Dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (edit)
        edit->setText(file.fileName());
    else
        ADD_FAILURE() << "no file name field in " << Dialog.objectName().toStdString();
    // QFileDialog's own accept() is protected; the call through QDialog still reaches it, being
    // virtual.
    static_cast<QDialog&>(Dialog).accept();
}

} // namespace vx::test
