#pragma once
// The reading of requests from the documents of one source and day, without its dialog: the
// reading options kept in the settings and the steps after the planner's choice. The program
// runs it from TInOutManager::ImportRequests; tools run it with the answers they were given.

#include <QDate>
#include <QString>

class TDistribution;
class TInOutManager;
class TRouteList;
class TRouteStopList;

// The reading options of "\ProgramSeting" (current user); a value is used only when stored.
struct TReadingOptions {
    bool AddAddresses = true; // JakAdresar
    bool MatchGoods = true;   // JakZbozi
    bool RunExchange = false; // Import
    bool OnlyMissing = false; // PridavatJenNove
    bool TimeWindow = false;  // CasoveOmezeni
    int LastSource = 0;       // PosledniIE

    static TReadingOptions Load();
    void Save() const;
};

// What the planner chose: the source key (-1 the orders window), the day "d.m.yyyy", its
// comparison and field, the options and the window "hh:mm:ss".
struct TReadingChoice {
    int Source = 0;
    QString Day, Operator, Field;
    TReadingOptions Options;
    QString WindowStart = QStringLiteral("00:00:00");
    QString WindowEnd = QStringLiteral("23:59:59");
};

// The exchange run when asked, then the source's documents of the day into the lists: new
// requests at the head of the request list, or, with only missing requests, fresh goods lines of
// the request or stop that holds a document. The next counter value. A day that is no date or an
// operator outside the six reads nothing and sends no statement. WithProgress: the progress
// windows and the disabled main window. DocumentsRead, when given: the documents of the day taken.
int ReadRequestDocuments(TInOutManager& controller, const TReadingChoice& choice, TRouteStopList* requests,
                         int counter, TRouteList* routes, TDistribution* distribution, bool withProgress,
                         int* documentsRead = nullptr);

// The day the reading dialog offers: the first day of the orders window's orders from today on,
// else today.
QDate DefaultReadingDay(const QDate& today);

// The delivery-or-collection mark of a source: -1 for the orders window, else the definition's
// `rozvoz` for the day (0 when it is gone).
int DeliveryMark(TInOutManager& controller, int source, const QString& day);
