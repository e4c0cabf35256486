// Test_TVX_KX38X_DLL: exercises the probe driver library by hand.
#include "TestDllForm.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestDllForm form;
    form.show();
    return app.exec();
}
