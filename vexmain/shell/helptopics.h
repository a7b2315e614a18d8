#pragma once
// The pages of the program's help (data/Help, beside the program as "Help") behind its help
// contexts. Each window, and each page of a tab strip whose help differs from its window's, names
// its context (SetHelpContext); F1 opens the help at the context of the part in use.

#include "platform/win/HelpWindow.h"

#include <QString>

class QWidget;

// The help contexts: 0 the contents, 1 the main window, 2 the firm list, 3 the own firm's
// details, 4-9 the agenda windows, 13 the new-firm wizard; the others as named.
enum THelpContext : int {
    HelpContents = 0,
    HelpMainWindow = 1,
    HelpFirmList = 2,
    HelpOwnFirm = 3,
    HelpAddressBook = 4,
    HelpLogBook = 5,
    HelpDistribution = 6,
    HelpExchange = 7,
    HelpUnits = 8,
    HelpGoods = 9,
    HelpOrders = 10,
    HelpFavouriteRoutes = 11,
    HelpNewFirm = 13,
    // The log book's tabs and dialogs.
    HelpLogBookTrips = 20,
    HelpLogBookCosts = 21,
    HelpLogBookStatistics = 22,
    HelpLogBookVehicle = 23,
    HelpLogBookPersons = 24,
    HelpLogBookGps = 25,
    HelpTripDialog = 26,
    HelpTripFilter = 27,
    HelpCompletion = 28,
    HelpInvoicing = 29,
    // The program's settings, its tabs and the other settings dialogs.
    HelpProgramSettings = 30,
    HelpSettingsConnection = 31,
    HelpSettingsRates = 32,
    HelpSettingsDataSource = 33,
    HelpSettingsServer = 34,
    HelpSettingsGsm = 35,
    HelpSettingsMaps = 36,
    HelpSettingsView = 37,
    HelpSettingsInvoicing = 38,
    HelpSettingsWeb = 39,
    HelpWebUpdate = 40,
    HelpNumberSeries = 41,
    HelpDistributionColumns = 42,
    HelpUsers = 43,
    HelpLogin = 44,
    HelpNewYear = 45,
    HelpSms = 46,
    HelpMail = 47,
    HelpExit = 48,
    HelpHelpMenu = 49,
    HelpDataLink = 50,
    // The distribution window's dialogs and tool windows.
    HelpRouteWizard = 60,
    HelpOptimalSettings = 61,
    HelpPlanningSettings = 62,
    HelpReadRequests = 63,
    HelpRequests = 64,
    HelpRoutes = 65,
    HelpPlanFile = 66,
    HelpPlanStatistics = 67,
    HelpMapLayers = 68,
    HelpMapMenu = 69,
    HelpRestrictions = 70,
    HelpAccessibility = 71,
    // The data exchange's dialogs.
    HelpExchangeWizard = 80,
    HelpExchangeTables = 81,
    HelpExchangeFiles = 82,
    HelpExchangeCommands = 83,
    // Printing.
    HelpPrint = 90,
    HelpPreview = 91,
};

// Context and page ("file.html" or "file.html#anchor").
const vx::win::HelpTopicTable& HelpTopics();
// The page of a context; the contents for a context without a page of its own.
QString HelpTopicPage(int Context);

// The context of a window or of a part of it (a page of its tab strip).
void SetHelpContext(QWidget* Part, THelpContext Context);
// F1 in the program's dialogs and windows opens the help at their context (the main window's F1
// is its help command's).
void InstallHelpKey();

// Opens the help window at the context's page (the application's help folder, else the
// program folder's "Help").
void ShowHelpTopic(int Context);
