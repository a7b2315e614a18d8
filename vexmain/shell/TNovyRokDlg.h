#pragma once
// The new-year dialog: the year of the new database and the file name it gets beside the
// firm's database. It works on names only.

#include <QDialog>
#include <QString>

class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

class TNovyRokDlg : public QDialog {
public:
    explicit TNovyRokDlg(QWidget* parent = nullptr);

    // path: the firm's database in, the new year's database out; year: four digits in and out.
    // False (nothing changed) when given up.
    bool Execute(QString& path, QString& year);

    static QString MakeNewFileName(QString sourcePath, QString year);

    void Edit2Change();
    void Button2Click();
    void Button1Click();

    QString SourcePath;
    QString NewPath;

    QListWidget* CheckListBox1 = nullptr;
    QSpinBox* UpDown1 = nullptr; // its text is Edit2, read-only: the year moves by the arrows only
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;

private:
    bool OkFlag = false;
};
