#include "support/RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

RawConnection::RawConnection(int port) {
    _socket = ::socket(AF_INET, SOCK_STREAM, 0);
    // The receive timeout is what bounds receiveAll when the peer goes silent without closing.
    timeval silence{60, 0};
    ::setsockopt(_socket, SOL_SOCKET, SO_RCVTIMEO, &silence, sizeof silence);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(_socket);
        _socket = -1;
    }
}

RawConnection::~RawConnection() {
    if (_socket >= 0) {
        ::close(_socket);
    }
}

bool RawConnection::send(const std::string& bytes) {
    // MSG_NOSIGNAL makes writing to a closed peer return an error instead of raising SIGPIPE. A
    // short write also counts as failure.
    return _socket >= 0 &&
           ::send(_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

std::string RawConnection::receiveAll() {
    std::string received;
    char buffer[4096];
    ssize_t count = 0;
    // The loop ends when recv returns 0 (peer closed) or -1 (error or timeout). Whatever arrived
    // before that is returned.
    while (_socket >= 0 && (count = ::recv(_socket, buffer, sizeof buffer, 0)) > 0) {
        received.append(buffer, static_cast<std::size_t>(count));
    }
    return received;
}
