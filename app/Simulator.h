// One run of the simulated desktop: a profile folder (store, registry, the add-in's folder), the
// Windows services over it, the Outlook stand-in and the person answering modal windows. The
// add-in keeps its process state in its own module; the program has none, so what the log and
// the registry show is what the add-in did. Nothing reaches the profile's files before Persist.
#pragma once

#include <memory>
#include <string>

#include "FallbackUser.h"
#include "base/Clock.h"
#include "base/MessageLoop.h"
#include "forms/ModalDriver.h"
#include "host/ClassRegistry.h"
#include "os/OsServices.h"
#include "outlook/OutlookStandIn.h"
#include "outlook/StoreDatabase.h"
#include "windows/SubstituteOs.h"

namespace kov::sim {

struct SimulatorOptions {
  std::string profile;  // created when missing
  // A JSON store file to run on instead of the profile's database (store.db; a profile that
  // still has only a store.json is moved into a database at its first save).
  std::string storeFile;
  std::string version = "11.0";
  // Folders to load the maker's library from, after the add-in's folder.
  std::vector<std::string> libraryFolders;
  // Where the build put the add-in's module and home page, installed into the profile.
  std::string programFolder;
  // Time stands still except when a `wait` moves it, so that timers cannot make two runs of
  // the same actions differ.
  bool virtualClock = false;
};

// Where a profile keeps its stores.
std::string ProfileDatabase(const std::string& profile);

class Simulator {
 public:
  // Opens the profile; a missing store starts from the sample store. Raises (with a message
  // naming the file) when the store or registry file is malformed or the database not ours.
  explicit Simulator(const SimulatorOptions& options);
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  outlook::OutlookStandIn& Outlook() { return *outlook_; }
  substitute::SubstituteOs& Os() { return *os_; }
  FallbackUser& User() { return user_; }
  MessageLoop& Loop() { return loop_; }
  const std::string& AddinFolder() const { return addinFolder_; }
  // Why the add-in could not be installed into the profile ("" when it was, or when no program
  // folder was given): Outlook then starts without it, and the person is to be told.
  const std::string& AddinProblem() const { return addinProblem_; }
  // The database or, with --store, the JSON file the stores are saved to.
  const std::string& StoreFile() const { return storeFile_; }
  // Reads back everything Persist wrote; raises what reading a malformed store raises.
  void CheckStoreLoads() const;
  std::string RegistryFile() const { return options_.profile + "/registry.reg"; }
  bool HasVirtualClock() const { return options_.virtualClock; }
  // Where the program's own files are (the page of `serve` and `snapshot` among them).
  const std::string& ProgramFolder() const { return options_.programFolder; }
  // Lets `ms` milliseconds pass: the virtual clock jumps, the real one is waited for.
  void Wait(int64_t ms);

  // Writes the store and the registry to the profile, each atomically.
  void Persist();

 private:
  SimulatorOptions options_;
  std::string addinFolder_;
  std::string addinProblem_;
  std::string storeFile_;
  // The profile's database once it exists; null while the stores are kept in a JSON file.
  std::unique_ptr<outlook::StoreDatabase> database_;
  RealClock realClock_;
  VirtualClock virtualClock_;
  MessageLoop loop_{options_.virtualClock ? static_cast<Clock&>(virtualClock_) : realClock_};
  ScopedMessageLoop scopedLoop_{loop_};
  std::unique_ptr<substitute::SubstituteOs> os_;
  std::unique_ptr<kov::os::ScopedOs> scopedOs_;
  host::ClassRegistry classes_;
  host::ScopedClassRegistry scopedClasses_{classes_};
  FallbackUser user_;
  forms::ScopedModalDriver scopedUser_{user_};
  std::unique_ptr<outlook::OutlookStandIn> outlook_;
};

}  // namespace kov::sim
