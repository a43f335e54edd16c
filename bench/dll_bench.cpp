// A benchmark of the Windows DLL as a host uses it: the host calls the DLL's C API, and
// the floors (floors.hpp) are compiled into the host itself, with the same hash inlined and
// the same C runtime's malloc, copy and free, and timed in the same process, interleaved
// with the DLL round by round; the C API floor (capi_floor.h) is a DLL of its own, called
// as the library is. scripts/bench-dll.sh builds it and runs it under Wine.
//
// For each size it reports the whole hit, the lookup part of a hit (the hit less the copy
// that every hit pays by contract), the miss and the load, each beside its floor: medians
// of interleaved rounds, then the ratios of rounds that take the DLL and the floors in
// turn in short blocks, by which the targets are judged. Each size runs in a process of its
// own (this program, started again with I18NRES_BENCH_SIZE set).
// I18NRES_BENCH_SIZES=04 picks sizes (0 to 4: 2 x 1,000 to 2 x 1,000,000, then
// 20 x 10,000), I18NRES_BENCH_ROUNDS=15 the rounds.
#include <process.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "balanced.hpp"
#include "capi_floor.h"
#include "flood.hpp"
#include "floors.hpp"
#include "generated.hpp"
#include "i18nres/i18nres.h"
#include "targets.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Keeps the compiler from dropping a value that nothing reads.
template <typename T>
void keep(const T& value) {
  asm volatile("" : : "g"(value) : "memory");
}

// A hit's contract: a malloc'ed copy of the text, which the host frees.
void copyAndFree(std::string_view text) {
  auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  keep(copy);
  std::free(copy);
}

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Calls ask(i) for i = 0, 1, ... round the count, in blocks, for at least 50 ms; returns
// the seconds of one call.
template <typename Ask>
double perCall(std::size_t count, Ask ask) {
  std::size_t calls = 0, i = 0;
  const Clock::time_point start = Clock::now();
  double seconds = 0;
  do {
    for (int n = 0; n < 1024; ++n) {
      ask(i);
      i = i + 1 == count ? 0 : i + 1;
    }
    calls += 1024;
  } while ((seconds = secondsSince(start)) < 0.05);
  return seconds / static_cast<double>(calls);
}

// The time of each of asks over one round, taken in turn in blocks of 256 calls for about
// 0.1 s, so that whatever Wine or the machine's neighbours do in a given millisecond
// reaches each alike. Each ask walks the count from a place of its own, so that none finds
// in cache what another's block has just read.
std::vector<double> rotated(std::size_t count,
                            const std::vector<std::function<void(std::size_t)>>& asks) {
  std::vector<double> seconds(asks.size(), 0.0);
  std::vector<std::size_t> at(asks.size());
  for (std::size_t a = 0; a < asks.size(); ++a) at[a] = count * a / asks.size();
  const Clock::time_point stop = Clock::now() + std::chrono::milliseconds(100);
  while (Clock::now() < stop) {
    for (std::size_t a = 0; a < asks.size(); ++a) {
      const Clock::time_point start = Clock::now();
      for (int k = 0; k < 256; ++k) {
        asks[a](at[a]);
        at[a] = at[a] + 1 == count ? 0 : at[a] + 1;
      }
      seconds[a] += secondsSince(start);
    }
  }
  return seconds;
}

// The median of a variant's rounds.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

struct SizeRun {
  bench::Size size;
  std::map<std::string, std::vector<double>> rounds;  // seconds a call, per variant
};

SizeRun runSize(const bench::Size& size, int roundCount, const bench::Gb2312Table& table) {
  const fs::path directory = fs::temp_directory_path() / "i18nres-dll-bench" / size.name();
  const int hit = size.languages > 3 ? 3 : 0;
  bench::Written written = bench::writeLanguages(size, directory, hit, table);
  const std::string language = bench::languageName(size, hit);
  std::vector<std::string> keys = written.keys, misses;
  std::shuffle(keys.begin(), keys.end(), std::mt19937(42));
  for (const std::string& key : keys) misses.push_back(key + ".absent");
  std::map<std::string_view, std::string_view> byKey;
  for (const bench::Entry& e : written.hitEntries) byKey[e.key] = e.text;
  // The texts in the order the keys are asked for, packed, so that the copy alone reads
  // them as a hit reads its record, with no cache miss of its own.
  std::string packed;
  for (const std::string& key : keys) packed += byKey[key];
  std::vector<std::string_view> texts;
  std::size_t at = 0;
  for (const std::string& key : keys) {
    texts.emplace_back(packed.data() + at, byKey[key].size());
    at += byKey[key].size();
  }
  const bench::FlatTable flat(written.hitEntries);
  const bench::CompactTable compact(written.hitEntries);
  const bench::FirstLevelTable firstLevel(written.hitEntries);
  const std::string dir = directory.string();
  loadI18nResources(dir.c_str());
  bench::addToCapiFloor(language, written.hitEntries);

  const std::size_t n = keys.size();
  // The floors take the keys as a host gives them, NUL-terminated, and find their length
  // with the same C runtime's strlen as the DLL.
  const auto hitIn = [&](const auto& floor) {
    return perCall(n, [&](std::size_t i) { copyAndFree(floor.find(keys[i].c_str())); });
  };
  const auto missIn = [&](const auto& floor) {
    return perCall(n, [&](std::size_t i) { keep(floor.find(misses[i].c_str()).data()); });
  };
  const std::vector<std::pair<std::string, std::function<double()>>> variants = {
      {"hit",
       [&] {
         return perCall(n, [&](std::size_t i) {
           char* text = nullptr;
           getI18nRes(language.c_str(), keys[i].c_str(), &text);
           keep(text);
           freeI18nRes(text);
         });
       }},
      {"copy", [&] { return perCall(n, [&](std::size_t i) { copyAndFree(texts[i]); }); }},
      {"hit.flat", [&] { return hitIn(flat); }},
      {"hit.compact", [&] { return hitIn(compact); }},
      {"hit.firstlevel", [&] { return hitIn(firstLevel); }},
      {"miss",
       [&] {
         return perCall(n, [&](std::size_t i) {
           char* text = nullptr;
           keep(getI18nRes(language.c_str(), misses[i].c_str(), &text));
         });
       }},
      {"miss.flat", [&] { return missIn(flat); }},
      {"miss.compact", [&] { return missIn(compact); }},
      {"miss.firstlevel", [&] { return missIn(firstLevel); }},
      {"load",
       [&] {
         const Clock::time_point start = Clock::now();
         clearI18nResources();
         loadI18nResources(dir.c_str());
         return secondsSince(start);
       }},
      {"load.floor",
       [&] {
         const Clock::time_point start = Clock::now();
         keep(bench::floorLoad(written.files, table));
         return secondsSince(start);
       }},
  };
  SizeRun run{size, {}};
  std::vector<std::size_t> order(variants.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::mt19937 shuffler(7);
  for (int r = 0; r < roundCount; ++r) {
    std::shuffle(order.begin(), order.end(), shuffler);
    for (const std::size_t v : order) run.rounds[variants[v].first].push_back(variants[v].second());
  }
  // The targets' measure: per round, the DLL's lookup part (hit less copy) over the fastest
  // floor's, its miss over the fastest floor's, and a load over the load floor's.
  loadI18nResources(dir.c_str());
  const auto dllHit = [&](std::size_t i) {
    char* text = nullptr;
    getI18nRes(language.c_str(), keys[i].c_str(), &text);
    keep(text);
    freeI18nRes(text);
  };
  const auto dllMiss = [&](std::size_t i) {
    char* text = nullptr;
    keep(getI18nRes(language.c_str(), misses[i].c_str(), &text));
  };
  const auto capiHit = [&](std::size_t i) {
    char* text = nullptr;
    capiFloorGet(language.c_str(), keys[i].c_str(), &text);
    keep(text);
    capiFloorFree(text);
  };
  const auto floorHit = [&](const auto& floor) {
    return [&](std::size_t i) { copyAndFree(floor.find(keys[i].c_str())); };
  };
  const auto floorMiss = [&](const auto& floor) {
    return [&](std::size_t i) { keep(floor.find(misses[i].c_str()).data()); };
  };
  for (int r = 0; r < roundCount; ++r) {
    const std::vector<double> h =
        rotated(n, {dllHit, floorHit(flat), floorHit(compact), floorHit(firstLevel),
                    [&](std::size_t i) { copyAndFree(texts[i]); }});
    // The lookup parts, each the hit less the copy: their ratio is taken of the medians of
    // the rounds, since a round's floor less the copy can be near nothing.
    run.rounds["pair.lookup.dll"].push_back(h[0] - h[4]);
    run.rounds["pair.lookup.floor"].push_back(std::min({h[1], h[2], h[3]}) - h[4]);
    // The same against the C API floor, in its DLL, with the library's own hash.
    const std::vector<double> c =
        rotated(n, {dllHit, capiHit, [&](std::size_t i) { copyAndFree(texts[i]); }});
    run.rounds["pair.lookup.capi.dll"].push_back(c[0] - c[2]);
    run.rounds["pair.lookup.capi"].push_back(c[1] - c[2]);
    const std::vector<double> m =
        rotated(n, {dllMiss, floorMiss(flat), floorMiss(compact), floorMiss(firstLevel)});
    run.rounds["pair.miss"].push_back(m[0] / std::min({m[1], m[2], m[3]}));
    run.rounds["pair.load"].push_back(bench::balancedRatio(
        [&] {
          clearI18nResources();
          loadI18nResources(dir.c_str());
        },
        [&] { keep(bench::floorLoad(written.files, table)); }));
  }
  clearI18nResources();
  capiFloorClear();
  fs::remove_all(directory);
  return run;
}

void report(const std::vector<SizeRun>& runs) {
  bench::Targets targets(40);
  const auto target = [&targets](const std::string& what, double value, double most) {
    targets.add(what, value, most);
  };
  std::printf(
      "\nns, medians of the rounds; floor: the fastest of flat, compact and first-level\n"
      "%-10s %7s %7s %7s %6s | %7s %7s %6s | %6s %6s %6s | %8s %8s %6s\n",
      "size", "hit", "floor", "/floor", "copy", "lookup", "floor", "/floor", "miss", "floor",
      "/floor", "load ms", "floor", "/floor");
  for (const SizeRun& run : runs) {
    const auto ns = [&run](const std::string& name) {
      const auto found = run.rounds.find(name);
      return found == run.rounds.end() ? 0.0 : median(found->second) * 1e9;
    };
    const auto best = [&ns](const std::string& kind) {
      double least = 0;
      for (const char* floor : {".flat", ".compact", ".firstlevel"}) {
        const double t = ns(kind + floor);
        if (t > 0 && (least == 0 || t < least)) least = t;
      }
      return least;
    };
    const double hit = ns("hit"), hitFloor = best("hit"), copy = ns("copy");
    const double miss = ns("miss"), missFloor = best("miss");
    const double load = ns("load") / 1e6, loadFloor = ns("load.floor") / 1e6;
    const double lookup = hit - copy, lookupFloor = hitFloor - copy;
    std::printf(
        "%-10s %7.1f %7.1f %7.3f %6.1f | %7.1f %7.1f %6.3f | %6.1f %6.1f %6.3f | %8.2f %8.2f "
        "%6.3f\n",
        run.size.name().c_str(), hit, hitFloor, hit / hitFloor, copy, lookup, lookupFloor,
        lookup / lookupFloor, miss, missFloor, miss / missFloor, load, loadFloor, load / loadFloor);
  }
  std::printf(
      "\nPaired ratios, median (least-most) of the rounds: the DLL and the floors (and the copy)"
      " in turn,\nin blocks of 256 calls (the targets' measure; the lookup part's is of the "
      "medians); a load beside the load floor\n"
      "%-10s %-18s %-18s %-18s %-18s\n",
      "size", "lookup part/floor", "lookup/C API", "miss/floor", "load/floor");
  for (const SizeRun& run : runs) {
    const auto cell = [&run](const std::string& name, double& middle) {
      std::vector<double> values = run.rounds.at(name);
      std::sort(values.begin(), values.end());
      middle = median(values);
      char text[64];
      std::snprintf(text, sizeof text, "%.3f (%.2f-%.2f)", middle, values.front(), values.back());
      return std::string(text);
    };
    double miss = 0, load = 0;
    const std::string missText = cell("pair.miss", miss), loadText = cell("pair.load", load);
    const double lookup =
        median(run.rounds.at("pair.lookup.dll")) / median(run.rounds.at("pair.lookup.floor"));
    const double lookupCapi =
        median(run.rounds.at("pair.lookup.capi.dll")) / median(run.rounds.at("pair.lookup.capi"));
    char lookupText[32], capiText[32];
    std::snprintf(lookupText, sizeof lookupText, "%.3f", lookup);
    std::snprintf(capiText, sizeof capiText, "%.3f", lookupCapi);
    std::printf("%-10s %-18s %-18s %-18s %-18s\n", run.size.name().c_str(), lookupText, capiText,
                missText.c_str(), loadText.c_str());
    const std::string name = run.size.name();
    if (run.size.languages == 2) {
      target("lookup part of a hit / floor, " + name, lookup, run.size.keys <= 10000 ? 1.2 : 1.3);
    }
    if (run.size.languages == 2 && run.size.keys == 1000) {
      target("lookup part of a hit / C API floor, " + name, lookupCapi, 1.15);
    }
    target("miss / floor, " + name, miss, 1.3);
    if (run.size.languages == 2 && run.size.keys == 100000)
      target("load / floor, " + name, load, 1.25);
    if (run.size.languages == 20) target("load / floor, " + name, load, 1.1);
  }
  targets.print();
}

// A size's rounds as lines of a variant's name and its values, from a size's process to
// the one that reports.
void writeRounds(const SizeRun& run, const char* path) {
  FILE* file = std::fopen(path, "w");
  if (file == nullptr) return;
  for (const auto& [name, values] : run.rounds) {
    std::fprintf(file, "%s", name.c_str());
    for (const double value : values) std::fprintf(file, " %.17g", value);
    std::fprintf(file, "\n");
  }
  std::fclose(file);
}

std::map<std::string, std::vector<double>> readRounds(const fs::path& path) {
  std::map<std::string, std::vector<double>> rounds;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) {
    std::istringstream fields(line);
    std::string name;
    fields >> name;
    std::vector<double>& values = rounds[name];
    for (double value; fields >> value;) values.push_back(value);
  }
  return rounds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--flood") == 0) return bench::measureFlooding();
  // On one CPU, so that a round the scheduler moves to a busier one does not count against
  // its variant alone.
  SetThreadAffinityMask(GetCurrentThread(), DWORD_PTR{1} << GetCurrentProcessorNumber());
  std::vector<int> chosen;
  const char* list = std::getenv("I18NRES_BENCH_SIZES");
  for (const char* p = list != nullptr ? list : "01234"; *p != '\0'; ++p) {
    if (*p >= '0' && *p <= '4') chosen.push_back(*p - '0');
  }
  const char* rounds = std::getenv("I18NRES_BENCH_ROUNDS");
  const int roundCount = rounds != nullptr ? std::max(1, std::atoi(rounds)) : 15;
  // In a size's own process: run it, and write its rounds to the file named for them.
  if (const char* one = std::getenv("I18NRES_BENCH_SIZE")) {
    const char* out = std::getenv("I18NRES_BENCH_OUT");
    if (out == nullptr) return 2;
    const bench::Gb2312Table table;
    writeRounds(runSize(bench::kSizes[std::atoi(one)], roundCount, table), out);
    return 0;
  }
  std::printf("i18nres %s, %zu-bit DLL; %d rounds\n", getI18nResVersion(), 8 * sizeof(void*),
              roundCount);
  // Each size in a process of its own, as the Linux benchmark runs them, so that none
  // finds the heap as a larger size before it left it.
  const fs::path roundsFile = fs::temp_directory_path() / "i18nres-dll-bench-rounds.txt";
  char self[MAX_PATH];
  if (GetModuleFileNameA(nullptr, self, MAX_PATH) == 0) return 1;
  std::vector<SizeRun> runs;
  for (const int i : chosen) {
    _putenv_s("I18NRES_BENCH_SIZE", std::to_string(i).c_str());
    _putenv_s("I18NRES_BENCH_OUT", roundsFile.string().c_str());
    fs::remove(roundsFile);
    const intptr_t status = _spawnv(_P_WAIT, self, argv);
    SizeRun run{bench::kSizes[i], readRounds(roundsFile)};
    if (status != 0 || run.rounds.empty()) {
      std::fprintf(stderr, "%s failed\n", bench::kSizes[i].name().c_str());
      return 1;
    }
    runs.push_back(std::move(run));
    std::fprintf(stderr, "%s done\n", bench::kSizes[i].name().c_str());
  }
  fs::remove(roundsFile);
  report(runs);
  return 0;
}
