#include "newsroom/src/ServerConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace newsroom {

namespace {

// Threads that serve connections; an idle kept-alive connection holds one.
constexpr size_t serverThreads = 32;
constexpr size_t requestsPerConnection = 100;
constexpr time_t keepAliveSeconds = 3;

bool waitForSocket(int socket, short events, int milliseconds) {
    pollfd descriptor{socket, events, 0};
    int ready;
    do {
        ready = ::poll(&descriptor, 1, milliseconds);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

void describeAddress(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

// One client connection, read through a small buffer (the request parser
// reads its lines a byte at a time).
class SocketStream final : public httplib::Stream {
public:
    SocketStream(int socket, time_t readTimeoutSeconds, time_t writeTimeoutSeconds)
        : _socket(socket),
          _readTimeout(static_cast<int>(readTimeoutSeconds * 1000)),
          _writeTimeout(static_cast<int>(writeTimeoutSeconds * 1000)) {}

    bool is_readable() const override { return hasBuffered() || waitForSocket(_socket, POLLIN, _readTimeout); }
    bool is_writable() const override { return !_dropped && waitForSocket(_socket, POLLOUT, _writeTimeout); }

    ssize_t read(char* bytes, size_t size) override {
        if (!hasBuffered() && !fillBuffer()) {
            return -1;
        }
        size_t count = std::min(size, _end - _start);
        std::memcpy(bytes, _buffer + _start, count);
        _start += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* bytes, size_t size) override {
        if (!is_writable()) {
            return -1;
        }
        ssize_t sent;
        do {
            sent = ::send(_socket, bytes, size, MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        return sent;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getpeername(_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            describeAddress(address, ip, port);
        }
    }

    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            describeAddress(address, ip, port);
        }
    }

    socket_t socket() const override { return _socket; }

    bool hasBuffered() const { return _start < _end; }
    void drop() { _dropped = true; }
    bool dropped() const { return _dropped; }

private:
    bool fillBuffer() {
        if (!waitForSocket(_socket, POLLIN, _readTimeout)) {
            return false;
        }
        ssize_t received;
        do {
            received = ::recv(_socket, _buffer, sizeof _buffer, 0);
        } while (received < 0 && errno == EINTR);
        if (received <= 0) {
            return false;
        }
        _start = 0;
        _end = static_cast<size_t>(received);
        return true;
    }

    int _socket;
    int _readTimeout;
    int _writeTimeout;
    bool _dropped = false;
    char _buffer[16 * 1024];
    size_t _start = 0;
    size_t _end = 0;
};

thread_local SocketStream* currentStream = nullptr;

class Server final : public httplib::Server {
public:
    Server() {
        new_task_queue = [] { return new httplib::ThreadPool(serverThreads); };
        set_keep_alive_max_count(requestsPerConnection);
        set_keep_alive_timeout(keepAliveSeconds);
    }

private:
    bool process_and_close_socket(socket_t socket) override {
        // Headers and body go out in separate writes; without this the body
        // waits for the client's delayed acknowledgement on a kept-alive connection.
        int on = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        SocketStream stream(socket, read_timeout_sec_, write_timeout_sec_);
        currentStream = &stream;
        bool answered = true;
        for (size_t left = keep_alive_max_count_; left > 0 && waitForRequest(stream); --left) {
            bool closed = false;
            answered = process_request(stream, left == 1, closed, nullptr);
            if (!answered || closed || stream.dropped()) {
                break;
            }
        }
        currentStream = nullptr;
        ::shutdown(socket, SHUT_RDWR);
        ::close(socket);
        return answered;
    }

    // Waits for the next request on a kept-alive connection, but not past
    // the server's stop.
    bool waitForRequest(const SocketStream& stream) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
        while (svr_sock_ != INVALID_SOCKET) {
            if (stream.hasBuffered() || waitForSocket(stream.socket(), POLLIN, 50)) {
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
        }
        return false;
    }
};

}  // namespace

std::unique_ptr<httplib::Server> ServerConnection::makeServer() { return std::make_unique<Server>(); }

void ServerConnection::dropCurrent() {
    if (currentStream) {
        currentStream->drop();
    }
}

}  // namespace newsroom
