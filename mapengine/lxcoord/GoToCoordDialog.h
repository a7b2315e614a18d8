#pragma once
// The go-to-coordinates dialog "DLG_GOTO": the user picks a coordinate type and types a point in
// it; the dialog converts the point to internal map coordinates. Controls are named by their
// ids ("101", "203", ...).

#include <QDialog>
#include <QString>

#include <cstdint>
#include <map>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QStackedWidget;

namespace lxcoord {

struct GoToRecord {
    QString atlas; // at most 8 characters
    std::int32_t x = 0;
    std::int32_t y = 0;
    int type = 1;
    QString text1; // the point in the current type, as last formatted
    QString text2;
};

class GoToCoordDialog : public QDialog {
    Q_OBJECT
public:
    GoToCoordDialog(GoToRecord& record, QWidget* parent = nullptr);

    // Forgets the type chosen in earlier runs (tests).
    static void resetRememberedType();

    void accept() override;

private:
    void typeChosen(int index);
    void copyToClipboard();
    void showGroup();
    void fillGroup();
    void readGroup(bool labels);
    QLineEdit* edit(int id) const;
    QRadioButton* radio(int id) const;
    QWidget* buildPage(int type);

    GoToRecord& m_record;
    QComboBox* m_types = nullptr;
    QStackedWidget* m_stack = nullptr;
    std::map<int, int> m_pageOfType;
};

// Runs the dialog modally for GoToCoord; 1 when the user confirmed.
int runGoToCoord(QWidget* owner, const char* atlas, std::int32_t* point, int type, char* text);

} // namespace lxcoord
