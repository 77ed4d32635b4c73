#include "window_opacity.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

// Makes its window translucent from the inside. The window paints its ground
// itself, so that Qt knows it for a translucent one; the veil lies over all
// of the window's controls and scales every pixel painted beneath it, alpha
// included, by the opacity. Whatever a control repaints, the window repaints
// with the veil over it. Unlike an opacity effect nothing is drawn offscreen,
// so the controls' looks and texts stay exactly as painted.
class OpacityVeil : public QWidget {
public:
    explicit OpacityVeil(QWidget* window) : QWidget(window)
    {
        window->setAttribute(Qt::WA_TranslucentBackground);
        window->setAutoFillBackground(false);
        window->installEventFilter(this);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(window->rect());
        hide();
    }

    void SetOpacity(int opacity)
    {
        opacity_ = opacity;
        setVisible(opacity < 255);
        update();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        QWidget* window = parentWidget();
        if (event->type() == QEvent::Resize)
            setGeometry(window->rect());
        if (event->type() == QEvent::Paint) {
            QPainter painter(window);
            painter.fillRect(static_cast<QPaintEvent*>(event)->rect(),
                             window->palette().brush(window->backgroundRole()));
        }
        return false;
    }

    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.fillRect(event->rect(), QColor(0, 0, 0, opacity_));
    }

private:
    int opacity_ = 255;
};

WindowOpacity::Way WindowOpacity::ForPlatform()
{
    // A window on XWayland is composited by the Wayland compositor, which
    // need not honour X11's opacity property (GNOME's does not), but blends
    // a surface's alpha channel as any other.
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"))
                         || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    return wayland ? Way::ClientSide : Way::WindowProperty;
}

WindowOpacity::WindowOpacity(QWidget* window, Way way) : window_(window)
{
    if (way == Way::ClientSide)
        veil_ = new OpacityVeil(window_);
}

void WindowOpacity::Set(int opacity)
{
    if (veil_)
        veil_->SetOpacity(opacity);
    else
        window_->setWindowOpacity(opacity / 255.0);
}
