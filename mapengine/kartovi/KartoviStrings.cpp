/*
 * Maps numeric ids to the control's fixed captions and error messages, and supplies two
 * registration entries that do no work.
 */
#include "mapengine/kartovi/KartoviStrings.h"

QString KartoviString(int id)
{
    switch (id) {
    case 1:
        return QStringLiteral("Kartovi Map Control");
    case 2:
        return QStringLiteral("KartoviControl Property Page");
    case 200:
        return QStringLiteral("General");
    // Ends in a colon because MapViewBinding::Bind appends the library's path.
    case 201:
        return QStringLiteral("Failed to load Kartovi API dynamic library:");
    case 202:
        return QStringLiteral("Kartovi Control Error");
    case 203:
        return QStringLiteral("Not all functions inicialized properly");
    case 204:
        return QStringLiteral("Failed to initializa Map Control");
    case 205:
        return QStringLiteral("Failed to create Map Control Window");
    case 206:
        return QStringLiteral("Internal Coordinates");
    default:
        return {};
    }
}

// Takes its C linkage and visibility from the header's declaration, so the include must stay.
long DllRegisterServer()
{
    return 0;
}

long DllUnregisterServer()
{
    return 0;
}
