/*
 * Maps help context numbers to pages of the help folder and opens them in the help window.
 * SetHelpContext marks widgets with a context, and the F1 handler that InstallHelpKey registers
 * ends in ShowHelpTopic. From there the number goes through HelpTopicPage, which searches the one
 * table of HelpTopics, and the resulting page name goes to vx::win. The help folder is settled on
 * the way, at the moment a page is shown, so callers need no setup call before it.
 */
#include "vexmain/shell/helptopics.h"

#include "vexmain/shell/programentry.h"

#include "platform/win/HelpWindow.h"

// The table is built on the first call and shared by later ones, so the returned reference stays
// valid while the program runs.
const vx::win::HelpTopicTable& HelpTopics()
{
    // The contents row must stay first, because HelpTopicPage takes the page of the front row as
    // its fallback; for the same reason the table may not be empty. A context added to
    // THelpContext needs a row here too, otherwise its F1 opens the contents. Several contexts may
    // share one file and differ only in the anchor after "#", so renaming an anchor in a page
    // means changing its row as well.
    static const vx::win::HelpTopicTable topics = {
        {HelpContents, QStringLiteral("index.html")},
        {HelpMainWindow, QStringLiteral("hlavni-okno.html")},
        {HelpFirmList, QStringLiteral("firmy.html#seznam-firem")},
        {HelpOwnFirm, QStringLiteral("firmy.html#nastaveni-firmy")},
        {HelpAddressBook, QStringLiteral("adresar.html")},
        {HelpLogBook, QStringLiteral("jizdy.html")},
        {HelpDistribution, QStringLiteral("rozvoz.html")},
        {HelpExchange, QStringLiteral("vymena-dat.html")},
        {HelpUnits, QStringLiteral("zbozi.html#merne-jednotky")},
        {HelpGoods, QStringLiteral("zbozi.html")},
        {HelpOrders, QStringLiteral("objednavky.html")},
        {HelpFavouriteRoutes, QStringLiteral("rozvoz.html#oblibene-trasy")},
        {HelpNewFirm, QStringLiteral("firmy.html#nova-firma")},
        {HelpLogBookTrips, QStringLiteral("jizdy.html#jizdy")},
        {HelpLogBookCosts, QStringLiteral("jizdy.html#naklady")},
        {HelpLogBookStatistics, QStringLiteral("jizdy.html#statistika")},
        {HelpLogBookVehicle, QStringLiteral("jizdy.html#vozidla")},
        {HelpLogBookPersons, QStringLiteral("jizdy.html#osoby")},
        {HelpLogBookGps, QStringLiteral("jizdy.html#gps")},
        {HelpTripDialog, QStringLiteral("jizdy.html#jizda")},
        {HelpTripFilter, QStringLiteral("jizdy.html#filtr")},
        {HelpCompletion, QStringLiteral("dokonceni-fakturace.html#doplneni-km")},
        {HelpInvoicing, QStringLiteral("dokonceni-fakturace.html#fakturace")},
        {HelpProgramSettings, QStringLiteral("nastaveni.html#nastaveni-programu")},
        {HelpSettingsConnection, QStringLiteral("nastaveni.html#pripojeni")},
        {HelpSettingsRates, QStringLiteral("nastaveni.html#sazby")},
        {HelpSettingsDataSource, QStringLiteral("nastaveni.html#zdroj-dat")},
        {HelpSettingsServer, QStringLiteral("nastaveni.html#sql-server")},
        {HelpSettingsGsm, QStringLiteral("nastaveni.html#gsm")},
        {HelpSettingsMaps, QStringLiteral("nastaveni.html#mapy")},
        {HelpSettingsView, QStringLiteral("nastaveni.html#zobrazeni-programu")},
        {HelpSettingsInvoicing, QStringLiteral("nastaveni.html#fakturace")},
        {HelpSettingsWeb, QStringLiteral("nastaveni.html#webove-adresy")},
        {HelpWebUpdate, QStringLiteral("nastaveni.html#aktualizace")},
        {HelpNumberSeries, QStringLiteral("nastaveni.html#ciselne-rady")},
        {HelpDistributionColumns, QStringLiteral("nastaveni.html#zobrazeni")},
        {HelpUsers, QStringLiteral("uzivatele.html")},
        {HelpLogin, QStringLiteral("uzivatele.html#prihlaseni")},
        {HelpNewYear, QStringLiteral("novy-rok.html")},
        {HelpSms, QStringLiteral("sms-posta.html#sms")},
        {HelpMail, QStringLiteral("sms-posta.html#posta")},
        {HelpExit, QStringLiteral("hlavni-okno.html#konec")},
        {HelpHelpMenu, QStringLiteral("hlavni-okno.html#napoveda")},
        {HelpDataLink, QStringLiteral("firmy.html#datove-propojeni")},
        {HelpRouteWizard, QStringLiteral("vypocet-tras.html#pruvodce")},
        {HelpOptimalSettings, QStringLiteral("vypocet-tras.html#optimalni-nastaveni")},
        {HelpPlanningSettings, QStringLiteral("vypocet-tras.html#globalni-nastaveni")},
        {HelpReadRequests, QStringLiteral("rozvoz.html#nacteni-pozadavku")},
        {HelpRequests, QStringLiteral("rozvoz.html#pozadavky")},
        {HelpRoutes, QStringLiteral("rozvoz.html#trasy")},
        {HelpPlanFile, QStringLiteral("rozvoz.html#soubor")},
        {HelpPlanStatistics, QStringLiteral("rozvoz.html#statistika-rozvozu")},
        {HelpMapLayers, QStringLiteral("mapa-rozvozu.html#nastaveni-mapy")},
        {HelpMapMenu, QStringLiteral("mapa-rozvozu.html#nabidka")},
        {HelpRestrictions, QStringLiteral("mapa-rozvozu.html#dopravni-omezeni")},
        {HelpAccessibility, QStringLiteral("rozvoz.html#pristupnost")},
        {HelpExchangeWizard, QStringLiteral("vymena-dat.html#pruvodce")},
        {HelpExchangeTables, QStringLiteral("vymena-dat.html#navaznost")},
        {HelpExchangeFiles, QStringLiteral("vymena-dat.html#slozky")},
        {HelpExchangeCommands, QStringLiteral("vymena-dat.html#prikazy")},
        {HelpPrint, QStringLiteral("tisk.html#tisk")},
        {HelpPreview, QStringLiteral("tisk.html#nahled")},
    };
    return topics;
}

// Context is a plain int, so numbers outside THelpContext are accepted. For example, 20 gives
// "jizdy.html#jizdy", while 12, which has no row, gives the front row's "index.html".
QString HelpTopicPage(int Context)
{
    return vx::win::helpTopicPage(HelpTopics(), Context, HelpTopics().front().second);
}

void SetHelpContext(QWidget* Part, THelpContext Context)
{
    vx::win::setHelpContext(Part, Context);
}

void InstallHelpKey()
{
    // ShowHelpTopic is handed over as a plain function pointer, so its signature, one int and no
    // result, has to keep matching what installHelpKey expects.
    vx::win::installHelpKey(&ShowHelpTopic);
}

void ShowHelpTopic(int Context)
{
    // A help folder that is already set is kept; the program's own is filled in only while there
    // is none. This has to come before showHelp, since the table holds bare file names that mean
    // nothing without a folder.
    if (vx::win::applicationHelpFile().isEmpty())
        vx::win::setApplicationHelpFile(ApplicationHelpFile());
    vx::win::showHelp(HelpTopicPage(Context));
}
