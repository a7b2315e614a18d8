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
    case IDS_ROUTE_START:
        return QStringLiteral("Začátek trasy (%s)");
    case IDS_UNNAMED_SECTION:
        return QStringLiteral("(nepojmenovaný úsek silnice)");
    case IDS_DAY_END:
        return QStringLiteral("Konec jízdy %d. dne");
    case IDS_DAY_START:
        return QStringLiteral("Začátek jízdy %d.dne");
    case IDS_KIND_ROUNDABOUT:
        return QStringLiteral("kruhový objezd");
    case IDS_KIND_TOLL:
        return QStringLiteral("placený úsek");
    case IDS_KIND_BRIDGE:
        return QStringLiteral("most");
    case IDS_KIND_TUNNEL:
        return QStringLiteral("tunel");
    case IDS_KIND_LINK:
        return QStringLiteral("spojka");
    case IDS_KIND_FERRY:
        return QStringLiteral("trajekt");
    case IDS_KIND_RAIL_FERRY:
        return QStringLiteral("železniční trajekt");
    case IDS_THROUGH_WAYPOINT:
        return QStringLiteral("Zastávka na trase (%s)");
    case IDS_ROUTE_END:
        return QStringLiteral("Konec trasy (%s)");
    case IDS_STRAIGHT_ON:
        return QStringLiteral("pokračovat rovně po");
    case IDS_KEEP_LEFT:
        return QStringLiteral("pokračovat vlevo po");
    case IDS_KEEP_RIGHT:
        return QStringLiteral("pokračovat vpravo po");
    case IDS_TURN_LEFT:
        return QStringLiteral("odbočit vlevo na");
    case IDS_TURN_RIGHT:
        return QStringLiteral("odbočit vpravo na");
    case IDS_ENTER_ROUNDABOUT:
        return QStringLiteral("najet na kruhový objezd");
    case IDS_LEAVE_ROUNDABOUT:
        return QStringLiteral("opustit kruhový objezd %d%s výjezdem a pokračovat po");
    case IDS_JUNCTION_NUMBER:
        return QStringLiteral("křižovatka č.");
    case IDS_LEAVE_FERRY:
        return QStringLiteral("vylodit se z trajektu a pokračovat po");
    case IDS_THROUGH_WAYPOINT_STOP:
        return QStringLiteral("Zastávka na trase na %d minut (%s)");
    case IDS_LEAVE_RAIL_FERRY:
        return QStringLiteral("opustit železniční trajekt a pokračovat po");
    case IDS_BRIDGE_STRAIGHT:
        return QStringLiteral("pokračovat rovně na most");
    case IDS_BREAK:
        return QStringLiteral("Přestávka v jízdě");
    case IDS_TUNNEL_STRAIGHT:
        return QStringLiteral("pokračovat rovně do tunelu");
    case IDS_TUNNEL_KEEP_LEFT:
        return QStringLiteral("pokračovat vlevo do tunelu");
    case IDS_TUNNEL_KEEP_RIGHT:
        return QStringLiteral("pokračovat vpravo do tunelu");
    case IDS_TUNNEL_TURN_LEFT:
        return QStringLiteral("odbočit vlevo do tunelu");
    case IDS_TUNNEL_TURN_RIGHT:
        return QStringLiteral("odbočit vpravo do tunelu");
    case IDS_BOARD_FERRY:
        return QStringLiteral("nalodit se na trajekt");
    case IDS_BOARD_RAIL_FERRY:
        return QStringLiteral("přestoupit na železniční trajekt");
    case IDS_BRIDGE_KEEP_LEFT:
        return QStringLiteral("pokračovat vlevo na most");
    case IDS_BRIDGE_KEEP_RIGHT:
        return QStringLiteral("pokračovat vpravo na most");
    case IDS_BRIDGE_TURN_LEFT:
        return QStringLiteral("odbočit vlevo na most");
    case IDS_BRIDGE_TURN_RIGHT:
        return QStringLiteral("odbočit vpravo na most");
    case IDS_BREAK_FOR:
        return QStringLiteral("Přestávka v jízdě na %d minut");
    case IDS_TOWARDS_STRAIGHT:
        return QStringLiteral("pokračovat rovně na '%s' po");
    case IDS_TOWARDS_KEEP_LEFT:
        return QStringLiteral("pokračovat vlevo na '%s' po");
    case IDS_TOWARDS_KEEP_RIGHT:
        return QStringLiteral("pokračovat vpravo na '%s' po");
    case IDS_TOWARDS_TURN_LEFT:
        return QStringLiteral("odbočit vlevo na '%s' na");
    case IDS_TOWARDS_TURN_RIGHT:
        return QStringLiteral("odbočit vpravo na '%s' na");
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

QString RoutingFormat(int id, std::initializer_list<QString> arguments)
{
    const QString format = RoutingString(id);
    QString text;
    auto next = arguments.begin();
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('%') && i + 1 < format.size() &&
            (format[i + 1] == QLatin1Char('d') || format[i + 1] == QLatin1Char('s')) &&
            next != arguments.end()) {
            text += *next++;
            ++i;
        } else {
            text += c;
        }
    }
    return text;
}
