/*
 * Describes the tables of the firm database in one constant column list and writes the SQL that
 * creates them, as text, for five database dialects. The list is cut into tables once and then
 * served as views into the same array. For SQL, a dialect picks its row of type words;
 * columnTypeText and defaultClause build the parts, and keyedTableSql and addColumnSql join them
 * into statements. A table starts with its key column alone, and further columns are added one by
 * one. Nothing is executed here. The grouping relies on the rows of a table standing together in
 * the list.
 */
#include "vexmain/database/FirmSchema.h"

#include "platform/text/CzechFormat.h"

#include <QLocale>

#include <array>

namespace vx::schema {

namespace {

using K = ColumnKind;

// clang-format off
constexpr FirmColumn kColumns[] = {
    // adf
    {"adf", "klic", K::Identity, 0, "NOT NULL"},
    {"adf", "idinex", K::Integer, 0, "NULL"},
    {"adf", "firma", K::Text, 50, "NULL"},
    {"adf", "ulice", K::Text, 50, "NULL"},
    {"adf", "obec", K::Text, 50, "NULL"},
    {"adf", "psc", K::Text, 6, "NULL"},
    {"adf", "x", K::Text, 50, "NULL"},
    {"adf", "y", K::Text, 50, "NULL"},
    {"adf", "atlas", K::Text, 50, "NULL"},
    {"adf", "zx", K::Text, 50, "NULL"},
    {"adf", "zy", K::Text, 50, "NULL"},
    {"adf", "dodatek", K::Text, 50, "NULL"},
    {"adf", "exklic", K::Text, 50, "NULL"},
    {"adf", "ulice2", K::Text, 50, "NULL"},
    {"adf", "obec2", K::Text, 50, "NULL"},
    {"adf", "psc2", K::Text, 6, "NULL"},
    {"adf", "tel", K::Text, 20, "NULL"},
    {"adf", "mob", K::Text, 20, "NULL"},
    {"adf", "fax", K::Text, 20, "NULL"},
    {"adf", "email", K::Text, 50, "NULL"},
    {"adf", "www", K::Text, 50, "NULL"},
    {"adf", "ico", K::Text, 50, "NULL"},
    {"adf", "dic", K::Text, 50, "NULL"},
    {"adf", "zdrzeni", K::Date, 0, "NULL"},
    {"adf", "heslo", K::Text, 50, "NULL"},
    {"adf", "pouzivatot", K::Integer, 0, "NULL"},
    {"adf", "otpo", K::Text, 25, "NULL"},
    {"adf", "otut", K::Text, 25, "NULL"},
    {"adf", "otst", K::Text, 25, "NULL"},
    {"adf", "otct", K::Text, 25, "NULL"},
    {"adf", "otpa", K::Text, 25, "NULL"},
    {"adf", "otso", K::Text, 25, "NULL"},
    {"adf", "otne", K::Text, 25, "NULL"},
    // carobjem
    {"carobjem", "klic", K::Identity, 0, "NOT NULL"},
    {"carobjem", "idcar", K::Integer, 0, "NULL"},
    {"carobjem", "idtypo", K::Integer, 0, "NULL"},
    {"carobjem", "typo", K::Text, 50, "NULL"},
    {"carobjem", "objem", K::Double, 0, "NULL"},
    {"carobjem", "mjo", K::Text, 50, "NULL"},
    // cars
    {"cars", "klic", K::Identity, 0, "NOT NULL"},
    {"cars", "name", K::Text, 50, "NULL"},
    {"cars", "spz", K::Text, 50, "NULL"},
    {"cars", "vlastnik", K::Integer, 0, "NULL"},
    {"cars", "iddriver", K::Integer, 0, "NULL"},
    {"cars", "driver", K::Text, 50, "NULL"},
    {"cars", "iddriver1", K::Integer, 0, "NULL"},
    {"cars", "driver1", K::Text, 50, "NULL"},
    {"cars", "iddriver2", K::Integer, 0, "NULL"},
    {"cars", "driver2", K::Text, 50, "NULL"},
    {"cars", "dopravce", K::Text, 50, "NULL"},
    {"cars", "nosnost", K::Double, 0, "NULL"},
    {"cars", "nosobjem", K::Double, 0, "NULL"},
    {"cars", "objemphm", K::Double, 0, "NULL"},
    {"cars", "pozn", K::Text, 50, "NULL"},
    {"cars", "druhpaliva", K::Text, 50, "NULL"},
    {"cars", "ss1", K::Double, 0, "NULL"},
    {"cars", "ss2", K::Double, 0, "NULL"},
    {"cars", "ss3", K::Double, 0, "NULL"},
    {"cars", "prumers", K::Double, 0, "NULL"},
    {"cars", "skutecnacenaphm", K::Integer, 0, "NULL"},
    {"cars", "druhvozidla", K::Text, 50, "NULL"},
    {"cars", "zdvihobjem", K::Integer, 0, "NULL"},
    {"cars", "hmotnost", K::Integer, 0, "NULL"},
    {"cars", "pocnaprav", K::Integer, 0, "NULL"},
    {"cars", "povolzatnaprav", K::Integer, 0, "NULL"},
    {"cars", "stk", K::Date, 0, "NULL"},
    {"cars", "emise", K::Date, 0, "NULL"},
    {"cars", "sida", K::Currency, 0, "NULL"},
    {"cars", "dazn", K::Currency, 0, "NULL"},
    {"cars", "zapo", K::Currency, 0, "NULL"},
    {"cars", "hapo", K::Currency, 0, "NULL"},
    {"cars", "vyrazeno", K::Integer, 0, "NULL"},
    {"cars", "startkm", K::Integer, 0, "NULL"},
    {"cars", "startmh", K::Double, 0, "NULL"},
    {"cars", "pocitatkm", K::Integer, 0, "NULL"},
    {"cars", "pocitatmh", K::Integer, 0, "NULL"},
    {"cars", "pocitatob", K::Integer, 0, "NULL"},
    {"cars", "idobecod", K::Integer, 0, "NULL"},
    {"cars", "obecod", K::Text, 100, "NULL"},
    {"cars", "prorozvoz", K::Integer, 0, "NULL"},
    {"cars", "defcenakm", K::Currency, 0, "NULL"},
    {"cars", "defcenaob", K::Currency, 0, "NULL"},
    {"cars", "defcenamh", K::Currency, 0, "NULL"},
    {"cars", "knihajizd", K::Integer, 0, "NULL"},
    {"cars", "externi", K::Integer, 0, "NULL"},
    {"cars", "nakladykm", K::Currency, 0, "NULL"},
    {"cars", "fakturacekm", K::Currency, 0, "NULL"},
    // carservis
    {"carservis", "klic", K::Identity, 0, "NOT NULL"},
    {"carservis", "idklic", K::Integer, 0, "NULL"},
    {"carservis", "car", K::Integer, 0, "NULL"},
    {"carservis", "servis", K::Integer, 0, "NULL"},
    {"carservis", "stav", K::Integer, 0, "NULL"},
    {"carservis", "datum", K::Date, 0, "NULL"},
    {"carservis", "text1", K::Text, 250, "NULL"},
    {"carservis", "km", K::Integer, 0, "NULL"},
    {"carservis", "mh", K::Double, 0, "NULL"},
    {"carservis", "castka", K::Currency, 0, "NULL"},
    {"carservis", "ucel", K::Text, 50, "NULL"},
    // drivers
    {"drivers", "klic", K::Identity, 0, "NOT NULL"},
    {"drivers", "idinex", K::Integer, 0, "NULL"},
    {"drivers", "smazan", K::Integer, 0, "NULL"},
    {"drivers", "jmeno", K::Text, 50, "NULL"},
    {"drivers", "prijmeni", K::Text, 50, "NULL"},
    {"drivers", "zkratka", K::Text, 50, "NULL"},
    {"drivers", "ulice", K::Text, 50, "NULL"},
    {"drivers", "obec", K::Text, 50, "NULL"},
    {"drivers", "rc", K::Text, 50, "NULL"},
    {"drivers", "tel", K::Text, 50, "NULL"},
    {"drivers", "mobil", K::Text, 50, "NULL"},
    {"drivers", "email", K::Text, 50, "NULL"},
    {"drivers", "cr", K::Text, 50, "NULL"},
    {"drivers", "skupiny", K::Text, 50, "NULL"},
    {"drivers", "datlekpo", K::Date, 0, "NULL"},
    {"drivers", "datlekpr", K::Date, 0, "NULL"},
    {"drivers", "datprepo", K::Date, 0, "NULL"},
    {"drivers", "datprepr", K::Date, 0, "NULL"},
    {"drivers", "ridic", K::Integer, 0, "NULL"},
    {"drivers", "zavoznik", K::Integer, 0, "NULL"},
    {"drivers", "mechanik", K::Integer, 0, "NULL"},
    {"drivers", "zakaznik", K::Integer, 0, "NULL"},
    {"drivers", "ostatni", K::Integer, 0, "NULL"},
    // fa
    {"fa", "klic", K::Identity, 0, "NOT NULL"},
    {"fa", "exklic", K::Text, 50, "NULL"},
    {"fa", "idadf", K::Integer, 0, "NULL"},
    {"fa", "idinex", K::Integer, 0, "NULL"},
    {"fa", "datum", K::Date, 0, "NULL"},
    {"fa", "datumv", K::Date, 0, "NULL"},
    {"fa", "zdrzeni", K::Date, 0, "NULL"},
    {"fa", "timeod", K::Date, 0, "NULL"},
    {"fa", "timedo", K::Date, 0, "NULL"},
    {"fa", "cislo", K::Text, 50, "NULL"},
    {"fa", "vsym", K::Text, 50, "NULL"},
    {"fa", "idexad", K::Text, 50, "NULL"},
    {"fa", "firma", K::Text, 50, "NULL"},
    {"fa", "ulice", K::Text, 50, "NULL"},
    {"fa", "obec", K::Text, 50, "NULL"},
    {"fa", "psc", K::Text, 6, "NULL"},
    {"fa", "kccelkem", K::Currency, 0, "NULL"},
    {"fa", "hotovost", K::Integer, 0, "NULL"},
    {"fa", "g", K::Integer, 0, "NULL"},
    {"fa", "hmotnost", K::Double, 0, "NULL"},
    {"fa", "jh", K::Text, 10, "NULL"},
    {"fa", "objem", K::Double, 0, "NULL"},
    {"fa", "jo", K::Text, 10, "NULL"},
    {"fa", "m", K::Integer, 0, "NULL"},
    {"fa", "svoz", K::Integer, 0, "NULL"},
    {"fa", "rozvoz", K::Integer, 0, "NULL"},
    {"fa", "ico", K::Text, 50, "NULL"},
    {"fa", "dic", K::Text, 50, "NULL"},
    {"fa", "idcisrad", K::Integer, 0, "NULL"},
    {"fa", "kesmazani", K::Integer, 0, "NULL"},
    // fapol
    {"fapol", "klic", K::Identity, 0, "NOT NULL"},
    {"fapol", "idinex", K::Integer, 0, "NULL"},
    {"fapol", "exklic", K::Text, 50, "NULL"},
    {"fapol", "idfa", K::Integer, 0, "NULL"},
    {"fapol", "idfaor", K::Text, 50, "NULL"},
    {"fapol", "exkod", K::Text, 50, "NULL"},
    {"fapol", "idrozvoz", K::Integer, 0, "NULL"},
    {"fapol", "idtrasa", K::Integer, 0, "NULL"},
    {"fapol", "idstop", K::Integer, 0, "NULL"},
    {"fapol", "text1", K::Text, 250, "NULL"},
    {"fapol", "idkod", K::Text, 50, "NULL"},
    {"fapol", "mn", K::Double, 0, "NULL"},
    {"fapol", "mj", K::Text, 50, "NULL"},
    {"fapol", "gjednotka", K::Double, 0, "NULL"},
    {"fapol", "g", K::Double, 0, "NULL"},
    {"fapol", "objem", K::Double, 0, "NULL"},
    {"fapol", "mjo", K::Text, 50, "NULL"},
    {"fapol", "idtypo", K::Double, 0, "NULL"},
    {"fapol", "kesmazani", K::Integer, 0, "NULL"},
    // firma
    {"firma", "klic", K::Identity, 0, "NOT NULL"},
    {"firma", "nazev", K::Text, 150, "NULL"},
    {"firma", "ulice", K::Text, 100, "NULL"},
    {"firma", "psc", K::Text, 6, "NULL"},
    {"firma", "obec", K::Text, 100, "NULL"},
    {"firma", "ulice2", K::Text, 100, "NULL"},
    {"firma", "psc2", K::Text, 6, "NULL"},
    {"firma", "obec2", K::Text, 100, "NULL"},
    {"firma", "tel", K::Text, 50, "NULL"},
    {"firma", "mob", K::Text, 50, "NULL"},
    {"firma", "fax", K::Text, 50, "NULL"},
    {"firma", "email", K::Text, 50, "NULL"},
    {"firma", "www", K::Text, 50, "NULL"},
    {"firma", "dic", K::Text, 50, "NULL"},
    {"firma", "ico", K::Text, 50, "NULL"},
    {"firma", "registr", K::Text, 50, "NULL"},
    // imex
    {"imex", "klic", K::Identity, 0, "NOT NULL"},
    {"imex", "nazev", K::Text, 50, "NULL"},
    {"imex", "popis", K::Text, 250, "NULL"},
    {"imex", "od", K::Text, 250, "NULL"},
    {"imex", "do", K::Text, 250, "NULL"},
    {"imex", "adf", K::Integer, 0, "NULL"},
    {"imex", "zbozi", K::Integer, 0, "NULL"},
    {"imex", "pozadavky", K::Integer, 0, "NULL"},
    {"imex", "typzdroje", K::Integer, 0, "NULL"},
    {"imex", "zdroj2", K::Text, 250, "NULL"},
    {"imex", "zpusob", K::Integer, 0, "NULL"},
    {"imex", "nove", K::Integer, 0, "NULL"},
    {"imex", "rozvoz", K::Integer, 0, "NULL"},
    {"imex", "synpoleod", K::Text, 50, "NULL"},
    {"imex", "synpoledo", K::Text, 50, "NULL"},
    {"imex", "podminka", K::Text, 150, "NULL"},
    {"imex", "imadf", K::Integer, 0, "NULL"},
    {"imex", "imzbozi", K::Integer, 0, "NULL"},
    {"imex", "podminkafa", K::Text, 150, "NULL"},
    {"imex", "smazatfa", K::Integer, 0, "NULL"},
    // imexpod
    {"imexpod", "klic", K::Identity, 0, "NOT NULL"},
    {"imexpod", "idklic", K::Integer, 0, "NULL"},
    {"imexpod", "odpole", K::Text, 100, "NULL"},
    {"imexpod", "dopole", K::Text, 100, "NULL"},
    {"imexpod", "podminka", K::Text, 50, "NULL"},
    // imexpole
    {"imexpole", "klic", K::Identity, 0, "NOT NULL"},
    {"imexpole", "idtab", K::Integer, 0, "NULL"},
    {"imexpole", "odpole", K::Text, 250, "NULL"},
    {"imexpole", "dopole", K::Text, 250, "NULL"},
    {"imexpole", "operace", K::Text, 250, "NULL"},
    // imexcopy
    {"imexcopy", "klic", K::Identity, 0, "NOT NULL"},
    {"imexcopy", "idie", K::Integer, 0, "NULL"},
    {"imexcopy", "odfile", K::Text, 250, "NULL"},
    {"imexcopy", "dofile", K::Text, 250, "NULL"},
    {"imexcopy", "operace", K::Text, 250, "NULL"},
    // imextab
    {"imextab", "klic", K::Identity, 0, "NOT NULL"},
    {"imextab", "idie", K::Integer, 0, "NULL"},
    {"imextab", "idklic", K::Integer, 0, "NULL"},
    {"imextab", "odtabulka", K::Text, 250, "NULL"},
    {"imextab", "dotabulka", K::Text, 250, "NULL"},
    {"imextab", "propojeni", K::Text, 250, "NULL"},
    {"imextab", "sod", K::Text, 50, "NULL"},
    {"imextab", "sdo", K::Text, 50, "NULL"},
    // mj
    {"mj", "klic", K::Identity, 0, "NOT NULL"},
    {"mj", "idklic", K::Integer, 0, "NULL"},
    {"mj", "nazev", K::Text, 50, "NULL"},
    {"mj", "popis", K::Text, 250, "NULL"},
    {"mj", "koeficient", K::Double, 0, "NULL"},
    // omezeni
    {"omezeni", "klic", K::Identity, 0, "NOT NULL"},
    {"omezeni", "nazev", K::Text, 50, "NULL"},
    {"omezeni", "typ", K::Integer, 0, "NULL"},
    {"omezeni", "value1", K::Text, 50, "NULL"},
    // omeztab
    {"omeztab", "klic", K::Identity, 0, "NOT NULL"},
    {"omeztab", "idcar", K::Integer, 0, "NULL"},
    {"omeztab", "idadf", K::Integer, 0, "NULL"},
    {"omeztab", "idrstop", K::Integer, 0, "NULL"},
    {"omeztab", "iddriver", K::Integer, 0, "NULL"},
    {"omeztab", "idomezeni", K::Integer, 0, "NULL"},
    // ot
    {"ot", "klic", K::Identity, 0, "NOT NULL"},
    {"ot", "idklic", K::Integer, 0, "NULL"},
    {"ot", "nazev", K::Text, 50, "NULL"},
    // putovky
    {"putovky", "klic", K::Identity, 0, "NOT NULL"},
    {"putovky", "idklic", K::Integer, 0, "NULL"},
    {"putovky", "poradi", K::Integer, 0, "NULL"},
    {"putovky", "cislo", K::Text, 50, "NULL"},
    {"putovky", "idcar", K::Integer, 0, "NULL"},
    {"putovky", "idaddcar", K::Integer, 0, "NULL"},
    {"putovky", "addcarspz", K::Text, 50, "NULL"},
    {"putovky", "addcardruh", K::Text, 50, "NULL"},
    {"putovky", "addcartyp", K::Text, 50, "NULL"},
    {"putovky", "spz", K::Text, 50, "NULL"},
    {"putovky", "znacka", K::Text, 50, "NULL"},
    {"putovky", "mesic", K::Integer, 0, "NULL"},
    {"putovky", "den", K::Integer, 0, "NULL"},
    {"putovky", "rok", K::Integer, 0, "NULL"},
    {"putovky", "datum", K::Date, 0, "NULL"},
    {"putovky", "datumdo", K::Date, 0, "NULL"},
    {"putovky", "z", K::Text, 50, "NULL"},
    {"putovky", "do", K::Text, 50, "NULL"},
    {"putovky", "startkm", K::Integer, 0, "NULL"},
    {"putovky", "endkm", K::Integer, 0, "NULL"},
    {"putovky", "startmh", K::Double, 0, "NULL"},
    {"putovky", "endmh", K::Double, 0, "NULL"},
    {"putovky", "hodin", K::Double, 0, "NULL"},
    {"putovky", "cenahod", K::Currency, 0, "NULL"},
    {"putovky", "cenacelkemhod", K::Currency, 0, "NULL"},
    {"putovky", "driver", K::Text, 50, "NULL"},
    {"putovky", "iddriver", K::Integer, 0, "NULL"},
    {"putovky", "driver2", K::Text, 50, "NULL"},
    {"putovky", "iddriver2", K::Integer, 0, "NULL"},
    {"putovky", "zakaznik", K::Text, 50, "NULL"},
    {"putovky", "idzakaznik", K::Integer, 0, "NULL"},
    {"putovky", "rozdil", K::Integer, 0, "NULL"},
    {"putovky", "uznano", K::Integer, 0, "NULL"},
    {"putovky", "rozdilmh", K::Double, 0, "NULL"},
    {"putovky", "uznanomh", K::Double, 0, "NULL"},
    {"putovky", "objem", K::Double, 0, "NULL"},
    {"putovky", "phml", K::Double, 0, "NULL"},
    {"putovky", "phmkcl", K::Currency, 0, "NULL"},
    {"putovky", "phmkc", K::Currency, 0, "NULL"},
    {"putovky", "cenakm", K::Currency, 0, "NULL"},
    {"putovky", "cenamh", K::Currency, 0, "NULL"},
    {"putovky", "procent", K::Double, 0, "NULL"},
    {"putovky", "cenao", K::Currency, 0, "NULL"},
    {"putovky", "celkem", K::Currency, 0, "NULL"},
    {"putovky", "cenacelkemkm", K::Currency, 0, "NULL"},
    {"putovky", "cenacelkemobjem", K::Currency, 0, "NULL"},
    {"putovky", "cenacelkemmh", K::Currency, 0, "NULL"},
    {"putovky", "text1", K::Text, 250, "NULL"},
    {"putovky", "trasa", K::Text, 100, "NULL"},
    {"putovky", "ucel", K::Text, 50, "NULL"},
    {"putovky", "mistophm", K::Text, 50, "NULL"},
    {"putovky", "svozikem", K::Integer, 0, "NULL"},
    {"putovky", "soukroma", K::Integer, 0, "NULL"},
    {"putovky", "odsouhlasena", K::Integer, 0, "NULL"},
    {"putovky", "procentasvozikem", K::Integer, 0, "NULL"},
    {"putovky", "nahrada", K::Currency, 0, "NULL"},
    {"putovky", "nahradacelkem", K::Currency, 0, "NULL"},
    // rozstop
    {"rozstop", "klic", K::Identity, 0, "NOT NULL"},
    {"rozstop", "idrozvoz", K::Integer, 0, "NULL"},
    {"rozstop", "idtrasa", K::Integer, 0, "NULL"},
    {"rozstop", "idadf", K::Integer, 0, "NULL"},
    {"rozstop", "firma", K::Text, 50, "NULL"},
    {"rozstop", "name", K::Text, 50, "NULL"},
    {"rozstop", "namemap", K::Text, 50, "NULL"},
    {"rozstop", "idx", K::Text, 50, "NULL"},
    {"rozstop", "idy", K::Text, 50, "NULL"},
    {"rozstop", "atlas", K::Text, 50, "NULL"},
    {"rozstop", "zx", K::Text, 50, "NULL"},
    {"rozstop", "zy", K::Text, 50, "NULL"},
    {"rozstop", "psc", K::Text, 6, "NULL"},
    {"rozstop", "poradi", K::Integer, 0, "NULL"},
    {"rozstop", "idnamemap", K::Integer, 0, "NULL"},
    {"rozstop", "idneed", K::Integer, 0, "NULL"},
    {"rozstop", "id", K::Integer, 0, "NULL"},
    {"rozstop", "time1", K::Text, 50, "NULL"},
    {"rozstop", "time2", K::Date, 0, "NULL"},
    {"rozstop", "timeod", K::Date, 0, "NULL"},
    {"rozstop", "timedo", K::Date, 0, "NULL"},
    {"rozstop", "timevlozka", K::Date, 0, "NULL"},
    {"rozstop", "km", K::Integer, 0, "NULL"},
    {"rozstop", "g", K::Integer, 0, "NULL"},
    {"rozstop", "iddoklad", K::Integer, 0, "NULL"},
    {"rozstop", "cislo", K::Text, 50, "NULL"},
    {"rozstop", "roz", K::Integer, 0, "NULL"},
    {"rozstop", "ulice", K::Text, 50, "NULL"},
    {"rozstop", "zdrzeni", K::Date, 0, "NULL"},
    {"rozstop", "objem", K::Double, 0, "NULL"},
    {"rozstop", "mjo", K::Text, 50, "NULL"},
    {"rozstop", "typo", K::Text, 50, "NULL"},
    {"rozstop", "idtypo", K::Integer, 0, "NULL"},
    {"rozstop", "exadf", K::Text, 50, "NULL"},
    {"rozstop", "otpo", K::Text, 25, "NULL"},
    {"rozstop", "otut", K::Text, 25, "NULL"},
    {"rozstop", "otst", K::Text, 25, "NULL"},
    {"rozstop", "otct", K::Text, 25, "NULL"},
    {"rozstop", "otpa", K::Text, 25, "NULL"},
    {"rozstop", "otso", K::Text, 25, "NULL"},
    {"rozstop", "otne", K::Text, 25, "NULL"},
    {"rozstop", "pasmo", K::Text, 50, "NULL"},
    {"rozstop", "pozn", K::Text, 255, "NULL"},
    {"rozstop", "datporizeni", K::Date, 0, "NULL"},
    {"rozstop", "datrozvozu", K::Date, 0, "NULL"},
    {"rozstop", "datdokonceni", K::Date, 0, "NULL"},
    {"rozstop", "cisloobjednavky", K::Text, 50, "NULL"},
    {"rozstop", "cislosmlouvy", K::Text, 50, "NULL"},
    {"rozstop", "namemapod", K::Text, 50, "NULL"},
    {"rozstop", "idxod", K::Text, 50, "NULL"},
    {"rozstop", "idyod", K::Text, 50, "NULL"},
    {"rozstop", "kccelkem", K::Currency, 0, "NULL"},
    {"rozstop", "zplatby", K::Integer, 0, "NULL"},
    {"rozstop", "kesmazani", K::Integer, 0, "NULL"},
    // roztrasy
    {"roztrasy", "klic", K::Identity, 0, "NOT NULL"},
    {"roztrasy", "idrozvoz", K::Integer, 0, "NULL"},
    {"roztrasy", "idchecked", K::Integer, 0, "NULL"},
    {"roztrasy", "name", K::Text, 50, "NULL"},
    {"roztrasy", "car", K::Text, 50, "NULL"},
    {"roztrasy", "idcar", K::Integer, 0, "NULL"},
    {"roztrasy", "mistood", K::Text, 50, "NULL"},
    {"roztrasy", "namemapod", K::Text, 50, "NULL"},
    {"roztrasy", "idnamemapod", K::Integer, 0, "NULL"},
    {"roztrasy", "idxod", K::Text, 50, "NULL"},
    {"roztrasy", "idyod", K::Text, 50, "NULL"},
    {"roztrasy", "atlas", K::Text, 50, "NULL"},
    {"roztrasy", "zxod", K::Text, 50, "NULL"},
    {"roztrasy", "zyod", K::Text, 50, "NULL"},
    {"roztrasy", "pscod", K::Text, 6, "NULL"},
    {"roztrasy", "mistodo", K::Text, 50, "NULL"},
    {"roztrasy", "namemapdo", K::Text, 50, "NULL"},
    {"roztrasy", "idnamemapdo", K::Integer, 0, "NULL"},
    {"roztrasy", "idxdo", K::Text, 50, "NULL"},
    {"roztrasy", "idydo", K::Text, 50, "NULL"},
    {"roztrasy", "zxdo", K::Text, 50, "NULL"},
    {"roztrasy", "zydo", K::Text, 50, "NULL"},
    {"roztrasy", "pscdo", K::Text, 6, "NULL"},
    {"roztrasy", "iddriver", K::Integer, 0, "NULL"},
    {"roztrasy", "driver", K::Text, 50, "NULL"},
    {"roztrasy", "iddriver1", K::Integer, 0, "NULL"},
    {"roztrasy", "driver1", K::Text, 50, "NULL"},
    {"roztrasy", "m", K::Integer, 0, "NULL"},
    {"roztrasy", "skutm", K::Integer, 0, "NULL"},
    {"roztrasy", "time1", K::Date, 0, "NULL"},
    {"roztrasy", "timeodjezdu", K::Date, 0, "NULL"},
    {"roztrasy", "g", K::Integer, 0, "NULL"},
    {"roztrasy", "carg", K::Integer, 0, "NULL"},
    {"roztrasy", "caro", K::Integer, 0, "NULL"},
    {"roztrasy", "objem", K::Double, 0, "NULL"},
    {"roztrasy", "mjo", K::Text, 50, "NULL"},
    {"roztrasy", "idtypo", K::Integer, 0, "NULL"},
    {"roztrasy", "typo", K::Text, 50, "NULL"},
    {"roztrasy", "zdrzeni", K::Date, 0, "NULL"},
    {"roztrasy", "itinerar", K::Memo, 0, "NULL"},
    {"roztrasy", "kesmazani", K::Integer, 0, "NULL"},
    // rozvoz
    {"rozvoz", "klic", K::Identity, 0, "NOT NULL"},
    {"rozvoz", "nazev", K::Text, 50, "NULL"},
    {"rozvoz", "popis", K::Text, 250, "NULL"},
    {"rozvoz", "datvyt", K::Date, 0, "NULL"},
    {"rozvoz", "casvyt", K::Date, 0, "NULL"},
    {"rozvoz", "datzmen", K::Date, 0, "NULL"},
    {"rozvoz", "caszmen", K::Date, 0, "NULL"},
    {"rozvoz", "atlas", K::Text, 50, "NULL"},
    {"rozvoz", "datumimportu", K::Text, 50, "NULL"},
    {"rozvoz", "znamenkoimportu", K::Text, 50, "NULL"},
    {"rozvoz", "poleimportu", K::Text, 50, "NULL"},
    // transf
    {"transf", "klic", K::Identity, 0, "NOT NULL"},
    {"transf", "nazev", K::Text, 50, "NULL"},
    {"transf", "popis", K::Text, 250, "NULL"},
    // transfjednotky
    {"transfjednotky", "klic", K::Identity, 0, "NOT NULL"},
    {"transfjednotky", "nazev", K::Text, 50, "NULL"},
    {"transfjednotky", "zkratka", K::Text, 50, "NULL"},
    {"transfjednotky", "popis", K::Text, 250, "NULL"},
    // transfvahy
    {"transfvahy", "klic", K::Identity, 0, "NOT NULL"},
    {"transfvahy", "idtransf", K::Integer, 0, "NULL"},
    {"transfvahy", "idtrans1", K::Integer, 0, "NULL"},
    {"transfvahy", "idtrans2", K::Integer, 0, "NULL"},
    {"transfvahy", "vaha", K::Double, 0, "NULL"},
    // verze
    {"verze", "klic", K::Identity, 0, "NOT NULL"},
    {"verze", "datum", K::Date, 0, "NULL"},
    {"verze", "verze", K::Text, 50, "NULL"},
    // zbozi
    {"zbozi", "klic", K::Identity, 0, "NOT NULL"},
    {"zbozi", "idinex", K::Integer, 0, "NULL"},
    {"zbozi", "nazev", K::Text, 150, "NULL"},
    {"zbozi", "kod", K::Text, 50, "NULL"},
    {"zbozi", "kod2", K::Text, 50, "NULL"},
    {"zbozi", "g", K::Double, 0, "NULL"},
    {"zbozi", "mj", K::Text, 50, "NULL"},
    {"zbozi", "objem", K::Double, 0, "NULL"},
    {"zbozi", "mjo", K::Text, 50, "NULL"},
    {"zbozi", "typo", K::Text, 50, "NULL"},
    {"zbozi", "idtypo", K::Integer, 0, "NULL"},
    {"zbozi", "zdrzeni", K::Date, 0, "NULL"},
    {"zbozi", "baleno", K::Integer, 0, "NULL"},
    {"zbozi", "baleno2", K::Integer, 0, "NULL"},
    {"zbozi", "nenacitat", K::Integer, 0, "NULL"},
    // nazvyomezeni
    {"nazvyomezeni", "klic", K::Identity, 0, "NOT NULL"},
    {"nazvyomezeni", "nazev", K::Text, 150, "NULL"},
    // propojeniomezeni
    {"propojeniomezeni", "klic", K::Identity, 0, "NOT NULL"},
    {"propojeniomezeni", "idkliczdroj", K::Integer, 0, "NULL"},
    {"propojeniomezeni", "idtypzdroje", K::Integer, 0, "NULL"},
    {"propojeniomezeni", "idklicomezeni", K::Integer, 0, "NULL"},
    // prenos
    {"prenos", "klic", K::Identity, 0, "NOT NULL"},
    {"prenos", "zpracovano", K::Integer, 0, "NULL"},
    {"prenos", "idinex", K::Integer, 0, "NULL"},
    {"prenos", "zapsano", K::Date, 0, "NULL"},
    {"prenos", "zpracovanotime", K::Date, 0, "NULL"},
    {"prenos", "xmlfile", K::Memo, 0, "NULL"},
    // cisrady
    {"cisrady", "klic", K::Identity, 0, "NOT NULL"},
    {"cisrady", "pred", K::Text, 150, "NULL"},
    {"cisrady", "cislo", K::Text, 150, "NULL"},
    {"cisrady", "popis", K::Text, 150, "NULL"},
    {"cisrady", "idtyp", K::Integer, 0, "NULL"},
};
// clang-format on

constexpr AddedFlagColumn kFlagColumns[] = {
    {"carservis", "text1"}, {"fapol", "text1"},   {"putovky", "text1"},
    {"omezeni", "value1"},  {"rozstop", "time1"}, {"roztrasy", "time1"},
};

// Eight empty words for Dialect::None, so that typeTexts can return a reference in every case and
// its callers need no null test.
constexpr TypeTexts kNone{"", "", "", "", "", "", "", ""};
// The words are positional: whole number, key, text before the size, text after the size, memo,
// date, floating number, money. A word in the wrong place still compiles and only shows up in the
// SQL. The blank after TEXT adds to the one from sizeText, giving "TEXT  (50)", which SQL reads
// like a single blank.
constexpr TypeTexts kJet{"integer", "IDENTITY(1, 1)", "TEXT ", "", "MEMO ", "Date", "Double", "Currency"};
// The collation is a separate word because it has to follow the length: "nvarchar  (50) COLLATE
// Czech_CI_AS". It ignores case but keeps accents apart. The memo word is used without a size or
// tail, so it carries its own length and collation; char has a fixed length, so shorter values are
// padded with blanks.
constexpr TypeTexts kSqlServer{
    "int",      "IDENTITY(1, 1)", "nvarchar ", " COLLATE Czech_CI_AS", "char (7500) COLLATE Czech_CI_AS",
    "datetime", "float",          "money"};
// The first word serves both the key and the ordinary whole-number columns, so numeric, which goes
// with identity here, is also the type of columns such as adf.idinex.
constexpr TypeTexts kSybase{"numeric", "identity", "nvarchar ", "", "text ", "datetime", "float", "money"};
// SQLite and PostgreSQL: text columns compare Czech letters without regard to case (collation
// czech_ci of the database layer). On SQLite every declared type of a text column holds "TEXT",
// so that it takes text affinity; the key is the row id, INTEGER PRIMARY KEY.
constexpr TypeTexts kSqlite{"INTEGER",
                            "PRIMARY KEY AUTOINCREMENT",
                            "TEXT",
                            " COLLATE czech_ci",
                            "TEXT COLLATE czech_ci",
                            "Date",
                            "Double",
                            "Currency"};
// BY DEFAULT lets an INSERT give its own key value, which GENERATED ALWAYS would refuse without an
// override. numeric(19,4) keeps four decimals, like the money types of Jet and SQL Server. As
// above, the memo word already holds its collation, while for text it stands in the tail after the
// length.
constexpr TypeTexts kPostgres{"integer",
                              "GENERATED BY DEFAULT AS IDENTITY",
                              "varchar",
                              " COLLATE czech_ci",
                              "text COLLATE czech_ci",
                              "timestamp",
                              "double precision",
                              "numeric(19,4)"};

// Cuts the column list into tables by looking for the places where the table name changes. Tables
// keep the order of the list. The rows of one table have to be adjacent: a row put elsewhere would
// start a second entry of the same name, and findFirmTable would see just the first one.
std::vector<FirmTable> buildTables()
{
    std::vector<FirmTable> tables;
    const std::span<const FirmColumn> all(kColumns);
    // Index of the first row of the table being collected.
    std::size_t start = 0;
    // Starts at 1, because row 0 opens the first table, and runs one step past the last row. In
    // that extra step the last table, cisrady, is closed; without it the table would be missing
    // from the result.
    for (std::size_t i = 1; i <= all.size(); ++i) {
        // The end test has to stand first, since all[all.size()] does not exist. The names are
        // compared by content, because equal string literals need not share an address.
        if (i == all.size() || qstrcmp(all[i].table, all[start].table) != 0) {
            // The table adf fills rows 0 to 32, so at i = 33 the name carobjem closes it with
            // subspan(0, 33). At i = 39 the name cars closes carobjem with subspan(33, 6). The
            // spans point into kColumns and copy no rows; as the array is static, they do not
            // expire.
            tables.push_back({QString::fromLatin1(all[start].table), all.subspan(start, i - start)});
            // The row that closed one table is the first row of the next.
            start = i;
        }
    }
    return tables;
}

} // namespace

// The flat list, table after table, for callers that go through the columns without grouping. It
// is a view of constant data, so it can be kept but not changed.
std::span<const FirmColumn> firmColumns()
{
    return kColumns;
}

// The same columns grouped by table.
const std::vector<FirmTable>& firmTables()
{
    // Built at the first call and then kept; C++ makes the initialisation of a local static run
    // once even when threads meet here. References and pointers into the vector stay valid because
    // it is not changed afterwards.
    static const std::vector<FirmTable> tables = buildTables();
    return tables;
}

// Gives the table of that name, or nullptr when the list has none. The pointer leads into the
// static vector: the caller must not delete it and may keep it.
const FirmTable* findFirmTable(const QString& name)
{
    for (const FirmTable& t : firmTables()) {
        // The comparison is exact, also in case: "adf" is found, "ADF" is not. A name read from a
        // database that reports capitals has to be brought to lower case first.
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

// The order of this list is part of its meaning, because addedFlagOf returns positions in it.
std::span<const AddedFlagColumn> addedFlagColumns()
{
    return kFlagColumns;
}

// Gives the position of a column in the flag list, counted from 1, so that 0 is free to mean that
// the column is not there. carservis.text1 gives 1, rozstop.time1 gives 5 and adf.firma gives 0.
// Inserting or reordering rows of kFlagColumns changes these numbers for the callers; a new row at
// the end leaves the old ones as they are.
int addedFlagOf(const QString& table, const QString& column)
{
    for (std::size_t i = 0; i < std::size(kFlagColumns); ++i) {
        // Both names are needed: text1 occurs in three of the listed tables and time1 in two, and
        // each pair has its own number. The match is exact, also in case.
        if (table == QLatin1String(kFlagColumns[i].table) && column == QLatin1String(kFlagColumns[i].column))
            return static_cast<int>(i) + 1;
    }
    return 0;
}

// Turns a provider number into a dialect. Three numbers are known; another value, 0 and negative
// ones included, gives None, for which the type functions below return empty texts. Jet and
// SqlServer do not come out of here, so code that needs them has to name the dialect itself.
Dialect dialectOfProvider(int provider)
{
    switch (provider) {
    case 1:
        return Dialect::Sqlite;
    case 2:
        return Dialect::Postgres;
    case 3:
        return Dialect::Sybase;
    default:
        return Dialect::None;
    }
}

// Picks the word row of a dialect. The rows are constants with static lifetime, so the reference
// can be kept.
const TypeTexts& typeTexts(Dialect dialect)
{
    // There is no default label, so a compiler that checks switches over enums can point out a
    // dialect added without a row here.
    switch (dialect) {
    case Dialect::Jet:
        return kJet;
    case Dialect::SqlServer:
        return kSqlServer;
    case Dialect::Sybase:
        return kSybase;
    case Dialect::Sqlite:
        return kSqlite;
    case Dialect::Postgres:
        return kPostgres;
    // None leaves the switch and shares the empty row with a value outside the enum.
    case Dialect::None:
        break;
    }
    return kNone;
}

// Writes a length in the form textTypeName expects, with its own leading blank and parentheses: 50
// gives " (50)". The number is not checked. The text columns of the list run from 6 characters
// (psc) to 255 (rozstop.pozn), and 255 is also the longest TEXT column Jet allows.
QString sizeText(int size)
{
    return QStringLiteral(" (%1)").arg(size);
}

// Sets the length between the two halves of the text type, because a collation has to come after
// it. On PostgreSQL " (50)" gives "varchar (50) COLLATE czech_ci". The size is inserted as it
// stands, so it needs its own blank and parentheses, as sizeText writes them; an empty size gives
// the type without a length.
QString textTypeName(Dialect dialect, const QString& size)
{
    // Without this test None would return the bare size, such as " (50)", and the caller could not
    // recognise the missing type by an empty text.
    if (dialect == Dialect::None)
        return {};
    const TypeTexts& t = typeTexts(dialect);
    return QLatin1String(t.text) + size + QLatin1String(t.textTail);
}

// Gives the type part of a column definition, without the column's name, its NULL or NOT NULL and
// its default; addColumnSql takes those separately. For fapol.mn, a Double, the result is "float"
// on SQL Server and "double precision" on PostgreSQL.
QString columnTypeText(Dialect dialect, const FirmColumn& column)
{
    // Needed for the key above all: with the empty words it would come out as two blanks, which is
    // not an empty text.
    if (dialect == Dialect::None)
        return {};
    const TypeTexts& t = typeTexts(dialect);
    switch (column.kind) {
    // A key is the whole-number type followed by the key words, for example "integer IDENTITY(1,
    // 1) " on Jet. On SQLite the words include PRIMARY KEY, so the result there already declares
    // the primary key; on the other dialects it does not.
    case ColumnKind::Identity:
        return QLatin1String(t.integer) + QLatin1Char(' ') + QLatin1String(t.identity) + QLatin1Char(' ');
    case ColumnKind::Integer:
        return QLatin1String(t.integer);
    // The one kind that uses column.size; rows of the other kinds carry 0 there. adf.psc, with
    // size 6, becomes "TEXT (6) COLLATE czech_ci" on SQLite.
    case ColumnKind::Text:
        return textTypeName(dialect, sizeText(column.size));
    // Taken whole: the memo word already contains the length or collation its dialect needs.
    case ColumnKind::Memo:
        return QLatin1String(t.memo);
    // Days and times of day share this kind: fa.datum and fa.timeod get the same type, which on
    // SQL Server, Sybase and PostgreSQL holds both parts.
    case ColumnKind::Date:
        return QLatin1String(t.date);
    case ColumnKind::Double:
        return QLatin1String(t.dbl);
    case ColumnKind::Currency:
        return QLatin1String(t.currency);
    }
    // Reached only by a kind outside the enum, since each case above returns.
    return {};
}

// Writes the DEFAULT part of a column definition, or an empty text when there is nothing to write.
// A value that parses as a number is written as a number, another one as a quoted text. The
// column's type is not known here, so the look of the value alone decides.
QString defaultClause(Dialect dialect, const QString& value)
{
    // Three cases end without a clause: no value, no dialect, and Sybase, where a given default is
    // left out of the statement. An empty value therefore means no default, not a default of empty
    // text.
    if (value.isEmpty() || dialect == Dialect::None || dialect == Dialect::Sybase)
        return {};
    bool number = false;
    // The flag decides, not the returned number: a value of 0 is a valid default and must not be
    // mistaken for a failed conversion.
    const double v = vx::text::parseNumber(value, &number);
    if (number)
        return QStringLiteral("DEFAULT ") + QLocale::c().toString(v, 'g', 15);
    QString quoted = value;
    // A quote inside an SQL text is written twice, otherwise it would end the text early: d'Or
    // becomes DEFAULT 'd''Or'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("DEFAULT '") + quoted + QLatin1Char('\'');
}

// Puts a table, column or constraint name in double quotes for SQLite and PostgreSQL. The list has
// columns called "do" (in imex and putovky), a reserved word in PostgreSQL that is refused without
// quotes. Quoting also keeps capitals there: unquoted, PK_adf would be stored as pk_adf.
QString quoteIdentifier(Dialect dialect, const QString& name)
{
    // The other dialects get the name unchanged, so it has to be usable in their SQL as it stands.
    if (dialect != Dialect::Sqlite && dialect != Dialect::Postgres)
        return name;
    QString inner = name;
    // A double quote within the name is doubled, so a"b becomes "a""b" and the name still ends
    // where it should.
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// Writes the statements that create a table holding just its key column klic; addColumnSql adds
// the others. The result is a pair: the CREATE TABLE and a second statement for the primary key.
// The second is empty where the first already declares the key, so a caller has to test it before
// running it, and has to run it after the first.
KeyedTableSql keyedTableSql(Dialect dialect, const QString& table)
{
    const TypeTexts& t = typeTexts(dialect);
    const QString name = quoteIdentifier(dialect, table);
    const QString key = quoteIdentifier(dialect, QStringLiteral("klic"));
    // The prefix goes inside the quotes, giving "PK_adf" as one name. The default branch below
    // does not use the three quoted names and writes the plain ones.
    const QString constraint = quoteIdentifier(dialect, QStringLiteral("PK_") + table);
    switch (dialect) {
    // SQLite accepts AUTOINCREMENT only directly on an INTEGER PRIMARY KEY column and cannot add a
    // primary key to an existing table, so the key belongs in the column itself. For adf: CREATE
    // TABLE "adf" ("klic" INTEGER CONSTRAINT "PK_adf" PRIMARY KEY AUTOINCREMENT NOT NULL);
    case Dialect::Sqlite:
        return {QStringLiteral("CREATE TABLE ") + name + QStringLiteral(" (") + key + QLatin1Char(' ') +
                    QLatin1String(t.integer) + QStringLiteral(" CONSTRAINT ") + constraint +
                    QLatin1Char(' ') + QLatin1String(t.identity) + QStringLiteral(" NOT NULL);"),
                {}};
    // The identity words of PostgreSQL only number the rows and do not make a key, so a table
    // constraint follows in the same statement. For adf: CREATE TABLE "adf" ("klic" integer
    // GENERATED BY DEFAULT AS IDENTITY NOT NULL, CONSTRAINT "PK_adf" PRIMARY KEY ("klic"));
    case Dialect::Postgres:
        return {QStringLiteral("CREATE TABLE ") + name + QStringLiteral(" (") + key + QLatin1Char(' ') +
                    QLatin1String(t.integer) + QLatin1Char(' ') + QLatin1String(t.identity) +
                    QStringLiteral(" NOT NULL, CONSTRAINT ") + constraint + QStringLiteral(" PRIMARY KEY (") +
                    key + QStringLiteral("));"),
                {}};
    // Jet, SQL Server and Sybase take two steps. On Jet, adf gives CREATE TABLE adf (klic integer
    // IDENTITY(1, 1) NOT NULL); and then ALTER TABLE adf ADD CONSTRAINT PK_adf PRIMARY KEY (klic);
    default:
        return {QStringLiteral("CREATE TABLE ") + table + QLatin1Char(' ') + QStringLiteral("(klic ") +
                    QLatin1String(t.integer) + QLatin1Char(' ') + QLatin1String(t.identity) +
                    QStringLiteral(" NOT NULL);"),
                QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD CONSTRAINT PK_") + table +
                    QStringLiteral(" PRIMARY KEY (klic);")};
    }
}

// Joins the finished parts into one ALTER TABLE statement. Only the table and column names are
// quoted here; type, nullText and defaultText go in as they are, so they must already be valid
// SQL, such as the results of columnTypeText and defaultClause and the null text of the column's
// row.
QString addColumnSql(Dialect dialect, const QString& table, const QString& column, const QString& type,
                     const QString& nullText, const QString& defaultText)
{
    // The word is ADD and not ADD COLUMN, because SQL Server refuses the longer form while SQLite
    // and PostgreSQL accept both. An empty default just leaves a blank before the semicolon: on
    // PostgreSQL adf.firma gives ALTER TABLE "adf" ADD "firma" varchar (50) COLLATE czech_ci NULL
    // ;
    return QStringLiteral("ALTER TABLE ") + quoteIdentifier(dialect, table) + QStringLiteral(" ADD ") +
           quoteIdentifier(dialect, column) + QLatin1Char(' ') + type + QLatin1Char(' ') + nullText +
           QLatin1Char(' ') + defaultText + QLatin1Char(';');
}

} // namespace vx::schema
