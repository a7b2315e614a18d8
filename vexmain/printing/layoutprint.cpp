/*
 * Prepares a report layout for printing and checks parts of it. Removing marker labels and filling
 * placeholders change the given form in place, while the search for unbound data texts only reads
 * it and yields the names for the warning text. The functions keep no state between calls;
 * whatever they need comes in as arguments.
 */
#include "vexmain/printing/layoutprint.h"

#include "platform/report/Elements.h"
#include "platform/report/LayoutForm.h"
#include "platform/text/FileName.h"

#include <array>
#include <utility>

namespace vx::printing {

using vx::report::LayoutForm;
using vx::report::TQRLabel;

bool IsPlainLayoutFileName(const QString& name)
{
    // The colon is refused separately: on Windows it can introduce a drive or a file stream, so
    // "a:b" would not be a plain name.
    return vx::text::fileNameProblem(name).isEmpty() && !name.contains(u':');
}

void RemoveMarkerLabels(LayoutForm& form)
{
    static const std::array<const char*, 9> markers = {"T1", "T2",  "T3",     "T4",     "T5",
                                                       "T6", "NTS", "Agenda", "idVerze"};
    // Destroying a component changes the list being walked, so each round removes one label and
    // then searches again from the start, until none is left.
    for (;;) {
        TQRLabel* found = nullptr;
        for (vx::report::TComponent* c : form.Components()) {
            // Only the exact class counts, which makes the cast below valid; fields or expressions
            // named like a marker stay.
            if (c->ClassName() != TQRLabel::StaticClassName)
                continue;
            const QString name = c->Name();
            for (const char* marker : markers)
                if (name == QLatin1String(marker))
                    found = static_cast<TQRLabel*>(c);
            if (found)
                break;
        }
        if (!found)
            return;
        form.DestroyComponent(found);
    }
}

QString PlaceholderDate(const QDate& date)
{
    // Day without and month with a leading zero: the fifth of March starts "5.03.". An invalid
    // date gives an empty text.
    return date.toString(QStringLiteral("d.MM.yyyy"));
}

void FillPlaceholders(LayoutForm& form, const TPlaceholderValues& v)
{
    const auto firm = [&v](const char* column) {
        return v.FirmField ? v.FirmField(QString::fromLatin1(column)) : QString();
    };
    const QString from = PlaceholderDate(v.From), to = PlaceholderDate(v.To);
    // The values are functions, so a firm column is read only when some label asks for it.
    const std::pair<const char*, std::function<QString()>> values[] = {
        {"[:Firma:]", [&] { return firm("nazev"); }},
        {"[:Ulice:]", [&] { return firm("ulice"); }},
        {"[:PSC:]", [&] { return firm("psc"); }},
        {"[:Obec:]", [&] { return firm("obec"); }},
        {"[:Tel:]", [&] { return firm("tel"); }},
        {"[:email:]", [&] { return firm("email"); }},
        {"[:NazevSestavy:]", [&] { return v.ReportName; }},
        {"[:Datum:]", [&] { return from; }},
        {"[:DatumOd:]", [&] { return from; }},
        {"[:DatumDo:]", [&] { return to; }},
        {"[:DatumFilOd:]", [&] { return from; }},
        {"[:DatumFilDo:]", [&] { return to; }},
        {"[:Popis1:]", [&] { return v.Description; }},
        {"[:SPZ:]", [&] { return v.Vehicle; }},
        {"[:Driver:]", [&] { return v.Driver; }},
    };
    for (vx::report::TComponent* c : form.Components()) {
        if (c->ClassName() != TQRLabel::StaticClassName)
            continue;
        auto* label = static_cast<TQRLabel*>(c);
        const QString caption = label->Caption();
        // The whole caption must equal the placeholder: "Tel: [:Tel:]" stays as it is.
        for (const auto& [placeholder, value] : values)
            if (caption == QLatin1String(placeholder)) {
                label->SetCaption(value());
                break;
            }
    }
}

QStringList UnboundDataTexts(const LayoutForm& form)
{
    QStringList names;
    for (const vx::report::TQRDBText* text : form.ComponentsOfType<vx::report::TQRDBText>())
        if (!text->DataSet())
            names << (text->Name().isEmpty() ? QString::fromLatin1(text->ClassName()) : text->Name());
    return names;
}

QString UnboundDataTextsWarning(const QString& layoutName, const QStringList& names)
{
    // Both values go in with one call, so a "%2" inside the layout name is not replaced.
    return QStringLiteral("Sestava %1: datové texty %2 nemají datový objekt a vytisknou se prázdné. "
                          "V editoru sestav jim zvolte datový objekt sestavy.")
        .arg(layoutName, names.join(QStringLiteral(", ")));
}

// Scales to the full width first. In a 400 x 300 frame an 800 x 400 picture becomes 400 x 200 at
// the top; a 400 x 600 one would be too high, so it becomes 200 x 300, moved right by 100. An
// empty picture returns the frame unchanged and avoids dividing by zero.
QRect FitMapPicture(const QRect& image, const QSize& picture)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return image;
    QRect fitted = image;
    const double widthRatio = double(image.width()) / picture.width();
    const int scaledHeight = int(picture.height() * widthRatio);
    if (image.height() >= scaledHeight) {
        fitted.setHeight(scaledHeight);
        return fitted;
    }
    const double heightRatio = double(image.height()) / picture.height();
    const int scaledWidth = int(picture.width() * heightRatio);
    const int shift = (image.width() - scaledWidth) / 2;
    fitted.moveLeft(image.left() + shift);
    fitted.setWidth(scaledWidth);
    return fitted;
}

} // namespace vx::printing
