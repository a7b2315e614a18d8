/*
 * Maps ids to the module's Czech texts and fills the placeholders of those that have them. One
 * switch serves two kinds of id: named constants for messages, labels and route phrases, and plain
 * control numbers for tooltips, which SetControlTips takes from the controls' object names.
 * RoutingFormat gets its pattern from RoutingString, so the placeholders of a text and the
 * argument order of its callers have to change together.
 */
#include "mapengine/ruvo/RoutingStrings.h"

QString RoutingString(int id)
{
    // Both kinds of id share one range of numbers, and a value used twice does not compile. A new
    // constant must therefore differ from the control numbers below, and a control that is
    // renumbered needs its case renumbered too, or it loses its tip.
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
    // RoutingEngineStart shows this text when the registry gives no usable path for the atlas, and
    // the next one when there was a path but no engine came of it.
    case IDS_NO_ROUTING_DATA:
        return QStringLiteral(
            "Chyba při inicializaci automobilové dopravy. Data v registru chybí nebo jsou poškozena.");
    case IDS_NO_ROUTING_FILE:
        return QStringLiteral("Chyba při inicializaci automobilové dopravy. Soubor s daty automobilové "
                              "dopravy chybí nebo je poškozen.");
    case IDS_NO_START_OR_END:
        return QStringLiteral("Nejprve je třeba správně zadat začátek a konec hledané trasy.");
    // Takes one argument, the number already turned into text: "3" gives "Trasa č.3".
    case IDS_ROUTE_NAME:
        return QStringLiteral("Trasa č.%d");
    case IDS_NOTE_FROM_MAP:
        return QStringLiteral("pozice zadána z mapy");
    case IDS_ROUTE_INPUT:
        return QStringLiteral("Zadání automobilové trasy");
    // Czech needs three forms of the word: 1 den, 2 to 4 dni, 5 and more dnů. The digit in each
    // constant's name is the smallest count that takes the form.
    case IDS_DAY_1:
        return QStringLiteral("den");
    case IDS_DAY_2:
        return QStringLiteral("dni");
    case IDS_DAY_5:
        return QStringLiteral("dnů");
    // The unit texts carry no leading space, so whoever joins one to a number has to add the gap.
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
    // The brackets belong to the pattern and stay when the name is empty: "" gives "Začátek trasy
    // ()". The same holds for the waypoint and end texts further down.
    case IDS_ROUTE_START:
        return QStringLiteral("Začátek trasy (%s)");
    case IDS_UNNAMED_SECTION:
        return QStringLiteral("(nepojmenovaný úsek silnice)");
    case IDS_DAY_END:
        return QStringLiteral("Konec jízdy %d. dne");
    case IDS_DAY_START:
        return QStringLiteral("Začátek jízdy %d.dne");
    // These are nouns in their basic form, fit to stand alone. The driving instructions below need
    // other cases of the same words ("do tunelu", "na trajekt"), so they are written out in full
    // and not put together from these.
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
    // This phrase and the next four break off at a preposition, so a road name has to follow.
    // Going on takes "po" and turning off takes "na"; swapping the endings would make the sentence
    // wrong in Czech.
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
    // Complete as it stands, with no road name to follow, unlike the text for leaving the
    // roundabout.
    case IDS_ENTER_ROUNDABOUT:
        return QStringLiteral("najet na kruhový objezd");
    // The exit number comes first and its ordinal ending second, with nothing between them: "2"
    // and "." give "opustit kruhový objezd 2. výjezdem a pokračovat po", again with the road name
    // to follow.
    case IDS_LEAVE_ROUNDABOUT:
        return QStringLiteral("opustit kruhový objezd %d%s výjezdem a pokračovat po");
    case IDS_JUNCTION_NUMBER:
        return QStringLiteral("křižovatka č.");
    case IDS_LEAVE_FERRY:
        return QStringLiteral("vylodit se z trajektu a pokračovat po");
    // The minutes come before the name here: "15" and "Brno" give "Zastávka na trase na 15 minut
    // (Brno)". The variant without a stop time takes the name alone, so the two need different
    // argument lists.
    case IDS_THROUGH_WAYPOINT_STOP:
        return QStringLiteral("Zastávka na trase na %d minut (%s)");
    case IDS_LEAVE_RAIL_FERRY:
        return QStringLiteral("opustit železniční trajekt a pokračovat po");
    // The bridge and tunnel instructions name their own target, so they end as whole phrases and
    // need no road name after them.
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
    // The counterpart of IDS_BREAK with the length given; it takes the minutes as its one
    // argument.
    case IDS_BREAK_FOR:
        return QStringLiteral("Přestávka v jízdě na %d minut");
    // The quoted place is the argument and the road name still has to follow: "Praha" gives
    // "pokračovat rovně na 'Praha' po". In the two turning variants the final "na" belongs to the
    // road, the first one to the place.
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
    // A Czech ordinal is the number with a full stop whatever the number is, so four ids share one
    // text. They stay separate for callers that choose an ending by number.
    case IDS_ORDINAL_1:
    case IDS_ORDINAL_2:
    case IDS_ORDINAL_3:
    case IDS_ORDINAL_OTHER:
        return QStringLiteral(".");
    // Worded as a yes-or-no question about using the predefined speeds, so its box needs buttons
    // to answer with; IDS_BAD_CAR_SPEEDS below is a plain statement.
    case IDS_BAD_SPEEDS:
        return QStringLiteral(
            "Chybné rychlosti zvoleného typu automobilu. Mají se použít předdefinované hodnoty?");
    case IDS_CANCEL:
        return QStringLiteral("Opusť");
    case IDS_PRINT:
        return QStringLiteral("Tisk");
    case IDS_FIND_ROUTE:
        return QStringLiteral("Najít trasu");
    case IDS_HIGHLIGHT_ROUTE:
        return QStringLiteral("Zvýraznit trasu");
    case IDS_CHANGE:
        return QStringLiteral("Změnit");
    case IDS_ADD:
        return QStringLiteral("Přidat");
    case IDS_SPEED_KMH:
        return QStringLiteral("Rychlost (km/h)");
    // The names of five fuels are reached by offset from this constant: 0 is "Natural", 2 is
    // "Nafta", 4 is "Special". The four values after it therefore have to stay free of other
    // strings, and the order here must match the fuel numbers used with it.
    case IDS_FUEL_NATURAL:
        return QStringLiteral("Natural");
    case IDS_FUEL_NATURAL + 1:
        return QStringLiteral("Natural 98");
    case IDS_FUEL_NATURAL + 2:
        return QStringLiteral("Nafta");
    case IDS_FUEL_NATURAL + 3:
        return QStringLiteral("Super");
    case IDS_FUEL_NATURAL + 4:
        return QStringLiteral("Special");
    case IDS_FUEL_OTHER:
        return QStringLiteral("(jiné)");
    case IDS_SPEED_MPH:
        return QStringLiteral("Rychlost (mph)");
    // This unit and the next run in opposite directions: a thriftier car has more miles per gallon
    // but fewer litres per 100 km. Changing the label without converting the value would turn its
    // meaning round.
    case IDS_MILES_PER_GALLON:
        return QStringLiteral("mil na galon");
    case IDS_LITRES_PER_100KM:
        return QStringLiteral("l/100 km");
    case IDS_BAD_CAR_SPEEDS:
        return QStringLiteral(
            "Je třeba správně vyplnit hodnoty průměrných rychlostí na všech typech silnic.");
    case IDS_BAD_CONSUMPTION:
        return QStringLiteral("Hodnoty spotřeby jsou špatně zadány.");
    case IDS_ROAD_TYPE:
        return QStringLiteral("Typ silnice");
    case IDS_REDRAWING_MAP:
        return QStringLiteral("Překreslování mapy...");
    case IDS_ROUTING_INIT:
        return QStringLiteral("Inicializace automobilové dopravy...");
    case IDS_HELP:
        return QStringLiteral("Nápověda");
    case IDS_MAX_DISTANCE:
        return QStringLiteral("Maximální vzdálenost");
    case IDS_SEARCHING_ROUTE:
        // Shown while work goes on, like the texts for redrawing and initialising.
        // CWaitWindow::Create takes the id of such a line and fetches the text itself.
        return QStringLiteral("Probíhá hledání trasy...");
    case IDS_BAD_MAX_DISTANCE:
        return QStringLiteral("Chybná hodnota maximální vzdálenosti.");
    // States an order between classes: a more important road needs a larger distance than a less
    // important one, so equal values do not meet it either.
    case IDS_BAD_DISTANCE_ORDER:
        return QStringLiteral("Hodnoty vzdáleností na důležitějších silnicích musí být větší než hodnoty na "
                              "méně důležitých silnicích.");
    case IDS_SECTION_HIGHLIGHT:
        return QStringLiteral("Automobilová doprava - úsek trasy");
    // The pattern adds no currency; an amount that should show one has to bring it in the
    // argument. "5" alone gives "5 za km".
    case IDS_COST_PER_KM:
        return QStringLiteral("%s za km");
    case IDS_SUMMARY_ROUTE:
        return QStringLiteral("Trasa");
    case IDS_SUMMARY_LENGTH:
        return QStringLiteral("Délka");
    case IDS_SUMMARY_TIME:
        return QStringLiteral("Doba jízdy");
    case IDS_SUMMARY_NET_TIME:
        return QStringLiteral("Čistá doba jízdy");
    case IDS_SUMMARY_FUEL:
        return QStringLiteral("Spotřeba");
    case IDS_SUMMARY_COSTS:
        return QStringLiteral("Náklady");
    // Hours first, then minutes, with no padding added: "2" and "5" give "2 hod 5 min". Both
    // arguments are needed, or the second "%d" is left in the text.
    case IDS_HOURS_MINUTES:
        return QStringLiteral("%d hod %d min");
    case IDS_COST_PER_HOUR:
        return QStringLiteral("%s za hodinu jízdy");
    case IDS_CLIPBOARD_BUSY:
        return QStringLiteral(
            "Nepodařilo se uložit text do schránky, pravděpodobně je právě používána jinou aplikací.");
    case IDS_PRINT_FAILED:
        return QStringLiteral("Chyba při pokusu o tisk");
    case IDS_PAGE_NUMBER:
        return QStringLiteral("strana %d");
    case IDS_COST_PER_MILE:
        return QStringLiteral("%s za míli");
    case IDS_PLAN_COLUMN_INPUT:
        return QStringLiteral("Zadání trasy");
    case IDS_PLAN_COLUMN_NOTE:
        return QStringLiteral("Poznámka");
    case IDS_PLAN_START:
        return QStringLiteral("Začátek trasy");
    case IDS_PLAN_THROUGH:
        return QStringLiteral("Zastávky na trase");
    case IDS_PLAN_END:
        return QStringLiteral("Konec trasy");
    case IDS_PLAN_FORBIDDEN:
        return QStringLiteral("Nepoužívat úseky silnic");
    // Masculine singular, to agree with "začátek" and "konec"; the next text is plural, to agree
    // with "zastávky" and "úseky". The two cannot stand in for each other.
    case IDS_PLAN_NOT_SET:
        return QStringLiteral("nezadán");
    case IDS_PLAN_NONE:
        return QStringLiteral("žádné");
    // Asks whether the whole street should be taken instead, so it needs an answer; the postcode
    // text after it only reports.
    case IDS_ADDRESS_NOT_FOUND:
        return QStringLiteral("Adresa nebyla nalezena. Má být zvolena celá ulice?");
    case IDS_POSTCODE_NOT_FOUND:
        return QStringLiteral("Zadaný postcode se nepodařilo identifikovat.");
    case IDS_NOTE_POSTCODE:
        return QStringLiteral("postcode");
    case IDS_OPT_DISTANCE:
        return QStringLiteral("Vzdálenost");
    case IDS_OPT_TIME:
        return QStringLiteral("Čas");
    // The same word as IDS_SUMMARY_COSTS under an id of its own, so the optimisation choice and
    // the summary row can be reworded apart.
    case IDS_OPT_COST:
        return QStringLiteral("Náklady");
    case IDS_FAVORITE_EMPTY:
        return QStringLiteral("Není zadán žádný startovní, cílový, ani průjezdní bod.");
    case IDS_FAVORITE_NOT_FOUND:
        return QStringLiteral("Informace o oblíbené trase se nepodařilo najít.");
    case IDS_LONG_OPERATION:
        return QStringLiteral("Tato operace může trvat delší dobu. Chcete přesto pokračovat?");
    // Tooltips of the plan page, by control id.
    case 2010:
        return QStringLiteral("Zde zvolte typ optimalizace hledané trasy");
    case 2066:
        return QStringLiteral("Plán hledané trasy");
    case 2068:
        return QStringLiteral("Tímto tlačítkem zvolíte aktuální objekt/adresu jako začátek hledané trasy");
    case 2069:
        return QStringLiteral(
            "Tímto tlačítkem zvolíte aktuální objekt/adresu jako průjezdní místo hledané trasy");
    case 2070:
        return QStringLiteral("Tímto tlačítkem zvolíte aktuální objekt/adresu jako cíl hledané trasy");
    case 2071:
        return QStringLiteral("Tímto tlačítkem odeberete zvolený začátek, průjezd nebo cíl trasy");
    case 2072:
        return QStringLiteral(
            "Tímto tlačítkem uložíte aktuální plán trasy do seznamu oblíbených tras pod zvoleným jménem.");
    case 2074:
        return QStringLiteral("Tímto tlačítkem smažete zvolenou oblíbenou trasu ze seznamu oblíbených tras");
    case 2075:
        return QStringLiteral("Tímto tlačítkem přesunete zvolené průjezdní místo před předchozí průjezd");
    case 2076:
        return QStringLiteral("Tímto tlačítkem přesunete zvolené průjezdní místo za následující průjezd");
    case 2077:
        return QStringLiteral(
            "Tímto tlačítkem provedete optimalizaci průjezdních míst vzhledem k délce výsledné trasy");
    // The tip describes a full reversal, not just a swap of the ends: a plan A, B, C, D becomes D,
    // C, B, A.
    case 2078:
        return QStringLiteral("Tímto tlačítkem otočíte zadání trasy (prohodí se start a cíl, případná "
                              "průjezdní místa otočí své pořadí)");
    case 2079:
        return QStringLiteral("Zde zvolte automobil, pro který má být trasa nalezena. Automobily je možno "
                              "definovat v dialogu Definice automobilů");
    case 2080:
        return QStringLiteral("Seznam oblíbených tras");
    case 2083:
        return QStringLiteral(
            "Zde vyberte objekt, jehož pozice má určovat začátek, průjezd nebo cíl plánované trasy");
    case 2084:
        return QStringLiteral(
            "Zde zadejte číslo domu, jehož pozice má určovat začátek, průjezd nebo cíl plánované trasy");
    case 2086:
        return QStringLiteral("Tímto tlačítkem zadáte požadovanou dobu čekání na zvolené zastávce na trase");
    case 2104:
        return QStringLiteral("Tímto tlačítkem smažete aktuální zadání plánované trasy");
    // Tooltips of the cars page and the options page, by control id.
    case 2012:
        return QStringLiteral("Zde zadejte čas začátku jízdy");
    case 2013:
        return QStringLiteral("Zde zadejte čas konce jízdy");
    case 2015:
        return QStringLiteral("Zde zadejte dobu, po které má být udělána na trase přestávka");
    case 2016:
        return QStringLiteral("Zde zadejte dobu trvání přestávek v jízdě");
    case 2018:
        return QStringLiteral(
            "Zaškrtněte, pokud chcete použít preference jízdy po jednotlivých typech silnic");
    case 2020:
        return QStringLiteral("Seznam typů silnic pro které je možno stanovit preference");
    case 2022:
        return QStringLiteral("Zde zadejte svoji preferenci jízdy po zvoleném typu silnice");
    case 2024:
        return QStringLiteral("Vynulování preferencí pro všechny typy silnic");
    case 2026:
        return QStringLiteral("Zvolte tuto volbu pokud chcete používat evropské jednotky (km\\h, litry)");
    case 2028:
        return QStringLiteral(
            "Zvolte tuto volbu pokud chcete používat britské jednotky (mph, míle na galon)");
    // Six price fields share one tip, as many as m_FuelPrices has entries. The row skips 2031,
    // which is the help context of the road classes.
    case 2030:
    case 2032:
    case 2033:
    case 2034:
    case 2035:
    case 2036:
        return QStringLiteral("Zde zadejte cenu paliva");
    case 2037:
        return QStringLiteral(
            "Zde zadejte průměrné rychlosti editovaného automobilu na jednotlivých typech silnic");
    case 2038:
        return QStringLiteral("Seznam definovaných automobilů");
    case 2040:
        return QStringLiteral("Zde zvolte palivo pro editovaný typ automobilu");
    case 2041:
        return QStringLiteral("Zde zadejte průměrnou spotřebu automobilu ve městě");
    case 2042:
        return QStringLiteral("Zde zadejte průměrnou spotřebu automobilu na dálnici");
    case 2043:
        return QStringLiteral("Zde zadejte průměrnou spotřebu automobilu mimo město");
    case 2046:
        return QStringLiteral(
            "Zvolte tuto možnost pokud chcete používat 12ti hodinový časový formát (0-12 dop./odp.)");
    case 2048:
        return QStringLiteral(
            "Zvolte tuto možnost pokud chcete používat 24ti hodinový časový formát (0-24 hod.)");
    case 2061:
        return QStringLiteral("Nastavení pouze pro odborníky");
    case 2088:
        return QStringLiteral("Zaškrtněte, pokud má být nově nalezená trasa zvýrazněna na mapě");
    case 2091:
        return QStringLiteral("Zde zadejte zpomalení na silnicích ve městě");
    case 2101:
        return QStringLiteral(
            "Zaškrtněte, pokud mají být při hledání trasy ignorovány jednosměrky a zákazy odbočení");
    case 2103:
        return QStringLiteral("Uložit definici automobilu");
    case 2105:
        return QStringLiteral("Odstranit automobil ze seznamu definovaných vozů");
    }
    // Reached by an id without a case, as there is no default. The null text it returns is empty,
    // so SetControlTips leaves such a control without a tip and RoutingFormat returns an empty
    // text.
    return {};
}

// Copies the pattern character by character and puts the next argument in place of each "%d" or
// "%s". The letter makes no difference: arguments are texts used in order, so the caller converts
// and formats numbers beforehand. Surplus arguments are ignored.
QString RoutingFormat(int id, std::initializer_list<QString> arguments)
{
    const QString format = RoutingString(id);
    QString text;
    auto next = arguments.begin();
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        // The length is tested before the next character is read, so a "%" at the very end is
        // copied as it is. Once the arguments run out, placeholders are copied too: "%d hod %d
        // min" with "2" alone gives "2 hod %d min".
        if (c == QLatin1Char('%') && i + 1 < format.size() &&
            (format[i + 1] == QLatin1Char('d') || format[i + 1] == QLatin1Char('s')) &&
            next != arguments.end()) {
            // The argument goes straight to the result and is not scanned again, so a place name
            // that contains "%s" cannot use up the next argument.
            text += *next++;
            // Steps over the letter of the placeholder; the loop's own step passes the percent
            // sign.
            ++i;
        } else {
            text += c;
        }
    }
    return text;
}
