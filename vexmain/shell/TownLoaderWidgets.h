#pragma once
// The municipality loader's view over the main window's hidden controls: the ready labels
// ("NE" until the loader sets "Ok"), the percent label and the municipality combo box, whose
// items stay sorted in Czech order.

#include "vexmain/database/TownLoaderView.h"

class QComboBox;
class QLabel;
class QString;

// Inserts the text before the first item that sorts after it in Czech order.
void InsertInCzechOrder(QComboBox* combo, const QString& text);
// The combo's items put in Czech alphabetical order; its text stays.
void SortInCzechOrder(QComboBox* combo);

class TTownLoaderWidgets : public TTownLoaderView {
public:
    TTownLoaderWidgets(QLabel* filledLabel, QLabel* readLabel, QLabel* percentLabel, QComboBox* combo)
        : FilledLabel(filledLabel), ReadLabel(readLabel), PercentLabelWidget(percentLabel), Combo(combo)
    {
    }

    void SetReadLabel(const QString& text) override;
    void SetFilledLabel(const QString& text) override;
    QString PercentLabel() const override;
    void SetPercentLabel(const QString& text) override;
    int ComboCount() const override;
    // Inserted at its place in Czech order.
    void AddComboItem(const QString& text) override;
    void ClearCombo() override;
    const QAbstractItemModel* ComboModel() const override;

private:
    QLabel* FilledLabel;
    QLabel* ReadLabel;
    QLabel* PercentLabelWidget;
    QComboBox* Combo;
};
