#include "newsroom/src/ServerConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "newsroom/src/OnDemandThreadPool.h"

namespace newsroom {

namespace {

// Threads that serve connections; an idle kept-alive connection holds one.
constexpr size_t serverThreads = 32;
constexpr size_t requestsPerConnection = 100;

// Whether the socket is ready; false when the time is up or the server's stop
// signal (readable once the server stops) came first.
bool waitForSocket(int socket, short events, int milliseconds, int stopSignal = -1) {
    pollfd descriptors[2] = {{socket, events, 0}, {stopSignal, POLLIN, 0}};
    int ready;
    do {
        ready = ::poll(descriptors, stopSignal < 0 ? 1 : 2, milliseconds);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && descriptors[1].revents == 0 && descriptors[0].revents != 0;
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
    SocketStream(int socket, int stopSignal, time_t readTimeoutSeconds, time_t writeTimeoutSeconds)
        : _socket(socket),
          _stopSignal(stopSignal),
          _readTimeout(static_cast<int>(readTimeoutSeconds * 1000)),
          _writeTimeout(static_cast<int>(writeTimeoutSeconds * 1000)) {}

    bool is_readable() const override {
        return _lineStart < _line.size() || hasBuffered() || waitForSocket(_socket, POLLIN, _readTimeout, _stopSignal);
    }
    bool is_writable() const override { return !_dropped && waitForSocket(_socket, POLLOUT, _writeTimeout); }

    ssize_t read(char* bytes, size_t size) override {
        if (_expectingRequestLine) {
            _expectingRequestLine = false;
            takeRequestLine();
        }
        if (_lineStart < _line.size()) {
            size_t count = std::min(size, _line.size() - _lineStart);
            std::memcpy(bytes, _line.data() + _lineStart, count);
            _lineStart += count;
            return static_cast<ssize_t>(count);
        }
        if (!hasBuffered() && !fillBuffer()) {
            return -1;
        }
        size_t count = std::min(size, _end - _start);
        std::memcpy(bytes, _buffer + _start, count);
        _start += count;
        return static_cast<ssize_t>(count);
    }

    // The next bytes read start a request. A web server takes everything
    // after the first "?" of the target as the query, further "?" included;
    // the request parser refuses a second "?", so it is handed the target
    // with those escaped, and the handlers get the target as it was sent.
    void expectRequestLine() {
        _expectingRequestLine = true;
        _line.clear();
        _lineStart = 0;
        _sentTarget.reset();
    }

    const std::optional<std::string>& sentTarget() const { return _sentTarget; }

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
    static constexpr size_t longestRequestLine = 64 * 1024;

    void takeRequestLine() {
        while (_line.size() < longestRequestLine && (hasBuffered() || fillBuffer())) {
            char byte = _buffer[_start++];
            _line.push_back(byte);
            if (byte == '\n') {
                break;
            }
        }
        escapeLaterQuestionMarks();
    }

    // "GET /sok?q=ferje?wf=iphoneApp HTTP/1.1" → "GET /sok?q=ferje%3Fwf=iphoneApp HTTP/1.1"
    void escapeLaterQuestionMarks() {
        size_t targetStart = _line.find(' ');
        size_t targetEnd = _line.rfind(' ');
        if (targetStart == std::string::npos || targetEnd <= targetStart) {
            return;
        }
        ++targetStart;
        std::string target = _line.substr(targetStart, targetEnd - targetStart);
        size_t firstQuestion = target.find('?');
        if (firstQuestion == std::string::npos || target.find('?', firstQuestion + 1) == std::string::npos) {
            return;
        }
        std::string escaped = target.substr(0, firstQuestion + 1);
        for (size_t i = firstQuestion + 1; i < target.size(); ++i) {
            escaped += target[i] == '?' ? std::string("%3F") : std::string(1, target[i]);
        }
        _line.replace(targetStart, target.size(), escaped);
        _sentTarget = target;
    }

    bool fillBuffer() {
        if (!waitForSocket(_socket, POLLIN, _readTimeout, _stopSignal)) {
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
    int _stopSignal;
    int _readTimeout;
    int _writeTimeout;
    bool _dropped = false;
    char _buffer[16 * 1024];
    size_t _start = 0;
    size_t _end = 0;
    bool _expectingRequestLine = false;
    std::string _line;  // the request line, as the parser is to read it
    size_t _lineStart = 0;
    std::optional<std::string> _sentTarget;
};

thread_local SocketStream* currentStream = nullptr;

// httplib would take a multipart body apart itself (and refuse one it cannot
// read before any handler sees it); under another name the body stays whole.
void holdMultipartContentType(httplib::Request& request) {
    std::string type = request.get_header_value("Content-Type");
    if (type.rfind("multipart/", 0) != 0 && type.rfind("Multipart/", 0) != 0) {
        return;
    }
    request.headers.erase("Content-Type");
    request.headers.emplace(ServerConnection::heldContentTypeHeader, type);
}

// httplib's own pool starts all its threads at once.
class ConnectionThreads final : public httplib::TaskQueue {
public:
    explicit ConnectionThreads(std::size_t most) : _pool(most) {}
    void enqueue(std::function<void()> connection) override { _pool.enqueue(std::move(connection)); }
    void shutdown() override { _pool.shutdown(); }

private:
    OnDemandThreadPool _pool;
};

class Server final : public httplib::Server {
public:
    explicit Server(std::chrono::seconds keepAlive) : _stopSignal(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        new_task_queue = [] { return new ConnectionThreads(serverThreads); };
        set_keep_alive_max_count(requestsPerConnection);
        set_keep_alive_timeout(static_cast<time_t>(keepAlive.count()));
        set_payload_max_length(ServerConnection::longestBody);
    }

    ~Server() override {
        if (_stopSignal >= 0) {
            ::close(_stopSignal);
        }
    }

    // The signal stays readable from now on, so every wait ends at once.
    void stopNow() {
        if (_stopSignal >= 0) {
            std::uint64_t one = 1;
            [[maybe_unused]] ssize_t written = ::write(_stopSignal, &one, sizeof one);
        }
        stop();
    }

private:
    bool process_and_close_socket(socket_t socket) override {
        // Headers and body go out in separate writes; without this the body
        // waits for the client's delayed acknowledgement on a kept-alive connection.
        int on = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        SocketStream stream(socket, _stopSignal, read_timeout_sec_, write_timeout_sec_);
        currentStream = &stream;
        bool answered = true;
        for (size_t left = keep_alive_max_count_; left > 0 && waitForRequest(stream); --left) {
            bool closed = false;
            stream.expectRequestLine();
            answered = process_request(stream, left == 1, closed, [&stream](httplib::Request& request) {
                if (stream.sentTarget()) {
                    request.target = *stream.sentTarget();
                }
                holdMultipartContentType(request);
            });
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
        if (stream.hasBuffered()) {
            return true;
        }
        int milliseconds = static_cast<int>(keep_alive_timeout_sec_ * 1000);
        return svr_sock_ != INVALID_SOCKET && waitForSocket(stream.socket(), POLLIN, milliseconds, _stopSignal);
    }

    int _stopSignal;
};

}  // namespace

std::unique_ptr<httplib::Server> ServerConnection::makeServer(std::chrono::seconds keepAlive) {
    return std::make_unique<Server>(keepAlive);
}

void ServerConnection::stop(httplib::Server& server) {
    if (auto* ours = dynamic_cast<Server*>(&server)) {
        ours->stopNow();
    } else {
        server.stop();
    }
}

void ServerConnection::dropCurrent() {
    if (currentStream) {
        currentStream->drop();
    }
}

}  // namespace newsroom
