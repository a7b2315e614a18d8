#pragma once
// A map control for tools and tests whose routing members run on the routing module's exported
// functions, as the map control calls them, with a map window of the map window's class that
// records what the module sends it and answers 0. Its other members are the fake's.

#include "common/FakeKartovi.h"
#include "platform/win/Window.h"

#include <QByteArray>

#include <mutex>
#include <vector>

class TRuvoKartovi : public FakeKartovi {
public:
    // The atlas names the route network through its "DataPath" in the routing module's keys.
    explicit TRuvoKartovi(const QString& atlas);
    ~TRuvoKartovi() override;

    struct WindowMessage {
        vx::win::UINT message;
        vx::win::WPARAM wParam;
        QByteArray text; // the layer of a layer query; operation, name and group of a drawing
    };
    // What the module sent the map window, in order.
    std::vector<WindowMessage> WindowMessages() const;
    vx::win::HWND MapWindow() const { return window_; }

    int RoutingHighlightRoute(int routeId) override;

protected:
    void RouterDeleteWaypoints(bool departure, bool through, bool destination) override;
    void RouterAddWaypoint(short type, std::int32_t x, std::int32_t y) override;
    int RouterCalculate() override;
    int RouterLength(int routeId) override;
    int RouterTime(int routeId) override;
    void RouterDeleteRoute(int routeId) override;
    void RouterLeaveAtlas(const QString& atlas) override;

private:
    static vx::win::LRESULT procedure(vx::win::HWND window, vx::win::UINT message, vx::win::WPARAM wParam,
                                      vx::win::LPARAM lParam);
    QByteArray atlasBytes();

    vx::win::HWND window_ = nullptr;
    mutable std::mutex messagesLock_;
    std::vector<WindowMessage> messages_;
};
