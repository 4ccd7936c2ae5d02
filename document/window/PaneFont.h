#pragma once
// The font of the panes and the comparison pane: a CJK face whose Latin
// letters are fixed-width (ASCII tables and code keep their columns), in the
// glyph forms of the pane's script, not bold, at the height of the text-size
// table. Its Latin letters come first from a subset of that face built with
// the program, so that a pane without Han does not load the whole face.

#include <QFont>

enum class PaneScript
{
    Simplified,
    Traditional,
    Japanese
};

// The script a pane's text is in: the original's from the direction's source
// language or its file's code page, the translation's from the target.
PaneScript PaneScriptOf(bool original, int direction, int codePage);

QFont PaneFont(int sizeIndex, PaneScript script = PaneScript::Simplified);

// The interface's Han characters are drawn by the Simplified pane face: in
// the interface's own glyph forms, instead of those of whatever face the
// system would fall back on (often the Japanese one), and without loading
// one more large face beside the panes'. Those the interface's texts have
// come from a subset of that face built with the program, which keeps far
// less of the large font file in memory.
void UseInterfaceHanFaces(const QFont& interfaceFont);
