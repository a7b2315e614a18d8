#pragma once
// The distribution window as the program opens it, with the real map control on the demo atlas
// shown on its map page.

#include "planningsupport.h"

#include <QPoint>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

class QAction;
class QWidget;
class TKartoviControlWidget;

namespace vx::test {

class AtlasWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A left click with the pointer at the point of the map's picture, after the redraw of the
    // previous click.
    void click(QPoint at);
    // The point of the picture that the map coordinates show; (-1, -1) when none.
    QPoint onScreen(const QString& x, const QString& y);
    // The place is the clicked point's, to a pixel or two.
    void expectAt(const QString& x, const QString& y, QPoint at, const char* what);
    // An item of the map pop-up.
    QAction* mapItem(const char* name) const;

    ScopedSettingsFolder settings;
    ScopedProgramFolder folder;
    vx::win::ScriptedAnswerer answers;
    std::unique_ptr<PlanningProgram> program;
    TMDIChild* w = nullptr;
    TDistribution* d = nullptr;
    TKartoviControlWidget* real = nullptr;
    // The map's picture.
    QWidget* surface = nullptr;
};

} // namespace vx::test
