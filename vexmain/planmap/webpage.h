#pragma once
// The web page of routes: a copy of a template from the folder "web" with route blocks after
// every line holding the marker, in Windows-1250 with CR LF line ends. Widget-free.

#include <QByteArray>
#include <QList>
#include <QString>

namespace vx::planning {

// The marker line text of a template.
inline constexpr char WebTemplateMarker[] = "<!-- Vexlor3: TrasaBlock";

struct TWebColumns {
    bool Firma = true;
    bool Ulice = true;
    bool Obec = true;
    bool Psc = true;
    bool Hmotnost = true;
};

struct TWebStop {
    QString Firma;
    QString Ulice;
    QString Name;
    QString Psc;
    qint64 Grams = 0;
};

struct TWebRoute {
    QString Name;
    QString Driver;
    QString Car;
    QList<TWebStop> Stops;
};

// The value escaped for HTML ("&", "<", ">", '"', "'") in Windows-1250; characters outside it as
// numeric references.
QByteArray WebText(const QString& value);
// The blocks of the routes, each line ending in CR LF.
QByteArray WebRouteBlocks(const QList<TWebRoute>& routes, const TWebColumns& columns);
// The template's path: a plain file name (no separator, no "..") of a regular file in the folder
// "web" of the program folder; empty otherwise.
QString WebTemplatePath(const QString& programDir, const QString& name);
// Creates (empties) the output and, when the template path is not empty, writes the page. False
// with a Czech reason naming the file when the output cannot be written or the template read.
bool WriteWebPage(const QString& templatePath, const QString& outFile, const QList<TWebRoute>& routes,
                  const TWebColumns& columns, QString* error = nullptr);

} // namespace vx::planning
