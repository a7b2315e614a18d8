#pragma once
// The wait cursor while an object lives (with a GUI application), the arrow again afterwards.

#include <QCursor>
#include <QGuiApplication>

class MapWaitCursor {
public:
    MapWaitCursor() : m_on(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_on)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~MapWaitCursor()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
    }
    MapWaitCursor(const MapWaitCursor&) = delete;
    MapWaitCursor& operator=(const MapWaitCursor&) = delete;

private:
    bool m_on;
};
