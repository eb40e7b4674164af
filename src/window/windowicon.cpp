// SPDX-License-Identifier: MIT
#include "window/windowicon.h"

#include <QEvent>
#include <QIcon>
#include <QTimer>
#include <QWidget>

namespace tavendro {

namespace {

void applyIcon(QWidget& window)
{
    const QString name = QString::fromLatin1(kDesktopId);
    window.setWindowIcon(QIcon::fromTheme(name, QIcon(QStringLiteral(":/icons/") + name + ".svg")));
}

// Looking the icon up and rendering it loads the SVG engine: done once the window has painted,
// so that it does not delay the first frame.
class IconAfterFirstPaint : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto* window = static_cast<QWidget*>(watched);
            window->removeEventFilter(this);
            QTimer::singleShot(0, window, [window] { applyIcon(*window); });
            deleteLater();
        }
        return false;
    }
};

} // namespace

void setWindowIcon(QWidget& window)
{
    window.installEventFilter(new IconAfterFirstPaint(&window));
}

} // namespace tavendro
