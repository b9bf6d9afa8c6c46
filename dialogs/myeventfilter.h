#pragma once

#include <QObject>

// Swallows context-menu events of the widgets it is installed on; everything else passes.
class MyEventFilter : public QObject
{
    Q_OBJECT
public:
    explicit MyEventFilter(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
