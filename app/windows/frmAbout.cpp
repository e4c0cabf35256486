#include "frmAbout.h"

frmAbout::frmAbout(QWidget *parent) : QMainWindow(parent) {}
