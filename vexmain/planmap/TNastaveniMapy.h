#pragma once
// Which layers of an atlas the distribution window's map shows, for one map code: the built-in
// table of the atlas's layers and the user's stored choice under "\MapSeting\<map code>" of the
// program key (current user).

#include <QString>

#include <array>

struct TMapLayer {
    QString Name;      // as the layer dialog lists it; key of FindLayer
    QString ValueName; // the setting that stores the visibility
    QString LayerId;   // the map control's id of the layer
    unsigned char Visible = 0;
    QString Description;
};

class TNastaveniMapy {
public:
    static constexpr int MaxLayers = 50;

    // The built-in table is chosen by the map code in upper case ("CZREP", "CZ", "EUROPE",
    // "SR"); any other code gives none.
    explicit TNastaveniMapy(const QString& MapCode);

    // Writes the entry at Count; the caller keeps Count below MaxLayers.
    void AddLayer(const QString& Name, const QString& ValueName, const QString& LayerId,
                  unsigned char Visible, const QString& Description);
    // Stored visibility into every entry; a value that is missing keeps the built-in default.
    void Load();
    // Every entry's visibility into the settings.
    void Save();
    // Index of the first entry of that name (exact comparison), or -1.
    int FindLayer(const QString& Name) const;

    QString MapCode; // as given
    int Count = 0;
    std::array<TMapLayer, MaxLayers> Layers;

private:
    QString Section() const;
};
