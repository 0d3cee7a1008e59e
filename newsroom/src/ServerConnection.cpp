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
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "newsroom/src/OnDemandThreadPool.h"

namespace newsroom {

namespace {

using Clock = std::chrono::steady_clock;

int millisecondsUntil(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, std::numeric_limits<int>::max()));
}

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
// reads its lines a byte at a time). A request may take so many bytes and so
// much time from its first byte on; past either, reading it fails.
class SocketStream final : public httplib::Stream {
public:
    SocketStream(int socket, int stopSignal, const ServerConnection::Limits& limits)
        : _socket(socket), _stopSignal(stopSignal), _limits(limits) {}

    bool is_readable() const override {
        return _lineStart < _line.size() || hasBuffered() || waitForSocket(_socket, POLLIN, readWait(), _stopSignal);
    }
    bool is_writable() const override {
        return !_dropped && waitForSocket(_socket, POLLOUT, static_cast<int>(_limits.silence.count()));
    }

    ssize_t read(char* bytes, size_t size) override {
        if (_taken >= _allowed) {
            _overLimit = true;
            return -1;
        }
        ssize_t count = readWithinLimit(bytes, std::min(size, _allowed - _taken));
        if (count > 0) {
            _taken += static_cast<std::size_t>(count);
        }
        return count;
    }

    // A request's body may take this many bytes as they come (chunk lines included).
    void allowBody(std::size_t bytes) { _allowed = _taken + bytes; }
    // Whether the request took more bytes than it may: what is left of it
    // cannot be told from a next request.
    bool overLimit() const { return _overLimit; }
    void excuse(Clock::duration waited) { _deadline += waited; }

    // The next bytes read start a request. A web server takes everything
    // after the first "?" of the target as the query, further "?" included;
    // the request parser refuses a second "?", so it is handed the target
    // with those escaped, and the handlers get the target as it was sent.
    void expectRequestLine() {
        _deadline = Clock::now() + _limits.requestTime;
        _taken = 0;
        _allowed = _limits.largestHead;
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
    void closeAfterAnswer() { _closing = true; }
    bool closing() const { return _closing; }

private:
    static constexpr size_t longestRequestLine = 64 * 1024;

    ssize_t readWithinLimit(char* bytes, size_t size) {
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

    // The silence allowed, cut short by the request's deadline.
    int readWait() const { return std::min(static_cast<int>(_limits.silence.count()), millisecondsUntil(_deadline)); }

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
        int wait = readWait();
        if (wait <= 0 || !waitForSocket(_socket, POLLIN, wait, _stopSignal)) {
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
    const ServerConnection::Limits& _limits;
    Clock::time_point _deadline = Clock::now();
    std::size_t _taken = 0;    // bytes of this request read
    std::size_t _allowed = 0;  // bytes this request may take
    bool _overLimit = false;
    bool _dropped = false;
    bool _closing = false;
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

// A request of a method that carries no body may not bring a long one.
bool takesBody(const std::string& method) {
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
}

// httplib's own pool starts all its threads at once. When a connection
// arrives to find every thread taken, the connections that idle between
// requests are told to leave (`roomWanted` becomes readable).
class ConnectionThreads final : public httplib::TaskQueue {
public:
    ConnectionThreads(std::size_t most, int roomWanted) : _pool(most), _roomWanted(roomWanted) {}
    void enqueue(std::function<void()> connection) override {
        _pool.enqueue(std::move(connection));
        if (_pool.isFull()) {
            std::uint64_t one = 1;
            [[maybe_unused]] ssize_t written = ::write(_roomWanted, &one, sizeof one);
        }
    }
    void shutdown() override { _pool.shutdown(); }
    bool isFull() const { return _pool.isFull(); }

private:
    OnDemandThreadPool _pool;
    int _roomWanted;
};

class Server final : public httplib::Server {
public:
    explicit Server(const ServerConnection::Limits& limits)
        : _limits(limits),
          _stopSignal(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
          _roomWanted(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        new_task_queue = [this] {
            auto* threads = new ConnectionThreads(_limits.connections, _roomWanted);
            _threads = threads;
            return threads;
        };
        set_keep_alive_max_count(_limits.requestsPerConnection);
        set_payload_max_length(_limits.largestBody);
    }

    ~Server() override {
        for (int descriptor : {_stopSignal, _roomWanted}) {
            if (descriptor >= 0) {
                ::close(descriptor);
            }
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

    // httplib listens with a backlog of 5: a burst of connections past it is
    // dropped by the system, and each dropped client tries again a second later.
    void listenWithFullBacklog() {
        socket_t listening = svr_sock_;
        if (listening != INVALID_SOCKET) {
            ::listen(listening, SOMAXCONN);
        }
    }

private:
    bool process_and_close_socket(socket_t socket) override {
        // Headers and body go out in separate writes; without this the body
        // waits for the client's delayed acknowledgement on a kept-alive connection.
        int on = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        SocketStream stream(socket, _stopSignal, _limits);
        currentStream = &stream;
        bool answered = true;
        for (size_t left = keep_alive_max_count_; left > 0 && waitForRequest(stream); --left) {
            bool closed = false;
            stream.expectRequestLine();
            answered = process_request(stream, left == 1, closed, [this, &stream](httplib::Request& request) {
                stream.allowBody(takesBody(request.method) ? 2 * _limits.largestBody + _limits.largestHead
                                                           : _limits.largestHead);
                if (stream.sentTarget()) {
                    request.target = *stream.sentTarget();
                }
                holdMultipartContentType(request);
            });
            if (!answered || closed || stream.dropped() || stream.closing() || stream.overLimit()) {
                break;
            }
        }
        currentStream = nullptr;
        if (stream.closing() || stream.overLimit()) {
            lingerAfterAnswer(socket);
        }
        ::shutdown(socket, SHUT_RDWR);
        ::close(socket);
        return answered;
    }

    // A client still sending a refused body would lose the answer if the
    // connection closed on bytes it has not read: the answer is let go first,
    // and what arrives for a short while is read and dropped.
    void lingerAfterAnswer(socket_t socket) {
        ::shutdown(socket, SHUT_WR);
        Clock::time_point until = Clock::now() + std::min(_limits.silence, std::chrono::milliseconds(2000));
        std::size_t left = _limits.largestBody;
        char discarded[16 * 1024];
        while (left > 0 && waitForSocket(socket, POLLIN, millisecondsUntil(until), _stopSignal)) {
            ssize_t received = ::recv(socket, discarded, sizeof discarded, 0);
            if (received <= 0 && !(received < 0 && errno == EINTR)) {
                break;
            }
            left -= std::min(left, static_cast<std::size_t>(std::max<ssize_t>(received, 0)));
        }
    }

    // Waits for the next request on a connection, but not past the server's
    // stop, and not while a new connection waits for a thread.
    bool waitForRequest(const SocketStream& stream) {
        if (stream.hasBuffered()) {
            return true;
        }
        Clock::time_point until = Clock::now() + _limits.idle;
        while (svr_sock_ != INVALID_SOCKET) {
            pollfd descriptors[3] = {{stream.socket(), POLLIN, 0}, {_stopSignal, POLLIN, 0}, {_roomWanted, POLLIN, 0}};
            int ready = ::poll(descriptors, 3, millisecondsUntil(until));
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready <= 0 || descriptors[1].revents != 0) {
                return false;
            }
            if (descriptors[0].revents != 0) {
                return true;
            }
            ConnectionThreads* threads = _threads;
            if (threads && threads->isFull()) {
                return false;
            }
            std::uint64_t count = 0;  // a call for room already answered
            [[maybe_unused]] ssize_t drained = ::read(_roomWanted, &count, sizeof count);
        }
        return false;
    }

    const ServerConnection::Limits _limits;
    int _stopSignal;
    int _roomWanted;
    std::atomic<ConnectionThreads*> _threads{nullptr};
};

}  // namespace

std::unique_ptr<httplib::Server> ServerConnection::makeServer() { return makeServer(Limits{}); }

std::unique_ptr<httplib::Server> ServerConnection::makeServer(Limits limits) {
    return std::make_unique<Server>(limits);
}

int ServerConnection::bind(httplib::Server& server, const std::string& address, int port) {
    // httplib also sets SO_REUSEPORT, which lets a second server listen on the
    // same port and take some of the first one's connections.
    server.set_socket_options([](socket_t socket) {
        int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    int bound = port == 0 ? server.bind_to_any_port(address) : (server.bind_to_port(address, port) ? port : -1);
    if (bound <= 0) {
        return -1;
    }
    if (auto* ours = dynamic_cast<Server*>(&server)) {
        ours->listenWithFullBacklog();
    }
    return bound;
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

void ServerConnection::closeAfterAnswer() {
    if (currentStream) {
        currentStream->closeAfterAnswer();
    }
}

void ServerConnection::excuseWait(std::chrono::steady_clock::duration waited) {
    if (currentStream) {
        currentStream->excuse(waited);
    }
}

}  // namespace newsroom
