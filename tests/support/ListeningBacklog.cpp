/*
 * Finds the backlog of the listening IPv4 TCP socket on a port by asking the kernel's socket
 * diagnosis over netlink. One dump request selects listeners. The replies are read until
 * NLMSG_DONE or an error message, and the entry whose source port matches is kept. It returns -1
 * when the netlink socket cannot be opened, the request is not sent whole, or no listener matches.
 */
#include "support/ListeningBacklog.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

// The netlink header directly followed by the diagnosis request, sent as one datagram.
struct DiagnosisRequest {
    nlmsghdr header;
    inet_diag_req_v2 request;
};

}  // namespace

// Asks the kernel's socket diagnosis (what `ss` reads) for listening IPv4
// TCP sockets; for one of them the write queue is its backlog.
int listeningBacklog(int port) {
    int channel = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (channel < 0) {
        return -1;
    }
    DiagnosisRequest ask{};
    ask.header.nlmsg_len = sizeof ask;
    ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    ask.request.sdiag_family = AF_INET;
    ask.request.sdiag_protocol = IPPROTO_TCP;
    // A state bitmask: only the TCP_LISTEN bit is set, so only listening sockets are reported.
    ask.request.idiag_states = 1u << TCP_LISTEN;
    int backlog = -1;
    if (::send(channel, &ask, sizeof ask, 0) == static_cast<ssize_t>(sizeof ask)) {
        // Aligned so the buffer can be read as nlmsghdr. A dump may need several recv calls, hence
        // the loop.
        alignas(nlmsghdr) char buffer[32 * 1024];
        bool done = false;
        while (!done) {
            ssize_t received = ::recv(channel, buffer, sizeof buffer, 0);
            if (received <= 0) {
                break;
            }
            auto* message = reinterpret_cast<nlmsghdr*>(buffer);
            // One datagram can hold several messages; NLMSG_OK and NLMSG_NEXT step through them
            // within the received length.
            for (int left = static_cast<int>(received); NLMSG_OK(message, left); message = NLMSG_NEXT(message, left)) {
                if (message->nlmsg_type == NLMSG_DONE || message->nlmsg_type == NLMSG_ERROR) {
                    done = true;
                    break;
                }
                const auto* socket = static_cast<const inet_diag_msg*>(NLMSG_DATA(message));
                // The port arrives in network byte order. If several entries match, the last one
                // wins.
                if (ntohs(socket->id.idiag_sport) == port) {
                    backlog = static_cast<int>(socket->idiag_wqueue);
                }
            }
        }
    }
    ::close(channel);
    return backlog;
}
