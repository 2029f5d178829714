// The server under `serve`: clients that send a request slowly, or hold connections open, do not
// keep others from being served, and lose their connection in bounded time.
#include "BoundedHttpServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace kov {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class BoundedHttpServerTest : public ::testing::Test {
 protected:
  void Start(sim::ConnectionLimits limits) {
    server_ = std::make_unique<sim::BoundedHttpServer>(limits);
    server_->Get("/", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("served", "text/plain");
    });
    port_ = server_->Bind("127.0.0.1", 0);
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_->listen_after_bind(); });
  }
  void TearDown() override {
    for (const int sock : socks_) ::close(sock);
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
  }
  // A raw connection that has sent `text` and nothing more.
  int Open(const std::string& text) {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    Send(sock, text);
    socks_.push_back(sock);
    return sock;
  }
  static bool Send(int sock, const std::string& text) {
    return ::send(sock, text.data(), text.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(text.size());
  }
  // Whether the server has ended the connection (what it sent before, a refusal, is read past).
  static bool Ended(int sock) {
    char bytes[512];
    for (;;) {
      const ssize_t got = ::recv(sock, bytes, sizeof(bytes), MSG_DONTWAIT);
      if (got > 0) continue;
      return got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    }
  }
  // Waits up to 5 s for `done`.
  template <typename Done>
  static bool Eventually(Done done) {
    for (const auto until = Clock::now() + 5s; Clock::now() < until;) {
      if (done()) return true;
      std::this_thread::sleep_for(50ms);
    }
    return done();
  }
  bool Served() {
    httplib::Client client("127.0.0.1", port_);
    client.set_connection_timeout(2);
    client.set_read_timeout(2);
    const auto result = client.Get("/");
    return result && result->status == 200 && result->body == "served";
  }

  std::unique_ptr<sim::BoundedHttpServer> server_;
  int port_ = 0;
  std::thread thread_;
  std::vector<int> socks_;
};

TEST_F(BoundedHttpServerTest, ClientsSendingAHeaderNowAndThenAreCutOffWhileOthersAreServed) {
  Start({.request = 1000ms, .idle = 1000ms, .connections = 64});
  std::vector<int> slow;
  for (int i = 0; i < 40; ++i) slow.push_back(Open("GET / HTTP/1.1\r\nHost: x\r\n"));
  // A header line every 200 ms: each line comes well within any per-read timeout.
  std::vector<bool> closed(slow.size(), false);
  const auto until = Clock::now() + 4s;
  size_t left = slow.size();
  bool servedMeanwhile = false;
  for (int round = 0; left > 0 && Clock::now() < until; ++round) {
    for (size_t i = 0; i < slow.size(); ++i) {
      if (closed[i]) continue;
      if (Ended(slow[i]) || !Send(slow[i], "X-Slow-" + std::to_string(round) + ": 1\r\n")) {
        closed[i] = true;
        --left;
      }
    }
    if (round == 1) servedMeanwhile = Served();
    std::this_thread::sleep_for(200ms);
  }
  EXPECT_TRUE(servedMeanwhile);
  EXPECT_EQ(left, 0u) << "connections still open after twice their time for a request";
  EXPECT_TRUE(Served());
}

TEST_F(BoundedHttpServerTest, ConnectionsBeyondTheLimitAreClosedAndServedAgainOnceOthersEnd) {
  Start({.request = 5000ms, .idle = 800ms, .connections = 3});
  for (int i = 0; i < 3; ++i) Open("");
  ASSERT_TRUE(Eventually([&] { return server_->OpenConnections() == 3; }));
  EXPECT_FALSE(Served());
  // The idle ones end after their wait for a request; then there is room again.
  EXPECT_TRUE(Eventually([&] { return Served(); }));
}

TEST_F(BoundedHttpServerTest, ARequestOfMoreBytesThanItsLimitEndsItsConnection) {
  Start({.request = 20000ms, .requestBytes = 4096});
  std::string head = "GET / HTTP/1.1\r\nHost: x\r\n";
  for (int i = 0; i < 100; ++i)
    head += "X-Filler-" + std::to_string(i) + ": " + std::string(80, 'x') + "\r\n";
  const int sock = Open(head);
  EXPECT_TRUE(Eventually([&] { return Ended(sock); }));
  EXPECT_TRUE(Served());
}

TEST_F(BoundedHttpServerTest, AKeptAliveConnectionServesEachOfItsRequests) {
  Start({});
  httplib::Client client("127.0.0.1", port_);
  client.set_keep_alive(true);
  for (int i = 0; i < 8; ++i) {
    const auto result = client.Get("/");
    ASSERT_TRUE(result) << i;
    EXPECT_EQ(result->body, "served");
  }
  const auto missing = client.Get("/nothing-here");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
}

}  // namespace
}  // namespace kov
