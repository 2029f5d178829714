#include "BoundedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace kov::sim {
namespace {

using Clock = std::chrono::steady_clock;

// A thread for each connection. The server's loop calls shutdown once it stops accepting, and
// waits there until every connection's thread has ended; the count outlives the queue, because a
// thread that has just counted itself out may still be leaving.
class ThreadPerConnection : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override {
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      ++state_->running;
    }
    try {
      std::thread([state = state_, fn] {
        fn();
        std::lock_guard<std::mutex> lock(state->mutex);
        if (--state->running == 0) state->ended.notify_all();
      }).detach();
    } catch (const std::system_error&) {
      // No thread to be had: the connection is served here, holding the loop no longer than a
      // request may take.
      fn();
      std::lock_guard<std::mutex> lock(state_->mutex);
      --state_->running;
    }
  }
  void shutdown() override {
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->ended.wait(lock, [&] { return state_->running == 0; });
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

int MillisecondsUntil(Clock::time_point when) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now());
  return static_cast<int>(std::clamp<long long>(left.count(), 0, 60'000));
}

bool Await(int sock, short event, Clock::time_point until) {
  pollfd watched{sock, event, 0};
  for (;;) {
    const int ready = ::poll(&watched, 1, MillisecondsUntil(until));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

void AddressOf(int sock, bool peer, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof(address);
  const int got = peer ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length)
                       : ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
  if (got != 0) return;
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
    ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof(text));
    port = ntohs(v4->sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
    ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof(text));
    port = ntohs(v6->sin6_port);
  }
  ip = text;
}

// A connection's bytes with a deadline for each request: reading past it fails, and the server
// closes the connection.
class DeadlineStream : public httplib::Stream {
 public:
  DeadlineStream(int sock, const ConnectionLimits& limits) : sock_(sock), limits_(limits) {}

  // Whether a request ran out of its time or its bytes: the server may still answer it (400),
  // but the connection ends, or its next bytes would have a new time of their own.
  bool Late() const { return late_; }

  // Waits for the next request's first byte; its time starts then.
  bool NextRequest() {
    if (start_ == end_ && !Await(sock_, POLLIN, Clock::now() + limits_.idle)) return false;
    deadline_ = Clock::now() + limits_.request;
    taken_ = 0;
    return true;
  }

  bool is_readable() const override { return start_ < end_ || Await(sock_, POLLIN, deadline_); }
  bool is_writable() const override {
    return Await(sock_, POLLOUT, Clock::now() + limits_.request);
  }

  ssize_t read(char* ptr, size_t size) override {
    if (start_ == end_) {
      if (Clock::now() >= deadline_ || !Await(sock_, POLLIN, deadline_)) {
        late_ = true;
        return -1;
      }
      const ssize_t got = ::recv(sock_, buffer_, sizeof(buffer_), 0);
      if (got <= 0) return got;
      start_ = 0;
      end_ = static_cast<size_t>(got);
    }
    const size_t taken = std::min(size, end_ - start_);
    if (taken_ + taken > limits_.requestBytes) {
      late_ = true;  // as one that takes too long: the connection ends
      return -1;
    }
    taken_ += taken;
    std::memcpy(ptr, buffer_ + start_, taken);
    start_ += taken;
    return static_cast<ssize_t>(taken);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    return ::send(sock_, ptr, size, MSG_NOSIGNAL);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    AddressOf(sock_, true, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    AddressOf(sock_, false, ip, port);
  }
  socket_t socket() const override { return sock_; }

 private:
  int sock_;
  const ConnectionLimits& limits_;
  Clock::time_point deadline_ = Clock::now();
  char buffer_[4096];
  size_t start_ = 0;
  size_t end_ = 0;
  size_t taken_ = 0;  // of the request being read
  bool late_ = false;
};

}  // namespace

BoundedHttpServer::BoundedHttpServer(ConnectionLimits limits) : limits_(limits) {
  new_task_queue = [] { return new ThreadPerConnection; };
}

int BoundedHttpServer::Bind(const std::string& host, int port) {
  const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
  // The library listens with a queue of 5: a burst of connections beyond it would wait seconds
  // for the kernel's retries. Listening again only lengthens the queue.
  if (bound > 0) ::listen(svr_sock_, SOMAXCONN);
  return bound;
}

bool BoundedHttpServer::process_and_close_socket(socket_t sock) {
  bool served = false;
  if (open_.fetch_add(1) < limits_.connections) {
    DeadlineStream stream(sock, limits_);
    for (size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
      if (!stream.NextRequest()) break;
      bool closed = false;
      served = process_request(stream, left == 1, closed, nullptr);
      if (!served || closed || stream.Late()) break;
    }
  }
  --open_;
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return served;
}

}  // namespace kov::sim
