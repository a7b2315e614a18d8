#pragma once
// The engine dialogs' tests: the program's managers over the planning tests' firm with the
// program's dialog factory, a settings folder of their own, recorded message boxes, and a small
// municipality list (as the loader leaves it: the lists read and every label in the hidden combo).

#include "vexmain/app/TProgramDialogFactory.h"
#include "vexmain/database/TNastaveniEngineItemList.h"
#include "vexmain/shell/TownLoaderWidgets.h"

#include "common/ModalSupport.h"
#include "common/TestSupport.h"
#include "platform/win/MessageBox.h"
#include "vexmain/planning/planningsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>

class TInOutManager;

// Texts in test messages as they read.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace vx::test {

// The planning settings as their caller makes them: the defaults, then the given values; the
// list owns its items here.
class SettingsList {
public:
    explicit SettingsList(const std::map<QString, QString>& values = {}, bool defaults = true);
    ~SettingsList();
    SettingsList(const SettingsList&) = delete;
    SettingsList& operator=(const SettingsList&) = delete;
    TNastaveniEngineItemList* get() { return &List; }
    // Every item's value by name.
    std::map<QString, QString> values();
    QString value(const QString& name);

private:
    TNastaveniEngineItemList List;
};

struct TownRow {
    const char* Name;
    const char* District;
    const char* PostCode;
    const char* X;
    const char* Y;
};
extern const TownRow TestTowns[3];

class EngineDialogsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    TInOutManager& io();
    QString label(int town) const;

    ScopedSettingsFolder settings;
    vx::win::ScriptedAnswerer answers;
    PlanningFirm firm;
    std::unique_ptr<PlanningProgram> program;
    TProgramDialogFactory dialogs;
    QLabel filled, read, percent;
    QComboBox hidden;
    std::unique_ptr<TTownLoaderWidgets> towns;
};

} // namespace vx::test
