// The HTTP server under `kovelin-sim serve`, shaped so that no client can hold it: a request, once
// its first byte has come, must arrive whole within a fixed time; only so many connections are
// open at once; and each connection has a thread of its own, so that a few slow or idle clients
// never keep the page's own requests waiting behind them.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>

namespace kov::sim {

struct ConnectionLimits {
  // From a request's first byte to its last (head and body).
  std::chrono::milliseconds request{5000};
  // How long an open connection may wait for its next request.
  std::chrono::milliseconds idle{5000};
  // Bytes of one request, head and body: the library bounds each header line, not their number.
  size_t requestBytes = 256 * 1024;
  // Connections served at once; one more is closed unanswered.
  int connections = 64;
};

class BoundedHttpServer : public httplib::Server {
 public:
  explicit BoundedHttpServer(ConnectionLimits limits = {});

  // Binds host:port (0: any free port) with room for a burst of connections waiting to be
  // accepted; returns the port, or -1.
  int Bind(const std::string& host, int port);
  // Connections being served now.
  int OpenConnections() const { return open_; }

 private:
  bool process_and_close_socket(socket_t sock) override;

  ConnectionLimits limits_;
  std::atomic<int> open_{0};
};

}  // namespace kov::sim
