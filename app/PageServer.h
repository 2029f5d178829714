// The HTTP side of `kovelin-sim serve`: serves the page and its API on 127.0.0.1 only. Every
// request must carry the session's token (in the query as ?token=, in the X-Kovelin-Token
// header, or in the cookie the page's first request sets), so that another user of the machine
// cannot drive the session; without it the answer is 403. Only requests addressed to 127.0.0.1 or
// localhost at its port are served, so that a page of another site whose name has been pointed at
// this machine cannot use the browser's cookie. The server's threads never touch the
// simulated desktop: they hand actions to the backend, which runs them on its own thread.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "BoundedHttpServer.h"

namespace kov::sim {

struct PageReply {
  int status = 200;
  std::string body;  // JSON
};

// What the server serves; its methods are called from the server's threads.
class PageBackend {
 public:
  virtual ~PageBackend() = default;
  // An action of the page ({"command": …, "args": […]}), already parsed.
  virtual PageReply Act(const std::string& actionJson) = 0;
  // The state the page draws, as JSON.
  virtual std::string State() = 0;
  // The script lines of the session so far.
  virtual std::string Transcript() = 0;
};

class PageServer {
 public:
  // `pageFolder` holds index.html, page.css and page.js, and the pictures in pictures/NAME.png.
  PageServer(PageBackend& backend, std::string pageFolder, std::string token,
             ConnectionLimits limits = {});
  ~PageServer();
  PageServer(const PageServer&) = delete;
  PageServer& operator=(const PageServer&) = delete;

  const std::string& Token() const { return token_; }
  // Binds 127.0.0.1:port (0: any free port); returns the port, or -1 when it cannot bind.
  int Bind(int port);
  // Serves until Stop; call on a thread of its own.
  void Serve();
  void Stop();

 private:
  // Why the request is refused; empty when it is served.
  std::string Refusal(const httplib::Request& request) const;
  // "name=" of this session's cookie.
  std::string CookieName() const;

  PageBackend& backend_;
  std::string pageFolder_;
  std::string token_;
  std::atomic<int> port_{0};
  std::unique_ptr<BoundedHttpServer> server_;
};

// 32 hexadecimal digits from the system's random source.
std::string NewPageToken();

}  // namespace kov::sim
