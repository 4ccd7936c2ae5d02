#pragma once
// The question asked after a sentence the engine could not translate. It says
// where the sentence is (its line and first characters) so that the user can
// find it, not only how long it was.

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

// line counts from 1; reason is what the engine said about the failure (may
// be empty), shown on the first line so that a terminal shows it too.
QString failedSentenceQuestion(int units, int line, QStringView sentence,
                               std::u16string_view reason = {});

// An engine's reason as it may be shown: one line, at most a few hundred units.
std::u16string FailureReason(std::u16string_view raw);
