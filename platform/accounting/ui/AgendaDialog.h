#pragma once
// The tool library's choice of agenda and year: the agenda folders under the data root and the
// year folders "ROK.*" (letter case ignored) of the agenda selected, the last choice preselected.
// "Ok" is enabled only while an agenda and one of its years are selected; it stores the choice.

#include <QDialog>
#include <QString>

class QListWidget;
class QPushButton;

namespace vx::accounting {

class AgendaDialog : public QDialog {
public:
    AgendaDialog(const QString& root, const QString& agenda, const QString& year, QWidget* parent = nullptr);

    // Shows the agendas under root; true when the user confirmed, the choice then stored as the
    // kind's last one.
    static bool Run(int kind, const QString& root, QWidget* parent);

    QString Agenda() const;
    QString Year() const;

    QListWidget* Agendas = nullptr;
    QListWidget* Years = nullptr;
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;

private:
    void FillYears(const QString& year);
    void UpdateOk();

    QString Root;
};

// The year folders "ROK.*" of an agenda folder, letter case ignored, in name order.
QStringList YearFolders(const QString& agendaFolder);

} // namespace vx::accounting
