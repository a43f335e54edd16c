// Benchmarks: lookups and loads of i18nres beside glibc's dgettext over .mo files compiled
// from the same texts, and beside one iconv stream over the same bytes, at the catalogue
// sizes hosts have: 1,000 to 1,000,000 keys in one language and the fallback, and 20 or
// 200 languages of 10,000 keys.
//
// Run: build/native/i18nres_bench --benchmark_repetitions=5
// (prints the figures, then a table of each size beside dgettext, with the ratios)
//
// Each size runs in a process of its own (this program, started again with
// I18NRES_BENCH_SIZE set), so that neither library carries caches from one size into the
// next: glibc keeps every translation it converted for dgettext.
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <libintl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "i18nres/i18nres.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// One catalogue size: languages (the last is the fallback) of keys each.
struct Size {
  int languages;
  int keys;
  std::string name() const { return std::to_string(languages) + "x" + std::to_string(keys); }
};

const Size kSizes[] = {{2, 1000}, {2, 10000}, {2, 100000}, {2, 1000000}, {20, 10000}, {200, 10000}};

// Common characters that GB2312 holds.
const char* const kWords[] = {"文件", "编辑", "保存", "打开", "关闭", "设置", "帮助", "窗口",
                              "视图", "工具", "确定", "取消", "错误", "警告", "信息", "选项"};

std::string languageName(const Size& size, int index) {
  return index == size.languages - 1 ? "" : "l" + std::to_string(index) + "_XX";
}

std::string keyName(int index) {
  char key[64];
  std::snprintf(key, sizeof key, "dialog.section%d.label_%07d", index % 37, index);
  return key;
}

std::string textFor(int language, int key) {
  std::string text;
  std::mt19937 random(static_cast<unsigned>(language * 1000003 + key));
  const int words = 2 + static_cast<int>(random() % 5);
  for (int w = 0; w < words; ++w) {
    if (random() % 3 == 0) text += " Item " + std::to_string(random() % 1000) + " ";
    text += kWords[random() % (sizeof kWords / sizeof *kWords)];
  }
  return text;
}

fs::path benchRoot() {
  static const fs::path root =
      fs::temp_directory_path() / ("i18nres-bench-" + std::to_string(getpid()));
  return root;
}

// The generated resources of one size: the language files, and the texts of the
// language that lookups ask for as a gettext catalogue of its own domain.
struct Fixture {
  Size size;
  std::string directory;
  std::string domain;
  std::string moRoot;
  std::size_t fileBytes = 0;
  std::size_t entries = 0;
  std::string allBytes;  // every language file, back to back (kept for one size only)
  std::vector<std::string> keys;
  std::string hitLanguage;

  explicit Fixture(const Size& s, bool keepBytes) : size(s) {
    const fs::path root = benchRoot() / size.name();
    const fs::path res = root / "res";
    fs::create_directories(res);
    for (int k = 0; k < size.keys; ++k) keys.push_back(keyName(k));
    const int hit = size.languages > 3 ? 3 : 0;
    hitLanguage = languageName(size, hit);
    for (int l = 0; l < size.languages; ++l) {
      std::string file;
      for (int k = 0; k < size.keys; ++k) file += "#" + keys[k] + "=" + textFor(l, k) + "\n";
      std::ofstream(res / ("lang_" + languageName(size, l) + ".properties"), std::ios::binary)
          << file;
      fileBytes += file.size();
      if (keepBytes) allBytes += file;
    }
    entries = static_cast<std::size_t>(size.languages) * size.keys;
    domain = "i18nres_bench_" + size.name();
    const fs::path messages = root / "mo" / "xx_XX" / "LC_MESSAGES";
    fs::create_directories(messages);
    {
      std::ofstream po(root / "bench.po", std::ios::binary);
      po << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
      for (int k = 0; k < size.keys; ++k) {
        po << "msgid \"" << keys[k] << "\"\nmsgstr \"" << textFor(hit, k) << "\"\n\n";
      }
    }
    const std::string compile = "msgfmt -o '" + (messages / (domain + ".mo")).string() + "' '" +
                                (root / "bench.po").string() + "'";
    if (std::system(compile.c_str()) != 0) std::fprintf(stderr, "msgfmt failed\n");
    directory = res.string();
    moRoot = (root / "mo").string();
    std::shuffle(keys.begin(), keys.end(), std::mt19937(42));
    bindtextdomain(domain.c_str(), moRoot.c_str());
    bind_textdomain_codeset(domain.c_str(), "GB2312");
  }
};

// The size that the iconv stream and the memory target are measured on.
constexpr int kReference = 4;  // 20 x 10,000

Fixture& fixture(int index) {
  static std::map<int, std::unique_ptr<Fixture>> fixtures;
  auto& slot = fixtures[index];
  if (!slot) slot = std::make_unique<Fixture>(kSizes[index], index == kReference);
  return *slot;
}

void loadOnly(const std::string& directory) {
  clearI18nResources();
  loadI18nResources(directory.c_str());
}

// The keys to ask for, in a shuffled order, packed into one buffer so that the loop
// itself costs both libraries as little memory traffic as possible.
struct KeyList {
  KeyList(const Fixture& f, const std::string& suffix) {
    for (const std::string& key : f.keys) bytes += key + suffix + '\0';
    for (std::size_t at = 0; at < bytes.size(); at += std::strlen(&bytes[at]) + 1) {
      keys.push_back(&bytes[at]);
    }
  }
  std::string bytes;
  std::vector<const char*> keys;
};

void lookups(benchmark::State& state, const std::string& suffix) {
  Fixture& f = fixture(static_cast<int>(state.range(0)));
  loadOnly(f.directory);
  const KeyList list(f, suffix);
  const std::vector<const char*>& keys = list.keys;
  const char* language = f.hitLanguage.c_str();
  std::size_t i = 0;
  for (auto _ : state) {
    char* text = nullptr;
    getI18nRes(language, keys[i], &text);
    benchmark::DoNotOptimize(text);
    freeI18nRes(text);
    i = i + 1 == keys.size() ? 0 : i + 1;
  }
  clearI18nResources();
}

void gettextLookups(benchmark::State& state, const std::string& suffix) {
  Fixture& f = fixture(static_cast<int>(state.range(0)));
  const KeyList list(f, suffix);
  const std::vector<const char*>& keys = list.keys;
  const char* domain = f.domain.c_str();
  if (suffix.empty() && dgettext(domain, keys[0]) == keys[0]) {
    state.SkipWithError("dgettext finds no translation");
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(dgettext(domain, keys[i]));
    i = i + 1 == keys.size() ? 0 : i + 1;
  }
}

void BM_Hit(benchmark::State& state) { lookups(state, ""); }
void BM_GettextHit(benchmark::State& state) { gettextLookups(state, ""); }
void BM_Miss(benchmark::State& state) { lookups(state, ".absent"); }
void BM_GettextMiss(benchmark::State& state) { gettextLookups(state, ".absent"); }

void BM_Load(benchmark::State& state) {
  Fixture& f = fixture(static_cast<int>(state.range(0)));
  for (auto _ : state) loadOnly(f.directory);
  clearI18nResources();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.fileBytes));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * f.entries));
}

// iconv's input is char** in glibc and const char** in GNU libiconv.
template <typename Input>
std::size_t iconvStream(std::size_t (*convert)(iconv_t, Input**, std::size_t*, char**,
                                               std::size_t*),
                        iconv_t cd, char** in, std::size_t* inLeft, char** out,
                        std::size_t* outLeft) {
  return convert(cd, const_cast<Input**>(in), inLeft, out, outLeft);
}

// The same load with the texts stored in code page 936 (GBK) rather than GB2312.
void BM_LoadCodePage(benchmark::State& state) {
  Fixture& f = fixture(static_cast<int>(state.range(0)));
  setI18nResEncoding("CP936");
  for (auto _ : state) loadOnly(f.directory);
  clearI18nResources();
  setI18nResEncoding("GB2312");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.fileBytes));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * f.entries));
}

void BM_IconvStream(benchmark::State& state) {
  Fixture& f = fixture(kReference);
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

void sizes(benchmark::internal::Benchmark* b) {
  for (int i = 0; i < static_cast<int>(std::size(kSizes)); ++i) b->Arg(i);
}

BENCHMARK(BM_Hit)->Apply(sizes);
BENCHMARK(BM_GettextHit)->Apply(sizes);
BENCHMARK(BM_Miss)->Apply(sizes);
BENCHMARK(BM_GettextMiss)->Apply(sizes);
BENCHMARK(BM_Load)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCodePage)->Arg(kReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IconvStream)->Unit(benchmark::kMillisecond);

// The peak resident set of this process so far, in KiB. This is ru_maxrss, read as the
// kernel keeps it per address space (VmHWM): a process that posix_spawn starts inherits
// its parent's ru_maxrss through exec, but starts its own VmHWM afresh.
long maxRssKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// In a fresh process: the peak resident memory that a load adds, the library's own
// pages included (i18nres), or that looking every key up once adds (dgettext).
int peakRssChild(int argc, char** argv) {
  const long before = maxRssKiB();
  const std::string what = argv[2];
  if (what == "i18nres" && argc == 4) {
    loadI18nResources(argv[3]);
  } else if (what == "gettext" && argc == 6) {
    std::setlocale(LC_ALL, "C.UTF-8");
    bindtextdomain(argv[3], argv[4]);
    bind_textdomain_codeset(argv[3], "GB2312");
    for (int k = 0, n = std::atoi(argv[5]); k < n; ++k) {
      benchmark::DoNotOptimize(dgettext(argv[3], keyName(k).c_str()));
    }
  } else {
    return 2;
  }
  std::printf("%ld\n", (maxRssKiB() - before) * 1024);
  return 0;
}

// Runs this program again with these arguments (and, if given, one more environment
// variable), and returns what it wrote on its standard output.
std::string runAgain(const std::vector<std::string>& arguments, const std::string& variable = "") {
  std::vector<std::string> all = {"/proc/self/exe"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables;
  for (char** e = environ; *e != nullptr; ++e) variables.emplace_back(*e);
  if (!variable.empty()) variables.push_back(variable);
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  int pipe_[2];
  if (pipe(pipe_) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipe_[0]);
  pid_t child;
  const int spawned =
      posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_[1]);
  std::string output;
  char chunk[4096];
  for (ssize_t n; (n = read(pipe_[0], chunk, sizeof chunk)) > 0;) output.append(chunk, n);
  close(pipe_[0]);
  if (spawned != 0) {
    std::fprintf(stderr, "cannot start this program again: %s\n", std::strerror(spawned));
    return {};
  }
  int status = 0;
  waitpid(child, &status, 0);
  return output;
}

double peakRss(const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {"--peak-rss"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return std::atof(runAgain(all).c_str());
}

// Keeps each benchmark's time per iteration (the median, when the run is repeated), to
// print the table after the run.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      const std::string name = run.run_name.function_name + "/" + run.run_name.args;
      if (run.run_type == Run::RT_Iteration && medians.count(name)) continue;
      if (median) medians.insert(name);
      times[name] = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
  }
  double time(const std::string& function, int size) const {
    const auto found = times.find(function + "/" + (size < 0 ? "" : std::to_string(size)));
    return found == times.end() ? 0 : found->second;
  }
  std::set<std::string> medians;
  std::map<std::string, double> times;  // seconds
};

double ratio(double ours, double peer) { return ours > 0 && peer > 0 ? ours / peer : 0; }

}  // namespace

// One size's figures, as a size process reports them to the first process.
struct Row {
  double hit = 0, gHit = 0, miss = 0, gMiss = 0, loadPerEntry = 0, rss = 0, gRss = 0;
  double stream = 0, load = 0, loadCodePage = 0;
};

// In a size process: runs that size's benchmarks and prints its row last.
int runOneSize(int index, int argc, char** argv) {
  const std::string filter = "--benchmark_filter=(BM_[A-Za-z]+/" + std::to_string(index) + "$" +
                             // BM_LoadCodePage runs at the reference size only, as registered
                             (index == kReference ? "|BM_IconvStream" : "") + ")";
  std::vector<char*> arguments(argv, argv + argc);
  arguments.push_back(const_cast<char*>(filter.c_str()));
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  Fixture& f = fixture(index);
  Row row;
  row.hit = reporter.time("BM_Hit", index);
  row.gHit = reporter.time("BM_GettextHit", index);
  row.miss = reporter.time("BM_Miss", index);
  row.gMiss = reporter.time("BM_GettextMiss", index);
  row.load = reporter.time("BM_Load", index);
  row.loadPerEntry = row.load / static_cast<double>(f.entries);
  row.rss = peakRss({"i18nres", f.directory});
  row.gRss = peakRss({"gettext", f.domain, f.moRoot, std::to_string(f.size.keys)});
  row.stream = reporter.time("BM_IconvStream", -1);
  row.loadCodePage = reporter.time("BM_LoadCodePage", index);
  std::fflush(stdout);
  std::printf("ROW %g %g %g %g %g %g %g %g %g %g %zu\n", row.hit, row.gHit, row.miss, row.gMiss,
              row.loadPerEntry, row.rss, row.gRss, row.stream, row.load, row.loadCodePage,
              f.fileBytes);
  std::error_code ignored;
  fs::remove_all(benchRoot(), ignored);
  benchmark::Shutdown();
  return 0;
}

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--peak-rss") == 0) return peakRssChild(argc, argv);
  std::setlocale(LC_ALL, "C.UTF-8");
  setenv("LANGUAGE", "xx_XX", 1);
  if (const char* one = std::getenv("I18NRES_BENCH_SIZE")) {
    return runOneSize(std::atoi(one), argc, argv);
  }
  // Sizes to run: all, or those that I18NRES_BENCH_SIZES lists (such as "0,4").
  std::vector<int> chosen;
  if (const char* list = std::getenv("I18NRES_BENCH_SIZES")) {
    for (const char* p = list; *p != '\0'; ++p) {
      if (*p >= '0' && *p <= '9') chosen.push_back(*p - '0');
    }
  } else {
    for (int i = 0; i < static_cast<int>(std::size(kSizes)); ++i) chosen.push_back(i);
  }
  Row rows[std::size(kSizes)];
  std::size_t fileBytes[std::size(kSizes)] = {};
  std::vector<std::string> arguments(argv + 1, argv + argc);
  for (const int i : chosen) {
    const std::string output = runAgain(arguments, "I18NRES_BENCH_SIZE=" + std::to_string(i));
    const std::size_t at = output.rfind("ROW ");
    std::fwrite(output.data(), 1, at == std::string::npos ? output.size() : at, stdout);
    if (at == std::string::npos) continue;
    Row& r = rows[i];
    std::sscanf(output.c_str() + at, "ROW %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %zu", &r.hit,
                &r.gHit, &r.miss, &r.gMiss, &r.loadPerEntry, &r.rss, &r.gRss, &r.stream, &r.load,
                &r.loadCodePage, &fileBytes[i]);
  }

  std::printf("\n%-11s %9s %9s %6s %9s %9s %6s %10s %11s %9s %11s\n", "size", "hit ns", "dgettext",
              "ratio", "miss ns", "dgettext", "ratio", "load ns/e", "peak RSS", "/ files",
              "dgettext RSS");
  std::string targets;
  char line[160];
  for (const int i : chosen) {
    const Row& r = rows[i];
    if (r.hit == 0 && r.load == 0) continue;
    const double rssRatio = ratio(r.rss, static_cast<double>(fileBytes[i]));
    std::printf("%-11s %9.1f %9.1f %6.3f %9.1f %9.1f %6.3f %10.1f %9.1fMB %9.3f %9.1fMB\n",
                kSizes[i].name().c_str(), r.hit * 1e9, r.gHit * 1e9, ratio(r.hit, r.gHit),
                r.miss * 1e9, r.gMiss * 1e9, ratio(r.miss, r.gMiss), r.loadPerEntry * 1e9,
                r.rss / 1e6, rssRatio, r.gRss / 1e6);
    std::snprintf(line, sizeof line, "  %-40s %6.3f  (<= 0.25)\n",
                  ("hit / dgettext, " + kSizes[i].name()).c_str(), ratio(r.hit, r.gHit));
    targets += line;
    std::snprintf(line, sizeof line, "  %-40s %6.3f  (<= 0.07)\n",
                  ("miss / dgettext, " + kSizes[i].name()).c_str(), ratio(r.miss, r.gMiss));
    targets += line;
    if (i == kReference) {
      std::snprintf(line, sizeof line, "  %-40s %6.3f  (<= 0.50)\n",
                    "load 20x10000 / one iconv stream", ratio(r.load, r.stream));
      targets += line;
      std::snprintf(line, sizeof line, "  %-40s %6.3f  (<= 1.3)\n",
                    "peak RSS growth 20x10000 / file bytes", rssRatio);
      targets += line;
      std::snprintf(line, sizeof line, "  %-40s %6.3f  (<= 1.2)\n", "load 20x10000, CP936 / GB2312",
                    ratio(r.loadCodePage, r.load));
      targets += line;
    }
  }
  if (rows[1].loadPerEntry > 0 && rows[3].loadPerEntry > 0) {
    std::snprintf(line, sizeof line, "  %-40s %6.3f  (<= 1.2)\n",
                  "load per entry, 2x1000000 / 2x10000",
                  rows[3].loadPerEntry / rows[1].loadPerEntry);
    targets += line;
  }
  std::printf("\nTargets:\n%s", targets.c_str());
  return 0;
}
