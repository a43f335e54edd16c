// Benchmarks: lookups and loads of i18nres beside glibc's dgettext over .mo files compiled
// from the same texts, and beside one iconv stream over the same bytes.
//
// Run: build/native/i18nres_bench --benchmark_repetitions=5
// (prints the figures, then each ratio of medians to its peer)
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <libintl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "i18nres/i18nres.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLanguages = 20;  // the last one is the fallback language
constexpr int kKeys = 10000;
constexpr const char* kDomain = "i18nres_bench";

// Common characters that GB2312 holds.
const char* const kWords[] = {"文件", "编辑", "保存", "打开", "关闭", "设置", "帮助", "窗口",
                              "视图", "工具", "确定", "取消", "错误", "警告", "信息", "选项"};

std::string languageName(int index) {
  return index == kLanguages - 1 ? "" : "l" + std::to_string(index) + "_XX";
}

std::string keyName(int index) {
  char key[64];
  std::snprintf(key, sizeof key, "dialog.section%d.label_%05d", index % 37, index);
  return key;
}

std::string textFor(int language, int key) {
  std::string text;
  std::mt19937 random(static_cast<unsigned>(language * 100003 + key));
  const int words = 2 + static_cast<int>(random() % 5);
  for (int w = 0; w < words; ++w) {
    if (random() % 3 == 0) text += " Item " + std::to_string(random() % 1000) + " ";
    text += kWords[random() % (sizeof kWords / sizeof *kWords)];
  }
  return text;
}

// The generated resources: one directory with the fallback, one without, and the .mo files.
struct Fixture {
  fs::path root;
  std::string directory;
  std::string withoutFallback;
  std::string allBytes;  // every language file, back to back
  std::vector<std::string> keys;
  std::string hitLanguage = languageName(3);

  Fixture() {
    root = fs::temp_directory_path() / ("i18nres-bench-" + std::to_string(getpid()));
    const fs::path withFallback = root / "res";
    const fs::path noFallback = root / "res-no-fallback";
    fs::create_directories(withFallback);
    fs::create_directories(noFallback);
    for (int k = 0; k < kKeys; ++k) keys.push_back(keyName(k));
    for (int l = 0; l < kLanguages; ++l) {
      std::string file;
      for (int k = 0; k < kKeys; ++k) file += "#" + keys[k] + "=" + textFor(l, k) + "\n";
      const std::string name = "lang_" + languageName(l) + ".properties";
      std::ofstream(withFallback / name, std::ios::binary) << file;
      if (l != kLanguages - 1) std::ofstream(noFallback / name, std::ios::binary) << file;
      allBytes += file;
    }
    // The same texts of one language as a gettext catalogue.
    const fs::path messages = root / "mo" / "xx_XX" / "LC_MESSAGES";
    fs::create_directories(messages);
    {
      std::ofstream po(root / "bench.po", std::ios::binary);
      po << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
      for (int k = 0; k < kKeys; ++k) {
        po << "msgid \"" << keys[k] << "\"\nmsgstr \"" << textFor(3, k) << "\"\n\n";
      }
    }
    const std::string compile = "msgfmt -o '" +
                                (messages / (std::string(kDomain) + ".mo")).string() + "' '" +
                                (root / "bench.po").string() + "'";
    if (std::system(compile.c_str()) != 0) std::fprintf(stderr, "msgfmt failed\n");
    directory = withFallback.string();
    withoutFallback = noFallback.string();
    std::shuffle(keys.begin(), keys.end(), std::mt19937(42));

    setlocale(LC_ALL, "C.UTF-8");
    setenv("LANGUAGE", "xx_XX", 1);
    bindtextdomain(kDomain, (root / "mo").c_str());
    bind_textdomain_codeset(kDomain, "GB2312");
  }
  ~Fixture() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

void loadOnly(const std::string& directory) {
  clearI18nResources();
  loadI18nResources(directory.c_str());
}

// The keys to ask for, in a shuffled order, packed into one buffer so that the loop
// itself costs both libraries as little memory traffic as possible.
struct KeyList {
  explicit KeyList(const std::string& suffix) {
    for (const std::string& key : fixture().keys) bytes += key + suffix + '\0';
    for (std::size_t at = 0; at < bytes.size(); at += std::strlen(&bytes[at]) + 1) {
      keys.push_back(&bytes[at]);
    }
  }
  std::string bytes;
  std::vector<const char*> keys;
};

void lookups(benchmark::State& state, const std::string& directory, const std::string& language,
             const std::string& suffix) {
  loadOnly(directory);
  const KeyList list(suffix);
  const std::vector<const char*>& keys = list.keys;
  std::size_t i = 0;
  for (auto _ : state) {
    char* text = nullptr;
    getI18nRes(language.c_str(), keys[i], &text);
    benchmark::DoNotOptimize(text);
    freeI18nRes(text);
    i = i + 1 == keys.size() ? 0 : i + 1;
  }
}

void BM_Hit(benchmark::State& state) {
  lookups(state, fixture().directory, fixture().hitLanguage, "");
}
void BM_Miss(benchmark::State& state) {
  lookups(state, fixture().directory, fixture().hitLanguage, ".absent");
}
void BM_FallbackHit(benchmark::State& state) { lookups(state, fixture().directory, "fr_FR", ""); }
void BM_AbsentLanguage(benchmark::State& state) {
  lookups(state, fixture().withoutFallback, "fr_FR", "");
}

void gettextLookups(benchmark::State& state, const std::string& suffix) {
  const KeyList list(suffix);
  const std::vector<const char*>& keys = list.keys;
  if (suffix.empty() && dgettext(kDomain, keys[0]) == keys[0]) {
    state.SkipWithError("dgettext finds no translation");
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(dgettext(kDomain, keys[i]));
    i = i + 1 == keys.size() ? 0 : i + 1;
  }
}

void BM_GettextHit(benchmark::State& state) { gettextLookups(state, ""); }
void BM_GettextMiss(benchmark::State& state) { gettextLookups(state, ".absent"); }

void BM_LoadDirectory(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) loadOnly(f.directory);
  // Catalogue memory, as the heap's growth over an empty catalogue.
  clearI18nResources();
  malloc_trim(0);
  const std::size_t before = mallinfo2().uordblks;
  loadI18nResources(f.directory.c_str());
  const std::size_t after = mallinfo2().uordblks;
  state.counters["catalogue_bytes"] = static_cast<double>(after - before);
  state.counters["file_bytes"] = static_cast<double>(f.allBytes.size());
  state.counters["memory_ratio"] = static_cast<double>(after - before) / f.allBytes.size();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.allBytes.size()));
}

// iconv's input is char** in glibc and const char** in GNU libiconv.
template <typename Input>
std::size_t iconvStream(std::size_t (*convert)(iconv_t, Input**, std::size_t*, char**,
                                               std::size_t*),
                        iconv_t cd, char** in, std::size_t* inLeft, char** out,
                        std::size_t* outLeft) {
  return convert(cd, const_cast<Input**>(in), inLeft, out, outLeft);
}

void BM_IconvStream(benchmark::State& state) {
  Fixture& f = fixture();
  std::string out(f.allBytes.size(), '\0');
  for (auto _ : state) {
    iconv_t cd = iconv_open("gb2312", "UTF-8");
    char* in = f.allBytes.data();
    std::size_t inLeft = f.allBytes.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    if (iconvStream(iconv, cd, &in, &inLeft, &o, &outLeft) == static_cast<std::size_t>(-1)) {
      state.SkipWithError("iconv failed");
    }
    iconv_close(cd);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.allBytes.size()));
}

BENCHMARK(BM_Hit);
BENCHMARK(BM_GettextHit);
BENCHMARK(BM_Miss);
BENCHMARK(BM_GettextMiss);
BENCHMARK(BM_FallbackHit);
BENCHMARK(BM_AbsentLanguage);
BENCHMARK(BM_LoadDirectory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IconvStream)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration (the median, when the run is repeated), to
// print the ratios after the run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      const std::string name = run.run_name.function_name;
      if (run.run_type == Run::RT_Iteration && medians.count(name)) continue;
      if (median) medians.insert(name);
      times[name] = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      const auto ratio = run.counters.find("memory_ratio");
      if (ratio != run.counters.end()) memoryRatio = ratio->second;
    }
  }
  std::set<std::string> medians;
  std::map<std::string, double> times;  // seconds
  double memoryRatio = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  fixture();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* ours, const char* peer, const char* what, double target) {
    if (!reporter.times.count(ours) || !reporter.times.count(peer)) return;
    const double value = reporter.times[ours] / reporter.times[peer];
    std::printf("%-44s %6.3f  (target <= %.2f)\n", what, value, target);
  };
  std::printf("\nRatios to the peers:\n");
  ratio("BM_Hit", "BM_GettextHit", "hit (get + free) / dgettext hit", 0.25);
  ratio("BM_Miss", "BM_GettextMiss", "miss / dgettext miss", 0.10);
  ratio("BM_LoadDirectory", "BM_IconvStream", "load of the directory / one iconv stream", 1.0);
  if (reporter.memoryRatio > 0) {
    std::printf("%-44s %6.3f  (target <= %.2f)\n", "catalogue memory / file bytes",
                reporter.memoryRatio, 1.5);
  }
  benchmark::Shutdown();
  return 0;
}
