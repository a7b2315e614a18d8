// Atlas keys, layer-set files, the layer set's loader and its installation in a map window.

#include "mapengine/mapview/atlas.h"

#include "mapengine/mapview/MapWin.h"
#include "mapengine/mapview/zoom.h"
#include "platform/registry/Registry.h"
#include "platform/text/Cp1250.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace reg = vx::registry;

namespace {

// Turns an atlas name into a set of layers and puts it into a map window. RegGetAtlas reads the
// atlas's folders and main set name from the registry; GetAtlasLfS then gathers the files
// belonging to the atlas, and LfBuilder appends their records to common lists, rebasing the
// indexes. The finished lists are copied into the heap blocks of an LfS, which SetConfigMapWin
// copies again into the window. An LfS must be set up before it is handed in to be filled, since
// its old blocks are freed first.
constexpr qint64 kLdfLimit = 256 * 1024 * 1024; // a layer-set file larger than this is not read

QString dataKey(std::uint16_t version)
{
    return MapProductKey(version) + QStringLiteral("\\Data");
}

// Copies the text into a zero-padded field of `size` bytes, at most size - 1 of them.
void putField(char* field, std::size_t size, const QByteArray& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.constData(), std::min<std::size_t>(std::size_t(text.size()), size - 1));
}

// Stops at the field's end, so a field filled to its last byte without a closing zero can be read
// too.
QByteArray fieldBytes(const char* field, std::size_t size)
{
    return QByteArray(field, qsizetype(strnlen(field, size)));
}

QString fieldText(const char* field, std::size_t size)
{
    return vx::text::fromCp1250(fieldBytes(field, size));
}

QString fsPath(const char* field, std::size_t size)
{
    return QFile::decodeName(fieldBytes(field, size));
}

// Returns false for a missing value or one of another type, and clears the field so that no
// earlier content is taken for a registry value.
bool readText(const QString& key, const char* name, char* field, std::size_t size, bool folder)
{
    const auto value = reg::readValue(reg::Root::LocalMachine, key, QString::fromLatin1(name));
    if (!value || value->type != reg::ValueType::String) {
        std::memset(field, 0, size);
        return false;
    }
    QString text = value->text;
    // One closing separator is cut off; the length test keeps a path that consists of the
    // separator alone.
    if (folder && text.size() > 1 && (text.endsWith(QLatin1Char('\\')) || text.endsWith(QLatin1Char('/'))))
        text.chop(1);
    // Folders are file-system paths; the other values are texts of the map product.
    putField(field, size, folder ? QFile::encodeName(text) : vx::text::toCp1250(text));
    return true;
}

// A missing value and a stored 0 give the same result.
std::uint32_t readNumber(const QString& key, const char* name)
{
    const auto value = reg::readValue(reg::Root::LocalMachine, key, QString::fromLatin1(name));
    return value && value->type == reg::ValueType::DWord ? value->number : 0;
}

// An atlas short name that can name a key: 1 to 8 characters, no backslash.
bool atlasKeyName(const char* key, QString& name)
{
    if (!key)
        return false;
    // Looks at up to nine bytes, one more than allowed, so that a name that is too long shows up
    // as size 9 and is refused instead of being cut.
    const QByteArray bytes = QByteArray(key, qsizetype(strnlen(key, 9)));
    name = vx::text::fromCp1250(bytes);
    return !name.isEmpty() && bytes.size() <= 8 && !name.contains(QLatin1Char('\\'));
}

// Numbers in the file are little-endian: bytes 0x34, 0x12 give 0x1234. The cast to an unsigned
// byte keeps values from 0x80 up from being sign-extended.
std::uint32_t u16(const char* p)
{
    return std::uint8_t(p[0]) | std::uint32_t(std::uint8_t(p[1])) << 8;
}
std::uint32_t u24(const char* p)
{
    return u16(p) | std::uint32_t(std::uint8_t(p[2])) << 16;
}
// Bit 23 is the sign and is carried into the top byte: 0xFFFFFE becomes 0xFFFFFFFE, or -2.
std::int32_t s24(const char* p)
{
    const std::uint32_t v = u24(p);
    return v & 0x800000 ? std::int32_t(v | 0xFF000000u) : std::int32_t(v);
}
std::uint32_t u32(const char* p)
{
    return u16(p) | u16(p + 2) << 16;
}

// A text field of the file: the bytes up to the first zero, zero-padded.
void copyText(char* field, const char* source, std::size_t size)
{
    // Unlike putField, this may fill the field to its last byte and leave no closing zero, so
    // readers must bound their reads as fieldBytes does.
    std::memset(field, 0, size);
    std::memcpy(field, source, strnlen(source, size));
}

// End zooms from 1000 up all become 1001, while 999 stays as it is.
std::uint16_t endZoom(std::uint32_t end)
{
    return end > 999 ? 1001 : std::uint16_t(end);
}

// Reads the layout of a file: title length and where the records start.
struct LdfHead {
    int titleBytes = 0; // with its zero
    std::uint16_t kind = 0;
    int kindBlock = 0; // offset of the kind block
    int mapCode = 0;   // k
};

// The title starts at byte 1, followed by its zero, two bytes of kind and a block whose length
// depends on the kind. A three-letter title gives titleBytes 4, kind at 5 and kindBlock 7; for
// kind 1 the map code is then at 27.
bool readHead(const QByteArray& file, LdfHead& head)
{
    const char* d = file.constData();
    const qsizetype size = file.size();
    if (size < 2)
        return false;
    const std::size_t title = strnlen(d + 1, std::size_t(std::min<qsizetype>(128, size - 1)));
    // Only the kind is known to lie within the data after this. Callers check the kind block and
    // whatever follows themselves, which lets LdfKindOf work on the mere beginning of a file.
    if (title >= 128 || qsizetype(1 + title + 1 + 2) > size)
        return false;
    head.titleBytes = int(title) + 1;
    head.kind = std::uint16_t(u16(d + 1 + head.titleBytes));
    head.kindBlock = 3 + head.titleBytes;
    head.mapCode = head.kindBlock + (head.kind == 1 ? 20 : (head.kind == 5 || head.kind == 10) ? 40 : 0);
    return true;
}

// Names of "01*.ldf" files in the folder (letter case ignored), with the set number cut off.
QStringList setFiles(const QString& folder)
{
    QStringList names;
    if (folder.isEmpty())
        return names;
    const QDir dir(folder);
    for (const QString& file : dir.entryList(QDir::Files | QDir::Readable, QDir::Name)) {
        if (file.size() <= 6 || !file.startsWith(QLatin1String("01")) ||
            !file.endsWith(QLatin1String(".ldf"), Qt::CaseInsensitive))
            continue;
        // Six characters go: the two digits in front and the four of the extension. "01roads.ldf"
        // gives "roads".
        names << file.mid(2, file.size() - 6);
    }
    return names;
}

// A limit below the file size asks for the beginning only. Otherwise the whole file must arrive,
// and a short read counts as failure.
bool readFile(const QString& path, QByteArray& bytes, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLdfLimit)
        return false;
    bytes = file.read(std::min(limit, file.size()));
    return limit < file.size() || bytes.size() == file.size();
}

// Allocates at least one element, so an empty list still gets a block and a null result means that
// memory ran out.
template <typename T> T* heapCopy(const T* source, std::size_t count)
{
    const std::size_t n = std::max<std::size_t>(count, 1);
    auto* block = static_cast<T*>(std::calloc(n, sizeof(T)));
    if (block && source && count)
        std::memcpy(block, source, count * sizeof(T));
    return block;
}

// Clearing the pointers and counts makes a second call harmless and leaves no count that refers to
// a freed list.
void freeLists(LfS& set)
{
    std::free(set.Fil);
    std::free(set.LdS);
    std::free(set.GrF);
    std::free(set.Obj);
    std::free(set.Dat);
    set.Fil = nullptr;
    set.LdS = nullptr;
    set.GrF = nullptr;
    set.Obj = nullptr;
    set.Dat = nullptr;
    set.FilNum = set.LdSNum = 0;
}

// The target's blocks are freed before the copying starts, so the source pointers must not belong
// to the target. If one block cannot be had, the others are released and AllocLfS sets the lists
// up anew.
bool storeLists(LfS& set, const LfFil* fil, std::size_t filNum, const LfLdS* lds, std::size_t ldsNum,
                const LfGrF* grf, std::size_t grfNum, const LfObj* obj, std::size_t objNum,
                const std::uint8_t* dat, std::size_t datNum, const LfCom& com)
{
    freeLists(set);
    set.Com = com;
    set.Fil = heapCopy(fil, filNum);
    set.LdS = heapCopy(lds, ldsNum);
    set.GrF = heapCopy(grf, grfNum);
    set.Obj = heapCopy(obj, objNum);
    set.Dat = heapCopy(dat, datNum);
    if (!set.Fil || !set.LdS || !set.GrF || !set.Obj || !set.Dat) {
        freeLists(set);
        AllocLfS(&set);
        return false;
    }
    // The counts are narrowed to 16 bits, which relies on the limits in LfBuilder::addFile and
    // GetAtlasLfS. The lengths of GrF, Obj and Dat are not stored; CopyLfS gets them through the
    // GetNext functions.
    set.FilNum = std::uint16_t(filNum);
    set.LdSNum = std::uint16_t(ldsNum);
    return true;
}

void emptySet(LfS& set)
{
    freeLists(set);
    AllocLfS(&set);
}

} // namespace

QString MapProductKey(std::uint16_t version)
{
    return version == 80 ? QStringLiteral("SOFTWARE\\Lomaxa\\Kartovia 8.0")
                         : QStringLiteral("SOFTWARE\\Lomaxa\\Kartovia 9.0");
}

// Kinds 5 and 10 carry the short name of the atlas they belong to at the start of their kind
// block; for other kinds the name comes back empty.
bool LdfKindOf(const QByteArray& head, std::uint16_t& kind, QByteArray& atlas)
{
    LdfHead h;
    if (!readHead(head, h))
        return false;
    kind = h.kind;
    atlas.clear();
    if (kind == 5 || kind == 10) {
        if (head.size() < h.kindBlock + 9)
            return false;
        const char* name = head.constData() + h.kindBlock;
        atlas = QByteArray(name, qsizetype(strnlen(name, 9)));
    }
    return true;
}

// Works in two passes: the first checks lengths and ranges, the second appends. A rejected file
// therefore leaves the builder and the entry untouched, and the caller can go on with the next
// one.
bool LfBuilder::addFile(const QByteArray& file, LfFil& entry)
{
    LdfHead h;
    if (!readHead(file, h))
        return false;
    const char* d = file.constData();
    const qsizetype size = file.size();
    qsizetype at = h.mapCode;
    if (at + 10 > size)
        return false;
    const char* code = d + at;
    const std::uint32_t n = u16(d + at + 8);
    at += 10;
    // Each length check also covers the count that follows the records: two layers need 2 × 88 + 2
    // bytes from here.
    if (at + qsizetype(n) * 88 + 2 > size)
        return false;
    const char* layers = d + at;
    at += qsizetype(n) * 88;
    const std::uint32_t m = u16(d + at);
    at += 2;
    if (at + qsizetype(m) * 28 + 2 > size)
        return false;
    const char* grfs = d + at;
    at += qsizetype(m) * 28;
    const std::uint32_t o = u16(d + at);
    at += 2;
    if (at + qsizetype(o) * 56 + 3 > size)
        return false;
    const char* objs = d + at;
    at += qsizetype(o) * 56;
    const std::uint32_t g = u24(d + at);
    at += 3;
    if (at + qsizetype(g) > size)
        return false;
    const char* style = d + at;

    // Indexes stay below 0xFFFF, the value for none.
    if (LdS.size() + n >= 0xFFFF || GrF.size() + m >= 0xFFFF || Obj.size() + o >= 0xFFFF ||
        std::uint64_t(Dat.size()) + g > 0x7FFFFFFF)
        return false;
    for (std::uint32_t i = 0; i < n; ++i) {
        const char* r = layers + i * 88;
        // First and end form half-open ranges into this file's own lists, so an end may equal the
        // count m or o but not exceed it.
        if (u16(r + 68) > u16(r + 70) || u16(r + 70) > m || u16(r + 72) > u16(r + 74) || u16(r + 74) > o)
            return false;
    }
    for (std::uint32_t i = 0; i < o; ++i) {
        const char* r = objs + i * 56;
        // The object's slice of style data must end within the g bytes read from this file.
        if (std::uint64_t(u24(r + 50)) + u24(r + 53) > g)
            return false;
    }

    // Indexes in a file count from its own first record. The list sizes are taken before appending
    // and added to them: with 10 records already in GrF, a range 2 to 4 becomes 12 to 14.
    const auto grfBase = std::uint16_t(GrF.size());
    const auto objBase = std::uint16_t(Obj.size());
    const auto datBase = std::uint32_t(Dat.size());
    entry.FirstLdS = std::uint16_t(LdS.size());
    copyText(entry.Title, d + 1, sizeof entry.Title);
    for (std::uint32_t i = 0; i < n; ++i) {
        const char* r = layers + i * 88;
        LfLdS l{};
        copyText(l.Name, r, sizeof l.Name);
        copyText(l.Table, r + 40, sizeof l.Table);
        copyText(l.Group, r + 52, sizeof l.Group);
        l.Flags = u32(r + 64);
        l.FirstGrF = std::uint16_t(u16(r + 68) + grfBase);
        l.EndGrF = std::uint16_t(u16(r + 70) + grfBase);
        l.FirstObj = std::uint16_t(u16(r + 72) + objBase);
        l.EndObj = std::uint16_t(u16(r + 74) + objBase);
        l.Reserved = std::uint16_t(u16(r + 76));
        copyText(l.Id, r + 78, sizeof l.Id);
        LdS.push_back(l);
    }
    for (std::uint32_t i = 0; i < m; ++i) {
        const char* r = grfs + i * 28;
        LfGrF f{};
        copyText(f.Name, r, sizeof f.Name);
        f.LowZoom = std::uint16_t(u16(r + 12));
        f.EndZoom = endZoom(u16(r + 14));
        f.Left = s24(r + 16);
        f.Top = s24(r + 19);
        f.Right = s24(r + 22);
        f.Bottom = s24(r + 25);
        GrF.push_back(f);
    }
    for (std::uint32_t i = 0; i < o; ++i) {
        const char* r = objs + i * 56;
        LfObj t{};
        t.Type = std::uint16_t(u16(r));
        copyText(t.Name, r + 2, sizeof t.Name);
        t.BaseLow = std::uint16_t(u16(r + 38));
        t.BaseEnd = endZoom(u16(r + 40));
        t.Style = u32(r + 42);
        t.ShowLow = std::uint16_t(u16(r + 46));
        t.ShowEnd = endZoom(u16(r + 48));
        // Style offsets are rebased like the indexes, since the style bytes of the files are
        // joined into one block.
        t.DatOffset = u24(r + 50) + datBase;
        t.DatLength = u24(r + 53);
        Obj.push_back(t);
    }
    Dat.append(style, qsizetype(g));
    // Together with FirstLdS this marks the file's layers, end excluded; LocateLayerFile uses it
    // to get from a layer back to its file.
    entry.EndLdS = std::uint16_t(LdS.size());
    // The 20 bytes are four 3-byte signed bounds, a float and the background. They lie within the
    // data because the map code behind them has been checked.
    if (h.kind == 1) {
        const char* k = d + h.kindBlock;
        Com.Left = s24(k);
        Com.Top = s24(k + 3);
        Com.Right = s24(k + 6);
        Com.Bottom = s24(k + 9);
        const std::uint32_t metres = u32(k + 12);
        // The four bytes are the bit pattern of a float, so they are copied and not converted as a
        // number.
        std::memcpy(&Com.MetresPerUnit, &metres, 4);
        Com.Background = u32(k + 16);
    }
    // Set again by each file added, so the last one decides.
    copyText(Com.MapCode, code, sizeof Com.MapCode);
    return true;
}

bool LfBuilder::store(LfS& set) const
{
    return storeLists(set, Fil.data(), Fil.size(), LdS.data(), LdS.size(), GrF.data(), GrF.size(), Obj.data(),
                      Obj.size(), reinterpret_cast<const std::uint8_t*>(Dat.constData()),
                      std::size_t(Dat.size()), Com);
}

bool CopyLfS(LfS& target, const LfS& source)
{
    // storeLists would free the lists before reading them if both were the same set.
    if (&target == &source)
        return true;
    return storeLists(target, source.Fil, source.FilNum, source.LdS, source.LdSNum, source.GrF,
                      GetNextGrF(&source), source.Obj, GetNextObj(&source), source.Dat, GetNextDat(&source),
                      source.Com);
}

// Looks for name plus extension directly in the folder. Separators, ".." and zero characters in
// the name are refused, and the result is empty when nothing fits.
QString FindInFolder(const QString& folder, const QString& name, const QString& extension)
{
    if (folder.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')) ||
        name.contains(QLatin1Char('\\')) || name.contains(QLatin1String("..")) || name.contains(QChar(0)) ||
        extension.contains(QLatin1Char('/')))
        return QString();
    const QDir dir(folder);
    if (!dir.exists())
        return QString();
    const QString wanted = name + extension;
    QString found;
    if (QFileInfo(dir.filePath(wanted)).isFile()) {
        found = wanted;
    } else {
        // Where file names are case-sensitive, this still finds "01ROADS.LDF" when "01roads.ldf"
        // is wanted. An exact match is preferred because it is tried first.
        for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (entry.compare(wanted, Qt::CaseInsensitive) == 0) {
                found = entry;
                break;
            }
    }
    if (found.isEmpty())
        return QString();
    const QString path = dir.filePath(found);
    // Links are resolved on both sides, so a link that leads out of the folder is not accepted.
    // The separator added to the base keeps "/maps/ab" from counting as inside "/maps/a".
    const QString real = QFileInfo(path).canonicalFilePath();
    const QString base = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty() || base.isEmpty() || !real.startsWith(base + QLatin1Char('/')))
        return QString();
    return path;
}

// Tries the folder that goes with the kind of the layer's file first, then the data folder and
// last the common folder from the registry. The first hit wins.
QString LocateLayerFile(const LfS& set, std::uint16_t layer, const char* name, const char* extension,
                        std::uint16_t version)
{
    if (!name || !extension || layer >= set.LdSNum)
        return QString();
    QString bare = vx::text::fromCp1250(QByteArray(name));
    // "MOTORWAYS.DAT" loses its extension here and is then cut to eight characters, "MOTORWAY". A
    // dot in first place is not taken for the start of an extension.
    if (const qsizetype dot = bare.lastIndexOf(QLatin1Char('.')); dot > 0)
        bare.truncate(dot);
    bare.truncate(8);
    const QString ext = QString::fromLatin1(extension);
    QStringList folders;
    for (std::uint16_t i = 0; i < set.FilNum; ++i) {
        const LfFil& f = set.Fil[i];
        if (layer >= f.FirstLdS && layer < f.EndLdS) {
            if (f.Kind == 5)
                folders << fsPath(set.Com.ExtPath, sizeof set.Com.ExtPath);
            else if (f.Kind == 10)
                folders << fsPath(set.Com.ModPath, sizeof set.Com.ModPath);
            break;
        }
    }
    folders << fsPath(set.Com.DatPath, sizeof set.Com.DatPath);
    const auto common = reg::readValue(reg::Root::LocalMachine, dataKey(version), QStringLiteral("CommPath"));
    if (common && common->type == reg::ValueType::String)
        folders << common->text;
    for (const QString& folder : folders) {
        const QString path = FindInFolder(folder, bare, ext);
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

extern "C" {

// atlas->Key is the input and the other fields are filled from the registry. A missing mandatory
// value gives 0, but the remaining values are still read.
BOOL RegGetAtlas(AtlasRec* atlas, std::uint16_t version)
{
    QString name;
    if (!atlas || !atlasKeyName(atlas->Key, name)) {
        MapSetLastError(MapErrNoAtlasKey);
        return 0;
    }
    const QString key = dataKey(version) + QLatin1Char('\\') + name;
    if (!reg::keyExists(reg::Root::LocalMachine, key)) {
        MapSetLastError(MapErrNoAtlasKey);
        return 0;
    }
    bool ok = readText(key, "Name", atlas->Name, sizeof atlas->Name, false);
    ok = readText(key, "AktCfg", atlas->AktCfg, sizeof atlas->AktCfg, false) && ok;
    ok = readText(key, "CfgPath", atlas->CfgPath, sizeof atlas->CfgPath, true) && ok;
    ok = readText(key, "DatPath", atlas->DatPath, sizeof atlas->DatPath, true) && ok;
    ok = readText(key, "ExtPath", atlas->ExtPath, sizeof atlas->ExtPath, true) && ok;
    // These three results are ignored: an atlas without these values is still valid, with the
    // fields empty.
    readText(key, "ModPath", atlas->ModPath, sizeof atlas->ModPath, true);
    readText(key, "MultPath", atlas->MultPath, sizeof atlas->MultPath, true);
    readText(key, "Preview", atlas->Preview, sizeof atlas->Preview, false);
    atlas->Zoom = std::uint16_t(readNumber(key, "Zoom") & 0xFFFF);
    // The registry holds the coordinates as unsigned numbers with the same bits, so 0xFFFFFFFF is
    // read as -1.
    atlas->X = std::int32_t(readNumber(key, "X"));
    atlas->Y = std::int32_t(readNumber(key, "Y"));
    MapSetLastError(ok ? 0 : MapErrReadValue);
    return ok ? 1 : 0;
}

BOOL RegSetAtlas(const AtlasRec* atlas, std::uint16_t version)
{
    QString name;
    if (!atlas || !atlasKeyName(atlas->Key, name)) {
        MapSetLastError(MapErrCreateKey);
        return 0;
    }
    const QString key = dataKey(version) + QLatin1Char('\\') + name;
    if (!reg::createKey(reg::Root::LocalMachine, key)) {
        MapSetLastError(MapErrCreateKey);
        return 0;
    }
    // The two conversions mirror readText: texts go through code page 1250, paths through the
    // file-system encoding. Mixing them up would spoil letters outside ASCII.
    const auto text = [](const char* field, std::size_t size) { return fieldText(field, size); };
    const auto path = [](const char* field, std::size_t size) { return fsPath(field, size); };
    const auto lm = reg::Root::LocalMachine;
    bool ok = reg::writeString(lm, key, QStringLiteral("Name"), text(atlas->Name, sizeof atlas->Name));
    ok = reg::writeString(lm, key, QStringLiteral("Preview"), text(atlas->Preview, sizeof atlas->Preview)) &&
         ok;
    ok = reg::writeString(lm, key, QStringLiteral("AktCfg"), text(atlas->AktCfg, sizeof atlas->AktCfg)) && ok;
    ok = reg::writeString(lm, key, QStringLiteral("DatPath"), path(atlas->DatPath, sizeof atlas->DatPath)) &&
         ok;
    ok = reg::writeString(lm, key, QStringLiteral("CfgPath"), path(atlas->CfgPath, sizeof atlas->CfgPath)) &&
         ok;
    ok = reg::writeString(lm, key, QStringLiteral("ExtPath"), path(atlas->ExtPath, sizeof atlas->ExtPath)) &&
         ok;
    ok = reg::writeString(lm, key, QStringLiteral("ModPath"), path(atlas->ModPath, sizeof atlas->ModPath)) &&
         ok;
    ok = reg::writeString(lm, key, QStringLiteral("MultPath"),
                          path(atlas->MultPath, sizeof atlas->MultPath)) &&
         ok;
    ok = reg::writeDWord(lm, key, QStringLiteral("Zoom"), atlas->Zoom) && ok;
    ok = reg::writeDWord(lm, key, QStringLiteral("X"), std::uint32_t(atlas->X)) && ok;
    ok = reg::writeDWord(lm, key, QStringLiteral("Y"), std::uint32_t(atlas->Y)) && ok;
    MapSetLastError(ok ? 0 : MapErrWriteValue);
    return ok ? 1 : 0;
}

int RegGetNames(AtlasNames* names, std::uint16_t version)
{
    if (!names)
        return 0;
    const QString key = dataKey(version);
    if (!reg::keyExists(reg::Root::LocalMachine, key)) {
        MapSetLastError(MapErrNoAtlasKey);
        return 0;
    }
    // The structure must come in with a null list or one from an earlier call, as that list is
    // freed here.
    FreeNames(names);
    // The first element is allocated in advance, so that success with no atlases still returns a
    // list. The caller releases it with FreeNames.
    auto* list = static_cast<AtlasName*>(std::calloc(1, sizeof(AtlasName)));
    if (!list) {
        MapSetLastError(MapErrNoMemory);
        return 0;
    }
    int count = 0;
    for (const QString& sub : reg::subKeyNames(reg::Root::LocalMachine, key)) {
        const QByteArray bytes = vx::text::toCp1250(sub);
        if (bytes.size() > 8)
            continue;
        if (count > 0) {
            // The result goes into its own pointer, because a failed realloc leaves the old block
            // alive and it must still be freed.
            auto* grown =
                static_cast<AtlasName*>(std::realloc(list, sizeof(AtlasName) * std::size_t(count + 1)));
            if (!grown) {
                std::free(list);
                MapSetLastError(MapErrNoMemory);
                return 0;
            }
            list = grown;
        }
        AtlasName& entry = list[count++];
        putField(entry.Key, sizeof entry.Key, bytes);
        // A missing name leaves the field empty; the atlas is listed all the same.
        readText(key + QLatin1Char('\\') + sub, "Name", entry.Name, sizeof entry.Name, false);
    }
    names->Count = count;
    names->Names = list;
    MapSetLastError(0);
    return count;
}

BOOL FreeNames(AtlasNames* names)
{
    if (!names)
        return 0;
    std::free(names->Names);
    names->Names = nullptr;
    names->Count = 0;
    return 1;
}

BOOL GetAtlasLfS(LfS* set, const char* atlas, std::uint16_t version)
{
    if (!set)
        return 0;
    // Done before the other checks, so that a failure leaves an empty set and not the previous
    // atlas.
    emptySet(*set);
    AtlasRec record{};
    if (!atlas) {
        MapSetLastError(MapErrNoAtlasKey);
        return 0;
    }
    std::strncpy(record.Key, atlas, sizeof record.Key - 1);
    // strncpy would cut a longer name, which could then match another atlas, so the length is
    // tested before the registry is read.
    if (std::strlen(atlas) > 8 || !RegGetAtlas(&record, version))
        return 0;

    LfBuilder b;
    const QString cfg = fsPath(record.CfgPath, sizeof record.CfgPath);
    const QString dat = fsPath(record.DatPath, sizeof record.DatPath);
    std::memcpy(b.Com.CfgPath, record.CfgPath, sizeof b.Com.CfgPath);
    std::memcpy(b.Com.DatPath, record.DatPath, sizeof b.Com.DatPath);
    std::memcpy(b.Com.ExtPath, record.ExtPath, sizeof b.Com.ExtPath);
    std::memcpy(b.Com.ModPath, record.ModPath, sizeof b.Com.ModPath);
    b.Com.SetNumber = 1;
    const QString main = fieldText(record.AktCfg, sizeof record.AktCfg);
    if (main.isEmpty()) {
        MapSetLastError(MapErrNoAtlasKey);
        return 0;
    }
    const QString setPrefix = QStringLiteral("01");
    const QString ldf = QStringLiteral(".ldf");
    if (FindInFolder(cfg, setPrefix + main, ldf).isEmpty() &&
        FindInFolder(dat, setPrefix + main, ldf).isEmpty()) {
        MapSetLastError(MapErrOpenFile);
        return 0;
    }

    struct Entry {
        QString name;
        LfFil fil;
    };
    std::vector<Entry> entries;
    // Prepares the record with name and kind; the layer range and title are filled in later by
    // addFile.
    auto entryOf = [](const QString& name, std::uint16_t kind) {
        Entry e{name, LfFil{}};
        e.fil.Kind = kind;
        e.fil.Marker = kind == 10 ? 0 : -1;
        putField(e.fil.Name, sizeof e.fil.Name, vx::text::toCp1250(name));
        return e;
    };
    // The main set comes from the registry and goes in without looking at its file's kind; the
    // folder search below adds kinds 5 and 10.
    entries.push_back(entryOf(main, 1));
    const QByteArray atlasBytes = fieldBytes(record.Key, sizeof record.Key);
    for (const QString& folder : {cfg, dat}) {
        for (const QString& file : setFiles(folder)) {
            const QString name = file.toLower();
            // Skipped because the name would not fit its field together with the closing zero.
            if (vx::text::toCp1250(name).size() >= qsizetype(sizeof(LfFil::Name)))
                continue;
            // The main set or a file of the same name already taken from the first folder is not
            // entered twice.
            const bool listed = std::any_of(entries.begin(), entries.end(), [&](const Entry& e) {
                return e.name.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (listed)
                continue;
            QByteArray head;
            std::uint16_t kind = 0;
            QByteArray owner;
            const QString path = FindInFolder(folder, setPrefix + file, ldf);
            // 140 bytes are enough to tell the owner: the longest title takes 128 bytes with its
            // zero, so the kind block starts at 131 at the latest, and the name needs 9.
            if (path.isEmpty() || !readFile(path, head, 140) || !LdfKindOf(head, kind, owner))
                continue;
            if ((kind == 5 || kind == 10) && owner.compare(atlasBytes, Qt::CaseInsensitive) == 0)
                entries.push_back(entryOf(name, kind));
        }
    }
    // Files are added in this order, so the layers of the main set come first, then kind 5, then
    // kind 10. Files of one kind keep the order in which they were found.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& l, const Entry& r) { return l.fil.Kind < r.fil.Kind; });

    for (Entry& e : entries) {
        QString path = FindInFolder(cfg, setPrefix + e.name, ldf);
        if (path.isEmpty())
            path = FindInFolder(dat, setPrefix + e.name, ldf);
        if (path.isEmpty())
            continue;
        QByteArray bytes;
        if (!readFile(path, bytes, kLdfLimit))
            break;
        // The entry is copied into the list after addFile has filled in its layer range; a
        // rejected file is left out.
        if (b.addFile(bytes, e.fil))
            b.Fil.push_back(e.fil);
    }
    if (b.LdS.empty() || b.Fil.size() >= 0xFFFF) {
        MapSetLastError(MapErrOpenFile);
        return 0;
    }
    putField(b.Com.Atlas, sizeof b.Com.Atlas, atlasBytes);
    if (!b.store(*set)) {
        MapSetLastError(MapErrNoMemory);
        return 0;
    }
    MapSetLastError(0);
    return 1;
}

int FreeAtlasLfS(LfS* set)
{
    return set ? FreeLfS(set) : 0;
}

// Title and view are touched only when the atlas changes, while the layers are copied and the map
// recomputed in either case. The window gets its own copy, so the caller keeps ownership of the
// set.
BOOL SetConfigMapWin(HWND window, const LfS* set, BOOL viewUpdate)
{
    MapWin* win = MapWinOf(window);
    if (!win || !set)
        return 0;
    const QByteArray now = fieldBytes(win->Lf.Com.Atlas, sizeof win->Lf.Com.Atlas);
    const QByteArray next = fieldBytes(set->Com.Atlas, sizeof set->Com.Atlas);
    if (next.compare(now, Qt::CaseInsensitive) != 0) {
        AtlasRec record{};
        std::strncpy(record.Key, next.constData(), sizeof record.Key - 1);
        // If the atlas cannot be read, the title and view stay as they are and the set is still
        // installed.
        if (!next.isEmpty() && next.size() <= 8 && RegGetAtlas(&record, win->DataVersion)) {
            if (QWidget* frame = vx::win::windowWidget(window))
                frame->setWindowTitle(fieldText(record.Name, sizeof record.Name));
            // A window that had no atlas but already has a zoom keeps its view; otherwise the new
            // atlas's stored position is used.
            if (win->Gf.Zoom == -1 || !now.isEmpty()) {
                win->Gf.Zoom = record.Zoom;
                win->Gf.CenterX = record.X;
                win->Gf.CenterY = record.Y;
            }
        }
    }
    win->ViewUpdate = viewUpdate ? 1 : 0;
    if (!CopyLfS(win->Lf, *set))
        return 0;
    // A result of 1 from SetMapWindow is passed on as 0, and every other result as 1.
    return SetMapWindow(window, MapRecompute, 0, 0, 0) == 1 ? 0 : 1;
}

BOOL SetConfigMapCtl(HWND dialog, int item, const LfS* set, BOOL viewUpdate)
{
    return SetConfigMapWin(vx::win::dialogItem(dialog, std::uintptr_t(item)), set, viewUpdate);
}

// Loads into a temporary set with the window's data version. It can be freed at the end whatever
// the outcome, because SetConfigMapWin has copied what it needs.
BOOL MakeAtlasMapWin(HWND window, const char* atlas)
{
    const MapWin* win = MapWinOf(window);
    if (!win || !atlas || !*atlas)
        return 0;
    LfS set{};
    if (!AllocLfS(&set))
        return 0;
    BOOL result = 0;
    if (GetAtlasLfS(&set, atlas, win->DataVersion))
        result = SetConfigMapWin(window, &set, 1);
    FreeLfS(&set);
    return result;
}

BOOL MakeAtlasMapCtl(HWND dialog, int item, const char* atlas)
{
    return MakeAtlasMapWin(vx::win::dialogItem(dialog, std::uintptr_t(item)), atlas);
}

} // extern "C"
