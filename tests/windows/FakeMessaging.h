// The messaging library's session ("MAPI.Session") and the safe mail item
// ("Redemption.SafeMailItem") for the Windows tests: two COM classes registered in the test
// process, so that the add-in creates them by ProgID as it would the installed ones. A folder's
// hidden messages live here, by entry id.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FakeAutomation.h"
#include "ProcessClasses.h"

namespace kov::wintest {

class FakeMessaging {
 public:
  FakeMessaging();
  FakeMessaging(const FakeMessaging&) = delete;
  FakeMessaging& operator=(const FakeMessaging&) = delete;

  // The saved hidden messages of a folder: subject and text of each.
  struct Message {
    std::string subject;
    std::string text;
  };
  std::vector<Message> HiddenMessages(const std::string& entryId) const;

 private:
  win32::Dispatch MakeSession();
  win32::Dispatch MakeSafeItem();
  win32::Dispatch FolderOf(const std::string& entryId);

  std::map<std::string, win32::Dispatch> folders_;  // by entry id
  std::map<std::string, std::shared_ptr<std::vector<win32::Dispatch>>> saved_;
  ProcessClasses classes_;  // last: taken out before the folders go
};

}  // namespace kov::wintest
