/*
 * Keeps the built-in layer tables of four atlases and lays the user's stored visibility over them.
 * The constructor picks a table by map code and copies it into the fixed array through AddLayer.
 * It does not read the settings, so a new object holds the defaults until Load is called. Load and
 * Save address a setting by the section made from MapCode and by the entry's ValueName; these two
 * strings tie a stored choice to its layer.
 */
#include "vexmain/planmap/TNastaveniMapy.h"

#include "vexmain/shell/TSetingManager.h"

#include <span>

namespace {

// The nulls are shorthand that the constructor resolves. The row "Kina" with id "kina" is stored
// under "kina" and described as "Kina", while "Zeleň" is stored under "19" and has its own
// description, "Zelen".
struct LayerRow {
    const char* name;
    const char* valueName; // null: the layer id
    const char* layerId;
    unsigned char visible;
    const char* description; // null: the name
};

// This table spells out its value names. "Komunikace" is the row where it matters: it is stored
// under "Komun" although its layer id is "Cr_komun". Renaming a value name makes Load miss the
// user's earlier choice.
constexpr LayerRow CzRep[] = {
    {"Hranice", "Hranice", "Hranice", 1, "Hranice ČR"},
    {"Komunikace", "Komun", "Cr_komun", 1, "Komunikace ČR"},
    {"Sídla", "Sidla", "Sidla", 1, "Obce ČR"},
    {"Železnice", "Cr_zelez", "Cr_zelez", 1, "Železnice"},
    {"Ochrana přírody", "Cr_ekolo", "Cr_ekolo", 1, "Ochrana přírody"},
    {"Vodstvo", "Cr_vodst", "Cr_vodst", 1, "Vodstvo"},
    {"Okresy", "Cr_hrani", "Cr_hrani", 1, "Okresy"},
    {"Územní členění", "Cr_uzemc", "Cr_uzemc", 0, "Územní členění"},
    {"Lesy", "Cr_lesni", "Cr_lesni", 1, "Lesy"},
};

// Here the layer id doubles as the value name, so changing an id also drops the stored choice for
// that layer. With 45 rows this is the longest table, which leaves five free places below
// MaxLayers. "09" and "9" are two separate layers.
constexpr LayerRow Cz[] = {
    {"Hranice ČR", nullptr, "00", 1, nullptr},
    {"Sídla", nullptr, "Sidla", 1, "Obce ČR"},
    {"Zástavba", nullptr, "16_1", 1, nullptr},
    {"Komunikace", nullptr, "1_osy_d", 1, nullptr},
    {"09", nullptr, "09", 1, nullptr},
    {"9", nullptr, "9", 1, nullptr},
    {"36_modrý", nullptr, "36_modrý", 1, nullptr},
    {"33_bílý p", nullptr, "33_bílý p", 1, nullptr},
    {"LxGrf006", nullptr, "LxGrf006", 1, nullptr},
    {"Vlakové zastávky", nullptr, "vlakzast", 0, nullptr},
    {"Autobusové zastávky", nullptr, "autobusy", 0, nullptr},
    {"Okresy", nullptr, "Okresy", 1, nullptr},
    {"Zeleň", nullptr, "19", 1, "Zelen"},
    {"Dálniční EXIT", nullptr, "42", 1, nullptr},
    {"Vodstvo", nullptr, "Cr_vodst", 1, nullptr},
    {"Památky", nullptr, "histo", 0, nullptr},
    {"Kempy", nullptr, "kempy", 0, nullptr},
    {"Autoservisy", nullptr, "autoserv", 0, nullptr},
    {"Čerpací stanice", nullptr, "cerpstan", 0, nullptr},
    {"Pohoří", nullptr, "pohori", 1, nullptr},
    {"Nemocnice", nullptr, "nemocnic", 0, nullptr},
    {"Lékárny", nullptr, "lekarny", 0, nullptr},
    {"Úřady", nullptr, "urady", 0, "Úrady"},
    {"Pošty", nullptr, "posty", 0, nullptr},
    {"Školy", nullptr, "skoly", 0, nullptr},
    {"Obchody", nullptr, "obcho", 0, nullptr},
    {"Hotely", nullptr, "hotel", 0, nullptr},
    {"Letiště", nullptr, "cr_letsp", 0, nullptr},
    {"Justice", nullptr, "justi", 0, nullptr},
    {"Pohotovost", nullptr, "pohot", 0, nullptr},
    {"RMSYS", nullptr, "cr_rmsys", 0, nullptr},
    {"Elektro", nullptr, "cr_elekt", 0, nullptr},
    {"Restaurace", nullptr, "resta", 0, nullptr},
    {"Banky", nullptr, "banky", 0, nullptr},
    {"Policie", nullptr, "polistat", 0, nullptr},
    {"Knihovny", nullptr, "knihov", 0, nullptr},
    {"Pojišťovny", nullptr, "pojis", 0, nullptr},
    {"Kina", nullptr, "kina", 0, nullptr},
    {"Bankomaty", nullptr, "bankomat", 0, nullptr},
    {"Hasiči", nullptr, "hasic", 0, nullptr},
    {"Městská policie", nullptr, "polimest", 0, nullptr},
    {"STK", nullptr, "stkon", 0, nullptr},
    {"Informace", nullptr, "infoc", 0, nullptr},
    {"Pivovary", nullptr, "pivar", 0, nullptr},
    {"Vojsko", nullptr, "vojsp", 0, nullptr},
};

// Every layer starts visible. Ids such as "sidla" also occur in the SR table, but the map code in
// the section keeps their settings apart.
constexpr LayerRow Europe[] = {
    {"Obce", nullptr, "sidla", 1, nullptr},       {"Komunikace", nullptr, "EstateCz", 1, nullptr},
    {"Silnice", nullptr, "Routing", 1, nullptr},  {"Vodstvo", nullptr, "444", 1, nullptr},
    {"Vodní plochy", nullptr, "222", 1, nullptr}, {"Horstvo", nullptr, "Horstvo", 1, nullptr},
    {"Okraje měst", nullptr, "111", 1, nullptr},  {"Hranice", nullptr, "666", 1, nullptr},
    {"888", nullptr, "888", 1, nullptr},          {"Popis řek", nullptr, "Drt_l", 1, nullptr},
    {"9on", nullptr, "9on", 1, nullptr},          {"bcon", nullptr, "bcon", 1, nullptr},
    {"Eadmin", nullptr, "Eadmin", 1, nullptr},    {"555", nullptr, "555", 1, nullptr},
    {"777", nullptr, "777", 1, nullptr},
};

// The first ten layers start visible, the rest hidden.
constexpr LayerRow Sr[] = {
    {"Obce", nullptr, "sidla", 1, nullptr},
    {"Komunikace", nullptr, "Cesty", 1, nullptr},
    {"SR_ochp", nullptr, "SR_ochp", 1, nullptr},
    {"SR_USJ", nullptr, "SR_USJ", 1, nullptr},
    {"Železnice", nullptr, "Zeleznic", 1, nullptr},
    {"Zástavba", nullptr, "Zastavba", 1, nullptr},
    {"Vodstvo", nullptr, "Vodstvo", 1, nullptr},
    {"SR_zakaz", nullptr, "SR_zakaz", 1, nullptr},
    {"Čerpací stanice", nullptr, "SR_bcerp", 1, nullptr},
    {"Lesy", nullptr, "Lesy", 1, nullptr},
    {"SR_hrp", nullptr, "SR_hrp", 0, nullptr},
    {"SR_kults", nullptr, "SR_kults", 0, nullptr},
    {"SR_zss", nullptr, "SR_zss", 0, nullptr},
    {"SR_ussp", nullptr, "SR_ussp", 0, nullptr},
    {"Bus", nullptr, "Bus", 0, nullptr},
    {"SR_SAMOS", nullptr, "SR_SAMOS", 0, nullptr},
    {"SR_modl", nullptr, "SR_modl", 0, nullptr},
    {"SR_jasky", nullptr, "SR_jasky", 0, nullptr},
    {"SR_kultz", nullptr, "SR_kultz", 0, nullptr},
    {"SR_bnky", nullptr, "SR_bnky", 0, nullptr},
    {"SR_bnkm", nullptr, "SR_bnkm", 0, nullptr},
    {"SR_poz", nullptr, "SR_poz", 0, nullptr},
    {"SR_pois", nullptr, "SR_pois", 0, nullptr},
    {"SR_polic", nullptr, "SR_polic", 0, nullptr},
    {"SR_autop", nullptr, "SR_autop", 0, nullptr},
    {"SR_szab", nullptr, "SR_szab", 0, nullptr},
    {"SR_mss", nullptr, "SR_mss", 0, nullptr},
    {"SR_skol", nullptr, "SR_skol", 0, nullptr},
    {"SR_zdr", nullptr, "SR_zdr", 0, nullptr},
    {"SR_zdrp", nullptr, "SR_zdrp", 0, nullptr},
    {"SR_hbd", nullptr, "SR_hbd", 0, nullptr},
};

// The comparison is exact, so the caller must pass the code in upper case. The span points into
// the constant tables above, which last for the whole program run.
std::span<const LayerRow> BuiltInLayers(const QString& upperCode)
{
    if (upperCode == QLatin1String("CZREP"))
        return CzRep;
    if (upperCode == QLatin1String("CZ"))
        return Cz;
    if (upperCode == QLatin1String("EUROPE"))
        return Europe;
    if (upperCode == QLatin1String("SR"))
        return Sr;
    // An empty span leaves Count at 0, and then Load and Save have no entries to go through.
    return {};
}

} // namespace

TNastaveniMapy::TNastaveniMapy(const QString& MapCode) : MapCode(MapCode)
{
    // Upper case serves only to choose the table; the member keeps the code as given. With "cz"
    // the Cz table is used, but the settings section ends in "cz".
    for (const LayerRow& row : BuiltInLayers(MapCode.toUpper())) {
        // The tables hold accented letters as UTF-8, so a Latin-1 conversion would garble names
        // such as "Sídla".
        const QString name = QString::fromUtf8(row.name);
        const QString id = QString::fromUtf8(row.layerId);
        AddLayer(name, row.valueName ? QString::fromUtf8(row.valueName) : id, id, row.visible,
                 row.description ? QString::fromUtf8(row.description) : name);
    }
}

void TNastaveniMapy::AddLayer(const QString& Name, const QString& ValueName, const QString& LayerId,
                              unsigned char Visible, const QString& Description)
{
    // Count is both the next free place and the bound of the loops below. The entry is written
    // first and counted afterwards; places from Count on keep their default values.
    Layers[size_t(Count)] = TMapLayer{Name, ValueName, LayerId, Visible, Description};
    ++Count;
}

QString TNastaveniMapy::Section() const
{
    // For the code "CZ" this gives "\MapSeting\CZ".
    return QStringLiteral("\\MapSeting\\") + MapCode;
}

void TNastaveniMapy::Load()
{
    TSetingManager settings(Section(), 0);
    for (int i = 0; i < Count; ++i) {
        const int stored = settings.ReadBool(Layers[size_t(i)].ValueName);
        // Only 0 and 1 are taken over; any other result leaves the flag as it was. "Územní
        // členění" of CZREP is hidden by default, for example, and a stored 1 shows it.
        if (stored == 0 || stored == 1)
            Layers[size_t(i)].Visible = (unsigned char)stored;
    }
}

void TNastaveniMapy::Save()
{
    TSetingManager settings(Section(), 0);
    // Unchanged flags are written too. After one save, a later change to a built-in default no
    // longer reaches that user once Load has run.
    for (int i = 0; i < Count; ++i)
        settings.WriteBool(Layers[size_t(i)].ValueName, Layers[size_t(i)].Visible);
}

int TNastaveniMapy::FindLayer(const QString& Name) const
{
    // Linear search in table order. Callers must test for -1 before they use the result as an
    // index.
    for (int i = 0; i < Count; ++i)
        if (Layers[size_t(i)].Name == Name)
            return i;
    return -1;
}
