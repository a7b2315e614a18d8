// Graphic files from attribute tables.

#include "mapengine/lxuseful/dbfgrf.h"
#include "mapengine/lxuseful/grfwrite.h"
#include "mapengine/lxuseful/lxalloc.h"
#include "mapengine/lxuseful/objtypes.h"

#include "platform/file/SaveFile.h"

#include <QCoreApplication>
#include <QFile>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>

namespace cb = vx::codebase;

namespace {

// The order matches Column, so one index addresses the same column here, in DbfFieldMap::Names and
// in DbfDataStr::Fields.
constexpr const char* DefaultNames[DbfColumns] = {"ID",   "KOD",  "X",    "Y",    "XMIN",
                                                  "YMIN", "XMAX", "YMAX", "PAR1", "PART"};
// Both the starting capacity of the record buffer in GrfFromDbf and the amount by which readPart
// enlarges it.
constexpr std::uint32_t BufferStep = 16384;

enum Column { ColId, ColKod, ColX, ColY, ColXMin, ColYMin, ColXMax, ColYMax, ColPar1, ColPart };

// Null reads as empty. The end is cut first and bounds the scan from the front, so a text of
// blanks alone gives an empty string. Tabs and other white space stay.
std::string trimmed(const char* text, bool leading)
{
    std::string s = text ? text : "";
    std::size_t end = s.size();
    while (end > 0 && s[end - 1] == ' ')
        --end;
    std::size_t begin = 0;
    while (leading && begin < end && s[begin] == ' ')
        ++begin;
    return s.substr(begin, end - begin);
}

// Columns 0-8 as text, blanks stripped at both ends; an absent column reads as empty.
std::string columnText(const DbfDataStr& c, int column)
{
    return c.Fields[column] ? trimmed(cb::fieldText(c.Fields[column]), true) : std::string();
}

// Rounds halves upwards (2.5 gives 3, -2.5 gives -2) and saturates at the 32-bit limits.
std::int32_t number(const std::string& text)
{
    const double v = std::floor(cb::parseNumber(text.c_str()) + 0.5);
    // The negated comparison also catches NaN. Both limits are tested before the cast, because
    // converting a double outside the range of the integer is undefined.
    if (!(v > -2147483648.0))
        return INT32_MIN;
    return v < 2147483647.0 ? std::int32_t(v) : INT32_MAX;
}

// A blank or absent column is converted as an empty text, so a caller that must tell it from a
// real number tests the text or the field first, as ReadDbfData does for X, Y and KOD.
std::int32_t columnNumber(const DbfDataStr& c, int column)
{
    return number(columnText(c, column));
}

// Column 9 into the record buffer (memo text, or a character column's stored width), trailing
// blanks removed; false when the buffer cannot grow.
bool readPart(DbfDataStr& c, std::uint32_t& length)
{
    length = 0;
    cb::Field* f = c.Fields[ColPart];
    std::string text;
    // A column of another type leaves the text empty, which is not an error here.
    if (f && cb::fieldType(f) == 'M')
        text = cb::memoText(f);
    else if (f && cb::fieldType(f) == 'C')
        text = cb::fieldText(f);
    // Leading blanks stay, because the steps of a polyline are cut from this text at fixed widths
    // counted from its first byte.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    // One byte more than the text is needed for the terminator. A text of 40000 bytes takes a
    // buffer of 16384 to 32768 and then to 49152. Pointer and capacity are stored after each
    // round, so the caller's pair still agrees when a later round fails.
    while (*c.BufSize < text.size() + 1) {
        void* grown = LxRealloc(*c.Buf, std::size_t(*c.BufSize) + BufferStep);
        if (!grown)
            return false;
        *c.Buf = static_cast<char*>(grown);
        *c.BufSize += BufferStep;
    }
    std::memcpy(*c.Buf, text.data(), text.size());
    (*c.Buf)[text.size()] = '\0';
    length = std::uint32_t(text.size());
    return true;
}

// Appends the text (`length` bytes) to the label pool; its offset, or GfNoLabel on failure.
std::uint32_t addLabel(GFs& set, const char* text, std::uint32_t length, int& status)
{
    // The extra byte holds the terminator. A status that is already 0 makes the call fail without
    // touching the pool.
    SpaceGfTxtFld(&set, length + 1, &status);
    if (!status)
        return GfNoLabel;
    // Labels are kept as offsets because growth may move the pool. With 5 bytes in use, a label of
    // 3 bytes gets offset 5 and leaves 9 in use.
    const std::uint32_t at = set.TxtFldNum;
    std::memcpy(set.TxtFld + at, text, length);
    set.TxtFld[at + length] = '\0';
    set.TxtFldNum += length + 1;
    return at;
}

GfHead head(std::uint16_t type, std::uint32_t code)
{
    GfHead h{};
    h.Type = type;
    h.Code = code;
    return h;
}

// Moves the object appended last to the array of class `cls`, using the class numbers ReadDbfData
// returns. It must run before another object of that class is added, and that array must not be
// empty.
void displace(GFs& set, std::uint16_t cls, std::int32_t dx, std::int32_t dy)
{
    if (dx == 0 && dy == 0)
        return;
    switch (cls) {
    case 1: {
        GfPnt& p = set.Pnt[set.PntNum - 1];
        p.X += dx;
        p.Y += dy;
        break;
    }
    case 2: {
        GfRct& r = set.Rct[set.RctNum - 1];
        r.X1 += dx;
        r.X2 += dx;
        r.Y1 += dy;
        r.Y2 += dy;
        break;
    }
    // The vertices lie in the shared pool from First on; the polyline's own box has to move with
    // them.
    case 3: {
        GfVec& v = set.Vec[set.VecNum - 1];
        for (std::uint32_t i = 0; i < v.Count; ++i) {
            set.VecFld[v.First + i].x += dx;
            set.VecFld[v.First + i].y += dy;
        }
        v.MinX += dx;
        v.MaxX += dx;
        v.MinY += dy;
        v.MaxY += dy;
        break;
    }
    case 4: {
        GfTxt& t = set.Txt[set.TxtNum - 1];
        t.X += dx;
        t.Y += dy;
        break;
    }
    }
}

void processEvents()
{
    // Without an application object there is no event queue to serve, so the conversion also runs
    // outside a Qt program.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void report(const DbfProgress* progress, int percent)
{
    // Without a progress record no events are processed either; with one whose Step is null they
    // still are.
    if (!progress)
        return;
    if (progress->Step)
        progress->Step(progress->Context, percent);
    processEvents();
}

// The backup of the old file: a hard link, else a copy; true when there is no old file.
bool backup(const std::string& path, const std::string& bak)
{
    if (::access(path.c_str(), F_OK) != 0)
        return true;
    // link() refuses a name that already exists, so the previous backup has to go first.
    std::remove(bak.c_str());
    // The link is a second name for the old contents. The later rename in GrfFromDbf replaces the
    // target's name alone, so the backup keeps the old data without a copy being made.
    if (::link(path.c_str(), bak.c_str()) == 0)
        return true;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    std::FILE* out = in ? std::fopen(bak.c_str(), "wb") : nullptr;
    bool ok = in && out;
    char buffer[65536];
    while (ok) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, in);
        // A read of zero bytes means either the end of the file or an error; ferror tells them
        // apart.
        if (n == 0) {
            ok = !std::ferror(in);
            break;
        }
        ok = std::fwrite(buffer, 1, n, out) == n;
    }
    if (in)
        std::fclose(in);
    // fclose writes out what is still buffered, so its failure is a failed copy. It stands first
    // in the condition so that the file is closed even when `ok` is already false.
    if (out)
        ok = std::fclose(out) == 0 && ok;
    // A partial copy must not be left looking like a complete backup.
    if (!ok)
        std::remove(bak.c_str());
    return ok;
}

} // namespace

// The type stays 0, which is no object class, so with this mapping a record yields an object only
// through its type column.
DbfFieldMap DbfDefaultMap()
{
    DbfFieldMap m{};
    for (int i = 0; i < DbfColumns; ++i)
        std::strncpy(m.Names[i], DefaultNames[i], sizeof m.Names[i] - 1);
    return m;
}

// ID, PAR1 and the rectangle columns stay unnamed. Records therefore take type 0x5000, a text,
// unless GrfFromDbf is given a type column, and the angle falls back to 90.
DbfFieldMap DbfTextMap(const char* textColumn)
{
    DbfFieldMap m{};
    std::strcpy(m.Names[ColKod], "KOD");
    std::strcpy(m.Names[ColX], "X");
    std::strcpy(m.Names[ColY], "Y");
    // Without a text column the name stays empty, and ReadDbfData then yields no text objects.
    if (textColumn)
        std::strncpy(m.Names[ColPart], textColumn, sizeof m.Names[ColPart] - 1);
    m.DefType = 0x5000;
    m.YOffset = 16;
    return m;
}

extern "C" {

// Writes DefType and Fields alone. Table must be set before the call; Buf, BufSize and Set must be
// set before ReadDbfData.
void InitFields(DbfDataStr* context, const DbfFieldMap* map)
{
    if (!context)
        return;
    const DbfFieldMap names = map ? *map : DbfDefaultMap();
    context->DefType = map ? map->DefType : 0;
    cb::Engine* engine = cb::tableEngine(context->Table);
    for (int i = 0; i < DbfColumns; ++i) {
        // The eleventh byte terminates a name that fills its ten-byte slot completely.
        char name[11] = {};
        std::memcpy(name, names.Names[i], 10);
        context->Fields[i] = name[0] && context->Table ? cb::fieldOf(context->Table, name) : nullptr;
        if (!context->Fields[i])
            cb::clearError(engine);
    }
}

// The type selects the class, the columns shared by the classes are checked, and then the class's
// own branch builds the object. Counts are advanced after the last step that can fail, so a record
// that yields nothing leaves the set's counts as they were.
std::uint16_t ReadDbfData(DbfDataStr* context)
{
    if (!context || !context->Set || !context->Buf || !context->BufSize)
        return DbfNoObject;
    DbfDataStr& c = *context;
    GFs& set = *c.Set;
    std::uint16_t type = c.DefType;
    // A type column that exists overrides DefType even when it is blank: blank gives type 0 and so
    // no object. The text is hexadecimal, so "3100" means class 0x3000 with variant 0x100.
    if (c.Fields[ColId]) {
        const std::string t = columnText(c, ColId);
        type = std::uint16_t(t.empty() ? 0 : std::strtoul(t.c_str(), nullptr, 16));
    }
    const std::uint16_t cls = type & 0xF000;
    if (cls < 0x1000 || cls > 0x5000)
        return DbfNoObject;
    // Clears the text of the previous record, which would otherwise remain when there is no column
    // 9 to read.
    if (*c.Buf && *c.BufSize)
        (*c.Buf)[0] = '\0';
    const std::string xs = columnText(c, ColX), ys = columnText(c, ColY), ks = columnText(c, ColKod);
    // X, Y and KOD must be filled for each class, even for a rectangle, whose corners come from
    // four other columns.
    if (xs.empty() || ys.empty() || ks.empty())
        return DbfNoObject;
    const std::int32_t x = number(xs), y = number(ys);
    const std::uint32_t code = std::uint32_t(number(ks));
    std::uint32_t length = 0;
    if (c.Fields[ColPart] && !readPart(c, length))
        return DbfNoObject;
    // Taken after readPart, which may have moved the buffer.
    const char* part = *c.Buf;
    // The Space functions clear this on failure and do nothing once it is 0, so several can be
    // called in a row and tested once.
    int status = 1;
    const std::uint16_t variant = type & 0x0F00;
    switch (cls) {
    case 0x1000: {
        SpaceGfPnt(&set, 1, &status);
        if (!status)
            return DbfNoObject;
        GfPnt& p = set.Pnt[set.PntNum++];
        p = GfPnt{};
        p.Head = head(type, code);
        p.X = x;
        p.Y = y;
        GfWiden(set, x, y, x, y);
        return 1;
    }
    case 0x2000: {
        for (int col : {ColXMin, ColYMin, ColXMax, ColYMax})
            if (!c.Fields[col])
                return DbfNoObject;
        SpaceGfRct(&set, 1, &status);
        if (!status)
            return DbfNoObject;
        GfRct r{};
        r.Head = head(type, code);
        r.Label = GfNoLabel;
        r.X1 = columnNumber(c, ColXMin);
        r.Y1 = columnNumber(c, ColYMin);
        r.X2 = columnNumber(c, ColXMax);
        r.Y2 = columnNumber(c, ColYMax);
        // These two variants carry a label. An empty text still gets an entry of its own in the
        // pool, unlike GfNoLabel.
        if ((variant == 0x100 || variant == 0x300) && c.Fields[ColPart]) {
            r.Label = addLabel(set, part, length, status);
            if (!status)
                return DbfNoObject;
        }
        set.Rct[set.RctNum++] = r;
        GfWiden(set, r.X1, r.Y1, r.X2, r.Y2);
        return 2;
    }
    // A line or area is stored as n steps in column 9, with n in PAR1. Each step is two numbers of
    // equal width, added to the vertex before it; X and Y give the first vertex.
    case 0x3000:
    case 0x4000: {
        if (!c.Fields[ColPar1] || !c.Fields[ColPart] || length == 0)
            return DbfNoObject;
        const std::int32_t n = columnNumber(c, ColPar1);
        // A line needs one step and an area two, which makes three vertices. The upper limit also
        // keeps 2 * n and the indexes built from it within 32 bits.
        if (n < (cls == 0x3000 ? 1 : 2) || n > 1000000)
            return DbfNoObject;
        const bool labelled = variant == 0x100;
        std::uint32_t stepsLength = length;
        // In the labelled variant the steps end at the first CR LF and the label follows it.
        if (labelled)
            if (const char* crlf = std::strstr(part, "\r\n"))
                stepsLength = std::uint32_t(crlf - part);
        // The width of one number is derived from the text's length. With n = 2 and
        // "0010000000050020", 16 / 4 gives 4, so the steps are (10, 0) and (5, 20); from (100,
        // 200) the vertices are (100, 200), (110, 200) and (115, 220). Fewer than 2 * n bytes give
        // width 0 and no object.
        const std::uint32_t w = stepsLength / (2 * std::uint32_t(n));
        if (w == 0)
            return DbfNoObject;
        SpaceGfVec(&set, 1, &status);
        SpaceGfVecFld(&set, std::uint32_t(n) + 1, &status);
        if (!status)
            return DbfNoObject;
        GfVec v{};
        v.Head = head(type, code);
        v.Label = GfNoLabel;
        v.First = set.VecFldNum;
        v.Count = std::uint32_t(n) + 1;
        // Valid until the vertex pool grows again. The addLabel call below enlarges the label pool
        // alone, so it leaves this pointer intact.
        POINT* pts = set.VecFld + v.First;
        pts[0] = {x, y};
        v.MinX = v.MaxX = x;
        v.MinY = v.MaxY = y;
        // Neighbouring numbers have no separator, so each is copied out first; strtol on the
        // record itself would run on into the next one.
        std::string digits(w, '\0');
        for (std::int32_t k = 0; k < n; ++k) {
            std::int32_t step[2];
            for (int j = 0; j < 2; ++j) {
                digits.assign(part + std::size_t(2 * k + j) * w, w);
                step[j] = std::int32_t(std::strtol(digits.c_str(), nullptr, 10));
            }
            POINT& p = pts[k + 1];
            p.x = pts[k].x + step[0];
            p.y = pts[k].y + step[1];
            v.MinX = std::min(v.MinX, p.x);
            v.MaxX = std::max(v.MaxX, p.x);
            v.MinY = std::min(v.MinY, p.y);
            v.MaxY = std::max(v.MaxY, p.y);
        }
        // Steps and CR LF together: with n = 2 and w = 4 the label starts at byte 18. A text that
        // ends before that point leaves the polyline with GfNoLabel.
        const std::uint32_t after = 2 * w * std::uint32_t(n) + 2;
        if (labelled && after <= length) {
            const std::uint32_t labelLength = std::min<std::uint32_t>(length - after, GfLabelChars);
            v.Label = addLabel(set, part + after, labelLength, status);
            if (!status)
                return DbfNoObject;
        }
        // Only now do the vertices written above count as used.
        set.VecFldNum += v.Count;
        set.Vec[set.VecNum++] = v;
        GfWiden(set, v.MinX, v.MinY, v.MaxX, v.MaxY);
        // Lines and areas share the polyline class, so the result is not the type's top digit:
        // 0x3000 and 0x4000 both give 3, and 0x5000 gives 4.
        return 3;
    }
    // Only class 0x5000 gets here. Column 9 must exist but may be empty.
    default: {
        if (!c.Fields[ColPart])
            return DbfNoObject;
        SpaceGfTxt(&set, 1, &status);
        if (!status)
            return DbfNoObject;
        GfTxt t{};
        t.Head = head(type, code);
        t.X = x;
        t.Y = y;
        std::int32_t angle = c.Fields[ColPar1] ? columnNumber(c, ColPar1) : 90;
        // Half a turn is taken off larger angles: 270 becomes 90.
        if (angle > 255)
            angle -= 180;
        t.Angle = std::int16_t(angle);
        t.Label = addLabel(set, part, length, status);
        if (!status)
            return DbfNoObject;
        set.Txt[set.TxtNum++] = t;
        GfWiden(set, x, y, x, y);
        return 4;
    }
    }
}

// One set serves the whole run: it is emptied for each record inside the filter, filled with one
// object and handed to the writer. Failures after the set-up do not return at once but pass
// through the common clean-up at the end.
int GrfFromDbf(cb::Table* table, const char* path, const DbfFieldMap* map, const RECT* filter,
               const DbfProgress* progress, const char* typeColumn)
{
    if (!table || !path || !*path)
        return 0;
    const std::string target = path;
    const std::size_t slash = target.find_last_of('/');
    const std::size_t dot = target.find_last_of('.');
    // A dot counts as the start of an extension only behind the last slash: "/maps/town.grf" gives
    // "/maps/town.bak", but "/maps.d/town" gives "/maps.d/town.bak".
    const std::string bak =
        (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? target.substr(0, dot)
                                                                                 : target) +
        ".bak";
    // Beside the target, held locked while it is written; what a killed conversion left goes now.
    const vx::file::LockedTemporary locked = vx::file::replacementOf(QFile::decodeName(target.c_str()));
    if (!locked.valid())
        return 0;
    ::fchmod(locked.descriptor(), 0644); // as a file written in place would be
    const std::string temp = QFile::encodeName(locked.path()).toStdString();

    GFs set{};
    std::uint32_t encodingSize = GrfBufferStep, recordSize = BufferStep;
    char* encoding = static_cast<char*>(LxAllocZero(encodingSize));
    char* record = static_cast<char*>(LxAllocZero(recordSize));
    WriteStr writer{};
    // The writer is started last and only when the allocations succeeded. FreeGFs below also copes
    // with a set that AllocGFs left half built.
    const bool started = AllocGFs(&set) && encoding && record &&
                         InitWriteStr(&writer, &set, temp.c_str(), &encoding, &encodingSize);
    bool failed = !started;
    long count = 0;
    DbfDataStr context{};
    if (started) {
        context.Table = table;
        // The addresses of the local variables are passed, so a buffer that ReadDbfData has moved
        // is the one freed at the end.
        context.Buf = &record;
        context.BufSize = &recordSize;
        context.Set = &set;
        InitFields(&context, map);
        // Replaces the ID column of the mapping. When the table has no such column, the field is
        // null and the mapping's DefType applies.
        if (typeColumn) {
            context.Fields[ColId] = cb::fieldOf(table, typeColumn);
            if (!context.Fields[ColId])
                cb::clearError(cb::tableEngine(table));
        }
        cb::goTop(table);
        count = cb::recordCount(table);
    }
    const RECT box = filter ? *filter : RECT{GfMinCoord, GfMinCoord, GfMaxCoord, GfMaxCoord};
    const std::int32_t dx = map ? map->XOffset : 0, dy = map ? map->YOffset : 0;
    report(progress, 0);
    int shown = 0;
    for (long i = 0; i < count && !failed; ++i) {
        // The filter sees the coordinates as stored, before the displacement, and spares records
        // outside it the reading of their text column.
        const std::int32_t x = columnNumber(context, ColX), y = columnNumber(context, ColY);
        if (box.left <= x && x < box.right && box.top <= y && y < box.bottom) {
            // Keeps the allocated blocks and resets the counts, so the new object is at index 0 of
            // its array.
            InitGFs(&set, 0);
            const std::uint16_t cls = ReadDbfData(&context);
            if (cls != DbfNoObject) {
                displace(set, cls, dx, dy);
                const GfHead* h = cls == 1   ? &set.Pnt[0].Head
                                  : cls == 2 ? &set.Rct[0].Head
                                  : cls == 3 ? &set.Vec[0].Head
                                             : &set.Txt[0].Head;
                const std::uint32_t opened = WriteGrfObject(&writer, h->Type, h->Code);
                if (!WriteGrfData(&writer, 0, opened | cls))
                    failed = true;
                WriteGrfNumber(&writer);
                if (writer.Failed)
                    failed = true;
            }
        }
        // Stands outside the filter test, so records that were passed over advance the table too.
        cb::skip(table, 1);
        if (progress) {
            const int p = int(cb::position(table) * 100.0);
            // Step is called and events are processed only when the whole percentage changes, not
            // for each record.
            if (p != shown) {
                shown = p;
                report(progress, p);
            }
        }
    }
    report(progress, 100);
    // QuitWriteStr stands before the test of `failed`, so a writer that was started is also closed
    // after an error. The buffers it was given are freed only afterwards.
    const bool finished = started && QuitWriteStr(&writer) && !failed;
    std::free(encoding);
    std::free(record);
    FreeGFs(&set);
    // The order matters: an incomplete file touches neither the target nor the backup, and the
    // rename comes after the backup has succeeded. Since the backup is a link or a copy, a failed
    // rename leaves the old file under its own name.
    if (!finished || !backup(target, bak) || std::rename(temp.c_str(), target.c_str()) != 0) {
        std::remove(temp.c_str());
        return 0;
    }
    return 1;
}

} // extern "C"
