#include "PageSession.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <nlohmann/json.hpp>

#include "FallbackUser.h"
#include "base/MessageLoop.h"
#include "base/Text.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListView.h"

namespace kov::sim {
namespace {

using Json = nlohmann::json;
using Waiting = substitute::ScriptedUser::Waiting;

// How long an HTTP request waits for the UI thread to take its action.
constexpr auto kReplyTimeout = std::chrono::seconds(20);
// Time between actions shorter than this is not written as a `wait`.
constexpr int64_t kShortestWait = 50;
// A person who stops to think for minutes needs no minutes of waiting in the replay; the
// add-in's timers all fall due well within this.
constexpr int64_t kLongestWait = 5000;
constexpr size_t kLogLines = 200;

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A store's texts are not always UTF-8 (an item written by another program): what is not is
// shown as U+FFFD rather than failing the whole state.
std::string JsonText(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string ReplyText(const std::string& key, const std::string& text) {
  return JsonText(Json{{key, text}});
}

}  // namespace

PageSession::PageSession(Simulator& simulator)
    : sim_(simulator), runner_(simulator, out_, &errors_, "page") {
  sim_.User().AwaitAnswer = [this](const Waiting& waiting) { return AwaitAnswer(waiting); };
  sim_.User().WindowShown = [this](forms::Form* form, bool shown) {
    if (shown) {
      windows_.push_back(Waiting{form->Caption, form});
    } else {
      // A form closes after any window it opened, so it is the last one of its kind.
      for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
        if (it->form == form) {
          windows_.erase(std::next(it).base());
          break;
        }
      }
    }
    dirty_ = true;
  };
  lastAction_ = SteadyMs();
}

PageSession::~PageSession() {
  sim_.User().AwaitAnswer = nullptr;
  sim_.User().WindowShown = nullptr;
}

int PageSession::Run(const std::atomic<bool>& stop) {
  {
    // The server's threads read it in Act.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = &stop;
  }
  // The page follows what happens while the add-in is at work (an analysis and its progress
  // bar) from this timer, which fires inside the add-in's own DoEvents.
  Timer refresh(sim_.Loop());
  refresh.OnTimer = [this](int32_t) { Publish(false); };
  refresh.SetInterval(200);
  refresh.SetEnabled(true);
  auto start = std::make_shared<Request>();
  start->line = "start";
  RunTopLevel(start);
  while (!stop.load()) {
    // Nothing a line or a timer raises may end the session: the person sees it and goes on.
    try {
      WaitPoint();
      if (RequestPtr request = Next(30)) RunTopLevel(request);
      sim_.Loop().DoEvents();
    } catch (const std::exception& e) {
      std::cerr << "kovelin-sim: " << e.what() << "\n";
      lastError_ = e.what();
      log_.push_back(lastError_);
      if (inFlight_) Answer(inFlight_, 500, lastError_);
      inFlight_ = nullptr;
      dirty_ = true;
    }
  }
  refresh.SetEnabled(false);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& request : queue_) Answer(request, 503, "the session is ending");
    queue_.clear();
  }
  if (sim_.Outlook().Running()) {
    auto quit = std::make_shared<Request>();
    quit->line = "quit";
    RunTopLevel(quit);
  }
  Publish(true);
  return kRunPassed;
}

PageReply PageSession::Act(const std::string& actionJson) {
  const Json action = Json::parse(actionJson, nullptr, false);
  if (action.is_discarded()) return {400, ReplyText("error", "the action is not JSON")};
  const PageAction read = ReadPageAction(action);
  if (!read.error.empty()) return {400, ReplyText("error", read.error)};
  auto request = std::make_shared<Request>();
  request->line = read.line;
  request->forWindow = read.forWindow;
  request->title = read.title;
  std::future<PageReply> reply = request->reply.get_future();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_ != nullptr && stop_->load())
      return {503, ReplyText("error", "the session is ending")};
    queue_.push_back(request);
  }
  wake_.notify_all();
  if (reply.wait_for(kReplyTimeout) == std::future_status::ready) return reply.get();
  std::lock_guard<std::mutex> lock(mutex_);
  const auto queued = std::find(queue_.begin(), queue_.end(), request);
  if (queued != queue_.end()) {
    queue_.erase(queued);
    return {503, ReplyText("error", "the add-in is busy; the action was not taken")};
  }
  return {202, JsonText(Json{{"line", read.line}, {"status", "running"}})};
}

std::string PageSession::State() {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_.empty() ? std::string("{}") : state_;
}

std::string PageSession::Transcript() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string text = "# A session by hand in kovelin-sim serve. Replay: kovelin-sim script FILE\n";
  std::vector<std::string> lines = transcript_;
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastActionAt_), pendingAnswers_.begin(),
               pendingAnswers_.end());
  for (const auto& line : lines) text += line + "\n";
  // A window a timer opened since the last action: the time that passed lets the replay's
  // timer open it too.
  if (!pendingAnswers_.empty()) {
    text += "wait " +
            std::to_string(std::clamp(SteadyMs() - lastAction_, kShortestWait, kLongestWait)) +
            "\n";
  }
  return text;
}

PageSession::RequestPtr PageSession::Next(int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  wake_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                 [this] { return !queue_.empty() || stop_->load(); });
  if (queue_.empty()) return nullptr;
  RequestPtr request = queue_.front();
  queue_.pop_front();
  return request;
}

void PageSession::Answer(const RequestPtr& request, int status, const std::string& text) {
  if (!request || request->answered) return;
  request->answered = true;
  Json reply{{"line", request->line}};
  reply[status < 300 ? "output" : "error"] = text;
  request->reply.set_value(PageReply{status, JsonText(reply)});
}

void PageSession::WaitPoint() {
  // Whatever work a press started has ended, or waits on a window itself.
  busy_.reset();
  busyForm_ = nullptr;
  const std::string printed = Output();
  if (inFlight_) {
    // The line is waiting on a window: the page learns of it from the state.
    Answer(inFlight_, 200, printed);
    inFlight_ = nullptr;
  }
  Publish(dirty_);
}

std::string PageSession::Output() {
  std::string printed = out_.str();
  out_.str("");
  for (const auto& line : Split(printed, "\n")) {
    if (line.empty()) continue;
    log_.push_back(line);
    dirty_ = true;
  }
  if (log_.size() > kLogLines) log_.erase(log_.begin(), log_.end() - kLogLines);
  return printed;
}

void PageSession::RunTopLevel(const RequestPtr& request) {
  if (request->forWindow) {
    Answer(request, 409, "no window is open that takes this answer");
    return;
  }
  std::ostringstream parseErrors;
  const auto parsed = ScriptRunner::Parse({request->line}, parseErrors, "page");
  if (!parsed || parsed->size() != 1) {
    Answer(request, 400, parseErrors.str());
    return;
  }
  const int64_t idle = SteadyMs() - lastAction_;
  {
    // Answers given while nothing ran went to a window a timer opened after the last action:
    // queued before that action, they are there whenever the replay's timer opens it.
    std::lock_guard<std::mutex> lock(mutex_);
    transcript_.insert(transcript_.begin() + static_cast<std::ptrdiff_t>(lastActionAt_),
                       pendingAnswers_.begin(), pendingAnswers_.end());
    lastActionAt_ += pendingAnswers_.size();
    pendingAnswers_.clear();
  }
  inFlight_ = request;
  out_ << "> " << request->line << "\n";
  errors_.str("");
  // A window that failed while nothing ran (one the session's end closed) is not this line's.
  sim_.User().ClearFailure();
  const int result = runner_.RunLine(parsed->front());
  // A window that failed its script must not fail every later line.
  sim_.User().ClearFailure();
  std::string printed = Output();
  std::string why = errors_.str();
  while (!why.empty() && why.back() == '\n') why.pop_back();
  if (!why.empty()) {
    log_.push_back(why);
    lastError_ = why;
  } else {
    lastError_.clear();
  }
  if (result == kRunPassed) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& line : pendingAnswers_) transcript_.push_back(std::move(line));
    // The answers are queued first, then the time passes (a window a timer opened in it
    // finds its answer), then the action.
    if (idle >= kShortestWait && !transcript_.empty()) {
      transcript_.push_back("wait " + std::to_string(std::min(idle, kLongestWait)));
    }
    pendingAnswers_.clear();
    lastActionAt_ = transcript_.size();
    transcript_.push_back(request->line);
    lastAction_ = SteadyMs();
  } else if (result != kRunBadInput) {
    // The line ran and failed: a replay must not run it (it would fail there too), nor give
    // the answers its windows took to the next line. The person still reads what was tried.
    std::lock_guard<std::mutex> lock(mutex_);
    pendingAnswers_.clear();
    transcript_.push_back("# failed: " + request->line);
  }
  if (inFlight_) {
    Answer(inFlight_,
           result == kRunPassed     ? 200
           : result == kRunBadInput ? 400
                                    : 422,
           result == kRunPassed ? printed : why);
    inFlight_ = nullptr;
  }
  dirty_ = true;
}

bool PageSession::AwaitAnswer(const Waiting& waiting) {
  if (stop_ == nullptr || stop_->load()) return false;
  const bool box = waiting.form == nullptr;
  if (box) windows_.push_back(waiting);
  const Waiting* previous = awaiting_;
  awaiting_ = &waiting;
  dirty_ = true;
  bool answered = false;
  while (!stop_->load()) {
    WaitPoint();
    RequestPtr request = Next(30);
    if (!request) {
      sim_.Loop().DoEvents();
      continue;
    }
    if (!request->forWindow) {
      Answer(request, 409, "the window \"" + waiting.title + "\" is open: answer it first");
      continue;
    }
    if (request->title != waiting.title) {
      Answer(request, 409,
             "the open window is \"" + waiting.title + "\", not \"" + request->title + "\"");
      continue;
    }
    const std::vector<std::string> words = SplitScriptWords(request->line);
    if (const std::string why = WindowRefuses(waiting, words); !why.empty()) {
      Answer(request, 422, why);
      continue;
    }
    std::ostringstream parseErrors;
    const auto parsed = ScriptRunner::Parse({request->line}, parseErrors, "page");
    out_ << "> " << request->line << "\n";
    // The same line a script would have queued before the window showed.
    if (!parsed || runner_.RunLine(parsed->front()) != kRunPassed) {
      Answer(request, 422, "the window cannot take " + request->line);
      continue;
    }
    size_t pressAt = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      pressAt = pendingAnswers_.size();
      pendingAnswers_.push_back(request->line);
    }
    inFlight_ = request;
    answered = true;
    if (waiting.form != nullptr && words[0] == "answer") StartCountingTurns(waiting.form, pressAt);
    break;
  }
  awaiting_ = previous;
  if (box) windows_.pop_back();
  dirty_ = true;
  return answered;
}

void PageSession::StartCountingTurns(forms::Form* form, size_t pressAt) {
  busy_ = std::make_shared<int>(0);
  busyForm_ = form;
  busyTurns_ = 0;
  busyPressAt_ = pressAt;
  CountTurn(busy_);
}

void PageSession::CountTurn(const std::weak_ptr<int>& token) {
  // A posted task runs once per turn of the message loop, as the script's delayed presses count.
  sim_.Loop().Post([this, token] {
    if (token.expired()) return;
    ++busyTurns_;
    Publish(false);
    PressWhileBusy();
    if (!token.expired()) CountTurn(token);
  });
}

void PageSession::PressWhileBusy() {
  // Only the form at work, on top, with no window of its own waiting above it.
  if (busyForm_ == nullptr || windows_.empty() || windows_.back().form != busyForm_ ||
      !busyForm_->IsShown()) {
    return;
  }
  RequestPtr request;
  std::string button;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
      if (!(*it)->forWindow || (*it)->title != busyForm_->Caption) continue;
      const std::vector<std::string> words = SplitScriptWords((*it)->line);
      if (words[0] != "answer") break;
      button = words[2];
      // Esc presses the cancel button, kept by its caption so that the script presses it too.
      if (TextEquals(button, "Esc")) {
        for (forms::Control* control : busyForm_->Controls()) {
          const auto* cancel = dynamic_cast<const forms::Button*>(control);
          if (cancel != nullptr && cancel->Cancel && cancel->Visible) {
            button = forms::WithoutAccelerator(cancel->Caption);
            break;
          }
        }
      }
      const forms::Button* target = busyForm_->FindButton(button);
      if (!TextEquals(button, "Close") && (target == nullptr || !target->Enabled)) break;
      request = *it;
      queue_.erase(it);
      break;
    }
  }
  if (!request) return;
  const std::string line = "answer-during " + ScriptWord(request->title) + " " +
                           ScriptWord(button) + " " + std::to_string(busyTurns_);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Queued with the press whose work it interrupts, before it, as a script queues it.
    pendingAnswers_.insert(pendingAnswers_.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                         busyPressAt_, pendingAnswers_.size())),
                           line);
    ++busyPressAt_;
  }
  out_ << "> " << line << "\n-> " << button << " (while busy)\n";
  Answer(request, 200, line);
  forms::Form& form = *busyForm_;
  try {
    if (TextEquals(button, "Close")) {
      form.CloseByFrame();
    } else {
      form.FindButton(button)->PerformClick();
    }
  } catch (const forms::FormError& e) {
    out_ << "! " << e.what() << "\n";
  }
  dirty_ = true;
}

std::string PageSession::WindowRefuses(const Waiting& waiting,
                                       const std::vector<std::string>& words) const {
  const std::string& command = words.at(0);
  if (waiting.form == nullptr) {
    if (command != "answer") return "this window takes only a button or an answer";
    const std::string& answer = words.at(2);
    if (waiting.box != nullptr) {
      for (const auto& button : waiting.box->Buttons()) {
        if (TextEquals(button, answer)) return "";
      }
      if (TextEquals(answer, "Esc")) return "";
      return "the message box has no button \"" + answer + "\"";
    }
    if (waiting.file != nullptr) return answer.empty() ? "a file dialog takes a path" : "";
    if (TextEquals(answer, "Cancel") || sim_.Outlook().FolderByPath(answer)) return "";
    return "there is no folder " + answer;
  }
  const forms::Form& form = *waiting.form;
  if (command == "answer") {
    const std::string& button = words.at(2);
    if (TextEquals(button, "Esc") || TextEquals(button, "Enter") || TextEquals(button, "Close")) {
      return "";
    }
    const forms::Button* target = form.FindButton(button);
    if (target == nullptr) return "the window has no button \"" + button + "\"";
    if (!target->Enabled) return "the button \"" + button + "\" is disabled";
    return "";
  }
  if (command == "list") {
    const forms::ListView* view = nullptr;
    for (forms::Control* control : form.Controls()) {
      if ((view = dynamic_cast<const forms::ListView*>(control)) != nullptr) break;
    }
    if (view == nullptr) return "the window has no list";
    if (!view->Enabled || !view->Visible) return "the list is disabled";
    const int32_t row = words.size() > 3 ? Val(words[3]) : 0;
    if (words.size() > 3 && (row < 1 || row > view->Count())) {
      return "the list has no row " + words[3];
    }
    if (words[2] == "dblclick" && row == 0 && view->SelectedIndex() == 0) {
      return "no row of the list is selected";
    }
    return "";
  }
  const forms::Control* control = form.FindControl(words.at(2));
  if (control == nullptr) return "the window has no control \"" + words[2] + "\"";
  if (!control->Enabled || !control->Visible) return "\"" + words[2] + "\" is disabled";
  const std::string& text = words.at(3);
  if (dynamic_cast<const forms::TextBox*>(control) != nullptr ||
      dynamic_cast<const forms::OptionButton*>(control) != nullptr) {
    return "";
  }
  if (dynamic_cast<const forms::CheckBox*>(control) != nullptr) {
    return text == "0" || text == "1" ? "" : "a check box takes 0 or 1";
  }
  if (dynamic_cast<const forms::UpDown*>(control) != nullptr) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos
               ? ""
               : "an up-down control takes a number";
  }
  if (const auto* list = dynamic_cast<const forms::ListBox*>(control)) {
    for (int32_t i = 0; i < list->ListCount(); ++i) {
      if (list->List(i) == text) return "";
    }
    return "\"" + words[2] + "\" has no entry \"" + text + "\"";
  }
  return "\"" + words[2] + "\" cannot be typed into";
}

void PageSession::Publish(bool force) {
  const int64_t now = SteadyMs();
  if (!force && lastPublish_ >= 0 && now - lastPublish_ < 250) return;
  lastPublish_ = now;
  dirty_ = false;
  // Called from the add-in's own message loop too: what fails here must not unwind through it.
  try {
    Json windows = Json::array();
    for (const auto& window : windows_) windows.push_back(DescribeWindow(window, sim_));
    Json state = DescribeDesktop(runner_, sim_, windows);
    state["answering"] = awaiting_ != nullptr ? Json(awaiting_->title) : Json(nullptr);
    // The window whose press is at work takes a press of its enabled buttons meanwhile.
    state["busy"] = busy_ && busyForm_ != nullptr && !windows_.empty() &&
                            windows_.back().form == busyForm_ && busyForm_->IsShown()
                        ? Json(busyForm_->Caption)
                        : Json(nullptr);
    state["log"] = log_;
    state["lastError"] = lastError_;
    std::string text = JsonText(state);
    std::lock_guard<std::mutex> lock(mutex_);
    if (text == published_) return;
    published_ = text;
    state["version"] = ++version_;
    state_ = JsonText(state);
  } catch (const std::exception& e) {
    const std::string why = std::string("the page's state could not be made: ") + e.what();
    if (lastError_ != why) {
      lastError_ = why;
      log_.push_back(why);
      std::cerr << "kovelin-sim: " << why << "\n";
    }
  }
}

}  // namespace kov::sim
