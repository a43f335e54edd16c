#include "reader.hpp"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "catalogue.hpp"
#include "convert.hpp"
#include "find_byte.hpp"
#include "observer.hpp"
#include "platform/platform.hpp"

namespace i18nres {

LineKind splitEntryLine(std::string_view line, EntryLine& entry) noexcept {
  if (line.empty() || line.front() != '#') return LineKind::NotEntry;
  const char* const end = line.data() + line.size();
  const char* const equals = findByte(line.data() + 1, end, '=');
  if (equals == end) return LineKind::NoEquals;
  entry.key = std::string_view(line.data() + 1, static_cast<std::size_t>(equals - line.data() - 1));
  // The one place where a text ends at its first NUL.
  const char* const nul = findByte(equals + 1, end, '\0');
  entry.text = std::string_view(equals + 1, static_cast<std::size_t>(nul - equals - 1));
  return LineKind::Entry;
}

namespace {

// The length of the line that bytes start with: up to its LF, or all of bytes.
std::size_t lineLength(std::string_view bytes) noexcept {
  const char* const end = bytes.data() + bytes.size();
  return static_cast<std::size_t>(findByte(bytes.data(), end, '\n') - bytes.data());
}

// Counts the lines that start with '#', over bytes that may come in pieces: no more
// entries than that can come from them.
struct EntryLineCounter {
  std::size_t lines = 0;
  bool atLineStart = true;

  void count(std::string_view bytes) noexcept {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p != end) {
      lines += atLineStart && *p == '#';
      const char* const lf = findByte(p, end, '\n');
      atLineStart = lf != end;
      if (lf == end) return;
      p = lf + 1;
    }
  }
};

// Makes room in table for every entry that a file of this many bytes and entry lines
// holds. Only a hint: when there is no memory for it, the table grows as the entries come,
// and keeps what fits.
void reserveFor(LanguageTable& table, std::size_t entryLines, std::size_t bytes) noexcept {
  try {
    table.reserveFor(entryLines, bytes);
  } catch (const std::exception&) {
    // Nothing was changed; the entries find their room one by one.
  }
}

// Lines are split a batch ahead of being added, so that the index groups of a batch's keys
// are fetched from memory together rather than one after the other.
constexpr std::size_t kBatch = 16;

struct PendingLine {
  std::string_view bytes;
  LinePlace place;
  LineKind kind;
  EntryLine entry;
  KeyHash hash;
};

// Adds the entry lines of a file to a table, whether the file comes whole or in pieces.
class LineReader {
 public:
  LineReader(LanguageTable& table, LoadObserver* observer, std::string_view encoding)
      : converter_(encoding), table_(table), observer_(observer) {
    // What the encoded texts are in, for whoever reads them back; a table holds one.
    if (table_.size() == 0) table_.setTextEncoding(converter_.textEncoding());
  }

  // Reads every line of bytes, the next bytes of the file, which end at the end of a line
  // or of the file.
  void read(std::string_view bytes) {
    if (observer_ != nullptr) observer_->onBytes(bytes);
    if (passingOver_) {
      // The rest of a long line that is no entry, up to its LF or the end of the file.
      const std::size_t length = lineLength(bytes);
      const bool lf = length < bytes.size();
      PendingLine& line = batch_[pending_++];
      line.bytes = passedHead_;
      line.place = LinePlace{0, passedBegin_, offset_ + length};
      line.kind = LineKind::NotEntry;
      passingOver_ = false;
      bytes.remove_prefix(lf ? length + 1 : length);
      offset_ += lf ? length + 1 : length;
    }
    // LanguageTable::hashOf's seed, read once for the piece: a 64-bit atomic, which a 32-bit
    // machine loads through its x87 unit and memory.
    const KeyHash seed = processSeed();
    while (!bytes.empty()) {
      const std::size_t length = lineLength(bytes);
      const bool lf = length < bytes.size();
      PendingLine& line = batch_[pending_++];
      line.bytes = bytes.substr(0, length);
      line.place = LinePlace{0, offset_, offset_ + length};
      bytes.remove_prefix(lf ? length + 1 : length);
      offset_ += lf ? length + 1 : length;
      line.kind = splitEntryLine(line.bytes, line.entry);
      if (line.kind == LineKind::Entry) {
        line.hash = hashKey(line.entry.key, seed);
        table_.prefetch(line.hash);
      }
      if (pending_ == kBatch) addBatch();
    }
    addBatch();  // the batch holds views of bytes, which the caller may now reuse
  }

  // Takes the next bytes of a line that does not start with '#' and has no LF in them,
  // without keeping them: such a line is no entry, however long it is.
  void passOver(std::string_view bytes) {
    if (observer_ != nullptr) observer_->onBytes(bytes);
    if (!passingOver_) {
      passingOver_ = true;
      passedBegin_ = offset_;
      if (observer_ != nullptr) passedHead_.assign(bytes);
    }
    offset_ += bytes.size();
  }

  // Whether the bytes taken last end inside a line passed over.
  bool passingOver() const noexcept { return passingOver_; }

 private:
  // Adds the batch's entries in line order and tells the observer about each line.
  void addBatch() {
    for (std::size_t i = 0; i < pending_; ++i) {
      PendingLine& line = batch_[i];
      line.place.number = ++lineNumber_;
      if (line.kind != LineKind::Entry) {
        if (observer_ != nullptr) observer_->onSkippedLine(line.place, line.bytes, line.kind);
        continue;
      }
      ConvertedText converted{};
      const bool added = table_.addWith(line.entry.key, line.hash, [&] {
        converted = converter_.convertEntryText(line.entry.text);
        return StoredText{converted.text, converted.conversion == Conversion::Converted};
      });
      if (observer_ == nullptr) continue;
      if (added) {
        observer_->onEntry(line.place, line.entry.key, line.entry.text, converted);
      } else {
        observer_->onDuplicate(line.place, line.entry.key);
      }
    }
    pending_ = 0;
  }

  TextConverter converter_;
  LanguageTable& table_;
  LoadObserver* observer_;
  PendingLine batch_[kBatch]{};
  std::size_t pending_ = 0;
  std::size_t lineNumber_ = 0;
  std::size_t offset_ = 0;  // the file offset of the next byte to read
  bool passingOver_ = false;
  std::size_t passedBegin_ = 0;  // where the line passed over starts
  std::string passedHead_;       // its first bytes, for the observer
};

// A buffer that is not cleared when it is made or grown: the reads fill it.
class PieceBuffer {
 public:
  explicit PieceBuffer(std::size_t size) : bytes_(new char[size]), size_(size) {}
  char* data() const noexcept { return bytes_.get(); }
  std::size_t size() const noexcept { return size_; }
  // Makes the buffer larger, keeping its first held bytes: twice as large, or just large
  // enough for the expected rest of the file, where that is between the two.
  void grow(std::size_t held, std::size_t expectedRest) {
    const std::size_t size =
        expectedRest >= size_ ? std::min(expectedRest + 1, size_ * 2) : size_ * 2;
    std::unique_ptr<char[]> grown(new char[size]);
    std::memcpy(grown.get(), bytes_.get(), held);
    bytes_.swap(grown);
    size_ = size;
  }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_;
};

// Reads from source until buffer is full or the bytes end; returns how many it holds.
std::size_t fill(ByteSource& source, const PieceBuffer& buffer) {
  std::size_t held = 0;
  while (held < buffer.size()) {
    const std::size_t got = source.read(buffer.data() + held, buffer.size() - held);
    if (got == 0) break;
    held += got;
  }
  return held;
}

// The end of the last line that ends in buffer's first filled bytes, searching back no
// further than from, before which no LF lies; 0 when no line ends there.
std::size_t endOfLastLine(const PieceBuffer& buffer, std::size_t from,
                          std::size_t filled) noexcept {
  std::size_t end = filled;
  while (end > from && buffer.data()[end - 1] != '\n') --end;
  return end > from ? end : 0;
}

// Reads a file larger than buffer, which holds its first filled bytes: sizes the table for
// as many entry lines as the first piece has for its bytes, over the size the source
// expects, a sixteenth more, then reads on, each piece up to its last LF. One pass: a file
// whose entries are not spread alike makes the table grow as they come, or finish() make
// its index anew to fit.
void readInPieces(ByteSource& source, PieceBuffer& buffer, std::size_t filled, LineReader& lines,
                  LanguageTable& table) {
  EntryLineCounter counter;
  counter.count(std::string_view(buffer.data(), filled));
  const std::size_t bytes = std::max(source.expectedSize(), filled);
  const double perByte = static_cast<double>(counter.lines) / static_cast<double>(filled);
  reserveFor(table, static_cast<std::size_t>(perByte * static_cast<double>(bytes) * 1.0625) + 16,
             bytes);

  // The buffer holds filled bytes of the file from offset start on; its first searched bytes
  // are the start of a line whose LF has not come yet.
  std::size_t start = 0;
  std::size_t searched = 0;
  // Ends when the source gives no more: at the end of the file, at a read error, or past the
  // size it gave (BoundedSource).
  for (;;) {
    if (const std::size_t complete = endOfLastLine(buffer, searched, filled); complete != 0) {
      lines.read(std::string_view(buffer.data(), complete));
      std::memmove(buffer.data(), buffer.data() + complete, filled - complete);
      filled -= complete;
      start += complete;
    }
    if (filled == buffer.size()) {  // a line longer than the buffer
      if (lines.passingOver() || buffer.data()[0] != '#') {
        lines.passOver(std::string_view(buffer.data(), filled));
        start += filled;
        filled = 0;
      } else {
        buffer.grow(filled, bytes > start ? bytes - start : 0);
      }
    }
    searched = filled;
    const std::size_t got = source.read(buffer.data() + filled, buffer.size() - filled);
    if (got == 0) break;
    filled += got;
  }
  lines.read(std::string_view(buffer.data(), filled));  // the last line
}

// Reads every line of file into table, through a buffer of at most pieceSize bytes.
void readLines(ByteSource& file, LanguageTable& table, LoadObserver* observer,
               std::size_t pieceSize, std::string_view encoding) {
  BoundedSource source(file);
  PieceBuffer buffer(std::min(pieceSize, std::max<std::size_t>(source.expectedSize() + 1, 4096)));
  LineReader lines(table, observer, encoding);
  const std::size_t filled = fill(source, buffer);
  if (filled < buffer.size()) {  // the whole file in one piece
    EntryLineCounter counter;
    counter.count(std::string_view(buffer.data(), filled));
    reserveFor(table, counter.lines, filled);
    lines.read(std::string_view(buffer.data(), filled));
  } else {
    readInPieces(source, buffer, filled, lines, table);
  }
}

}  // namespace

void readLanguageSource(ByteSource& file, LanguageTable& table, LoadObserver* observer,
                        std::size_t pieceSize, std::string_view encoding) {
  readLines(file, table, observer, pieceSize, encoding);
  table.finish();  // once the buffer is given back, so that the two never add up
}

}  // namespace i18nres
