#pragma once

// The backlog the system gives the TCP socket listening on a loopback port,
// as `ss -ltn` shows it (its Send-Q); -1 when no socket listens there.
int listeningBacklog(int port);
