#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

// The splash window: the program's picture for one second, then it closes itself.
class TfrmSplash : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget *parent = nullptr);

    // Work to do while the window is on screen: it starts once the picture
    // has been painted, and the window stays up its full second from then.
    void setWhileShown(std::function<void()> work) { m_whileShown = std::move(work); }

    QTimer Timer1;
    // How long the window was on screen, for the start-up measurement.
    qint64 shownMilliseconds() const { return m_shown.isValid() ? m_shown.elapsed() : 0; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Timer1Timer();
    QPixmap m_picture;   // for a device pixel ratio of 1
    QPixmap m_picture2x; // twice the pixels, for higher ratios
    QElapsedTimer m_shown; // from the first paint on screen
    std::function<void()> m_whileShown;
};
