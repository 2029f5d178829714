// The messaging library's session ("MAPI.Session") and the safe mail item
// ("Redemption.SafeMailItem") for the Windows tests: two COM classes registered in the test
// process (class objects plus their ProgID keys, taken out again), so that the add-in creates them
// by ProgID as it would the installed ones. A folder's hidden messages live here, by entry id.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FakeAutomation.h"

namespace kov::wintest {

class FakeMessaging {
 public:
  FakeMessaging();
  ~FakeMessaging();
  FakeMessaging(const FakeMessaging&) = delete;
  FakeMessaging& operator=(const FakeMessaging&) = delete;

  // The saved hidden messages of a folder: subject and text of each.
  struct Message {
    std::string subject;
    std::string text;
  };
  std::vector<Message> HiddenMessages(const std::string& entryId) const;

 private:
  struct Registered {
    std::string progId;
    DWORD cookie = 0;
  };
  win32::Dispatch MakeSession();
  win32::Dispatch MakeSafeItem();
  win32::Dispatch FolderOf(const std::string& entryId);
  void Register(const std::string& progId, const GUID& clsid,
                std::function<win32::Dispatch()> make);

  std::map<std::string, win32::Dispatch> folders_;  // by entry id
  std::map<std::string, std::shared_ptr<std::vector<win32::Dispatch>>> saved_;
  std::vector<Registered> registered_;
};

}  // namespace kov::wintest
