#pragma once

#include <set>

// The client library offers no timeout once a connection to a server is up:
// if the server's machine vanishes (switched off, cable pulled) a statement
// would wait for TCP to give up, a quarter of an hour later. The sockets an
// attachment opens are found among the process's descriptors and given a
// limit of their own: data the server has not acknowledged within it, or an
// idle connection whose probes go unanswered, ends the connection with an
// error the program reports.
namespace connectionsockets {

// The process's TCP sockets (descriptor numbers).
std::set<int> tcpSockets();

// Limits every TCP socket that is not in `before` to `seconds`.
void limitNew(const std::set<int> &before, int seconds);

} // namespace connectionsockets
