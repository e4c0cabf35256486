// Test_TVX_KX38X_DLL: exercises the probe driver library by hand.
#include "FormTexts.h"
#include "TestDllForm.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    FormTexts::SetUp();
    TestDllForm form;
    form.show();
    return app.exec();
}
