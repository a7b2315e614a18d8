#pragma once
// What the municipality loader shows: the read and filled labels ("NE" / "Ok"), the percent label
// and the hidden, sorted municipality combo box of the main window. Called on the UI thread only.

#include <QString>

class QAbstractItemModel;

class TTownLoaderView {
public:
    virtual ~TTownLoaderView() = default;
    virtual void SetReadLabel(const QString& text) = 0;
    virtual void SetFilledLabel(const QString& text) = 0;
    virtual QString PercentLabel() const = 0;
    virtual void SetPercentLabel(const QString& text) = 0;
    virtual int ComboCount() const = 0;
    virtual void AddComboItem(const QString& text) = 0;
    virtual void ClearCombo() = 0;
    // The combo box's items (column 0), for copying them all at once; null when not available.
    virtual const QAbstractItemModel* ComboModel() const { return nullptr; }
};
