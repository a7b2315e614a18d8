// "Doplnění km", "Export" and "Import" of the trips list as the program makes it, over the fixture
// firm: the wizard and the import options answered by doubles, the file dialogs as a user answers
// them, the log-book file read back by an independent reader and the rows straight from the firm.

#include "registersupport.h"

#include "vexmain/logbook/TChildPutovky.h"
#include "vexmain/logbook/TFilterPutDlg.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/mainform/TStatusBar.h"
#include "vexmain/shell/TDialogFactory.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/maildialogs.h"

#include "common/ModalAnswer.h"
#include "common/ModalSupport.h"
#include "platform/text/CzechFormat.h"
#include "platform/win/MessageBox.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>

#include <functional>

using namespace vx::logbook;

namespace vx::test {
namespace {

struct FillDialogs : TDialogFactory {
    struct Wizard : INastaveniRekDlg {
        explicit Wizard(FillDialogs& Owner) : Owner(Owner) {}
        bool Execute(TLogBookRebuildArgs& Args) override
        {
            Owner.Given.push_back(Args);
            return Owner.OnWizard ? Owner.OnWizard(Args) : false;
        }
        FillDialogs& Owner;
    };
    struct Import : IImpKJDlg {
        explicit Import(FillDialogs& Owner) : Owner(Owner) {}
        bool Execute(TLogBookImportArgs& Args) override
        {
            Owner.ImportGiven.push_back(Args);
            if (!Owner.OnImport)
                return false;
            Args = *Owner.OnImport;
            return true;
        }
        FillDialogs& Owner;
    };
    struct Mail : IMailDialog {
        explicit Mail(FillDialogs& Owner) : Owner(Owner) {}
        void SetMode(int Mode) override { Owner.Mails << QString::number(Mode); }
        void SetRequest(const QString& Name, const QString& Address, const QString& Subject,
                        const QString& Body, const QString& Attachment, unsigned char Show) override
        {
            Owner.Mails << QStringList{Name, Address, Subject, Body, Attachment, QString::number(Show)}.join(
                '|');
        }
        int Exec() override { return 1; }
        QString GetRecipients() override { return QStringLiteral("jan@firma.cz,eva@firma.cz"); }
        FillDialogs& Owner;
    };
    std::unique_ptr<INastaveniRekDlg> CreateNastaveniRekDlg() override
    {
        return std::make_unique<Wizard>(*this);
    }
    std::unique_ptr<IImpKJDlg> CreateImpKJDlg() override { return std::make_unique<Import>(*this); }
    std::unique_ptr<IMailDialog> CreateMailDialog() override { return std::make_unique<Mail>(*this); }
    std::unique_ptr<IFilterPutDlg> CreateFilterPutDlg() override { return std::make_unique<TFilterPutDlg>(); }

    std::vector<TLogBookRebuildArgs> Given;
    std::function<bool(TLogBookRebuildArgs&)> OnWizard;
    std::vector<TLogBookImportArgs> ImportGiven;
    std::optional<TLogBookImportArgs> OnImport;
    QStringList Mails;
};

class FillTest : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        io->Dialogs = &doubles;
        exec(QStringLiteral(
            "INSERT INTO cars (klic, name, spz, vyrazeno, knihajizd) VALUES (2, 'MAN', '5E5 0002', 0, -1)"));
    }

    void trip(int Car, int Start, int End, const QString& Day, const QString& More = {},
              const QString& Values = {})
    {
        const QDate d = QDate::fromString(Day, Qt::ISODate);
        exec(QStringLiteral(
                 "INSERT INTO putovky (idcar, spz, startkm, endkm, rozdil, datum, datumdo, den, mesic, rok, "
                 "odsouhlasena%1) VALUES (%2, 'X', %3, %4, %5, '%6', '%6', %7, %8, %9, 1%10)")
                 .arg(More.isEmpty() ? QString() : QStringLiteral(", ") + More)
                 .arg(Car)
                 .arg(Start)
                 .arg(End)
                 .arg(End - Start)
                 .arg(Day)
                 .arg(d.day())
                 .arg(d.month())
                 .arg(d.year())
                 .arg(Values.isEmpty() ? QString() : QStringLiteral(", ") + Values));
    }
    // The regular trip: approved unless told, for lengths From to To.
    void regular(int From, int To, const QString& Driver, int Approved = 1)
    {
        exec(QStringLiteral(
                 "INSERT INTO putovky (idcar, startkm, endkm, driver, iddriver, trasa, ucel, soukroma, "
                 "svozikem, mistophm, phml, phmkc, odsouhlasena) VALUES (0, %1, %2, '%3', 1, 'Brno - Zlín', "
                 "'Rozvoz', 0, -1, 'Shell', 12.5, 400, %4)")
                 .arg(From)
                 .arg(To)
                 .arg(Driver)
                 .arg(Approved));
    }
    // Vehicle 2: 1000-1100 km on Monday 4.3.2024 and from Start on Monday 11.3.2024.
    void twoMondays(int Start = 1600)
    {
        trip(2, 1000, 1100, QStringLiteral("2024-03-04"));
        trip(2, Start, Start + 100, QStringLiteral("2024-03-11"));
    }
    void select(int Car)
    {
        if (!trips)
            openTrips();
        QTreeWidgetItem* node = nullptr;
        for (int i = 0; i < item(TGroup::Vehicles)->childCount(); ++i)
            if (item(TGroup::Vehicles)->child(i)->data(0, Qt::UserRole).toInt() == Car)
                node = item(TGroup::Vehicles)->child(i);
        ASSERT_NE(node, nullptr) << Car;
        click(node);
    }
    // The wizard finished with the change made to its values.
    void finish(std::function<void(TLogBookRebuildArgs&)> Change = {})
    {
        doubles.OnWizard = [Change](TLogBookRebuildArgs& Args) {
            if (Change)
                Change(Args);
            return true;
        };
    }
    QStringList
    vehicleTrips(int Car,
                 const QString& Columns = QStringLiteral("date(datum), startkm, endkm, odsouhlasena"))
    {
        return rows(QStringLiteral("SELECT %1 FROM putovky WHERE idcar = %2 ORDER BY startkm, klic")
                        .arg(Columns)
                        .arg(Car));
    }
    // The next file dialog of the name answered with the path, as a user types it.
    void choose(const char* Name, const QString& Path)
    {
        const QString name = QString::fromLatin1(Name);
        answerModal<QFileDialog>([name, Path](QFileDialog& Dialog) {
            EXPECT_EQ(Dialog.objectName(), name);
            EXPECT_EQ(Dialog.nameFilters(), (QStringList{"XML (*.xml)", "všechny soubory (*.*)"}));
            ChooseFile(Dialog, Path);
        });
    }
    void exportTo(const QString& Path, bool Mail = false)
    {
        choose("SaveDialog1", Path);
        answers.push(Mail ? vx::win::IDYES : vx::win::IDNO);
        trips->SpeedButton34->trigger();
        settle();
    }
    void importFrom(const QString& Path, int Mode, bool KeepPlate = false, const QString& NewPlate = {},
                    bool LogBook = false)
    {
        doubles.OnImport = TLogBookImportArgs{{}, {}, Mode, KeepPlate, NewPlate, LogBook};
        choose("OpenDialog1", Path);
        trips->SpeedButton35->trigger();
        settle();
    }
    // The log-book file as the independent reader sees it; its check of the columns against the
    // firm's table failed when the object is empty.
    QJsonObject readFile(const QString& Path)
    {
        QProcess p;
        p.start(QStringLiteral("python3"),
                {sourceFolder() + QStringLiteral("/tools/logbookfile.py"), Path, firmPath});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }
    static QStringList column(const QJsonObject& File, const char* Name)
    {
        QStringList values;
        for (const auto row : File.value(QStringLiteral("rows")).toArray())
            values << row.toObject().value(QString::fromLatin1(Name)).toString(QStringLiteral("<null>"));
        return values;
    }

    FillDialogs doubles;
    QTemporaryDir files;
};

// ---------------------------------------------------------------------------------------------
// "Doplnění km"

TEST_F(FillTest, TheCompletionTableOnTwoMondays)
{
    const struct {
        const char* name;
        int secondStart;
        std::array<bool, 7> days;
        QStringList added;
    } cases[] = {
        {"Monday to Friday",
         1600,
         {true, true, true, true, true, false, false},
         {"2024-03-05|1100|1225|0", "2024-03-06|1225|1350|0", "2024-03-07|1350|1475|0",
          "2024-03-08|1475|1600|0"}},
        {"Tuesday only", 1600, {false, true, false, false, false, false, false}, {"2024-03-05|1100|1225|0"}},
        {"every day, the next trip at 2100",
         2100,
         {true, true, true, true, true, true, true},
         {"2024-03-05|1100|1225|0", "2024-03-06|1225|1350|0", "2024-03-07|1350|1475|0",
          "2024-03-08|1475|1600|0", "2024-03-09|1600|1725|0", "2024-03-10|1725|1850|0"}},
    };
    for (const auto& c : cases) {
        exec(QStringLiteral("DELETE FROM putovky"));
        twoMondays(c.secondStart);
        select(2);
        trips->RequeryTrips();
        const auto days = c.days;
        finish([days](TLogBookRebuildArgs& Args) { Args.Weekdays = days; });
        trips->SpeedButton28->trigger();
        settle();
        QStringList expected{"2024-03-04|1000|1100|1"};
        expected << c.added
                 << QStringLiteral("2024-03-11|%1|%2|1").arg(c.secondStart).arg(c.secondStart + 100);
        EXPECT_EQ(vehicleTrips(2), expected) << c.name;
        // The list shows them all, read again from the firm.
        EXPECT_EQ(trips->TripCount(), expected.size()) << c.name;
        EXPECT_TRUE(trips->DBGrid1->isEnabled());
        EXPECT_TRUE(boxes().isEmpty()) << c.name;
        EXPECT_EQ(form->StatusBar->PanelText(0), QStringLiteral("Doplněno jízd: %1").arg(c.added.size()))
            << c.name;
    }
    // The wizard was given the list's first and last rows and the defaults.
    ASSERT_FALSE(doubles.Given.empty());
    const TLogBookRebuildArgs& given = doubles.Given.back();
    EXPECT_EQ(given.KmFrom, QStringLiteral("1000"));
    EXPECT_EQ(given.KmTo, QStringLiteral("2200"));
    EXPECT_EQ(given.DateFrom, QDate(2024, 3, 4));
    EXPECT_EQ(given.DateTo, QDate(2024, 3, 11));
    EXPECT_EQ(given.Weekdays, (std::array<bool, 7>{true, true, true, true, true, false, false}));
    EXPECT_FALSE(given.OccupiedDays);
    EXPECT_EQ(given.KmPerDay, QStringLiteral("125"));
    // The new rows' other columns: the vehicle's plate as the page shows it, the date's parts.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT spz, rozdil, uznano, den, mesic, rok, date(datumdo), driver IS NULL FROM "
                            "putovky WHERE idcar = 2 AND startkm = 1600")),
        QStringList{"5E5 0002|125|125|9|3|2024|2024-03-09|1"});
}

TEST_F(FillTest, ApprovedRegularTripsGiveThePiecesTheirValues)
{
    regular(100, 200, QStringLiteral("Novák"));
    regular(100, 200, QStringLiteral("Neschválený"), 0);
    twoMondays();
    trip(7, 100, 200, QStringLiteral("2024-03-05"));
    select(2);
    finish();
    trips->SpeedButton28->trigger();
    settle();
    // Pieces of 100 to 124 km, drawn, on Tuesday to Friday; what is left stays open.
    const QStringList added = rows(QStringLiteral(
        "SELECT endkm - startkm, driver FROM putovky WHERE idcar = 2 AND odsouhlasena = 0 ORDER BY startkm"));
    ASSERT_EQ(added.size(), 4);
    for (const QString& row : added) {
        const int km = row.section('|', 0, 0).toInt();
        EXPECT_GE(km, 100) << row.toStdString();
        EXPECT_LE(km, 124) << row.toStdString();
        EXPECT_EQ(row.section('|', 1), QStringLiteral("Novák"));
    }

    // A hole of 150 km at 200 a day: one exact trip with the template's columns.
    exec(QStringLiteral("DELETE FROM putovky WHERE idcar = 2"));
    trip(2, 1000, 1100, QStringLiteral("2024-03-04"));
    trip(2, 1250, 1300, QStringLiteral("2024-03-11"));
    trips->RequeryTrips();
    std::vector<int> drawn;
    trips->CompletionRandom = [&](int Count) {
        drawn.push_back(Count);
        return 0;
    };
    finish([](TLogBookRebuildArgs& Args) { Args.KmPerDay = QStringLiteral("200"); });
    trips->SpeedButton28->trigger();
    settle();
    EXPECT_EQ(
        vehicleTrips(2, QStringLiteral("startkm, endkm, driver, iddriver, trasa, ucel, soukroma, svozikem, "
                                       "mistophm, phml, phmkc, odsouhlasena")),
        (QStringList{"1000|1100||||||||||1", "1100|1250|Novák|1|Brno - Zlín|Rozvoz|0|-1|Shell|12.5|400|0",
                     "1250|1300||||||||||1"}));
    EXPECT_EQ(drawn, std::vector<int>{1});
}

TEST_F(FillTest, NothingIsAddedWhenTheWizardIsCancelledOrTheRangeExcludesTheHole)
{
    twoMondays();
    select(2);
    const QStringList before = vehicleTrips(2);
    // Cancelled.
    doubles.OnWizard = {};
    trips->SpeedButton28->trigger();
    settle();
    EXPECT_EQ(vehicleTrips(2), before);
    EXPECT_TRUE(trips->DBGrid1->isEnabled());
    // The first allowed day after the earlier trip lies before "od": the hole is skipped.
    const QString nothing = QStringLiteral("Doplnění km nepřidalo žádnou jízdu.");
    EXPECT_NE(form->StatusBar->PanelText(0), nothing); // a cancel says nothing
    finish([](TLogBookRebuildArgs& Args) { Args.DateFrom = QDate(2024, 3, 6); });
    trips->SpeedButton28->trigger();
    settle();
    EXPECT_EQ(vehicleTrips(2), before);
    EXPECT_EQ(form->StatusBar->PanelText(0), nothing);
    form->SetStatusPanelText(0, QString());

    // One trip in the list: the wizard opens on the defaults, and finishing it adds nothing.
    exec(QStringLiteral("DELETE FROM putovky WHERE startkm = 1600"));
    trips->RequeryTrips();
    finish();
    trips->SpeedButton28->trigger();
    settle();
    const TLogBookRebuildArgs& given = doubles.Given.back();
    EXPECT_EQ(given.KmFrom, QStringLiteral("0"));
    EXPECT_EQ(given.KmTo, QStringLiteral("0"));
    EXPECT_EQ(given.DateFrom, QDate::currentDate());
    EXPECT_EQ(vehicleTrips(2).size(), 1);
    EXPECT_EQ(form->StatusBar->PanelText(0), nothing);
    // Each time nothing is added the user is told why.
    const QStringList told = boxes();
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Doplnění km nepřidalo žádnou jízdu: chybějící km")))
        << told[0].toStdString();
    EXPECT_TRUE(told[1].contains(QStringLiteral("chybí jízda s konečným stavem tachometru")))
        << told[1].toStdString();
}

TEST_F(FillTest, NewTripsTakeTheVehiclesDriverAndPriceAndSkipHolidays)
{
    exec(QStringLiteral("UPDATE cars SET driver = 'Novák', fakturacekm = 12.5 WHERE klic = 2"));
    trip(2, 1000, 1100, QStringLiteral("2026-12-23"));
    trip(2, 1300, 1400, QStringLiteral("2026-12-30"));
    select(2);
    finish();
    trips->SpeedButton28->trigger();
    settle();
    // 24. to 27.12. are holidays and a weekend: the hole is filled on Monday and Tuesday.
    EXPECT_EQ(vehicleTrips(2, QStringLiteral("date(datum), startkm, endkm, driver, cenakm, cenacelkemkm, "
                                             "celkem")),
              (QStringList{"2026-12-23|1000|1100||||", "2026-12-28|1100|1225|Novák|12.5|1562.5|1562.5",
                           "2026-12-29|1225|1300|Novák|12.5|937.5|937.5", "2026-12-30|1300|1400||||"}));
    EXPECT_TRUE(boxes().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// "Export" and "Import"

TEST_F(FillTest, TheExportWritesTheListedTripsAndOffersThemByMail)
{
    trip(2, 1000, 1100, QStringLiteral("2024-02-28"), QStringLiteral("trasa, phmkc"),
         QStringLiteral("'Únor', 10.5"));
    trip(2, 1100, 1200, QStringLiteral("2024-03-04"), QStringLiteral("trasa, phmkc"),
         QStringLiteral("'Březen', 20"));
    trip(2, 1200, 1300, QStringLiteral("2024-03-20"), QStringLiteral("trasa"), QStringLiteral("'Březen 2'"));
    trip(7, 50, 60, QStringLiteral("2024-03-05"));
    select(2);
    // "kniha" gets ".xml"; the list's month filter leaves March only.
    form->DateTimePicker1->setDate(QDate(2024, 5, 1));
    trips->ComboBox2->setCurrentIndex(3);
    emit trips->ComboBox2->activated(3);
    settle();
    exportTo(files.filePath(QStringLiteral("kniha")), true);
    const QString path = files.filePath(QStringLiteral("kniha.xml"));
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(boxes(), QStringList{"Přejete si jízdy odeslat elektronickou poštou?"});
    // The recipients picked, then the prefilled mail shown with the file.
    EXPECT_EQ(doubles.Mails,
              (QStringList{"5", "|||||1", "4",
                           QStringLiteral("jan@firma.cz,eva@firma.cz||Kniha jizd||%1|1").arg(path)}));

    const QJsonObject file = readFile(path);
    EXPECT_EQ(column(file, "trasa"), (QStringList{"Březen", "Březen 2"}));
    EXPECT_EQ(column(file, "idcar"), (QStringList{"2", "2"}));
    EXPECT_EQ(column(file, "datum"), (QStringList{"2024-03-04T00:00:00", "2024-03-20T00:00:00"}));
    EXPECT_EQ(column(file, "phmkc"), (QStringList{"20", "<null>"}));

    // A name that ends in ".XML" is kept; No to the mail writes no mail.
    doubles.Mails.clear();
    exportTo(files.filePath(QStringLiteral("X.XML")));
    EXPECT_TRUE(QFile::exists(files.filePath(QStringLiteral("X.XML"))));
    EXPECT_FALSE(QFile::exists(files.filePath(QStringLiteral("X.XML.xml"))));
    EXPECT_TRUE(doubles.Mails.isEmpty());
    boxes();
}

TEST_F(FillTest, ImportedTripsGoToTheSelectedVehicleByMode)
{
    trip(7, 500, 600, QStringLiteral("2024-03-04"), QStringLiteral("trasa"), QStringLiteral("'Z Avie'"));
    trip(7, 600, 650, QStringLiteral("2024-03-05"), QStringLiteral("trasa"), QStringLiteral("'Z Avie 2'"));
    exec(QStringLiteral("UPDATE putovky SET spz = '1A1 0007' WHERE idcar = 7"));
    trip(2, 10, 20, QStringLiteral("2024-01-10"));
    select(7);
    const QString file = files.filePath(QStringLiteral("avia.xml"));
    exportTo(file);
    boxes();

    // Into vehicle 2, added: B's plate; with the plate kept, A's.
    select(2);
    importFrom(file, 4);
    EXPECT_EQ(vehicleTrips(2, QStringLiteral("startkm, spz, trasa, odsouhlasena")),
              (QStringList{"10|X||1", "500|5E5 0002|Z Avie|1", "600|5E5 0002|Z Avie 2|1"}));
    EXPECT_EQ(doubles.ImportGiven.back().Mode, 0);
    importFrom(file, 4, true);
    EXPECT_EQ(vehicleTrips(2, QStringLiteral("startkm, spz")),
              (QStringList{"10|X", "500|5E5 0002", "500|1A1 0007", "600|5E5 0002", "600|1A1 0007"}));
    EXPECT_EQ(trips->TripCount(), 5);
    // Mode 2 replaces what the list shows.
    importFrom(file, 2);
    EXPECT_EQ(vehicleTrips(2, QStringLiteral("startkm, spz")), (QStringList{"500|5E5 0002", "600|5E5 0002"}));
    importFrom(file, 2);
    EXPECT_EQ(vehicleTrips(2, QStringLiteral("startkm")), (QStringList{"500", "600"}));
    // The exporting vehicle's trips and keys stay its own.
    EXPECT_EQ(vehicleTrips(7, QStringLiteral("startkm")), (QStringList{"500", "600"}));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(DISTINCT klic) FROM putovky")), QStringLiteral("4"));
    EXPECT_TRUE(boxes().isEmpty());

    // Mode 1: a new vehicle with the plate and the log book, the trips there.
    importFrom(file, 1, false, QStringLiteral("9Z9 9999"), true);
    EXPECT_EQ(rows(QStringLiteral("SELECT spz, knihajizd FROM cars WHERE spz = '9Z9 9999'")),
              QStringList{"9Z9 9999|-1"});
    const QString key = value(QStringLiteral("SELECT klic FROM cars WHERE spz = '9Z9 9999'"));
    EXPECT_EQ(vehicleTrips(key.toInt(), QStringLiteral("startkm, spz")),
              (QStringList{"500|9Z9 9999", "600|9Z9 9999"}));
    EXPECT_EQ(trips->SelectedInfo().Key, key.toInt());
    EXPECT_EQ(trips->ActiveTab(), TTab::Trips);
    boxes();

    // Mode 1 whose trips cannot be written: no new vehicle either.
    const QString vehicles = value(QStringLiteral("SELECT COUNT(*) FROM cars"));
    exec(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON putovky BEGIN SELECT RAISE(ABORT, 'zamítnuto'); "
        "END"));
    importFrom(file, 1, false, QStringLiteral("8Y8 8888"), true);
    EXPECT_EQ(boxes().size(), 2) << "the vehicle's consumption warning, then why the trips failed";
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM cars")), vehicles);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM cars WHERE spz = '8Y8 8888'")), QStringLiteral("0"));
    for (QTreeWidgetItemIterator it(trips->TreeView1); *it; ++it)
        EXPECT_NE((*it)->text(0), QStringLiteral("8Y8 8888")) << "the tree shows the vehicles stored";
    exec(QStringLiteral("DROP TRIGGER refuse"));
}

TEST_F(FillTest, AFileThatCannotBeReadChangesNothing)
{
    trip(2, 10, 20, QStringLiteral("2024-01-10"));
    trip(2, 20, 30, QStringLiteral("2024-01-11"));
    select(2);
    // A vehicle without trips exports a file without rows: mode 2 then empties the list.
    select(15);
    const QString empty = files.filePath(QStringLiteral("prazdna.xml"));
    exportTo(empty);
    const QString full = files.filePath(QStringLiteral("plna.xml"));
    select(2);
    exportTo(full);
    boxes();

    // Cut off in the middle: nothing is deleted, one box tells why.
    QFile whole(full);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    const QString cut = files.filePath(QStringLiteral("useknuta.xml"));
    QFile part(cut);
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write(bytes.left(bytes.size() * 2 / 3));
    part.close();
    importFrom(cut, 2);
    EXPECT_EQ(vehicleTrips(2, QStringLiteral("startkm")), (QStringList{"10", "20"}));
    const QStringList told = boxes();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("Čtení DataSetu ze souboru selhalo.")))
        << told[0].toStdString();

    importFrom(empty, 2);
    EXPECT_TRUE(vehicleTrips(2).isEmpty());
    EXPECT_EQ(trips->TripCount(), 0);
    EXPECT_TRUE(boxes().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// The month end

class MonthEndTest : public FillTest {
protected:
    // Vehicle 2 around the end of January 2027: 31.12.2026 into the new year, 4.1. (a private
    // trip with its compensation), 31.1. into February (not approved), 1.2.; a trip of vehicle 7
    // in January besides.
    void SetUp() override
    {
        FillTest::SetUp();
        const char* columns = "phml, phmkc, datumdo";
        trip(2, 1000, 1120, QStringLiteral("2026-12-31"), columns,
             QStringLiteral("9.5, 351.5, '2027-01-01'"));
        trip(2, 1120, 1200, QStringLiteral("2027-01-04"), columns,
             QStringLiteral("6.2, 229.4, '2027-01-04'"));
        trip(2, 1200, 1450, QStringLiteral("2027-01-31"), columns,
             QStringLiteral("18.75, 693.75, '2027-02-01'"));
        trip(2, 1450, 1490, QStringLiteral("2027-02-01"), columns, QStringLiteral("3, 111, '2027-02-01'"));
        exec(QStringLiteral("UPDATE putovky SET odsouhlasena = 0 WHERE startkm = 1200"));
        exec(QStringLiteral("UPDATE putovky SET soukroma = -1, nahradacelkem = 398.4 WHERE startkm = 1120"));
        trip(7, 50, 60, QStringLiteral("2027-01-10"), QStringLiteral("phml"), QStringLiteral("40"));
        select(2);
    }
    // "Vypočet" for the header's year, from the statistics tab; the months' first five columns.
    QStringList statistics(int Year, std::initializer_list<int> Months)
    {
        form->DateTimePicker1->setDate(QDate(Year, 6, 1));
        clickTab(TTab::Statistics);
        trips->SpeedButton39->trigger();
        QStringList texts;
        for (int month : Months) {
            const QTreeWidgetItem* row = trips->ListView3->topLevelItem(month - 1);
            QStringList cells;
            for (int c = 0; row && c < 5; ++c)
                cells << row->text(c);
            texts << cells.join(QLatin1Char('|'));
        }
        return texts;
    }
    // The listed trips' km, litres and fuel cost added up as the list shows them.
    QString listSums()
    {
        int km = 0;
        double litres = 0, cost = 0;
        for (int i = 1; i <= trips->TripCount(); ++i) {
            trips->GoToTrip(i);
            km += trips->GetTripFieldText(QStringLiteral("rozdil")).toInt();
            litres += vx::text::parseNumber(trips->GetTripFieldText(QStringLiteral("phml")));
            cost += vx::text::parseNumber(trips->GetTripFieldText(QStringLiteral("phmkc")));
        }
        return QStringLiteral("%1 trips|%2|%3|%4").arg(trips->TripCount()).arg(km).arg(litres).arg(cost);
    }
    // Vehicle 2's only trips: 1000-1100 km on the first day, 100 km from Start on the second.
    void holeBetween(const QString& First, int Start, const QString& Second)
    {
        exec(QStringLiteral("DELETE FROM putovky"));
        trip(2, 1000, 1100, First);
        trip(2, Start, Start + 100, Second);
        trips->RequeryTrips();
    }
    // "Doplnění km" with the wizard's defaults.
    void complete()
    {
        finish();
        trips->SpeedButton28->trigger();
        settle();
    }
    void chooseMonth(int Index)
    {
        clickTab(TTab::Trips);
        trips->ComboBox2->setCurrentIndex(Index);
        emit trips->ComboBox2->activated(Index);
        settle();
    }
};

// The statistics, the month list, the dialog's period (its last day included), the log-book file
// and a file imported back in place of the month: the same trips and the same sums.
TEST_F(MonthEndTest, TheMonthsFiguresAgreeWithItsTripsEverywhere)
{
    EXPECT_EQ(statistics(2027, {1, 2, 12}), (QStringList{"2027 leden|330|0|24,95|923,15",
                                                         "2027 únor|40|0|3|111", "2027 prosinec|0|0|0|0"}));
    EXPECT_EQ(statistics(2026, {12}), QStringList{"2026 prosinec|120|0|9,5|351,5"});

    form->DateTimePicker1->setDate(QDate(2027, 1, 15));
    chooseMonth(1);
    EXPECT_EQ(listSums(), QStringLiteral("2 trips|330|24.95|923.15"));
    // The month chosen follows the header's year, as the statistics do.
    form->DateTimePicker1->setDate(QDate(2026, 12, 31));
    EXPECT_EQ(listSums(), QStringLiteral("0 trips|0|0|0"));
    form->DateTimePicker1->setDate(QDate(2027, 1, 15));
    EXPECT_EQ(listSums(), QStringLiteral("2 trips|330|24.95|923.15"));
    WhenShown<TFilterPutDlg>([](TFilterPutDlg& Dialog) {
        Dialog.DateTimePicker1->setDate(QDate(2027, 1, 1));
        Dialog.DateTimePicker2->setDate(QDate(2027, 1, 31));
        Dialog.Button1->click();
    });
    trips->SpeedButton41->trigger();
    settle();
    EXPECT_EQ(listSums(), QStringLiteral("2 trips|330|24.95|923.15"));
    // The dialog's dates hold whatever the header says.
    form->DateTimePicker1->setDate(QDate(2026, 12, 31));
    EXPECT_EQ(listSums(), QStringLiteral("2 trips|330|24.95|923.15"));
    form->DateTimePicker1->setDate(QDate(2027, 1, 15));
    trips->SpeedButton42->trigger();
    settle();

    // The month's file, written twice under one name, holds the month once.
    const QString path = files.filePath(QStringLiteral("leden.xml"));
    for (int run = 0; run < 2; ++run) {
        exportTo(path);
        const QJsonObject file = readFile(path);
        EXPECT_EQ(column(file, "rozdil"), (QStringList{"80", "250"})) << run;
        EXPECT_EQ(column(file, "phmkc"), (QStringList{"229.4", "693.75"})) << run;
        EXPECT_EQ(column(file, "odsouhlasena"), (QStringList{"1", "0"})) << run;
        EXPECT_EQ(column(file, "nahradacelkem"), (QStringList{"398.4", "<null>"})) << run;
    }
    boxes();
    // Imported back in place of the month, twice: the month is there once.
    for (int run = 0; run < 2; ++run) {
        importFrom(path, 2);
        EXPECT_EQ(listSums(), QStringLiteral("2 trips|330|24.95|923.15")) << run;
    }
    EXPECT_EQ(statistics(2027, {1, 2}),
              (QStringList{"2027 leden|330|0|24,95|923,15", "2027 únor|40|0|3|111"}));
    EXPECT_TRUE(boxes().isEmpty());
}

// A change of the trips takes the figures shown away: they wait for "Vypočet", which reads the
// trips again. May 2026 has its holidays on Fridays 1.5. and 8.5.:
// the completion fills the hole on the four days between.
TEST_F(MonthEndTest, AfterAChangeTheFiguresAreReadAgain)
{
    holeBetween(QStringLiteral("2026-04-30"), 1600, QStringLiteral("2026-05-11"));
    EXPECT_EQ(statistics(2026, {4, 5}), (QStringList{"2026 duben|100|0|0|0", "2026 květen|100|0|0|0"}));
    clickTab(TTab::Trips);
    complete();
    EXPECT_EQ(vehicleTrips(2, QStringLiteral("date(datum), rozdil")),
              (QStringList{"2026-04-30|100", "2026-05-04|125", "2026-05-05|125", "2026-05-06|125",
                           "2026-05-07|125", "2026-05-11|100"}));
    clickTab(TTab::Statistics);
    EXPECT_EQ(trips->ListView3->topLevelItemCount(), 0);
    EXPECT_FALSE(trips->Panel4->isHidden());
    trips->SpeedButton39->trigger();
    EXPECT_EQ(trips->ListView3->topLevelItem(4)->text(1), QStringLiteral("600"));
    // A trip written while the figures are shown (a route dropped on the vehicle's node) takes
    // them away as well.
    trips->NewTripMode = true;
    EXPECT_TRUE(trips->WriteTrip(QStringLiteral("30"), QString(), QString(), QString(), 0,
                                 QStringLiteral("12.5.2026")));
    trips->NewTripMode = false;
    EXPECT_EQ(trips->ListView3->topLevelItemCount(), 0);
    EXPECT_FALSE(trips->Panel4->isHidden());
    trips->SpeedButton12->trigger(); // "PHM l": nothing to chart
    EXPECT_TRUE(trips->Chart1->chart()->series().isEmpty());
    trips->SpeedButton39->trigger();
    EXPECT_EQ(trips->ListView3->topLevelItem(4)->text(1), QStringLiteral("630"));
    EXPECT_TRUE(boxes().isEmpty());
}

// The completion across the year end: New Year's Day is skipped, the trip of 31.12. belongs to
// the old year's December.
TEST_F(MonthEndTest, TheCompletionAcrossTheYearEndFillsTheOldYear)
{
    holeBetween(QStringLiteral("2026-12-30"), 1300, QStringLiteral("2027-01-04"));
    complete();
    EXPECT_EQ(vehicleTrips(2, QStringLiteral("date(datum), date(datumdo), mesic, rok, rozdil")),
              (QStringList{"2026-12-30|2026-12-30|12|2026|100", "2026-12-31|2026-12-31|12|2026|125",
                           "2027-01-04|2027-01-04|1|2027|100"}));
    EXPECT_EQ(statistics(2026, {12}), QStringList{"2026 prosinec|225|125|0|0"});
    EXPECT_EQ(statistics(2027, {1}), QStringList{"2027 leden|100|0|0|0"});
    EXPECT_TRUE(boxes().isEmpty());
}

} // namespace
} // namespace vx::test
