#include "PageServer.h"

#include <httplib.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

namespace kov::sim {
namespace {

constexpr const char* kCookie = "kovelin_token=";

std::string Error(const std::string& text) { return nlohmann::json{{"error", text}}.dump(); }

std::string CookieToken(const std::string& cookies) {
  size_t at = 0;
  while ((at = cookies.find(kCookie, at)) != std::string::npos) {
    if (at == 0 || cookies[at - 1] == ' ' || cookies[at - 1] == ';') {
      const size_t start = at + std::char_traits<char>::length(kCookie);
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

PageServer::PageServer(PageBackend& backend, std::string pageFolder, std::string token)
    : backend_(backend),
      pageFolder_(std::move(pageFolder)),
      token_(std::move(token)),
      server_(std::make_unique<httplib::Server>()) {
  auto& server = *server_;
  server.set_payload_max_length(64 * 1024);
  server.set_pre_routing_handler([this](const httplib::Request& request,
                                        httplib::Response& response) {
    const std::string query = request.has_param("token") ? request.get_param_value("token") : "";
    if (Authorized(query, request.get_header_value("X-Kovelin-Token"),
                   CookieToken(request.get_header_value("Cookie")))) {
      return httplib::Server::HandlerResponse::Unhandled;
    }
    response.status = 403;
    response.set_content(Error("this session needs the token of the address it printed"),
                         "application/json");
    return httplib::Server::HandlerResponse::Handled;
  });
  const auto file = [this](const std::string& name, const std::string& type) {
    return [this, name, type](const httplib::Request&, httplib::Response& response) {
      std::string text;
      if (!ReadFile(pageFolder_ + "/" + name, text)) {
        response.status = 500;
        response.set_content(Error("the page file " + name + " is missing"), "application/json");
        return;
      }
      response.set_header("Cache-Control", "no-store");
      response.set_content(text, type);
    };
  };
  server.Get("/", [this, file](const httplib::Request& request, httplib::Response& response) {
    // The page's own files and requests carry the token in a cookie from here on.
    response.set_header("Set-Cookie",
                        std::string(kCookie) + token_ + "; Path=/; HttpOnly; SameSite=Strict");
    file("index.html", "text/html; charset=utf-8")(request, response);
  });
  server.Get("/page.js", file("page.js", "text/javascript; charset=utf-8"));
  server.Get("/page.css", file("page.css", "text/css; charset=utf-8"));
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

bool PageServer::Authorized(const std::string& query, const std::string& header,
                            const std::string& cookie) const {
  return SameToken(query, token_) || SameToken(header, token_) || SameToken(cookie, token_);
}

int PageServer::Bind(int port) {
  if (port == 0) return server_->bind_to_any_port("127.0.0.1");
  return server_->bind_to_port("127.0.0.1", port) ? port : -1;
}

void PageServer::Serve() { server_->listen_after_bind(); }

void PageServer::Stop() { server_->stop(); }

}  // namespace kov::sim
