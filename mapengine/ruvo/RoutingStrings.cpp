#include "mapengine/ruvo/RoutingStrings.h"

QString RoutingString(int id)
{
    switch (id) {
    case IDS_ROUTING:
        return QStringLiteral("Automobilové spojení");
    case IDS_NOTE_ADDRESS:
        return QStringLiteral("adresa");
    case IDS_CAPTION_MESSAGE:
        return QStringLiteral("Automobilové spojení - zpráva");
    case IDS_CAPTION_ERROR:
        return QStringLiteral("Automobilové spojení - chyba");
    case IDS_CAPTION_QUESTION:
        return QStringLiteral("Automobilové spojení - otázka");
    case IDS_NO_ROUTING_DATA:
        return QStringLiteral(
            "Chyba při inicializaci automobilové dopravy. Data v registru chybí nebo jsou poškozena.");
    case IDS_NO_ROUTING_FILE:
        return QStringLiteral("Chyba při inicializaci automobilové dopravy. Soubor s daty automobilové "
                              "dopravy chybí nebo je poškozen.");
    case IDS_NO_START_OR_END:
        return QStringLiteral("Nejprve je třeba správně zadat začátek a konec hledané trasy.");
    case IDS_ROUTE_NAME:
        return QStringLiteral("Trasa č.%d");
    case IDS_NOTE_FROM_MAP:
        return QStringLiteral("pozice zadána z mapy");
    case IDS_ROUTE_INPUT:
        return QStringLiteral("Zadání automobilové trasy");
    case IDS_DAY_1:
        return QStringLiteral("den");
    case IDS_DAY_2:
        return QStringLiteral("dni");
    case IDS_DAY_5:
        return QStringLiteral("dnů");
    case IDS_MILES:
        return QStringLiteral("mls");
    case IDS_KILOMETRES:
        return QStringLiteral("km");
    case IDS_YARDS:
        return QStringLiteral("yds");
    case IDS_METRES:
        return QStringLiteral("m");
    case IDS_NO_ROUTE_FOUND:
        return QStringLiteral("Žádná trasa nebyla nalezena.");
    case IDS_UNNAMED:
        return QStringLiteral("Nepojmenovaná");
    case IDS_ORDINAL_1:
    case IDS_ORDINAL_2:
    case IDS_ORDINAL_3:
    case IDS_ORDINAL_OTHER:
        return QStringLiteral(".");
    case IDS_BAD_SPEEDS:
        return QStringLiteral(
            "Chybné rychlosti zvoleného typu automobilu. Mají se použít předdefinované hodnoty?");
    }
    return {};
}
