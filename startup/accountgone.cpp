#include "startup/accountgone.h"

#include "editor/draftkeeper.h"
#include "platform/ui/messagebox.h"
#include "storage/fbclient.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <unistd.h>
#include <utility>

void endSessionWhenAccountIsGone(std::function<void()> end)
{
    if (!end)
        end = [] {
            std::fflush(nullptr);
            // As on a termination signal: the windows are not closed one by
            // one, which would ask about their unsaved work and remove the drafts.
            ::_exit(0);
        };
    fbclient::onAccountGone([end] {
        static bool ending = false;
        if (std::exchange(ending, true))
            return;
        auto *afterTheBox = new QTimer(qApp);
        afterTheBox->setInterval(100);
        QObject::connect(afterTheBox, &QTimer::timeout, qApp, [afterTheBox, end] {
            if (MessageBox::isShowing())
                return; // the box that says why stays until it is read
            afterTheBox->stop();
            DraftKeeper::keepAllNow();
            MessageBox::information(QApplication::activeWindow(), QStringLiteral("Orbilane"),
                                    QStringLiteral("Como a sua conta foi removida ou desativada, a sessão foi "
                                                   "encerrada e o programa será fechado. O que não foi salvo ficou "
                                                   "guardado como rascunho neste computador."));
            end();
        });
        afterTheBox->start();
    });
}
