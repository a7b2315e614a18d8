#pragma once
// The queries that a layout's data objects get by the catalogue entry's report kind (1 to 38):
// the Jet text, its bound parameters and what the print run does with the object. The column
// lists and aliases are what the layouts of each kind bind their fields to. No widgets here.
//
// The caller's texts are checked before anything is built: a restriction only in the forms the
// windows pass, keys only as whole numbers; texts typed by the user (customer, vehicle, driver)
// and the log book person's abbreviation reach the database only as bound parameters.

#include "platform/ado/Connection.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace vx::printing {

// The caller's restriction, read.
struct TRestriction {
    enum class Form {
        Empty,
        Key,     // "klic=" + key (distribution, address, goods item, exchange definition)
        Vehicle, // "(putovky.idcar=" + key + ")"
        Person,  // "(putovky.driver LIKE '" + abbreviation, apostrophes doubled + "')"
        Document // the bare key of an order document
    };
    Form Kind = Form::Empty;
    QString Text;   // as passed
    qint64 Key = 0; // Key, Vehicle, Document
    QString Person; // the abbreviation, apostrophes single again
};
// None, with the message to show, for a text in no form of the callers.
std::optional<TRestriction> ParseRestriction(const QString& text, QString* error);
// A key of the caller (route, unassigned request, assigned stop): empty, "-1" or a whole number.
bool IsValidKeyText(const QString& text);

// The restriction as a table object's filter (report kind 1): the person's abbreviation as a
// quoted literal; the qualifier "putovky." is dropped on a table of that name, whose filter
// knows its columns unqualified.
QString TableFilter(const TRestriction& restriction, const QString& tableName);

// A date as a Jet literal: "#" + month + "/" + day + "/" + year + "#" without leading zeros;
// apostrophes in place of the # signs for the Sybase provider.
QString JetDateLiteral(const QDate& date, bool sybase);

struct TReportInputs {
    QString Restriction;
    QString RouteKey, UnassignedKey, AssignedKey;
    QDate From, To;
    QString Customer, Vehicle, Driver;
    QString T5; // the column of putovky that kind 14 sums
    // True when the firm database's table putovky has the column (kind 14).
    std::function<bool(const QString&)> IsWaybillColumn;
    bool Sybase = false; // the firm database is reached through the Sybase provider
};

enum class TQueryAction {
    Open,        // set the query and open the object
    OwnQuery,    // open the object with the query stored in the layout
    LeaveClosed, // the object stays closed, no query set
    Composite,   // open the first query object, then the composite report's preview (kind 26)
    Refused      // show the message; nothing is printed
};

struct TReportQuery {
    TQueryAction Action = TQueryAction::LeaveClosed;
    QString Sql;
    vx::ado::Params Params;
    QString Message;
    // Refused: the print dialog closes after the message (kinds 36 and 37 without their key);
    // otherwise it stays open.
    bool CloseDialog = false;
};

TReportQuery ReportQuery(int kind, const TReportInputs& inputs);

} // namespace vx::printing
