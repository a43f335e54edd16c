// A file's bytes given whole or a few at a time, for the reader that reads files in pieces.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "byte_source.hpp"
#include "reader.hpp"

namespace i18nres::test {

// Bytes given a few at a time, as a file is read; each rewind starts the next of passes
// (the file as it is when read again), or the last one again.
class PieceSource final : public ByteSource {
 public:
  PieceSource(std::vector<std::string> passes, std::size_t mostPerRead)
      : passes_(std::move(passes)), mostPerRead_(mostPerRead) {}
  std::size_t read(char* buffer, std::size_t size) override {
    const std::string& bytes = passes_[pass_];
    const std::size_t got = std::min({size, mostPerRead_, bytes.size() - at_});
    bytes.copy(buffer, got, at_);
    at_ += got;
    return got;
  }
  bool rewind() override {
    pass_ = std::min(pass_ + 1, passes_.size() - 1);
    at_ = 0;
    return true;
  }
  std::size_t expectedSize() const override { return passes_.front().size(); }

 private:
  std::vector<std::string> passes_;
  std::size_t mostPerRead_;
  std::size_t pass_ = 0;
  std::size_t at_ = 0;
};

// Reads bytes into table as a file holding them is read, in one piece however long they are.
inline void readBytes(std::string_view bytes, LanguageTable& table,
                      LoadObserver* observer = nullptr) {
  MemorySource source(bytes);
  readLanguageSource(source, table, observer, bytes.size() + 1);
}

}  // namespace i18nres::test
