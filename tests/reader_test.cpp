#include "reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalogue.hpp"
#include "find_byte.hpp"
#include "observer.hpp"
#include "piece_source.hpp"
#include "support.hpp"

namespace i18nres {
namespace {

using Entries = std::map<std::string, std::string>;
using test::hex;

const std::string kZhong = hex("E4 B8 AD");  // U+4E2D, D6 D0 in GB2312

Entries read(std::string_view bytes) {
  LanguageTable table;
  test::readBytes(bytes, table);
  Entries entries;
  for (std::string_view key : table.keys())
    entries[std::string(key)] = std::string(*asOptional(table.textOf(key)));
  return entries;
}

// The reader's scan for LF, '=' and NUL, by SSE2 and by words: the first at any place in runs of
// any length around its sixteen-byte steps, or none, reading nothing past the run (each run is a
// heap block of its own size, which AddressSanitizer watches).
TEST(FindByte, FindsTheFirstAtAnyPlaceAndReadsNothingPastTheEnd) {
  for (std::size_t length = 0; length <= 40; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {  // at == length: none there
      const std::unique_ptr<char[]> run(new char[length == 0 ? 1 : length]);
      std::fill(run.get(), run.get() + length, 'a');
      if (at < length) run[at] = '=';
      if (at + 3 < length) run[at + 3] = '=';  // a later one is not the first
      const char* const end = run.get() + length;
      for (const auto find : {findByte, findByteByWords}) {
        EXPECT_EQ(find(run.get(), end, '=') - run.get(), static_cast<std::ptrdiff_t>(at))
            << length << " bytes, '=' at " << at;
        // From within the run, and from its end.
        if (at > 0 && at < length) {
          EXPECT_EQ(find(run.get() + at - 1, end, '='), run.get() + at);
        }
        EXPECT_EQ(find(end, end, '='), end);
      }
    }
  }
}

TEST(LanguageFromFileName, TakesWhatFollowsTheFirstUnderscoreBeforeTheLastDot) {
  struct Case {
    const char* name;
    std::optional<std::string_view> language;
  } cases[] = {
      {"lang_zh_CN.properties", "zh_CN"},
      {"lang_en.US.properties", "en.US"},
      {"a.b_c.properties", "c"},
      {"lang_.properties", ""},
      {"strings_en", "en"},
      {"LANG_EN.PROPERTIES", "EN"},
      {"lang_en.properties.bak", "en.properties"},
      {"lang.properties", std::nullopt},
      {"readme.txt", std::nullopt},
      {"a_b.c_d", "b"},
      {"", std::nullopt},
      {"_", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(languageFromFileName(c.name), c.language) << c.name;
}

TEST(ReadLanguageSource, LineRules) {
  struct Case {
    const char* what;
    std::string bytes;
    Entries entries;
  } cases[] = {
      {"first key wins, non-entries ignored", "#a=1\n#a=2\na=3\n", {{"a", "1"}}},
      {"empty key", "#=x\n", {{"", "x"}}},
      {"nothing is trimmed", "# title = x\n", {{" title ", " x"}}},
      {"text keeps further '='", "#title=Save as=Copy\r\n", {{"title", "Save as=Copy\r"}}},
      {"blank before '#' is no entry", " #a=1\n\t#b=2\n#c=3", {{"c", "3"}}},
      {"byte-order mark hides the first line", hex("EF BB BF") + "#a=1\n#b=2\n", {{"b", "2"}}},
      {"CR LF keeps the CR in texts only", "#a=1\r\n#b=\r\n", {{"a", "1\r"}, {"b", "\r"}}},
      {"no final LF", "#a=1\n#b=2", {{"a", "1"}, {"b", "2"}}},
      {"a line without '=' is skipped", "#lonely\n#a=1\n", {{"a", "1"}}},
      {"CR alone separates nothing", "#a=1\r#b=2\n", {{"a", "1\r#b=2"}}},
      {"empty lines and empty file", "\n\n\n", {}},
      {"empty text", "#a=\n", {{"a", ""}}},
      {"key of any bytes", "#\xff\xfe=x\n", {{"\xff\xfe", "x"}}},
      {"texts are converted", "#zh=" + hex("E4 B8 AD E6 96 87"), {{"zh", hex("D6 D0 CE C4")}}},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.bytes), c.entries) << c.what;
  EXPECT_EQ(read(""), Entries{});
}

Entries readInPieces(std::string bytes, std::size_t pieceSize,
                     std::size_t mostPerRead = ~std::size_t{0}) {
  test::PieceSource source(std::move(bytes), mostPerRead);
  LanguageTable table;
  readLanguageSource(source, table, nullptr, pieceSize);
  Entries entries;
  for (std::string_view key : table.keys())
    entries[std::string(key)] = std::string(*asOptional(table.textOf(key)));
  return entries;
}

// Lines that cross pieces, lines longer than a piece, short reads: a file read in pieces
// holds exactly what its bytes read whole hold.
TEST(ReadLanguageSource, GivesWhatTheWholeBytesGiveAtAnyPieceSize) {
  using namespace std::string_literals;
  const std::string longText(3000, 'x');
  const std::string bytes = "#a=1\n\n#a=2\nplain\n#lonely\n#crlf=t\r\n#zh="s + kZhong + kZhong +
                            "\n#nul=te\0xt\n#long="s + longText + "\n#" + longText + "=k\n" +
                            hex("EF BB BF") + "#bom=1\n#last=no LF";
  const Entries whole = read(bytes);
  ASSERT_EQ(whole.size(), 7u);
  for (const std::size_t pieceSize : {1, 2, 3, 5, 8, 64, 4096, 1 << 20}) {
    EXPECT_EQ(readInPieces(bytes, pieceSize), whole) << pieceSize;
    EXPECT_EQ(readInPieces(bytes, pieceSize, 3), whole) << pieceSize << ", 3 bytes a read";
  }
  for (const char* tail : {"", "\n", "#", "\n#", "#k=v\n\n"}) {
    EXPECT_EQ(readInPieces(bytes + tail, 7), read(bytes + tail)) << tail;
  }
}

// A larger file is read once: the table is sized from its first piece, and a file whose
// entries come unevenly (few in its first piece, or many) still gives every entry.
TEST(ReadLanguageSource, AFileWhoseEntriesComeUnevenlyGivesEveryEntry) {
  std::string entries, plain;
  for (int i = 0; i < 300; ++i)
    entries += "#key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  for (int i = 0; i < 300; ++i) plain += "a line that is no entry\n";
  for (const std::string& bytes : {plain + entries, entries + plain, entries + plain + entries}) {
    for (const std::size_t pieceSize : {16, 256, 4096}) {
      EXPECT_EQ(readInPieces(bytes, pieceSize), read(bytes)) << pieceSize;
    }
  }
}

// A device that claims a small size and never ends, as /dev/zero does under Wine.
class EndlessSource final : public ByteSource {
 public:
  explicit EndlessSource(std::size_t claimed) : claimed_(claimed) {}
  std::size_t read(char* buffer, std::size_t size) override {
    for (std::size_t i = 0; i < size; ++i) buffer[i] = "#k=v\n"[(given_ + i) % 5];
    given_ += size;
    return size;
  }
  std::size_t expectedSize() const override { return claimed_; }
  std::size_t given() const noexcept { return given_; }

 private:
  std::size_t claimed_;
  std::size_t given_ = 0;
};

TEST(ReadLanguageSource, ASourceThatNeverEndsIsReadOnlyFarPastItsSize) {
  for (const std::size_t claimed : {std::size_t{0}, std::size_t{10}, std::size_t{3} << 20}) {
    EndlessSource source(claimed);
    LanguageTable table;
    readLanguageSource(source, table);
    EXPECT_EQ(asOptional(table.textOf("k")), "v");
    // Each of the two passes stops at twice the size and 1 MiB more.
    EXPECT_LE(source.given(), 2 * (2 * claimed + (std::size_t{1} << 20))) << claimed;
  }
}

TEST(ReadLanguageSource, ATextEndsAtItsFirstNulAndAKeyIsKeptWhole) {
  LanguageTable table;
  using namespace std::string_literals;
  const std::string bytes =
      "#k\0ey=te\0xt\n#plain=ab\0\n#zh="s + kZhong + "\0"s + hex("FF") + "\n#a\0=b=c\n"s;
  test::readBytes(bytes, table);
  EXPECT_EQ(asOptional(table.textOf(std::string("k\0ey", 4))), "te");
  EXPECT_EQ(asOptional(table.textOf("plain")), "ab");
  EXPECT_EQ(asOptional(table.textOf("zh")),
            hex("D6 D0"));  // what follows the NUL does not spoil it
  EXPECT_EQ(asOptional(table.textOf(std::string("a\0", 2))), "b=c");
  EXPECT_FALSE(asOptional(table.textOf("k")));
}

// Records what the reader reports, as the checker sees it.
class Recorder : public LoadObserver {
 public:
  void onSkippedLine(const LinePlace& line, std::string_view, LineKind kind) override {
    log +=
        "skip " + std::to_string(line.number) + (kind == LineKind::NoEquals ? " no=" : "") + "\n";
  }
  void onEntry(const LinePlace& line, std::string_view key, std::string_view text,
               const ConvertedText& converted) override {
    log += "entry " + std::to_string(line.number) + " " + std::string(key) + "=" +
           std::string(text) + (handsOutChosenEncoding(converted.conversion) ? "" : " raw") + "\n";
  }
  void onDuplicate(const LinePlace& line, std::string_view key) override {
    log += "dup " + std::to_string(line.number) + " " + std::string(key) + "\n";
  }
  std::string log;
};

TEST(ReadLanguageSource, ReportsEveryLineToAnObserver) {
  LanguageTable table;
  Recorder recorder;
  test::readBytes("#a=1\nplain\n#b\n#a=2\n#c=" + hex("FF") + "\n#d=x" + std::string(1, '\0') + "y",
                  table, &recorder);
  EXPECT_EQ(recorder.log, "entry 1 a=1\nskip 2\nskip 3 no=\ndup 4 a\nentry 5 c=" + hex("FF") +
                              " raw\nentry 6 d=x\n");
}

}  // namespace
}  // namespace i18nres

namespace i18nres {
namespace {

// Lines are handled in batches: across their seams, every line is reported once, in
// order, and the first entry of a key still wins.
TEST(ReadLanguageSource, ReportsInLineOrderAcrossBatches) {
  std::string bytes;
  std::string expected;
  std::map<std::string, std::string> first;
  for (int line = 1; line <= 100; ++line) {
    const std::string key = "k" + std::to_string(line % 23);
    if (line % 7 == 0) {
      bytes += "comment " + std::to_string(line) + "\n";
      expected += "skip " + std::to_string(line) + "\n";
    } else if (first.count(key) != 0) {
      bytes += "#" + key + "=later\n";
      expected += "dup " + std::to_string(line) + " " + key + "\n";
    } else {
      first[key] = std::to_string(line);
      bytes += "#" + key + "=" + first[key] + "\n";
      expected += "entry " + std::to_string(line) + " " + key + "=" + first[key] + "\n";
    }
  }
  LanguageTable table;
  Recorder recorder;
  test::readBytes(bytes, table, &recorder);
  EXPECT_EQ(recorder.log, expected);
  for (const auto& [key, text] : first) EXPECT_EQ(asOptional(table.textOf(key)), text) << key;
}

}  // namespace
}  // namespace i18nres
