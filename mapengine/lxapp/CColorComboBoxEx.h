#pragma once
// A combo box that lets its parent colour it: before it shows, it asks the nearest ancestor that
// implements CCtlColorHandler for its text and background colours.

#include "mapengine/lxapp/LXAppExport.h"

#include <QColor>
#include <QComboBox>

class LXAPP_EXPORT CCtlColorHandler {
public:
    virtual ~CCtlColorHandler() = default;
    // True with the colours set when the control is to be drawn in colours of its own.
    virtual bool OnCtlColor(QWidget* control, QColor* text, QColor* background) = 0;
};

class LXAPP_EXPORT CColorComboBoxEx : public QComboBox {
    Q_OBJECT
public:
    explicit CColorComboBoxEx(QWidget* parent = nullptr);
    ~CColorComboBoxEx() override;
    // Asks the parent again and repaints.
    void RefreshColours();

protected:
    void showEvent(QShowEvent* event) override;
};
