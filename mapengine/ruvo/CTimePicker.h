#pragma once
// An up-down time picker whose check box lets it hold no value.

#include <QWidget>

class QCheckBox;
class QTimeEdit;

class CTimePicker : public QWidget {
    Q_OBJECT
public:
    explicit CTimePicker(QWidget* parent = nullptr);

    bool HasValue() const;
    void SetHasValue(bool has);
    // Minutes after midnight of the shown time.
    int Minutes() const;
    void SetMinutes(int minutes);
    void SetFormat(const QString& format);
    QString Format() const;
    // The text shown.
    QString Text() const;
    QCheckBox* CheckBox() const { return m_pCheck; }
    QTimeEdit* Edit() const { return m_pEdit; }

signals:
    // The user changed the time or the check box.
    void TimeChanged();

private:
    QCheckBox* m_pCheck;
    QTimeEdit* m_pEdit;
};
