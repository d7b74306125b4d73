/*
 * A modal question shown while a database statement goes unanswered, offering to keep waiting or
 * to give up. A 100 ms timer polls the answered callback and accepts the dialog as soon as it
 * reports true, so the question closes by itself. ask runs it over the active window and counts
 * every outcome except GiveUp as waiting.
 */
#include "platform/ui/serverwaitdialog.h"

#include "platform/ui/dialogrunner.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

ServerWaitDialog::ServerWaitDialog(int seconds, std::function<bool()> answered, QWidget *parent)
    : QDialog(parent), m_answered(std::move(answered)), m_watch(new QTimer(this))
{
    setObjectName(QStringLiteral("dlgServidorLento"));
    setWindowTitle(QStringLiteral("Orbilane"));
    auto *text = new QLabel(
        QStringLiteral("O servidor do banco de dados não responde há %1 segundos.\n\n"
                       "Você pode continuar aguardando ou desistir desta operação. Se desistir, a alteração em "
                       "andamento pode não ser gravada; o que já estava gravado continua gravado.")
            .arg(seconds));
    text->setObjectName(QStringLiteral("lblServidorLento"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    auto *buttons = new QDialogButtonBox;
    QPushButton *wait = buttons->addButton(QStringLiteral("Aguardar"), QDialogButtonBox::AcceptRole);
    wait->setObjectName(QStringLiteral("btAguardar"));
    wait->setDefault(true);
    QPushButton *giveUp = buttons->addButton(QStringLiteral("Desistir"), QDialogButtonBox::DestructiveRole);
    giveUp->setObjectName(QStringLiteral("btDesistir"));
    connect(wait, &QPushButton::clicked, this, &QDialog::accept);
    // GiveUp (2) is distinct from Accepted (1) and Rejected (0), so Esc or closing the window,
    // which reject, still count as waiting in ask.
    connect(giveUp, &QPushButton::clicked, this, [this] { done(GiveUp); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);
    setMinimumWidth(420);

    m_watch->setInterval(100);
    // m_answered runs on the GUI thread ten times a second while the dialog is open, so a slow
    // callback stalls the dialog; the timer is a child of the dialog and goes with it.
    connect(m_watch, &QTimer::timeout, this, [this] {
        if (m_answered())
            accept();
    });
    m_watch->start();
}

bool ServerWaitDialog::ask(int seconds, const std::function<bool()> &answered)
{
    ServerWaitDialog dialog(seconds, answered, QApplication::activeWindow());
    return DialogRunner::exec(&dialog) != GiveUp;
}
