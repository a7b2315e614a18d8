// The object model of layouts: lossless rewriting, typed views through the stored properties,
// references, unknown classes, zoom-free geometry, colours, fonts and the form's naming.
#include "platform/report/Bands.h"
#include "platform/report/DataObjects.h"
#include "platform/report/Elements.h"
#include "platform/report/LayoutForm.h"
#include "platform/report/ReportErrors.h"
#include "platform/report/TQuickRep.h"

#include "reportfixtures.h"

#include "common/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx::report;

namespace {

// Each call builds a form of its own, so a test may rename, destroy or edit components without
// touching another form of the same fixture. The caller owns the form, and component pointers
// taken from it are good no longer than it lives. While an earlier form of the same name is still
// open, the new one gets a suffixed name, as FormNamesAreUniqueAmongOpenForms shows.
std::unique_ptr<LayoutForm> fixtureForm(const QString& name)
{
    return LayoutForm::FromRecord(vx::test::layoutFixtureRecord(name));
}

// A missing component and one of another class both fail the cast and give null. The expectation
// records the failure with the name but does not end the test, so the null still reaches the
// caller.
template <typename T> T* named(const LayoutForm& form, const char* name)
{
    T* c = dynamic_cast<T*>(form.FindComponent(QString::fromLatin1(name)));
    EXPECT_TRUE(c) << name;
    return c;
}

// An exact, case-sensitive match, in stored order. The pointer leads into r.properties, so it is
// good only while the record lives and the list is unchanged. Null means the property was not
// written at all, which the reference tests rely on.
const Property* storedProperty(const ComponentRecord& r, const QByteArray& name)
{
    for (const Property& p : r.properties)
        if (p.name == name)
            return &p;
    return nullptr;
}

// The record of a component of the tree, found by name.
const ComponentRecord* recordNamed(const ComponentRecord& r, const QByteArray& name)
{
    // The record itself is tried before its children, depth first, so of two equal names the one
    // written earlier wins. The result points into the tree passed in.
    if (r.name == name)
        return &r;
    for (const ComponentRecord& c : r.children)
        if (const ComponentRecord* found = recordNamed(c, name))
            return found;
    return nullptr;
}

// Goes through the whole subtree, because nested records carry prefixes and positions of their
// own; one left set would make the encoded original differ from what the form writes.
void clearFlags(ComponentRecord& r)
{
    r.flags = 0;
    r.position = Value();
    for (ComponentRecord& c : r.children)
        clearFlags(c);
}

// The log lies in the working directory and is read afresh on each call, so counts taken before
// and after an action can be compared. Latin-1 turns each byte into one character, so decoding
// cannot fail and a search for ASCII text still works.
QString errorLogText()
{
    return QString::fromLatin1(vx::test::readFileBytes(QStringLiteral("error.log")));
}

} // namespace

TEST(LayoutModel, UnchangedLayoutsRewriteByteIdentically)
{
    for (const QString& name : vx::test::layoutFixtureNames()) {
        ComponentRecord original = vx::test::layoutFixtureRecord(name);
        // The form is built while the record still has its prefixes; clearFlags runs only after
        // ToRecord. Clearing earlier would hide a form that carried the prefixes through.
        auto form = LayoutForm::FromRecord(original);
        const QByteArray written = encodeResource(form->ToRecord());
        // Prefix bytes (inherited, inline, child position) are read but never written.
        clearFlags(original);
        EXPECT_EQ(written, encodeResource(original)) << qPrintable(name);
    }

    // Through files: the prepared-elsewhere layout, its unknown class noted once in error.log.
    QTemporaryDir dir;
    // Two different paths, so the last comparison sets the written file against an untouched
    // input.
    const QString in = dir.filePath("jinde.kpr"), out = dir.filePath("znovu.kpr");
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(vx::test::layoutFixtureBytes("jinde"));
    // Closing flushes the bytes to disk before ReadLayoutFile opens the same path.
    f.close();
    // The log may already hold this line from earlier work, so the test checks its growth by
    // exactly one and not the total.
    const qsizetype logBefore = errorLogText().count(QStringLiteral("Class TQRMemo not found"));
    auto form = ReadLayoutFile(in);
    ASSERT_TRUE(form);
    EXPECT_EQ(errorLogText().count(QStringLiteral("Class TQRMemo not found")), logBefore + 1);
    ASSERT_TRUE(WriteLayoutFile(out, *form));
    // Raw files are compared here without clearFlags, so this fixture must hold no prefix bytes
    // for the check to pass.
    EXPECT_EQ(vx::test::readFileBytes(out), vx::test::readFileBytes(in));
}

TEST(LayoutModel, UnknownClassesStayOpaqueAndAreNotedOnce)
{
    ComponentRecord root;
    root.className = "TSestava";
    root.name = "Cizi";
    // Two components share one unknown class, so the single entry expected in unknownClasses shows
    // that duplicates are folded together.
    for (const char* name : {"Prvni", "Druha"}) {
        ComponentRecord unknown;
        unknown.className = "TCiziTrida";
        unknown.name = name;
        unknown.properties.push_back(Property{"Barva", Value::identifier("clRed")});
        // The inner label is of a known class. That it cannot be found later shows that reading
        // stops at the unknown parent, and not that its own class was the obstacle.
        ComponentRecord inside;
        inside.className = "TQRLabel";
        inside.name = QByteArray("Uvnitr") + name;
        unknown.children.push_back(inside);
        root.children.push_back(unknown);
    }
    std::vector<QByteArray> unknownClasses;
    auto form = LayoutForm::FromRecord(root, &unknownClasses);
    EXPECT_EQ(unknownClasses, std::vector<QByteArray>{"TCiziTrida"});
    // A fatal check, because the next line indexes into the list. The count is two and not four:
    // the two inner labels are no components of the form.
    ASSERT_EQ(form->Components().size(), 2u) << "the labels inside stay part of the opaque records";
    EXPECT_TRUE(form->Components()[0]->IsOpaque());
    EXPECT_EQ(form->FindComponent(QStringLiteral("UvnitrPrvni")), nullptr);
    EXPECT_EQ(encodeResource(form->ToRecord()), encodeResource(root));

    // The prepared-elsewhere fixture: the memo is opaque, everything around it typed.
    auto jinde = fixtureForm("jinde");
    TComponent* memo = jinde->FindComponent(QStringLiteral("QRMemo1"));
    ASSERT_TRUE(memo);
    EXPECT_TRUE(memo->IsOpaque());
    EXPECT_EQ(jinde->FindComponent(QStringLiteral("QRLabelInside")), nullptr);
    EXPECT_TRUE(named<TQRSysData>(*jinde, "QRSysData1"));
    EXPECT_TRUE(named<TQRExpr>(*jinde, "QRExpr1"));
    EXPECT_TRUE(named<TQRChart>(*jinde, "QRChart1"));
    EXPECT_TRUE(named<TBarSeries>(*jinde, "Series1"));
}

TEST(LayoutModel, TypedViewsOfAnEditorLayout)
{
    auto form = fixtureForm("sestava");
    EXPECT_EQ(form->Name(), QStringLiteral("Sestava"));
    // The report of this fixture has no name, so it is looked up by its type; FindComponent has
    // nothing to search for.
    const auto reports = form->ComponentsOfType<TQuickRep>();
    ASSERT_EQ(reports.size(), 1u);
    TQuickRep* report = reports[0];
    EXPECT_TRUE(report->Name().isEmpty());
    EXPECT_EQ(report->Zoom(), 100);
    EXPECT_EQ(report->ReportTitle(), QStringLiteral("Seznam požadavků"));
    // The page is compared with default-constructed values, so a change to the defaults of
    // TPageValues shows up here as well as in newly made reports.
    EXPECT_EQ(report->Page(), TPageValues()) << "A4 with 10 mm margins";
    EXPECT_EQ(report->Orientation(), poPortrait);
    ASSERT_EQ(report->Bands().size(), 2u);
    EXPECT_EQ(report->Bands()[0]->BandType(), rbPageHeader);
    EXPECT_EQ(report->Children().size(), 8u) << "two bands and six marker labels";

    auto* table = named<TADOTable>(*form, "ADOTable1");
    EXPECT_EQ(table->TableName(), QStringLiteral("fa"));
    EXPECT_EQ(table->FindValue("TableName")->type, ValueType::WString);
    // A data object has no parent, unlike the report, whose parent is the form. The report reaches
    // the table by reference, not through the tree.
    EXPECT_EQ(table->Parent(), nullptr);
    EXPECT_EQ(report->DataSet(), table);

    auto* sub = named<TQRSubDetail>(*form, "Pozadavky");
    EXPECT_EQ(sub->DataSet(), table);
    EXPECT_EQ(sub->Master(), report) << "a sub-detail without master has its report";
    EXPECT_EQ(sub->BandType(), rbSubDetail);
    const TQRFrame frame = sub->Frame();
    EXPECT_EQ(frame.Color, clGray);
    EXPECT_TRUE(frame.DrawBottom);
    EXPECT_FALSE(frame.DrawTop);
    EXPECT_EQ(frame.Style, psDot);
    EXPECT_EQ(frame.Width, 2);

    auto* amount = named<TQRDBText>(*form, "QRDBText2");
    EXPECT_EQ(amount->DataSet(), table);
    EXPECT_EQ(amount->DataField(), QStringLiteral("hmotnost"));
    EXPECT_EQ(amount->Mask(), QStringLiteral("#,##0.00"));
    EXPECT_EQ(amount->Alignment(), taRightJustify);
    EXPECT_FALSE(amount->AutoSize());
    EXPECT_TRUE(amount->Transparent());

    auto* shape = named<TQRShape>(*form, "QRShape1");
    EXPECT_EQ(shape->Shape(), qrsCircle);
    // The outer parentheses keep the commas of the braced value from being taken as separators of
    // macro arguments.
    EXPECT_EQ(shape->Pen(), (TPen{clNavy, psDash, 2}));
    EXPECT_EQ(shape->Brush(), TBrush());

    auto* title = named<TQRLabel>(*form, "QRLabel1");
    EXPECT_EQ(title->Caption(), QStringLiteral("Seznam požadavků – [:DatumOd:]"));
    EXPECT_EQ(named<TQRLabel>(*form, "Agenda")->Caption(), QStringLiteral("4"));
    EXPECT_FALSE(named<TQRLabel>(*form, "Agenda")->Visible());
}

TEST(LayoutModel, FontsFollowTheirParentsUntilSet)
{
    auto form = fixtureForm("sestava");
    auto* title = named<TQRLabel>(*form, "QRLabel1");
    const TFont own = title->Font();
    EXPECT_EQ(own.Name, QStringLiteral("Arial"));
    EXPECT_EQ(own.Height, -16);
    // A negative height counts pixels at 96 dpi, and a point is 1/72 inch: 16 * 72 / 96 = 12
    // points.
    EXPECT_EQ(own.Size(), 12);
    EXPECT_EQ(own.Color, clNavy);
    EXPECT_TRUE(own.Bold);
    EXPECT_TRUE(own.Underline);
    EXPECT_FALSE(own.Italic);
    EXPECT_EQ(own.Charset, 238);

    auto* text = named<TQRDBText>(*form, "QRDBText1");
    EXPECT_TRUE(text->ParentFont());
    // The text has ParentFont set, so Font() answers with the font of a parent, here the report's,
    // and not with one of its own.
    const TFont inherited = text->Font();
    EXPECT_EQ(inherited.Name, QStringLiteral("Arial"));
    EXPECT_EQ(inherited.Height, -13) << "the report's font";

    TFont bigger = inherited;
    // 10 points are 10 * 96 / 72 = 13.33 pixels, kept as -13, the height the font already had. The
    // 14 points set next give a height that does differ from the inherited one.
    bigger.SetSize(10);
    EXPECT_EQ(bigger.Height, -13);
    bigger.SetSize(14);
    bigger.Italic = true;
    // Storing a font of its own switches ParentFont off; if it stayed on, the parent's font would
    // still be the one returned.
    text->SetFont(bigger);
    EXPECT_FALSE(text->ParentFont());
    EXPECT_EQ(text->Font(), bigger);
    // The font is stored in parts under dotted names. The charset, 238 as a number, is written as
    // its identifier, and the style set lists just the flags that are on.
    EXPECT_EQ(text->IdentifierProperty("Font.Charset"), QByteArray("EASTEUROPE_CHARSET"));
    EXPECT_EQ(text->SetProperty("Font.Style"), std::vector<QByteArray>{"fsItalic"});
}

TEST(LayoutModel, ReferencesResolveAfterTheWholeTreeAndFollowRenames)
{
    auto form = fixtureForm("jinde");
    auto* report = named<TQuickRep>(*form, "QuickRep1");
    auto* group = named<TQRGroup>(*form, "QRGroup1");
    auto* footer = named<TQRBand>(*form, "Souhrn");
    auto* query = named<TADODataSet>(*form, "ADODataSet1");
    auto* source = named<TDataSource>(*form, "DataSource1");
    // The group's record precedes that of its footer, so the name cannot be resolved while the
    // group is being read; references are settled once the whole tree exists.
    EXPECT_EQ(group->FooterBand(), footer) << "named before it was read";
    EXPECT_EQ(group->Master(), report);
    EXPECT_EQ(named<TQRChildBand>(*form, "QRChildBand1")->ParentBand(), group);
    EXPECT_EQ(named<TBarSeries>(*form, "Series1")->DataSource(), source);
    EXPECT_EQ(source->DataSet(), query);
    EXPECT_EQ(report->DataSet(), query);
    EXPECT_EQ(
        query->CommandText(),
        QStringLiteral("select spz, sum(hmotnost) as hmotnost from jizdy where řidič = :ridic group by spz"));
    EXPECT_EQ(named<TQRStringsBand>(*form, "QRStringsBand1")->Items(),
              (QStringList{"Poznámka první", "Poznámka druhá", "Poznámka třetí"}));
    EXPECT_EQ(named<TQRSysData>(*form, "QRSysData1")->Data(), qrsPageNumber);
    EXPECT_EQ(named<TQRSysData>(*form, "QRSysData1")->Text(), QStringLiteral("Strana "));
    EXPECT_EQ(named<TQRExpr>(*form, "QRExpr1")->Expression(), QStringLiteral("'Vozidel: ' + STR(COUNT)"));
    // Picture data begins with the class name behind a length byte: 1 + 7 bytes for TBitmap, then
    // four more bytes. The picture itself therefore starts at offset 12, with the BM signature of
    // a bitmap file.
    const QByteArray bitmap = named<TQRImage>(*form, "Mapa")->PictureData();
    EXPECT_TRUE(bitmap.startsWith("\x07TBitmap"));
    EXPECT_EQ(bitmap.mid(12, 2), QByteArray("BM"));
    EXPECT_TRUE(named<TQRImage>(*form, "Logo")->PictureData().startsWith("\x0aTJPEGImage"));

    // A renamed target is written under its new name.
    ASSERT_TRUE(footer->SetName(QStringLiteral("Paticka")));
    EXPECT_FALSE(footer->SetName(QStringLiteral("qrgroup1"))) << "taken, whatever the case";
    // A name may not begin with a digit. Both refused calls leave the band named Paticka, as the
    // record written next shows.
    EXPECT_FALSE(footer->SetName(QStringLiteral("2band")));
    ComponentRecord written = form->ToRecord();
    EXPECT_EQ(storedProperty(*recordNamed(written, "QRGroup1"), "FooterBand")->value,
              Value::identifier("Paticka"));

    // A destroyed target leaves no reference behind.
    form->DestroyComponent(query);
    EXPECT_EQ(source->DataSet(), nullptr);
    EXPECT_EQ(report->DataSet(), nullptr);
    EXPECT_EQ(named<TQRDBText>(*form, "QRDBText1")->DataSet(), nullptr);
    // ToRecord gives a snapshot, so it has to be taken again after the change. An emptied
    // reference is left out of the record altogether, not written with an empty name.
    written = form->ToRecord();
    EXPECT_FALSE(storedProperty(*recordNamed(written, "DataSource1"), "DataSet"));
    EXPECT_FALSE(storedProperty(*recordNamed(written, "QuickRep1"), "DataSet"));
    EXPECT_FALSE(recordNamed(written, "ADODataSet1"));

    // Destroying a band destroys what lies on it.
    form->DestroyComponent(group);
    // The text lay on the group and went with it, which is why its data set had to be checked
    // before this step. The child band merely referred to the group, so it survives with an empty
    // ParentBand.
    EXPECT_EQ(form->FindComponent(QStringLiteral("QRDBText1")), nullptr);
    EXPECT_EQ(named<TQRChildBand>(*form, "QRChildBand1")->ParentBand(), nullptr);
}

TEST(LayoutModel, UnnamedTargetsAreNotWritten)
{
    auto form = fixtureForm("sestava");
    TQuickRep* report = form->ComponentsOfType<TQuickRep>()[0];
    auto* sub = named<TQRSubDetail>(*form, "Pozadavky");
    // The reference is held to the component itself, not to a name. It works at once although the
    // report is unnamed, and there is simply nothing yet that could be written for it.
    sub->SetMaster(report);
    EXPECT_EQ(sub->Master(), report);
    EXPECT_FALSE(sub->HasProperty("Master")) << "the report has no name";
    ComponentRecord written = form->ToRecord();
    EXPECT_FALSE(storedProperty(*recordNamed(written, "Pozadavky"), "Master"));

    // Read back, the master is empty again, and the band's report stands in.
    auto again = LayoutForm::FromRecord(written);
    // Master() falls back to the report when nothing is set, so it cannot tell an empty reference
    // from one to the report. Reference() returns what is really held.
    EXPECT_EQ(named<TQRSubDetail>(*again, "Pozadavky")->Reference("Master"), nullptr);
    EXPECT_EQ(named<TQRSubDetail>(*again, "Pozadavky")->Master(), again->ComponentsOfType<TQuickRep>()[0]);

    // Once the report has a name, the reference is written under it.
    ASSERT_TRUE(report->SetName(QStringLiteral("QuickRep1")));
    written = form->ToRecord();
    EXPECT_EQ(storedProperty(*recordNamed(written, "Pozadavky"), "Master")->value,
              Value::identifier("QuickRep1"));

    // A reference to a name the layout does not hold stays as it was stored.
    sub->SetValue("HeaderBand", Value::identifier("Nikde"));
    auto third = LayoutForm::FromRecord(form->ToRecord());
    auto* sub3 = named<TQRSubDetail>(*third, "Pozadavky");
    EXPECT_EQ(sub3->HeaderBand(), nullptr);
    EXPECT_EQ(sub3->IdentifierProperty("HeaderBand"), QByteArray("Nikde"));
    // The temporary record lives until the whole comparison is done, so the pointers into it hold
    // that long.
    EXPECT_EQ(storedProperty(*recordNamed(third->ToRecord(), "Pozadavky"), "HeaderBand")->value,
              Value::identifier("Nikde"));

    // A component of another form is no target.
    auto other = fixtureForm("sestava");
    // Both forms hold an ADOTable1, so the component's form decides here and not its name. The
    // earlier reference to this form's own table is dropped as well, and the property goes with
    // it.
    sub->SetDataSet(named<TADOTable>(*other, "ADOTable1"));
    EXPECT_EQ(sub->DataSet(), nullptr);
    EXPECT_FALSE(sub->HasProperty("DataSet"));
}

TEST(LayoutModel, GeometryIsKeptFreeOfTheZoom)
{
    auto form = fixtureForm("sestava");
    TQuickRep* report = form->ComponentsOfType<TQuickRep>()[0];
    auto* title = named<TQRLabel>(*form, "QRLabel1");
    auto* text = named<TQRDBText>(*form, "QRDBText1");
    auto* band = named<TQRSubDetail>(*form, "Pozadavky");
    EXPECT_EQ(title->BoundsAt96Dpi(), QRect(10, 10, 200, 20));
    // Bounds are in tenths of a millimetre: 200 pixels at 96 dpi are 200 * 254 / 96 = 529.1667.
    EXPECT_NEAR(title->Bounds().width(), 529.1666666, 1e-6);
    EXPECT_EQ(text->BoundsAt96Dpi(), QRect(10, 4, 300, 16)) << "from its pixels at 100 %";
    EXPECT_EQ(band->BoundsAt96Dpi().height(), 24);

    ASSERT_TRUE(report->SetZoom(200));
    // The zoom must lie above 0 and below 301. A refused value changes nothing, so the zoom stays
    // at 200.
    EXPECT_FALSE(report->SetZoom(301));
    EXPECT_FALSE(report->SetZoom(0));
    EXPECT_EQ(report->Zoom(), 200);
    EXPECT_EQ(title->BoundsAt96Dpi(), QRect(10, 10, 200, 20)) << "the stored zoom-free bounds hold";
    // This text has no zoom-free bounds stored, so its pixels are read by the current zoom: at 200
    // % each number is halved, 300 to 150 and 16 to 8. The title has stored bounds and does not
    // move.
    EXPECT_EQ(text->BoundsAt96Dpi(), QRect(5, 2, 150, 8)) << "pixels at 200 %";

    // Setting pixels at 200 % also stores the zoom-free size: 600 / 2 = 300 pixels at 96 dpi, and
    // 300 * 254 / 96 = 793.75 tenths of a millimetre. The list runs height, left, top, width.
    text->SetPixelBounds(QRect(20, 8, 600, 32));
    EXPECT_EQ(text->PixelBounds(), QRect(20, 8, 600, 32));
    EXPECT_EQ(text->BoundsAt96Dpi(), QRect(10, 4, 300, 16));
    const std::vector<double> size = text->NumberListProperty("Size.Values");
    ASSERT_EQ(size.size(), 4u);
    EXPECT_NEAR(size[0], 42.3333333, 1e-6); // height
    EXPECT_NEAR(size[1], 26.4583333, 1e-6); // left
    EXPECT_NEAR(size[2], 10.5833333, 1e-6); // top
    EXPECT_NEAR(size[3], 793.75, 1e-6);     // width
    // For a band the list has no left or top. The size again loses the zoom: 1436 / 2 = 718 and 96
    // / 2 = 48.
    band->SetPixelBounds(QRect(76, 156, 1436, 96));
    EXPECT_EQ(band->NumberListProperty("Size.Values").size(), 2u) << "bands keep height and width";
    EXPECT_EQ(band->BoundsAt96Dpi().size(), QSize(718, 48));
}

TEST(LayoutModel, ColoursByTheirLowBitsAndNames)
{
    struct Row {
        TColor value;
        QColor shown;
    };
    // The lowest byte is red, then green, then blue: 0x000080FF has red 0xFF = 255, green 0x80 =
    // 128 and blue 0. An invalid QColor is expected where the value names no colour, which is not
    // the same as black.
    const Row rows[] = {
        {clNavy, QColor(0, 0, 128)},
        {0x00F0F0F0, QColor(240, 240, 240)},
        {0x000080FF, QColor(255, 128, 0)},
        {0x02FF0000, QColor(0, 0, 255)}, // palette-relative
        {clBtnFace, QColor(240, 240, 240)},
        {clWindowText, QColor(0, 0, 0)},
        {clWindow, QColor(255, 255, 255)},
        {clNone, QColor()},
        {clDefault, QColor()},
        {0x01000005, QColor()}, // a palette index: no colour of its own
    };
    for (const Row& r : rows)
        EXPECT_EQ(toQColor(r.value), r.shown) << std::hex << r.value;
    // Names are matched whatever their case. clLtGray is a second name for clSilver, so a colour
    // read by it is written back as clSilver; an unknown name gives no value.
    EXPECT_EQ(colorFromIdent("clNavy"), clNavy);
    EXPECT_EQ(colorFromIdent("CLBTNFACE"), clBtnFace);
    EXPECT_EQ(colorFromIdent("clLtGray"), clSilver);
    EXPECT_FALSE(colorFromIdent("clKhaki").has_value());
    EXPECT_EQ(colorToIdent(clSilver), QByteArray("clSilver"));
    EXPECT_TRUE(colorToIdent(0x123456).isEmpty());
    EXPECT_EQ(fromQColor(QColor(255, 128, 0)), 0x000080FF);

    auto form = fixtureForm("sestava");
    auto* band = named<TQRSubDetail>(*form, "Pozadavky");
    // 15790320 is 0xF0F0F0, a colour stored as a plain number.
    EXPECT_EQ(band->Color(), 15790320);
    // A colour with a name is stored as its identifier, one without a name as a number; the pair
    // of calls goes through both ways.
    band->SetColor(clYellow);
    EXPECT_EQ(*band->FindValue("Color"), Value::identifier("clYellow"));
    band->SetColor(0x00ABCDEF);
    EXPECT_EQ(band->FindValue("Color")->toInteger(), 0x00ABCDEF);
    EXPECT_EQ(form->Color(), clBtnFace);
}

TEST(LayoutModel, ChangingOnePropertyKeepsEverythingElse)
{
    const ComponentRecord original = vx::test::layoutFixtureRecord("sestava");
    auto form = LayoutForm::FromRecord(original);
    auto* title = named<TQRLabel>(*form, "QRLabel1");
    // Each setter is given the value already held. A setter that stored it anew might pick another
    // encoding for an equal value, and the bytes would then differ.
    title->SetCaption(title->Caption());
    title->SetIntegerProperty("Left", 10);
    title->SetFont(title->Font());
    EXPECT_EQ(encodeResource(form->ToRecord()), encodeResource(original)) << "equal values keep their bytes";

    title->SetCaption(QStringLiteral("Jiný nadpis"));
    ComponentRecord changed = form->ToRecord();
    const ComponentRecord* before = recordNamed(original, "QRLabel1");
    const ComponentRecord* after = recordNamed(changed, "QRLabel1");
    // Fatal, because the loop indexes both lists by the same position. Equal sizes and names at
    // each index also show that no property moved.
    ASSERT_EQ(after->properties.size(), before->properties.size());
    for (std::size_t i = 0; i < after->properties.size(); ++i) {
        EXPECT_EQ(after->properties[i].name, before->properties[i].name);
        if (after->properties[i].name != "Caption") {
            EXPECT_EQ(after->properties[i].value, before->properties[i].value)
                << after->properties[i].name.constData();
        }
    }
    EXPECT_EQ(storedProperty(*after, "Caption")->value.toText(), QStringLiteral("Jiný nadpis"));

    // A new property takes its place in the writing order.
    title->SetBooleanProperty("AutoStretch", true);
    changed = form->ToRecord();
    // Assigning to changed replaced the records that after pointed into, so it has to be looked up
    // again.
    after = recordNamed(changed, "QRLabel1");
    // The new property is not appended: it lands at index 5, directly behind AutoSize, and what
    // followed moves on by one.
    EXPECT_EQ(after->properties[4].name, QByteArray("AutoSize"));
    EXPECT_EQ(after->properties[5].name, QByteArray("AutoStretch"));
}

TEST(LayoutModel, MadeComponentsTakeTheirPlaceInTheTree)
{
    LayoutForm form("TSestava", QStringLiteral("Nova"));
    QString error;
    // Data objects are made with no parent, controls with the form or another control. The form
    // owns them, and Create hands back a plain pointer.
    auto* table = form.Create<TADOTable>(nullptr, QStringLiteral("ADOTable1"), &error);
    ASSERT_TRUE(table) << qPrintable(error);
    table->SetTableName(QStringLiteral("fapol"));
    EXPECT_EQ(table->FindValue("TableName")->type, ValueType::WString);
    auto* report = form.Create<TQuickRep>(&form);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Page(), TPageValues());
    EXPECT_EQ(report->Zoom(), 100);
    EXPECT_EQ(report->Font().Name, QStringLiteral("Arial"));
    auto* band = form.Create<TQRBand>(report, QStringLiteral("Detail"));
    auto* label = form.Create<TQRLabel>(band, QStringLiteral("QRLabel1"));
    ASSERT_TRUE(band && label);
    EXPECT_EQ(label->Parent(), band);
    EXPECT_EQ(band->Report(), report);

    // Names are compared across the whole form and whatever their case, so a label on a band
    // collides with a table that has no parent. A refusal gives null and fills in the error.
    EXPECT_FALSE(form.Create<TQRLabel>(band, QStringLiteral("adotable1"), &error));
    EXPECT_EQ(error, QStringLiteral("A component named adotable1 already exists"));
    EXPECT_FALSE(form.Create<TQRLabel>(band, QStringLiteral("1abc"), &error));
    EXPECT_EQ(error, QStringLiteral("'1abc' is not a valid component name"));
    EXPECT_FALSE(form.CreateComponent("TFoo", band, QString(), &error));
    EXPECT_EQ(error, QStringLiteral("Class TFoo not found"));

    // Controls on the form come before its data objects, whatever the order they were made in.
    const ComponentRecord written = form.ToRecord();
    ASSERT_EQ(written.children.size(), 2u);
    EXPECT_EQ(written.children[0].className, QByteArray("TQuickRep"));
    EXPECT_EQ(written.children[1].name, QByteArray("ADOTable1"));
    EXPECT_EQ(written.children[0].children[0].children[0].name, QByteArray("QRLabel1"));
    // The table, the report, the band and the label: the three refused calls left nothing behind.
    EXPECT_EQ(form.Components().size(), 4u);

    form.MoveComponent(label, report);
    EXPECT_EQ(label->Parent(), report);
    EXPECT_TRUE(band->Children().empty());
    // The label lies on the report by now, so this move would close a loop in the tree. It is
    // ignored without an error, and the report keeps its parent.
    form.MoveComponent(report, label);
    EXPECT_EQ(report->Parent(), &form) << "not into its own subtree";
}

TEST(LayoutModel, FormNamesAreUniqueAmongOpenForms)
{
    auto first = fixtureForm("sestava");
    auto second = fixtureForm("sestava");
    // This name differs from the first only in case, which still counts as taken. _1 belongs to
    // the second form, so it gets _2 and keeps its own spelling.
    auto third = std::make_unique<LayoutForm>("TSestava", QStringLiteral("sestava"));
    EXPECT_EQ(first->Name(), QStringLiteral("Sestava"));
    EXPECT_EQ(second->Name(), QStringLiteral("Sestava_1"));
    EXPECT_EQ(third->Name(), QStringLiteral("sestava_2"));
    EXPECT_EQ(second->ToRecord().name, QByteArray("Sestava_1"));
    // Destroying a form frees its name. The temporary form on the next line takes it and gives it
    // up again at the end of that statement.
    first.reset();
    EXPECT_EQ(fixtureForm("sestava")->Name(), QStringLiteral("Sestava"));
    // The second form still holds Sestava_1, so the whole name is taken and gets a suffix of its
    // own; the existing _1 is not counted up.
    EXPECT_EQ(LayoutForm::UniqueFormName(QStringLiteral("SESTAVA_1")), QStringLiteral("SESTAVA_1_1"));
}

TEST(LayoutModel, IntegersAsTheClassLibraryConvertsThem)
{
    struct Row {
        const char* text;
        std::optional<int> value;
    };
    // $ and 0x introduce hexadecimal: $1F is 1 * 16 + 15 = 31. Hexadecimal digits fill the 32 bits
    // as they are, so $FFFFFFFF is -1, while decimal 2147483648, one above the largest int, is
    // refused. Spaces around a number are accepted, spaces inside it are not.
    const Row rows[] = {{"12", 12},
                        {" -7 ", -7},
                        {"+3", 3},
                        {"$1F", 31},
                        {"0x10", 16},
                        {"2147483647", 2147483647},
                        {"-2147483648", INT32_MIN},
                        {"$FFFFFFFF", -1},
                        {"2147483648", std::nullopt},
                        {"x", std::nullopt},
                        {"", std::nullopt},
                        {"1 2", std::nullopt},
                        {"1.5", std::nullopt}};
    for (const Row& r : rows)
        EXPECT_EQ(textToInteger(QString::fromLatin1(r.text)), r.value) << r.text;
    EXPECT_EQ(invalidIntegerMessage(QStringLiteral("x")), QStringLiteral("'x' is not a valid integer value"));
}
