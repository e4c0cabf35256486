// Whether every text of a window fits the widget that draws it.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// One line for each text of `window` that does not fit or cannot be read:
// every shown label, push button and group-box title whose text, in the
// font the widget draws it with (line by line, as the screen breaks its
// lines), is wider than the widget's room for it or is drawn below 7 pt;
// every text drawn elided without the whole text as its tooltip; every
// widget grown past its parent's edge or over another widget; every entry
// of the window's menus wider than its place; every two overlapping labels
// whose texts draw over each other. Each line names the window, the widget,
// the language, the text and the widths.
QStringList TextOverflows(QWidget *window, const QString &windowName, const QString &language);
