/*
 * Tests the registry migration. CopyRegistryKey copies each value of the old Folders key that the
 * new key lacks and returns a code. Upgrade calls it and deletes the old keys only when the copy
 * fully succeeds. The codes seen here are 0 copied, 9001 no old key, 9002 old key without values,
 * -1 equal keys, and -2 a value could not be copied. Failures are logged through state_.gobjLib,
 * or kept for the log when no library object exists yet.
 */
#include "core/mUpgrade.h"

#include <gtest/gtest.h>

#include "base/ComError.h"
#include "core/ProcessState.h"
#include "support/TestSession.h"
#include "windows/DlModules.h"

namespace kov {
namespace {

// The keys and result codes as the older release and callers know them, stated here rather than
// taken from the code under test.
constexpr const char* kOldKey = "Software\\Zenquor\\KovelinOrganizer\\Folders";
// Parent of kOldKey; Upgrade removes it too while leaving Software\Zenquor.
constexpr const char* kOldProduct = "Software\\Zenquor\\KovelinOrganizer";
// Differs from the old key only by the space in the product name.
constexpr const char* kNewKey = "Software\\Zenquor\\Kovelin Organizer\\Folders";

class UpgradeTest : public testing::TestSession {
 protected:
  UpgradeTest() {
    state_.gobjLib = std::make_shared<CLibZenquor>();
    state_.gobjLib->Init(substitute::DlModules::kAddinModule, nullptr, 0);
    registry_.SetRootKey(0x80000001u);
  }

  void Set(const std::string& key, const std::string& name, const std::string& value) {
    int32_t type = 1;
    ASSERT_TRUE(registry_.SetValue(key, name, value, type));
  }

  // Writes raw bytes with any value type number, for values the CRegistry setter is not asked to
  // make.
  void SetRaw(const std::string& key, const std::string& name, uint32_t type,
              const std::string& bytes) {
    os::RegKey handle = 0;
    auto& api = Os().Registry();
    ASSERT_EQ(api.CreateKey(os::kHKeyCurrentUser, key, os::kKeyAllAccess, &handle), 0);
    api.SetValue(handle, name, type, reinterpret_cast<const uint8_t*>(bytes.data()),
                 static_cast<uint32_t>(bytes.size()));
    api.CloseKey(handle);
  }

  std::vector<std::string> Names(const std::string& key) {
    std::vector<std::string> names;
    registry_.GetAllValueNames(key, names);
    return names;
  }

  std::string LibraryLogText() { return testing::ReadBytes(LibraryLog()); }

  CRegistry registry_;
};

TEST_F(UpgradeTest, NoOldKeyChangesNothing) {
  Set("Software\\Other", "x", "1");
  // A full export before and after shows that nothing at all changed.
  const std::string before = Os().Registry().Export();
  EXPECT_EQ(CopyRegistryKey(kOldKey, kNewKey), 9001);
  Upgrade();
  EXPECT_EQ(Os().Registry().Export(), before);
}

TEST_F(UpgradeTest, CopiesMissingValuesKeepsExistingOnesAndDeletesTheOldKeys) {
  Set(kOldKey, "A", "100000010101");
  Set(kOldKey, "B", "old");
  Set(kNewKey, "B", "new");
  Upgrade();
  EXPECT_EQ(registry_.GetValue(kNewKey, "A"), Variant("100000010101"));
  // A value already in the new key is kept over the old one.
  EXPECT_EQ(registry_.GetValue(kNewKey, "B"), Variant("new"));
  EXPECT_FALSE(registry_.KeyExists(kOldKey));
  EXPECT_FALSE(registry_.KeyExists(kOldProduct));
  EXPECT_TRUE(registry_.KeyExists("Software\\Zenquor"));

  // The next start finds nothing to move and changes nothing.
  const std::string after = Os().Registry().Export();
  // After a restart the old key is gone, so CopyRegistryKey returns 9001 and Upgrade changes
  // nothing.
  Restart();
  EXPECT_EQ(CopyRegistryKey(kOldKey, kNewKey), 9001);
  Upgrade();
  EXPECT_EQ(Os().Registry().Export(), after);
}

TEST_F(UpgradeTest, CopyCreatesTheDestinationAndKeepsBinaryBytes) {
  Set(kOldKey, "Quick", "0");
  SetRaw(kOldKey, "Bin", 3, std::string("\x01\x00\xff", 3));
  EXPECT_EQ(CopyRegistryKey(kOldKey, kNewKey), 0);
  // Names come back in the order written, and the zero and 0xff bytes of the binary value survive
  // the copy.
  EXPECT_EQ(Names(kNewKey), (std::vector<std::string>{"Quick", "Bin"}));
  EXPECT_EQ(registry_.GetValue(kNewKey, "Bin"), Variant(ByteArray{1, 0, 0xff, 0}));
  EXPECT_TRUE(registry_.KeyExists(kOldKey));  // only Upgrade deletes
}

TEST_F(UpgradeTest, AnOldKeyWithoutValuesStays) {
  registry_.CreateKey(kOldKey);
  // An empty old key gives 9002. Upgrade then keeps it, creates no new key and logs nothing.
  EXPECT_EQ(CopyRegistryKey(kOldKey, kNewKey), 9002);
  Upgrade();
  EXPECT_TRUE(registry_.KeyExists(kOldKey));
  EXPECT_FALSE(registry_.KeyExists(kNewKey));
  EXPECT_EQ(LibraryLogText().find("LogMsg"), std::string::npos);
}

TEST_F(UpgradeTest, AValueThatCannotBeCopiedKeepsTheOldKeys) {
  Set(kOldKey, "A", "1");
  SetRaw(kOldKey, "Multi", 7, std::string("a\0b\0\0", 5));
  Set(kOldKey, "C", "3");
  // The multi-string value fails, so the result is -2, but A and C are still copied. The failure
  // is logged at Line:6 with type 3 and level 1, and Upgrade keeps the old key with the value
  // intact.
  EXPECT_EQ(CopyRegistryKey(kOldKey, kNewKey), -2);
  EXPECT_EQ(Names(kNewKey), (std::vector<std::string>{"A", "C"}));
  EXPECT_NE(LibraryLogText().find("\"CopyRegistryKey Line:6\"\t3\t1"), std::string::npos);
  Upgrade();
  EXPECT_TRUE(registry_.KeyExists(kOldKey));
  EXPECT_EQ(registry_.ValueType(kOldKey, "Multi"), 7);
}

TEST_F(UpgradeTest, EqualKeysFailBeforeTheLoop) {
  Set(kOldKey, "A", "1");
  // Equal keys return -1 before any value is read, logging number -2147220602 with the key in the
  // description.
  EXPECT_EQ(CopyRegistryKey(kOldKey, kOldKey), -1);
  EXPECT_NE(LibraryLogText().find(std::string("\"Incorrect parameters (") + kOldKey +
                                  ")\"\t-2147220602\t\"CopyRegistryKey Line:2\"\t3\t1"),
            std::string::npos);
}

// At start-up the migration runs before the log object exists.
TEST_F(UpgradeTest, WithoutALogObjectTheOtherValuesAreCopiedAndTheFailureLoggedLater) {
  state_.gobjLib.reset();
  Set(kOldKey, "A", "1");
  SetRaw(kOldKey, "Multi", 7, std::string("a\0\0", 3));
  Set(kOldKey, "C", "3");
  // With no log object, the copy failure raises nothing and is not logged yet; the old product key
  // stays.
  EXPECT_NO_THROW(Upgrade());
  EXPECT_EQ(Names(kNewKey), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(registry_.ValueType(kOldKey, "Multi"), 7);
  EXPECT_TRUE(registry_.KeyExists(kOldProduct));
  EXPECT_EQ(LibraryLogText().find("LogMsg"), std::string::npos);

  // The failure reaches the log when the library starts, once.
  const std::string line =
      "\"Invalid procedure call or argument\"\t5\t\"CopyRegistryKey Line:6\"\t3\t1";
  state_.gobjLib = std::make_shared<CLibZenquor>();
  state_.gobjLib->Init(substitute::DlModules::kAddinModule, nullptr, 0);
  // Init is called twice, yet the kept failure must appear only once, so the first Init clears
  // what it logs.
  state_.gobjLib->Init(substitute::DlModules::kAddinModule, nullptr, 0);
  const std::string log = LibraryLogText();
  const size_t first = log.find(line);
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(log.find(line, first + 1), std::string::npos);
}

}  // namespace
}  // namespace kov
