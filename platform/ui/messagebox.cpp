/*
 * Every message box goes through one static State. show() cleans the button set and logs the box,
 * then does one of three things: it takes a queued test answer, answers at once in never-block
 * mode, or runs a real QMessageBox. The real box builds its buttons from a fixed table and maps
 * the clicked button back to a MessageBox::Button. The showing counter brackets the modal loop, so
 * isShowing() can tell whether a person is being waited on.
 */
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Process-wide state shared by every static method. show() consumes answers first in, first out,
// and shown keeps growing until resetForTest().
struct State {
    QList<MessageBox::Button> answers;
    QList<MessageBox::Shown> shown;
    bool neverBlock = false;
    int showing = 0; // real boxes in their event loop
};

State &state()
{
    static State s;
    return s;
}

// A box must always offer some way to answer it.
int normalizedButtons(int buttons)
{
    const int known = MessageBox::Ok | MessageBox::Yes | MessageBox::No | MessageBox::Cancel | MessageBox::Save
                      | MessageBox::Restore | MessageBox::Discard;
    // Bits outside the known buttons are dropped, and an empty result means Ok. For example,
    // Yes|128 becomes Yes, and 128 alone becomes Ok.
    buttons &= known;
    return buttons == 0 ? int(MessageBox::Ok) : buttons;
}

QMessageBox::Icon toQtIcon(MessageBox::Icon icon)
{
    switch (icon) {
    case MessageBox::Information: return QMessageBox::Information;
    case MessageBox::Question: return QMessageBox::Question;
    case MessageBox::Warning: return QMessageBox::Warning;
    case MessageBox::Critical: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

struct ButtonInfo {
    MessageBox::Button button;
    const char *text;
    QMessageBox::ButtonRole role;
    const char *objectName;
};

// Order in which the buttons appear from left to right, as Windows lays them out.
const ButtonInfo buttonInfos[] = {
    {MessageBox::Ok, "OK", QMessageBox::AcceptRole, "messageBoxOk"},
    {MessageBox::Yes, "Sim", QMessageBox::YesRole, "messageBoxYes"},
    {MessageBox::No, "Não", QMessageBox::NoRole, "messageBoxNo"},
    {MessageBox::Save, "Salvar", QMessageBox::AcceptRole, "messageBoxSave"},
    {MessageBox::Restore, "Recuperar", QMessageBox::AcceptRole, "messageBoxRestore"},
    {MessageBox::Discard, "Descartar", QMessageBox::DestructiveRole, "messageBoxDiscard"},
    {MessageBox::Cancel, "Cancelar", QMessageBox::RejectRole, "messageBoxCancel"},
};

MessageBox::Button runRealBox(QWidget *parent, MessageBox::Icon icon, const QString &caption,
                              const QString &text, int buttons, MessageBox::Button defaultButton)
{
    // Without a parent the box would centre on the screen, away from the program.
    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setObjectName(QStringLiteral("messageBox"));
    box.setIcon(toQtIcon(icon));
    box.setWindowTitle(caption);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);

    // Maps each added push button back to its answer, since QMessageBox reports only which widget
    // was clicked.
    QHash<QAbstractButton *, MessageBox::Button> answerOf;
    for (const ButtonInfo &info : buttonInfos) {
        if (!(buttons & info.button))
            continue;
        QPushButton *b = box.addButton(QString::fromUtf8(info.text), info.role);
        b->setObjectName(QLatin1String(info.objectName));
        answerOf.insert(b, info.button);
        if (info.button == defaultButton)
            box.setDefaultButton(b);
        // escapeAnswer always names one of the added buttons, so Esc always has a button to press.
        if (info.button == MessageBox::escapeAnswer(buttons))
            box.setEscapeButton(b);
    }
    ++state().showing;
    box.exec();
    --state().showing;
    // A box closed without a click on one of these buttons falls back to the escape answer, as Esc
    // does. For example, Yes|No gives No.
    return answerOf.value(box.clickedButton(), MessageBox::escapeAnswer(buttons));
}

} // namespace

MessageBox::Button MessageBox::show(QWidget *parent, Icon icon, const QString &caption,
                                    const QString &text, int buttons, Button defaultButton)
{
    buttons = normalizedButtons(buttons);
    // A default outside the button set is dropped, so the real box marks no default and
    // never-block falls back to the escape answer.
    if (!(buttons & defaultButton))
        defaultButton = NoButton;

    State &s = state();
    // The box is recorded before any answer is chosen, so shownBoxes() lists queued, never-block
    // and real boxes alike.
    s.shown.append(Shown{icon, caption, text, buttons});
    if (!s.answers.isEmpty()) {
        const Button answer = s.answers.takeFirst();
        // A queued answer is returned as it is, even when the box lacks that button; the warning
        // only reports the mismatch.
        if (!(buttons & answer))
            qWarning("MessageBox: queued answer %d is not a button of \"%s\"", int(answer),
                     qUtf8Printable(caption));
        return answer;
    }
    if (s.neverBlock) {
        // For example, Save|Discard|Cancel with no default answers Cancel, and question()'s Yes|No
        // answers its default No.
        const Button answer = defaultButton != NoButton ? defaultButton : escapeAnswer(buttons);
        qWarning("MessageBox: no answer queued for \"%s\" (%s); answering %d without showing it",
                 qUtf8Printable(caption), qUtf8Printable(text), int(answer));
        return answer;
    }
    return runRealBox(parent, icon, caption, text, buttons, defaultButton);
}

bool MessageBox::isShowing()
{
    return state().showing > 0;
}

MessageBox::Button MessageBox::question(QWidget *parent, const QString &caption, const QString &text)
{
    return show(parent, Question, caption, text, Yes | No, No);
}

void MessageBox::information(QWidget *parent, const QString &caption, const QString &text)
{
    show(parent, Information, caption, text, Ok, Ok);
}

void MessageBox::error(QWidget *parent, const QString &caption, const QString &text)
{
    show(parent, Critical, caption, text, Ok, Ok);
}

MessageBox::Button MessageBox::escapeAnswer(int buttons)
{
    buttons = normalizedButtons(buttons);
    // The order sets the preference: Yes|No gives No, Save|Discard gives Discard, and Ok|Yes gives
    // Ok.
    for (Button b : {Cancel, No, Ok, Yes, Discard, Save, Restore}) {
        if (buttons & b)
            return b;
    }
    return Ok;
}

void MessageBox::setNextAnswer(Button answer)
{
    state().answers.append(answer);
}

bool MessageBox::hasPendingAnswers()
{
    return !state().answers.isEmpty();
}

QList<MessageBox::Shown> MessageBox::shownBoxes()
{
    return state().shown;
}

// Leaves neverBlock and the showing counter untouched.
void MessageBox::resetForTest()
{
    state().answers.clear();
    state().shown.clear();
}

void MessageBox::setNeverBlock(bool on)
{
    state().neverBlock = on;
}
