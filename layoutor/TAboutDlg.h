#pragma once
// The editor's splash: a borderless picture, always on top and centred, with the title
// "Editor tiskových sestav"; a click on the picture or the title, or Esc, closes it.

#include <QDialog>

class QLabel;

class TAboutDlg : public QDialog {
public:
    explicit TAboutDlg(QWidget* Owner = nullptr);
    ~TAboutDlg() override;

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void Image1Click();
    void Label1Click();
    void FormKeyPress(int key);
};
