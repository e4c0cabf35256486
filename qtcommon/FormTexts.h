// How the forms' texts are drawn on a system without the fonts the forms
// name: narrow stand-ins for those fonts, and every label, button and
// group-box title drawn in a smaller size of its font where its text would
// not fit the widget at the form's size.
#pragma once

#include <QString>

class QFont;
class QLabel;
class QWidget;

namespace FormTexts {

// The smallest point size a text is drawn in.
constexpr double MinimumPointSize = 5.5;

// Once at start-up, before the first window is built: the stand-in fonts,
// and the fitting of every text of the program each time its widget is
// drawn (so texts that the code sets later are fitted too).
void SetUp();

// `label` shows the start of its text, elided at the end, with the whole
// text as its tooltip, when the text does not fit even at the smallest size.
void ElideWhenTooLong(QLabel *label);

// The text `value` draws keeps clear of the text of `title`, a label the
// form places so that the two overlap.
void KeepClearOf(QLabel *value, QLabel *title);

// The text the widget draws now: the elided text of a label that elides,
// otherwise its own text.
QString ShownText(const QWidget *widget);

// Applies the fitting to `widget` now (SetUp's filter does it before each
// paint); returns whether its text fits.
bool Fit(QWidget *widget);

}  // namespace FormTexts
