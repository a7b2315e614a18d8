#pragma once
// The exchange and document dialogs' tests: the program's managers over a firm of their own with
// a controller whose factory makes the field-choice dialog, a small source database, raw reads
// of the firm file, and answers to the modal dialogs and file dialogs that come up.

#include "vexmain/engine/ui/TDropDownComboBox.h"
#include "vexmain/exchange/TVlozeniPoliDlg.h"
#include "vexmain/masterdata/masterdatafixture.h"
#include "platform/ado/Connection.h"
#include "vexmain/planning/planningsupport.h" // answerModal (header only)

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

#include <memory>
#include <ostream>
#include <vector>

// Texts in test messages as they read.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace vx::test {

// Creates the tables of the statements (the database's own dialect) in the source database.
inline void CreateSourceTables(const QString& source, const QStringList& tables)
{
    vx::ado::Connection c;
    c.setConnectionString(source);
    c.open();
    QSqlQuery q(c.database());
    for (const QString& sql : tables)
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
}

class ExchangeDialogs : public TDialogFactory {
public:
    std::unique_ptr<IVlozeniPoliDlg> CreateVlozeniPoliDlg() override
    {
        return std::make_unique<TVlozeniPoliDlg>();
    }
};

// A new SQLite source database in the folder, with the tables of the statements (the database's
// own dialect); its connection text.
inline QString MakeSourceFile(const QString& folder, const QStringList& tables)
{
    const QString file = folder + QStringLiteral("/Zdroj.mdb");
    vx::ado::Connection::createSqliteDatabase(file);
    const QString source = TInOutManager::BuildConnectionString(file);
    CreateSourceTables(source, tables);
    return source;
}

// The items of a combo box.
inline QStringList Items(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Chooses the entry as a user does: the box's activation follows.
inline void Choose(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

class ExchangeDialogTest : public DialogFactoryTest<ExchangeDialogs> {
protected:
    QString firmPath() const { return program.data(QStringLiteral("Firma1.mdb")); }

    // Rows of a query on the firm file, read past the program's data layer: the fields of each
    // row joined by "|".
    QStringList rows(const QString& sql) const { return RawRows(firmPath(), sql); }
    bool raw(const QString& sql) const { return RawExecute(firmPath(), sql); }

    static bool RawExecute(const QString& path, const QString& sql)
    {
        bool done = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rawrows"));
            db.setDatabaseName(path);
            done = db.open() && QSqlQuery(db).exec(sql);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("rawrows"));
        return done;
    }
    static QStringList RawRows(const QString& path, const QString& sql)
    {
        QStringList result;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rawrows"));
            db.setDatabaseName(path);
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
            while (q.next()) {
                QStringList fields;
                for (int i = 0; i < q.record().count(); ++i)
                    fields << q.value(i).toString();
                result << fields.join(QLatin1Char('|'));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("rawrows"));
        return result;
    }

    // The texts of the boxes shown so far.
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const auto& call : boxes.calls())
            texts << call.text;
        return texts;
    }
};

// Answers the file dialogs that come up next, one path each in turn ("" cancels one), and
// records each dialog's title, object name and the file name it offered.
class FileAnswers {
public:
    struct Seen {
        QString Title, Name, Offered;
    };
    explicit FileAnswers(QStringList paths) : Paths(std::move(paths))
    {
        QObject::connect(&Timer, &QTimer::timeout, [this] { Tick(); });
        Timer.start(10);
    }
    std::vector<Seen> Dialogs;

private:
    void Tick()
    {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog == Last || Paths.isEmpty())
            return;
        Last = dialog;
        const auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        Dialogs.push_back({dialog->windowTitle(), dialog->objectName(), edit ? edit->text() : QString()});
        const QString path = Paths.takeFirst();
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(path);
        if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            field->setText(QFileInfo(path).fileName());
        static_cast<QDialog*>(dialog)->accept();
    }
    QStringList Paths;
    QPointer<QFileDialog> Last;
    QTimer Timer;
};

} // namespace vx::test
