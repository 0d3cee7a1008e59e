#pragma once

#include <string>

// A TCP connection to a loopback port that sends exactly the bytes it is
// given, as a slow or hostile client would, and reads what comes back.
class RawConnection {
public:
    explicit RawConnection(int port);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // False once the other side has closed the connection.
    bool send(const std::string& bytes);
    // Everything until the other side closes (at most a minute of silence).
    std::string receiveAll();

private:
    int _socket = -1;
};
