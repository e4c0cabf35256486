/*
 * Starts the Qt application with automatic screen scaling and the Fusion style, sets up the form
 * texts, shows the main window and quits when the last window closes.
 */
#include "FormTexts.h"
#include "MainWindow.h"

#include <QApplication>
#include <QSizePolicy>
#include <QStyleFactory>

int main(int argc, char *argv[])
{
    qputenv("QT_AUTO_SCREEN_SCALE_FACTOR", "1");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    FormTexts::SetUp();

    // Showing runs FormLoad, before the event loop starts.
    MainWindow w;
    w.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    w.show();

    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    return app.exec();
}
