#include "Settings.h"

Settings::Settings(QWidget *parent) : QWidget(parent) {}
