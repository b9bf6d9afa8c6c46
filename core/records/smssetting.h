#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// An int that one thread writes and others poll without a lock; copies carry the value.
class SharedStatus
{
public:
    SharedStatus(int value = 0) : m_value(value) {}
    SharedStatus(const SharedStatus &other) : m_value(other.m_value.load()) {}
    SharedStatus &operator=(const SharedStatus &other)
    {
        m_value.store(other.m_value.load());
        return *this;
    }
    SharedStatus &operator=(int value)
    {
        m_value.store(value);
        return *this;
    }
    operator int() const { return m_value.load(); }

private:
    std::atomic<int> m_value;
};

// SMS notification settings and the modem's live state. Each recipient is [phone, event codes joined by "/"].
struct SMSSetting {
    int enable = 0;
    QString model;
    QString operatorName; // network operator ("operator" is a C++ keyword)
    QString manufacturer;
    int signalQuality = 0;
    QString version;
    QString centreNumber;
    QString portName;
    int baudIndex = 0;
    QString testNumber;
    SharedStatus modemStatus = 0; // 0 not opened, 1 port failure, 2 open but modem not ready, 3 connected
    QList<QStringList> phones;
};
