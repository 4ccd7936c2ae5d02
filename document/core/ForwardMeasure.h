#pragma once
// Converts increasing byte positions of one text into unit positions without
// rescanning the text from its start each time; a position before the last
// one starts over.

#include "GbkPositionMap.h"

#include <QString>

class ForwardMeasure
{
public:
    explicit ForwardMeasure(const QString& text) : m_text(text) {}

    int unitsAt(int bytes)
    {
        if (bytes < m_bytes) {
            m_units = 0;
            m_bytes = 0;
        }
        const QStringView rest = QStringView(m_text).mid(m_units);
        const int units = GbkPositionMap::unitsForBytes(rest, bytes - m_bytes);
        m_bytes += GbkPositionMap::textBytes(rest.left(units));
        m_units += units;
        return m_units;
    }

private:
    const QString& m_text;
    int m_units = 0;
    int m_bytes = 0;
};
