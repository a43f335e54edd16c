#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "console.hpp"
#include "support.hpp"

namespace i18nres::tool {
namespace {

// Standard output made a console, then a file, for one test; put back after it.
class StandardOutput : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = GetStdHandle(STD_OUTPUT_HANDLE); }
  void TearDown() override { SetStdHandle(STD_OUTPUT_HANDLE, saved_); }

 private:
  HANDLE saved_ = nullptr;
};

TEST_F(StandardOutput, AConsoleShowsTheCharactersOfTheUtf8) {
  // Wine gives a process a console only on a terminal: ctest runs this test once more
  // under script(1), with I18NRES_CONSOLE set, where it must not be skipped.
  AllocConsole();
  const HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) {
    ASSERT_EQ(std::getenv("I18NRES_CONSOLE"), nullptr) << "no console to write to";
    GTEST_SKIP() << "no console here";
  }
  const COORD origin{0, 0};
  DWORD cleared = 0;
  FillConsoleOutputCharacterW(console, L' ', 80, origin, &cleared);
  SetConsoleCursorPosition(console, origin);
  SetStdHandle(STD_OUTPUT_HANDLE, console);
  {
    std::unique_ptr<std::streambuf> buffer = consoleBuffer(1);
    ASSERT_NE(buffer, nullptr);
    std::ostream out(buffer.get());
    // 确定, its second character split between two writes.
    out << "OK \xE7\xA1\xAE\xE5";
    out.flush();
    out << "\xAE\x9A";
    out.flush();
  }
  wchar_t shown[6] = {};
  DWORD read = 0;
  ASSERT_TRUE(ReadConsoleOutputCharacterW(console, shown, 5, origin, &read));
  EXPECT_EQ(std::wstring(shown, read), L"OK \x786E\x5B9A");
  CloseHandle(console);
}

TEST_F(StandardOutput, AFileTakesTheBytesAsTheyAre) {
  test::TempDir dir;
  const std::string path = dir.write("out.txt", "");
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  SetStdHandle(STD_OUTPUT_HANDLE, file);
  EXPECT_EQ(consoleBuffer(1), nullptr);
  CloseHandle(file);
}

}  // namespace
}  // namespace i18nres::tool
