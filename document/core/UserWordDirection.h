#pragma once
// Which user dictionary a word picked from a pane belongs to: the document's
// direction when the word is written in that direction's source language,
// otherwise the first direction out of the language its script shows.

#include <QStringView>

int userWordDirection(QStringView word, int documentDirection);
