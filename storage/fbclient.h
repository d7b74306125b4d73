#pragma once

#include <firebird/Interface.h>

#include <QString>

#include <functional>

// Access to the Firebird client library and its errors.
namespace fbclient {

Firebird::IMaster *master();
Firebird::IUtil *util();

// The engine's own text for a failed call.
QString statusText(const Firebird::IStatus *status);

// Turns an engine failure into the AppError the program reports: a Portuguese
// sentence for the situations a person can meet, then the engine's message.
// A network failure while attaching (or creating) means the server could not
// be reached; later, that the connection broke. Creating over a database that
// exists says so.
enum class Moment { Working, Attaching, Creating };
[[noreturn]] void raise(const Firebird::FbException &e, const QString &context = QString(),
                        Moment moment = Moment::Working);

// Called (on the program's thread, once the command that met it is back in
// the event loop) each time the database refuses a write because the account
// signed in was removed or made inactive; the write itself throws AccountGone.
void onAccountGone(std::function<void()> handler);

// The row was changed by a transaction that committed while this one waited:
// a statement of its own may simply run again.
bool isUpdateConflict(const Firebird::FbException &e);

// The server cannot be reached, or the connection to it broke: the attachment
// is of no further use.
bool isConnectionLost(const Firebird::IStatus *status);

// The embedded engine must run in Classic mode from the root folder laid out
// beside the executables; this points the client library at it. Call before
// the first attachment. Throws AppError naming the file that is missing or
// unreadable, or a configuration that is not Classic mode.
void useRootBesideExecutable(const QString &executableDir);

// Timestamps read from the database become local QDateTimes. With TZ unset,
// glibc looks at /etc/localtime again for every conversion, which made that
// more than half the cost of listing tasks; naming the file once lets it
// keep the zone it read.
void cacheLocalTimeZone();

} // namespace fbclient
