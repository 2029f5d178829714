// A container's window for a control of Kovelin.dll, with the module registered for the test and
// OLE running on the test's thread: what a story of one control alone starts from.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>
#include <ole2.h>

#include "SessionFiles.h"

namespace kov::wintest {

class ControlInAWindow : public ::testing::Test {
 protected:
  explicit ControlInAWindow(int height) : height_(height) {}
  void SetUp() override {
    OleInitialize(nullptr);
    ASSERT_TRUE(dll_.Loaded()) << dll_.Path();
    ASSERT_EQ(dll_.Call("DllRegisterServer"), S_OK);
    container_ = CreateWindowExW(0, L"STATIC", L"Container", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 480, height_, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(container_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(container_);
    dll_.Call("DllUnregisterServer");
    OleUninitialize();
  }
  const KovelinDll dll_;
  HWND container_ = nullptr;

 private:
  int height_;
};

}  // namespace kov::wintest
