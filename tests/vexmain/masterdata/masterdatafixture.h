#pragma once
// The program's managers over a program folder of their own, with the data layer reporting in
// message boxes that are recorded instead of shown.

#include "vexmain/database/TMainManager.h"
#include "vexmain/shell/TInOutManager.h"

#include "common/TestSupport.h"
#include "platform/ado/Connection.h"
#include "platform/win/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vx::test {

class MasterDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = std::make_unique<TMainManager>();
        MainManager = manager.get();
    }
    void TearDown() override
    {
        MainManager = nullptr;
        manager.reset();
    }

    // A firm database made by vxdbtool (once per program), changed by the statements (Jet
    // dialect) and opened as the connection "Con".
    void openFirm(const QStringList& statements)
    {
        static QTemporaryDir templateDir;
        static const QString templatePath = [] {
            QProcess tool;
            tool.setWorkingDirectory(templateDir.path());
            tool.start(QDir(qEnvironmentVariable("VEXLOR_BIN_DIR")).filePath(QStringLiteral("vxdbtool")),
                       {QStringLiteral("create"), QStringLiteral("firma.mdb")});
            EXPECT_TRUE(tool.waitForFinished(60000));
            EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
            return templateDir.filePath(QStringLiteral("firma.mdb"));
        }();
        const QString path = program.data(QStringLiteral("Firma1.mdb"));
        ASSERT_TRUE(QFile::copy(templatePath, path));
        {
            vx::ado::Connection c;
            c.setConnectionString(TInOutManager::BuildConnectionString(path));
            c.open();
            for (const QString& sql : statements)
                c.execute(sql);
        }
        ASSERT_EQ(manager->DataVexlor->CreateConnection(QStringLiteral("Con")), 1);
        manager->DataVexlor->SetConnectionProperty(QStringLiteral("Con"), QStringLiteral("ConnectionString"),
                                                   TInOutManager::BuildConnectionString(path));
        ASSERT_EQ(manager->DataVexlor->SetConnectionProperty(
                      QStringLiteral("Con"), QStringLiteral("Connected"), QStringLiteral("1")),
                  1);
    }

    // No dataset of these handles is left.
    void expectNoDataSets(std::initializer_list<const char*> handles)
    {
        for (const char* h : handles)
            EXPECT_EQ(manager->DataVexlor->DataSetExists(QString::fromLatin1(h)), 0) << h;
    }

    ScopedProgramFolder program;
    vx::win::ScriptedAnswerer boxes;
    std::unique_ptr<TMainManager> manager;
    TInOutManager io;
};

// A firm test whose controller makes its dialogs through the factory.
template <typename Factory> class DialogFactoryTest : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        manager->InOutManager = &io;
        io.Dialogs = &dialogs;
    }
    void TearDown() override
    {
        manager->InOutManager = nullptr;
        MasterDataTest::TearDown();
    }

    Factory dialogs;
};

} // namespace vx::test
