#include "app/browser/BoundedHTTPServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Set when the answer just written says "Connection: close": a request
// refused before its body was read leaves that body on the connection, where
// it cannot be taken for the next request. Each connection has its own thread.
thread_local bool answerClosesConnection = false;

int milliseconds(double seconds) { return static_cast<int>(seconds * 1000); }

// Whether the socket becomes ready for `events` within `timeout` milliseconds,
// while the server runs: a stopping server lets its connections go soon.
bool pollFor(int socket, short events, int timeout, const std::atomic<bool>& stopping) {
    constexpr int stepMilliseconds = 100;
    pollfd descriptor{socket, events, 0};
    for (int waited = 0; !stopping || waited == 0; waited += stepMilliseconds) {
        int step = std::clamp(timeout - waited, 0, stepMilliseconds);
        int ready = ::poll(&descriptor, 1, step);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready != 0 || step < stepMilliseconds) {
            return ready > 0;
        }
    }
    return false;
}

void addressOf(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& inet = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &inet.sin_addr, text, sizeof text);
        port = ntohs(inet.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& inet6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &inet6.sin6_addr, text, sizeof text);
        port = ntohs(inet6.sin6_port);
    }
    ip = text;
}

// A connection's socket as httplib reads and writes it, within the limits:
// reading a request ends at its deadline or once its head and body have
// taken more bytes than they may.
class BoundedStream : public httplib::Stream {
public:
    BoundedStream(int socket, const ConnectionLimits& limits, const std::atomic<bool>& stopping)
        : _socket(socket), _limits(limits), _stopping(stopping) {}

    // A new request begins to arrive.
    void startRequest() {
        _deadline = Clock::now() + std::chrono::milliseconds(milliseconds(_limits.requestSeconds));
        _bytesRead = 0;
        _headBytes = 0;
        _inHead = true;
    }
    // Its head has been read; what follows is its body.
    void startBody() { _inHead = false; }
    // Whether the request's head went past its limit: the rest of it cannot
    // be told from a next request.
    bool headTooLong() const { return _inHead && _headBytes >= _limits.largestHead; }

    // Whether bytes of a next request have arrived with the last one.
    bool hasBuffered() const { return _buffered < _received.size(); }

    bool is_readable() const override {
        return _buffered < _received.size() || pollFor(_socket, POLLIN, readTimeout(), _stopping);
    }
    bool is_writable() const override {
        return pollFor(_socket, POLLOUT, milliseconds(_limits.writeSeconds), _stopping);
    }

    // httplib reads a request's head a byte at a time: the bytes come from a
    // buffer filled a few kilobytes at a time.
    ssize_t read(char* bytes, size_t size) override {
        if (_inHead && _headBytes >= _limits.largestHead) {
            return -1;
        }
        if (_buffered == _received.size() && !fill()) {
            return -1;
        }
        size = std::min(size, _received.size() - _buffered);
        if (_inHead) {
            size = std::min(size, _limits.largestHead - _headBytes);
            _headBytes += size;
        }
        std::copy_n(_received.data() + _buffered, size, bytes);
        _buffered += size;
        return static_cast<ssize_t>(size);
    }

    ssize_t write(const char* bytes, size_t size) override {
        if (!is_writable()) {
            return -1;
        }
        ssize_t count = 0;
        do {
            count = ::send(_socket, bytes, size, MSG_NOSIGNAL);
        } while (count < 0 && errno == EINTR);
        return count;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getpeername(_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            addressOf(address, ip, port);
        }
    }

    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            addressOf(address, ip, port);
        }
    }

    socket_t socket() const override { return _socket; }

private:
    bool fill() {
        std::size_t budget = _limits.largestHead + _limits.largestBody;
        if (_bytesRead >= budget || !is_readable()) {
            return false;
        }
        _received.resize(std::min<std::size_t>(4096, budget - _bytesRead));
        _buffered = 0;
        ssize_t count = 0;
        do {
            count = ::recv(_socket, _received.data(), _received.size(), 0);
        } while (count < 0 && errno == EINTR);
        _received.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
        _bytesRead += _received.size();
        return count > 0;
    }

    int readTimeout() const {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(_deadline - Clock::now()).count();
        return static_cast<int>(std::min<long long>(left, milliseconds(_limits.readSeconds)));
    }

    int _socket;
    const ConnectionLimits& _limits;
    const std::atomic<bool>& _stopping;
    Clock::time_point _deadline = Clock::now();
    std::size_t _bytesRead = 0;
    std::size_t _headBytes = 0;  // of the request's head, handed to the parser
    bool _inHead = false;
    std::string _received;
    std::size_t _buffered = 0;  // how much of `_received` has been read
};

// Every connection on a thread of its own; shutting down waits for them all.
class ThreadPerConnection : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> connection) override {
        {
            std::lock_guard lock(_mutex);
            ++_running;
        }
        std::thread([this, connection = std::move(connection)] {
            connection();
            std::lock_guard lock(_mutex);
            --_running;
            _finished.notify_all();
        }).detach();
    }

    void shutdown() override {
        std::unique_lock lock(_mutex);
        _finished.wait(lock, [this] { return _running == 0; });
    }

private:
    std::mutex _mutex;
    std::condition_variable _finished;
    int _running = 0;
};

constexpr const char* busyAnswer =
    "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Type: application/json\r\n"
    "Content-Length: 41\r\n\r\n{\"error\": \"too many connections at once\"}";

}  // namespace

BoundedHTTPServer::BoundedHTTPServer(ConnectionLimits limits) : _limits(limits) {
    new_task_queue = [] { return new ThreadPerConnection(); };
    set_payload_max_length(_limits.largestBody);
    set_logger([](const httplib::Request&, const httplib::Response& response) {
        answerClosesConnection = response.get_header_value("Connection") == "close";
    });
}

BoundedHTTPServer::~BoundedHTTPServer() = default;

int BoundedHTTPServer::bindTo(const std::string& address, int port) {
    // httplib also sets SO_REUSEPORT, which lets a second server take some of
    // the first one's connections on the same port.
    set_socket_options([](socket_t socket) {
        int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    int bound = port == 0 ? bind_to_any_port(address) : (bind_to_port(address, port) ? port : -1);
    if (bound <= 0) {
        return -1;
    }
    // httplib's backlog of 5 drops connections the page opens at once; their
    // browsers try again a second later.
    socket_t listening = svr_sock_;
    ::listen(listening, SOMAXCONN);
    return bound;
}

void BoundedHTTPServer::stopServing() {
    _stopping = true;
    stop();
}

bool BoundedHTTPServer::process_and_close_socket(socket_t socket) {
    if (++_open > _limits.connections) {
        BoundedStream(socket, _limits, _stopping).write(busyAnswer, std::char_traits<char>::length(busyAnswer));
    } else {
        serve(socket);
    }
    --_open;
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
    return true;
}

// The client still sending what was refused would lose the answer if the
// connection closed on bytes it has not read: the answer is let go first, and
// what arrives for a moment is read and dropped.
void BoundedHTTPServer::lingerAfterRefusal(socket_t socket) {
    ::shutdown(socket, SHUT_WR);
    char discarded[16 * 1024];
    std::size_t left = _limits.largestHead + _limits.largestBody;
    while (left > 0 && pollFor(socket, POLLIN, milliseconds(std::min(_limits.readSeconds, 1.0)), _stopping)) {
        ssize_t count = ::recv(socket, discarded, sizeof discarded, 0);
        if (count <= 0) {
            break;
        }
        left -= std::min(left, static_cast<std::size_t>(count));
    }
}

void BoundedHTTPServer::serve(socket_t socket) {
    BoundedStream stream(socket, _limits, _stopping);
    // Each request begins with a wait for its first byte, as long as the connection may stay open without one.
    for (std::size_t left = keep_alive_max_count_;
         left > 0 && (stream.hasBuffered() || pollFor(socket, POLLIN, milliseconds(_limits.idleSeconds), _stopping));
         --left) {
        stream.startRequest();
        answerClosesConnection = false;
        bool closed = false;
        if (!process_request(stream, left == 1, closed, [&stream](httplib::Request&) { stream.startBody(); }) ||
            closed || answerClosesConnection) {
            break;
        }
        if (stream.headTooLong()) {
            lingerAfterRefusal(socket);
            break;
        }
    }
}
