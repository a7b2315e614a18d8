#include "RuvoTestSupport.h"

#include "mapengine/ruvo/RoutingMessages.h"
#include "mapengine/ruvo/ruvo.h"
#include "platform/registry/Registry.h"
#include "platform/text/Cp1250.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstring>

namespace ruvotest {

namespace {

const QString Root = QStringLiteral("Software\\Lomaxa\\Routing\\2.0");

// Made at the first call and removed when the program ends, so files written for one test can be
// used by later ones.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Needs python3 and the source folder in the environment. It waits up to 120 seconds. A failure is
// recorded as a non-fatal expectation with the script's error output, so the caller carries on and
// still returns its path.
void runNetgen(const QStringList& arguments)
{
    QProcess python;
    python.start("python3",
                 QStringList{qEnvironmentVariable("VEXLOR_SOURCE_DIR") + "/tools/netgen/netgen.py"} +
                     arguments);
    const bool ok = python.waitForFinished(120000) && python.exitStatus() == QProcess::NormalExit &&
                    python.exitCode() == 0;
    EXPECT_TRUE(ok) << python.readAllStandardError().toStdString();
}

RecordingMapWindow* recorderOf(vx::win::HWND w);
// The window procedure is given just a handle, so this map leads from it to the recording object.
// The map does not own the objects.
std::map<vx::win::HWND, RecordingMapWindow*>& recorders()
{
    static std::map<vx::win::HWND, RecordingMapWindow*> map;
    return map;
}
RecordingMapWindow* recorderOf(vx::win::HWND w)
{
    const auto it = recorders().find(w);
    return it == recorders().end() ? nullptr : it->second;
}

// Copies the arrays that the request points to, so that a Drawing does not depend on the sender's
// memory once the message has been handled.
RecordingMapWindow::Drawing readDrawing(const ActRequest& r, QByteArray* text)
{
    RecordingMapWindow::Drawing d;
    d.operation = r.Operation;
    d.flags = r.Flags;
    std::memcpy(&d.rect, &r.Rect, sizeof d.rect); // the request is packed
    // strnlen stops at the field's size, so a name that fills the field without a final zero is
    // still read within bounds.
    const QByteArray name(r.Name, int(strnlen(r.Name, sizeof r.Name)));
    d.name = vx::text::fromCp1250(name);
    d.group = QByteArray(r.Group, int(strnlen(r.Group, sizeof r.Group)));
    d.count = r.Count;
    *text = QByteArray::number(r.Operation) + " " + name + " " + d.group;
    // The upper four bits of the low byte decide how Items is to be read. Operations that differ
    // only in the low four bits share a branch, and any other kind leaves the three lists empty.
    switch (r.Operation & 0xF0) {
    case ActCodes: {
        const auto* codes = static_cast<const std::uint32_t*>(r.Items);
        d.codes.assign(codes, codes + r.Count);
        break;
    }
    case ActPoints: {
        const auto* points = static_cast<const ActPointItem*>(r.Items);
        d.points.assign(points, points + r.Count);
        break;
    }
    case ActLines:
        for (std::uint32_t i = 0; i < r.Count; ++i) {
            // A line is a range in the shared vertex array: First 4 and Count 3 take the vertices
            // 4, 5 and 6.
            const ActLineItem& line = static_cast<const ActLineItem*>(r.Items)[i];
            d.lines.emplace_back(r.Vertices + line.First, r.Vertices + line.First + line.Count);
        }
        break;
    }
    return d;
}

} // namespace

std::vector<RecordingMapWindow::Message> RecordingMapWindow::drawings() const
{
    std::vector<Message> out;
    for (const Message& m : messages)
        if (m.message == WM_MAP_ACTIVEOBJECT)
            out.push_back(m);
    return out;
}

QString examplesDir()
{
    static QString dir;
    if (dir.isEmpty()) {
        dir = folder().filePath("examples");
        runNetgen({"examples", dir});
    }
    return dir;
}

QString buildNetwork(const QString& name, const QByteArray& json)
{
    const QString mrf = folder().filePath(name + ".mrf");
    // The name alone decides about reuse: a second call with the same name and other JSON gets the
    // first network back. Different descriptions therefore need different names.
    if (!QFile::exists(mrf)) {
        QFile file(folder().filePath(name + "-desc.json"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
        file.close();
        runNetgen({"build", file.fileName(), mrf});
    }
    return mrf;
}

QString chainNetwork()
{
    QByteArray areas;
    // For i = 3 this writes edge 30 from x = 2000 to 3000 with speed category 2, one-way, linked
    // at its start to the end of edge 20 and at its end to the start of edge 40. Area 1 gets no
    // link at the start and area 5 none at the end.
    for (int i = 1; i <= 5; ++i) {
        const int x0 = 1000 * (i - 1), x1 = 1000 * i;
        QByteArray links;
        if (i > 1)
            links += QByteArray(R"({"at": "start", "to": )") + QByteArray::number(10 * (i - 1)) +
                     R"(, "enter": "end"})";
        if (i < 5)
            links += QByteArray(links.isEmpty() ? "" : ", ") + R"({"at": "end", "to": )" +
                     QByteArray::number(10 * (i + 1)) + R"(, "enter": "start"})";
        areas += QByteArray(i > 1 ? ",\n" : "") + R"({"code": )" + QByteArray::number(i) + R"(, "name": "A)" +
                 QByteArray::number(i) + R"(", "mapiname": "CZ", "edges": [{"code": )" +
                 QByteArray::number(10 * i) + R"(, "name": "Silnice )" + QByteArray::number(i) +
                 R"(", "speed": )" + QByteArray::number((i - 1) % 4) + R"(, "dir": ")" +
                 (i == 3 ? "forward" : "both") + R"(", "shape": [[)" + QByteArray::number(x0) + ", 0], [" +
                 QByteArray::number(x1) + R"(, 0]], "links": [)" + links + "]}]}";
    }
    return buildNetwork("chain", R"({"roads": [{"code": 0, "name": "Silnice"}],
 "speeds": [{"code": 0, "name": "S0", "defaultspeed": 100}, {"code": 1, "name": "S1", "defaultspeed": 80},
            {"code": 2, "name": "S2", "defaultspeed": 60}, {"code": 3, "name": "S3", "defaultspeed": 40}],
 "areas": [)" + areas + "]}");
}

void registerAtlas(const QString& atlas, const QString& mrf)
{
    // A failed ASSERT leaves this function but not the test that called it.
    ASSERT_TRUE(
        vx::registry::writeString(vx::registry::Root::LocalMachine, Root + "\\" + atlas, "DataPath", mrf));
}

void writeCar(const QString& key, const QString& name, const std::map<QString, int>& speeds, int town,
              int motorway, int elsewhere)
{
    // The record has 272 bytes: the name from 0, zero-filled, then four 32-bit numbers from 256 to
    // 271. The name must stay below 256 bytes, or the numbers overwrite its end.
    QByteArray record(272, '\0');
    const QByteArray bytes = name.toLatin1();
    record.replace(0, bytes.size(), bytes);
    auto put = [&record](int offset, qint32 v) {
        // Lowest byte first whatever the host's byte order: 10000 is 0x2710 and is stored as 10 27
        // 00 00.
        for (int i = 0; i < 4; ++i)
            record[offset + i] = char((v >> (8 * i)) & 0xFF);
    };
    put(256, 2);
    put(260, town);
    put(264, motorway);
    put(268, elsewhere);
    const QString k = Root + "\\CarTypes\\" + key;
    vx::registry::writeBinary(vx::registry::Root::CurrentUser, k, "CarDefinition", record);
    // The speeds are not in the record; they stand beside it in the same key, one value per
    // category name.
    for (const auto& [category, speed] : speeds)
        vx::registry::writeDWord(vx::registry::Root::CurrentUser, k, category, std::uint32_t(speed));
}

void setCurrentCar(const QString& name)
{
    vx::registry::writeString(vx::registry::Root::CurrentUser, Root + "\\CarTypes", "CurrentCar", name);
}

void writeSetting(const QString& name, std::uint32_t value)
{
    vx::registry::writeDWord(vx::registry::Root::CurrentUser, Root + "\\Settings", name, value);
}

RecordingMapWindow::RecordingMapWindow()
{
    // The class is registered once per process, by the first object. The procedure captures
    // nothing, so it can serve every later window as well.
    static const bool registered = vx::win::registerClass(
        "MapControlWindow", [](vx::win::HWND w, vx::win::UINT m, vx::win::WPARAM wp, vx::win::LPARAM lp) {
            RecordingMapWindow* self = recorderOf(w);
            if (self && m != vx::win::WM_CREATE && m != vx::win::WM_DESTROY) {
                Message seen{m, wp, {}};
                if (m == WM_MAP_LAYERQUERY)
                    seen.text = reinterpret_cast<const char*>(wp);
                if (m == WM_MAP_ACTIVEOBJECT)
                    seen.drawing = readDrawing(*reinterpret_cast<const ActRequest*>(lp), &seen.text);
                if (m == WM_MAP_ACTIVEQUERY)
                    seen.text = QByteArray(reinterpret_cast<const char*>(wp)) + " " +
                                reinterpret_cast<const char*>(lp);
                if (m == WM_MAP_SETTLEMENTSTABLE) {
                    seen.text = reinterpret_cast<const char*>(lp);
                    // strncpy fills the rest of the 259 bytes with zeros, so the sender's buffer
                    // must hold at least that many. With no table name set, the sender gets an
                    // empty string.
                    std::strncpy(reinterpret_cast<char*>(wp), self->settlementsTable.constData(), 259);
                }
                self->messages.push_back(seen);
                if (m == WM_MAP_ACTIVEQUERY)
                    return self->activeQueryAnswer;
            }
            return vx::win::LRESULT(0);
        });
    (void)registered;
    m_Window = vx::win::createWindow("MapControlWindow");
    // The entry is made after createWindow has returned, so messages sent during creation find no
    // recorder and are not kept.
    recorders()[m_Window] = this;
}

RecordingMapWindow::~RecordingMapWindow()
{
    // Taken out of the map first, so that messages sent while the window is destroyed no longer
    // reach this object.
    recorders().erase(m_Window);
    vx::win::destroyWindow(m_Window);
}

void RuvoTest::TearDown()
{
    // TearDown runs before the fixture's members are destroyed, so the settings folder, the box
    // answerer and the map window still exist while the session ends.
    RoutingExitInstance();
}

std::vector<QString> RuvoTest::boxTexts() const
{
    std::vector<QString> out;
    for (const auto& call : m_Boxes.calls())
        out.push_back(call.text);
    return out;
}

} // namespace ruvotest
