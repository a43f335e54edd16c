// A file's bytes given whole or a few at a time, for the reader that reads files in pieces.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "byte_source.hpp"
#include "reader.hpp"

namespace i18nres::test {

// Bytes given a few at a time, as a file is read.
class PieceSource final : public ByteSource {
 public:
  PieceSource(std::string bytes, std::size_t mostPerRead)
      : bytes_(std::move(bytes)), mostPerRead_(mostPerRead) {}
  std::size_t read(char* buffer, std::size_t size) override {
    const std::size_t got = std::min({size, mostPerRead_, bytes_.size() - at_});
    bytes_.copy(buffer, got, at_);
    at_ += got;
    return got;
  }
  std::size_t expectedSize() const override { return bytes_.size(); }

 private:
  std::string bytes_;
  std::size_t mostPerRead_;
  std::size_t at_ = 0;
};

// Reads bytes into table as a file holding them is read, in one piece however long they are.
inline void readBytes(std::string_view bytes, LanguageTable& table,
                      LoadObserver* observer = nullptr) {
  MemorySource source(bytes);
  readLanguageSource(source, table, observer, bytes.size() + 1);
}

}  // namespace i18nres::test
