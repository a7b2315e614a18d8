#pragma once
// The wait window of a long operation: a centred frame without caption with an icon and one
// line of text ("2060"), shown from Create until the object goes.

#include <QDialog>

class CWaitWindow : public QDialog {
    Q_OBJECT
public:
    CWaitWindow();
    ~CWaitWindow() override;
    // Shows the window over the parent with the string of that id; false when it cannot be made.
    bool Create(int messageID, QWidget* parent);
};
