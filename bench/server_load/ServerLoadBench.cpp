// The newsroom's memory under hostile loads, each against a bare baseline in
// the same run: a vela-newsroom process is started for each measurement, given
// the load, stopped, and its peak resident size read from the system. Loads:
//
//   chunked   one chunked upload to the tip desk far past the longest body
//   headers   GETs whose heads have a thousand lines of 8 KB
//   uploads   many tips of nearly the longest body sent at once
//
// Usage: bench_server_load [--newsroom PATH] [--scale N]
//   --newsroom  the program to measure (default: the one built beside this)
//   --scale     divides every size and count by N (1: the full loads; the
//               test command runs a small scale so that the bench keeps working)

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Options {
    std::string newsroom;
    int scale = 1;
};

// A vela-newsroom process on a free port with a data folder of its own.
class NewsroomProcess {
public:
    explicit NewsroomProcess(const std::string& program) {
        std::string pattern = (std::filesystem::temp_directory_path() / "vela-bench-data-XXXXXX").string();
        _data = ::mkdtemp(pattern.data()) ? pattern : std::string();
        int output[2];
        if (::pipe(output) != 0) {
            return;
        }
        _pid = ::fork();
        if (_pid == 0) {
            ::dup2(output[1], STDOUT_FILENO);
            ::close(output[0]);
            ::execl(program.c_str(), program.c_str(), "--port", "0", "--data", _data.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(output[1]);
        std::string line;
        char byte;
        while (::read(output[0], &byte, 1) == 1 && byte != '\n') {
            line += byte;
        }
        ::close(output[0]);
        std::size_t at = line.find("http://127.0.0.1:");
        _port = at == std::string::npos ? -1 : std::atoi(line.c_str() + at + 17);
    }

    int port() const { return _port; }

    // Stops it; its peak resident size in megabytes.
    double stopForPeak() {
        ::kill(_pid, SIGTERM);
        int status = 0;
        rusage usage{};
        ::wait4(_pid, &status, 0, &usage);
        std::filesystem::remove_all(_data);
        return static_cast<double>(usage.ru_maxrss) / 1024.0;
    }

private:
    std::string _data;
    pid_t _pid = -1;
    int _port = -1;
};

int connectTo(int port) {
    int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    timeval patience{120, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

bool sendAll(int socket, const char* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t sent = ::send(socket, bytes, size, MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

bool sendAll(int socket, const std::string& bytes) { return sendAll(socket, bytes.data(), bytes.size()); }

// The status of the answer, 0 when none came.
int statusOf(int socket) {
    std::string answer;
    char buffer[4096];
    ssize_t count;
    while (answer.find("\r\n") == std::string::npos && (count = ::recv(socket, buffer, sizeof buffer, 0)) > 0) {
        answer.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(socket);
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
}

void baseline(int port) {
    int socket = connectTo(port);
    sendAll(socket, "GET /_newsroom/requests HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    statusOf(socket);
}

// A chunked body sent until the newsroom stops taking it.
void chunkedUpload(int port, std::size_t megabytes) {
    int socket = connectTo(port);
    sendAll(socket,
            "POST /tips/upload HTTP/1.1\r\nHost: tips.vela.test\r\nTransfer-Encoding: chunked\r\n"
            "Content-Type: multipart/form-data; boundary=B\r\n\r\n");
    std::string chunk = "100000\r\n" + std::string(1024 * 1024, 'c') + "\r\n";
    for (std::size_t sent = 0; sent < megabytes && sendAll(socket, chunk); ++sent) {
    }
    sendAll(socket, "0\r\n\r\n");
    std::cerr << "  chunked: status " << statusOf(socket) << "\n";
}

void longHeads(int port, int requests, int lines) {
    // Just under the longest line httplib reads (8 KB), so that each line is taken.
    std::string line = "X-Filler: " + std::string(8000, 'h') + "\r\n";
    int refused = 0;
    for (int request = 0; request < requests; ++request) {
        int socket = connectTo(port);
        sendAll(socket, "GET / HTTP/1.1\r\nHost: m.vela.test\r\n");
        for (int sent = 0; sent < lines && sendAll(socket, line); ++sent) {
        }
        sendAll(socket, "\r\n");
        refused += statusOf(socket) == 400;
    }
    std::cerr << "  headers: " << refused << " of " << requests << " refused\n";
}

void parallelUploads(int port, int tips, std::size_t bytes) {
    const std::string head =
        "--B\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nKari\r\n"
        "--B\r\nContent-Disposition: form-data; name=\"app\"\r\n\r\nbench\r\n"
        "--B\r\nContent-Disposition: form-data; name=\"video\"; filename=\"v.mp4\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\n";
    const std::string tail = "\r\n--B--\r\n";
    const std::string block(64 * 1024, 'v');
    std::vector<std::thread> senders;
    std::vector<int> statuses(static_cast<std::size_t>(tips));
    for (int tip = 0; tip < tips; ++tip) {
        senders.emplace_back([&, tip] {
            int socket = connectTo(port);
            sendAll(socket,
                    "POST /tips/upload HTTP/1.1\r\nHost: tips.vela.test\r\nConnection: close\r\n"
                    "Content-Type: multipart/form-data; boundary=B\r\nContent-Length: " +
                        std::to_string(head.size() + bytes + tail.size()) + "\r\n\r\n" + head);
            for (std::size_t left = bytes; left > 0;) {
                std::size_t size = std::min(left, block.size());
                if (!sendAll(socket, block.data(), size)) {
                    break;
                }
                left -= size;
            }
            sendAll(socket, tail);
            statuses[static_cast<std::size_t>(tip)] = statusOf(socket);
        });
    }
    for (auto& sender : senders) {
        sender.join();
    }
    int kept = 0;
    for (int status : statuses) {
        kept += status == 200;
    }
    std::cerr << "  uploads: " << kept << " of " << tips << " kept\n";
}

std::string builtNewsroom() {
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    return (self.parent_path().parent_path() / "newsroom" / "vela-newsroom").string();
}

Options read(int argc, char** argv) {
    Options options{builtNewsroom()};
    for (int at = 1; at + 1 < argc; at += 2) {
        std::string name = argv[at];
        if (name == "--newsroom") {
            options.newsroom = argv[at + 1];
        } else if (name == "--scale") {
            options.scale = std::max(1, std::atoi(argv[at + 1]));
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    Options options = read(argc, argv);
    const int scale = options.scale;
    struct Load {
        std::string name;
        std::function<void(int port)> run;
    };
    const std::vector<Load> loads = {
        {"baseline (one GET)", baseline},
        {"chunked upload of " + std::to_string(300 / scale) + " MB",
         [&](int port) { chunkedUpload(port, 300 / scale); }},
        {std::to_string(50 / scale) + " GETs of " + std::to_string(1000 / scale) + " header lines of 8 KB",
         [&](int port) { longHeads(port, 50 / scale, 1000 / scale); }},
        {std::to_string(std::max(2, 40 / scale)) + " tips of " + std::to_string(31 / scale) + " MB at once",
         [&](int port) { parallelUploads(port, std::max(2, 40 / scale), 31u * 1024 * 1024 / scale); }},
    };
    std::printf("%-42s %12s %8s\n", "load", "peak RSS MB", "ratio");
    double base = 0;
    for (const auto& load : loads) {
        NewsroomProcess newsroom(options.newsroom);
        if (newsroom.port() <= 0) {
            std::cerr << "bench_server_load: " << options.newsroom << " did not start\n";
            return 1;
        }
        load.run(newsroom.port());
        double peak = newsroom.stopForPeak();
        if (base == 0) {
            base = peak;
        }
        std::printf("%-42s %12.1f %8.2f\n", load.name.c_str(), peak, peak / base);
        std::fflush(stdout);
    }
    return 0;
}
