// How the forms' texts are drawn on a system without the fonts the forms
// name: narrow stand-ins for those fonts, and every label, button and
// group-box title of the program's own forms drawn in a smaller size of its
// font where its text would not fit the widget at the form's size. Below
// the smallest readable size a widget grows into free room of its window
// instead, and where there is none its text is elided.
#pragma once

#include <QRect>
#include <QString>

class QFont;
class QLabel;
class QWidget;

namespace FormTexts {

// The smallest point size a text is drawn in.
constexpr double MinimumPointSize = 7.0;

// Once at start-up, before the first window is built: the stand-in fonts,
// and the fitting of the texts of every window marked with FitTextsOf, each
// time a widget is drawn (so texts that the code sets later are fitted
// too). Message boxes and the dialogs that Qt builds are left as Qt draws
// them.
void SetUp();

// `form`, a window of the program's own, has its texts fitted.
void FitTextsOf(QWidget *form);

// `label` keeps its form's font and size and shows the start of its text,
// elided at the end, with the whole text as its tooltip, when the text does
// not fit at any size (a value of any length, not a caption).
void ElideWhenTooLong(QLabel *label);

// The text `value` draws keeps clear of the text of `title`, a label the
// form places so that the two overlap.
void KeepClearOf(QLabel *value, QLabel *title);

// The text the widget draws now: the elided text of a widget that elides,
// otherwise its own text.
QString ShownText(const QWidget *widget);

// Where the form placed the widget (its geometry before it grew). A grown
// widget that the program moves keeps the form's size at its new place.
QRect FormGeometry(const QWidget *widget);

// Applies the fitting to `widget` now (SetUp's filter does it before each
// paint); returns whether its whole text is drawn.
bool Fit(QWidget *widget);

}  // namespace FormTexts
