#include "GuiKX38x.h"

GuiKX38x::GuiKX38x(QWidget *parent) : QMainWindow(parent) { setWindowTitle(QStringLiteral("WinKX380")); }

void GuiKX38x::FormLoad() {}

void GuiKX38x::FormActivate() {}
