/*
 * Fills, loads and saves the route calculation's parameters as named texts in a list. SetDefaults
 * creates the items; Load and Save then walk the list and use each item's name as the name of its
 * stored value. On a list without items Load reads nothing, so SetDefaults comes first.
 */
#include "vexmain/shell/TNastaveniVypoctu.h"

#include "vexmain/database/TNastaveniEngineItemList.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/settingsections.h"

#include <iterator>
#include <memory>

namespace {

// TNastaveniRozvozForm opens the same section with 0, for the current user, so the two sets of
// values do not mix.
constexpr int kLocalMachine = 1;

// The literals are UTF-16, since names and texts hold Czech letters. The name is also the stored
// value's name: change it and a value stored earlier is no longer found.
struct Default {
    const char16_t* name;
    const char16_t* value;
};

// In ordinal order.
const Default kDefaults[] = {
    {u"MaxZastavek", u"15"},
    {u"MaxPouzitiAuta", u"99"},
    {u"ObsazVozidel", u"0"},
    {u"ExterniVozidla", u"ano"},
    {u"MaxCasTrasy", u"8:00:00"},
    {u"MaxDelkaTrasy", u"1000"},
    {u"MistoOdjezdu", u""},
    {u"MistoOdjezduProAll", u"ano"},
    {u"MistoDojezdu", u""},
    {u"MistoDojezduProAll", u"ne"},
    {u"JenNoveTrasy", u"ano"},
    {u"Může i na červenou", u"ano"},
    {u"VychoziVozidlo", u""},
    {u"VychoziNosnost", u"3500000"},
    {u"VychoziObjem", u"8000000"},
    {u"VychoziGPozadavku", u"0"},
    {u"VychoziOPozadavku", u"0"},
    {u"VychoziZdrzeni", u"0:15:00"},
    {u"VychoziZaokrouhleniCasu", u"0:00:00"},
    {u"VychoziNazev", u"Nová trasa"},
    {u"VychoziZpusobOptimalizace", u"1"},
    {u"SmazatNeexistujiciPozdavky", u"0"},
    {u"UmoznitPrepisKm", u"0"},
    {u"VychoziZpusobPouzivaniUhlu", u"ano"},
    {u"VychoziVelikostUhlu", u"45"},
    {u"VychoziVytizenostVozidel", u"100"},
    {u"VychoziVzdalenostOdZastavek", u"200"},
    {u"VychoziPouzivatVzdalenostOdZastavek", u"ano"},
    {u"VychoziTypZarazovaniUhlu", u"3"},
    {u"VychoziTypZarazovaniVzdalenosti", u"3"},
    {u"VychoziPrioritaVytizenost", u"100"},
    {u"VychoziPrioritaUhel", u"90"},
    {u"VychoziPrioritaVzdalenost", u"90"},
    {u"VychoziPrioritaCelkem", u"90"},
};
// SetDefaults indexes the table up to ItemCount - 1, so a shorter table would be read past its end
// and a longer one cut off.
static_assert(std::size(kDefaults) == TNastaveniVypoctu::ItemCount);

} // namespace

void TNastaveniVypoctu::SetDefaults(TNastaveniEngineItemList* List)
{
    if (!List)
        return;
    for (int i = 0; i < ItemCount; ++i) {
        auto* Item = new TNastaveniEngineItem;
        // The place in the table becomes both the id and, as text, the key: "MaxZastavek" gets 0
        // and "0".
        Item->id = i;
        Item->name = QString::fromUtf16(kDefaults[i].name);
        Item->value = QString::fromUtf16(kDefaults[i].value);
        List->Add(Item, QString::number(i));
    }
}

void TNastaveniVypoctu::Load(TNastaveniEngineItemList* List)
{
    if (!List)
        return;
    const auto Setting = std::make_unique<TSetingManager>(RozvozFormSection, kLocalMachine);
    for (TNastaveniEngineItem* Item = List->First(); Item; Item = List->Next())
        if (Setting->ValueExists(Item->name, 0))
            Item->value = Setting->ReadString(Item->name, 0);
}

void TNastaveniVypoctu::Save(TNastaveniEngineItemList* List)
{
    if (!List)
        return;
    const auto Setting = std::make_unique<TSetingManager>(RozvozFormSection, kLocalMachine);
    for (TNastaveniEngineItem* Item = List->First(); Item; Item = List->Next())
        Setting->WriteString(Item->name, Item->value);
}
