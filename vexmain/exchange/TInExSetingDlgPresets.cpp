// The exchange wizard's "Nastavit": ready definitions for the accounting programs, an XML file and
// the transfer queue; and the store of a set of pairs that the presets and the definition file
// share.

#include "vexmain/exchange/TInExSetingDlg.h"

#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/ui/engineuidata.h"
#include "vexmain/exchange/definitionfile.h"
#include "vexmain/exchange/dialogrows.h"
#include "vexmain/exchange/exchangenames.h"
#include "vexmain/exchange/ui/moneydatafolder.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/accounting/MnTools.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Error.h"
#include "platform/win/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include <initializer_list>
#include <utility>

using vx::exchange::TDefinitionFieldPair;
using vx::exchange::TDefinitionTablePair;
using vx::exchange::TransferQueue;
using vx::exchange::XmlFilter;

namespace {

// Fills in ready definitions. Button9Click picks the preset by the text of ComboBox1; the presets
// that make pairs first ask about replacing old ones, then save the definition so that
// DefinitionKey is valid, then hand a list of pairs to StoreTablePairs and finally reload the
// controls and the tree. StoreTablePairs writes the whole list or nothing and shows its own
// failure message, so callers use its result only to decide on what follows. In a list, a pair
// names its parent by position, which is turned into a stored key while writing.
const QString MoneyS3 = QStringLiteral("Money S3");
const QString Money2000 = QStringLiteral("Money 2000SE");
const QString Pohoda = QStringLiteral("Pohoda 2002");
const QString XmlFile = QStringLiteral("XML soubor");
const QString AccessFilter = QStringLiteral("Access (*.mdb);;Všechny soubory (*.*)");

using Fields = std::initializer_list<std::pair<const char*, const char*>>;

// The parent is the position of another pair in the same list, or -1 for the top level. Every
// field pair gets an empty operation, which AddFieldPair leaves out of the insert. Names are read
// as Latin-1, so only such characters may stand in the tables below.
TDefinitionTablePair Pair(int parent, const char* source, const char* target, const char* link, Fields fields)
{
    TDefinitionTablePair pair{
        parent, QString::fromLatin1(source), QString::fromLatin1(target), QString::fromLatin1(link), {}};
    for (const auto& [from, to] : fields)
        pair.Fields.append({QString::fromLatin1(from), QString::fromLatin1(to), QString()});
    return pair;
}

// The Money documents of a kind (1 to 4): the document and, for invoices, its items.
QList<TDefinitionTablePair> MoneyDocuments(int kind)
{
    // The item pair names its parent as 0, the first entry of the same list, and has to stay
    // behind it: StoreTablePairs can resolve only positions it has already written. Kinds 3 and 4
    // share one list without items. Any other kind gives an empty list, which
    // ApplyMoneyDocumentPreset reports as not stored.
    switch (kind) {
    case 1:
        return {Pair(-1, "VFaktury", "fa", "",
                     {{"Doklad", "cislo"},
                      {"Odberatel", "idexad"},
                      {"O_Nazev", "firma"},
                      {"O_Ulice", "ulice"},
                      {"O_Mesto", "obec"},
                      {"O_Psc", "psc"},
                      {"Vystaveno", "datum"}}),
                Pair(0, "VFaktPol", "fapol", "Cislo=Cislo", {{"Popis", "text1"}, {"PocetMJ", "mn"}})};
    case 2:
        return {Pair(-1, "Pfaktury", "fa", "",
                     {{"Doklad", "cislo"},
                      {"Dodavatel", "idexad"},
                      {"D_Nazev", "firma"},
                      {"D_Ulice", "ulice"},
                      {"D_Mesto", "obec"},
                      {"D_Psc", "psc"},
                      {"Vystaveno", "datum"}}),
                Pair(0, "PFaktPol", "fapol", "Cislo=Cislo", {{"Popis", "text1"}, {"PocetMJ", "mn"}})};
    case 3:
    case 4:
        return {Pair(-1, "ObSezObj", "fa", "",
                     {{"Doklad", "cislo"},
                      {"Adresa", "idexad"},
                      {"A_Nazev", "firma"},
                      {"A_Ulice", "ulice"},
                      {"A_Mesto", "obec"},
                      {"A_Psc", "psc"},
                      {"Vystaveno", "datum"}})};
    default:
        return {};
    }
}

QList<TDefinitionTablePair> PohodaInvoices()
{
    return {Pair(-1, "FA", "fa", "",
                 {{"Cislo", "cislo"},
                  {"RefAD", "idexad"},
                  {"Firma", "firma"},
                  {"Ulice", "ulice"},
                  {"Obec", "obec"},
                  {"PSC", "psc"},
                  {"Datum", "datum"}}),
            Pair(0, "FApol", "fapol", "ID=RefAg", {{"SText", "text1"}, {"Mnozstvi", "mn"}})};
}

// Takes the agenda's name as SelectedAgenda returns it. Both lists read the same source table. For
// drivers the source field Nazev is used twice, once for jmeno and once for zkratka. An unknown
// agenda gives an empty list and so nothing is stored.
QList<TDefinitionTablePair> AddressBook(const QString& agenda)
{
    if (agenda == QLatin1String("adf"))
        return {Pair(-1, "ADRESARF", "adf", "",
                     {{"Cislo", "exklic"},
                      {"Nazev", "firma"},
                      {"Ulice", "ulice"},
                      {"Misto", "obec"},
                      {"PSC", "psc"}})};
    if (agenda == QLatin1String("drivers"))
        return {Pair(-1, "ADRESARF", "drivers", "",
                     {{"Nazev", "jmeno"}, {"Nazev", "zkratka"}, {"Ulice", "ulice"}, {"Misto", "obec"}})};
    return {};
}

void Message(QWidget* parent, const QString& text, const QString& caption, unsigned icon)
{
    vx::win::messageBox(parent, text, caption, vx::win::MB_OK | icon);
}

} // namespace

// Needs the item to be current and selected, as clearing the selection does not reset the current
// item. With nothing chosen the result is empty and matches none of the agenda names it is
// compared with.
QString TInExSetingDlg::SelectedAgenda() const
{
    const QTreeWidgetItem* row = ListView1->currentItem();
    return row && row->isSelected() ? row->text(0) : QString();
}

// Collects every answer before it writes: the settings dialog, then the question about old pairs,
// then the save. Giving up at either question leaves the stored definition unchanged. On true,
// DefinitionKey is valid and kind and replace hold what the store needs.
bool TInExSetingDlg::PrepareDocumentPreset(bool orders, int& kind, bool& replace)
{
    TInOutManager* io = Controller();
    const int ordersOffered = orders ? 1 : 0;
    int marking = 1;
    kind = 1;
    if (!io || !io->ShowAccountingLinkSettings(kind, marking, 1, 1, ordersOffered, ordersOffered))
        return false;
    // The choice of RadioButton4 or RadioButton8 that follows has to precede the save, because
    // PostDefinition reads rozvoz from those buttons.
    if (!MayReplacePairs(replace))
        return false;
    (marking == 1 ? RadioButton4 : RadioButton8)->setChecked(true);
    return SaveDefinition();
}

// True means go on, and replace then says whether old pairs must be deleted. A definition that is
// new or has no pairs gives true with replace false; a "no" from the user gives false, and the
// caller stops.
bool TInExSetingDlg::MayReplacePairs(bool& replace)
{
    replace = false;
    if (DefinitionKey == 0)
        return true;
    bool any = false;
    vx::exchange::ForEachRow(QStringLiteral("OpenN"),
                             QStringLiteral("select klic from imextab where idie=:idie"),
                             {{QStringLiteral("idie"), DefinitionKey}}, [&] { any = true; });
    if (!any)
        return true;
    // Pairs added next to the old ones would import every row twice.
    if (!vx::exchange::AskYes(this, QStringLiteral("Nahradit stávající nastavení tabulek?")))
        return false;
    replace = true;
    return true;
}

void TInExSetingDlg::Button9Click()
{
    // The last two choices only set Label16 and store nothing by themselves; the text reaches the
    // column zdroj2 with the next SaveDefinition. Any other text does nothing.
    const QString known = ComboBox1->currentText();
    if (known == MoneyS3 || known == Money2000)
        ApplyMoneyPreset(known == MoneyS3 ? vx::accounting::KindMoneyS3 : vx::accounting::KindMoney2000);
    else if (known == Pohoda)
        ApplyPohodaPreset();
    else if (known == XmlFile) {
        const QString path = ChooseFile(false, XmlFilter, QStringLiteral("xml"), QString());
        if (!path.isEmpty())
            Label16->setText(path);
    } else if (known == TransferQueue)
        Label16->setText(TransferQueue);
}

void TInExSetingDlg::ApplyMoneyPreset(int program)
{
    const QString before = Label16->text();
    // Without a folder the one shown stays: the tools have said why.
    const QString folder = GetMoneyDataFolder(program);
    if (folder.isEmpty())
        return;
    Label16->setText(folder);
    // The same folder again counts as nothing to do. This is why the branches that give up put the
    // old text back: otherwise the next press would find the folder equal and stop here.
    if (folder == before)
        return;
    const QString agenda = SelectedAgenda();
    if (agenda == QLatin1String("fa")) {
        // Documents match on their number, so that a periodic run adds only the new ones.
        RadioButton3->setChecked(true);
        // Called by hand because setChecked does not emit clicked. The check box and the two key
        // fields are set after it, so they have the last word.
        RadioButton3Click();
        CheckBox2->setChecked(true);
        ComboBox2->setEditText(QStringLiteral("Doklad"));
        ComboBox3->setEditText(QStringLiteral("cislo"));
        int kind = 1;
        bool replace = false;
        // Given up, the folder shown before comes back, so that "Nastavit" can be pressed again.
        if (!PrepareDocumentPreset(true, kind, replace)) {
            Label16->setText(before);
            return;
        }
        ApplyMoneyDocumentPreset(kind, replace);
        // The store shows its own error, so its result is not looked at. Loading again takes a
        // fresh copy of the row as read and fixes the controls the way they are for a stored
        // definition.
        LoadDefinition(DefinitionKey);
        RefillTableTree();
    } else if (agenda == QLatin1String("cars")) {
        Message(this, QStringLiteral("Nastavení pro import vozidel"), vx::win::CaptionError,
                vx::win::MB_ICONEXCLAMATION);
    } else if (agenda == QLatin1String("drivers") || agenda == QLatin1String("adf")) {
        bool replace = false;
        // The question comes first, so a "no" ends the preset before the definition row is
        // written.
        if (!MayReplacePairs(replace) || !SaveDefinition()) {
            Label16->setText(before);
            return;
        }
        const bool stored = ApplyAddressBookPreset(agenda, replace);
        LoadDefinition(DefinitionKey);
        RefillTableTree();
        if (stored && agenda == QLatin1String("adf"))
            Message(this, QStringLiteral("Nastavení pro import Adresáře bylo dokončeno."),
                    vx::win::CaptionInformation, vx::win::MB_ICONINFORMATION);
    }
}

void TInExSetingDlg::ApplyPohodaPreset()
{
    const QString before = ConnectionString;
    const QString path = ChooseFile(false, AccessFilter, QString(), QString());
    if (!path.isEmpty()) {
        // A real Access file would be stored and fail at the first run: told now, nothing kept.
        if (const QString why = vx::ado::Connection::checkDatabaseFile(path); !why.isEmpty()) {
            Message(this, why, vx::win::CaptionError, vx::win::MB_ICONERROR);
            return;
        }
        SetConnectionText(path);
    }
    // A cancelled dialog leaves the connection text as it was and ends here, as does choosing the
    // same file again. For agendas other than fa only the connection text changes.
    if (ConnectionString == before || SelectedAgenda() != QLatin1String("fa"))
        return;
    // The file becomes the definition's connection: a run opens it as the firm files are opened.
    RadioButton7->setChecked(true);
    int kind = 1;
    bool replace = false;
    // RadioButton7 must be checked by now, since the save inside this call takes the connection
    // and source type 3 from it.
    if (!PrepareDocumentPreset(false, kind, replace))
        return;
    const bool stored = ApplyPohodaDocumentPreset(kind, replace);
    LoadDefinition(DefinitionKey);
    // Has to follow LoadDefinition, which overwrites Edit5 with the stored condition. The new
    // text, RelTpFak=1 for kind 1 and RelTpFak=11 for kind 2, is so far only in the control and is
    // written by the next SaveDefinition.
    if (stored)
        Edit5->setText(kind == 1 ? QStringLiteral("RelTpFak=1") : QStringLiteral("RelTpFak=11"));
    RefillTableTree();
}

bool TInExSetingDlg::ApplyMoneyDocumentPreset(int kind, bool replace)
{
    const QList<TDefinitionTablePair> pairs = MoneyDocuments(kind);
    return !pairs.isEmpty() && StoreTablePairs(pairs, replace);
}

bool TInExSetingDlg::ApplyPohodaDocumentPreset(int kind, bool replace)
{
    // Both kinds use the same pairs; what tells them apart is the condition that ApplyPohodaPreset
    // puts in Edit5.
    return (kind == 1 || kind == 2) && StoreTablePairs(PohodaInvoices(), replace);
}

bool TInExSetingDlg::ApplyAddressBookPreset(const QString& agenda, bool replace)
{
    const QList<TDefinitionTablePair> pairs = AddressBook(agenda);
    return !pairs.isEmpty() && StoreTablePairs(pairs, replace);
}

// Writes under the current DefinitionKey, so the presets save the definition before they come
// here. With replace false the pairs are added to those already stored. The result is true only
// after a successful commit.
bool TInExSetingDlg::StoreTablePairs(const QList<TDefinitionTablePair>& pairs, bool replace)
{
    if (!MayWrite())
        return false;
    bool stored = false;
    QString why;
    {
        vx::engineui::TFirmTransaction transaction;
        if (transaction.Started()) {
            stored = true;
            if (replace) {
                TADOConnection* connection =
                    MainManager->DataVexlor->ConnectionsList->GetConnection(vx::engineui::FirmConnection);
                const QVariantMap definition{{QStringLiteral("idie"), DefinitionKey}};
                try {
                    // The field rows go first: the inner select finds them through imextab, and
                    // once the pairs were deleted it would return nothing and leave them behind.
                    connection->execute(
                        QStringLiteral("delete from imexpole where idtab in (select klic from "
                                       "imextab where idie=:idie)"),
                        definition);
                    connection->execute(QStringLiteral("delete from imextab where idie=:idie"), definition);
                } catch (const vx::ado::Error& e) {
                    // With stored false the loop below inserts nothing, and the commit is skipped.
                    stored = false;
                    why = e.message();
                }
            }
            QList<int> keys;
            for (const TDefinitionTablePair& pair : pairs) {
                // Turns the position into a stored key. If the first pair was stored as 41, keys
                // is [41] and a second pair with Parent 0 goes below 41. A Parent of -1, or one
                // that points at a pair not yet handled, gives 0, the top level.
                const int parent = pair.Parent >= 0 && pair.Parent < keys.size() ? keys[pair.Parent] : 0;
                const int key =
                    stored ? AddTablePair(DefinitionKey, parent, pair.Source, pair.Target, pair.Link) : 0;
                // Cannot turn a failure back into success: once stored is false, key is set to 0
                // without an insert, so the test fails again for every later pair. The fields are
                // then skipped by the short-circuit.
                stored = key > 0;
                // Added even after a failure, so that the positions in keys stay equal to those in
                // pairs.
                keys << key;
                for (const TDefinitionFieldPair& field : pair.Fields)
                    stored = stored && AddFieldPair(key, field.Source, field.Target, field.Operation) > 0;
            }
            // The inserts report failure by their return value and not by an exception, so the
            // reason is fetched from the data layer, unless a delete has already given one.
            if (!stored && why.isEmpty())
                why = vx::engineui::DataLayerMessage();
            stored = stored && transaction.Commit();
        }
        // Supplies the reason when the transaction did not start or the commit failed. It has to
        // be read inside the block, while the transaction object exists; the box is shown after
        // the block has ended.
        if (!stored && why.isEmpty())
            why = transaction.Error;
    }
    if (!stored) {
        QString text =
            QStringLiteral("Nastavení tabulek se nepodařilo uložit, uložené nastavení zůstalo beze změny.");
        if (!why.isEmpty())
            text += QLatin1Char('\n') + why;
        vx::win::messageBox(this, text, vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
    }
    return stored;
}
