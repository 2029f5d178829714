#include "core/CLibZenquor.h"

#include <gtest/gtest.h>

#include "base/ComError.h"
#include "base/ErrorHandler.h"
#include "support/TestSession.h"
#include "windows/DlModules.h"

namespace kov {
namespace {

class CLibZenquorTest : public testing::TestSession {
 protected:
  // Splits the log on CRLF and drops the time stamp, everything up to the first tab, from each
  // line.
  std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    std::string text = testing::ReadBytes(LibraryLog());
    size_t pos = 0;
    while (pos < text.size()) {
      const size_t end = text.find("\r\n", pos);
      std::string line = text.substr(pos, end - pos);
      lines.push_back(line.substr(line.find('\t') + 1));  // without the time stamp
      pos = end + 2;
    }
    return lines;
  }

  // Modules whose library folders hold no library at all, or one without most functions.
  void UseLibraryFolder(const std::string& folder) {
    // Installs services whose module loader searches only the given folder; they stay in force
    // until scoped_ is reset or replaced.
    modules_ = std::make_unique<substitute::DlModules>(AddinFolder() + "/Kovelin.so",
                                                       std::vector<std::string>{folder});
    auto services = Os().Services();
    services.modules = modules_.get();
    scoped_ = std::make_unique<os::ScopedOs>(services);
  }

  std::unique_ptr<substitute::DlModules> modules_;
  // Declared after modules_, so it is destroyed first and the installed services never point at a
  // freed loader.
  std::unique_ptr<os::ScopedOs> scoped_;
};

TEST_F(CLibZenquorTest, PassesEveryArgumentWithTheModuleHandle) {
  CLibZenquor lib;
  const uint32_t module = substitute::DlModules::kAddinModule;
  int app = 0;
  lib.Init(module, &app, 0x1234);
  lib.LogMsg("Object variable not set", 91, "InitAll Line:4", logtErr, loglMin);
  lib.LogMsg("", 0, "", logtInfo, loglFull);
  lib.LogMsgEx("caf\u00E9", -1, "p", logtWarn, loglAverage, 9);
  lib.ShowAbout();
  eLogLevel level = loglAverage;
  // Enums arrive as numbers: logtErr 3, logtInfo 1, logtWarn 2, loglMin 1, loglAverage 2, loglFull
  // 3. true arrives as -1, and the UTF-8 é as the single byte E9.
  EXPECT_EQ(lib.CreateLog(true, "f.log", "Kovelin", "1.1", level), Variant(int32_t{0}));
  const std::string handle = std::to_string(module);
  const std::vector<std::string> expected = {
      "Init\t" + handle + "\tapplication\troutine\t\"" + AddinFolder() + "\"",
      "LogMsg\t" + handle + "\t\"Object variable not set\"\t91\t\"InitAll Line:4\"\t3\t1",
      "LogMsg\t" + handle + "\t\"\"\t0\t\"\"\t1\t3",
      "LogMsgEx\t" + handle + "\t\"caf\xE9\"\t-1\t\"p\"\t2\t2\t9",
      "ShowAbout\t" + handle,
      "CreateLog\t" + handle + "\t-1\t\"f.log\"\t\"Kovelin\"\t\"1.1\"\t2",
  };
  EXPECT_EQ(LogLines(), expected);
}

TEST_F(CLibZenquorTest, HandlerConventionLogsDescriptionNumberAndPoint) {
  CLibZenquor lib;
  lib.Init(substitute::DlModules::kAddinModule, nullptr, 0);
  try {
    throw ComError(-2147203503, "Kovelin.CRegistry", "Invalid KeyName value");
  } catch (...) {
    // Called inside the catch, it logs the current exception with type 3 and level 1.
    HandleError(&lib, "GetKeySetting, Line:2");
  }
  const std::string handle = std::to_string(substitute::DlModules::kAddinModule);
  EXPECT_EQ(LogLines().back(), "LogMsg\t" + handle +
                                   "\t\"Invalid KeyName value\"\t-2147203503\t"
                                   "\"GetKeySetting, Line:2\"\t3\t1");
}

TEST_F(CLibZenquorTest, HandlerWithoutALogSkipsOrRaisesAsAsked) {
  try {
    throw ComError(5, "x", "y");
  } catch (...) {
    // By default, no library object means nothing is logged and nothing is thrown.
    EXPECT_NO_THROW(HandleError(nullptr, "p"));
  }
  try {
    throw ComError(5, "x", "y");
  } catch (...) {
    try {
      // Asked to raise, it throws error 91 instead.
      HandleError(nullptr, "p", WhenNoLog::Raise);
      ADD_FAILURE();
    } catch (const ComError& e) {
      EXPECT_EQ(e.Number(), 91);
    }
  }
}

TEST_F(CLibZenquorTest, AMissingLibraryRaisesToTheCaller) {
  UseLibraryFolder(folder_ / "empty");
  CLibZenquor lib;
  try {
    lib.LogMsg("text", 1, "point", logtErr, loglMin);
    FAIL();
  } catch (const ComError& e) {
    EXPECT_EQ(e.Number(), 53);
    EXPECT_EQ(e.Description(), "File not found: LibZenquor.dll");
  }
  EXPECT_THROW(lib.ShowAbout(), ComError);
}

TEST_F(CLibZenquorTest, AMissingFunctionRaisesToTheCaller) {
  UseLibraryFolder(KOVELIN_PARTIAL_LIBZENQUOR_DIR);
  CLibZenquor lib;
  // LogMsg exists in this library and returns 0; only ShowAbout is absent.
  EXPECT_EQ(lib.LogMsg("text", 1, "point", logtErr, loglMin), 0);
  try {
    lib.ShowAbout();
    FAIL();
  } catch (const ComError& e) {
    EXPECT_EQ(e.Number(), 453);
    EXPECT_EQ(e.Description(), "Can't find DLL entry point LibZenquorShowAbout in LibZenquor.dll");
  }
}

TEST_F(CLibZenquorTest, ErrorsKeptForTheLogSurviveALibraryThatCannotLogThem) {
  state_.UnloggedErrors = {{"first", 5, "Upgrade Line:1"}, {"second", 13, "Upgrade Line:2"}};
  UseLibraryFolder(KOVELIN_INIT_ONLY_LIBZENQUOR_DIR);
  CLibZenquor partial;
  // This library starts but cannot log, so both kept errors stay.
  EXPECT_NO_THROW(partial.Init(substitute::DlModules::kAddinModule, nullptr, 0));
  ASSERT_EQ(state_.UnloggedErrors.size(), 2u);
  // A library that can log takes every one of them, once.
  scoped_.reset();
  CLibZenquor lib;
  lib.Init(substitute::DlModules::kAddinModule, nullptr, 0);
  EXPECT_TRUE(state_.UnloggedErrors.empty());
  const std::string log = testing::ReadBytes(LibraryLog());
  EXPECT_NE(log.find("\"first\"\t5\t\"Upgrade Line:1\""), std::string::npos) << log;
  EXPECT_NE(log.find("\"second\"\t13\t\"Upgrade Line:2\""), std::string::npos) << log;
}

}  // namespace
}  // namespace kov
