/*
 * Converts coordinates between types and between numbers and texts. A conversion is a chain,
 * looked up in the shared model by its code and atlas and run on a Working value that holds
 * integers, angles in radians or a text. An export fills the part of Working that chain->input
 * names, runs the chain and takes the part that chain->output names. Texts for typed values come
 * from DisplayCoord, whose type argument alone decides how its untyped pointers are read, so that
 * type and the chain's output kind must agree. Conversions write their results last;
 * DisplayKartovia alone puts a placeholder in its buffers first.
 */
#include "mapengine/lxcoord/lxcoord.h"

#include "mapengine/lxcoord/CoordModel.h"
#include "mapengine/lxcoord/GoToCoordDialog.h"
#include "mapengine/lxcoord/cnumber.h"
#include "mapengine/lxcoord/coordtext.h"
#include "platform/text/Cp1250.h"

#include <QComboBox>
#include <QWidget>

#include <cstring>

using namespace lxcoord;

namespace {

// Radians in one degree, pi / 180; the factor 57.29577951308232 used further down is its inverse.
constexpr double kDegree = 0.017453292519943295;

// Eight characters and the terminator fill the 9-byte atlas field of RecountCoordData, so the text
// interfaces accept the same length.
bool validAtlas(const char* atlas)
{
    return atlas && std::strlen(atlas) <= 8;
}

// The type as the chains know it: type 6 is a presentation of type 2.
std::uint32_t chainType(std::uint32_t type)
{
    // Without this mapping a lookup for type 6 would ask for a code of its own instead of sharing
    // the type 2 chain.
    return type == TypeFiLambdaDecimal ? std::uint32_t(TypeFiLambda) : type;
}

bool loadText(const char* text, Working& w)
{
    // 63 characters plus the terminator are exactly the 64 bytes of a text buffer.
    if (!text || std::strlen(text) > 63)
        return false;
    w.text = text;
    return true;
}

// Runs the chain of the code and atlas on w; the chain tells which working values it uses.
const Chain* runChain(const char* atlas, std::uint32_t code, ValueKind input, Working& w)
{
    if (!validAtlas(atlas))
        return nullptr;
    const Model& m = model();
    const Chain* chain = m.find(code, atlasName(atlas));
    // The input kind must be the one the caller filled in; otherwise the chain would start from
    // working values that were never set.
    if (!chain || chain->input != input || !m.run(*chain, w))
        return nullptr;
    return chain;
}

// Converts internal coordinates with the chain (1 << 22) | type into the working values.
const Chain* fromKartovia(const char* atlas, std::uint32_t type, const std::int32_t* point, Working& w)
{
    const Model& m = model();
    if (!validAtlas(atlas))
        return nullptr;
    // For type 6 the code is built with type 2: (1 << 22) | 2 = 0x400002. The angles come out in
    // radians either way, and only the later formatting differs.
    const Chain* chain = m.find(conversionCode(TypeKartovia, chainType(type)), atlasName(atlas));
    if (!chain || chain->input != ValueKind::Integers)
        return nullptr;
    // The point is read without a null check, so the caller has to make that check first.
    w.x = point[0];
    w.y = point[1];
    return m.run(*chain, w) ? chain : nullptr;
}

// Tells which part of Working a type uses. The two angle types share one kind, so a kind check
// cannot tell them apart; None marks a type that can be neither read nor displayed.
ValueKind kindOfType(std::uint32_t type)
{
    switch (type) {
    case TypeKartovia:
    case TypeKrovak:
    case TypeNatGrid:
        return ValueKind::Integers;
    case TypeFiLambda:
    case TypeFiLambdaDecimal:
        return ValueKind::Angles;
    case TypeOrdSurv:
        return ValueKind::Text;
    default:
        return ValueKind::None;
    }
}

// Formats the working values in the type's form.
bool displayWorking(std::uint32_t type, const Working& w, char* out1, char* out2, bool labels)
{
    // The original type is passed on, not the chain's, because type 6 has to reach its own decimal
    // format in DisplayCoord.
    switch (kindOfType(type)) {
    case ValueKind::Integers:
        return DisplayCoord(int(type), &w.x, &w.y, out1, out2, labels) != 0;
    case ValueKind::Angles:
        return DisplayCoord(int(type), &w.phi, &w.lambda, out1, out2, labels) != 0;
    case ValueKind::Text:
        return DisplayCoord(int(type), w.text.c_str(), nullptr, out1, out2, labels) != 0;
    default:
        return false;
    }
}

// Both texts are measured in Windows-1250 bytes before either is written, so a failure leaves both
// buffers as they were. A text of 63 bytes fits with its terminator, one of 64 is refused. A null
// buffer is skipped, but its text must still fit.
bool putPair(char* out1, char* out2, const QString& first, const QString& second)
{
    if (vx::text::toCp1250(first).size() >= kTextBuffer || vx::text::toCp1250(second).size() >= kTextBuffer)
        return false;
    if (out1)
        putText(out1, kTextBuffer, first);
    if (out2)
        putText(out2, kTextBuffer, second);
    return true;
}

// Reads one plain decimal number. The callers use it for degrees and multiply by kDegree
// themselves, unlike scanFiLambda, which gives radians.
bool readDecimal(const char* text, double& value)
{
    if (!text)
        return false;
    const char* p = text;
    return scanDouble(p, value);
}

// Reports failure through its result, so CoordToKartovia can refuse a text instead of converting a
// made-up number.
bool readInt(const char* text, std::int32_t& value)
{
    if (!text)
        return false;
    const char* p = text;
    return scanInt(p, value);
}

} // namespace

extern "C" {

// Binary form of the conversion: the chain found for the code decides the C type behind each
// pointer, so the caller must pass pointers that match it. On every 0 result the outputs are
// untouched.
int RecountCoord(RecountCoordData* data)
{
    // The terminator has to lie inside the 9-byte field, otherwise reading the atlas as a string
    // would run on into the next members.
    if (!data || std::memchr(data->atlas, '\0', sizeof data->atlas) == nullptr)
        return 0;
    const Model& m = model();
    const Chain* chain = m.find(std::uint32_t(data->code), atlasName(data->atlas));
    if (!chain)
        return 0;
    Working w;
    switch (chain->input) {
    case ValueKind::Integers:
        if (!data->input1 || !data->input2)
            return 0;
        w.x = *static_cast<const std::int32_t*>(data->input1);
        w.y = *static_cast<const std::int32_t*>(data->input2);
        break;
    case ValueKind::Angles:
        if (!data->input1 || !data->input2)
            return 0;
        w.phi = *static_cast<const double*>(data->input1);
        w.lambda = *static_cast<const double*>(data->input2);
        break;
    case ValueKind::Text:
        if (!loadText(static_cast<const char*>(data->input1), w))
            return 0;
        break;
    default:
        return 0;
    }
    if (!m.run(*chain, w))
        return 0;
    // Input and output kinds are independent, so the output pointers are checked by the chain's
    // output kind; a text needs only the first one.
    switch (chain->output) {
    case ValueKind::Integers:
        if (!data->output1 || !data->output2)
            return 0;
        *static_cast<std::int32_t*>(data->output1) = w.x;
        *static_cast<std::int32_t*>(data->output2) = w.y;
        return 1;
    case ValueKind::Angles:
        if (!data->output1 || !data->output2)
            return 0;
        *static_cast<double*>(data->output1) = w.phi;
        *static_cast<double*>(data->output2) = w.lambda;
        return 1;
    case ValueKind::Text:
        // The size leaves out the terminator, which the copy adds: 63 characters copy 64 bytes.
        if (!data->output1 || w.text.size() >= size_t(kTextBuffer))
            return 0;
        std::memcpy(data->output1, w.text.c_str(), w.text.size() + 1);
        return 1;
    default:
        return 0;
    }
}

// Text form of RecountCoord: the inputs are parsed by the chain's input kind and the result is
// formatted without labels. Angles may be written as degrees, minutes and seconds.
int RecountCoordTxt(const char* atlas, std::uint32_t code, const char* input1, const char* input2,
                    char* output1, char* output2)
{
    if (!validAtlas(atlas))
        return 0;
    const Model& m = model();
    const Chain* chain = m.find(code, atlasName(atlas));
    if (!chain)
        return 0;
    Working w;
    switch (chain->input) {
    case ValueKind::Integers:
        if (!input1 || !input2)
            return 0;
        // atoiC gives back a number and no success flag, so only null pointers are refused for
        // integers here.
        w.x = atoiC(input1);
        w.y = atoiC(input2);
        break;
    case ValueKind::Angles:
        if (!scanFiLambda(input1, w.phi) || !scanFiLambda(input2, w.lambda))
            return 0;
        break;
    case ValueKind::Text:
        if (!loadText(input1, w))
            return 0;
        break;
    default:
        return 0;
    }
    if (!m.run(*chain, w))
        return 0;
    // The chain knows only the kind of its result; the target type from the code is needed as well
    // to choose the text form.
    const std::uint32_t target = targetType(code);
    switch (chain->output) {
    case ValueKind::Integers:
        // A disagreement would make DisplayCoord read integers as doubles or the reverse, so it
        // ends the call before any pointer is passed.
        if (kindOfType(target) != ValueKind::Integers)
            return 0;
        return DisplayCoord(int(target), &w.x, &w.y, output1, output2, 0);
    case ValueKind::Angles:
        if (kindOfType(target) != ValueKind::Angles)
            return 0;
        return DisplayCoord(int(target), &w.phi, &w.lambda, output1, output2, 0);
    case ValueKind::Text:
        if (!output1 || w.text.size() >= size_t(kTextBuffer))
            return 0;
        std::memcpy(output1, w.text.c_str(), w.text.size() + 1);
        return 1;
    default:
        return 0;
    }
}

int ScanFiLambda(const char* text, double* radians)
{
    // Scanning into a local keeps the caller's value unchanged when the text is refused.
    double value = 0;
    if (!radians || !scanFiLambda(text, value))
        return 0;
    *radians = value;
    return 1;
}

// The type fixes what the pointers must be: int32 for the three integer types, double in radians
// for both angle types, a zero-terminated string for TypeOrdSurv. Each non-null output needs room
// for 64 bytes. Nothing is written when the result is 0.
int DisplayCoord(int type, const void* first, const void* second, char* output1, char* output2, int labels)
{
    const bool withLabels = labels != 0;
    switch (type) {
    case TypeKartovia:
    case TypeKrovak:
    case TypeNatGrid:
        if (!first || !second)
            return 0;
        return putPair(output1, output2,
                       formatInteger(type, 0, *static_cast<const std::int32_t*>(first), withLabels),
                       formatInteger(type, 1, *static_cast<const std::int32_t*>(second), withLabels));
    case TypeFiLambda:
        if (!first || !second)
            return 0;
        return putPair(output1, output2, formatDms(*static_cast<const double*>(first), true, withLabels),
                       formatDms(*static_cast<const double*>(second), false, withLabels));
    case TypeOrdSurv: {
        if (!first)
            return 0;
        const char* text = static_cast<const char*>(first);
        if (std::strlen(text) >= size_t(kTextBuffer))
            return 0;
        if (output1)
            std::memcpy(output1, text, std::strlen(text) + 1);
        // A grid reference is a single text, so the second output becomes an empty string instead
        // of keeping old content.
        if (output2)
            output2[0] = '\0';
        return 1;
    }
    case TypeFiLambdaDecimal:
        if (!first || !second)
            return 0;
        // The labels argument has no effect on this form.
        return putPair(output1, output2, formatDecimalDegrees(*static_cast<const double*>(first)),
                       formatDecimalDegrees(*static_cast<const double*>(second)));
    default:
        return 0;
    }
}

int DisplayKartovia(const char* atlas, std::uint32_t type, const std::int32_t* point, char* output1,
                    char* output2, int labels)
{
    // Both outputs get the name of the undefined type before any check, so a caller that ignores
    // the result still has something to show after a failure.
    const QString undefined = coordTypeName(TypeUndefined);
    if (output1)
        putText(output1, kTextBuffer, undefined);
    if (output2)
        putText(output2, kTextBuffer, undefined);
    if (!point)
        return 0;
    // Only the low half counts, so a whole conversion code works as well as a bare type: 0x400002
    // becomes 2.
    type &= 0xFFFF;
    // Internal coordinates need no chain, so the atlas is not looked at in this case.
    if (type == TypeKartovia)
        return DisplayCoord(TypeKartovia, &point[0], &point[1], output1, output2, labels);
    if (type < TypeFiLambda || type > TypeFiLambdaDecimal)
        return 0;
    Working w;
    const Chain* chain = fromKartovia(atlas, type, point, w);
    // The kind is compared for the type the chain was looked up with, which is 2 when the caller
    // asked for 6.
    if (!chain || chain->output != kindOfType(chainType(type)))
        return 0;
    return displayWorking(type, w, output1, output2, labels != 0) ? 1 : 0;
}

// Inverse of DisplayKartovia: parses the texts in the form of the type and converts them to
// internal coordinates. The point is written only once everything has succeeded, so a caller can
// keep its old position on failure.
int CoordToKartovia(const char* atlas, std::uint32_t type, const char* text1, const char* text2,
                    std::int32_t* point)
{
    if (!point)
        return 0;
    type &= 0xFFFF;
    Working w;
    switch (type) {
    // Both numbers are read before the point is touched, so a bad second text cannot leave it half
    // changed.
    case TypeKartovia: {
        std::int32_t x = 0, y = 0;
        if (!readInt(text1, x) || !readInt(text2, y))
            return 0;
        point[0] = x;
        point[1] = y;
        return 1;
    }
    case TypeFiLambda:
        if (!scanFiLambda(text1, w.phi) || !scanFiLambda(text2, w.lambda))
            return 0;
        break;
    case TypeKrovak:
    case TypeNatGrid:
        if (!readInt(text1, w.x) || !readInt(text2, w.y))
            return 0;
        break;
    case TypeOrdSurv:
        if (!loadText(text1, w))
            return 0;
        break;
    case TypeFiLambdaDecimal: {
        double phi = 0, lambda = 0;
        if (!readDecimal(text1, phi) || !readDecimal(text2, lambda))
            return 0;
        // The chain expects radians: 50.5 degrees become about 0.881391.
        w.phi = phi * kDegree;
        w.lambda = lambda * kDegree;
        break;
    }
    default:
        return 0;
    }
    // Types 2 and 6 both end up at code (2 << 22) | 1 = 0x800001, since both have filled the
    // angles in radians by now.
    const Chain* chain = runChain(atlas, conversionCode(chainType(type), TypeKartovia), kindOfType(type), w);
    if (!chain || chain->output != ValueKind::Integers)
        return 0;
    point[0] = w.x;
    point[1] = w.y;
    return 1;
}

int LoadCoordString(int type, char* buffer, int size)
{
    return putText(buffer, size, coordTypeName(type)) ? 1 : 0;
}

int LoadCoordModel(int type, char* buffer, int size)
{
    const QString text = coordTypeModel(type);
    // An empty description counts as failure, and the buffer is emptied so that no earlier text
    // remains in it.
    if (text.isEmpty()) {
        if (buffer && size > 0)
            buffer[0] = '\0';
        return 0;
    }
    return putText(buffer, size, text) ? 1 : 0;
}

// A null atlas lists the chains of all atlases, in model order. The result counts the calls made,
// including the one that asked to stop.
int EnumCoordTypes(const char* atlas, EnumCoordTypesProc callback, std::intptr_t user)
{
    if (!callback)
        return 0;
    const QString name = atlasName(atlas);
    int calls = 0;
    for (const Chain& chain : model().chains) {
        if (atlas && chain.atlas.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // The converted name lives only for this pass of the loop, so a callback that needs it
        // later must copy it.
        const QByteArray bytes = vx::text::toCp1250(chain.atlas);
        ++calls;
        if (!callback(bytes.constData(), chain.code, user))
            break;
    }
    return calls;
}

int IsRelation(const char* atlas, std::uint32_t value)
{
    // Type 6 is answered with its own nonzero number before the model is searched, whatever the
    // atlas.
    if (value == TypeFiLambdaDecimal)
        return TypeFiLambdaDecimal;
    const QString name = atlasName(atlas);
    int count = 0;
    for (const Chain& chain : model().chains) {
        if (chain.atlas.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // The value can be a full code, a source type or a target type: 0x400002 matches that one
        // code, 0x400000 matches chains from type 1, and 2 matches chains to type 2. A chain adds
        // one at most, even if several tests hold.
        if (chain.code == value || ((value & 0xFFFF) == 0 && sourceType(chain.code) == (value >> 22)) ||
            (value < 0x400000 && targetType(chain.code) == value))
            ++count;
    }
    return count;
}

std::uint32_t GetRecountTyp(const char* text)
{
    return text ? recountTyp(vx::text::fromCp1250(QByteArray(text))) : kNoCode;
}

// A nonzero low half of the selector lists the types reachable from internal coordinates;
// otherwise the types that convert to them are listed. So 2 lists targets and preselects type 2,
// while 0x800000 lists sources and preselects type 2. Items already in the combo box stay.
int FillCoordCombo(QWidget* window, int item, const char* atlas, std::uint32_t selector)
{
    if (!window)
        return 0;
    QComboBox* combo = item == 0xFFFF ? qobject_cast<QComboBox*>(window)
                                      : window->findChild<QComboBox*>(QString::number(item));
    if (!combo)
        return 0;
    const bool fromKartovia = (selector & 0xFFFF) != 0;
    // With an empty low half, a value below 1 << 22 would give source type 0 after the shift.
    if (!fromKartovia && selector < 0x400000)
        return 0;
    const std::uint32_t wanted = fromKartovia ? (selector & 0xFFFF) : (selector >> 22);
    const QString name = atlasName(atlas);
    // The chains carry only type 2 for angles, so its decimal form is added right after it. The
    // item data holds the type, which the selection below depends on.
    auto append = [combo](std::uint32_t type) {
        combo->addItem(coordTypeName(int(type)).left(63), int(type));
        if (type == TypeFiLambda)
            combo->addItem(coordTypeName(TypeFiLambdaDecimal).left(63), int(TypeFiLambdaDecimal));
    };
    for (const Chain& chain : model().chains) {
        if (chain.atlas.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (fromKartovia && sourceType(chain.code) == TypeKartovia)
            append(targetType(chain.code));
        else if (!fromKartovia && targetType(chain.code) == TypeKartovia)
            append(sourceType(chain.code));
    }
    // The first entry is the fallback when the wanted type is not listed; if it occurs more than
    // once, the last match stays selected.
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
    for (int i = 0; i < combo->count(); ++i)
        if ((combo->itemData(i).toUInt() & 0xFFFF) == (wanted & 0xFFFF))
            combo->setCurrentIndex(i);
    return 1;
}

// Converts in place: both buffers are input and output, so each needs 64 bytes even when the text
// in it is short. They change only on success.
int RecountCoordJava(const char* atlas, const char* direction, char* first, char* second)
{
    if (!direction || !first || !second)
        return 0;
    const QString dir = QString::fromLatin1(direction);
    if (dir.compare(QLatin1String("FI_KA"), Qt::CaseInsensitive) == 0) {
        // The decimal comma is replaced in copies, turning "50,5" into "50.5", so the caller's
        // texts survive a failed scan or chain.
        std::string t1 = first, t2 = second;
        for (std::string* t : {&t1, &t2})
            if (auto comma = t->find(','); comma != std::string::npos)
                (*t)[comma] = '.';
        double phi = 0, lambda = 0;
        if (!readDecimal(t1.c_str(), phi) || !readDecimal(t2.c_str(), lambda))
            return 0;
        Working w;
        w.phi = phi * kDegree;
        w.lambda = lambda * kDegree;
        // This is (2 << 22) | 1, from angles to internal coordinates; the other direction uses (1
        // << 22) | 2 = 0x400002.
        const Chain* chain = runChain(atlas, 0x800001, ValueKind::Angles, w);
        if (!chain || chain->output != ValueKind::Integers)
            return 0;
        return putPair(first, second, QString::number(w.x), QString::number(w.y));
    }
    if (dir.compare(QLatin1String("KA_FI"), Qt::CaseInsensitive) == 0) {
        Working w;
        w.x = atoiC(first);
        w.y = atoiC(second);
        const Chain* chain = runChain(atlas, 0x400002, ValueKind::Integers, w);
        if (!chain || chain->output != ValueKind::Angles)
            return 0;
        // The chain leaves radians, which are turned back into degrees here to match the unit that
        // FI_KA reads.
        return putPair(first, second, QString::fromStdString(formatFixed(w.phi * 57.29577951308232, 6)),
                       QString::fromStdString(formatFixed(w.lambda * 57.29577951308232, 6)));
    }
    return 0;
}

int GoToCoord(QWidget* owner, const char* atlas, std::int32_t* point, int type, char* text)
{
    // The point and atlas are checked before the dialog is started; the text buffer is optional
    // and is passed on as it is.
    if (!point || !validAtlas(atlas))
        return 0;
    return runGoToCoord(owner, atlas, point, type, text);
}

} // extern "C"
