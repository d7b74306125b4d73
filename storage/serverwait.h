#pragma once

#include "storage/apperror.h"

#include <functional>

class FbConnection;
class QObject;

// A statement on a database server runs on a thread of its own while the
// program's thread goes on handling everything but the person's input, so
// that its windows keep painting however long the server takes. When the
// server has not answered for the connection's timeout, the person is asked
// whether to wait longer or give up; giving up cuts the connection from this
// side, and the next statement connects again.
namespace serverwait {

// Asked on the program's thread after `seconds` without an answer (counted
// from the start of the wait, so the second question says twice as many).
// `answered` says whether the answer came meanwhile, so that the question can
// go away by itself. True: wait as long again; false: give up.
using Prompt = std::function<bool(int seconds, const std::function<bool()> &answered)>;
void setPrompt(Prompt prompt);

// Runs `work` (the engine calls of one statement on `connection`) as above, or
// right here when the database is not on a server or no event loop can wait.
// Throws what `work` threw; on giving up, an AppError that says so.
void run(FbConnection &connection, const std::function<void()> &work);

// True while a statement's wait handles events on the program's thread.
bool waiting();

// Ends the wait in progress on the program's thread at once, as giving up
// would (the connection is cut), without asking; the statement then fails with
// `Cancelled`. Nothing happens when no statement is waiting.
void cancel();
class Cancelled : public AppError
{
public:
    using AppError::AppError;
};

// While one lives, waits let the person's input reach `window` and what it
// holds (a progress window whose button cancels), and keep it from every other
// window, as a modal window would; without one, input waits until the end.
class InputDuringWaits
{
public:
    explicit InputDuringWaits(QObject *window);
    ~InputDuringWaits();
    InputDuringWaits(const InputDuringWaits &) = delete;
    InputDuringWaits &operator=(const InputDuringWaits &) = delete;
};
// Runs `task` on the program's thread, at once when no statement is waiting
// there, else once the outermost wait is over: what changes the windows (an
// answer from a background read) must not run in the middle of a command.
// Dropped when `context` is destroyed first.
void whenNotWaiting(QObject *context, std::function<void()> task);

} // namespace serverwait
