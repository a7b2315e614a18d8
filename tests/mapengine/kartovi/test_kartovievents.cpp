// The map control's events, from the map window's notifications sent to the control's window.

#include "KartoviTestSupport.h"
#include "common/TestSupport.h"
#include "mapengine/mapview/messages.h"
#include "platform/win/MessageBox.h"

#include <QObject>
#include <QWidget>

#include <cstring>

#include <gtest/gtest.h>

namespace {

// Turns each slot call into one string in seen, so a test can compare the number, order and
// arguments of the events with a single list. The strings show the values after the signal's
// narrowing to qint16 or qint32.
class Receiver : public QObject {
    Q_OBJECT
public:
    QStringList seen;
    // Set by the fixture's SetUp before a notification is sent; bubble() calls through it.
    _DKartoviControl* control = nullptr;
    QString tip;

public slots:
    void userClick(qint16 code, qint16 order) { seen << QString("user %1 %2").arg(code).arg(order); }
    void userDoubleClick(qint16 code) { seen << QString("userdouble %1").arg(code); }
    void objectClick(qint32 code, const QString& layer)
    {
        seen << QString("object %1 %2").arg(code).arg(layer);
    }
    void objectDoubleClick(qint32 code, const QString& layer)
    {
        seen << QString("objectdouble %1 %2").arg(code).arg(layer);
    }
    void posChanged() { seen << "pos"; }
    void area(const QString& coordinates) { seen << "area " + coordinates; }
    // Calls back into the control while the tooltip notification is still being handled. That is
    // how the text gets into the payload before send() returns.
    void bubble(const QString& x, const QString& y, const QString& layer, qint32 code)
    {
        seen << QString("bubble %1 %2 %3 %4").arg(x, y, layer).arg(code);
        control->SetBubbleHelpText(tip);
    }
    void left(const QString&, const QString&) { seen << "left"; }
    void right(const QString&, const QString&) { seen << "right"; }
};

// Builds a control on the demo atlas and connects its signals to receiver. Tests then play the map
// window: they fill a payload, pass it to send() and read receiver.seen.
class KartoviEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(vx::test::installDemoAtlasKeys(&why)) << why.toStdString();
        control = kartovitest::builtControl().create();
        control->SetAtlas("CzRep");
        control->CreateControlWindow();
        // Both handles are looked up after CreateControlWindow: self receives the notifications,
        // map is named as their sender.
        self = kartovitest::controlWindow(*control);
        map = kartovitest::mapWindow(*control);
        ASSERT_NE(map, nullptr);
        receiver.control = control.get();
        QWidget* w = control->Widget();
        // Paired by index with the ::KartoviEvents table, so the order must follow that table. A
        // wrong signature makes connect fail, but swapping two slots with equal arguments, such as
        // left and right, would connect and show up later as wrong strings.
        const char* handlers[] = {SLOT(userClick(qint16, qint16)),
                                  SLOT(userDoubleClick(qint16)),
                                  SLOT(objectClick(qint32, QString)),
                                  SLOT(objectDoubleClick(qint32, QString)),
                                  SLOT(posChanged()),
                                  SLOT(area(QString)),
                                  SLOT(bubble(QString, QString, QString, qint32)),
                                  SLOT(left(QString, QString)),
                                  SLOT(right(QString, QString))};
        int i = 0;
        // The "2" is the prefix Qt's SIGNAL() macro would add; the signatures come from a table at
        // run time, so the macro can't be used. The leading :: reaches the global table past the
        // fixture class of the same name.
        for (const KartoviEventInfo& e : ::KartoviEvents)
            ASSERT_TRUE(QObject::connect(w, QByteArray("2") + e.Signal, &receiver, handlers[i++])) << e.Name;
    }
    // Takes the payload by reference because the handler may write an answer into it, as the
    // tooltip test reads back from tip.Text. T needs a Header member.
    template <typename T> void send(T& payload, std::uint32_t code)
    {
        payload.Header.hwndFrom = map;
        payload.Header.idFrom = 101;
        payload.Header.code = code;
        vx::win::sendMessage(self, vx::win::WM_NOTIFY, 101, reinterpret_cast<vx::win::LPARAM>(&payload));
    }

    // Members are destroyed from the last up: receiver goes first, which drops its connections,
    // then the control, while boxes and settings still exist.
    vx::test::ScopedSettingsFolder settings;
    vx::win::ScriptedAnswerer boxes;
    std::unique_ptr<_DKartoviControl> control;
    vx::win::HWND self = nullptr, map = nullptr;
    Receiver receiver;
};

MapNmObject object(std::int32_t id, const char* layer)
{
    MapNmObject r{};
    r.Id = id;
    std::strncpy(r.Layer, layer, sizeof r.Layer);
    return r;
}

// The address of the first record stands for the whole array, and just that record gets a header.
// Code 0 with a layer name is still a hit; the list ends at code 0 with an empty layer, which is
// reported as a closing event with code -1.
TEST_F(KartoviEvents, ObjectHitsEndAtTheTerminatorAndCodeZeroHitsAreReported)
{
    MapNmObject records[] = {object(11, "sidla"), object(22, "ulice"), object(0, "Cr_komun"), object(0, "")};
    send(records[0], MapNfObjectClick);
    EXPECT_EQ(receiver.seen,
              QStringList({"object 11 sidla", "object 22 ulice", "object 0 Cr_komun", "object -1 "}));
    receiver.seen.clear();
    // A double click on the same array reports the first record alone, with no closing event.
    send(records[0], MapNfObjectDoubleClick);
    EXPECT_EQ(receiver.seen, QStringList({"objectdouble 11 sidla"}));
}

TEST_F(KartoviEvents, UserObjectsViewAndButtons)
{
    MapNmUser user{};
    // The signal carries a qint16, so 0x10005 arrives as its low 16 bits, 5; -1 below stays -1.
    user.Code = 0x10005;
    user.Mark = 1;
    send(user, MapNfUserClick);
    user.Code = -1;
    user.Mark = 2;
    send(user, MapNfUserClick);
    user.Code = 7;
    send(user, MapNfUserDoubleClick);
    MapNmPoint point{};
    send(point, MapNfPress);
    send(point, MapNfRightPress);
    send(point, MapNfView);
    // A code the control doesn't handle must add nothing to seen.
    send(point, 42);
    EXPECT_EQ(receiver.seen, QStringList({"user 5 1", "user -1 2", "userdouble 7", "left", "right", "pos"}));
}

TEST_F(KartoviEvents, AreaTextHoldsTheFirstTwoHundredVertices)
{
    // Vertex i is (i, -i), so the text itself shows which vertices were written and where the cut
    // fell.
    std::vector<POINT> vertices(250);
    for (int i = 0; i < 250; ++i)
        vertices[std::size_t(i)] = POINT{i, -i};
    MapNmArea area{};
    area.Count = 250;
    area.Vertices = vertices.data();
    send(area, MapNfArea);
    ASSERT_EQ(receiver.seen.size(), 1);
    // Drops the five characters of "area ", whose space would otherwise make the count below 201.
    // Each vertex ends with one space, so 200 spaces mean 200 vertices, the last with index 199.
    const QString text = receiver.seen[0].mid(5);
    EXPECT_TRUE(text.startsWith("0,0 1,-1 2,-2 "));
    EXPECT_TRUE(text.endsWith("199,-199 "));
    EXPECT_EQ(text.count(' '), 200);

    receiver.seen.clear();
    POINT two[] = {{120, 450}, {130, 460}};
    area.Count = 2;
    area.Vertices = two;
    send(area, MapNfArea);
    EXPECT_EQ(receiver.seen, QStringList({"area 120,450 130,460 "}));
}

TEST_F(KartoviEvents, BubbleHelpTextSetInTheHandlerIsCutTo255)
{
    // Must be set before send(), since bubble() reads it during the call. Each ř takes one byte in
    // Windows-1250, so 300 characters are cut to 255 bytes and a terminator, while the control's
    // own property keeps all 300.
    receiver.tip = QString(300, QChar(u'ř'));
    MapNmTooltip tip{};
    tip.X = -8000;
    tip.Y = -14000;
    tip.Id = 9;
    std::strcpy(tip.Layer, "Sidla");
    send(tip, MapNfTooltip);
    EXPECT_EQ(receiver.seen, QStringList({"bubble -8000 -14000 Sidla 9"}));
    EXPECT_EQ(std::strlen(tip.Text), 255u);
    EXPECT_EQ(static_cast<unsigned char>(tip.Text[0]), 0xF8); // ř in Windows-1250
    EXPECT_EQ(control->BubbleHelpText().size(), 300);
}

} // namespace

#include "test_kartovievents.moc"
