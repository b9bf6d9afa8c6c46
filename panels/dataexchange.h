#pragma once

#include <QObject>
#include <QString>

// Signals for handing chart data to another view. Part of the chart page's module; nothing creates it yet.
class DataExchange : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void showLine(QString data);
    void showPie(QString data);
    void lineName(int index, QString name);
    void pieName(int index, QString name);
    void clearLine();
};
