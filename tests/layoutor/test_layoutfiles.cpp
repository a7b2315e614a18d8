// The editor's layout files: the six marker labels added for a write and removed after it,
// their values read back into the record, and the report catalogue "Layoutor.xml".
#include "layoutor/layoutfiles.h"

#include "platform/report/Bands.h"
#include "platform/report/DataObjects.h"
#include "platform/report/Elements.h"
#include "platform/report/ReportErrors.h"
#include "platform/report/StreamText.h"
#include "platform/report/TQuickRep.h"
#include "platform/text/Cp1250.h"

#include "common/TestSupport.h"

#include <QFile>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <set>
#include <sys/resource.h>

using namespace vx::report;

namespace {

// Keeps the calls it gets so that tests can compare them afterwards. The pointers are borrowed:
// the components belong to their layouts, so an entry may be read only while its layout is open.
class RecordingHost : public TLayoutorHost {
public:
    void RegisterElement(TComponent* element) override { Registered.push_back(element); }
    // Emptying the list here means Registered holds just what came after the last clear. The
    // counter is kept apart because an empty list could not tell a clear from no call at all.
    void ClearElements() override
    {
        Registered.clear();
        ++Clears;
    }
    void ShowLayout(LayoutForm* layout) override { Shown = layout; }
    std::vector<TComponent*> Registered;
    int Clears = 0;
    // Stays null until a layout is shown, which is how a failed load is seen to have left the
    // screen alone.
    LayoutForm* Shown = nullptr;
};

// Keeps the order of the components, so comparing the result checks the order of registration or
// of children as well as the names. A component without a name gives an empty entry, which
// compares equal to QString().
std::vector<QString> namesOf(const std::vector<TComponent*>& components)
{
    std::vector<QString> names;
    for (const TComponent* c : components)
        names.push_back(c->Name());
    return names;
}

// Searches by exact name and returns null when the property was not stored. The pointer leads into
// r, so the record must outlive it and its property list must not change meanwhile.
const Property* storedProperty(const ComponentRecord& r, const char* name)
{
    for (const Property& p : r.properties)
        if (p.name == name)
            return &p;
    return nullptr;
}

class LayoutFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sink captures this fixture, so TearDown has to put the previous one back before the
        // fixture is destroyed; a later error would otherwise be appended to a dead Messages.
        // Messages add up within a test, which is why tests clear them between steps.
        m_previousSink = setErrorSink([this](const QString& m) { Messages.push_back(m); });
    }
    void TearDown() override { setErrorSink(m_previousSink); }

    // A layout of a report with a band, a text and a table, made as the editor makes one.
    LayoutForm* makeLayout()
    {
        // The report has no name and holds the band, the band holds the label, and the table has
        // no parent. Saved, this gives a root with two children, the report and the table. Report
        // and State.CurrentReport are both set because saving takes the report as an argument
        // while reading the catalogue works on the state.
        LayoutForm* form = State.NewLayoutForm();
        Report = form->Create<TQuickRep>(form);
        State.CurrentReport = Report;
        auto* band = form->Create<TQRBand>(Report, QStringLiteral("Detail"));
        auto* label = form->Create<TQRLabel>(band, QStringLiteral("QRLabel1"));
        label->SetCaption(QStringLiteral("Zde napište text..."));
        form->Create<TADOTable>(nullptr, QStringLiteral("ADOTable1"))->SetTableName(QStringLiteral("fa"));
        return form;
    }

    void writeText(const QString& path, const QByteArray& text)
    {
        // Turns the text form of a component stream into a binary layout file, so a test can start
        // from readable or edited text. A fatal assertion leaves just this helper, and the calling
        // test goes on.
        QString error;
        const auto root = streamFromText(text, &error);
        ASSERT_TRUE(root) << qPrintable(error);
        ASSERT_TRUE(writeResourceFile(path, *root, &error));
    }

    void writeCatalogue(const QString& xml)
    {
        // Opening for writing alone truncates, so a second call in one test replaces the first
        // catalogue. The bytes are windows-1250 even when the XML has no encoding declaration, and
        // names with Czech letters must match then too. The file is closed on return, before
        // anything reads it.
        QFile f(m_program.filePath(QStringLiteral("Layoutor.xml")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(vx::text::toCp1250(xml));
    }

    ComponentRecord readBack(const QString& path)
    {
        QString error;
        const auto root = readResourceFile(path, &error);
        EXPECT_TRUE(root) << qPrintable(error);
        // A file that cannot be read marks the test as failed and yields an empty record, so
        // callers that index children first assert their number or have just saved the file
        // themselves.
        return root.value_or(ComponentRecord());
    }

    vx::test::ScopedProgramFolder m_program;
    QTemporaryDir m_dir;
    RecordingHost Host;
    // Holds the address of Host and so must be declared after it: members are destroyed in reverse
    // order, and the state goes while its host still exists.
    TLayoutorState State{&Host};
    TQuickRep* Report = nullptr;
    std::vector<QString> Messages;

private:
    ErrorSink m_previousSink;
};

// T1, T2 and T3 differ so that swapped markers would show, and T2 is 0 to prove that a zero is
// written too. T4 is 9 although it is not saved: a loaded record with T4 at 0 shows that the value
// did not come through the file.
const VlastnostiSestavy SampleRecord = [] {
    VlastnostiSestavy r;
    r.NTS = QStringLiteral("Seznam požadavků");
    r.T1 = 3;
    r.T2 = 0;
    r.T3 = 12;
    r.idVerze = 2;
    r.Agenda = 4;
    r.T4 = 9;
    return r;
}();

} // namespace

TEST_F(LayoutFiles, SavingTwiceWritesTheSixMarkersEachTimeAndKeepsNone)
{
    LayoutForm* form = makeLayout();
    const std::size_t components = form->Components().size();
    // Two saves of the same form, because a marker left behind by the first would show in the
    // second: the report would then have more than seven children.
    for (const char* name : {"prvni.kpr", "druhy.kpr"}) {
        const QString path = m_dir.filePath(name);
        ASSERT_TRUE(SaveLayoutFile(path, *form, Report, SampleRecord)) << name;
        EXPECT_EQ(form->Components().size(), components) << "no marker label stays in the layout";
        for (const char* marker : MarkerLabelNames)
            EXPECT_EQ(form->FindComponent(QString::fromLatin1(marker)), nullptr) << marker;

        const QByteArray bytes = vx::test::readFileBytes(path);
        // The length is given because the bytes contain zeros, at which a plain C string would
        // end. It is 3 bytes, the 8 letters of the class name and 3 more, 14 in all.
        EXPECT_EQ(bytes.left(14), QByteArray("\xff\x0a\x00TSESTAVA\x00\x30\x10", 14));
        const ComponentRecord root = readBack(path);
        // The file says bsDialog whatever the form on screen uses; the loading test below expects
        // bsSizeable once the same file is open in the editor.
        EXPECT_EQ(storedProperty(root, "BorderStyle")->value, Value::identifier("bsDialog"));
        ASSERT_EQ(root.children.size(), 2u);
        const ComponentRecord& report = root.children[0];
        EXPECT_EQ(report.className, QByteArray("TQuickRep"));
        EXPECT_EQ(root.children[1].name, QByteArray("ADOTable1"));
        // One band and six markers. QRLabel1 is not counted here, as it sits inside the band. The
        // markers follow the band, hence the index i + 1 below.
        ASSERT_EQ(report.children.size(), 7u);
        // In the order of MarkerLabelNames, which for SampleRecord is T1, T2, T3, NTS, idVerze,
        // Agenda. Numbers are stored as caption text, so 12 is expected as "12".
        const char* captions[] = {"3", "0", "12", "Seznam požadavků", "2", "4"};
        for (int i = 0; i < 6; ++i) {
            const ComponentRecord& m = report.children[std::size_t(i) + 1];
            EXPECT_EQ(m.className, QByteArray("TQRLabel"));
            EXPECT_EQ(m.name, QByteArray(MarkerLabelNames[i]));
            EXPECT_EQ(storedProperty(m, "Caption")->value.toText(), QString::fromUtf8(captions[i]));
            EXPECT_EQ(storedProperty(m, "Left")->value.toInteger(), 1);
            EXPECT_EQ(storedProperty(m, "Top")->value.toInteger(), 1);
            EXPECT_EQ(storedProperty(m, "Visible")->value.toBoolean(), false);
        }
        // Names in the binary stream are preceded by their length, so the search is for the byte 2
        // and then T4. Letters that merely occur inside a longer text would not match.
        EXPECT_FALSE(bytes.contains("\x02T4")) << "T4 is never written";
    }
    EXPECT_TRUE(Messages.empty());
}

TEST_F(LayoutFiles, LoadingTakesTheMarkersIntoTheRecord)
{
    LayoutForm* made = makeLayout();
    const QString path = m_dir.filePath("sestava.kpr");
    ASSERT_TRUE(SaveLayoutFile(path, *made, Report, SampleRecord));

    // Loading opens a second layout in the same state, so the checks below must tell the new form
    // from the one that was saved.
    LayoutForm* layout = LoadLayoutFile(State, path);
    ASSERT_TRUE(layout);
    EXPECT_NE(layout, made);
    EXPECT_EQ(State.CurrentLayout, layout);
    EXPECT_EQ(State.Layouts.size(), 2u) << "the earlier layout stays open";
    EXPECT_EQ(layout->Name(), QStringLiteral("Sestava_1"));
    EXPECT_EQ(State.Record.NTS, SampleRecord.NTS);
    EXPECT_EQ(State.Record.T1, 3);
    EXPECT_EQ(State.Record.T2, 0);
    EXPECT_EQ(State.Record.T3, 12);
    EXPECT_EQ(State.Record.idVerze, 2);
    EXPECT_EQ(State.Record.Agenda, 4);
    EXPECT_EQ(State.Record.T4, 0) << "not in the file";
    for (const char* marker : MarkerLabelNames)
        EXPECT_EQ(layout->FindComponent(QString::fromLatin1(marker)), nullptr) << marker;
    // The style stored in the file, bsDialog, is replaced on loading so that the open form can be
    // resized.
    EXPECT_EQ(layout->IdentifierProperty("BorderStyle"), QByteArray("bsSizeable"));

    ASSERT_EQ(layout->ComponentsOfType<TQuickRep>().size(), 1u);
    EXPECT_EQ(State.CurrentReport, layout->ComponentsOfType<TQuickRep>()[0]);
    EXPECT_EQ(Host.Clears, 1);
    // Parents come before their children: the unnamed report, its band, the label in the band. The
    // table is not registered, and neither are the markers, which are gone from the layout by
    // then.
    EXPECT_EQ(namesOf(Host.Registered), (std::vector<QString>{QString(), "Detail", "QRLabel1"}));
    EXPECT_EQ(Host.Shown, layout);

    // Saved again, it holds each marker once.
    const QString again = m_dir.filePath("znovu.kpr");
    // The values now come from State.Record instead of labels in the form. A count of exactly one
    // per marker shows that loading removed the old labels and saving added new ones, with no
    // doubles.
    ASSERT_TRUE(SaveLayoutFile(again, *layout, State.CurrentReport, State.Record));
    const QByteArray text = streamToText(readBack(again));
    for (const char* marker : MarkerLabelNames)
        EXPECT_EQ(text.count(QByteArray("object ") + marker + ": TQRLabel"), 1) << marker;
}

TEST_F(LayoutFiles, AMarkerlessLayoutReadsEmptyAndGetsAllSixWhenSaved)
{
    const QString path = m_dir.filePath("jinde.kpr");
    writeText(path, vx::test::readFileBytes(vx::test::testDataPath(QStringLiteral("kprtool/jinde.txt"))));
    LayoutForm* layout = LoadLayoutFile(State, path);
    ASSERT_TRUE(layout);
    EXPECT_TRUE(State.Record.NTS.isEmpty());
    EXPECT_EQ(
        State.Record.T1 + State.Record.T2 + State.Record.T3 + State.Record.idVerze + State.Record.Agenda, 0);
    EXPECT_TRUE(State.Record.DataFields.empty());
    ASSERT_TRUE(State.CurrentReport);
    EXPECT_EQ(State.CurrentReport->Name(), QStringLiteral("QuickRep1"));

    const QString saved = m_dir.filePath("ulozeny.kpr");
    ASSERT_TRUE(SaveLayoutFile(saved, *layout, State.CurrentReport, State.Record));
    const ComponentRecord root = readBack(saved);
    const ComponentRecord& report = root.children[0];
    ASSERT_GE(report.children.size(), 6u);
    // Markers are appended after whatever the report already holds, so they are looked for from
    // the end: with n children, marker i is at n - 6 + i.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(report.children[report.children.size() - 6 + std::size_t(i)].name,
                  QByteArray(MarkerLabelNames[i]));
    // The last marker is Agenda. An unset number is written as "0" and not left out, so the file
    // can be read back as a full set.
    EXPECT_EQ(storedProperty(report.children.back(), "Caption")->value.toText(), QStringLiteral("0"));
}

TEST_F(LayoutFiles, AMarkerThatIsNoIntegerStopsTheReading)
{
    LayoutForm* before = makeLayout();
    QByteArray text = vx::test::readFileBytes(vx::test::testDataPath(QStringLiteral("kprtool/sestava.txt")));
    const QByteArray t2 = "object T2: TQRLabel\n      Left = 1\n      Top = 1\n      Caption = '0'";
    // Guards the replacement below: if the test data were laid out differently, nothing would be
    // replaced and the file would load without the expected error.
    ASSERT_TRUE(text.contains(t2));
    // The text stays a valid component stream, so the file itself is read and the failure comes
    // from turning the caption 'x' into a number.
    text.replace(t2, "object T2: TQRLabel\n      Left = 1\n      Top = 1\n      Caption = 'x'");
    const QString path = m_dir.filePath("spatny.kpr");
    writeText(path, text);
    EXPECT_EQ(LoadLayoutFile(State, path), nullptr);
    EXPECT_EQ(Messages, std::vector<QString>{QStringLiteral("'x' is not a valid integer value")});
    // A failed load must leave the state as it was: the earlier layout is still the current one,
    // the half-read one is not in the list, and the host was not asked to show anything.
    EXPECT_EQ(State.CurrentLayout, before);
    EXPECT_EQ(State.Layouts.size(), 1u);
    EXPECT_EQ(Host.Shown, nullptr);

    Messages.clear();
    EXPECT_EQ(LoadLayoutFile(State, m_dir.filePath("chybi.kpr")), nullptr);
    EXPECT_EQ(Messages,
              std::vector<QString>{QStringLiteral("Cannot open file ") + m_dir.filePath("chybi.kpr")});
}

TEST_F(LayoutFiles, AFailedSaveKeepsTheOldFileAndTheLayoutClean)
{
    LayoutForm* form = makeLayout();
    const std::size_t components = form->Components().size();
    // The folder does not exist, so the file cannot be created. The markers must be taken out of
    // the form on this path as well, which the component count confirms.
    const QString missing = m_dir.filePath("chybi/sestava.kpr");
    EXPECT_FALSE(SaveLayoutFile(missing, *form, Report, SampleRecord));
    EXPECT_EQ(Messages, std::vector<QString>{QStringLiteral("Cannot create file ") + missing});
    EXPECT_EQ(form->Components().size(), components);

    // The write runs out of room half-way: the old file stays as it was.
    const QString path = m_dir.filePath("stary.kpr");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("stara sestava");
    }
    // The caption alone takes at least 4000 bytes, well over the limit of 1024 set below, so the
    // write is certain to fail part of the way through.
    form->Create<TQRLabel>(Report, QStringLiteral("Dlouhy"))->SetCaption(QString(4000, u'x'));
    Messages.clear();
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored, the write returns an error instead and SaveLayoutFile can report it.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowers just the soft limit. The hard limit is kept, so the process may raise the soft one
    // again without special rights.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = SaveLayoutFile(path, *form, Report, SampleRecord);
    // The limit and the handler are restored before any check, since a failing assertion could
    // leave the test early and the limit would then apply to every file the test process writes
    // later.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(vx::test::readFileBytes(path), QByteArray("stara sestava"));
    EXPECT_EQ(Messages, std::vector<QString>{QStringLiteral("Cannot create file ") + path});
    for (const char* marker : MarkerLabelNames)
        EXPECT_EQ(form->FindComponent(QString::fromLatin1(marker)), nullptr) << marker;
    // Hidden files are listed too, so a temporary file left over from the broken write would be
    // found.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"stary.kpr"});
}

TEST_F(LayoutFiles, TheCatalogueGivesTheTypesValuesObjectsAndFields)
{
    // Two types, the second with its element in lower case, since element names match in either
    // case. The first must leave no trace when the second is asked for. In the second, idVerze
    // stands before the name, one DataField lies outside ZdrojDat, and one object has a type that
    // is not made.
    writeCatalogue(QStringLiteral(R"(<?xml version="1.0" encoding="windows-1250"?>
<Katalog>
  <TISKOVASESTAVA>
    <NazevTS>Adresář</NazevTS>
    <idVerze>7</idVerze><Agenda>1</Agenda><T1>1</T1><T2>1</T2><T3>1</T3><T4>1</T4>
    <Object><TypO>TADOTable</TypO><NameO>JinaTabulka</NameO><TableName>adf</TableName></Object>
    <ZdrojDat><NazevZD>Adresy</NazevZD><DataField><DB>jmeno</DB><DBPopis>Jméno</DBPopis></DataField></ZdrojDat>
  </TISKOVASESTAVA>
  <tiskovasestava>
    <idVerze>99</idVerze>
    <NazevTS>Seznam požadavků</NazevTS>
    <Agenda>4</Agenda>
    <T1>3</T1><T2>0</T2><T3>12</T3><T4>5</T4>
    <Object><TypO>TQRSubDetail</TypO><NameO>PredTabulkou</NameO></Object>
    <Object><TypO>TADOTable</TypO><NameO>ADOTable1</NameO><TableName>fa</TableName></Object>
    <Object><TypO>TQRSubDetail</TypO><NameO>Pozadavky</NameO></Object>
    <Object><TypO>TADOTable</TypO><NameO>ADOTable2</NameO></Object>
    <Object><TypO>TQRBand</TypO><NameO>Hlavicka</NameO></Object>
    <Object><TypO>TQRGroup</TypO><NameO>Skupina</NameO></Object>
    <Object><TypO>TQRLabel</TypO><NameO>Nic</NameO></Object>
    <ZdrojDat>
      <NazevZD>Požadavky</NazevZD>
      <DataField><DB>nazev</DB><DBPopis>Název odběratele</DBPopis></DataField>
      <DataField><DB/><DBPopis>Hmotnost</DBPopis></DataField>
      <DataField><DB>   </DB><DBPopis>Objem</DBPopis></DataField>
      <DataField><DB><![CDATA[obec]]> &amp; psc</DB><DBPopis>Místo</DBPopis></DataField>
    </ZdrojDat>
    <DataField><DB>mimo</DB><DBPopis>Mimo zdroj</DBPopis></DataField>
  </tiskovasestava>
</Katalog>
)"));
    LayoutForm* form = State.NewLayoutForm();
    Report = form->Create<TQuickRep>(form);
    State.CurrentReport = Report;
    auto* existing = form->Create<TADOTable>(nullptr, QStringLiteral("ADOTable1"));
    existing->SetTableName(QStringLiteral("stara"));
    // A table that the catalogue does not mention. Making it the current data set shows what a
    // subdetail is bound to when it comes before any table in the catalogue.
    auto* before = form->Create<TADOTable>(nullptr, QStringLiteral("Puvodni"));
    State.CurrentDataSet = before;

    ASSERT_TRUE(ReadReportCatalogue(State, QStringLiteral("Seznam požadavků")));
    EXPECT_TRUE(Messages.empty());
    const VlastnostiSestavy& r = State.Record;
    EXPECT_EQ(r.NTS, QStringLiteral("Seznam požadavků"));
    EXPECT_EQ(r.idVerze, 0) << "given before the name matched";
    EXPECT_EQ(r.Agenda, 4);
    EXPECT_EQ(r.T1, 3);
    EXPECT_EQ(r.T2, 0);
    EXPECT_EQ(r.T3, 12);
    EXPECT_EQ(r.T4, 5);
    // The fields are in document order. The CDATA part, the entity and the plain text of the last
    // DB are joined into one name. The field "mimo" is absent because it stands after the end of
    // ZdrojDat.
    const std::vector<TSlovo> fields = {
        {"Požadavky", "nazev", "Název odběratele"},
        {"Požadavky", "nazev", "Hmotnost"}, // an empty tag is not seen: the previous field name
        {"Požadavky", "Hmotnost", "Objem"}, // blanks are no text: the text read last
        {"Požadavky", "obec & psc", "Místo"},
    };
    EXPECT_EQ(r.DataFields, fields);

    EXPECT_EQ(form->FindComponent(QStringLiteral("JinaTabulka")), nullptr);
    // TQRLabel is not among the types made from the catalogue; the entry is passed over without an
    // error.
    EXPECT_EQ(form->FindComponent(QStringLiteral("Nic")), nullptr);
    EXPECT_EQ(existing->TableName(), QStringLiteral("stara")) << "a present object is not made again";
    auto* second = dynamic_cast<TADOTable*>(form->FindComponent(QStringLiteral("ADOTable2")));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->TableName(), QStringLiteral("fa")) << "the previous object's table name";
    EXPECT_EQ(second->Parent(), nullptr);
    EXPECT_EQ(State.CurrentDataSet, second);

    // Objects are handled in document order and each table becomes current, found or made. So
    // PredTabulkou gets Puvodni, then ADOTable1 becomes current and Pozadavky gets it, and
    // ADOTable2 is current at the end.
    auto* early = dynamic_cast<TQRSubDetail*>(form->FindComponent(QStringLiteral("PredTabulkou")));
    auto* sub = dynamic_cast<TQRSubDetail*>(form->FindComponent(QStringLiteral("Pozadavky")));
    auto* group = dynamic_cast<TQRGroup*>(form->FindComponent(QStringLiteral("Skupina")));
    ASSERT_TRUE(early && sub && group);
    EXPECT_EQ(early->DataSet(), before) << "bound to the table current before";
    EXPECT_EQ(sub->DataSet(), existing) << "ADOTable1, already present, became current";
    EXPECT_EQ(sub->Master(), Report);
    EXPECT_EQ(group->Master(), Report);
    // Bands go under the report and are registered with the host in the same order. Tables appear
    // in neither list, having no parent and nothing to show on the layout.
    EXPECT_EQ(namesOf(Report->Children()),
              (std::vector<QString>{"PredTabulkou", "Pozadavky", "Hlavicka", "Skupina"}));
    EXPECT_EQ(namesOf(Host.Registered),
              (std::vector<QString>{"PredTabulkou", "Pozadavky", "Hlavicka", "Skupina"}));

    // Read again for the same type: nothing is made twice.
    const std::size_t count = form->Components().size();
    ASSERT_TRUE(ReadReportCatalogue(State, QStringLiteral("Seznam požadavků")));
    EXPECT_EQ(form->Components().size(), count);

    // Another type's values and fields; a type that is not listed changes nothing.
    State.Record = VlastnostiSestavy();
    ASSERT_TRUE(ReadReportCatalogue(State, QStringLiteral("Adresář")));
    EXPECT_EQ(State.Record.idVerze, 7);
    EXPECT_EQ(State.Record.DataFields, (std::vector<TSlovo>{{"Adresy", "jmeno", "Jméno"}}));
    State.Record = VlastnostiSestavy();
    // Differs from the listed name in the first letter's case alone. An unlisted type is still a
    // successful read, so the result is true and the record stays empty.
    ASSERT_TRUE(ReadReportCatalogue(State, QStringLiteral("seznam požadavků")));
    EXPECT_TRUE(State.Record.NTS.isEmpty()) << "names match exactly";
    EXPECT_TRUE(State.Record.DataFields.empty());
}

TEST_F(LayoutFiles, CatalogueFaultsAndItsAbsence)
{
    makeLayout();
    State.Record = SampleRecord;
    ASSERT_TRUE(ReadReportCatalogue(State, QStringLiteral("Seznam požadavků")))
        << "no catalogue: nothing happens";
    EXPECT_EQ(State.Record.T3, 12);
    EXPECT_TRUE(Messages.empty());

    // The bad T2 stands between two good values to show where reading stops: T1 is already 5, and
    // T3 keeps 0 and not 7.
    writeCatalogue(QStringLiteral("<K><TISKOVASESTAVA><NazevTS>A</NazevTS><T1>5</T1><T2>x</T2><T3>7</T3>"
                                  "</TISKOVASESTAVA></K>"));
    State.Record = VlastnostiSestavy();
    EXPECT_FALSE(ReadReportCatalogue(State, QStringLiteral("A")));
    EXPECT_EQ(Messages, std::vector<QString>{QStringLiteral("'x' is not a valid integer value")});
    EXPECT_EQ(State.Record.T1, 5) << "what came before the fault stays";
    EXPECT_EQ(State.Record.T3, 0);

    // The name is given through an entity that would expand to "A". The document is refused for
    // its DTD, and the empty NTS shows that the entity was not used to match the type.
    writeCatalogue(QStringLiteral("<!DOCTYPE K [<!ENTITY a \"A\">]><K><TISKOVASESTAVA><NazevTS>&a;</NazevTS>"
                                  "</TISKOVASESTAVA></K>"));
    Messages.clear();
    State.Record = VlastnostiSestavy();
    EXPECT_FALSE(ReadReportCatalogue(State, QStringLiteral("A")));
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_TRUE(Messages[0].contains(QStringLiteral("DTD"))) << qPrintable(Messages[0]);
    EXPECT_TRUE(State.Record.NTS.isEmpty());

    // TISKOVASESTAVA is not closed before K ends, so the XML is not well formed, although the name
    // and T1 come before the fault.
    writeCatalogue(QStringLiteral("<K><TISKOVASESTAVA><NazevTS>A</NazevTS><T1>5</T1></K>"));
    Messages.clear();
    EXPECT_FALSE(ReadReportCatalogue(State, QStringLiteral("A")));
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_TRUE(Messages[0].contains(QStringLiteral("není platný soubor XML"))) << qPrintable(Messages[0]);
}

TEST_F(LayoutFiles, TheCatalogueIsReadWithinItsBound)
{
    // The bound is 64 << 20, that is 67108864 bytes. The callback turns each outcome into one
    // text: empty for a clean read with T3 at 7, the error itself for a refusal with one message
    // and T3 still 0, and another text for any mixture of these.
    vx::test::expectReadWithinBound(
        m_program.filePath(QStringLiteral("Layoutor.xml")), qint64(64) << 20,
        vx::text::toCp1250(
            QStringLiteral("<K><TISKOVASESTAVA><NazevTS>A</NazevTS><T3>7</T3></TISKOVASESTAVA></K>")),
        QStringLiteral("Soubor %1 je větší než 64 MiB a nečte se."), [&] {
            Messages.clear();
            State.Record = VlastnostiSestavy();
            const bool read = ReadReportCatalogue(State, QStringLiteral("A"));
            if (read)
                return Messages.empty() && State.Record.T3 == 7 ? QString() : QStringLiteral("jiný obsah");
            return Messages.size() == 1 && State.Record.T3 == 0 ? Messages[0] : QStringLiteral("víc hlášení");
        });
}

TEST_F(LayoutFiles, ALoadedLayoutGetsItsCataloguesFieldsAndObjects)
{
    writeCatalogue(
        QStringLiteral("<K><TISKOVASESTAVA><NazevTS>Seznam požadavků</NazevTS><T4>8</T4>"
                       "<Object><TypO>TQRBand</TypO><NameO>Paticka</NameO></Object>"
                       "<ZdrojDat><NazevZD>fa</NazevZD><DataField><DB>cislo</DB><DBPopis>Číslo</DBPopis>"
                       "</DataField></ZdrojDat></TISKOVASESTAVA></K>"));
    LayoutForm* made = makeLayout();
    const QString path = m_dir.filePath("sestava.kpr");
    ASSERT_TRUE(SaveLayoutFile(path, *made, Report, SampleRecord));
    // The name in the NTS marker selects the catalogue type, so the markers are taken first and
    // the catalogue is laid over them. T4 was 9 in the saved record, is not in the file, and
    // becomes 8 from the catalogue.
    LayoutForm* layout = LoadLayoutFile(State, path);
    ASSERT_TRUE(layout);
    EXPECT_EQ(State.Record.T4, 8);
    EXPECT_EQ(State.Record.T3, 12) << "the catalogue names no T3: the marker's value stays";
    EXPECT_EQ(State.Record.DataFields, (std::vector<TSlovo>{{"fa", "cislo", "Číslo"}}));
    auto* band = dynamic_cast<TQRBand*>(layout->FindComponent(QStringLiteral("Paticka")));
    ASSERT_TRUE(band);
    EXPECT_EQ(band->Report(), State.CurrentReport) << "made in the read layout's report";
    // The band made from the catalogue is registered after the layout's own elements, and the
    // clear at loading does not remove it.
    EXPECT_EQ(namesOf(Host.Registered), (std::vector<QString>{QString(), "Detail", "QRLabel1", "Paticka"}));
}

// The delivered catalogue: for each shipped layout of the print catalogue, its report type gives
// the layout's marker values, offers every field the layout's data-bound texts show, and makes
// the layout's table object for a table report.
TEST_F(LayoutFiles, TheShippedCatalogueMatchesTheShippedLayouts)
{
    const QDir data(qEnvironmentVariable("VEXLOR_SOURCE_DIR") + QStringLiteral("/data"));
    const QStringList shipped = QDir(data.filePath(QStringLiteral("Tisk")))
                                    .entryList({QStringLiteral("*.kpr")}, QDir::Files, QDir::Name);
    // A wrong folder would give an empty list, and the loop below would then pass without checking
    // a single layout.
    ASSERT_GE(shipped.size(), 14);

    std::vector<QString> types;
    for (const QString& name : shipped) {
        // The markers, read while there is no catalogue.
        TLayoutorState read;
        LayoutForm* layout = LoadLayoutFile(read, data.filePath(QStringLiteral("Tisk/") + name));
        ASSERT_TRUE(layout) << qPrintable(name);
        const VlastnostiSestavy markers = read.Record;
        ASSERT_FALSE(markers.NTS.isEmpty()) << qPrintable(name);
        types.push_back(markers.NTS);

        // QFile::copy does not overwrite, so the removal further down is needed for the copy in
        // the next pass, as well as for reading the next layout's markers without a catalogue.
        ASSERT_TRUE(QFile::copy(data.filePath(QStringLiteral("Layoutor.xml")),
                                m_program.filePath(QStringLiteral("Layoutor.xml"))));
        TLayoutorState made;
        LayoutForm* form = made.NewLayoutForm();
        // The new layout has a bare report, so each object looked up in it below must have come
        // from the catalogue.
        made.CurrentReport = form->Create<TQuickRep>(form);
        ASSERT_TRUE(ReadReportCatalogue(made, markers.NTS)) << qPrintable(name);
        ASSERT_TRUE(QFile::remove(m_program.filePath(QStringLiteral("Layoutor.xml"))));
        const VlastnostiSestavy& catalogue = made.Record;
        EXPECT_EQ(catalogue.NTS, markers.NTS) << qPrintable(name);
        EXPECT_EQ(catalogue.Agenda, markers.Agenda) << qPrintable(name);
        EXPECT_EQ(catalogue.T1, markers.T1) << qPrintable(name);
        EXPECT_EQ(catalogue.T2, markers.T2) << qPrintable(name);
        EXPECT_EQ(catalogue.T3, markers.T3) << qPrintable(name);
        EXPECT_EQ(catalogue.idVerze, markers.idVerze) << qPrintable(name);

        std::set<QString> offered, descriptions;
        for (const TSlovo& field : catalogue.DataFields) {
            offered.insert(field.DB);
            // The insertion reports false for a text already in the set. The field names in the
            // other set may repeat; the descriptions may not.
            EXPECT_TRUE(descriptions.insert(field.DBPopis).second)
                << qPrintable(name) << ": description twice: " << qPrintable(field.DBPopis);
        }
        for (const TQRDBText* text : layout->ComponentsOfType<TQRDBText>())
            EXPECT_TRUE(offered.count(text->DataField()))
                << qPrintable(name) << ": " << qPrintable(text->DataField()) << " is not offered";

        EXPECT_TRUE(form->FindComponent(TQRSubDetail::StaticClassName, QStringLiteral("Radky")))
            << qPrintable(name);
        const auto* shippedTable = static_cast<TADOTable*>(
            layout->FindComponent(TADOTable::StaticClassName, QStringLiteral("ADOTable1")));
        const auto* madeTable = static_cast<TADOTable*>(
            form->FindComponent(TADOTable::StaticClassName, QStringLiteral("ADOTable1")));
        // T3 tells the kind of data object: 1 means a table, any other value a query. The
        // assertion after this makes both tables present or both absent, so the comparison of
        // table names may use the two pointers once one is checked.
        EXPECT_EQ(markers.T3 == 1, shippedTable != nullptr) << qPrintable(name);
        ASSERT_EQ(shippedTable != nullptr, madeTable != nullptr) << qPrintable(name);
        if (madeTable)
            EXPECT_EQ(madeTable->TableName(), shippedTable->TableName()) << qPrintable(name);
        // A query type's new layout gets its query object, as the shipped layout has it.
        const TComponent* madeQuery =
            form->FindComponent(TADODataSet::StaticClassName, QStringLiteral("ADODataSet1"));
        EXPECT_EQ(markers.T3 != 1, madeQuery != nullptr) << qPrintable(name);
        if (madeQuery)
            EXPECT_TRUE(layout->FindComponent(TADODataSet::StaticClassName, QStringLiteral("ADODataSet1")))
                << qPrintable(name);
        // By the checks above one of the two exists: the table for T3 = 1, the query otherwise.
        // The name hides the folder of the same name until the end of the pass; after the loop it
        // means the folder again.
        const TComponent* data = madeTable ? static_cast<const TComponent*>(madeTable) : madeQuery;
        ASSERT_TRUE(data) << qPrintable(name);
        EXPECT_EQ(made.CurrentDataSet, data) << qPrintable(name);
        EXPECT_EQ(
            form->FindComponent(TQRSubDetail::StaticClassName, QStringLiteral("Radky"))->Reference("DataSet"),
            data)
            << qPrintable(name) << ": the rows band is bound to the data object";
        // Every data-bound text of the shipped layout names its data object.
        for (const TQRDBText* text : layout->ComponentsOfType<TQRDBText>())
            EXPECT_TRUE(text->DataSet()) << qPrintable(name) << ": " << qPrintable(text->Name());
    }
    EXPECT_TRUE(Messages.empty());

    // The new-layout dialog lists exactly these types.
    ASSERT_TRUE(QFile::copy(data.filePath(QStringLiteral("Layoutor.xml")),
                            m_program.filePath(QStringLiteral("Layoutor.xml"))));
    std::vector<QString> listed = ReadReportTypeNames();
    // The list and the types collected from the layouts come in different orders, so both are
    // sorted. Repeated names still count: a type listed twice, or one missing from either side,
    // makes them differ.
    std::sort(listed.begin(), listed.end());
    std::sort(types.begin(), types.end());
    EXPECT_EQ(listed, types);
}
