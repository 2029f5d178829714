// kovelin-sim: runs the Outlook stand-in with the add-in's services on a profile folder and plays
// scenarios of user actions, printing what a person would see.
//
//   kovelin-sim [--profile DIR] [--store FILE] [--version 10.0|11.0] [--virtual-clock] demo
//   kovelin-sim [--profile DIR] [--store FILE] [--version 10.0|11.0] [--virtual-clock] script
//   FILE|- kovelin-sim [--profile DIR] [--store FILE] [--version 10.0|11.0] monkey [--seed N]
//   [--steps N]
//                                                                         [--verbose]
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Demo.h"
#include "Monkey.h"
#include "PageServer.h"
#include "PageSession.h"
#include "RunLock.h"
#include "ScriptRunner.h"
#include "Simulator.h"
#include "outlook/StoreFile.h"
#include "windows/RegFile.h"

namespace {

using namespace kov::sim;

constexpr const char* kUsage =
    "usage: kovelin-sim [--profile DIR] [--store FILE] [--version 10.0|11.0] [--virtual-clock]\n"
    "                   (demo | script FILE|- | monkey [--seed N] [--steps N] [--verbose] |\n"
    "                    analyze FOLDERPATH MODE [--bar top|right|bottom|left] |\n"
    "                    import maildir|mbox|vcard|ical PATH FOLDERPATH |\n"
    "                    serve [--port N])\n";

std::string ProgramFolder() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
}

// A profile under the temporary folder, removed when the run ends.
class TemporaryProfile {
 public:
  TemporaryProfile() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() / ("kovelin-sim-" + std::to_string(random()));
  }
  ~TemporaryProfile() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

void ReportAddinProblem(const Simulator& simulator) {
  if (simulator.AddinProblem().empty()) return;
  std::cerr << "kovelin-sim: the add-in is not installed, Outlook runs without it: "
            << simulator.AddinProblem() << "\n";
}

// What an Outlook process tells the run that outlives it, one record a line: "S LINE" before a
// line runs, "K STATE" what the next process goes on from, "E CODE" a normal end.
class Channel {
 public:
  explicit Channel(int fd) : fd_(fd) {}
  void Write(char kind, const std::string& text) {
    std::string record = std::string(1, kind) + " " + text + "\n";
    const char* data = record.data();
    size_t left = record.size();
    while (left > 0) {
      const ssize_t n = ::write(fd_, data, left);
      if (n <= 0) return;
      data += n;
      left -= static_cast<size_t>(n);
    }
  }

 private:
  int fd_;
};

struct Ending {
  bool normal = false;  // the process wrote its end record
  int code = 0;         // its exit code, or the signal that ended it
  bool signaled = false;
  std::string inFlight;  // the line that was running when it ended
  std::string resume;    // after a kill: what the next process goes on from
};

using ProcessBody =
    std::function<int(Simulator& simulator, const std::string& resume, Channel& channel)>;

// Runs one Outlook process as a child, so that a kill can end it without any shut-down code and
// the next start finds a fresh add-in module, as a new process does.
Ending RunProcess(const SimulatorOptions& options, const ProcessBody& body,
                  const std::string& resume) {
  std::cout.flush();
  std::cerr.flush();
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("cannot make a pipe");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("cannot start a process");
  if (pid == 0) {
    ::close(fds[0]);
    Channel channel(fds[1]);
    int code = kRunBadInput;
    {
      try {
        Simulator simulator(options);
        ReportAddinProblem(simulator);
        code = body(simulator, resume, channel);
        if (code == kRunKilled) {
          // Killed: nothing else of this process runs, not even a destructor.
          channel.Write('E', std::to_string(code));
          std::cout.flush();
          ::_exit(code);
        }
      } catch (const kov::outlook::StoreFileError& e) {
        std::cerr << "kovelin-sim: " << e.what() << "\n";
      } catch (const kov::substitute::RegFileError& e) {
        std::cerr << "kovelin-sim: " << e.what() << "\n";
      } catch (const std::filesystem::filesystem_error& e) {
        std::cerr << "kovelin-sim: " << e.what() << "\n";
      } catch (const std::exception& e) {
        // Nothing was saved; what was printed so far is kept.
        std::cout.flush();
        std::cerr << "kovelin-sim: internal error: " << e.what() << "\n";
        code = kRunFailed;
      }
    }
    std::cout.flush();
    channel.Write('E', std::to_string(code));
    std::exit(code);
  }
  ::close(fds[1]);
  Ending ending;
  std::string pending;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    pending.append(buffer, static_cast<size_t>(n));
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
      const std::string record = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (record.size() < 2) continue;
      const std::string text = record.substr(2);
      if (record[0] == 'S') ending.inFlight = text;
      if (record[0] == 'K') ending.resume = text;
      if (record[0] == 'E') ending.normal = true;
    }
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) {
    ending.normal = false;
    ending.signaled = true;
    ending.code = WTERMSIG(status);
  } else {
    ending.code = WEXITSTATUS(status);
  }
  return ending;
}

std::string Died(const Ending& ending) {
  return ending.signaled ? std::string("killed by signal ") + std::to_string(ending.code) + " (" +
                               strsignal(ending.code) + ")"
                         : "ended with exit code " + std::to_string(ending.code);
}

int RunScript(const SimulatorOptions& options, const std::vector<ScriptRunner::Line>& script,
              const std::string& source) {
  const ProcessBody body = [&](Simulator& simulator, const std::string& resume, Channel& channel) {
    ScriptRunner runner(simulator, std::cout, &std::cerr, source);
    const int result = runner.Run(script, resume.empty() ? 0 : std::stoul(resume));
    if (result == kRunKilled) {
      channel.Write('K', std::to_string(runner.ResumeAt()));
    } else if (result != kRunBadInput) {
      simulator.Persist();
    }
    return result;
  };
  std::string resume;
  for (;;) {
    const Ending ending = RunProcess(options, body, resume);
    if (!ending.normal) {
      std::cerr << "kovelin-sim: the Outlook process " << Died(ending) << "\n";
      return ending.signaled ? 128 + ending.code : (ending.code == 0 ? kRunFailed : ending.code);
    }
    if (ending.code != kRunKilled) return ending.code;
    resume = ending.resume;
  }
}

int RunMonkey(const SimulatorOptions& options, const MonkeyProgress& start) {
  std::cout << "# options: --virtual-clock" << (options.version != "11.0" ? " --version 10.0" : "")
            << "\n# kovelin-sim monkey --seed " << start.seed << " --steps " << start.steps
            << "\n# Replay: save this output and run kovelin-sim --virtual-clock script FILE\n";
  const ProcessBody body = [](Simulator& simulator, const std::string& resume, Channel& channel) {
    MonkeyProgress progress = MonkeyProgress::Load(resume);
    std::ostringstream transcript;
    ScriptRunner runner(simulator, transcript);
    Monkey monkey(simulator, runner, transcript, progress, std::cout,
                  [&channel](const std::string& line) { channel.Write('S', line); });
    const int result = monkey.Run();
    if (result == kRunKilled) channel.Write('K', progress.Save());
    return result;
  };
  std::string resume = start.Save();
  for (;;) {
    const Ending ending = RunProcess(options, body, resume);
    if (!ending.normal) {
      // The answers the step queued are printed already; the step itself never finished.
      if (!ending.inFlight.empty()) std::cout << ending.inFlight << "\n";
      std::cout << "# FAILED (seed " << start.seed << "): the Outlook process " << Died(ending)
                << " in the line above\n";
      return kRunFailed;
    }
    if (ending.code != kRunKilled) {
      std::cout << (ending.code == kRunPassed ? "# monkey: clean\n" : "");
      return ending.code == kRunPassed ? kRunPassed : kRunFailed;
    }
    resume = ending.resume;
  }
}

// Why the profile cannot be used, before anything in it is touched; empty when it can.
std::string ProfileProblem(const SimulatorOptions& options) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(options.profile, ec) && !fs::is_directory(options.profile, ec)) {
    return "the profile " + options.profile + " is not a folder";
  }
  const std::vector<std::string> files =
      options.storeFile.empty()
          ? std::vector<std::string>{ProfileDatabase(options.profile),
                                     options.profile + "/store.json",
                                     options.profile + "/registry.reg"}
          : std::vector<std::string>{options.storeFile, options.profile + "/registry.reg"};
  for (const std::string& file : files) {
    if (fs::exists(file, ec) && !fs::is_regular_file(file, ec)) return file + " is not a file";
  }
  return "";
}

std::atomic<bool> gStopServing{false};

extern "C" void StopServing(int) { gStopServing.store(true); }

// The desktop in a browser, in this process: no `kill` is offered, so no Outlook process needs
// to outlive another.
int RunServe(const SimulatorOptions& options, int port) {
  try {
    Simulator simulator(options);
    ReportAddinProblem(simulator);
    PageSession session(simulator);
    PageServer server(session, options.programFolder + "/page", NewPageToken());
    const std::string token = server.Token();
    const int bound = server.Bind(port);
    if (bound < 0) {
      std::cerr << "kovelin-sim: cannot listen on 127.0.0.1:" << port << "\n";
      return kRunBadInput;
    }
    struct sigaction action {};
    action.sa_handler = StopServing;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    std::thread http([&server] { server.Serve(); });
    std::cout << "Kovelin Organizer by hand: http://127.0.0.1:" << bound << "/?token=" << token
              << "\nStop with Ctrl+C; the session's script is printed then.\n";
    std::cout.flush();
    const int code = session.Run(gStopServing);
    server.Stop();
    http.join();
    simulator.Persist();
    std::cout << session.Transcript();
    return code;
  } catch (const kov::outlook::StoreFileError& e) {
    std::cerr << "kovelin-sim: " << e.what() << "\n";
  } catch (const kov::substitute::RegFileError& e) {
    std::cerr << "kovelin-sim: " << e.what() << "\n";
  } catch (const std::filesystem::filesystem_error& e) {
    std::cerr << "kovelin-sim: " << e.what() << "\n";
  }
  return kRunBadInput;
}

bool IsCount(const std::string& text) {
  return !text.empty() && text.size() < 10 &&
         text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  // Under a file-size limit the write that passes it then fails, and is reported with the file it
  // was for, instead of the signal ending the run with a temporary file half written.
  std::signal(SIGXFSZ, SIG_IGN);
  SimulatorOptions options;
  std::vector<std::string> args(argv + 1, argv + argc);
  size_t i = 0;
  for (; i < args.size() && args[i].rfind("--", 0) == 0; i += 2) {
    if (args[i] == "--virtual-clock") {
      options.virtualClock = true;
      --i;
      continue;
    }
    if (i + 1 >= args.size()) {
      std::cerr << kUsage;
      return kRunBadInput;
    }
    if (args[i] == "--profile") {
      options.profile = args[i + 1];
    } else if (args[i] == "--store") {
      options.storeFile = args[i + 1];
    } else if (args[i] == "--version" && (args[i + 1] == "10.0" || args[i + 1] == "11.0")) {
      options.version = args[i + 1];
    } else {
      std::cerr << kUsage;
      return kRunBadInput;
    }
  }
  if (i >= args.size()) {
    std::cerr << kUsage;
    return kRunBadInput;
  }
  TemporaryProfile temporary;
  if (options.profile.empty()) options.profile = temporary.Path();
  options.libraryFolders = {ProgramFolder()};
  options.programFolder = ProgramFolder();
  if (const std::string problem = ProfileProblem(options); !problem.empty()) {
    std::cerr << "kovelin-sim: " << problem << "\n";
    return kRunBadInput;
  }
  // Taken before the script is read, so that a run reading its script from a pipe already owns
  // the profile and the store file.
  {
    std::error_code ec;
    std::filesystem::create_directories(options.profile, ec);
    if (ec) {
      std::cerr << "kovelin-sim: cannot make the profile folder " << options.profile << ": "
                << ec.message() << "\n";
      return kRunBadInput;
    }
  }
  const RunLock lock(options.profile + "/kovelin-sim.lock");
  const std::unique_ptr<RunLock> storeLock =
      options.storeFile.empty() ? nullptr
                                : std::make_unique<RunLock>(StoreLockPath(options.storeFile));
  using Lock = std::pair<const RunLock*, std::string>;
  for (const auto& [held, what] : {Lock{&lock, "the profile " + options.profile},
                                   Lock{storeLock.get(), "the store file " + options.storeFile}}) {
    if (held == nullptr || held->GetState() == RunLock::State::Held) continue;
    if (held->GetState() == RunLock::State::InUse) {
      std::cerr << "kovelin-sim: " << what << " is in use by another run\n";
    } else {
      std::cerr << "kovelin-sim: cannot lock " << what << ": " << held->Problem() << "\n";
    }
    return kRunBadInput;
  }
  const std::string command = args[i];
  std::vector<std::string> script;
  MonkeyProgress monkey;
  if (command == "demo" && i + 1 == args.size()) {
    script = DemoScript();
  } else if (command == "script" && i + 2 == args.size()) {
    std::ifstream file;
    std::istream* in = &std::cin;
    if (args[i + 1] != "-") {
      std::error_code ec;
      if (std::filesystem::is_directory(args[i + 1], ec)) {
        std::cerr << "kovelin-sim: the script " << args[i + 1] << " is a folder\n";
        return kRunBadInput;
      }
      file.open(args[i + 1]);
      if (!file) {
        std::cerr << "kovelin-sim: cannot read the script " << args[i + 1] << "\n";
        return kRunBadInput;
      }
      in = &file;
    }
    for (std::string line; std::getline(*in, line);) script.push_back(line);
  } else if ((command == "analyze" && (i + 3 == args.size() || i + 5 == args.size())) ||
             (command == "import" && i + 4 == args.size())) {
    // One analysis or import on its own: the script line that does it, with the arguments as
    // they were given, a quote in a path or folder name included.
    const std::vector<std::string> words(args.begin() + static_cast<ptrdiff_t>(i), args.end());
    return RunScript(options, {ScriptRunner::CommandLine(words)}, command);
  } else if (command == "serve") {
    if (options.virtualClock) {
      // A person's session runs on the wall clock: with time standing still no timer would fire.
      std::cerr << "kovelin-sim: serve runs on the real clock; --virtual-clock is for script, "
                   "demo and monkey\n";
      return kRunBadInput;
    }
    int port = 0;
    if (i + 3 == args.size() && args[i + 1] == "--port" && IsCount(args[i + 2]) &&
        std::stoi(args[i + 2]) <= 65535) {
      port = std::stoi(args[i + 2]);
    } else if (i + 1 != args.size()) {
      std::cerr << kUsage;
      return kRunBadInput;
    }
    return RunServe(options, port);
  } else if (command == "monkey") {
    monkey.seed = static_cast<uint32_t>(
        std::chrono::system_clock::now().time_since_epoch().count() & 0xFFFFFFFF);
    monkey.steps = 1000;
    for (size_t k = i + 1; k < args.size(); ++k) {
      if (args[k] == "--verbose") {
        monkey.verbose = true;
      } else if (args[k] == "--seed" && k + 1 < args.size() && IsCount(args[k + 1])) {
        monkey.seed = std::stoul(args[++k]);
      } else if (args[k] == "--steps" && k + 1 < args.size() && IsCount(args[k + 1])) {
        monkey.steps = std::stoi(args[++k]);
      } else {
        std::cerr << kUsage;
        return kRunBadInput;
      }
    }
    monkey.random.seed(static_cast<std::mt19937::result_type>(monkey.seed));
    options.virtualClock = true;
  } else {
    std::cerr << kUsage;
    return kRunBadInput;
  }

  if (command == "monkey") return RunMonkey(options, monkey);

  // A malformed script is refused before the profile is opened.
  const std::string source = command != "script"  ? command
                             : args[i + 1] == "-" ? "stdin"
                                                  : args[i + 1];
  const auto parsed = ScriptRunner::Parse(script, std::cerr, source);
  if (!parsed) return kRunBadInput;
  return RunScript(options, *parsed, source);
}
