#pragma once

#include <QString>
#include <QVariant>

// A field that knows its own name: entities declare their columns as named fields, so the persistence
// code can build statements and fill rows without knowing each entity.
class INamedVar
{
public:
    explicit INamedVar(const QString &name) : m_name(name) {}
    virtual ~INamedVar() = default;
    INamedVar(const INamedVar &) = default;
    INamedVar &operator=(const INamedVar &) = default;

    QString getName() const { return m_name; }

    virtual QVariant toVariant() const = 0;
    virtual void fromVariant(const QVariant &value) = 0;

private:
    QString m_name;
};

template <typename T>
class NamedVar : public INamedVar
{
public:
    explicit NamedVar(const QString &name, const T &value = T()) : INamedVar(name), m_value(value) {}

    NamedVar &operator=(const T &value)
    {
        m_value = value;
        return *this;
    }
    operator const T &() const { return m_value; }
    const T &value() const { return m_value; }
    T &ref() { return m_value; }

    QVariant toVariant() const override { return QVariant::fromValue(m_value); }
    void fromVariant(const QVariant &value) override { m_value = value.value<T>(); }

private:
    T m_value;
};
