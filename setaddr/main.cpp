/*
 * Sets the application name, style, form texts and icon, then builds the window from the arguments
 * without the program name and runs the event loop.
 */
#include "FormTexts.h"
#include "SetAddGui.h"

#include <QApplication>
#include <QIcon>
#include <QStyleFactory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QString::fromLatin1(SetAddGui::kProgramName));
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    FormTexts::SetUp();
    app.setWindowIcon(QIcon(QStringLiteral(":/SetAddKX380/SetAddKX380.png")));

    QStringList arguments = app.arguments();
    arguments.removeFirst();
    SetAddGui window(arguments);
    // A failed load exits with code 1 before the window is shown.
    if (!window.FormLoad())
        return 1;
    window.show();
    return app.exec();
}
