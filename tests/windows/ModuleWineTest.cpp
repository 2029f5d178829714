// The module service on the real Win32 API: the add-in's module is the file its code is in, not
// the program that loaded it.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "win32/Win32Services.h"

namespace {

std::string FileOf(HMODULE module) {
  char path[MAX_PATH * 4] = {};
  const DWORD length = GetModuleFileNameA(module, path, sizeof path);
  return std::string(path, length);
}

using ProbeFn = int (*)(int, char*, int);

std::string Probe(HMODULE library, bool own) {
  const auto probe = reinterpret_cast<ProbeFn>(
      reinterpret_cast<void*>(GetProcAddress(library, "ProbeModulePath")));
  if (probe == nullptr) return "<no ProbeModulePath>";
  char path[MAX_PATH * 4] = {};
  const int length = probe(own ? 1 : 0, path, sizeof path);
  return length < 0 ? "<too long>" : std::string(path, length);
}

TEST(ModulesWine, LinkedIntoAProgramTheModuleIsTheProgram) {
  kov::win32::Win32Os os;
  kov::os::ModuleApi& modules = *os.Services().modules;
  const std::string program = FileOf(nullptr);
  ASSERT_NE(program, "");
  EXPECT_NE(modules.AddinModule(), 0u);
  EXPECT_EQ(modules.ModulePath(modules.AddinModule()), program);
  EXPECT_EQ(modules.ModulePath(0), program);
}

TEST(ModulesWine, InALoadedLibraryTheModuleIsTheLibraryNotTheProgram) {
  const std::string program = FileOf(nullptr);
  const std::string library =
      (std::filesystem::path(program).parent_path() / "module_probe.dll").string();
  HMODULE probe = LoadLibraryA(library.c_str());
  ASSERT_NE(probe, nullptr) << library;
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(Probe(probe, true)), library));
  EXPECT_NE(Probe(probe, true), program);
  EXPECT_EQ(Probe(probe, false), program);
  FreeLibrary(probe);
}

// What the module service of a probe installed in bin\\nested opens for a bare name: the path of
// the opened module, "" when none was opened.
std::string OpenedBy(HMODULE probe, const char* name) {
  using OpenFn = int (*)(const char*, char*, int);
  const auto open =
      reinterpret_cast<OpenFn>(reinterpret_cast<void*>(GetProcAddress(probe, "ProbeOpenLibrary")));
  if (open == nullptr) return "<no ProbeOpenLibrary>";
  char path[MAX_PATH * 4] = {};
  const int length = open(name, path, sizeof path);
  return length < 0 ? "<too long>" : std::string(path, length);
}

TEST(ModulesWine, ALibraryBesideTheAddInIsOpenedByItsBareName) {
  const std::filesystem::path nested =
      std::filesystem::path(FileOf(nullptr)).parent_path() / "nested";
  const std::filesystem::path neighbour = nested / "module_neighbour.dll";
  ASSERT_TRUE(std::filesystem::exists(neighbour)) << neighbour.string();
  // The standard search, which starts at the program's folder, does not find it.
  kov::win32::Win32Os os;
  EXPECT_EQ(os.Services().modules->OpenLibrary("module_neighbour.dll"), 0u);

  HMODULE probe = LoadLibraryA((nested / "module_probe_nested.dll").string().c_str());
  ASSERT_NE(probe, nullptr);
  const std::string opened = OpenedBy(probe, "module_neighbour.dll");
  ASSERT_NE(opened, "");
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(opened), neighbour)) << opened;
  // Other bare names still go through the standard search; a missing one opens nothing.
  EXPECT_NE(OpenedBy(probe, "kernel32.dll"), "");
  EXPECT_EQ(OpenedBy(probe, "no_such_library.dll"), "");
  FreeLibrary(probe);
}

}  // namespace
