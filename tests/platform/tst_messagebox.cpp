/*
 * Tests the MessageBox and FileDialogs wrappers in their test modes, and with real dialogs. Before
 * each test, init() resets both wrappers and turns never-block on, so no dialog opens unless a
 * test turns it off. Queued answers are given to the next boxes or choosers in the order they were
 * queued, and each box or chooser shown is logged. When the queue is empty, never-block picks an
 * answer and emits a warning matching "no answer queued", which tests silence just before the
 * call. Real boxes and choosers are answered by a timer that runs inside their own modal event
 * loop.
 */
#include "platform/ui/filedialogs.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <functional>

// Lets MessageBox::Button be used as a QTest data column and read with QFETCH.
Q_DECLARE_METATYPE(MessageBox::Button)

namespace {

// The pattern passed to QTest::ignoreMessage for the warning emitted when never-block answers a
// box or chooser.
const QRegularExpression neverBlockWarning(QStringLiteral("no answer queued"));

// Runs `act` on the modal message box once its event loop is running. Should the box
// not appear, any open box is rejected so the test fails instead of hanging.
void actOnNextModalBox(std::function<void(QMessageBox *)> act, int attemptsLeft = 200)
{
    // A zero timer fires once the modal box's exec loop is processing events. The box is created
    // inside a blocking call, so it cannot be found before that.
    QTimer::singleShot(0, qApp, [act, attemptsLeft] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            act(box);
            return;
        }
        // Each retry takes one more event-loop pass. With the default of 200, up to 201 checks are
        // made before giving up.
        if (attemptsLeft > 0) {
            actOnNextModalBox(act, attemptsLeft - 1);
            return;
        }
        // Rejecting any open box lets the blocked exec return, so the test fails on its
        // comparisons instead of hanging.
        const auto widgets = QApplication::topLevelWidgets();
        for (QWidget *w : widgets) {
            if (auto *box = qobject_cast<QMessageBox *>(w))
                box->reject();
        }
    });
}

// The texts are sorted so the comparison does not depend on the platform's button order. The
// expected lists in the data are written in that sorted order.
QStringList buttonTexts(QMessageBox *box)
{
    QStringList texts;
    const auto buttons = box->buttons();
    for (QAbstractButton *b : buttons)
        texts.append(b->text());
    texts.sort();
    return texts;
}

} // namespace

class TestMessageBox : public QObject {
    Q_OBJECT

private slots:
    // QTest runs init() before every test function, so queues, logs and modes never carry over
    // between tests.
    void init()
    {
        MessageBox::resetForTest();
        MessageBox::setNeverBlock(true);
        FileDialogs::resetForTest();
        FileDialogs::setNeverBlock(true);
    }

    void queuedAnswersComeBackInOrderAndEveryBoxIsLogged()
    {
        // Answers are queued first in, first out: Yes, Cancel and Ok go to the next three boxes in
        // that order.
        MessageBox::setNextAnswer(MessageBox::Yes);
        MessageBox::setNextAnswer(MessageBox::Cancel);
        MessageBox::setNextAnswer(MessageBox::Ok);
        QVERIFY(MessageBox::hasPendingAnswers());

        QCOMPARE(MessageBox::question(nullptr, QStringLiteral("Excluir"), QStringLiteral("Excluir a tarefa?")),
                 MessageBox::Yes);
        QCOMPARE(MessageBox::show(nullptr, MessageBox::Warning, QStringLiteral("Salvar"),
                                  QStringLiteral("Salvar as alterações?"),
                                  MessageBox::Yes | MessageBox::No | MessageBox::Cancel, MessageBox::Yes),
                 MessageBox::Cancel);
        // This call takes the queued Ok, which empties the queue, as the next check confirms.
        MessageBox::information(nullptr, QStringLiteral("Pronto"), QStringLiteral("Cópia concluída."));
        QVERIFY(!MessageBox::hasPendingAnswers());
        // With the queue empty the next box is answered by never-block, still logged.
        QTest::ignoreMessage(QtWarningMsg, neverBlockWarning);
        MessageBox::error(nullptr, QStringLiteral("Erro"), QStringLiteral("Falha ao gravar."));

        struct Expected {
            MessageBox::Icon icon;
            const char *caption;
            const char *text;
            int buttons;
        };
        // question() is logged with Yes|No although no buttons were passed. information() and
        // error() are logged with Ok, and error() with the Critical icon.
        const Expected expected[] = {
            {MessageBox::Question, "Excluir", "Excluir a tarefa?", MessageBox::Yes | MessageBox::No},
            {MessageBox::Warning, "Salvar", "Salvar as alterações?", MessageBox::Yes | MessageBox::No | MessageBox::Cancel},
            {MessageBox::Information, "Pronto", "Cópia concluída.", MessageBox::Ok},
            {MessageBox::Critical, "Erro", "Falha ao gravar.", MessageBox::Ok},
        };
        const QList<MessageBox::Shown> shown = MessageBox::shownBoxes();
        QCOMPARE(shown.size(), int(std::size(expected)));
        for (int i = 0; i < shown.size(); ++i) {
            QCOMPARE(shown[i].icon, expected[i].icon);
            QCOMPARE(shown[i].caption, QString::fromUtf8(expected[i].caption));
            QCOMPARE(shown[i].text, QString::fromUtf8(expected[i].text));
            QCOMPARE(shown[i].buttons, expected[i].buttons);
        }
    }

    void neverBlockAnswersWithTheDefaultOrEscapeButton_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<MessageBox::Button>("defaultButton");
        QTest::addColumn<MessageBox::Button>("expected");
        QTest::addColumn<int>("loggedButtons");

        const int yesNo = MessageBox::Yes | MessageBox::No;
        const int yesNoCancel = yesNo | MessageBox::Cancel;
        // The rows expect never-block to choose the default when it is among the buttons,
        // otherwise Cancel, otherwise No, and Ok for OK alone or for no buttons at all. With no
        // buttons, the logged buttons become Ok too.
        QTest::newRow("question: its default No") << yesNo << MessageBox::No << MessageBox::No << yesNo;
        QTest::newRow("explicit default Yes") << yesNoCancel << MessageBox::Yes << MessageBox::Yes << yesNoCancel;
        QTest::newRow("no default: Cancel") << yesNoCancel << MessageBox::NoButton << MessageBox::Cancel << yesNoCancel;
        QTest::newRow("no default, no Cancel: No") << yesNo << MessageBox::NoButton << MessageBox::No << yesNo;
        QTest::newRow("OK only") << int(MessageBox::Ok) << MessageBox::NoButton << MessageBox::Ok << int(MessageBox::Ok);
        QTest::newRow("default not among the buttons")
            << (MessageBox::Ok | MessageBox::Cancel) << MessageBox::Yes << MessageBox::Cancel
            << (MessageBox::Ok | MessageBox::Cancel);
        QTest::newRow("no buttons at all gets OK") << 0 << MessageBox::NoButton << MessageBox::Ok << int(MessageBox::Ok);
    }

    void neverBlockAnswersWithTheDefaultOrEscapeButton()
    {
        QFETCH(int, buttons);
        QFETCH(MessageBox::Button, defaultButton);
        QFETCH(MessageBox::Button, expected);
        QFETCH(int, loggedButtons);

        QTest::ignoreMessage(QtWarningMsg, neverBlockWarning);
        QCOMPARE(MessageBox::show(nullptr, MessageBox::Question, QStringLiteral("Título"), QStringLiteral("Texto"),
                                  buttons, defaultButton),
                 expected);
        QCOMPARE(MessageBox::shownBoxes().size(), 1);
        QCOMPARE(MessageBox::shownBoxes().first().buttons, loggedButtons);
        // Never-block must have answered without leaving a modal window open.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void resetClearsQueueAndLogButKeepsNeverBlock()
    {
        MessageBox::setNextAnswer(MessageBox::Yes);
        MessageBox::setNextAnswer(MessageBox::Yes);
        MessageBox::question(nullptr, QStringLiteral("A"), QStringLiteral("B"));
        // Drops the second queued Yes and the log. As the test's name says, never-block stays on.
        MessageBox::resetForTest();
        QVERIFY(!MessageBox::hasPendingAnswers());
        QVERIFY(MessageBox::shownBoxes().isEmpty());

        // The dropped Yes must not answer this one; never-block does, with No.
        QTest::ignoreMessage(QtWarningMsg, neverBlockWarning);
        // No is the default that question() uses, as in the first row of the never-block data.
        QCOMPARE(MessageBox::question(nullptr, QStringLiteral("A"), QStringLiteral("B")), MessageBox::No);
    }

    void realBoxIsAnsweredInsideItsEventLoop_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<MessageBox::Button>("defaultButton");
        // The text of the button to click, or "Esc" to press Escape instead of clicking.
        QTest::addColumn<QString>("press"); // a button text, or "Esc"
        QTest::addColumn<MessageBox::Button>("expected");
        QTest::addColumn<QStringList>("texts");

        // Kept in sorted order to match what buttonTexts returns.
        const QStringList simNao{QStringLiteral("Não"), QStringLiteral("Sim")};
        QTest::newRow("click Sim") << (MessageBox::Yes | MessageBox::No) << MessageBox::No << QStringLiteral("Sim")
                                   << MessageBox::Yes << simNao;
        // Escape gives Cancel when Cancel is present, otherwise No. With OK alone, it gives OK.
        QTest::newRow("Esc on Sim/Não gives Não")
            << (MessageBox::Yes | MessageBox::No) << MessageBox::No << QStringLiteral("Esc") << MessageBox::No << simNao;
        QTest::newRow("Esc with Cancelar gives Cancelar")
            << (MessageBox::Yes | MessageBox::No | MessageBox::Cancel) << MessageBox::Yes << QStringLiteral("Esc")
            << MessageBox::Cancel << QStringList{QStringLiteral("Cancelar"), QStringLiteral("Não"), QStringLiteral("Sim")};
        QTest::newRow("Esc on OK alone gives OK")
            << int(MessageBox::Ok) << MessageBox::Ok << QStringLiteral("Esc") << MessageBox::Ok
            << QStringList{QStringLiteral("OK")};
        const int saveDiscard = MessageBox::Save | MessageBox::Discard | MessageBox::Cancel;
        const QStringList salvar{QStringLiteral("Cancelar"), QStringLiteral("Descartar"), QStringLiteral("Salvar")};
        QTest::newRow("click Descartar") << saveDiscard << MessageBox::Save << QStringLiteral("Descartar")
                                        << MessageBox::Discard << salvar;
        QTest::newRow("Esc on Salvar/Descartar gives Cancelar")
            << saveDiscard << MessageBox::Save << QStringLiteral("Esc") << MessageBox::Cancel << salvar;
    }

    void realBoxIsAnsweredInsideItsEventLoop()
    {
        QFETCH(int, buttons);
        QFETCH(MessageBox::Button, defaultButton);
        QFETCH(QString, press);
        QFETCH(MessageBox::Button, expected);
        QFETCH(QStringList, texts);
        // A real box opens. The helper must be scheduled before show(), because show() blocks in
        // the box's exec until it is answered.
        MessageBox::setNeverBlock(false);

        bool seen = false;
        QString caption, text, defaultText;
        Qt::TextFormat format = Qt::AutoText;
        QStringList shownTexts;
        actOnNextModalBox([&](QMessageBox *box) {
            seen = true;
            caption = box->windowTitle();
            text = box->text();
            format = box->textFormat();
            shownTexts = buttonTexts(box);
            // Kept to check which button the box made the default, compared later through textOf.
            defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
            if (press == QLatin1String("Esc")) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            const auto candidates = box->findChildren<QPushButton *>();
            for (QPushButton *b : candidates) {
                if (b->text() == press) {
                    b->click();
                    return;
                }
            }
            // No button carried that text, so rejecting ends exec and lets the answer comparison
            // fail.
            box->reject();
        });

        // The tags and the ampersand show whether the box treats the text as HTML.
        const QString markup = QStringLiteral("Excluir <b>Reunião</b> & anexos?");
        const MessageBox::Button answer =
            MessageBox::show(nullptr, MessageBox::Question, QStringLiteral("Confirmação"), markup, buttons, defaultButton);

        QVERIFY(seen);
        QCOMPARE(answer, expected);
        QCOMPARE(caption, QStringLiteral("Confirmação"));
        QCOMPARE(text, markup);
        QCOMPARE(format, Qt::PlainText); // user data such as task names is never read as HTML
        QCOMPARE(shownTexts, texts);
        const QHash<MessageBox::Button, QString> textOf{{MessageBox::Yes, QStringLiteral("Sim")},
                                                        {MessageBox::No, QStringLiteral("Não")},
                                                        {MessageBox::Ok, QStringLiteral("OK")},
                                                        {MessageBox::Save, QStringLiteral("Salvar")}};
        // textOf has no entry for Cancel or Discard, but no row uses them as the default.
        QCOMPARE(defaultText, textOf.value(defaultButton));
        QCOMPARE(MessageBox::shownBoxes().size(), 1);
    }

    // A real chooser opens in the person's home folder (never the working
    // folder, "/" when started from the menu), then where the last pick was.
    void aRealChooserStartsAtHomeThenWhereTheLastPickWas()
    {
        // HOME points at a temporary folder and the working folder is "/". A chooser opening in
        // "/" therefore shows that the working folder was used instead of home.
        FileDialogs::setNeverBlock(false);
        QTemporaryDir home;
        QTemporaryDir elsewhere;
        const QByteArray previousHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        const QString previousFolder = QDir::currentPath();
        QDir::setCurrent(QStringLiteral("/"));
        // The guard restores HOME and the working folder even when a failing QCOMPARE returns
        // early.
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", previousHome);
            QDir::setCurrent(previousFolder);
        });
        QStringList seen;
        // Looks at the chooser once it is up, then picks `pick` (or cancels).
        const auto answerChooser = [&seen](const QString &pick) {
            // Waits 200 ms for the chooser to be up. If no modal file dialog is active by then,
            // nothing is recorded or answered.
            QTimer::singleShot(200, qApp, [&seen, pick] {
                auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                if (!chooser)
                    return;
                seen << chooser->directory().absolutePath();
                if (pick.isEmpty()) {
                    chooser->reject();
                } else {
                    chooser->selectFile(pick);
                    // The accept slot is called through the meta-object system.
                    QMetaObject::invokeMethod(chooser, "accept");
                }
            });
        };
        // The first chooser is cancelled, so the second still opens at home. The second picks a
        // file in `elsewhere`, so the third opens there: home, home, elsewhere.
        answerChooser(QString());
        FileDialogs::getExistingDirectory(nullptr, QStringLiteral("Salvar em"), QStringLiteral("Salvar"));
        answerChooser(elsewhere.filePath(QStringLiteral("lista.ics")));
        FileDialogs::getSaveFileName(nullptr, QStringLiteral("Exportar"), QStringLiteral("iCalendar (*.ics)"),
                                     QStringLiteral("lista.ics"));
        answerChooser(QString());
        FileDialogs::getOpenFileNames(nullptr, QStringLiteral("Anexos"), QStringLiteral("Todos os arquivos (*)"));
        QCOMPARE(seen, (QStringList{home.path(), home.path(), elsewhere.path()}));
        // The remembered folder is the one holding the last picked file, not the file itself.
        QCOMPARE(FileDialogs::startFolder(), elsewhere.path());
    }

    void fileDialogsGiveQueuedAnswersAndCancelWhenNoneIsLeft()
    {
        const QStringList two{QStringLiteral("/tmp/a.rtf"), QStringLiteral("/tmp/b.rtf")};
        // Three answers are queued in order: the list for the first open, an empty path for the
        // second, and a path for the save.
        FileDialogs::setNextPaths(two);
        FileDialogs::setNextPath(QString()); // cancelled
        FileDialogs::setNextPath(QStringLiteral("/tmp/saída.rtf"));
        QVERIFY(FileDialogs::hasPendingAnswers());

        const QString filter = QStringLiteral("Documentos RTF (*.rtf)");
        QCOMPARE(FileDialogs::getOpenFileNames(nullptr, QStringLiteral("Anexar"), filter), two);
        // The empty queued path, standing for a cancel, comes back from getOpenFileNames as an
        // empty list.
        QCOMPARE(FileDialogs::getOpenFileNames(nullptr, QStringLiteral("Anexar de novo"), filter), QStringList());
        QCOMPARE(FileDialogs::getSaveFileName(nullptr, QStringLiteral("Salvar"), filter), QStringLiteral("/tmp/saída.rtf"));
        QVERIFY(!FileDialogs::hasPendingAnswers());

        QTest::ignoreMessage(QtWarningMsg, neverBlockWarning);
        // The queue is empty, so never-block answers with an empty string and the warning.
        QCOMPARE(FileDialogs::getExistingDirectory(nullptr, QStringLiteral("Pasta da cópia")), QString());
        // Every chooser is logged by caption, including the one answered by never-block.
        QCOMPARE(FileDialogs::shownCaptions(),
                 (QStringList{QStringLiteral("Anexar"), QStringLiteral("Anexar de novo"), QStringLiteral("Salvar"),
                              QStringLiteral("Pasta da cópia")}));
        QVERIFY(QApplication::activeModalWidget() == nullptr);

        FileDialogs::setNextPath(QStringLiteral("/tmp/x"));
        // The reset drops the still-queued "/tmp/x" along with the log.
        FileDialogs::resetForTest();
        QVERIFY(!FileDialogs::hasPendingAnswers());
        QVERIFY(FileDialogs::shownCaptions().isEmpty());
    }

    void saveChooserAppendsTheFilterExtension_data()
    {
        // defaultSuffixOf is expected to take the extension of the first pattern in the first
        // filter. It should give nothing for "*", for an extension ending in a wildcard, or for an
        // empty filter.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("single") << QStringLiteral("Documentos RTF (*.rtf)") << QStringLiteral("rtf");
        QTest::newRow("first of several filters")
            << QStringLiteral("Texto (*.txt *.text);;Todos os arquivos (*)") << QStringLiteral("txt");
        QTest::newRow("bare pattern") << QStringLiteral("*.csv") << QStringLiteral("csv");
        QTest::newRow("any file") << QStringLiteral("Todos os arquivos (*)") << QString();
        QTest::newRow("wildcard extension") << QStringLiteral("Cópias (*.bak*)") << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void saveChooserAppendsTheFilterExtension()
    {
        QFETCH(QString, filter);
        QFETCH(QString, suffix);
        QCOMPARE(FileDialogs::defaultSuffixOf(filter), suffix);
    }
};

// Real message boxes and file choosers are shown, so a full QApplication is needed.
QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
