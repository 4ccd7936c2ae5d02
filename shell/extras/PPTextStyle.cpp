/*
 * Edits a private copy of the text colours and a text size, which the owner of the page reads back
 * through colours() and fontSize(). For colours m_colours holds the value and a swatch only shows
 * it, so code that changes one must update the other. The size is the reverse: it lives in the
 * combo box alone, as its index.
 */
#include "PPTextStyle.h"

#include "ColourSwatch.h"
#include "IPrompts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CPPTextStyle::CPPTextStyle(const Preferences::Colours& colours, int fontSize, IPrompts& prompts,
                           QWidget* parent)
    : QWidget(parent), m_prompts(prompts), m_colours(colours)
{
    auto* normal = new QGroupBox(tr("普通视图"), this);
    auto* comparison = new QGroupBox(tr("对照视图"), this);
    auto* normalLayout = new QFormLayout(normal);
    auto* comparisonLayout = new QFormLayout(comparison);
    // Indexes 0 to 3 go to the left box and the rest to the right one, in the order of the labels
    // in colourLabel(). The lambda copies i, because the loop variable is gone by the time a
    // swatch is clicked.
    for (int i = 0; i < Preferences::kColourCount; ++i) {
        QGroupBox* box = i < 4 ? normal : comparison;
        auto* swatch = new CColourSwatch(colourLabel(i), box);
        swatch->setColour(m_colours[i]);
        connect(swatch, &CColourSwatch::clicked, this, [this, i] { chooseColour(i); });
        m_swatches[i] = swatch;
        auto* label = new QLabel(colourLabel(i), box);
        label->setBuddy(swatch);
        (i < 4 ? normalLayout : comparisonLayout)->addRow(label, swatch);
    }

    auto* sizeLabel = new QLabel(tr("文字大小："), this);
    m_fontSize = new QComboBox(this);
    m_fontSize->addItems({tr("最大"), tr("较大"), tr("中"), tr("较小"), tr("最小")});
    // The index counts from the largest size, 0, to the smallest, 4; a stored 5 or -1 selects the
    // default.
    m_fontSize->setCurrentIndex(
        fontSize >= 0 && fontSize < m_fontSize->count() ? fontSize : Preferences::kDefaultFontSize);
    sizeLabel->setBuddy(m_fontSize);

    auto* restore = new QPushButton(tr("恢复默认值(&R)"), this);
    connect(restore, &QPushButton::clicked, this, &CPPTextStyle::restoreDefaults);

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(normal);
    boxes->addWidget(comparison);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(sizeLabel);
    bottom->addWidget(m_fontSize);
    bottom->addStretch();
    bottom->addWidget(restore);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(bottom);
    layout->addStretch();
}

QString CPPTextStyle::colourLabel(int index)
{
    // The table keeps the untranslated strings; tr() looks one up at each call.
    static const char* const labels[Preferences::kColourCount] = {
        QT_TR_NOOP("原文背景"), QT_TR_NOOP("原文文字"), QT_TR_NOOP("译文背景"),
        QT_TR_NOOP("译文文字"), QT_TR_NOOP("对照背景"), QT_TR_NOOP("对照原文"),
        QT_TR_NOOP("对照译文")};
    return index >= 0 && index < Preferences::kColourCount ? tr(labels[index]) : QString();
}

int CPPTextStyle::fontSize() const
{
    return m_fontSize->currentIndex();
}

void CPPTextStyle::chooseColour(int index)
{
    // A cancelled chooser, an invalid colour or the same colour leaves things as they are. rgb()
    // leaves out the alpha value, so a change of transparency alone counts as the same colour.
    const std::optional<QColor> chosen = m_prompts.colour(m_colours[index], colourLabel(index));
    if (!chosen || !chosen->isValid() || chosen->rgb() == m_colours[index].rgb())
        return;
    m_colours[index] = *chosen;
    m_swatches[index]->setColour(*chosen);
}

void CPPTextStyle::restoreDefaults()
{
    // The copy is replaced first, since the loop paints the swatches from it.
    m_colours = Preferences::defaultColours();
    for (int i = 0; i < Preferences::kColourCount; ++i)
        m_swatches[i]->setColour(m_colours[i]);
    m_fontSize->setCurrentIndex(Preferences::kDefaultFontSize);
}
