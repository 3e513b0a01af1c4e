#pragma once

#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

namespace vajh {

// What a screen reader says for a control. Qt reads a box's name from a label linked to it only
// when both share a parent, and a button's from its caption, which for the function-key buttons is
// a key name ("F1") or a key and a word ("F12 چاپ "). These give every control a name that says
// what it holds or does, with the key, where there is one, as its description.
namespace AccessibleNames {

// Links the caption to its box (the caption's shortcut focuses the box) and names the box by the
// caption's words, without colons and shortcut marks.
void labelBox(QLabel *caption, QWidget *box);
// Names a box that has no caption of its own (a grid, a filter's boxes under one heading).
void nameBox(QWidget *box, const QString &name);
// Names a button by what it does; `key` is the function key that does the same, if any.
void nameButton(QAbstractButton *button, const QString &does, const QString &key = {});
// A button whose caption joins a key and words ("F12 چاپ ", "قبول &Enter") is named by its words,
// with the key as its description; a caption without a key is the name as it stands.
void nameByCaption(QAbstractButton *button);
// The words of a caption: the key names, shortcut marks, colons and outer blanks taken away.
QString captionWords(const QString &caption);

} // namespace AccessibleNames
} // namespace vajh
