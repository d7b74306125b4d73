/*
 * Finds the process's IPv4 and IPv6 stream sockets by listing /proc/self/fd, and gives the ones
 * opened after a snapshot a user timeout and keepalive probing. A caller takes tcpSockets before
 * an attachment connects and hands that set to limitNew afterwards, so only the sockets that
 * appeared in between are changed.
 */
#include "storage/connectionsockets.h"

#include <cstdlib>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace connectionsockets {

namespace {

bool isTcp(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode))
        return false;
    int domain = 0, type = 0;
    socklen_t length = sizeof domain;
    if (::getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &length) != 0)
        return false;
    length = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0)
        return false;
    return (domain == AF_INET || domain == AF_INET6) && type == SOCK_STREAM;
}

void set(int fd, int level, int option, int value)
{
    ::setsockopt(fd, level, option, &value, sizeof value);
}

} // namespace

std::set<int> tcpSockets()
{
    std::set<int> result;
    DIR *dir = ::opendir("/proc/self/fd");
    if (!dir)
        return result;
    // The directory's own descriptor shows up in the listing and is skipped; names that are not
    // all digits, such as . and .., fail the end-of-number test.
    const int own = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && fd != own && isTcp(int(fd)))
            result.insert(int(fd));
    }
    ::closedir(dir);
    return result;
}

void limitNew(const std::set<int> &before, int seconds)
{
    // Example: 30 seconds gives a 30000 ms user timeout, and probes after 30 s idle, every 10 s,
    // three times; at 3 seconds or less probes come every second.
    for (const int fd : tcpSockets()) {
        if (before.count(fd))
            continue;
        set(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, seconds * 1000);
        set(fd, SOL_SOCKET, SO_KEEPALIVE, 1);
        set(fd, IPPROTO_TCP, TCP_KEEPIDLE, seconds);
        set(fd, IPPROTO_TCP, TCP_KEEPINTVL, seconds > 3 ? seconds / 3 : 1);
        set(fd, IPPROTO_TCP, TCP_KEEPCNT, 3);
    }
}

} // namespace connectionsockets
