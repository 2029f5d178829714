/*
 * Keeps a registry in memory as a RegTree, loaded at construction from text that ParseRegFile
 * reads and written back as text from FormatRegFile. Open hands out numeric handles that each hold
 * a root handle, the path of key names below it and the access asked for. Every call resolves its
 * handle again through Node, walking that path from the root, so a handle whose key was deleted
 * yields kErrorKeyDeleted. Each change clones the tree first; Persist then writes the file and, if
 * writing fails, puts the clone back so memory and file agree.
 */
#include "windows/RegFileRegistry.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "base/TextFile.h"
#include "windows/RegFile.h"

namespace kov::substitute {

using namespace kov::os;

namespace {

// The three predefined root handles listed in kRegRoots; they need no Open, and CloseKey accepts
// them without doing anything.
bool IsRoot(RegKey key) { return key >= 0x80000000u && key <= 0x80000002u; }

}  // namespace

RegFileRegistry::RegFileRegistry(std::string path, bool saveOnChange)
    : path_(std::move(path)), saveOnChange_(saveOnChange) {
  // An empty path keeps the registry in memory only. A missing file starts an empty tree, but a
  // file that exists and cannot be opened throws.
  if (path_.empty()) return;
  const auto fsPath = FsPath(path_);
  std::error_code ec;
  if (!std::filesystem::exists(fsPath, ec)) return;
  std::ifstream in(fsPath, std::ios::binary);
  if (!in) throw RegFileError(path_, 0, "the file cannot be read");
  // The whole file is read as raw bytes before parsing.
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  tree_ = ParseRegFile(text, path_);
}

std::string RegFileRegistry::Export() const { return FormatRegFile(tree_); }

std::string RegFileRegistry::ExportKey(const std::string& fullPath) const {
  // An empty path exports the whole tree.
  if (fullPath.empty()) return Export();
  return FormatRegKey(tree_, fullPath);
}

void RegFileRegistry::Save() {
  // Unlike Persist, this writes even when saveOnChange_ is off, and it throws instead of returning
  // an error code.
  if (!path_.empty() && !WriteFile()) throw RegFileError(path_, 0, "the file cannot be written");
}

const RegFileRegistry::Handle* RegFileRegistry::HandleOf(RegKey key) const {
  // Root handles have an empty path and full access; the array is static so the returned pointer
  // stays valid after the call.
  static const Handle roots[3] = {{0x80000000u, {}, kKeyAllAccess},
                                  {0x80000001u, {}, kKeyAllAccess},
                                  {0x80000002u, {}, kKeyAllAccess}};
  // For example, 0x80000001 gives roots[1].
  if (IsRoot(key)) return &roots[key - 0x80000000u];
  const auto it = handles_.find(key);
  return it == handles_.end() ? nullptr : &it->second;
}

RegNode* RegFileRegistry::Node(RegKey key, int32_t* error) {
  const Handle* handle = HandleOf(key);
  if (handle == nullptr) {
    *error = kErrorInvalidHandle;
    return nullptr;
  }
  // handle->root is one of the three root handles, since every handle Open makes copies its
  // parent's root.
  RegNode* node = tree_.Root(handle->root);
  for (const auto& level : handle->path) {
    node = node->Child(level);
    if (node == nullptr) {
      *error = kErrorKeyDeleted;
      return nullptr;
    }
  }
  *error = kErrorSuccess;
  return node;
}

// One trailing backslash is dropped. An empty subKey succeeds with no levels, while a subKey of
// just a backslash, a leading backslash or a doubled one fails: "A\\B\\" gives {"A","B"}, "A\\\\B"
// gives false.
bool RegFileRegistry::SplitPath(const std::string& subKey, std::vector<std::string>* levels) {
  levels->clear();
  std::string path = subKey;
  if (!path.empty() && path.back() == '\\') path.pop_back();
  if (path.empty()) return subKey.empty();
  size_t start = 0;
  for (;;) {
    const size_t end = path.find('\\', start);
    // For the last level end is npos, so end - start wraps to a huge count and substr takes the
    // rest of the string.
    std::string level = path.substr(start, end - start);
    if (level.empty()) return false;
    levels->push_back(std::move(level));
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

int32_t RegFileRegistry::Open(RegKey parent, const std::string& subKey, uint32_t access,
                              bool create, RegKey* result) {
  int32_t error = kErrorSuccess;
  RegNode* node = Node(parent, &error);
  if (node == nullptr) return error;
  std::vector<std::string> levels;
  if (!SplitPath(subKey, &levels)) return kErrorBadPathname;
  // The limit counts the parent's levels plus the new ones: a parent 510 levels deep with
  // "a\\b\\c" reaches 513 and is refused.
  if (HandleOf(parent)->path.size() + levels.size() > kMaxRegKeyDepth) return kErrorBadPathname;
  // The tree as it was, kept only once a missing level is about to be created.
  std::optional<RegTree> before;
  Handle handle = *HandleOf(parent);
  for (const auto& level : levels) {
    RegNode* child = node->Child(level);
    if (child == nullptr) {
      // Returning here leaves the tree untouched, since nothing has been created yet.
      if (!create) return kErrorFileNotFound;
      // Cloned only before the first creation, so opening existing keys costs no copy, and every
      // level created in this call is rolled back together.
      if (!before) before = tree_.Clone();
      child = node->AddChild(level);
    }
    // The stored spelling is kept, not the caller's; lookups ignore case either way.
    handle.path.push_back(child->name);
    node = child;
  }
  if (before) {
    // When the write fails the tree is already restored and no handle is issued.
    if (const int32_t saved = Persist(std::move(*before)); saved != kErrorSuccess) return saved;
  }
  // The access is taken as asked, without comparing it to the parent's.
  handle.access = access;
  *result = nextHandle_;
  // Handles advance in steps of 4 and are not recycled when closed.
  nextHandle_ += 4;
  handles_.emplace(*result, std::move(handle));
  return kErrorSuccess;
}

int32_t RegFileRegistry::CreateKey(RegKey parent, const std::string& subKey, uint32_t access,
                                   RegKey* result) {
  return Open(parent, subKey, access, true, result);
}

int32_t RegFileRegistry::OpenKey(RegKey parent, const std::string& subKey, uint32_t access,
                                 RegKey* result) {
  return Open(parent, subKey, access, false, result);
}

int32_t RegFileRegistry::CloseKey(RegKey key) {
  // Root handles are never in handles_, so closing one always succeeds.
  if (IsRoot(key)) return kErrorSuccess;
  return handles_.erase(key) > 0 ? kErrorSuccess : kErrorInvalidHandle;
}

int32_t RegFileRegistry::DeleteSubKey(RegKey parent, const std::string& subKey) {
  int32_t error = kErrorSuccess;
  RegNode* node = Node(parent, &error);
  if (node == nullptr) return error;
  std::vector<std::string> levels;
  if (!SplitPath(subKey, &levels)) return kErrorBadPathname;
  // An empty subKey would name the parent itself, which is refused.
  if (levels.empty()) return kErrorAccessDenied;
  RegNode* owner = node;
  for (size_t i = 0; i < levels.size(); ++i) {
    RegNode* child = owner->Child(levels[i]);
    if (child == nullptr) return kErrorFileNotFound;
    if (i + 1 == levels.size()) {
      // Only a key without sub-keys can be deleted; its values do not stop it. Handles still open
      // on it then get kErrorKeyDeleted from Node.
      if (!child->children.empty()) return kErrorAccessDenied;
      break;
    }
    owner = child;
  }
  RegTree before = tree_.Clone();
  // owner is the parent of the last level.
  owner->RemoveChild(levels.back());
  return Persist(std::move(before));
}

int32_t RegFileRegistry::DeleteValue(RegKey key, const std::string& valueName) {
  int32_t error = kErrorSuccess;
  RegNode* node = Node(key, &error);
  if (node == nullptr) return error;
  if ((HandleOf(key)->access & kKeySetValue) == 0) return kErrorAccessDenied;
  // Checked before cloning, so a missing value costs no copy and no write.
  if (node->Value(valueName) == nullptr) return kErrorFileNotFound;
  RegTree before = tree_.Clone();
  node->RemoveValue(valueName);
  return Persist(std::move(before));
}

int32_t RegFileRegistry::QueryValue(RegKey key, const std::string& valueName, uint32_t* type,
                                    uint8_t* data, uint32_t* size) {
  int32_t error = kErrorSuccess;
  RegNode* node = Node(key, &error);
  if (node == nullptr) return error;
  if ((HandleOf(key)->access & kKeyQueryValue) == 0) return kErrorAccessDenied;
  const RegValue* value = node->Value(valueName);
  if (value == nullptr) return kErrorFileNotFound;
  if (type != nullptr) *type = value->type;
  const auto needed = static_cast<uint32_t>(value->data.size());
  // With no buffer only the size is reported. With one, a 6-byte value and *size of 4 set *size to
  // 6 and return kErrorMoreData, copying nothing.
  if (data == nullptr) {
    if (size != nullptr) *size = needed;
    return kErrorSuccess;
  }
  if (size == nullptr) return kErrorInvalidParameter;
  if (*size < needed) {
    *size = needed;
    return kErrorMoreData;
  }
  std::memcpy(data, value->data.data(), needed);
  *size = needed;
  return kErrorSuccess;
}

int32_t RegFileRegistry::SetValue(RegKey key, const std::string& valueName, uint32_t type,
                                  const uint8_t* data, uint32_t size) {
  int32_t error = kErrorSuccess;
  RegNode* node = Node(key, &error);
  if (node == nullptr) return error;
  if ((HandleOf(key)->access & kKeySetValue) == 0) return kErrorAccessDenied;
  // Null data with size 0 stores an empty value.
  if (data == nullptr && size > 0) return kErrorInvalidParameter;
  // The tree is cloned and written even when the value does not change.
  RegTree before = tree_.Clone();
  node->SetValue(valueName, type, std::string(reinterpret_cast<const char*>(data), size));
  return Persist(std::move(before));
}

int32_t RegFileRegistry::CopyName(const std::string& source, char* name, uint32_t* nameChars) {
  if (name == nullptr || nameChars == nullptr) return kErrorInvalidParameter;
  // *nameChars counts the terminator on entry but not on success: "Run" with 3 sets it to 4 and
  // returns kErrorMoreData; with 4 it copies 4 bytes and sets it to 3.
  if (source.size() + 1 > *nameChars) {
    *nameChars = static_cast<uint32_t>(source.size() + 1);
    return kErrorMoreData;
  }
  std::memcpy(name, source.c_str(), source.size() + 1);
  *nameChars = static_cast<uint32_t>(source.size());
  return kErrorSuccess;
}

int32_t RegFileRegistry::EnumKey(RegKey key, uint32_t index, char* name, uint32_t* nameChars) {
  int32_t error = kErrorSuccess;
  RegNode* node = Node(key, &error);
  if (node == nullptr) return error;
  if ((HandleOf(key)->access & kKeyEnumerateSubKeys) == 0) return kErrorAccessDenied;
  // Indexes follow the tree's order: sub-keys sorted without regard to case, values in order of
  // creation.
  if (index >= node->children.size()) return kErrorNoMoreItems;
  return CopyName(node->children[index]->name, name, nameChars);
}

int32_t RegFileRegistry::EnumValue(RegKey key, uint32_t index, char* name, uint32_t* nameChars) {
  int32_t error = kErrorSuccess;
  RegNode* node = Node(key, &error);
  if (node == nullptr) return error;
  if ((HandleOf(key)->access & kKeyQueryValue) == 0) return kErrorAccessDenied;
  if (index >= node->values.size()) return kErrorNoMoreItems;
  return CopyName(node->values[index].name, name, nameChars);
}

int32_t RegFileRegistry::QueryInfoKey(RegKey key, uint32_t* subKeys, uint32_t* maxSubKeyChars,
                                      uint32_t* values, uint32_t* maxValueNameChars) {
  int32_t error = kErrorSuccess;
  RegNode* node = Node(key, &error);
  if (node == nullptr) return error;
  // Even the sub-key counts need query-value access here. The lengths reported exclude the
  // terminator.
  if ((HandleOf(key)->access & kKeyQueryValue) == 0) return kErrorAccessDenied;
  size_t longestKey = 0;
  for (const auto& child : node->children) longestKey = std::max(longestKey, child->name.size());
  size_t longestValue = 0;
  for (const auto& value : node->values) longestValue = std::max(longestValue, value.name.size());
  if (subKeys != nullptr) *subKeys = static_cast<uint32_t>(node->children.size());
  if (maxSubKeyChars != nullptr) *maxSubKeyChars = static_cast<uint32_t>(longestKey);
  if (values != nullptr) *values = static_cast<uint32_t>(node->values.size());
  if (maxValueNameChars != nullptr) *maxValueNameChars = static_cast<uint32_t>(longestValue);
  return kErrorSuccess;
}

int32_t RegFileRegistry::Persist(RegTree before) {
  // With no file, or with saveOnChange_ off, the change stays in memory and the snapshot is
  // dropped.
  if (path_.empty() || !saveOnChange_) return kErrorSuccess;
  if (WriteFile()) return kErrorSuccess;
  // Restores the snapshot so memory matches the file left on disk.
  tree_ = std::move(before);
  return kErrorWriteFault;
}

bool RegFileRegistry::WriteFile() const {
  // Written beside the file and renamed over it, so that a failure at any point leaves either
  // the old or the new file whole.
  const auto target = FsPath(path_);
  const auto temporary = FsPath(TemporaryNameFor(path_));
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << Export();
    out.flush();
    // Stream state is checked after the flush; leaving the block closes the stream before the
    // rename.
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, target, ec);
  if (ec) {
    // On a failed rename the temporary file is removed, ignoring any error in doing so.
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace kov::substitute
