/*
 * Tests the reading and writing of REGEDIT4 text files and the registry built on such a file.
 * ParseRegFile turns text into a RegTree of RegNode keys and values, and FormatRegFile writes that
 * tree back as text. RegFileRegistry loads the tree from a path, handles key calls through
 * handles, and rewrites the file on each change. The tests check round trips, line-numbered
 * errors, depth limits, case-insensitive lookups, Windows-like refusals, and that a failed write
 * changes neither the file nor the tree in memory.
 */
#include "windows/RegFile.h"

#include <gtest/gtest.h>

#include "support/TestSession.h"
#include "windows/RegFileRegistry.h"

namespace kov::substitute {
namespace {

using kov::testing::ReadBytes;
using kov::testing::TempFolder;
using kov::testing::WriteBytes;

// Holds every value form the parser accepts: empty parent keys, a default value written as @,
// escaped quotes and backslashes, a dword and four hex forms.
const char* const kSample =
    "REGEDIT4\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software]\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Zenquor]\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Zenquor\\Kovelin Organizer]\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Zenquor\\Kovelin Organizer\\Folders]\r\n"
    "\"AllFolders\"=\"10\"\r\n"
    "@=\"default \\\"quoted\\\" C:\\\\path\"\r\n"
    "\"n\"=dword:0000002a\r\n"
    "\"bin\"=hex:01,ff,00\r\n"
    "\"exp\"=hex(2):25,54,45,4d,50,25,00\r\n"
    "\"multi\"=hex(7):61,00,62,00,00\r\n"
    "\"big\"=hex(5):00,00,00,2a\r\n"
    "\r\n";

TEST(RegFile, ParsesEveryValueForm) {
  RegTree tree = ParseRegFile(kSample, "sample.reg");
  // Key names are found regardless of case, so "software" and "ZENQUOR" reach keys written as
  // "Software" and "Zenquor".
  RegNode* folders = tree.Root(0x80000001u)
                         ->Child("software")
                         ->Child("ZENQUOR")
                         ->Child("Kovelin Organizer")
                         ->Child("Folders");
  ASSERT_NE(folders, nullptr);
  // Seven values, because the @ line counts as the value with an empty name, which Value("") finds
  // below.
  ASSERT_EQ(folders->values.size(), 7u);
  // A quoted string is stored with a terminating NUL, so "10" becomes three bytes.
  EXPECT_EQ(folders->Value("AllFolders")->data, std::string("10\0", 3));
  EXPECT_EQ(folders->Value("")->data, std::string("default \"quoted\" C:\\path\0", 25));
  EXPECT_EQ(folders->Value("n")->type, 4u);
  // dword:0000002a is stored as four bytes with the low byte first: 2a, 00, 00, 00.
  EXPECT_EQ(folders->Value("n")->data, std::string("\x2a\0\0\0", 4));
  EXPECT_EQ(folders->Value("bin")->data, std::string("\x01\xff\x00", 3));
  // A hex(n) value takes n as its type: hex(2) gives 2, hex(7) gives 7, hex(5) gives 5.
  EXPECT_EQ(folders->Value("exp")->type, 2u);
  EXPECT_EQ(folders->Value("multi")->type, 7u);
  EXPECT_EQ(folders->Value("big")->type, 5u);
}

TEST(RegFile, FormatIsTheFormItReads) {
  RegTree tree = ParseRegFile(kSample, "sample.reg");
  // Formatting the parsed tree must give back every byte of the sample, including the CRLF
  // endings, the blank line after each key and the sections of keys that have no values.
  EXPECT_EQ(FormatRegFile(tree), kSample);
}

TEST(RegFile, LongHexDataIsWrappedAndReadBack) {
  RegTree tree;
  std::string data;
  for (int i = 0; i < 100; ++i) data += static_cast<char>(i);
  // 100 bytes written as hex are too long for one line, so the output must use the ",\" line
  // continuation that the next check looks for.
  tree.Root(0x80000001u)->AddChild("K")->SetValue("long", 3, data);
  const std::string text = FormatRegFile(tree);
  EXPECT_NE(text.find(",\\\r\n  "), std::string::npos);
  RegTree back = ParseRegFile(text, "x.reg");
  EXPECT_EQ(back.Root(0x80000001u)->Child("K")->Value("long")->data, data);
}

// DeepKey(2) gives "HKEY_CURRENT_USER\k\k"; each level adds one key below the root.
std::string DeepKey(size_t levels) {
  std::string path = "HKEY_CURRENT_USER";
  for (size_t i = 0; i < levels; ++i) path += "\\k";
  return path;
}

TEST(RegFile, MalformedFilesAreRefusedWithTheirLine) {
  struct Case {
    std::string text;
    int line;
  };
  // Deeper than Windows allows: refused, not walked until the stack runs out.
  const std::string deep = "REGEDIT4\r\n[" + DeepKey(100000) + "]\r\n";
  // Lines are counted from 1 and blank lines count too. The cases cover an empty text, a header
  // other than REGEDIT4, a value before any key, an unknown root, a dword that is not eight
  // digits, an unclosed string, bad hex, an empty path part, a stray line, the [- delete form, and
  // keys that are too deep.
  const Case cases[] = {
      {"", 1},
      {"Windows Registry Editor Version 5.00\r\n", 1},
      {"REGEDIT4\r\n\r\n\"a\"=\"b\"\r\n", 3},
      {"REGEDIT4\r\n[HKEY_NOWHERE\\x]\r\n", 2},
      {"REGEDIT4\r\n[HKEY_CURRENT_USER\\x]\r\n\"a\"=dword:12\r\n", 3},
      {"REGEDIT4\r\n[HKEY_CURRENT_USER\\x]\r\n\"a\"=\"open\r\n", 3},
      {"REGEDIT4\r\n[HKEY_CURRENT_USER\\x]\r\n\r\n\"a\"=hex:1,zz\r\n", 4},
      {"REGEDIT4\r\n[HKEY_CURRENT_USER\\x\\\\y]\r\n", 2},
      {"REGEDIT4\r\n[HKEY_CURRENT_USER\\x]\r\nnonsense\r\n", 3},
      {"REGEDIT4\r\n[-HKEY_CURRENT_USER\\x]\r\n", 2},
      {deep, 2},
      {"REGEDIT4\r\n[" + DeepKey(kMaxRegKeyDepth + 1) + "]\r\n", 2},
  };
  for (const auto& c : cases) {
    try {
      ParseRegFile(c.text, "bad.reg");
      ADD_FAILURE() << "accepted: " << c.text.substr(0, 80);
    } catch (const RegFileError& e) {
      EXPECT_EQ(e.Line(), c.line) << c.text.substr(0, 80);
      // The message names both the file and the line, so the file name given to ParseRegFile must
      // reach the error.
      EXPECT_NE(std::string(e.what()).find("bad.reg, line "), std::string::npos);
    }
  }
}

TEST(RegFile, KeysAsDeepAsWindowsAllowsAreKept) {
  // Exactly kMaxRegKeyDepth levels is the deepest key accepted, one level less than the last
  // refused case above.
  const std::string text = "REGEDIT4\r\n\r\n[" + DeepKey(kMaxRegKeyDepth) + "]\r\n\r\n";
  const RegTree tree = ParseRegFile(text, "deep.reg");
  EXPECT_NE(FormatRegFile(tree).find(DeepKey(kMaxRegKeyDepth) + "]"), std::string::npos);
}

TEST(RegFile, NamesAreFoundWithoutRegardToCaseAmongManyAndKeepTheirOrder) {
  RegNode node("k");
  // Values keep the order in which they were added, but children are added in reverse to show that
  // they are kept sorted by name.
  for (int i = 0; i < 3000; ++i) node.SetValue("Value" + std::to_string(i), 1, "x");
  for (int i = 2999; i >= 0; --i) node.AddChild("Key" + std::to_string(i));
  // Setting a name that differs only in case replaces the data and type but keeps the stored name
  // and position, so values[7] is still named "Value7".
  node.SetValue("VALUE7", 4, "new");
  ASSERT_EQ(node.values.size(), 3000u);
  EXPECT_EQ(node.values[7].name, "Value7");
  EXPECT_EQ(node.values[7].data, "new");
  EXPECT_TRUE(node.RemoveValue("value0"));
  // A second removal of the same name finds nothing and returns false.
  EXPECT_FALSE(node.RemoveValue("value0"));
  EXPECT_EQ(node.Value("VALUE2999"), &node.values.back());
  EXPECT_EQ(node.Value("value8")->name, "Value8");
  ASSERT_EQ(node.children.size(), 3000u);
  EXPECT_EQ(node.children.front()->name, "Key0");
  EXPECT_EQ(node.children[1]->name, "Key1");
  // Children sort as text, not as numbers, so "Key10" comes right after "Key1".
  EXPECT_EQ(node.children[2]->name, "Key10");
  // Adding a child that already exists in another case returns the existing node, and the count
  // stays at 3000.
  EXPECT_EQ(node.AddChild("KEY5"), node.Child("key5"));
  EXPECT_EQ(node.children.size(), 3000u);
  EXPECT_TRUE(node.RemoveChild("kEy5"));
  EXPECT_EQ(node.Child("key5"), nullptr);
  // A copy looks names up as the original does.
  const auto copy = node.Clone();
  EXPECT_EQ(copy->Value("value9")->name, "Value9");
}

TEST(RegFileRegistry, AMalformedFileIsNeverOverwritten) {
  TempFolder folder;
  const std::string path = folder / "registry.reg";
  const std::string broken = "REGEDIT4\r\n[HKEY_CURRENT_USER\\x]\r\n\"a\"=what\r\n";
  WriteBytes(path, broken);
  // The constructor throws on a file it cannot parse, and the broken file must stay unchanged on
  // disk.
  EXPECT_THROW(RegFileRegistry registry(path), RegFileError);
  EXPECT_EQ(ReadBytes(path), broken);
}

TEST(RegFileRegistry, ChangesAreWrittenAtOnceAndReadBackByANewInstance) {
  TempFolder folder;
  const std::string path = folder / "registry.reg";
  {
    RegFileRegistry registry(path);
    os::RegKey key = 0;
    // A trailing backslash is accepted, and the missing parent A is created too, which is why A
    // gets its own section in the file below.
    ASSERT_EQ(registry.CreateKey(os::kHKeyCurrentUser, "A\\B\\", os::kKeyAllAccess, &key), 0);
    const std::string data("v\0", 2);
    ASSERT_EQ(registry.SetValue(key, "name", 1, reinterpret_cast<const uint8_t*>(data.data()), 2),
              0);
    registry.CloseKey(key);
    // Each handle must be closed; otherwise OpenHandles would count it.
    EXPECT_EQ(registry.OpenHandles(), 0u);
  }
  EXPECT_EQ(ReadBytes(path),
            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\r\n"
            "[HKEY_CURRENT_USER\\A\\B]\r\n\"name\"=\"v\"\r\n\r\n");
  RegFileRegistry again(path);
  os::RegKey key = 0;
  // The new instance reads the file that was just written, and finds the key under a path in
  // another case.
  ASSERT_EQ(again.OpenKey(os::kHKeyCurrentUser, "a\\b", os::kKeyQueryValue, &key), 0);
  uint32_t type = 0;
  uint32_t size = 0;
  // With a null data pointer, only the size is returned; the 2 bytes include the NUL.
  EXPECT_EQ(again.QueryValue(key, "NAME", &type, nullptr, &size), 0);
  EXPECT_EQ(type, 1u);
  EXPECT_EQ(size, 2u);
}

TEST(RegFileRegistry, RefusesWhatWindowsRefuses) {
  // Built without a path, so changes stay in memory and no file is written.
  RegFileRegistry registry;
  os::RegKey key = 0;
  ASSERT_EQ(registry.CreateKey(os::kHKeyCurrentUser, "P\\C", os::kKeyAllAccess, &key), 0);
  registry.CloseKey(key);
  // A key that still has a subkey cannot be deleted, and a missing key reports not found.
  EXPECT_EQ(registry.DeleteSubKey(os::kHKeyCurrentUser, "P"), os::kErrorAccessDenied);
  EXPECT_EQ(registry.DeleteSubKey(os::kHKeyCurrentUser, "Q"), os::kErrorFileNotFound);
  EXPECT_EQ(registry.OpenKey(os::kHKeyCurrentUser, "\\P", os::kKeyQueryValue, &key),
            os::kErrorBadPathname);
  std::string tooDeep = "P";
  // "P" plus kMaxRegKeyDepth "\C" parts is one level deeper than allowed below the root.
  for (size_t i = 1; i <= kMaxRegKeyDepth; ++i) tooDeep += "\\C";
  EXPECT_EQ(registry.CreateKey(os::kHKeyCurrentUser, tooDeep, os::kKeyAllAccess, &key),
            os::kErrorBadPathname);
  ASSERT_EQ(registry.OpenKey(os::kHKeyCurrentUser, "P", os::kKeyQueryValue, &key), 0);
  const uint8_t byte = 0;
  // A handle opened only with kKeyQueryValue may neither set values nor list subkeys.
  EXPECT_EQ(registry.SetValue(key, "x", 1, &byte, 1), os::kErrorAccessDenied);
  char name[4];
  uint32_t chars = sizeof name;
  EXPECT_EQ(registry.EnumKey(key, 0, name, &chars), os::kErrorAccessDenied);
  registry.CloseKey(key);
  ASSERT_EQ(registry.OpenKey(os::kHKeyCurrentUser, "P\\C", os::kKeyAllAccess, &key), 0);
  // A key can be deleted while a handle to it is still open.
  EXPECT_EQ(registry.DeleteSubKey(os::kHKeyCurrentUser, "P\\C"), 0);
  // A handle to a deleted key stays open but no longer reaches a key.
  EXPECT_EQ(registry.SetValue(key, "x", 1, &byte, 1), os::kErrorKeyDeleted);
  EXPECT_EQ(registry.CloseKey(key), 0);
  // A handle closes only once; the second close finds no such handle.
  EXPECT_EQ(registry.CloseKey(key), os::kErrorInvalidHandle);
}

TEST(RegFileRegistry, AFailedWriteLeavesTheRegistryAsItWas) {
  TempFolder folder;
  const std::string path = folder / "registry.reg";
  RegFileRegistry registry(path);
  os::RegKey key = 0;
  ASSERT_EQ(registry.CreateKey(os::kHKeyCurrentUser, "K", os::kKeyAllAccess, &key), 0);
  // A folder that is not empty in the file's place makes the write fail.
  std::filesystem::remove(path);
  // The directory needs a file inside it so that the write cannot replace it with the file.
  std::filesystem::create_directories(path + "/x");
  const std::string data("v\0", 2);
  EXPECT_EQ(registry.SetValue(key, "v", 1, reinterpret_cast<const uint8_t*>(data.data()), 2),
            os::kErrorWriteFault);
  uint32_t size = 0;
  // The failed SetValue also leaves no value in memory, so the tree still matches the last file
  // that was written.
  EXPECT_EQ(registry.QueryValue(key, "v", nullptr, nullptr, &size), os::kErrorFileNotFound);
  registry.CloseKey(key);
  // Nothing of the failed write is left behind: neither the value nor a temporary file.
  std::filesystem::remove_all(path);
  // With the directory removed, the folder must be empty, which shows that no temporary file was
  // left beside the target.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                          std::filesystem::directory_iterator()),
            0);
  // An explicit Save writes the tree as it now stands: key K with no value.
  registry.Save();
  EXPECT_EQ(ReadBytes(path), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\r\n");
}

}  // namespace
}  // namespace kov::substitute
