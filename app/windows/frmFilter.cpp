#include "frmFilter.h"

frmFilter::frmFilter(QWidget *parent) : QMainWindow(parent) {}
