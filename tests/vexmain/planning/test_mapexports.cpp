// The distribution window's map picture, print and web export commands: the picture taken with
// the tool windows hidden on the map page, the file names and questions of "Uložit do
// souboru...", the print arguments, the web export over its options and the options dialog.

#include "planningsupport.h"

#include "common/FakeKartovi.h"

#include "vexmain/engine/TDistribution.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planmap/TExportNETDlg.h"
#include "vexmain/planmap/webpage.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/shellservices.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

using vx::win::ScriptedAnswerer;

namespace {

// The map control's window: a fixed pattern, and a look at the window at every paint.
class MapProbe : public QWidget {
public:
    MapProbe()
    {
        // The window is 17 pixels wider and higher than the 800 x 600 picture the commands
        // deliver, so the cutting of the right and bottom margins takes part in each picture test.
        setFixedSize(817, 617);
        Pattern = QImage(817, 617, QImage::Format_RGB32);
        // Each channel depends on the position in its own way, so a picture that is shifted,
        // flipped or has its channels swapped no longer matches. Pixel (40, 20), for example, gets
        // red 280 & 255 = 24, green 260 & 255 = 4 and blue 60.
        for (int y = 0; y < 617; ++y)
            for (int x = 0; x < 817; ++x)
                Pattern.setPixel(x, y, qRgb((x * 7) & 255, (y * 13) & 255, (x + y) & 255));
    }
    // Called at the end of each paint; left empty, painting only draws the pattern. A test that
    // captures its locals here has to reset it before they go out of scope.
    std::function<void()> OnPaint;
    QImage Pattern;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The painter is a temporary that ends with this statement, so OnPaint runs when no
        // painter is active on the widget any more.
        QPainter(this).drawImage(0, 0, Pattern);
        if (OnPaint)
            OnPaint();
    }
};

// Hands the pattern window to the program as the map control's widget, so what a picture command
// grabs is known pixel by pixel.
class ProbeKartovi : public FakeKartovi {
public:
    ProbeKartovi() : FakeKartovi(QString()) {}
    QWidget* Widget() override { return Probe; }
    MapProbe* Probe = new MapProbe; // the window that places it frees it
};

// Stands in for the program's dialogs without showing any. The dialog objects belong to the caller
// that asked for them, so they keep nothing themselves: each holds a reference to this factory,
// writes what it was given into the lists here and takes its answer from the fields here. The
// factory therefore has to outlive the dialogs it makes.
class Dialogs : public TDialogFactory {
public:
    struct Print : IPrintNewDlg {
        explicit Print(Dialogs& owner) : Owner(owner) {}
        // Joins the arguments into one line such as "Rozvoz|klic=7|41|63|52", which lets a test
        // compare the whole call at once. The result is false, so no dialog is reported as ready.
        bool Prepare(const QString& kind, const QString& t1, const QString& t2, const QString& t3,
                     const QString& t4) override
        {
            Owner.Prints << QStringList{kind, t1, t2, t3, t4}.join('|');
            return false;
        }
        int Exec() override { return 0; }
        Dialogs& Owner;
    };
    struct Quality : INastaveniKvalityDlg {
        explicit Quality(Dialogs& owner) : Owner(owner) {}
        bool Execute(int& quality) override
        {
            // Noted before the answer is chosen, so a cancelled dialog leaves its preset in the
            // list as well.
            Owner.QualityPresets.push_back(quality);
            // A negative answer plays the cancel button, and the caller's quality stays as it was.
            if (Owner.QualityAnswer < 0)
                return false;
            quality = Owner.QualityAnswer;
            return true;
        }
        Dialogs& Owner;
    };
    // The web export options: records what it is given, answers with Web.
    struct Web : IExportNETDlg {
        explicit Web(Dialogs& owner) : Owner(owner) {}
        bool Execute(bool& preview, QString& target, QString& style, bool& all, bool& firma, bool& ulice,
                     bool& obec, bool& psc, bool& hmotnost) override
        {
            // The flags are written as 1 or 0 and the five columns run together without spaces.
            // Everything switched on with empty texts gives "1 '' '' 1 11111".
            Owner.WebPresets << QStringLiteral("%1 '%2' '%3' %4 %5%6%7%8%9")
                                    .arg(preview)
                                    .arg(target, style)
                                    .arg(all)
                                    .arg(firma)
                                    .arg(ulice)
                                    .arg(obec)
                                    .arg(psc)
                                    .arg(hmotnost);
            // Cancelling comes after the recording and before the first assignment, so none of the
            // caller's values is touched.
            if (!Owner.WebOk)
                return false;
            // The target is left as it came in; the other values are replaced by the answers the
            // test has set.
            preview = Owner.WebPreview;
            style = Owner.WebStyle;
            all = Owner.WebAll;
            firma = Owner.WebColumns.Firma;
            ulice = Owner.WebColumns.Ulice;
            obec = Owner.WebColumns.Obec;
            psc = Owner.WebColumns.Psc;
            hmotnost = Owner.WebColumns.Hmotnost;
            return true;
        }
        Dialogs& Owner;
    };
    std::unique_ptr<IPrintNewDlg> CreatePrintNewDlg() override { return std::make_unique<Print>(*this); }
    std::unique_ptr<INastaveniKvalityDlg> CreateNastaveniKvalityDlg() override
    {
        return std::make_unique<Quality>(*this);
    }
    std::unique_ptr<IExportNETDlg> CreateExportNETDlg() override { return std::make_unique<Web>(*this); }

    QStringList Prints;
    std::vector<int> QualityPresets;
    // Zero or more is handed back as the chosen quality; a negative number cancels the dialog.
    int QualityAnswer = 80;
    QStringList WebPresets;
    bool WebOk = true;
    bool WebPreview = true;
    // The name of the template that WebExport::SetUp writes, so an export finds its template
    // unless a test puts another name here.
    QString WebStyle = QStringLiteral("styl.htm");
    bool WebAll = true;
    vx::planning::TWebColumns WebColumns;
};

// Runs the reader script with python3 and gives back its output as lines without the empty ones.
// VEXLOR_SOURCE_DIR has to point to the source tree. The checks are EXPECT and not ASSERT because
// ASSERT can only be used in a function returning void; a failed run therefore still returns,
// possibly with too few lines, and callers check the count before indexing.
QStringList readPicture(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("python3"),
            QStringList{qEnvironmentVariable("VEXLOR_SOURCE_DIR") + "/tools/mappicture/readpicture.py"} +
                args);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromLatin1(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

class MapExports : public ::testing::Test {
protected:
    void SetUp() override
    {
        program = std::make_unique<vx::test::PlanningProgram>(QString(), true);
        io = program->InOut;
        // The program only borrows the factory, which stays a member of the fixture; TearDown
        // takes the pointer back.
        io->Dialogs = &dialogs;
        window = program->OpenWindow();
        ASSERT_NE(window, nullptr);
        d = window->Distribution;
        window->PlaceMapControl(&map, map.Widget());
        model = vx::test::PutFixtureModel(*d);
        window->FillRouteList(0, 0, 3);
        window->FillRequestList(0);
        // Tests start without a selected row, the state in which printing passes 0 for the route
        // and -1 for the request and the stop.
        selectNothing();
    }
    void TearDown() override
    {
        // Has to come before the reset, because io points into the program. The program is then
        // destroyed while the map, the dialogs and the folders it uses still exist.
        io->Dialogs = nullptr;
        program.reset();
    }
    void selectNothing()
    {
        window->ListView1->clearSelection();
        window->ListView2->clearSelection();
        window->ListView3->clearSelection();
    }
    void trigger(const char* name)
    {
        // Finds the menu item by its object name. An ASSERT here leaves only this helper, so the
        // test itself goes on after a missing item.
        QAction* item = program->Form->Item(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        // QAction::trigger does nothing on a disabled action, so the item is enabled first and the
        // test does not depend on the state the menu happens to be in.
        item->setEnabled(true);
        item->trigger();
    }
    // The top left 800 x 600 pixels of the pattern: the 17 columns on the right and the 17 rows at
    // the bottom are lost.
    QImage expectedPicture() const { return map.Probe->Pattern.copy(0, 0, 800, 600); }
    QString printFile() const { return folder.filePath(QStringLiteral("TiskMapy.bmp")); }

    // The order of these members matters. The settings and the program folder are in place before
    // a program is made, and since members are destroyed in reverse order they also go last.
    vx::test::ScopedSettingsFolder settings;
    vx::test::ScopedProgramFolder folder;
    ScriptedAnswerer answers;
    Dialogs dialogs;
    ProbeKartovi map;
    std::unique_ptr<vx::test::PlanningProgram> program;
    TInOutManager* io = nullptr;
    TMDIChild* window = nullptr;
    TDistribution* d = nullptr;
    vx::test::FixtureModel model{};
};

// ---- The picture ----

TEST_F(MapExports, ClipboardPictureIsTakenOnTheMapPageWithTheToolWindowsHidden)
{
    // Plain top-level widgets are enough here, as the test looks only at whether they are visible.
    auto* search = new QWidget;
    auto* player = new QWidget;
    search->show();
    player->show();
    io->SearchWindow = search;
    io->GpsPlayer = player;
    // Starting on another page than the map's makes both the switch to page 1 and the way back
    // visible.
    window->PageControl2->setCurrentIndex(0);
    QStringList seen;
    // Notes the state of the window at every paint of the map. Only the last note is compared,
    // since paints before the final one may come from an earlier state.
    map.Probe->OnPaint = [&] {
        seen << QStringLiteral("page %1 search %2 player %3")
                    .arg(window->PageControl2->currentIndex())
                    .arg(search->isVisible())
                    .arg(player->isVisible());
    };
    // An image left on the clipboard from before could otherwise pass for the result.
    QGuiApplication::clipboard()->clear();

    trigger("Uloitdoschrnky1");

    // The callback refers to locals of this test, so it is dropped as soon as the command is done.
    map.Probe->OnPaint = nullptr;
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last(), QStringLiteral("page 1 search 0 player 0"));
    EXPECT_EQ(window->PageControl2->currentIndex(), 0);
    EXPECT_TRUE(search->isVisible());
    EXPECT_TRUE(player->isVisible());
    const QImage clip = QGuiApplication::clipboard()->image();
    EXPECT_EQ(clip.size(), QSize(800, 600));
    // QImage's comparison also looks at the format. Converting to the format of the pattern leaves
    // only the pixels to decide.
    EXPECT_EQ(clip.convertToFormat(QImage::Format_RGB32), expectedPicture());
    // The clipboard command must not leave the file that printing writes.
    EXPECT_FALSE(QFile::exists(printFile()));
    // The program's pointers are cleared before the widgets are deleted, so it is not left with
    // pointers to freed windows when TearDown destroys it.
    io->SearchWindow = nullptr;
    io->GpsPlayer = nullptr;
    delete search;
    delete player;
}

// ---- Saving to a file ----

struct FileCase {
    // The name typed into the dialog, and below it the name expected on the disk, both relative to
    // the program folder.
    const char* chosen;
    int filter; // 0 BMP, 1 JPG, 2 all
    const char* written;
    bool jpeg;
};

TEST_F(MapExports, SavedFileNameAndFormatFollowTheExtensionAndTheFilter)
{
    // A known extension decides whatever the filter says: "mapa.jpg" under the BMP filter becomes
    // a JPEG, and "jina.JpG" shows that its case does not count. Without a known extension the
    // filter decides, and the filter for all files means BMP. An unknown extension is replaced, so
    // "mapa.png" becomes "mapa.BMP". The dot in "a.b/plan" belongs to the folder and is not taken
    // for an extension.
    const FileCase cases[] = {
        {"mapa.jpg", 0, "mapa.JPG", true},      {"mapa", 1, "mapa.JPG", true},
        {"mapa.png", 0, "mapa.BMP", false},     {"jina.JpG", 2, "jina.JPG", true},
        {"a.b/plan", 2, "a.b/plan.BMP", false},
    };
    QDir(folder.path()).mkdir(QStringLiteral("a.b"));
    for (const FileCase& c : cases) {
        dialogs.QualityPresets.clear();
        QString title;
        QStringList filters;
        // The answer is set up before the command is triggered, because the modal dialog blocks
        // inside the trigger call.
        vx::test::answerModal<QFileDialog>([&](QFileDialog& dialog) {
            title = dialog.windowTitle();
            filters = dialog.nameFilters();
            EXPECT_EQ(dialog.objectName(), QStringLiteral("SavePictureDialog1"));
            dialog.selectNameFilter(dialog.nameFilters().at(c.filter));
            vx::test::ChooseFile(dialog, folder.filePath(QString::fromLatin1(c.chosen)));
        });
        trigger("Uloitdosouboru1");
        EXPECT_EQ(title, QStringLiteral("Uložit mapu jako..."));
        EXPECT_EQ(filters,
                  (QStringList{"BMP (*.bmp)", "JPG (*.jpg)", QStringLiteral("Všechny soubory (*.*)")}));
        const QString written = folder.filePath(QString::fromLatin1(c.written));
        ASSERT_TRUE(QFile::exists(written)) << c.chosen;
        // Qt's own readers tell the format (the writers meet the independent reader elsewhere).
        QImageReader reader(written);
        // The reader would otherwise let the file's suffix suggest the format; here the bytes
        // decide, so a bitmap saved under a .JPG name is noticed.
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), QByteArray(c.jpeg ? "jpeg" : "bmp")) << c.chosen;
        EXPECT_EQ(reader.size(), QSize(800, 600)) << c.chosen;
        // The quality dialog opens once with 50 preset for a JPEG and not at all for a bitmap.
        EXPECT_EQ(dialogs.QualityPresets, c.jpeg ? std::vector<int>{50} : std::vector<int>{}) << c.chosen;
        // "mapa.jpg" must be absent although "mapa.JPG" was just written, so this check needs a
        // file system that tells case apart.
        EXPECT_FALSE(QFile::exists(folder.filePath(QString::fromLatin1(c.chosen)))) << c.chosen;
        // The first two cases both write mapa.JPG; a file left over would bring up the overwrite
        // question in the second.
        QFile::remove(written);
    }
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(MapExports, NoToTheOverwriteQuestionAndCancelledDialogsWriteNothing)
{
    // The old file has the name that is finally written, not the typed one: "mapa.bmp" is turned
    // into "mapa.BMP" before the program looks whether the file exists.
    const QString bmp = folder.filePath(QStringLiteral("mapa.BMP"));
    QFile old(bmp);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // Only prepares the answer to the next file dialog, so it has to be called right before the
    // command that opens it.
    const auto choose = [&](const char* name, int filter) {
        vx::test::answerModal<QFileDialog>([this, name, filter](QFileDialog& dialog) {
            dialog.selectNameFilter(dialog.nameFilters().at(filter));
            vx::test::ChooseFile(dialog, folder.filePath(QString::fromLatin1(name)));
        });
    };

    answers.push(vx::win::IDNO);
    choose("mapa.bmp", 0);
    window->Uloitdosouboru1Click(nullptr);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, QStringLiteral("Soubor již existuje. Přejete si jej přepsat?"));
    EXPECT_EQ(answers.calls()[0].caption, QStringLiteral("Dotaz"));
    EXPECT_EQ(vx::test::readFileBytes(bmp), QByteArray("old"));

    // Yes overwrites.
    answers.push(vx::win::IDYES);
    // Without an extension the BMP filter leads to the same mapa.BMP, so the question is asked
    // again and takes the Yes.
    choose("mapa", 0);
    window->Uloitdosouboru1Click(nullptr);
    // A readable size proves that the three bytes "old" were replaced by a picture.
    EXPECT_EQ(QImageReader(bmp).size(), QSize(800, 600));

    // The quality dialog's "Storno".
    dialogs.QualityAnswer = -1;
    choose("nova.jpg", 1);
    window->Uloitdosouboru1Click(nullptr);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("nova.JPG"))));

    // The file dialog cancelled.
    vx::test::answerModal<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    window->Uloitdosouboru1Click(nullptr);
    // Over the whole test the quality dialog was reached once, for nova.jpg. Neither the bitmap
    // saves nor the cancelled file dialog opened it.
    EXPECT_EQ(dialogs.QualityPresets, std::vector<int>{50});
    EXPECT_EQ(QDir(folder.path()).entryList({"*.JPG", "*.jpg"}, QDir::Files), QStringList());
}

TEST_F(MapExports, AFileThatCannotBeWrittenIsReportedByName)
{
    // The folder "chybi" is not created, so opening the file for writing fails.
    const QString name = folder.filePath(QStringLiteral("chybi/mapa.BMP"));
    window->SaveMapPicture(name, false, false, 100);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].caption, QStringLiteral("Chyba"));
    EXPECT_TRUE(answers.calls()[0].text.contains(name));
}

// ---- Printing ----

TEST_F(MapExports, PrintPassesThePlanAndTheStoredKeysOfTheSelection)
{
    // A plan id other than 0 makes the plan count as stored. The question then only recommends
    // saving, and printing goes on after No.
    window->OpenPlanId = 7;
    answers.push(vx::win::IDNO);
    trigger("TiskRozvoz");
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text,
              QStringLiteral("Před tiskem je vhodné uložit změny. \r\nPřejete si uložit aktuální rozvoz?"));
    EXPECT_EQ(dialogs.Prints, QStringList{QStringLiteral("Rozvoz|klic=7|0|-1|-1")});
    EXPECT_EQ(QImageReader(printFile()).size(), QSize(800, 600));

    // The stored keys are set to three different numbers, so a row id passed by mistake or two
    // keys exchanged would show in the print arguments.
    TRoute* b = d->Routes.FindById(model.RouteB);
    b->klic = 41;
    b->stops->FindById(model.StopsB[1])->klic = 52;
    d->Requests.FindById(model.Requests[2])->klic = 63;
    // Looks the row up by its id, so the tests do not depend on the order of the rows. It adds to
    // the selection and clears nothing.
    const auto select = [](QTreeWidget* list, int id) {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (TMDIChild::RowId(list->topLevelItem(i)) == id)
                list->topLevelItem(i)->setSelected(true);
    };
    select(window->ListView2, model.RouteB);
    // The stops of route B have to be listed before one of them can be selected in ListView3.
    window->ShowRoute(TMDIChild::FirstSelectedRow(window->ListView2), 0);
    select(window->ListView3, model.StopsB[1]);
    select(window->ListView1, model.Requests[2]);
    dialogs.Prints.clear();
    answers.push(vx::win::IDNO);
    window->Tisk1Click(nullptr);
    // The keys go out as route 41, request 63, stop 52, whatever the order in which the rows were
    // selected.
    EXPECT_EQ(dialogs.Prints, QStringList{QStringLiteral("Rozvoz|klic=7|41|63|52")});

    // A stop row that is not of the selected route gives no stop key.
    window->ListView2->clearSelection();
    // Only the route selection changes. The request stays selected and its key 63 is passed again,
    // while the stop key falls back to -1.
    select(window->ListView2, model.RouteA);
    d->Routes.FindById(model.RouteA)->klic = 40;
    dialogs.Prints.clear();
    answers.push(vx::win::IDNO);
    window->Tisk1Click(nullptr);
    EXPECT_EQ(dialogs.Prints, QStringList{QStringLiteral("Rozvoz|klic=7|40|63|-1")});
}

// A stored plan unchanged since it was saved or opened prints without the save question; one
// whose save before printing fails is not printed, as the stored plan is not the one shown.
TEST_F(MapExports, AnUnchangedStoredPlanPrintsWithoutTheSaveQuestion)
{
    // The cases run one after another on the same window, so "never saved" has to come first,
    // before MarkPlanSaved has been called at all.
    const struct {
        const char* name;
        bool marked;  // saved or opened as it is
        bool changed; // a request added afterwards
        int answer;   // to the save question; 0: not asked
        bool printed;
    } cases[] = {
        {"never saved", false, false, vx::win::IDNO, true},
        {"unchanged since saved", true, false, 0, true},
        {"changed since saved", true, true, vx::win::IDNO, true},
        // no firm is open here, so the save fails with its message
        {"changed, the save fails", true, true, vx::win::IDYES, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        dialogs.Prints.clear();
        window->OpenPlanId = 7;
        if (c.marked)
            window->MarkPlanSaved();
        if (c.changed) {
            // A request added after the marking is enough to make the plan differ from the stored
            // one.
            TRouteStop* request = d->CreateStop();
            d->Requests.Append(request, QString::number(request->id));
        }
        if (c.answer != 0)
            answers.push(c.answer);
        window->Tisk1Click(nullptr);
        // An unasked question leaves no call and an answered one leaves one. The failing save adds
        // its own message, which makes two.
        ASSERT_EQ(answers.calls().size(), c.answer == 0 ? 0u : c.printed ? 1u : 2u);
        if (!c.printed) {
            EXPECT_EQ(answers.calls()[1].text,
                      QStringLiteral("Rozvoz nelze uložit: firemní databáze není otevřena."));
        }
        EXPECT_EQ(dialogs.Prints.size(), c.printed ? 1 : 0);
    }
}

TEST_F(MapExports, AnUnsavedPlanIsNotPrintedButThePrintPictureIsWritten)
{
    // OpenPlanId is still 0 here, so the question says that the plan has to be saved, and No ends
    // the printing.
    answers.push(vx::win::IDNO);
    window->PageControl2->setCurrentIndex(0);
    window->Tisk1Click(nullptr);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text,
              QStringLiteral("Před tiskem je potřeba agendu uložit. \r\nPřejete si uložit aktuální rozvoz?"));
    EXPECT_TRUE(dialogs.Prints.isEmpty());
    EXPECT_EQ(window->PageControl2->currentIndex(), 0);
    const QStringList read = readPicture({"bmp", printFile(), "--pixels"});
    // One header line and one line for each of the 600 rows.
    ASSERT_EQ(read.size(), 601);
    EXPECT_EQ(read[0], "bmp 800 600 24 0");
    const QImage expected = expectedPicture();
    // The first rows, one in the middle and the last are enough to notice a shifted or upside-down
    // picture: green is 0 in row 0 and 599 * 13 & 255 = 107 in row 599.
    for (int y : {0, 1, 299, 599}) {
        QString row;
        for (int x = 0; x < 800; ++x) {
            const QRgb c = expected.pixel(x, y);
            row += QString::asprintf("%02x%02x%02x", qRed(c), qGreen(c), qBlue(c));
        }
        EXPECT_EQ(read[1 + y], row) << y;
    }

    // Yes, but the stored-plans dialog gives no plan: still no print.
    answers.push(vx::win::IDYES);
    window->Tisk1Click(nullptr);
    EXPECT_TRUE(dialogs.Prints.isEmpty());
    EXPECT_EQ(window->OpenPlanId, 0);
}

TEST_F(MapExports, WithoutAPrintDialogPrintingSaysSoAndAsksNothing)
{
    TDialogFactory none; // no print dialog in this program
    TDialogFactory* own = program->InOut->Dialogs;
    program->InOut->Dialogs = &none;
    window->OpenPlanId = 7;
    window->Tisk1Click(nullptr);
    // Put back before the first ASSERT can leave the test, as "none" is a local that dies with it.
    program->InOut->Dialogs = own;
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, QStringLiteral("Tato funkce není v této verzi programu k dispozici."));
    // The refusal comes before the picture is taken, so no print file appears.
    EXPECT_FALSE(QFileInfo::exists(printFile()));
}

// ---- The web export ----

class WebExport : public MapExports {
protected:
    void SetUp() override
    {
        // The base class comes first, because the web folder is made inside the program folder and
        // the window has to exist.
        MapExports::SetUp();
        QDir(folder.path()).mkdir(QStringLiteral("web"));
        QFile t(folder.filePath(QStringLiteral("web/styl.htm")));
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        // The marker stands between two other lines, so a test can see what lands before and after
        // the route blocks. The lines end with LF, while the written page has CR LF.
        t.write("<html>\n<!-- Vexlor3: TrasaBlock -->\n</html>\n");
        t.close();
        // The handlers are shared by the whole process. The old one is kept and restored in
        // TearDown, since the new one captures this fixture and must not outlive it.
        saved = vx::shell::CurrentShellHandlers().OpenUrl;
        vx::shell::CurrentShellHandlers().OpenUrl = [this](const QUrl& url) {
            opened << url;
            return true;
        };
    }
    void TearDown() override
    {
        vx::shell::CurrentShellHandlers().OpenUrl = saved;
        MapExports::TearDown();
    }
    QString pageFile() const { return folder.filePath(QStringLiteral("exptemp.html")); }
    // The route names of the page's blocks in order.
    QStringList pageRoutes() const
    {
        QStringList names;
        // Latin-1 turns each byte into one character, so no byte can upset the search; the tags
        // looked for are plain ASCII.
        const QString page = QString::fromLatin1(vx::test::readFileBytes(pageFile()));
        const QString start = QStringLiteral("<span class=\"trasa\">");
        for (qsizetype at = page.indexOf(start); at >= 0; at = page.indexOf(start, at + 1)) {
            const qsizetype from = at + start.size();
            // The name ends at the next '<', which is the closing tag because a '<' inside a name
            // is written escaped.
            names << page.mid(from, page.indexOf('<', from) - from);
        }
        return names;
    }
    // Writes the page; a box (the page could not be written, say on a full disk) is a failure
    // that names its text.
    void exportPage(int routeKey)
    {
        // Boxes from an earlier export in the same test must not be counted as failures of this
        // one.
        answers.clear();
        window->ExportWeb(routeKey);
        for (const auto& call : answers.calls())
            ADD_FAILURE() << "box: " << call.text.toStdString();
    }
    void selectRoute(int id)
    {
        // Adds the route to the selection; a test that tries several routes calls selectNothing
        // first.
        for (int i = 0; i < window->ListView2->topLevelItemCount(); ++i)
            if (TMDIChild::RowId(window->ListView2->topLevelItem(i)) == id)
                window->ListView2->topLevelItem(i)->setSelected(true);
    }

    std::function<bool(const QUrl&)> saved;
    QList<QUrl> opened;
};

TEST_F(WebExport, PresetsAndThePreviewOfTheWrittenPage)
{
    // A name that is itself a tag shows whether the texts are escaped on their way into the page.
    d->Routes.FindById(model.RouteA)->stops->Items().front()->firma = QStringLiteral("<b>");
    trigger("Exportnawww1");
    EXPECT_EQ(dialogs.WebPresets, QStringList{QStringLiteral("1 '' '' 1 11111")});
    EXPECT_EQ(pageRoutes(), (QStringList{"Trasa 1", "Trasa 2", "Trasa 3"}));
    const QByteArray page = vx::test::readFileBytes(pageFile());
    // The blocks start right after the marker line, and the rest of the template follows the last
    // table.
    EXPECT_TRUE(page.startsWith("<html>\r\n<!-- Vexlor3: TrasaBlock -->\r\n<p>"));
    EXPECT_TRUE(page.endsWith("</table>\r\n</html>\r\n"));
    EXPECT_TRUE(page.contains("<span class=\"Firma\">&lt;b&gt;</span>"));
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(pageFile())});

    // Cancelled: the page stays as it was and nothing is opened.
    QFile::remove(pageFile());
    opened.clear();
    dialogs.WebOk = false;
    window->ExportWeb(-1);
    EXPECT_FALSE(QFile::exists(pageFile()));
    EXPECT_TRUE(opened.isEmpty());

    // Without the preview nothing is opened.
    dialogs.WebOk = true;
    dialogs.WebPreview = false;
    window->ExportWeb(-1);
    EXPECT_EQ(pageRoutes().size(), 3);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(WebExport, RouteChoiceOfTheAllRoutesOptionAndTheSelection)
{
    // A selected route wins over a given key: with B selected and the key of A the page holds
    // "Trasa 2". The key counts when nothing is selected. With the key -1 the all-routes option
    // decides, and when it is off an empty selection still means all routes.
    const struct {
        bool all;
        int selected; // 0 none, else the route's id
        int routeKey;
        QStringList routes;
    } cases[] = {
        {false, model.RouteB, -1, {"Trasa 2"}},
        {false, 0, -1, {"Trasa 1", "Trasa 2", "Trasa 3"}},
        {true, model.RouteB, -1, {"Trasa 1", "Trasa 2", "Trasa 3"}},
        {true, model.RouteB, model.RouteA, {"Trasa 2"}},
        {true, 0, model.RouteC, {"Trasa 3"}},
    };
    dialogs.WebPreview = false;
    for (const auto& c : cases) {
        selectNothing();
        if (c.selected)
            selectRoute(c.selected);
        dialogs.WebAll = c.all;
        exportPage(c.routeKey);
        EXPECT_EQ(pageRoutes(), c.routes) << c.all << " " << c.selected << " " << c.routeKey;
    }
}

TEST_F(WebExport, ColumnsOfTheOptions)
{
    // Leaves the town and the weight as the only two columns.
    dialogs.WebColumns.Firma = dialogs.WebColumns.Ulice = dialogs.WebColumns.Psc = false;
    dialogs.WebAll = false;
    selectRoute(model.RouteB);
    exportPage(-1);
    const QByteArray page = vx::test::readFileBytes(pageFile());
    // Two columns, each with one heading cell and five stops of route B, make 12 cells.
    EXPECT_EQ(page.count("<td>"), 2 * (1 + 5));
    EXPECT_LT(page.indexOf("ObecTitle"), page.indexOf("kgTitle"));
    EXPECT_TRUE(page.contains("<td><span class=\"kg\" align=\"right\">350 kg</span></td>\r\n"));
    EXPECT_FALSE(page.contains("FirmaTitle"));
}

TEST_F(WebExport, ATemplateOutsideTheWebFolderOrMissingGivesAnEmptyPage)
{
    QFile outside(folder.filePath(QStringLiteral("x.htm")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    // The file outside holds a real marker, so following "../x.htm" would put routes on the page
    // and fail the check.
    outside.write("<!-- Vexlor3: TrasaBlock\n");
    outside.close();
    for (const char* style : {"../x.htm", "chybi.htm", ""}) {
        QFile page(pageFile());
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        // Old content is written first to show that the page is emptied and not merely left alone.
        page.write("old");
        page.close();
        dialogs.WebStyle = QString::fromLatin1(style);
        window->ExportWeb(-1);
        EXPECT_TRUE(QFile::exists(pageFile())) << style;
        EXPECT_EQ(vx::test::readFileBytes(pageFile()), QByteArray()) << style;
    }
    // The preview is switched on, yet an empty page is not opened.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(WebExport, AnUnwritablePageIsReported)
{
    // A folder that already has the page's name makes opening it for writing fail, whatever rights
    // the user running the test has.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("exptemp.html")));
    window->ExportWeb(-1);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].caption, QStringLiteral("Chyba"));
    EXPECT_TRUE(answers.calls()[0].text.contains(QStringLiteral("exptemp.html")));
    EXPECT_TRUE(opened.isEmpty());
}

// ---- The options dialog ----

class ExportOptions : public ::testing::Test {
protected:
    void putTemplates(std::initializer_list<const char*> names)
    {
        // The result is not checked, as mkdir also returns false when the folder is already there.
        QDir(folder.path()).mkdir(QStringLiteral("web"));
        for (const char* name : names) {
            QFile f(folder.filePath(QStringLiteral("web/") + QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    vx::test::ScopedProgramFolder folder;
    // All flags start as true, so a choice that is switched off in the dialog can be told from one
    // that was never written.
    bool preview = true, all = true, firma = true, ulice = true, obec = true, psc = true, hmotnost = true;
    QString target = QStringLiteral("cil"), style = QStringLiteral("b.html");
};

TEST_F(ExportOptions, ListsTheTemplatesAndGivesBackTheChoices)
{
    // "d.HTM" tests that the case of the extension does not matter, and "e.txt" must not be
    // listed.
    putTemplates({"b.html", "a.htm", "c.htm", "d.HTM", "e.txt"});
    // A folder with a template's extension must not be offered either.
    QDir(folder.filePath(QStringLiteral("web"))).mkdir(QStringLiteral("dir.htm"));
    TExportNETDlg dialog;
    QStringList listed;
    bool okEnabled = false;
    // Runs while Execute below is blocked in the modal dialog. What it collects is checked after
    // the dialog has closed.
    vx::test::answerModal<TExportNETDlg>([&](TExportNETDlg& shown) {
        for (int i = 0; i < shown.ComboBox1->count(); ++i)
            listed << shown.ComboBox1->itemText(i);
        okEnabled = shown.Button2->isEnabled();
        EXPECT_FALSE(shown.Label5->isVisible());
        EXPECT_EQ(shown.windowTitle(), QStringLiteral("Export na Internet"));
        EXPECT_FALSE(shown.Edit1->isEnabled());
        EXPECT_EQ(shown.Edit1->text(), QStringLiteral("cil"));
        EXPECT_EQ(shown.ListView1->count(), 5);
        EXPECT_EQ(shown.ListView1->item(3)->text(), QStringLiteral("PSČ"));
        vx::test::saveScreenshot(&shown, QStringLiteral("ExportNETDlg"));
        // The fifth row is the weight column, which comes back as hmotnost = false; the box
        // changed next is the preview.
        shown.ListView1->item(4)->setCheckState(Qt::Unchecked);
        shown.CheckBox2->setChecked(false);
        shown.Button2->click();
    });
    ASSERT_TRUE(dialog.Execute(preview, target, style, all, firma, ulice, obec, psc, hmotnost));
    ASSERT_EQ(listed.size(), 4);
    EXPECT_EQ(listed.last(), QStringLiteral("b.html"));
    // The other three are compared as a set, so their order among themselves is left open.
    EXPECT_EQ(QSet<QString>(listed.begin(), listed.end() - 1), (QSet<QString>{"a.htm", "c.htm", "d.HTM"}));
    EXPECT_TRUE(okEnabled);
    // The first entry is chosen and not the style passed in: "b.html" went in and stands last in
    // the list.
    EXPECT_EQ(style, listed.first());
    // Canonical paths are compared because either one may lead through a symbolic link.
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(folder.path()).canonicalPath());
    EXPECT_FALSE(preview);
    EXPECT_FALSE(hmotnost);
    EXPECT_TRUE(firma && ulice && obec && psc && all);
    EXPECT_EQ(target, QStringLiteral("cil"));
}

// A fixed dialog of the wizards' size; Escape closes it unconfirmed, whatever was changed.
TEST_F(ExportOptions, EscapeLeavesTheValuesAsTheyWere)
{
    putTemplates({"a.htm", "b.html", "c.HTM"});
    TExportNETDlg dialog;
    QStringList listed;
    QSize size;
    vx::test::answerModal<TExportNETDlg>([&](TExportNETDlg& shown) {
        for (int i = 0; i < shown.ComboBox1->count(); ++i)
            listed << shown.ComboBox1->itemText(i);
        size = shown.size();
        // Equal minimum and maximum sizes are what keeps the dialog from being resized.
        EXPECT_EQ(shown.minimumSize(), shown.maximumSize());
        shown.ListView1->item(0)->setCheckState(Qt::Unchecked);
        shown.CheckBox1->setChecked(false);
        shown.ComboBox1->setCurrentIndex(2);
        QTest::keyClick(&shown, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialog.Execute(preview, target, style, all, firma, ulice, obec, psc, hmotnost));
    EXPECT_EQ(size, QSize(497, 359));
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(QSet<QString>(listed.begin(), listed.begin() + 2), (QSet<QString>{"a.htm", "c.HTM"}));
    EXPECT_EQ(listed[2], QStringLiteral("b.html"));
    EXPECT_TRUE(firma && all);
    EXPECT_EQ(style, QStringLiteral("b.html"));
}

TEST_F(ExportOptions, WithoutTemplatesOnlyCancelIsLeftAndNothingChanges)
{
    const QString before = QDir::currentPath();
    // The two ways to have no templates: no web folder at all, and a web folder with nothing but a
    // text file.
    for (bool withFolder : {false, true}) {
        if (withFolder)
            putTemplates({"readme.txt"});
        TExportNETDlg dialog;
        // Starts as true, so the check below fails if the handler never ran.
        bool okEnabled = true;
        QString said;
        vx::test::answerModal<TExportNETDlg>([&](TExportNETDlg& shown) {
            okEnabled = shown.Button2->isEnabled();
            if (shown.Label5->isVisible())
                said = shown.Label5->text();
            // A change made before the cancel, which must not reach firma.
            shown.ListView1->item(0)->setCheckState(Qt::Unchecked);
            shown.Button2->click(); // disabled: nothing happens
            shown.Button1->click();
        });
        EXPECT_FALSE(dialog.Execute(preview, target, style, all, firma, ulice, obec, psc, hmotnost));
        EXPECT_FALSE(okEnabled);
        EXPECT_EQ(said, QStringLiteral("Ve složce web nejsou žádné šablony."));
        EXPECT_TRUE(firma);
        EXPECT_EQ(style, QStringLiteral("b.html"));
        if (!withFolder) {
            EXPECT_EQ(QDir::currentPath(), before);
        }
    }
}

} // namespace
