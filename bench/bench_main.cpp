// Benchmarks: lookups and loads of i18nres beside glibc's dgettext over .mo files compiled
// from the same texts, and beside the floors (floors.hpp) built from the same catalogue,
// at the catalogue sizes hosts have: 1,000 to 1,000,000 keys in one language and the
// fallback, 20 or 200 languages of 10,000 keys, and 20 of 1,000.
//
// Run: build/native/i18nres_bench   (I18NRES_BENCH_SIZES=04 picks sizes,
//      I18NRES_BENCH_ROUNDS=21 the rounds)
// It prints each figure, then tables of each size beside the floors and dgettext, with the
// ratios and the targets. build/native/i18nres_bench --memory measures the peak memory of
// a load at each shape of catalogue instead: one language of 1,000 to 4,000,000 keys, 200
// of 10,000, and short entries.
//
// Within a size, every variant runs once per round, in an order shuffled anew each round
// (Google Benchmark's random interleaving), so that the drift of a shared machine reaches
// every variant alike; a figure is the median of the rounds, with their least and
// greatest. After the rounds, each size pairs the C API with each floor in alternating
// blocks of lookups (pairedRound), which is what the targets are judged by: a neighbour's
// burst of work reaches both sides of a pair alike. Each size runs in a process of its own
// (this program, started again with I18NRES_BENCH_SIZE set), so that neither library
// carries caches from one size into the next: glibc keeps every translation it converted
// for dgettext.
#include <benchmark/benchmark.h>
#include <libintl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "balanced.hpp"
#include "capi_floor.h"
#include "catalogue.hpp"
#include "flood.hpp"
#include "floors.hpp"
#include "generated.hpp"
#include "i18nres/i18nres.h"
#include "loader.hpp"
#include "targets.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

using bench::keyName;
using bench::kReference;
using bench::kSizes;
using bench::Size;

fs::path benchRoot() {
  static const fs::path root =
      fs::temp_directory_path() / ("i18nres-bench-" + std::to_string(getpid()));
  return root;
}

// The generated resources of one size: the language files, the hit language's texts as
// the library stores them, and the same texts as a gettext catalogue of its own domain.
struct Fixture {
  Size size;
  std::string directory;
  std::vector<std::string> files;
  std::string domain;
  std::string moRoot;
  std::size_t fileBytes = 0;
  std::size_t entries = 0;
  std::size_t storedBytes = 0;    // keys and GB2312 texts of every language, 4 bytes per entry
  std::vector<std::string> keys;  // shuffled
  std::vector<bench::Entry> hitEntries;
  std::string hitLanguage;

  Fixture(const Size& s, const bench::Gb2312Table& table) : size(s) {
    const fs::path root = benchRoot() / size.name();
    const fs::path res = root / "res";
    const int hit = size.languages > 3 ? 3 : 0;
    hitLanguage = bench::languageName(size, hit);
    bench::Written written = bench::writeLanguages(size, res, hit, table);
    files = std::move(written.files);
    keys = std::move(written.keys);
    hitEntries = std::move(written.hitEntries);
    storedBytes = written.storedBytes;
    fileBytes = written.fileBytes;
    entries = static_cast<std::size_t>(size.languages) * size.keys;
    domain = "i18nres_bench_" + size.name();
    const fs::path messages = root / "mo" / "xx_XX" / "LC_MESSAGES";
    fs::create_directories(messages);
    {
      std::ofstream po(root / "bench.po", std::ios::binary);
      po << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
      for (int k = 0; k < size.keys; ++k) {
        po << "msgid \"" << keys[k] << "\"\nmsgstr \"" << bench::textFor(hit, k) << "\"\n\n";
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

void loadOnly(const std::string& directory) {
  clearI18nResources();
  loadI18nResources(directory.c_str());
}

// The keys to ask for, in a shuffled order, packed into one buffer so that the loop
// itself costs every variant as little memory traffic as possible.
struct KeyList {
  KeyList(const std::vector<std::string>& from, const std::string& suffix) {
    for (const std::string& key : from) bytes += key + suffix + '\0';
    for (std::size_t at = 0; at < bytes.size(); at += std::strlen(&bytes[at]) + 1) {
      keys.push_back(&bytes[at]);
    }
  }
  std::string bytes;
  std::vector<const char*> keys;
};

// Asks for each key in turn, as often as the benchmark wants; ask(key) does one lookup.
template <typename Ask>
void askEach(benchmark::State& state, const KeyList& list, Ask ask) {
  const std::vector<const char*>& keys = list.keys;
  std::size_t i = 0;
  for (auto _ : state) {
    ask(keys[i]);
    i = i + 1 == keys.size() ? 0 : i + 1;
  }
}

// A hit's contract: a malloc'ed copy of the text, which the host frees.
void copyAndFree(std::string_view text) {
  auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  benchmark::DoNotOptimize(copy);
  std::free(copy);
}

// Everything one size's benchmarks use, made once in its process.
struct SizeState {
  bench::Gb2312Table table;
  Fixture fixture;
  KeyList hits;
  KeyList misses;
  i18nres::Catalogue catalogue;  // the core's own, beside the one behind the C API
  const i18nres::LanguageTable* language = nullptr;
  std::unique_ptr<bench::FlatTable> flat;
  std::unique_ptr<bench::CompactTable> compact;
  std::unique_ptr<bench::FirstLevelTable> firstLevel;
  std::string texts;  // the hit texts in the order keys are asked for
  std::vector<std::string_view> textViews;
  // What the UTF-16 floor reads GB2312 texts through: the library's own table, as its
  // UTF-16 lookups read them.
  const char16_t* decoding =
      i18nres::TextConverter(i18nres::kDefaultEncoding).textEncoding().characters;

  explicit SizeState(int index)
      : fixture(kSizes[index], table), hits(fixture.keys, ""), misses(fixture.keys, ".absent") {
    i18nres::loadLanguageDirectory(catalogue, fixture.directory);
    language = catalogue.findLanguage(fixture.hitLanguage);
    flat = std::make_unique<bench::FlatTable>(fixture.hitEntries);
    compact = std::make_unique<bench::CompactTable>(fixture.hitEntries);
    firstLevel = std::make_unique<bench::FirstLevelTable>(fixture.hitEntries);
    std::map<std::string_view, std::string_view> byKey;
    for (const bench::Entry& e : fixture.hitEntries) byKey[e.key] = e.text;
    for (const std::string& key : fixture.keys) texts += byKey[key];
    std::size_t at = 0;
    for (const std::string& key : fixture.keys) {
      textViews.emplace_back(texts.data() + at, byKey[key].size());
      at += byKey[key].size();
    }
    // The C API floors hold the language that is asked, as the library holds it.
    bench::addToCapiFloor(fixture.hitLanguage, fixture.hitEntries);
    capiFloorSetDecoding(reinterpret_cast<const unsigned short*>(decoding));
  }
  ~SizeState() { capiFloorClear(); }
  SizeState(const SizeState&) = delete;
  SizeState& operator=(const SizeState&) = delete;
};

// One load's time and the page faults it took.
struct LoadCost {
  double seconds;
  long faults;
};

LoadCost timedLoad(const std::string& directory) {
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  const auto start = std::chrono::steady_clock::now();
  loadOnly(directory);
  const auto end = std::chrono::steady_clock::now();
  getrusage(RUSAGE_SELF, &after);
  return LoadCost{std::chrono::duration<double>(end - start).count(),
                  after.ru_minflt - before.ru_minflt};
}

// Looks keys up as a host does, through the C API (the UTF-16 call where Unit is
// i18nres_char16), freeing what it gets. The C API's catalogue is loaded afresh for each
// round, since the loads' rounds leave it as they like.
template <typename Unit>
void hostLookups(benchmark::State& state, const SizeState& s, const KeyList& keys) {
  loadOnly(s.fixture.directory);
  const char* language = s.fixture.hitLanguage.c_str();
  askEach(state, keys, [language](const char* key) {
    Unit* text = nullptr;
    if constexpr (std::is_same_v<Unit, char>) {
      getI18nRes(language, key, &text);
      benchmark::DoNotOptimize(text);
      freeI18nRes(text);
    } else {
      getI18nResW(language, key, &text);
      benchmark::DoNotOptimize(text);
      freeI18nResW(text);
    }
  });
}

// Registers the lookup and load variants of one size.
void registerSize(SizeState& s) {
  const auto lookup = [&s](const char* name, auto ask) {
    benchmark::RegisterBenchmark(name, [&s, ask](benchmark::State& state) {
      ask(state, s);
    })->MinTime(0.07);  // short rounds, and many: the machine's drift is slower than a round
  };
  lookup("hit", [](benchmark::State& state, SizeState& s) { hostLookups<char>(state, s, s.hits); });
  lookup("hit.wide", [](benchmark::State& state, SizeState& s) {
    hostLookups<i18nres_char16>(state, s, s.hits);
  });
  lookup("hit.catalogue", [](benchmark::State& state, SizeState& s) {
    const char* language = s.fixture.hitLanguage.c_str();
    askEach(state, s.hits,
            [&](const char* key) { copyAndFree(s.catalogue.textOf(language, key)); });
  });
  lookup("hit.table", [](benchmark::State& state, SizeState& s) {
    askEach(state, s.hits, [&](const char* key) { copyAndFree(s.language->textOf(key)); });
  });
  lookup("hit.copy", [](benchmark::State& state, SizeState& s) {
    std::size_t i = 0;
    for (auto _ : state) {
      copyAndFree(s.textViews[i]);
      i = i + 1 == s.textViews.size() ? 0 : i + 1;
    }
  });
  lookup("hit.flat", [](benchmark::State& state, SizeState& s) {
    askEach(state, s.hits, [&](const char* key) { copyAndFree(s.flat->find(key)); });
  });
  lookup("hit.compact", [](benchmark::State& state, SizeState& s) {
    askEach(state, s.hits, [&](const char* key) { copyAndFree(s.compact->find(key)); });
  });
  lookup("hit.firstlevel", [](benchmark::State& state, SizeState& s) {
    askEach(state, s.hits, [&](const char* key) { copyAndFree(s.firstLevel->find(key)); });
  });
  lookup("hit.dgettext", [](benchmark::State& state, SizeState& s) {
    const char* domain = s.fixture.domain.c_str();
    if (dgettext(domain, s.hits.keys[0]) == s.hits.keys[0]) {
      state.SkipWithError("dgettext finds no translation");
    }
    askEach(state, s.hits,
            [domain](const char* key) { benchmark::DoNotOptimize(dgettext(domain, key)); });
  });
  lookup("miss",
         [](benchmark::State& state, SizeState& s) { hostLookups<char>(state, s, s.misses); });
  lookup("miss.catalogue", [](benchmark::State& state, SizeState& s) {
    const char* language = s.fixture.hitLanguage.c_str();
    askEach(state, s.misses,
            [&](const char* key) { benchmark::DoNotOptimize(s.catalogue.textOf(language, key)); });
  });
  lookup("miss.table", [](benchmark::State& state, SizeState& s) {
    askEach(state, s.misses,
            [&](const char* key) { benchmark::DoNotOptimize(s.language->textOf(key)); });
  });
  lookup("miss.flat", [](benchmark::State& state, SizeState& s) {
    askEach(state, s.misses, [&](const char* key) { benchmark::DoNotOptimize(s.flat->find(key)); });
  });
  lookup("miss.compact", [](benchmark::State& state, SizeState& s) {
    askEach(state, s.misses,
            [&](const char* key) { benchmark::DoNotOptimize(s.compact->find(key)); });
  });
  lookup("miss.firstlevel", [](benchmark::State& state, SizeState& s) {
    askEach(state, s.misses,
            [&](const char* key) { benchmark::DoNotOptimize(s.firstLevel->find(key)); });
  });
  lookup("miss.dgettext", [](benchmark::State& state, SizeState& s) {
    const char* domain = s.fixture.domain.c_str();
    askEach(state, s.misses,
            [domain](const char* key) { benchmark::DoNotOptimize(dgettext(domain, key)); });
  });

  const auto load = [&s](const char* name, auto run) {
    benchmark::RegisterBenchmark(name, [&s, run](benchmark::State& state) {
      for (auto _ : state) run(s);
      state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * s.fixture.entries));
    })->Unit(benchmark::kMillisecond);
  };
  load("load", [](SizeState& s) { loadOnly(s.fixture.directory); });
  load("load.floor",
       [](SizeState& s) { benchmark::DoNotOptimize(bench::floorLoad(s.fixture.files, s.table)); });
}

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

// The memory target: the most a catalogue of stored bytes (keys, texts and 4 B per entry) may
// take at its peak.
double memoryBound(double stored) { return 1.15 * stored + 1e6; }

// The shapes of catalogue that memory is measured on: one language of 1,000 to 4,000,000
// keys, 200 of 10,000, and short entries.
const Size kMemoryShapes[] = {{1, 1000},         {1, 10000},         {1, 100000},
                              {1, 1000000},      {1, 4000000},       {200, 10000},
                              {20, 10000, true}, {1, 1000000, true}, {1, 4000000, true}};

// The peak resident memory that loading each shape adds, in a fresh process each, beside
// what the catalogue stores and the bound 1.15 x stored + 1 MB.
int measureMemoryShapes() {
  const bench::Gb2312Table table;
  std::printf(
      "Peak RSS growth of a load beside the keys, texts and 4 B per entry\n%-16s %9s %9s %7s %9s\n",
      "shape", "peak", "stored", "/stored", "/bound");
  for (const Size& shape : kMemoryShapes) {
    const fs::path directory = benchRoot() / "memory";
    const std::size_t stored = bench::writeLanguages(shape, directory, 0, table).storedBytes;
    const double peak = peakRss({"i18nres", directory.string()});
    fs::remove_all(directory);
    const double bound = memoryBound(static_cast<double>(stored));
    std::printf("%-16s %7.1fMB %7.1fMB %7.3f %9.3f %s\n", shape.name().c_str(), peak / 1e6,
                static_cast<double>(stored) / 1e6, peak / static_cast<double>(stored), peak / bound,
                peak <= bound ? "met" : "NOT MET");
    std::fflush(stdout);
  }
  fs::remove_all(benchRoot());
  return 0;
}

// Keeps every round's time per iteration of each variant.
class RoundsReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      rounds[run.run_name.function_name].push_back(run.GetAdjustedCPUTime() /
                                                   benchmark::GetTimeUnitMultiplier(run.time_unit));
    }
  }
  std::map<std::string, std::vector<double>> rounds;  // seconds
};

// A figure over the rounds: the median, the least and the greatest.
struct Spread {
  double median = 0, least = 0, most = 0;
};

Spread spreadOf(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return Spread{median, values.front(), values.back()};
}

double ratio(double ours, double peer) { return ours > 0 && peer > 0 ? ours / peer : 0; }

// Paired ratios: a lookup of ours and a floor's, timed in alternating blocks of a few
// hundred lookups over the same keys, so that whatever the machine's neighbours do in a
// given millisecond reaches both alike. A round's ratio is ours' total time over the
// floor's; a figure is the median (least, greatest) of the rounds. The medians of the
// interleaved rounds above drift apart when a neighbour is busy for a round of one variant
// and not of the other; these do not.
constexpr int kPairBlock = 256;
constexpr double kPairSeconds = 0.1;  // a round

template <typename Ours, typename Floor>
double pairedRound(const KeyList& list, Ours ours, Floor floor) {
  using Clock = std::chrono::steady_clock;
  const std::vector<const char*>& keys = list.keys;
  Clock::duration oursTime{}, floorTime{};
  // The floor walks the same keys half the list behind, so that neither finds in cache
  // the records that the other's block has just read (the UTF-16 call and the narrow one
  // read the same table).
  std::size_t at = 0, floorAt = keys.size() / 2;
  const auto stop = Clock::now() + std::chrono::duration<double>(kPairSeconds);
  for (Clock::time_point start = Clock::now(); start < stop;) {
    for (int k = 0; k < kPairBlock; ++k) {
      ours(keys[at]);
      at = at + 1 == keys.size() ? 0 : at + 1;
    }
    const Clock::time_point middle = Clock::now();
    for (int k = 0; k < kPairBlock; ++k) {
      floor(keys[floorAt]);
      floorAt = floorAt + 1 == keys.size() ? 0 : floorAt + 1;
    }
    const Clock::time_point end = Clock::now();
    oursTime += middle - start;
    floorTime += end - middle;
    start = end;
  }
  return std::chrono::duration<double>(oursTime).count() /
         std::chrono::duration<double>(floorTime).count();
}

// The C API's hit and miss, and its UTF-16 hit, each paired with what it is measured
// against; "FIGURE pair.<ours>.<floor> median least most" for each.
void printPairedRatios(SizeState& s, int index, int rounds) {
  loadOnly(s.fixture.directory);
  const char* language = s.fixture.hitLanguage.c_str();
  const auto hostHit = [language](const char* key) {
    char* text = nullptr;
    getI18nRes(language, key, &text);
    benchmark::DoNotOptimize(text);
    freeI18nRes(text);
  };
  const auto hostWide = [language](const char* key) {
    i18nres_char16* text = nullptr;
    getI18nResW(language, key, &text);
    benchmark::DoNotOptimize(text);
    freeI18nResW(text);
  };
  const auto flatHit = [&s](const char* key) { copyAndFree(s.flat->find(key)); };
  const auto compactHit = [&s](const char* key) { copyAndFree(s.compact->find(key)); };
  const auto firstHit = [&s](const char* key) { copyAndFree(s.firstLevel->find(key)); };
  const auto flatMiss = [&s](const char* key) { benchmark::DoNotOptimize(s.flat->find(key)); };
  const auto compactMiss = [&s](const char* key) {
    benchmark::DoNotOptimize(s.compact->find(key));
  };
  const auto firstMiss = [&s](const char* key) {
    benchmark::DoNotOptimize(s.firstLevel->find(key));
  };
  const auto report = [rounds](const char* name, auto&& round) {
    std::vector<double> ratios;
    for (int r = 0; r < rounds; ++r) ratios.push_back(round());
    const Spread spread = spreadOf(ratios);
    std::printf("FIGURE pair.%s %g %g %g\n", name, spread.median, spread.least, spread.most);
  };
  report("hit.flat", [&] { return pairedRound(s.hits, hostHit, flatHit); });
  report("hit.compact", [&] { return pairedRound(s.hits, hostHit, compactHit); });
  report("hit.firstlevel", [&] { return pairedRound(s.hits, hostHit, firstHit); });
  report("miss.flat", [&] { return pairedRound(s.misses, hostHit, flatMiss); });
  report("miss.compact", [&] { return pairedRound(s.misses, hostHit, compactMiss); });
  report("miss.firstlevel", [&] { return pairedRound(s.misses, hostHit, firstMiss); });
  report("wide.hit", [&] { return pairedRound(s.hits, hostWide, hostHit); });
  // Against the C API floors, across a library boundary as ours is.
  const auto capiHit = [](const char* key, auto get) {
    char* text = nullptr;
    get(key, &text);
    benchmark::DoNotOptimize(text);
    capiFloorFree(text);
  };
  const auto floorHit = [&](const char* key) {
    capiHit(key, [language](const char* k, char** t) { capiFloorGet(language, k, t); });
  };
  const auto wordFloor = [&](const char* key) {
    capiHit(key, [language](const char* k, char** t) { capiFloorGetWord(language, k, t); });
  };
  const auto decodeFloor = [language](const char* key) {
    unsigned short* text = nullptr;
    capiFloorGetW(language, key, &text);
    benchmark::DoNotOptimize(text);
    capiFloorFree(text);
  };
  report("hit.capi", [&] { return pairedRound(s.hits, hostHit, floorHit); });
  report("miss.capiword", [&] { return pairedRound(s.misses, hostHit, wordFloor); });
  report("wide.decode", [&] { return pairedRound(s.hits, hostWide, decodeFloor); });
  // A load and the load floor, each twice, in the order ours, floor, floor, ours.
  report("load.floor", [&] {
    return bench::balancedRatio(
        [&] { loadOnly(s.fixture.directory); },
        [&] { benchmark::DoNotOptimize(bench::floorLoad(s.fixture.files, s.table)); });
  });
  // A load in CP936 and one in GB2312, likewise.
  if (index == kReference) {
    report("load.cp936", [&] {
      return bench::balancedRatio(
          [&] {
            setI18nResEncoding("CP936");
            loadOnly(s.fixture.directory);
            setI18nResEncoding("GB2312");
          },
          [&] { loadOnly(s.fixture.directory); });
    });
  }
  clearI18nResources();
}

}  // namespace

// Keeps this process on the CPU it runs on: on a shared machine a CPU's speed changes from
// moment to moment with what its neighbours run, and a round moved to a slower one would
// count against its variant alone. Best effort: where it cannot, rounds may move.
void stayOnThisCpu() {
  const int cpu = sched_getcpu();
  if (cpu < 0) return;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  sched_setaffinity(0, sizeof one, &one);
}

// In a size process: loads once to see what a first load costs, runs that size's
// variants in interleaved rounds, and prints one "FIGURE name median least most" line for
// each figure, last.
int runOneSize(int index, int argc, char** argv) {
  stayOnThisCpu();
  SizeState state(index);
  // The first loads of this process, before the benchmark's: the first may pay for fresh
  // memory (page faults) that later ones find in the allocator.
  const LoadCost first = timedLoad(state.fixture.directory);
  const LoadCost second = timedLoad(state.fixture.directory);
  const LoadCost third = timedLoad(state.fixture.directory);
  clearI18nResources();

  registerSize(state);
  const char* roundsText = std::getenv("I18NRES_BENCH_ROUNDS");
  const std::string rounds =
      "--benchmark_repetitions=" + std::string(roundsText != nullptr ? roundsText : "21");
  std::vector<char*> arguments(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  arguments.push_back(const_cast<char*>(rounds.c_str()));
  arguments.push_back(interleave.data());
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  RoundsReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  clearI18nResources();

  std::fflush(stdout);
  for (const auto& [name, values] : reporter.rounds) {
    const Spread s = spreadOf(values);
    std::printf("FIGURE %s %g %g %g\n", name.c_str(), s.median, s.least, s.most);
  }
  printPairedRatios(state, index, std::atoi(rounds.c_str() + rounds.find('=') + 1));
  const Fixture& f = state.fixture;
  // Which floors keep within the memory target for what they hold: 1 or 0.
  std::size_t held = 0;
  for (const bench::Entry& e : f.hitEntries) held += e.key.size() + e.text.size() + 4;
  const auto fits = [held](const char* name, std::size_t bytes) {
    const bool within = static_cast<double>(bytes) <= memoryBound(static_cast<double>(held));
    std::printf("FIGURE fits.%s %d %d %d\n", name, within, within, within);
  };
  fits("flat", state.flat->bytes());
  fits("compact", state.compact->bytes());
  fits("firstlevel", state.firstLevel->bytes());
  std::printf("FIGURE first.load %g %g %g\n", first.seconds, second.seconds, third.seconds);
  std::printf("FIGURE first.faults %ld %ld %ld\n", first.faults, second.faults, third.faults);
  std::printf("FIGURE rss %g 0 0\n", peakRss({"i18nres", f.directory}));
  std::printf("FIGURE rss.dgettext %g 0 0\n",
              peakRss({"gettext", f.domain, f.moRoot, std::to_string(f.size.keys)}));
  std::printf("FIGURE rss.budget %zu %zu %zu\n", f.storedBytes, f.fileBytes, f.entries);
  std::error_code ignored;
  fs::remove_all(benchRoot(), ignored);
  benchmark::Shutdown();
  return 0;
}

namespace {

using Figures = std::map<std::string, Spread>;

// "median (least-most)" in nanoseconds.
std::string nanoseconds(const Spread& s) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f (%.0f-%.0f)", s.median * 1e9, s.least * 1e9, s.most * 1e9);
  return text;
}

// One figure of a size, or nothing when the size did not report it.
Spread figure(const Figures& f, const std::string& name) {
  const auto found = f.find(name);
  return found == f.end() ? Spread{} : found->second;
}

// The table floors that a size's figures measure the library against: those whose layout
// keeps within the memory target for what it holds (a size that did not say counts every
// one). A layout that the library may not take, for the memory it needs, is no floor for it.
std::vector<std::string> floorsOf(const Figures& f) {
  std::vector<std::string> floors;
  for (const char* floor : {".flat", ".compact", ".firstlevel"}) {
    const auto fits = f.find(std::string("fits") + floor);
    if (fits == f.end() || fits->second.median > 0) floors.emplace_back(floor);
  }
  return floors;
}

// The fastest of the table floors for a lookup.
Spread tableFloor(const Figures& f, const std::string& kind) {
  Spread best;
  for (const std::string& floor : floorsOf(f)) {
    const Spread s = figure(f, kind + floor);
    if (s.median > 0 && (best.median == 0 || s.median < best.median)) best = s;
  }
  return best;
}

void printTables(const std::vector<int>& chosen, const std::map<int, Figures>& all) {
  bench::Targets targets(44);
  const auto target = [&targets](const std::string& what, double value, double most) {
    targets.add(what, value, most);
  };

  std::printf(
      "\nLookups, ns: median (least-most) of the rounds; floor: the fastest of flat, "
      "compact and first-level\nthat keep within the memory target for what they hold\n%-12s %-22s "
      "%8s %6s %8s %6s | %-22s %8s %6s %8s %6s\n",
      "size", "hit", "floor", "/floor", "dgettext", "/dg", "miss", "floor", "/floor", "dgettext",
      "/dg");
  for (const int i : chosen) {
    if (!all.count(i)) continue;
    const Figures& f = all.at(i);
    const auto get = [&f](const std::string& name) { return figure(f, name); };
    const Spread hit = get("hit"), miss = get("miss");
    const Spread hitFloor = tableFloor(f, "hit"), missFloor = tableFloor(f, "miss");
    const Spread gHit = get("hit.dgettext"), gMiss = get("miss.dgettext");
    std::printf("%-12s %-22s %8.1f %6.3f %8.1f %6.3f | %-22s %8.1f %6.3f %8.1f %6.3f\n",
                kSizes[i].name().c_str(), nanoseconds(hit).c_str(), hitFloor.median * 1e9,
                ratio(hit.median, hitFloor.median), gHit.median * 1e9,
                ratio(hit.median, gHit.median), nanoseconds(miss).c_str(), missFloor.median * 1e9,
                ratio(miss.median, missFloor.median), gMiss.median * 1e9,
                ratio(miss.median, gMiss.median));
  }

  std::printf(
      "\nPaired ratios, median (least-most) of the rounds: the C API and a floor in alternating "
      "blocks\nof %d lookups (the targets' measure); the UTF-16 hit beside the narrow one; a load "
      "beside\nthe load floor (ours, floor, floor, ours); * marks a floor that would break the "
      "memory target,\nwhich the targets leave out\n%-12s %-18s %-18s %-18s | %-18s %-18s %-18s | "
      "%-18s %-18s\n",
      kPairBlock, "size", "hit/flat", "hit/compact", "hit/1st lvl", "miss/flat", "miss/compact",
      "miss/1st lvl", "UTF-16/hit", "load/floor");
  for (const int i : chosen) {
    if (!all.count(i)) continue;
    const Figures& f = all.at(i);
    const auto cell = [&f](const std::string& name) {
      const Spread s = figure(f, "pair." + name);
      char text[64];
      std::snprintf(text, sizeof text, "%.3f (%.2f-%.2f)", s.median, s.least, s.most);
      return std::string(text);
    };
    const std::vector<std::string> floors = floorsOf(f);
    const auto floorCell = [&cell, &floors](const std::string& kind, const std::string& floor) {
      const bool within = std::find(floors.begin(), floors.end(), floor) != floors.end();
      return cell(kind + floor) + (within ? "" : "*");
    };
    std::printf("%-12s %-18s %-18s %-18s | %-18s %-18s %-18s | %-18s %-18s\n",
                kSizes[i].name().c_str(), floorCell("hit", ".flat").c_str(),
                floorCell("hit", ".compact").c_str(), floorCell("hit", ".firstlevel").c_str(),
                floorCell("miss", ".flat").c_str(), floorCell("miss", ".compact").c_str(),
                floorCell("miss", ".firstlevel").c_str(), cell("wide.hit").c_str(),
                cell("load.floor").c_str());
    // The targets, against the C API floors (what getI18nRes and getI18nResW must do, in a
    // library of their own), and against the table floors where memory, not the call,
    // decides.
    const int keys = kSizes[i].keys;
    const double capiHitRatio = figure(f, "pair.hit.capi").median;
    if ((kSizes[i].languages == 2 && keys <= 10000) || keys == 1000) {
      target("hit / C API floor, " + kSizes[i].name(), capiHitRatio, keys <= 1000 ? 1.08 : 1.06);
    }
    if (kSizes[i].languages == 2 && keys >= 100000) {
      target(
          "hit / compact or 1st-level floor, " + kSizes[i].name(),
          std::max(figure(f, "pair.hit.compact").median, figure(f, "pair.hit.firstlevel").median),
          1.20);
    }
    target("miss / word-compare floor, " + kSizes[i].name(), figure(f, "pair.miss.capiword").median,
           keys <= 1000 ? 1.10 : 1.00);
    if (kSizes[i].languages == 2 && keys <= 10000) {
      target("UTF-16 hit / decode floor, " + kSizes[i].name(), figure(f, "pair.wide.decode").median,
             keys <= 1000 ? 1.10 : 1.20);
    }
    if (kSizes[i].languages == 2 && keys == 100000) {
      target("load / floor, " + kSizes[i].name(), figure(f, "pair.load.floor").median, 1.25);
    }
    if (i == kReference) {
      target("load / floor, " + kSizes[i].name(), figure(f, "pair.load.floor").median, 1.1);
    }
  }

  std::printf(
      "\nA hit through each layer, ns (medians): the C API, its UTF-16 call, Catalogue::textOf "
      "and\nLanguageTable::textOf, each with the copy; the copy alone; the floors' "
      "tables with the copy; the miss beside the floors' misses\n"
      "%-12s %8s %8s %9s %8s %8s %8s %8s %8s | %6s %6s %6s %6s\n",
      "size", "C API", "UTF-16", "catalogue", "table", "copy", "flat", "compact", "1st lvl", "miss",
      "flat", "compct", "1st lv");
  for (const int i : chosen) {
    if (!all.count(i)) continue;
    const Figures& f = all.at(i);
    const auto ns = [&f](const std::string& name) { return figure(f, name).median * 1e9; };
    std::printf("%-12s %8.1f %8.1f %9.1f %8.1f %8.1f %8.1f %8.1f %8.1f | %6.1f %6.1f %6.1f %6.1f\n",
                kSizes[i].name().c_str(), ns("hit"), ns("hit.wide"), ns("hit.catalogue"),
                ns("hit.table"), ns("hit.copy"), ns("hit.flat"), ns("hit.compact"),
                ns("hit.firstlevel"), ns("miss"), ns("miss.flat"), ns("miss.compact"),
                ns("miss.firstlevel"));
  }

  std::printf(
      "\nLoads: ms, median (least-most); the first load of the process beside the "
      "next two,\nand their page faults; peak RSS growth beside the keys, texts and "
      "4 B per entry\n%-12s %-22s %8s %6s %-16s %-18s %9s %9s %7s\n",
      "size", "load", "floor", "/floor", "first/2nd/3rd", "faults", "peak RSS", "stored",
      "/stored");
  for (const int i : chosen) {
    if (!all.count(i)) continue;
    const Figures& f = all.at(i);
    const auto get = [&f](const std::string& name) { return figure(f, name); };
    const Spread load = get("load"), floor = get("load.floor"), first = get("first.load");
    const Spread faults = get("first.faults"), budget = get("rss.budget");
    const double rss = get("rss").median;
    char loadText[64], firstText[64], faultText[64];
    std::snprintf(loadText, sizeof loadText, "%.1f (%.1f-%.1f)", load.median * 1e3,
                  load.least * 1e3, load.most * 1e3);
    std::snprintf(firstText, sizeof firstText, "%.0f/%.0f/%.0f", first.median * 1e3,
                  first.least * 1e3, first.most * 1e3);
    std::snprintf(faultText, sizeof faultText, "%.0f/%.0f/%.0f", faults.median, faults.least,
                  faults.most);
    std::printf("%-12s %-22s %8.1f %6.3f %-16s %-18s %7.1fMB %7.1fMB %7.3f\n",
                kSizes[i].name().c_str(), loadText, floor.median * 1e3,
                ratio(load.median, floor.median), firstText, faultText, rss / 1e6,
                budget.median / 1e6, ratio(rss, budget.median));
    if (i == kReference) {
      target("peak RSS / (1.15 x stored + 1 MB), " + kSizes[i].name(),
             ratio(rss, memoryBound(budget.median)), 1.0);
      target("load CP936 / GB2312, " + kSizes[i].name(), get("pair.load.cp936").median, 1.2);
    }
  }
  targets.print();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--peak-rss") == 0) return peakRssChild(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "--memory") == 0) return measureMemoryShapes();
  if (argc >= 2 && std::strcmp(argv[1], "--flood") == 0) return bench::measureFlooding();
  std::setlocale(LC_ALL, "C.UTF-8");
  setenv("LANGUAGE", "xx_XX", 1);
  if (const char* one = std::getenv("I18NRES_BENCH_SIZE")) {
    return runOneSize(std::atoi(one), argc, argv);
  }
  // Sizes to run: all, or those that I18NRES_BENCH_SIZES lists (such as "04").
  std::vector<int> chosen;
  if (const char* list = std::getenv("I18NRES_BENCH_SIZES")) {
    for (const char* p = list; *p != '\0'; ++p) {
      if (*p >= '0' && *p < '0' + static_cast<int>(std::size(kSizes))) chosen.push_back(*p - '0');
    }
  } else {
    for (int i = 0; i < static_cast<int>(std::size(kSizes)); ++i) chosen.push_back(i);
  }
  std::map<int, Figures> all;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  for (const int i : chosen) {
    const std::string output = runAgain(arguments, "I18NRES_BENCH_SIZE=" + std::to_string(i));
    const std::size_t at = output.find("FIGURE ");
    std::fwrite(output.data(), 1, at == std::string::npos ? output.size() : at, stdout);
    std::fflush(stdout);
    for (std::size_t p = at; p != std::string::npos; p = output.find("FIGURE ", p + 1)) {
      char name[64];
      Spread s;
      if (std::sscanf(output.c_str() + p, "FIGURE %63s %lf %lf %lf", name, &s.median, &s.least,
                      &s.most) == 4) {
        all[i][name] = s;
      }
    }
  }
  printTables(chosen, all);
  return 0;
}
