#include "PageServer.h"

#include <httplib.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

namespace kov::sim {
namespace {

std::string Error(const std::string& text) { return nlohmann::json{{"error", text}}.dump(); }

std::string CookieToken(const std::string& cookies, const std::string& name) {
  size_t at = 0;
  while ((at = cookies.find(name, at)) != std::string::npos) {
    if (at == 0 || cookies[at - 1] == ' ' || cookies[at - 1] == ';') {
      const size_t start = at + name.size();
      return cookies.substr(start, cookies.find(';', start) - start);
    }
    ++at;
  }
  return "";
}

// Compares without stopping at the first difference, so that timing tells nothing.
bool SameToken(const std::string& given, const std::string& token) {
  if (given.size() != token.size() || token.empty()) return false;
  unsigned char difference = 0;
  for (size_t i = 0; i < token.size(); ++i) {
    difference |= static_cast<unsigned char>(given[i] ^ token[i]);
  }
  return difference == 0;
}

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream out;
  out << file.rdbuf();
  text = out.str();
  return true;
}

}  // namespace

std::string NewPageToken() {
  std::random_device random;
  std::string token;
  static const char* kHex = "0123456789abcdef";
  for (int i = 0; i < 32; ++i) token += kHex[random() % 16];
  return token;
}

PageServer::PageServer(PageBackend& backend, std::string pageFolder, std::string token,
                       ConnectionLimits limits)
    : backend_(backend),
      pageFolder_(std::move(pageFolder)),
      token_(std::move(token)),
      server_(std::make_unique<BoundedHttpServer>(limits)) {
  auto& server = *server_;
  server.set_payload_max_length(64 * 1024);
  server.set_pre_routing_handler(
      [this](const httplib::Request& request, httplib::Response& response) {
        const std::string why = Refusal(request);
        if (why.empty()) return httplib::Server::HandlerResponse::Unhandled;
        response.status = 403;
        response.set_content(Error(why), "application/json");
        return httplib::Server::HandlerResponse::Handled;
      });
  // A handler that throws must not end the server: the request fails and the session goes on.
  server.set_exception_handler(
      [](const httplib::Request&, httplib::Response& response, std::exception_ptr thrown) {
        std::string what = "unknown";
        try {
          std::rethrow_exception(thrown);
        } catch (const std::exception& e) {
          what = e.what();
        } catch (...) {
        }
        response.status = 500;
        response.set_content(Error("the request failed: " + what), "application/json");
      });
  // A file of the page folder, never cached; when it cannot be read, `status` and `error`.
  const auto serve = [this](const std::string& name, const std::string& type, int status,
                            const std::string& error, httplib::Response& response) {
    std::string bytes;
    if (!ReadFile(pageFolder_ + "/" + name, bytes)) {
      response.status = status;
      response.set_content(Error(error), "application/json");
      return;
    }
    response.set_header("Cache-Control", "no-store");
    response.set_content(bytes, type);
  };
  const auto file = [serve](const std::string& name, const std::string& type) {
    return [serve, name, type](const httplib::Request&, httplib::Response& response) {
      serve(name, type, 500, "the page file " + name + " is missing", response);
    };
  };
  server.Get("/", [this, file](const httplib::Request& request, httplib::Response& response) {
    // The page's own files and requests carry the token in a cookie from here on.
    response.set_header("Set-Cookie",
                        CookieName() + token_ + "; Path=/; HttpOnly; SameSite=Strict");
    file("index.html", "text/html; charset=utf-8")(request, response);
  });
  server.Get("/page.js", file("page.js", "text/javascript; charset=utf-8"));
  server.Get("/page.css", file("page.css", "text/css; charset=utf-8"));
  // The pictures of forms, tab bar, message boxes and command bars. A name is letters, digits
  // and "_" only, so that no request reaches a file outside the pictures folder.
  server.Get(R"(/pictures/([A-Za-z0-9_]{1,64})\.png)",
             [serve](const httplib::Request& request, httplib::Response& response) {
               serve("pictures/" + request.matches[1].str() + ".png", "image/png", 404,
                     "no such picture", response);
             });
  server.Get("/api/state", [this](const httplib::Request&, httplib::Response& response) {
    response.set_header("Cache-Control", "no-store");
    response.set_content(backend_.State(), "application/json");
  });
  server.Get("/api/transcript", [this](const httplib::Request&, httplib::Response& response) {
    response.set_header("Content-Disposition", "attachment; filename=\"session.txt\"");
    response.set_content(backend_.Transcript(), "text/plain; charset=utf-8");
  });
  server.Post("/api/action", [this](const httplib::Request& request, httplib::Response& response) {
    const PageReply reply = backend_.Act(request.body);
    response.status = reply.status;
    response.set_content(reply.body, "application/json");
  });
  server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
    if (!response.body.empty()) return;
    response.set_content(
        Error(response.status == 404 ? "no such page or call" : "the request was refused"),
        "application/json");
  });
}

PageServer::~PageServer() { Stop(); }

std::string PageServer::CookieName() const {
  // Cookies are kept per host, not per port: each session's has a name of its own, so that two
  // sessions on one machine do not overwrite each other's.
  return "kovelin_token_" + std::to_string(port_.load()) + "=";
}

std::string PageServer::Refusal(const httplib::Request& request) const {
  const std::string port = std::to_string(port_.load());
  const std::string host = request.get_header_value("Host");
  if (host != "127.0.0.1:" + port && host != "localhost:" + port) {
    return "this session answers only at 127.0.0.1:" + port + " or localhost:" + port;
  }
  const std::string query = request.has_param("token") ? request.get_param_value("token") : "";
  const bool byHeader = SameToken(request.get_header_value("X-Kovelin-Token"), token_);
  const bool byAddress =
      SameToken(query, token_) ||
      SameToken(CookieToken(request.get_header_value("Cookie"), CookieName()), token_);
  if (!byHeader && !byAddress) return "this session needs the token of the address it printed";
  if (request.method == "GET" || request.method == "HEAD") return "";
  // A page of another origin can make the browser send the cookie, or a form can post to this
  // address with the token in it; only this page's own script sets the header, and JSON from
  // another origin needs a preflight this server never grants.
  const std::string origin = request.get_header_value("Origin");
  const bool sameOrigin =
      origin == "http://127.0.0.1:" + port || origin == "http://localhost:" + port;
  if (!origin.empty() && !sameOrigin) return "a page of another origin cannot act in this session";
  if (!byHeader && !sameOrigin) return "an action needs the token in the X-Kovelin-Token header";
  if (request.get_header_value("Content-Type").rfind("application/json", 0) != 0) {
    return "an action is sent as application/json";
  }
  return "";
}

int PageServer::Bind(int port) {
  const int bound = server_->Bind("127.0.0.1", port);
  if (bound > 0) port_.store(bound);
  return bound;
}

void PageServer::Serve() { server_->listen_after_bind(); }

void PageServer::Stop() { server_->stop(); }

}  // namespace kov::sim
