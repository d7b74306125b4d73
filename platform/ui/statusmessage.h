#pragma once

#include <QLabel>

// A message of the status bar: one line, cut with "…" where the window is
// too narrow, the whole text in its tooltip and for screen readers. It never
// asks for more room than a few letters, so that a long message (an error
// from the server, say) cannot make the window wider than the screen.
class StatusMessage : public QLabel
{
    Q_OBJECT
public:
    explicit StatusMessage(QWidget *parent = nullptr);

    // The text as given; what is painted is its first line's worth, elided.
    void setMessage(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString oneLine() const;
};
