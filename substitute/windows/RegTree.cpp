/*
 * Implements the in-memory registry tree, where every name is looked up by a case-folded key. Each
 * node keeps its children in a vector sorted by that key and found by binary search, and its
 * values in creation order with a hash index from key to position. While a file is read,
 * AppendChild adds children unsorted and uses a hash map to find repeated names, and SortChildren
 * orders the whole tree once afterwards. Clone makes deep copies that RegFileRegistry keeps as
 * snapshots to roll back to.
 */
#include "windows/RegTree.h"

#include <algorithm>

#include "base/Text.h"

namespace kov::substitute {

std::string RegNameKey(const std::string& name) {
  // Folded text in UTF-8 sorts as its code points do, which is the order TextCompare gives.
  return LCase(FromAnsi(name));
}

int CompareRegNames(const std::string& a, const std::string& b) {
  const std::string ka = RegNameKey(a);
  const std::string kb = RegNameKey(b);
  // Plain byte order of the folded keys.
  return ka < kb ? -1 : (kb < ka ? 1 : 0);
}

// key is computed from name, which works because the header declares name first, so it is set
// first.
RegNode::RegNode(std::string nodeName) : name(std::move(nodeName)), key(RegNameKey(name)) {}

std::unique_ptr<RegNode> RegNode::Clone() const {
  auto copy = std::make_unique<RegNode>(name);
  copy->values = values;
  copy->valueIndex_ = valueIndex_;
  copy->children.reserve(children.size());
  // appended_ is not copied; the clone starts with it empty.
  for (const auto& child : children) copy->children.push_back(child->Clone());
  return copy;
}

namespace {

// The first child whose key is not less than `key`. Files list sub-keys in order, so a new one
// usually goes last: that place is tried before searching.
auto LowerBound(const std::vector<std::unique_ptr<RegNode>>& children, const std::string& key) {
  // An empty vector, or one whose last key is smaller, puts the place at the end without
  // searching.
  if (children.empty() || children.back()->key < key) return children.end();
  return std::lower_bound(children.begin(), children.end(), key,
                          [](const auto& child, const std::string& k) { return child->key < k; });
}

}  // namespace

RegNode* RegNode::Child(const std::string& childName) const {
  const std::string wanted = RegNameKey(childName);
  const auto at = LowerBound(children, wanted);
  return at != children.end() && (*at)->key == wanted ? at->get() : nullptr;
}

RegNode* RegNode::AddChild(const std::string& childName) {
  auto node = std::make_unique<RegNode>(childName);
  const auto at = LowerBound(children, node->key);
  // A name already present returns the existing child, and the new node is discarded.
  if (at != children.end() && (*at)->key == node->key) return at->get();
  return children.insert(at, std::move(node))->get();
}

bool RegNode::RemoveChild(const std::string& childName) {
  const std::string wanted = RegNameKey(childName);
  const auto at = LowerBound(children, wanted);
  if (at == children.end() || (*at)->key != wanted) return false;
  // Erasing the unique_ptr frees the whole subtree below it.
  children.erase(at);
  return true;
}

RegNode* RegNode::AppendChild(const std::string& childName) {
  std::string childKey = RegNameKey(childName);
  // A key named again later in the file returns the node made the first time.
  if (const auto found = appended_.find(childKey); found != appended_.end()) return found->second;
  children.push_back(std::make_unique<RegNode>(childName));
  return appended_.emplace(std::move(childKey), children.back().get()).first->second;
}

void RegNode::SortChildren() {
  // Sorting once keeps a file with many sub-keys in one key from costing their square.
  appended_.clear();
  std::stable_sort(children.begin(), children.end(),
                   [](const auto& a, const auto& b) { return a->key < b->key; });
  for (auto& child : children) child->SortChildren();
}

RegValue* RegNode::Value(const std::string& valueName) {
  const auto found = valueIndex_.find(RegNameKey(valueName));
  return found == valueIndex_.end() ? nullptr : &values[found->second];
}

void RegNode::SetValue(const std::string& valueName, uint32_t type, std::string data) {
  // The position values.size() is recorded only for a new name; a known name keeps its position
  // and its first spelling.
  const auto [at, added] = valueIndex_.try_emplace(RegNameKey(valueName), values.size());
  if (!added) {
    values[at->second].type = type;
    values[at->second].data = std::move(data);
    return;
  }
  values.push_back(RegValue{valueName, type, std::move(data)});
}

bool RegNode::RemoveValue(const std::string& valueName) {
  const auto found = valueIndex_.find(RegNameKey(valueName));
  if (found == valueIndex_.end()) return false;
  const size_t removed = found->second;
  valueIndex_.erase(found);
  // Later values move down one place, so their indexes shrink by one: removing b from a, b, c
  // leaves c at 1.
  values.erase(values.begin() + static_cast<std::ptrdiff_t>(removed));
  for (auto& [name, index] : valueIndex_) {
    if (index > removed) --index;
  }
  return true;
}

RegTree::RegTree() {
  for (size_t i = 0; i < 3; ++i) {
    // roots[i] takes the name of kRegRoots[i], which Root relies on to match handles.
    roots[i].name = kRegRoots[i].name;
    roots[i].key = RegNameKey(roots[i].name);
  }
}

RegTree RegTree::Clone() const {
  RegTree copy;
  for (size_t i = 0; i < 3; ++i) {
    // Only values and children are copied; the copy's root names come from its constructor.
    copy.roots[i].values = roots[i].values;
    copy.roots[i].valueIndex_ = roots[i].valueIndex_;
    for (const auto& child : roots[i].children) copy.roots[i].children.push_back(child->Clone());
  }
  return copy;
}

RegNode* RegTree::Root(uint32_t handle) {
  for (size_t i = 0; i < 3; ++i) {
    if (kRegRoots[i].handle == handle) return &roots[i];
  }
  return nullptr;
}

}  // namespace kov::substitute
