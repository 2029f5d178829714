// The calls the add-in makes into the items of the stand-in's automation objects, as a mail
// client would count them: every call crosses into the host, and the host opens the item for
// each one it cannot answer from a cache.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "FakeAutomation.h"

namespace kov::wintest {

class HostCalls {
 public:
  // Calls by kind of object called: "Items.Item" (an item handed out by a folder's Items),
  // "Items" (any other call on the collection), "Item" (a call on an item) and "Item part" (a
  // call on what an item handed out: its links, its ItemProperties, one property).
  int64_t Of(const std::string& kind) const {
    const auto found = byKind_.find(kind);
    return found == byKind_.end() ? 0 : found->second;
  }
  // The time spent inside the counted calls: the host's share of an analysis.
  double HostSeconds() const { return std::chrono::duration<double>(inHost_).count(); }
  // What the add-in last gave Items.SetColumns.
  const std::string& Columns() const { return columns_; }
  void SetColumns(const std::string& columns) { columns_ = columns; }
  void Clear() {
    // The counters stay where the faces' members point to them.
    for (auto& [kind, count] : byKind_) count = 0;
    inHost_ = {};
    columns_.clear();
  }

  // Counts every call on `face` as `kind` (member `member` as `memberKind` where given), and
  // every call on an object one of them hands out (made for that call, never one of the
  // stand-in's host objects) as `partKind` where given.
  void Count(FakeAutomation& face, const std::string& kind, const char* partKind = nullptr,
             const std::string& member = "", const std::string& memberKind = "") {
    // A list hands out the same records again; each is counted once over. The mark is a name no
    // caller can ask for.
    if (face.methods.count(kCounted) != 0) return;
    // A value property is read through a method, so that its reads are counted too.
    for (auto& [name, value] : face.properties) {
      face.methods[name] = [value](std::vector<win32::AutoValue>&) { return value; };
    }
    face.properties.clear();
    for (auto& [name, method] : face.methods) {
      int64_t& counter = byKind_[name == member ? memberKind : kind];
      method = [this, &counter, partKind, inner = method](std::vector<win32::AutoValue>& args) {
        ++counter;
        const auto start = std::chrono::steady_clock::now();
        win32::AutoValue answer = inner(args);
        inHost_ += std::chrono::steady_clock::now() - start;
        if (partKind != nullptr && answer.GetKind() == win32::AutoValue::Kind::Object &&
            !answer.AsObject().IsNothing()) {
          Count(FakeAutomation::Of(answer.AsObject()), partKind, partKind);
        }
        return answer;
      };
    }
    face.methods[kCounted] = [](std::vector<win32::AutoValue>&) { return win32::AutoValue(); };
    if (face.anyProperty) {
      face.anyProperty = [this, &counter = byKind_[kind],
                          inner = face.anyProperty](const std::string& name) {
        ++counter;
        const auto start = std::chrono::steady_clock::now();
        win32::AutoValue answer = inner(name);
        inHost_ += std::chrono::steady_clock::now() - start;
        return answer;
      };
    }
  }

 private:
  static constexpr const char* kCounted = " counted";
  std::map<std::string, int64_t> byKind_;
  std::chrono::steady_clock::duration inHost_{};
  std::string columns_;
};

}  // namespace kov::wintest
