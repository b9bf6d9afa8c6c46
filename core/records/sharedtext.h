#pragma once

#include <QString>

#include <mutex>

// A text field that one thread writes while others read it. Reads hand out a copy taken under the
// field's own lock, so a reader never sees a string in the middle of being replaced.
class SharedText
{
public:
    SharedText() = default;
    SharedText(const QString &text) : m_text(text) {}
    SharedText(const SharedText &other) : m_text(other.get()) {}

    SharedText &operator=(const QString &text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_text = text;
        return *this;
    }
    SharedText &operator=(const SharedText &other)
    {
        if (this != &other)
            *this = other.get();
        return *this;
    }

    QString get() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_text;
    }
    operator QString() const { return get(); }
    bool isEmpty() const { return get().isEmpty(); }

    friend bool operator==(const SharedText &a, const QString &b) { return a.get() == b; }
    friend bool operator==(const QString &a, const SharedText &b) { return a == b.get(); }
    friend bool operator!=(const SharedText &a, const QString &b) { return !(a == b); }
    friend bool operator!=(const QString &a, const SharedText &b) { return !(a == b); }

private:
    mutable std::mutex m_mutex;
    QString m_text;
};
