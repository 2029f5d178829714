/*
 * Turns a JSON action from the page into a single script line, or into a refusal carrying the
 * first reason found. The command must belong to a fixed set, and each argument is checked as text
 * before the line is built. The script's own parser then has the final say on whether the line is
 * well formed. Answers to an open window are marked so that only that window takes them.
 */
#include "PageAction.h"

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "FallbackUser.h"
#include "ScriptRunner.h"
#include "base/Text.h"

namespace kov::sim {
namespace {

// These commands answer an open window, and their first argument names its title.
bool IsWindowAnswer(const std::string& command) {
  return command == "type" || command == "list" || command == "spin" || command == "answer";
}

const std::set<std::string>& Allowed() {
  static const std::set<std::string> commands = {
      "start",        "quit",   "explorer", "enter",    "view",         "select",      "click",
      "context-menu", "menu",   "tab",      "tab-menu", "control-menu", "folder-menu", "showall",
      "key",          "drag",   "resize",   "options",  "properties",   "type",        "list",
      "spin",         "answer", "scroll",   "item"};
  return commands;
}

// Returns empty when the text fits in a script word. Checks run in order: length, then a UTF-8
// round trip, then each byte.
std::string ArgumentProblem(const std::string& text) {
  if (text.size() > 1000) return "an argument is longer than 1000 characters";
  if (FromCodePoints(ToCodePoints(text)) != text) return "an argument is not UTF-8 text";
  for (unsigned char c : text) {
    // Bytes from 128 upward pass here, so multi-byte UTF-8 is kept, while tab and newline are
    // refused.
    if (c < 32 || c == 127) return "an argument holds a control character";
    // The script language has no way to write a double quote inside a word.
    if (c == '"') return "an argument holds a double quote";
  }
  return "";
}

PageAction Refused(const std::string& why) {
  PageAction action;
  action.error = why;
  return action;
}

}  // namespace

PageAction ReadPageAction(const nlohmann::json& action) {
  if (!action.is_object()) return Refused("an action is a JSON object");
  const auto command = action.find("command");
  if (command == action.end() || !command->is_string()) {
    return Refused("an action names its command");
  }
  const std::string name = command->get<std::string>();
  if (Allowed().count(name) == 0) return Refused("the page cannot do \"" + name + "\"");
  std::vector<std::string> args;
  if (const auto list = action.find("args"); list != action.end()) {
    // The size is checked before any element is read, so 101 arguments are refused at once.
    if (!list->is_array() || list->size() > 100) {
      return Refused("args is a list of at most 100 texts");
    }
    for (const auto& arg : *list) {
      if (!arg.is_string()) return Refused("args is a list of texts");
      args.push_back(arg.get<std::string>());
      if (const std::string problem = ArgumentProblem(args.back()); !problem.empty()) {
        return Refused(problem);
      }
    }
  }
  std::string line = name;
  for (const auto& arg : args) line += " " + ScriptWord(arg);
  // The script's own parser decides whether the line is well formed.
  std::ostringstream errors;
  const auto parsed = ScriptRunner::Parse({line}, errors, "page");
  // Refused whether the parser rejects the line or makes anything other than exactly one line of
  // it.
  if (!parsed || parsed->size() != 1) {
    std::string why = errors.str();
    while (!why.empty() && why.back() == '\n') why.pop_back();
    return Refused(why.empty() ? "not an action: " + line : why);
  }
  PageAction taken;
  taken.line = line;
  taken.forWindow = IsWindowAnswer(name);
  // For `answer Options OK`, args holds {Options, OK}, so the title is Options.
  if (taken.forWindow) taken.title = args.at(0);
  return taken;
}

}  // namespace kov::sim
