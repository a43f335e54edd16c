// Files that people did not mean to write: each loads without a crash or a hang, and
// gives the answers that the format rules give.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "loader.hpp"
#include "support.hpp"

namespace i18nres {
namespace {

using test::TempDir;

std::string repeated(const std::string& line, std::size_t times) {
  std::string bytes;
  bytes.reserve(line.size() * times);
  for (std::size_t i = 0; i < times; ++i) bytes += line;
  return bytes;
}

// Loads one file's bytes as the language 'x' and returns its table.
const LanguageTable& load(Catalogue& catalogue, const TempDir& dir, const std::string& bytes) {
  dir.write("lang_x.properties", bytes);
  loadLanguageFile(catalogue, dir.str(), "lang_x.properties");
  return *catalogue.findLanguage("x");
}

TEST(HostileFiles, A64MiBSingleLine) {
  TempDir dir;
  const std::size_t size = std::size_t{64} << 20;
  Catalogue catalogue;
  const LanguageTable& table = load(catalogue, dir, "#k=" + std::string(size, 'a'));
  ASSERT_TRUE(asOptional(table.textOf("k")));
  EXPECT_EQ(asOptional(table.textOf("k"))->size(), size);  // too long for GB2312: kept as read
  Catalogue other;
  EXPECT_EQ(load(other, dir, std::string(size, '#')).size(), 0u);  // '#' but no '='
}

TEST(HostileFiles, AMillionLines) {
  TempDir dir;
  std::string bytes;
  for (int i = 0; i < 1000000; ++i)
    bytes += "#key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  Catalogue catalogue;
  const LanguageTable& table = load(catalogue, dir, bytes);
  EXPECT_EQ(table.size(), 1000000u);
  EXPECT_EQ(asOptional(table.textOf("key999999")), "999999");
  EXPECT_EQ(asOptional(table.textOf("key0")), "0");
}

TEST(HostileFiles, BinaryNoiseCarriageReturnsAndNulBytes) {
  static const char kNuls[] = "\n#k\0=\0v\n#\0\0=x\n";
  std::mt19937 random(7);
  std::string noise(1 << 20, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"binary noise", noise},
      {"noise in entry lines", "#" + noise + "\n#" + noise},
      {"a run of CR", std::string(1 << 20, '\r')},
      {"an entry of CRs", "#a=" + std::string(1 << 20, '\r') + "\n#b=1"},
      {"NUL bytes everywhere", std::string(1000, '\0') + std::string(kNuls, sizeof kNuls - 1)},
  };
  for (const Case& c : cases) {
    TempDir dir;
    Catalogue catalogue;
    const LanguageTable& table = load(catalogue, dir, c.bytes);
    for (std::string_view key : table.keys()) EXPECT_TRUE(asOptional(table.textOf(key))) << c.what;
  }
  TempDir dir;
  Catalogue catalogue;
  const LanguageTable& crs = load(catalogue, dir, cases[3].bytes);
  EXPECT_EQ(asOptional(crs.textOf("a")), std::string(1 << 20, '\r'));
  EXPECT_EQ(asOptional(crs.textOf("b")), "1");
  Catalogue nuls;
  const LanguageTable& withNuls = load(nuls, dir, std::string(kNuls, sizeof kNuls - 1));
  EXPECT_EQ(asOptional(withNuls.textOf(std::string("k\0", 2))), "");  // kept up to its NUL
  EXPECT_EQ(asOptional(withNuls.textOf(std::string("\0\0", 2))), "x");
}

TEST(HostileFiles, AFileTruncatedWhileItIsRead) {
  TempDir dir;
  std::string bytes;
  for (int i = 0; i < 200000; ++i)
    bytes += "#key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::string path = dir.write("lang_x.properties", bytes);
    std::atomic<bool> started{false};
    std::thread truncator([&] {
      while (!started) std::this_thread::yield();
      truncate(path.c_str(), static_cast<off_t>(bytes.size() / 3));
    });
    Catalogue catalogue;
    started = true;
    loadLanguageFile(catalogue, dir.str(), "lang_x.properties");
    truncator.join();
    // Whatever was read is right: every entry is a whole line of the file.
    const LanguageTable& table = *catalogue.findLanguage("x");
    for (std::string_view key : table.keys()) {
      const std::string number(key.substr(3));
      const std::string_view text = *asOptional(table.textOf(key));
      EXPECT_TRUE(text.empty() || number.compare(0, text.size(), text) == 0) << key;
    }
  }
}

// This process's resident memory, or its peak since resetPeakResident(), in bytes.
std::size_t residentBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) return std::stoul(line.substr(std::strlen(field))) * 1024;
  }
  return 0;
}

// Starts a new peak of resident memory, as Linux does on writing 5 to clear_refs.
bool resetPeakResident() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

// What a load keeps resident at most, and once it is done, beyond what was resident before.
struct Residence {
  std::size_t peak;
  std::size_t after;
  std::size_t mapped;  // address space still taken once it is done, resident or not
};

Residence residenceOfLoad(Catalogue& catalogue, const TempDir& dir) {
  const std::size_t before = residentBytes("VmRSS:");
  const std::size_t mappedBefore = residentBytes("VmSize:");
  loadLanguageFile(catalogue, dir.str(), "lang_x.properties");
  const std::size_t mapped = residentBytes("VmSize:");
  return Residence{residentBytes("VmHWM:") - before, residentBytes("VmRSS:") - before,
                   mapped > mappedBefore ? mapped - mappedBefore : 0};
}

// Memory follows the entries a file holds, not its lines: the index sized for lines that
// hold no entry is given back, and a line that is no entry is never held whole.
TEST(HostileFiles, MemoryFollowsTheEntriesNotTheLines) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's allocator keeps memory of its own";
#endif
  if (!resetPeakResident()) GTEST_SKIP() << "no resettable peak of resident memory";
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      // 16 Mi lines to size an index for: 224 MiB of index, were it built for them all.
      {"one entry among 16 Mi '#' lines", "#k=v\n" + repeated("#\n", 16 * kMiB)},
      {"a 96 MiB line that is no entry between two entries",
       "#k=v\n" + std::string(96 * kMiB, 'x') + "\n#l=w\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("lang_x.properties", c.bytes);
    Catalogue catalogue;
    ASSERT_TRUE(resetPeakResident());
    const Residence used = residenceOfLoad(catalogue, dir);
    EXPECT_EQ(asOptional(catalogue.findLanguage("x")->textOf("k")), "v") << c.what;
    // The piece buffer and the pages the entries touch; a generous bound.
    EXPECT_LT(used.peak, 32 * kMiB) << c.what;
    EXPECT_LT(used.after, 4 * kMiB) << c.what;
    // What the reservation took and the entries do not need is given back: in a 32-bit
    // process it is address space that other loads need.
    EXPECT_LT(used.mapped, 8 * kMiB) << c.what;
  }
}

TEST(HostileFiles, EntriesAmongManyHashLinesTakeMemoryByEntriesUnderHugePagesToo) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's allocator keeps memory of its own";
#endif
  // The index is reserved for every '#' line, 16 Mi of them; 200 entries touch 200 of its
  // groups. Were the index advised for huge pages, each would take 2 MiB (192 MB in all).
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  std::string bytes = repeated("#\n", 16 * kMiB);
  for (int i = 0; i < 200; ++i) bytes += "#key" + std::to_string(i) + "=v\n";
  TempDir dir;
  dir.write("lang_x.properties", bytes);
  bytes = std::string();
  const std::size_t peak = test::peakOfChild([&dir] {
    Catalogue catalogue;
    loadLanguageDirectory(catalogue, dir.str());
    return catalogue.findLanguage("x") != nullptr && catalogue.findLanguage("x")->size() == 200;
  });
  ASSERT_NE(peak, 0u);
  EXPECT_LT(peak, 48 * kMiB);  // the test's own pages included; the load takes a few
}

TEST(HostileFiles, AFileWithoutReadPermissionGivesAnEmptyTable) {
  TempDir dir;
  const std::string path = dir.write("lang_x.properties", "#a=1\n");
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  // Root reads every file, so the load runs as nobody in a child process.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    Catalogue catalogue;
    loadLanguageFile(catalogue, dir.str(), "lang_x.properties");
    const LanguageTable* table = catalogue.findLanguage("x");
    _exit(table != nullptr && table->size() == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace i18nres
