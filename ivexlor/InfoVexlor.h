#pragma once
// The information panel: for the firm database that the main program opened last (the machine
// setting "LastFullFileNameOpen"), the firm's name, four cost sums and a list of the planned,
// open and finished actions of its vehicles and staff or of its vehicles' deadlines. Read-only:
// it writes neither the settings nor the database. Positions and sizes are kept in twips
// (15 twips to a pixel); the container sizes the panel.

#include "ivexlor/ivexlorexport.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRect>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QToolButton;
class QRadioButton;
class QTreeWidget;

namespace vx::ado {
class Recordset;
}
namespace vx::registry {
class Accessor;
}

class IVEXLOR_EXPORT InfoVexlor : public QWidget {
    Q_OBJECT

public:
    explicit InfoVexlor(QWidget* parent = nullptr);
    ~InfoVexlor() override;

    // True when p names a regular file that is not hidden (its name does not start with a dot);
    // folders and missing files are absent. p is left unchanged.
    bool FileExists(QString& p);

    // The text of a value under the machine root: a text as it stands, a 32-bit number as
    // decimal text, anything else (or a missing key or value) empty.
    QString ReadMachineSetting(const QString& key, const QString& valueName);
    QString ReadRegistryValue(const vx::registry::Accessor& key, const QString& valueName);

    // Runs the SQL text on the current firm database with a connection made afresh and leaves
    // the data source holding the whole result with the filter applied. False when there is no
    // database (no path, no such file, a file that does not open: the last is logged once).
    bool RunFirmQuery(const QString& sql, const QString& filter);

    // "Aktualizovat": the path again, the firm's name, the four sums and the list.
    void RefreshPanel();
    // The total of a column over the filtered rows (NULL values left out); nothing when there
    // is no database.
    std::optional<double> SumField(const QString& column, const QString& filter, const QString& sql);
    // The column's value in the first filtered row; an invalid value when there is none.
    QVariant FirstFieldValue(const QString& column, const QString& filter, const QString& sql);
    // Mode 1 sets the column widths and fills the list for the selected view and range; any
    // other mode does nothing.
    void RefreshList(int mode);
    void SetColumnWidths(bool deadlines, QTreeWidget* list);
    void FillList(QTreeWidget* list, bool planned, bool open, bool done, bool deadlines,
                  const QString& range);

    // Whether the calendar day of the date lies in the range named by the text (the entries of
    // the range list), measured from today; an invalid date lies in none.
    static bool DateInRange(const QString& range, const QDateTime& date);
    // Every CR and every LF replaced by "..".
    static QString FlattenLineBreaks(const QString& text);

    // The layout for a control size in twips (the resize handler passes the panel's size).
    void LayoutControls(int widthTwips, int heightTwips);
    // A child's position and size in twips, as last set; an empty rectangle for an unknown name.
    QRect TwipRect(const QString& objectName) const;

    QString CurrentDatabasePath() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* makeLabel(const char* name, const QString& text, const QRect& twips);
    void setTwips(QWidget* widget, const QRect& twips);
    void setTwipLeft(QWidget* widget, int left);
    void setSumText(QLabel* label, const std::optional<double>& sum);
    void closeResult();
    void reportOnce(const QString& message);

    QLabel* Label3 = nullptr;
    QLabel* Label16 = nullptr;
    QLabel* Label17 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label15 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QRadioButton* Option3 = nullptr;
    QRadioButton* Option4 = nullptr;
    QComboBox* Combo2 = nullptr;
    QToolButton* Command2 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QDateEdit* DTPicker1 = nullptr;
    // The data source of every query.
    std::unique_ptr<vx::ado::Recordset> Adodc1;

    QHash<const QWidget*, QRect> twips_;
    QString lastReported_;
};
