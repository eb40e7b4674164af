// SPDX-License-Identifier: MIT
#include "fixedframehints.h"

#include <QWidget>
#include <QtGlobal>

#if QT_VERSION < QT_VERSION_CHECK(6, 7, 0)
#include "xdg-shell-client-protocol.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformwindow.h>
#endif

namespace tavendro {

#if QT_VERSION < QT_VERSION_CHECK(6, 7, 0)

namespace {

// Watches the window's own events: an expose follows each configure the window applies, and an
// update request follows Qt's change of decorations, each before the frame it commits, so the
// hints sent here hold from that frame on.
class FrameHints : public QObject {
public:
    explicit FrameHints(QWindow& window)
        : QObject(&window)
        , m_window(&window)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Expose || event->type() == QEvent::UpdateRequest)
            tell();
        return false;
    }

private:
    void tell()
    {
        QPlatformWindow* platformWindow = m_window->handle();
        QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
        if (!platformWindow || !native)
            return;
        auto* toplevel = static_cast<xdg_toplevel*>(
            native->nativeResourceForWindow(QByteArrayLiteral("xdg_toplevel"), m_window));
        if (!toplevel)
            return;
        // In the surface's coordinates, as Qt sends its own: the client area's bounds, with the
        // frame Qt draws around it (none when the compositor draws it).
        const QMargins frame = platformWindow->frameMargins();
        const QSize minimum = platformWindow->windowMinimumSize().grownBy(frame);
        const QSize maximum = platformWindow->windowMaximumSize().grownBy(frame);
        if (toplevel == m_toplevel && minimum == m_minimum && maximum == m_maximum)
            return;
        m_toplevel = toplevel;
        m_minimum = minimum;
        m_maximum = maximum;
        // An unbounded side is 0 to the protocol.
        const auto bound = [](int size) { return size >= QWINDOWSIZE_MAX ? 0 : size; };
        xdg_toplevel_set_min_size(toplevel, minimum.width(), minimum.height());
        xdg_toplevel_set_max_size(toplevel, bound(maximum.width()), bound(maximum.height()));
    }

    QPointer<QWindow> m_window;
    xdg_toplevel* m_toplevel = nullptr;
    QSize m_minimum;
    QSize m_maximum;
};

} // namespace

void keepFrameInSizeHints(QWidget& window)
{
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        return;
    if (QWindow* handle = window.windowHandle())
        new FrameHints(*handle);
}

#else

void keepFrameInSizeHints(QWidget&)
{
}

#endif

} // namespace tavendro
