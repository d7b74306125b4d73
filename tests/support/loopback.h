#pragma once

#include <netinet/in.h>

// 127.0.0.1 at `port` (0: any free port), for sockets the tests open themselves.
inline sockaddr_in loopbackAddress(unsigned short port = 0)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}
