#include "chart.h"

bool ChartRunning = false;
int ChartPausePhase = 0;

chart::chart(QWidget *parent) : QDialog(parent) {}

void chart::AddMeasure(float, float, float, float, const QTime &) {}

void chart::SetChartBackground() {}
