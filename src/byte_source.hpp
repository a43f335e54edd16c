// Where the bytes of a language file come from: a file, or bytes already in memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace i18nres {

// The bytes of one file, a piece at a time.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to size bytes into buffer; 0 at the end of the bytes, or on a read error.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
  // How many bytes it expects to give, 0 when it cannot tell: a hint, for the buffer.
  virtual std::size_t expectedSize() const = 0;
};

// Bytes already in memory, read as a file holding them would be. The bytes must outlive it.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) noexcept : bytes_(bytes) {}
  std::size_t read(char* buffer, std::size_t size) override {
    const std::size_t got = std::min(size, bytes_.size() - at_);
    bytes_.copy(buffer, got, at_);
    at_ += got;
    return got;
  }
  std::size_t expectedSize() const override { return bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// A source that ends where it has given far more than the size it gave at first: a
// device that claims to be a small file must not keep a load reading without end.
class BoundedSource final : public ByteSource {
 public:
  explicit BoundedSource(ByteSource& source) noexcept
      : source_(source), left_(boundFor(source.expectedSize())) {}
  std::size_t read(char* buffer, std::size_t size) override {
    const std::size_t got = left_ == 0 ? 0 : source_.read(buffer, std::min(size, left_));
    left_ -= got;
    return got;
  }
  std::size_t expectedSize() const override { return source_.expectedSize(); }

 private:
  // Twice the size, and 1 MiB more, so that a file that grows a little still reads.
  static std::size_t boundFor(std::size_t size) noexcept {
    constexpr std::size_t kAllowance = std::size_t{1} << 20;
    constexpr std::size_t kMost = ~std::size_t{0};
    return size > (kMost - kAllowance) / 2 ? kMost : 2 * size + kAllowance;
  }

  ByteSource& source_;
  std::size_t left_;
};

}  // namespace i18nres
