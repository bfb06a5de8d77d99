#pragma once

class QMessageBox;
class QSize;
class QWidget;

// What every dialog of the program does before it first appears: a width that lets the title
// bar show the whole caption, and the focus in the first field, so that typing goes there.
namespace fw::DialogFit {

// The window width that shows its caption in a title bar: the caption in a title font, the
// window's icon and its buttons.
int captionWidth(const QWidget& window);
// Keeps a window laid out by a layout at least as wide as its caption. carrier is a widget of
// that layout that takes the width (a layout of fixed size would undo a minimum set on the
// window itself).
void fitCaption(QWidget& window, QWidget& carrier);
// The same for a message box, which sizes itself to its text when it shows; call it once the
// box has its caption, icon and buttons.
void fitCaption(QMessageBox& box);
// Gives a top-level window the size wanted, or less where its screen's available area (without
// panels) would not hold it with its title bar and borders: a large scale factor makes a
// modest size taller than the screen.
void fitScreen(QWidget& window, const QSize& wanted);
// The size fitScreen gives a window on a screen whose available area has that size.
QSize fittedSize(const QWidget& window, const QSize& wanted, const QSize& available);
// The first widget in tab order that takes the user's input (an edit, a list, a choice), not
// a button; null when the window has none.
QWidget* firstField(const QWidget& window);
// Gives the first field the focus with its text selected, so that what is typed replaces it.
void focusFirstField(QWidget& window);

} // namespace fw::DialogFit
