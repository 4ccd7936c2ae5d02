#pragma once
// The question asked after a sentence the engine could not translate. It says
// where the sentence is (its line and first characters) so that the user can
// find it, not only how long it was.

#include <QString>
#include <QStringView>

// line counts from 1.
QString failedSentenceQuestion(int units, int line, QStringView sentence);
