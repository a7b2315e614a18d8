#pragma once
// Helpers of the routing module's tests: networks written by tools/netgen, atlases and car types
// in the settings store, a recording map window, and a fixture that ends the module's session
// after each test.

#include "common/TestSupport.h"
#include "mapengine/mapview/ActiveRequest.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Window.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace ruvotest {

// netgen.py's examples (two_edges, three_areas), written once per test program.
QString examplesDir();
// A network from a JSON description (netgen.py build), written once per name.
QString buildNetwork(const QString& name, const QByteArray& json);
// The main file of a network of a line of five areas along y = 0, one edge of 1000 per area from
// x = 1000 (i - 1) to 1000 i, speed category i - 1 modulo 4 (default speeds 100, 80, 60, 40), area
// 3's edge one-way towards growing x.
QString chainNetwork();

// HKLM "DataPath" of the atlas.
void registerAtlas(const QString& atlas, const QString& mrf);
// A car type in sub-key `key` of "CarTypes", speeds by category name; and "CurrentCar".
// Consumptions in town, on motorways and elsewhere, litres per 100 km x 1000.
void writeCar(const QString& key, const QString& name, const std::map<QString, int>& speeds, int town = 10000,
              int motorway = 10000, int elsewhere = 10000);
void setCurrentCar(const QString& name);
void writeSetting(const QString& name, std::uint32_t value);

// A window of the map window's class that records what it is sent and answers 0 (but for the
// settlements table, when it is given one).
class RecordingMapWindow {
public:
    // A drawing request as the window read it.
    struct Drawing {
        std::uint32_t operation = 0;
        std::uint32_t flags = 0;
        RECT rect;
        QString name;
        QByteArray group;
        std::uint32_t count = 0;
        std::vector<std::uint32_t> codes;      // object-code sets
        std::vector<ActPointItem> points;      // points
        std::vector<std::vector<POINT>> lines; // lines, with their vertices
    };
    struct Message {
        vx::win::UINT message;
        vx::win::WPARAM wParam;
        QByteArray text; // layer query: the layer; drawing: operation, name and group; 1042: the name
        Drawing drawing;
    };
    // The drawing requests (message 1036) in order.
    std::vector<Message> drawings() const;
    RecordingMapWindow();
    ~RecordingMapWindow();
    vx::win::HWND handle() const { return m_Window; }
    std::vector<Message> messages;
    // The file name that the window gives for the settlements layer's table; none when empty.
    QByteArray settlementsTable;
    // The answer to the question whether an active entry is shown (1042).
    vx::win::LRESULT activeQueryAnswer = 0;

private:
    vx::win::HWND m_Window = nullptr;
};

class RuvoTest : public ::testing::Test {
protected:
    void TearDown() override;
    vx::test::ScopedSettingsFolder m_Settings;
    vx::win::ScriptedAnswerer m_Boxes;
    RecordingMapWindow m_Map;
    // Box texts in order.
    std::vector<QString> boxTexts() const;
};

} // namespace ruvotest
