#pragma once
// The text-style page: the seven text colours, each on a swatch that opens the
// colour chooser, the text size, and a button that restores the defaults.

#include "Preferences.h"

#include <QWidget>

class CColourSwatch;
class IPrompts;
class QComboBox;

class CPPTextStyle : public QWidget
{
    Q_OBJECT
public:
    CPPTextStyle(const Preferences::Colours& colours, int fontSize, IPrompts& prompts,
                 QWidget* parent = nullptr);

    Preferences::Colours colours() const { return m_colours; }
    int fontSize() const;

    // Index in the colour order.
    CColourSwatch* swatch(int index) const { return m_swatches[index]; }

    // The swatch's colour label, e.g. "原文背景".
    static QString colourLabel(int index);

public Q_SLOTS:
    void chooseColour(int index);
    void restoreDefaults();

private:
    IPrompts& m_prompts;
    Preferences::Colours m_colours;
    std::array<CColourSwatch*, Preferences::kColourCount> m_swatches{};
    QComboBox* m_fontSize = nullptr;
};
