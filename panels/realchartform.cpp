#include "panels/realchartform.h"

realChartForm::realChartForm(QWidget *parent)
    : QWidget(parent)
{
}

void realChartForm::initChartLayout()
{
}

void realChartForm::refreshChart()
{
}

void realChartForm::updateTrackData()
{
}
