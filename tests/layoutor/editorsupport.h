#pragma once
// The editor main window's tests: a shown main window over a small catalogue, with a new layout
// of the address list's type, and the screen points of its widgets.

#include "layoutor/THlavniForm.h"
#include "layoutor/TSestava.h"
#include "layoutor/designsurface.h"

#include "platform/report/LayoutForm.h"
#include "platform/text/Cp1250.h"
#include "platform/win/MessageBox.h"

#include "common/TestSupport.h"
#include "tests/layoutor/dialogsupport.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace vx::test {

inline const QString AddressListType = QStringLiteral("Adresář firem");

// The catalogue of one report type: a title band, the table "adf" and a sub-detail band.
inline void writeEditorCatalogue(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(vx::text::toCp1250(QStringLiteral(R"(<?xml version="1.0" encoding="windows-1250"?>
<LAYOUTOR>
  <TISKOVASESTAVA>
    <NazevTS>Adresář firem</NazevTS><idVerze>1</idVerze><Agenda>1</Agenda>
    <T1>0</T1><T2>0</T2><T3>1</T3><T4>0</T4>
    <Object><TypO>TQRBand</TypO><NameO>Titul</NameO></Object>
    <Object><TypO>TADOTable</TypO><NameO>ADOTable1</NameO><TableName>adf</TableName></Object>
    <Object><TypO>TQRSubDetail</TypO><NameO>Radky</NameO></Object>
    <ZdrojDat>
      <NazevZD>ADOTable1</NazevZD>
      <DataField><DB>firma</DB><DBPopis>Firma</DBPopis></DataField>
      <DataField><DB>ulice</DB><DBPopis>Ulice</DBPopis></DataField>
    </ZdrojDat>
  </TISKOVASESTAVA>
</LAYOUTOR>)")));
}

// The next file dialog gets the path typed as its file name and is accepted.
inline void answerFileDialog(const QString& path)
{
    whenShown<QFileDialog>([path](QFileDialog& dialog) {
        dialog.selectFile(path);
        if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->setText(QFileInfo(path).fileName());
        static_cast<QDialog&>(dialog).accept();
    });
}

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeEditorCatalogue(Program.filePath(QStringLiteral("Layoutor.xml")));
        Form = std::make_unique<THlavniForm>();
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        ASSERT_TRUE(Form->NewLayout(AddressListType));
        Window = Form->CurrentLayoutWindow();
        ASSERT_NE(Window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
        Layout = Form->State.CurrentLayout;
        Report = Form->State.CurrentReport;
        Titul = dynamic_cast<vx::report::TReportControl*>(Layout->FindComponent(QStringLiteral("Titul")));
        Radky = dynamic_cast<vx::report::TReportControl*>(Layout->FindComponent(QStringLiteral("Radky")));
        ASSERT_NE(Titul, nullptr);
        ASSERT_NE(Radky, nullptr);
        Answers.clear();
    }

    void TearDown() override
    {
        // Nothing the test posted is left for the next one.
        QCoreApplication::sendPostedEvents();
        Form.reset();
    }

    QWidget* WidgetOf(const vx::report::TComponent* c) const { return Window->FindWidget(c); }
    // The screen point of a place in the component's widget (its centre by default).
    QPoint ScreenOf(const vx::report::TComponent* c, QPoint local = QPoint(-1, -1)) const
    {
        QWidget* w = WidgetOf(c);
        return w->mapToGlobal(local.x() < 0 ? w->rect().center() : local);
    }
    // An element of the model, registered and shown as the editor makes its own.
    template <typename T> T* AddElement(vx::report::TComponent* parent, const QRect& bounds)
    {
        T* made = Layout->Create<T>(parent);
        made->SetPixelBounds(bounds);
        Form->RegisterElement(made);
        Window->SyncWidgets();
        return made;
    }
    void PressAt(const QPoint& p)
    {
        Form->MouseMoveAt(p.x(), p.y());
        Form->MouseDownAt(p.x(), p.y());
    }
    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const vx::win::MessageBoxCall& call : Answers.calls())
            texts << call.text;
        return texts;
    }

    ScopedProgramFolder Program;
    vx::win::ScriptedAnswerer Answers;
    std::unique_ptr<THlavniForm> Form;
    TSestava* Window = nullptr;
    vx::report::LayoutForm* Layout = nullptr;
    vx::report::TQuickRep* Report = nullptr;
    vx::report::TReportControl* Titul = nullptr;
    vx::report::TReportControl* Radky = nullptr;
};

} // namespace vx::test
