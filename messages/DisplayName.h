#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Names as people are to read them. A file name is bytes that anyone may choose, and some
// characters change how the text around them reads without showing themselves: bidirectional
// controls reorder it ("\u202Egpj.exe" shows as "exe.jpg"), zero-width and other invisible
// characters make two names look alike, and line breaks and control characters forge lines that
// seem to be the program's own. Each of those shows as a visible escape, as does every byte that is
// not UTF-8. The names themselves stay as they are; only what is shown changes.

// One escape in a shown text: where it starts and how many characters it takes.
struct DisplayedEscape {
    qsizetype start = 0;
    qsizetype length = 0;

    friend bool operator==(const DisplayedEscape&, const DisplayedEscape&) = default;
};

// The name for people to read: a byte that is not UTF-8 shows as "\xFF"; a line feed, a carriage
// return and a tab as "\n", "\r" and "\t"; every other control character (C0, DEL, C1), the line and
// paragraph separators, the bidirectional controls and the invisible formatting characters
// (zero-width space and joiners, word joiner, byte-order mark, soft hyphen, ...) as "\u202E", or
// "\U000E0001" above U+FFFF. Variation selectors stay: they choose a glyph of the character before
// them (an ideograph's variant, an emoji's style) and cannot make it another. Every other character
// stays as it is.
[[nodiscard]] QString DisplayFileName(QStringView name);
// Where DisplayFileName(name) shows its escapes, in order. A "\x" or "\u" that the name itself
// holds is none of them.
[[nodiscard]] QList<DisplayedEscape> DisplayedEscapes(QStringView name);
// DisplayFileName set apart from the text around it (U+2068 FIRST STRONG ISOLATE ... U+2069 POP
// DIRECTIONAL ISOLATE), for a name within a sentence or a line: right-to-left letters in the name
// cannot draw a number or a word after it into their run.
[[nodiscard]] QString IsolatedFileName(QStringView name);
// A text already shown as DisplayFileName shows it (cut, perhaps), set apart as IsolatedFileName sets
// a name apart.
[[nodiscard]] QString IsolatedText(QStringView shown);
// The name as it is, except that nothing in it can start a line: bytes that are not UTF-8, control
// characters and the line and paragraph separators are escaped as DisplayFileName escapes them. For
// text that leaves the program (the clipboard), where a name must stay on its line.
[[nodiscard]] QString OneLineFileName(QStringView name);
