#include "startup/FSplash.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>

static void initSplashResource()
{
    Q_INIT_RESOURCE(splash);
}

TfrmSplash::TfrmSplash(QWidget *parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    initSplashResource();
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(439, 248);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0, 114, 198));
    setPalette(p);
    setAutoFillBackground(true);
    m_picture.load(QStringLiteral(":/startup/splash.png"));
    m_picture2x.load(QStringLiteral(":/startup/splash@2x.png"));
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setInterval(1000);
    Timer1.setSingleShot(true);
    Timer1.setTimerType(Qt::PreciseTimer);
    connect(&Timer1, &QTimer::timeout, this, &TfrmSplash::Timer1Timer);
}

void TfrmSplash::Timer1Timer()
{
    accept();
}

void TfrmSplash::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The ratio of what is really painted on: the window's backing store, or the pixmap
    // this widget is rendered into.
    const QPaintDevice *target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const qreal ratio = target ? target->devicePixelRatioF() : devicePixelRatioF();
    // The picture fills the window at any scale: pixel for pixel at ratios 1 and 2,
    // smoothly scaled at any other.
    const QPixmap &picture = ratio > 1.0 && !m_picture2x.isNull() ? m_picture2x : m_picture;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), picture);

    // The second on screen, and the work behind it, start from the first
    // paint of the shown window (not from showing it): the work blocks the
    // event loop, so started earlier it would keep the picture from appearing.
    if (!m_shown.isValid() && isVisible()) {
        m_shown.start();
        Timer1.start();
        if (m_whileShown)
            QTimer::singleShot(0, this, m_whileShown);
    }
}

void TfrmSplash::keyPressEvent(QKeyEvent *event)
{
    event->accept(); // asks for no input: Esc does not close it early
}
