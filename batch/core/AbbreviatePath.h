#pragma once
// Shortens a path to fit a label: the first three characters, "...", and as
// much of the end as fits. width measures a text in the label's font.

#include <QString>
#include <functional>

QString AbbreviatePath(const QString& path, int available,
                       const std::function<int(const QString&)>& width);
