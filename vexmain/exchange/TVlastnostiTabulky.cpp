/*
 * Edits one table pair of an exchange definition, a row of imextab: its two tables, its link to a
 * parent pair and its two synchronization fields. Execute keeps the connections and keys, fills
 * the table lists and calls ShowPair, which reads the row and selects its values. Column lists
 * depend on the chosen tables, so a table is always selected before its columns are filled, and
 * filled before one is selected. PairAsRead keeps the row as it was read, and PostPair stores
 * through it, so a save can be refused and the dialog shown afresh.
 */
#include "vexmain/exchange/TVlastnostiTabulky.h"

#include "vexmain/database/TDBStructure.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/ui/TDropDownComboBox.h"
#include "vexmain/engine/ui/engineuidata.h"
#include "vexmain/exchange/dialogrows.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/shell/wizardlook.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <optional>

using vx::engineui::TEditDataSet;
using vx::exchange::MakeDropDownList;
using vx::exchange::MakeLabel;

// Offered in place of a catalog when the source is a known one. The texts are stored in odtabulka
// as they stand here.
const QStringList TVlastnostiTabulky::KnownSourceTables = {
    QStringLiteral("Vfaktury"), QStringLiteral("Pfaktury"), QStringLiteral("PFaktPol"),
    QStringLiteral("VFaktPol"), QStringLiteral("ObSezObj"), QStringLiteral("ObPolObj"),
};

namespace {

// The row is read, edited, inserted and posted under this one name, so reading another pair
// replaces what the name refers to.
const QString PairHandle = QStringLiteral("Open");

// One catalog question: a data hub of its own, reporting in message boxes, with the catalog of
// the connection text open until the question is answered.
class TCatalogQuestion {
public:
    explicit TCatalogQuestion(const QString& connection) : Hub(1)
    {
        // The checks run left to right, so a missing DBStructure is never called. When Open stays
        // false, the questions below give an empty list or -1 without touching the catalog.
        Open = !connection.isEmpty() && Hub.DBStructure && Hub.DBStructure->OpenCatalog(connection) == 1;
    }
    ~TCatalogQuestion()
    {
        // Only a catalog that was opened is ended. With Open false, DBStructure may be null.
        if (Open)
            Hub.DBStructure->OpenCatalog(QString());
    }
    // Each object ends its own catalog in the destructor, so it must not be copied.
    TCatalogQuestion(const TCatalogQuestion&) = delete;
    TCatalogQuestion& operator=(const TCatalogQuestion&) = delete;

    QStringList Tables()
    {
        QStringList names;
        const int count = Open ? Hub.DBStructure->GetTablesCount() : 0;
        for (int i = 0; i < count; ++i)
            names << Hub.DBStructure->GetTableName(i);
        return names;
    }
    int TableIndex(const QString& table)
    {
        // Both names are compared in upper case, so "fapol" finds "FaPol".
        const QString wanted = table.toUpper();
        const int count = Open ? Hub.DBStructure->GetTablesCount() : 0;
        for (int i = 0; i < count; ++i)
            if (Hub.DBStructure->GetTableName(i).toUpper() == wanted)
                return i;
        // Columns accepts this value and answers it with an empty list, so callers can pass it on
        // unchecked.
        return -1;
    }
    QStringList Columns(int tableIndex)
    {
        QStringList names;
        const int count = Open && tableIndex >= 0 ? Hub.DBStructure->GetColumnCount(tableIndex) : 0;
        for (int i = 0; i < count; ++i)
            names << Hub.DBStructure->GetColumnName(tableIndex, i);
        return names;
    }

private:
    TDataVexlor Hub;
    bool Open = false;
};

// The stored pair of the key.
struct TPairRow {
    QString odtabulka, dotabulka, propojeni, sod, sdo;
    int idklic = 0;
};

// The pair of the key; its row kept in asRead when one is given.
std::optional<TPairRow> ReadPair(int key, TRecordAsRead* asRead = nullptr)
{
    // Stays empty when the key is not positive or no row has it. Callers use that to tell a new
    // pair from a stored one.
    std::optional<TPairRow> pair;
    // Cleared before the key is tested, so a new pair never keeps the values of the one read
    // earlier.
    if (asRead)
        asRead->Clear();
    if (key <= 0)
        return pair;
    vx::exchange::ForEachRow(
        PairHandle, QStringLiteral("select * from imextab where klic=:klic"), {{QStringLiteral("klic"), key}},
        [&] {
            // Only the first row counts, and later ones must not overwrite it.
            if (pair)
                return;
            // The row is kept while it is still the current one of the data set.
            if (asRead)
                asRead->Keep(PairHandle);
            using vx::exchange::FieldText;
            pair = TPairRow{FieldText(PairHandle, "odtabulka"), FieldText(PairHandle, "dotabulka"),
                            FieldText(PairHandle, "propojeni"), FieldText(PairHandle, "sod"),
                            FieldText(PairHandle, "sdo"),       FieldText(PairHandle, "idklic").toInt()};
            TRecordAsRead::Release(PairHandle);
        });
    return pair;
}

// The source table of the pair's parent row; empty when the pair has none.
QString ParentTableOf(const std::optional<TPairRow>& pair)
{
    if (!pair || pair->idklic <= 0)
        return {};
    // The parent is read without a record to keep, so the values held for the edited pair are not
    // replaced by those of its parent.
    const std::optional<TPairRow> parent = ReadPair(pair->idklic);
    return parent ? parent->odtabulka : QString();
}

} // namespace

TVlastnostiTabulky::TVlastnostiTabulky(QWidget* Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("VlastnostiTabulky"));
    setWindowTitle(QStringLiteral("Vlastnosti tabulky"));
    SetHelpContext(this, HelpExchangeTables);
    const TWizardFrame frame = BuildWizardFrame(this, QStringLiteral("Nastavení tabulky"));
    Panel2 = frame.Panel2;
    Image1 = frame.Image1;
    Label1 = frame.Label1;
    Button2 = frame.Button2;
    Button1 = frame.Button1;
    ShowMainWindowPicture(Image1);

    Label2 = MakeLabel(this, "Label2", QStringLiteral("Zdrojová tabulky"));
    Label3 = MakeLabel(this, "Label3", QStringLiteral("Cílová tabulka"));
    Label6 = MakeLabel(this, "Label6", QStringLiteral("-->"));
    Label4 = MakeLabel(this, "Label4", QStringLiteral("Rodičovská tabulka"));
    Label5 = MakeLabel(this, "Label5", QStringLiteral("Definice relace"));
    Label7 = MakeLabel(this, "Label7", QStringLiteral("Synchronizaci provést pomocí polí"));
    ComboBox2 = MakeDropDownList(this, "ComboBox2");
    ComboBox5 = MakeDropDownList(this, "ComboBox5");
    ComboBox1 = MakeDropDownList(this, "ComboBox1");
    ComboBox3 = MakeDropDownList(this, "ComboBox3");
    ComboBox6 = MakeDropDownList(this, "ComboBox6");
    ComboBox4 = MakeDropDownList(this, "ComboBox4");
    ComboBox7 = MakeDropDownList(this, "ComboBox7");
    ComboBox8 = MakeDropDownList(this, "ComboBox8");
    // The only operation offered. Adding it to an empty box selects it, so the choice is cleared
    // again and ShowPair makes it.
    ComboBox6->addItem(QStringLiteral("="));
    ComboBox6->setCurrentIndex(-1);
    ComboBox6->setFixedWidth(48);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->addWidget(Label2, 0, 0);
    grid->addWidget(Label3, 0, 2);
    grid->addWidget(ComboBox2, 1, 0);
    grid->addWidget(Label6, 1, 1, Qt::AlignCenter);
    grid->addWidget(ComboBox5, 1, 2);
    grid->addWidget(Label4, 2, 0);
    grid->addWidget(ComboBox1, 3, 0);
    grid->addWidget(Label5, 4, 0);
    grid->addWidget(ComboBox3, 5, 0);
    grid->addWidget(ComboBox6, 5, 1);
    grid->addWidget(ComboBox4, 5, 2);
    grid->addWidget(Label7, 6, 0, 1, 3);
    grid->addWidget(ComboBox7, 7, 0);
    grid->addWidget(ComboBox8, 7, 2);
    frame.Content->addLayout(grid);
    frame.Content->addStretch(1);

    // Only a choice of the user refills the dependent lists.
    connect(ComboBox1, &QComboBox::activated, this, &TVlastnostiTabulky::ComboBox1Change);
    connect(ComboBox2, &QComboBox::activated, this, &TVlastnostiTabulky::ComboBox2Change);
    connect(ComboBox5, &QComboBox::activated, this, &TVlastnostiTabulky::ComboBox5Change);
    connect(Button2, &QPushButton::clicked, this, &TVlastnostiTabulky::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TVlastnostiTabulky::Button1Click);
}

TVlastnostiTabulky::~TVlastnostiTabulky() = default;

void TVlastnostiTabulky::FillTableList(QComboBox* combo, const QString& connection, int knownSource)
{
    // Known sources have a fixed list and need no connection at all.
    if (knownSource != 0) {
        combo->addItems(KnownSourceTables);
    } else {
        TCatalogQuestion catalog(connection);
        combo->addItems(catalog.Tables());
    }
    // Adding entries to an empty box selects the first one. The reset makes "nothing chosen" the
    // starting state.
    combo->setCurrentIndex(-1);
}

int TVlastnostiTabulky::FindTableIndex(const QString& connection, const QString& table)
{
    // The catalog is open only during this call. The result is the table's position in it, or -1.
    TCatalogQuestion catalog(connection);
    return catalog.TableIndex(table);
}

void TVlastnostiTabulky::FillColumnList(QComboBox* combo, const QString& connection, const QString& table)
{
    // No table is chosen: no catalog can name its columns.
    if (table.isEmpty())
        return;
    TCatalogQuestion catalog(connection);
    // Filling an empty box would select its first entry, so the index from before is put back.
    const int selected = combo->currentIndex();
    // The index is valid only within the catalog that gave it, so both questions go to the same
    // object. An unknown table gives -1 and adds no columns.
    combo->addItems(catalog.Columns(catalog.TableIndex(table)));
    combo->setCurrentIndex(selected);
}

void TVlastnostiTabulky::SelectComboItem(QComboBox* combo, const QString& text)
{
    // The match is exact. Without one the current choice stays as it was, and with duplicates the
    // last one wins.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == text)
            combo->setCurrentIndex(i);
}

void TVlastnostiTabulky::FillSourceColumns(QComboBox* combo, const QString& table, bool emptyFirst)
{
    // Whatever was chosen before is dropped, so a caller that wants a stored field shown must
    // select it afterwards.
    combo->clear();
    // The blank entry lets the user take back a choice, which a list without free text would not
    // allow otherwise.
    if (emptyFirst)
        combo->addItem(QString());
    // Known sources come without a catalog, so their lists get no columns and hold at most the
    // blank entry.
    if (KnownSource == 0)
        FillColumnList(combo, SourceConnection, table);
    combo->setCurrentIndex(-1);
}

void TVlastnostiTabulky::FillTargetColumns(QComboBox* combo, const QString& table)
{
    combo->clear();
    combo->addItem(QString());
    // The target is read from its catalog for known sources as well, since only the source side
    // can be a known one.
    FillColumnList(combo, TargetConnection, table);
    combo->setCurrentIndex(-1);
}

void TVlastnostiTabulky::Execute(const QString& sourceConnection, const QString& targetPath,
                                 int definitionKey, int knownSource, const QString& parentSourceTable,
                                 int parentKey, int pairKey)
{
    SourceConnection = sourceConnection;
    // The target comes as a path, while the catalog questions need a connection text.
    TargetConnection = TInOutManager::BuildConnectionString(targetPath);
    DefinitionKey = definitionKey;
    KnownSource = knownSource;
    ParentKey = parentKey;
    PairKey = pairKey;
    ParentSourceTable = parentSourceTable;

    // A top-level pair has no parent and no link.
    const bool child = !parentSourceTable.isEmpty();
    // The list needs one common type, as labels and boxes share only QWidget as a base.
    for (QWidget* control : {static_cast<QWidget*>(Label4), static_cast<QWidget*>(Label5),
                             static_cast<QWidget*>(ComboBox1), static_cast<QWidget*>(ComboBox3),
                             static_cast<QWidget*>(ComboBox4), static_cast<QWidget*>(ComboBox6)})
        control->setVisible(child);
    for (QComboBox* combo : {ComboBox3, ComboBox4, ComboBox6})
        combo->setEnabled(child);

    // One catalog question gives both source lists.
    for (QComboBox* combo : {ComboBox1, ComboBox2, ComboBox5, ComboBox7, ComboBox8})
        combo->clear();
    // The boxes were emptied just before, so running Execute again does not append a second set of
    // tables.
    FillTableList(ComboBox2, SourceConnection, KnownSource);
    for (int i = 0; i < ComboBox2->count(); ++i)
        ComboBox1->addItem(ComboBox2->itemText(i));
    // The copied names selected the first table. Left so, it would look like a chosen parent.
    ComboBox1->setCurrentIndex(-1);
    FillTableList(ComboBox5, TargetConnection, 0);
    // Comes last, because a stored table can be selected only once it is in the list.
    ShowPair();
}

void TVlastnostiTabulky::ShowPair()
{
    // Without a definition nothing is read, and all choices stay empty.
    if (DefinitionKey == 0)
        return;
    // Also renews PairAsRead, so a later save is compared with the row shown from here on.
    const std::optional<TPairRow> pair = ReadPair(PairKey, &PairAsRead);
    const QString parentTable = ParentTableOf(pair);
    if (pair) {
        SelectComboItem(ComboBox2, pair->odtabulka);
        SelectComboItem(ComboBox5, pair->dotabulka);
        SelectComboItem(ComboBox1, parentTable);
    }
    // The parent given by the caller takes over for the column lists below. If it is empty or not
    // in the list, the choice made above stays.
    SelectComboItem(ComboBox1, ParentSourceTable);
    // Choosing a table in code does not emit activated, so the dependent lists are filled here and
    // not by the change handlers.
    FillSourceColumns(ComboBox4, ComboBox2->currentText(), false);
    FillSourceColumns(ComboBox3, ComboBox1->currentText(), false);

    // The link "parent field=field": split at its first "="; without one, the whole text is
    // this table's field.
    const QString link = pair ? pair->propojeni : QString();
    // For "ID=IDFA" the position is 2, which gives "ID" for the parent and "IDFA" for this table.
    // "A=B=C" gives "A" and "B=C". For "IDFA" it is -1, so the parent field stays unchosen.
    const qsizetype equals = link.indexOf(QLatin1Char('='));
    SelectComboItem(ComboBox3, equals < 0 ? QString() : link.left(equals));
    SelectComboItem(ComboBox4, equals < 0 ? link : link.mid(equals + 1));
    SelectComboItem(ComboBox6, QStringLiteral("="));

    // Filling clears the box, so the stored synchronization fields are selected only after both
    // lists are complete.
    FillSourceColumns(ComboBox7, ComboBox2->currentText(), true);
    FillTargetColumns(ComboBox8, ComboBox5->currentText());
    if (pair) {
        SelectComboItem(ComboBox7, pair->sod);
        SelectComboItem(ComboBox8, pair->sdo);
        SelectComboItem(ComboBox1, parentTable);
    }
}

void TVlastnostiTabulky::ComboBox1Change()
{
    // The columns on offer belong to the parent's table, so the parent field chosen before is
    // dropped with the old list.
    FillSourceColumns(ComboBox3, ComboBox1->currentText(), false);
}

void TVlastnostiTabulky::ComboBox2Change()
{
    // The source table feeds two lists, the link field and the synchronization field, and both
    // lose their choice. Only the second offers a blank entry.
    FillSourceColumns(ComboBox4, ComboBox2->currentText(), false);
    FillSourceColumns(ComboBox7, ComboBox2->currentText(), true);
}

void TVlastnostiTabulky::ComboBox5Change()
{
    FillTargetColumns(ComboBox8, ComboBox5->currentText());
}

int TVlastnostiTabulky::SaveTablePair(int definitionKey)
{
    const TRecordAsRead::TPost posted = PostPair(definitionKey);
    if (posted == TRecordAsRead::TPost::Refused) {
        // The row is read again before the user is told, so the dialog already shows the stored
        // values and the next save starts from them. What the user had chosen is replaced.
        ShowPair();
        PairAsRead.Tell(this);
    }
    // A refused save and a failed one both return 0, which keeps the dialog open.
    if (posted != TRecordAsRead::TPost::Saved)
        return 0;
    // A new pair learns its key here, so another save would edit that row instead of inserting a
    // second one.
    PairKey = PairAsRead.Key();
    return 1;
}

TRecordAsRead::TPost TVlastnostiTabulky::PostPair(int definitionKey)
{
    constexpr TRecordAsRead::TPost Failed = TRecordAsRead::TPost::Failed;
    // The pair's own row when it has one; a new row otherwise (also when its row is gone).
    TEditDataSet rows(PairHandle, QStringLiteral("select * from imextab where klic=:klic"),
                      {{QStringLiteral("klic"), PairKey}});
    if (!rows.Opened())
        return Failed;
    // A key alone is not enough: the row must still be found, otherwise a new one is inserted.
    const bool existing = PairKey > 0 && rows.RowCount() > 0;
    // An existing row is opened through PairAsRead, which knows its values as read. A new row has
    // nothing to compare with and starts as a plain insert.
    const int started =
        existing ? PairAsRead.Edit(PairHandle, PairKey) : MainManager->DataVexlor->Insert(PairHandle);
    if (started != 1)
        return Failed;
    const QString parentField = ComboBox3->currentText();
    const QString operation = ComboBox6->currentText();
    const QString field = ComboBox4->currentText();
    // A link counts only when all three parts are chosen. "ID", "=" and "IDFA" are stored as
    // "ID=IDFA", and if one part is missing the field is stored empty, so no half link such as
    // "ID=" is written.
    const bool linked = !parentField.isEmpty() && !operation.isEmpty() && !field.isEmpty();
    const QVariantMap values{
        {QStringLiteral("odtabulka"), ComboBox2->currentText()},
        {QStringLiteral("dotabulka"), ComboBox5->currentText()},
        {QStringLiteral("sod"), ComboBox7->currentText()},
        {QStringLiteral("sdo"), ComboBox8->currentText()},
        {QStringLiteral("idie"), definitionKey},
        {QStringLiteral("idklic"), ParentKey},
        {QStringLiteral("propojeni"), linked ? parentField + operation + field : QString()},
    };
    // All fields are set without checking which ones differ. The map hands them over in the order
    // of their names, so no field may depend on another being set first.
    for (auto it = values.begin(); it != values.end(); ++it)
        MainManager->DataVexlor->SetFieldValue(PairHandle, it.key(), it.value());
    // Only the fields changed since the pair was read are written.
    return PairAsRead.Post(PairHandle);
}

void TVlastnostiTabulky::Button2Click()
{
    // A pair that could not be stored stays in the dialog; the data layer has said why.
    if (SaveTablePair(DefinitionKey) == 1)
        accept();
}

void TVlastnostiTabulky::Button1Click()
{
    // Choices are written only by a save, so leaving needs no undoing.
    reject();
}
