#pragma once
// A distribution for optimal-routes runs: drawn requests, a thousand drawn vehicles, the settings
// "Trasa %%%" and 25 stops, the fake map control, and an engine set up on them.

#include "common/FakeKartovi.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TEngine.h"

#include <memory>
#include <random>
#include <vector>

struct EngineRunPlan {
    // draw(random, stop) gives a request its place, weight and volume.
    template <typename Draw> EngineRunPlan(int requests, unsigned seed, Draw draw)
    {
        std::mt19937 random(seed);
        for (int i = 0; i < requests; ++i) {
            TRouteStop* s = d.CreateStop();
            draw(random, *s);
            d.Requests.Append(s, QString::number(s->id));
        }
        for (int i = 0; i < 1000; ++i) {
            TCar* car = d.CreateCar();
            car->id = i;
            car->klic = i + 1;
            car->spz = QString::number(i);
            car->name = QStringLiteral("Vůz");
            car->nosnost = float(1000000 + random() % 4000000);
            cars.Append(car, QString::number(i));
        }
        for (const auto& [name, value] :
             {std::pair{"VychoziNazev", "Trasa %%%"}, std::pair{"MaxZastavek", "25"}})
            items.push_back(std::make_unique<TNastaveniEngineItem>(TNastaveniEngineItem{0, name, value}));
        for (auto& item : items)
            settings.Append(item.get(), item->name);
        d.SetMapControl(&map);
        engine.CarList = &cars;
        engine.RouteList = &d.Routes;
        engine.RequestList = &d.Requests;
        engine.SettingItems = &settings;
        engine.Distribution = &d;
    }

    TDistribution d;
    TCarList cars;
    std::vector<std::unique_ptr<TNastaveniEngineItem>> items;
    TNastaveniEngineItemList settings;
    FakeKartovi map;
    TEngine engine;
};
