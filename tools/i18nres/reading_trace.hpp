// What one reading of a directory met, so that the checker can tell that its two readings
// read the same files: each name, what became of it, and a digest of every byte read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fnv1a.hpp"
#include "observer.hpp"

namespace i18nres::tool {

// A LoadObserver that records what a reading meets.
class ReadingTrace final : public LoadObserver {
 public:
  // The first name that this reading and other met differently (another name, outcome
  // or bytes), or "" when they met the same.
  std::string firstDifference(const ReadingTrace& other) const;

  void onPassedOver(const std::string& path) override;
  void onFile(const std::string& path, std::string_view language, FileOutcome outcome) override;
  void onBytes(std::string_view bytes) override;

 private:
  struct Met {
    std::string path;
    int outcome;  // -1 for a name passed over
    Fnv1a bytes;
  };
  std::vector<Met> met_;
};

// A LoadObserver that passes every call on to two others, first to first.
class BothObservers final : public LoadObserver {
 public:
  BothObservers(LoadObserver& first, LoadObserver& second) : first_(first), second_(second) {}
  void onPassedOver(const std::string& path) override {
    first_.onPassedOver(path);
    second_.onPassedOver(path);
  }
  void onFile(const std::string& path, std::string_view language, FileOutcome outcome) override {
    first_.onFile(path, language, outcome);
    second_.onFile(path, language, outcome);
  }
  void onBytes(std::string_view bytes) override {
    first_.onBytes(bytes);
    second_.onBytes(bytes);
  }
  void onSkippedLine(const LinePlace& line, std::string_view bytes, LineKind kind) override {
    first_.onSkippedLine(line, bytes, kind);
    second_.onSkippedLine(line, bytes, kind);
  }
  void onEntry(const LinePlace& line, std::string_view key, std::string_view text,
               const ConvertedText& converted) override {
    first_.onEntry(line, key, text, converted);
    second_.onEntry(line, key, text, converted);
  }
  void onDuplicate(const LinePlace& line, std::string_view key) override {
    first_.onDuplicate(line, key);
    second_.onDuplicate(line, key);
  }
  void onFileDone() override {
    first_.onFileDone();
    second_.onFileDone();
  }

 private:
  LoadObserver& first_;
  LoadObserver& second_;
};

}  // namespace i18nres::tool
