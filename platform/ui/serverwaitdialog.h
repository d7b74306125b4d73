#pragma once

#include <QDialog>

#include <functional>

class QTimer;

// "O servidor do banco de dados não responde": asked when a statement has had
// no answer for a while. "Aguardar" waits as long again, "Desistir" gives the
// operation up; Esc or closing the window waits, which loses nothing. The
// question goes away by itself when the answer comes meanwhile.
class ServerWaitDialog : public QDialog
{
    Q_OBJECT
public:
    enum Result { GiveUp = 2 };

    ServerWaitDialog(int seconds, std::function<bool()> answered, QWidget *parent = nullptr);

    // Shows the question over the active window: true to keep waiting.
    static bool ask(int seconds, const std::function<bool()> &answered);

private:
    std::function<bool()> m_answered;
    QTimer *m_watch;
};
