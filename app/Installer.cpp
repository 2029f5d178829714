#include "Installer.h"

#include <filesystem>
#include <string>
#include <vector>

#include "addin/ClassFactory.h"
#include "base/ComError.h"
#include "base/Text.h"
#include "base/TextFile.h"
#include "options/frmPredefinedWords.h"
#include "os/OsServices.h"
#include "outlook/OutlookStandIn.h"
#include "windows/ComServerLoader.h"

namespace kov::sim {
namespace {

void SetValue(os::RegKey key, const std::string& name, uint32_t type, const std::string& data) {
  os::Os().registry->SetValue(key, name, type, reinterpret_cast<const uint8_t*>(data.data()),
                              static_cast<uint32_t>(data.size()));
}

// Example keyword lists, so that the wizard's keyword modes find something in the sample store
// from the first run on: keywords for mail folders, for the Sent Items folder, words to ignore.
const std::vector<std::string> kExampleLists[kKeywordListCount] = {
    {"Invoice/Bill", "Budget", "Contract", "Project Apollo", "Travel", "Security"},
    {"Report", "Meeting", "Release/Launch", "Customer", "Presentation"},
    {"Re:", "Fw:", "Re", "Fw", "on", "the", "for", "with", "and"},
};

// A profile's lists are installed once: a person's edits must survive the next run.
void InstallExampleKeywordLists(const std::string& addinFolder) {
  for (int i = 0; i < kKeywordListCount; ++i) {
    const std::string path = addinFolder + "/" + KeywordListFileName(i);
    std::error_code ec;
    if (std::filesystem::exists(FsPath(path), ec) || ec) continue;
    try {
      WriteTextLines(path, kExampleLists[i]);
    } catch (const ComError&) {
      // Without examples the keyword modes merely find nothing.
    }
  }
}

}  // namespace

std::string InstallAddin(const std::string& programFolder, const std::string& addinFolder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const char* file : {"Kovelin.so", "KovelinOrganizer.html"}) {
    const fs::path source = FsPath(programFolder) / file;
    if (!fs::exists(source, ec)) return source.string() + " is missing";
    // Copied under a new name and renamed over the old file, never written in place: a process
    // that has the old module loaded keeps running on it.
    const std::string target = addinFolder + "/" + file;
    const fs::path temporary = FsPath(TemporaryNameFor(target));
    fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(temporary, FsPath(target), ec);
    if (ec) {
      const std::string problem =
          "cannot copy " + source.string() + " to " + target + ": " + ec.message();
      fs::remove(temporary, ec);
      return problem;
    }
  }
  const std::string module = addinFolder + "/Kovelin.so";
  for (const KovelinClass& c : kKovelinClasses) {
    substitute::RegisterComServer(c.progId, c.clsid, module);
  }

  os::RegistryApi& registry = *os::Os().registry;
  os::RegKey key = 0;
  const std::string addIn = std::string(outlook::kAddinsKey) + "\\Kovelin.dsrBrastow";
  if (registry.CreateKey(os::kHKeyCurrentUser, addIn, os::kKeyAllAccess, &key) !=
      os::kErrorSuccess) {
    return "cannot register the add-in under HKEY_CURRENT_USER\\" + addIn;
  }
  SetValue(key, "FriendlyName", os::kRegSz, ToAnsi("Kovelin Organizer") + '\0');
  SetValue(key, "LoadBehavior", os::kRegDword, std::string("\x03\0\0\0", 4));
  registry.CloseKey(key);
  InstallExampleKeywordLists(addinFolder);
  return "";
}

}  // namespace kov::sim
