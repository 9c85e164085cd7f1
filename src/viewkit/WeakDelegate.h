#pragma once

#include <QObject>
#include <QPointer>

// A view's delegate, not owned. When the delegate is a QObject (a screen),
// the view also watches it, so a delegate that is gone reads as null and is
// never called; any other delegate is taken as it is.
template <typename Protocol>
class WeakDelegate
{
public:
    void set(Protocol *delegate)
    {
        m_delegate = delegate;
        m_object = dynamic_cast<QObject *>(delegate);
        m_isObject = m_object != nullptr;
    }

    // Null when none was set or the QObject behind it is destroyed.
    Protocol *get() const { return m_isObject && !m_object ? nullptr : m_delegate; }
    // The delegate as a QObject while it lives; null for a plain delegate.
    QObject *object() const { return m_object.data(); }

    explicit operator bool() const { return get() != nullptr; }
    Protocol *operator->() const { return get(); }

private:
    Protocol *m_delegate = nullptr;
    QPointer<QObject> m_object;
    bool m_isObject = false;
};
