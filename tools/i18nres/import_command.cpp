#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "ascii.hpp"
#include "commands.hpp"
#include "convert.hpp"
#include "encoding_forms.hpp"
#include "entry_checks.hpp"
#include "gettext.hpp"
#include "iconv_call.hpp"
#include "made_from.hpp"
#include "paths.hpp"
#include "platform/platform.hpp"
#include "po.hpp"
#include "read_file.hpp"
#include "reader.hpp"
#include "replace_file.hpp"
#include "report.hpp"
#include "resources.hpp"
#include "shown.hpp"

namespace i18nres::tool {

namespace {

// A language file as the PO files of this run leave it; written once, at the end.
struct Pending {
  std::string original;  // as read (empty for a new file)
  PlacedFile file;       // as it is now
  bool created = false;
  // The record of what its translations were made from: as read, and as it is now.
  std::string madeFromOriginal;
  PlacedFile madeFrom;
};

// What import says of one PO file, as check says its findings: at most kFindingsShown lines
// of a kind (all with --all), then a line that counts the rest of each kind.
class CappedLines {
 public:
  CappedLines(std::ostream& err, bool all) : err_(err), all_(all) {}
  void say(const char* kind, const std::string& line) {
    if (all_ || ++counts_[kind] <= kFindingsShown) err_ << line << '\n';
  }
  void finish(const std::string& poPath) {
    for (const auto& [kind, count] : counts_) {
      if (count <= kFindingsShown) continue;
      err_ << poPath << ": " << count - kFindingsShown << " more '" << kind << "' lines (" << count
           << " in all); i18nres import --all shows every one\n";
    }
  }

 private:
  std::ostream& err_;
  bool all_;
  std::map<std::string, std::size_t> counts_;  // by kind
};

// The fallback language as check compares a translation with it: its keys, which are the
// program's, and the placeholders of its texts.
struct FallbackTexts {
  const PlacedFile* file = nullptr;  // null where the directory has no fallback language
  LanguageTable table;
  std::map<std::string, Placeholders, std::less<>> placeholders;
  // What check's entry checks see beside them, made once for every text taken in.
  Report report;
  std::map<std::string, TextLength, std::less<>> noLengths;
};

void readFallback(const PlacedDirectory& placed, FallbackTexts& fallback) {
  fallback.file = placed.fileOf("");
  if (fallback.file == nullptr) return;
  for (const PlacedEntry& entry : fallback.file->entries) {
    const std::string_view key = fallback.file->key(entry), text = fallback.file->text(entry);
    if (!fallback.table.add(key, text)) continue;  // a later entry of a key is not the host's
    if (mayHoldPlaceholders(text)) fallback.placeholders.emplace(key, placeholdersOf(text));
  }
  fallback.table.finish();
}

// What check would say of a translation taken into language's file at path: a key the
// fallback lacks, and the placeholders that differ from the fallback text's.
void checkTaken(const ImportPlan::Taken& taken, const std::string& path,
                const std::string& language, const FallbackTexts& fallback, CappedLines& said) {
  if (fallback.file == nullptr || language.empty()) return;
  const std::string where = path + ":" + std::to_string(taken.line);
  if (fallback.file->find(taken.key) == nullptr) {
    said.say("not-in-fallback", where + ": warning: the key " + named(taken.key) +
                                    " is not in the fallback language, whose keys are the "
                                    "program's, so no host asks for it (is it misspelt?)");
    return;
  }
  const ConvertedText converted{};
  LanguageSummary summary;
  EntryContext entry{
      fallback.report,    path,      language, taken.line,      taken.key,
      taken.text,         converted, false,    &fallback.table, fallback.placeholders,
      fallback.noLengths, summary};
  std::vector<Finding> found;
  checkPlaceholders(entry, found);
  // Taken in all the same: the translator's text is what they wrote, and check names it.
  for (const Finding& finding : found) {
    said.say(finding.code(), where + ": warning: " + finding.message +
                                 (finding.severity() == Severity::Error
                                      ? " (taken in; i18nres check reports it as an error)"
                                      : ""));
  }
}

// The charset a PO file is in, as msgfmt takes it: the one its header entry's Content-Type
// field names ("text/plain; charset=BIG5"), read from its bytes; "" where it names none,
// or names the template's placeholder, CHARSET.
std::string declaredCharset(const std::string& bytes) {
  const std::string named = headerCharset(bytes);
  return equalsIgnoringAsciiCase(named, "CHARSET") ? std::string() : named;
}

bool isUtf8Name(const std::string& charset) {
  return equalsIgnoringAsciiCase(charset, "UTF-8") || equalsIgnoringAsciiCase(charset, "UTF8");
}

// ":LINE: BYTE" of the first line of bytes that charset cannot read, for a message that
// names where a conversion fails; "" where each line converts on its own.
std::string whereNotIn(const std::string& charset, const std::string& bytes) {
  std::size_t line = 1;
  for (std::size_t start = 0; start < bytes.size(); ++line) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    const std::string_view text(bytes.data() + start, end - start);
    if (!convertAll("UTF-8", charset.c_str(), text)) {
      // The first byte that starts no character: the line, a character at a time.
      std::size_t good = 0;
      for (std::size_t taken = 1; good < text.size() && taken != 0; good += taken) {
        taken = 0;
        for (std::size_t n = 1; n <= 4 && good + n <= text.size() && taken == 0; ++n)
          if (convertAll("UTF-8", charset.c_str(), text.substr(good, n))) taken = n;
        if (taken == 0) break;
      }
      char byte[8];
      std::snprintf(byte, sizeof byte, "%02X",
                    good < text.size() ? static_cast<unsigned char>(text[good]) : 0u);
      return ":" + std::to_string(line) + ": the bytes from " + byte + " at column " +
             std::to_string(good + 1) + " are not " + charset;
    }
    start = end + 1;
  }
  return "";
}

// The language file a PO file's language goes into: as named, where the directory has it;
// else the same language as hosts name it: a BCP 47 form (zh-CN) as the underscore form
// (zh_CN), and a script (zh_Hans, zh_Hant, as Weblate names them) as the region that
// the directory has for it (zh_CN, zh_TW).
std::string languageAsHostsName(const PlacedDirectory& placed, std::string language) {
  if (placed.fileOf(language) != nullptr) return language;
  std::replace(language.begin(), language.end(), '-', '_');
  if (placed.fileOf(language) != nullptr) return language;
  const std::pair<const char*, const char*> scripts[] = {{"zh_Hans", "zh_CN"},
                                                         {"zh_Hant", "zh_TW"}};
  for (const auto& [script, region] : scripts) {
    if (language.rfind(script, 0) == 0 && placed.fileOf(region) != nullptr) return region;
  }
  return language;
}

// The languages the directory has, for people: "'', 'en', 'zh_CN'".
std::string languagesOf(const PlacedDirectory& placed) {
  std::string list;
  for (const PlacedFile& file : placed.files)
    list += (list.empty() ? "'" : ", '") + file.language + "'";
  return list.empty() ? "none" : list;
}

// The strings of a PO file, from its charset to UTF-8, through one conversion for them all.
// In a charset of two-byte characters whose second byte may be 0x5C, a byte below 0x80
// that is no part of one is ASCII, as PO's syntax takes it: libiconv's Shift_JIS reads 0x5C
// as the yen sign and 0x7E as the overline, where msgfmt and every Windows code page have a
// backslash and a tilde.
class PoDecoder {
 public:
  explicit PoDecoder(const std::string& charset)
      : charset_(charset), lead_(leadBytesOf(charset)), cd_("UTF-8", charset.c_str()) {
    if (equalsIgnoringAsciiCase(charset, "GBK")) cp936_.emplace("UTF-8", "CP936");
  }

  // Converts s in place; false where its bytes are not of the charset.
  bool decode(std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
    if (i == s.size()) return true;
    if (lead_ == nullptr) {  // the whole string at once
      std::string out;
      if (!append(s, out)) return false;
      s = std::move(out);
      return true;
    }
    std::string out(s, 0, i);
    while (i < s.size()) {
      std::size_t end = i;  // a run of characters that are not ASCII
      while (end < s.size() && (static_cast<unsigned char>(s[end]) >= 0x80)) {
        end += lead_ != nullptr && lead_(static_cast<unsigned char>(s[end])) && end + 1 < s.size()
                   ? 2
                   : 1;
      }
      if (end == i) {
        out += s[i++];
        continue;
      }
      if (!append(std::string_view(s).substr(i, end - i), out)) return false;
      i = end;
    }
    s = std::move(out);
    return true;
  }

 private:
  // Appends run converted to out; false where it does not convert.
  bool append(std::string_view run, std::string& out) {
    if (run.size() > kLong) {  // measured, into exactly its room
      std::optional<std::string> utf8 = convertAll("UTF-8", charset_.c_str(), run);
      if (!utf8 && cp936_) utf8 = convertAll("UTF-8", "CP936", run);
      if (!utf8) return false;
      if (out.empty()) {
        out = std::move(*utf8);
      } else {
        out += *utf8;
      }
      return true;
    }
    for (const IconvDescriptor* cd : {&cd_, cp936_ ? &*cp936_ : nullptr}) {
      if (cd == nullptr || !*cd) continue;
      resetConversion(cd->get());
      const std::size_t had = out.size();
      out.resize(had + 4 * run.size() + 4);  // a character grows to no more than 4 bytes
      const char* in = run.data();
      std::size_t inLeft = run.size();
      char* to = out.data() + had;
      std::size_t outLeft = out.size() - had;
      const std::size_t result = convertBytes(cd->get(), &in, &inLeft, &to, &outLeft);
      out.resize(out.size() - outLeft);
      if (result == 0 && inLeft == 0) return true;
      out.resize(had);
    }
    return false;
  }

  static constexpr std::size_t kLong = std::size_t{64} * 1024;
  std::string charset_;
  PoLeadBytes lead_;
  IconvDescriptor cd_;
  std::optional<IconvDescriptor> cp936_;  // for GBK: the euro sign at 0x80, as glibc reads it
};

// Converts each string of po from charset to UTF-8, or says false.
bool toUtf8(PoFile& po, const std::string& charset) {
  PoDecoder decoder(charset);
  for (PoMessage& message : po.messages) {
    for (std::string* part : {&message.context, &message.id, &message.text}) {
      if (!decoder.decode(*part)) return false;
    }
  }
  return true;
}

// Reads and parses one PO file, in UTF-8 whatever its charset; says why not on err.
std::optional<PoFile> readPoFile(const std::string& poPath, std::ostream& err) {
  std::string bytes;
  switch (readFile(poPath, bytes)) {
    case ReadOutcome::Read:
      break;
    case ReadOutcome::NotRegular:
      err << "i18nres: " << poPath << ": not a regular file\n";
      return std::nullopt;
    case ReadOutcome::Missing:
    case ReadOutcome::CannotRead:
      err << "i18nres: cannot read " << poPath << '\n';
      return std::nullopt;
  }
  try {
    const std::string charset = declaredCharset(bytes);
    if (charset.empty() || isUtf8Name(charset)) {
      // A file that says it is UTF-8 has each message that is not refused on its own; one
      // that names no charset is taken for UTF-8 only when it is.
      if (charset.empty() && !isValidUtf8(bytes)) {
        err << "i18nres: " << poPath << whereNotIn("UTF-8", bytes)
            << ", and its header names no charset; nothing is imported from it\n";
        return std::nullopt;
      }
      return readPo(bytes);
    }
    // Its syntax is read on its bytes, as msgfmt reads it, and each string converted after
    // its escapes: in Shift_JIS libiconv reads the byte 0x5C as the yen sign, where PO's
    // escapes are backslashes, and in BIG5, GBK or Shift_JIS the second byte of a character
    // may be 0x5C (功 is A5 5C), which is no backslash. The tools' own libiconv converts it;
    // GBK as msgfmt's (glibc's) reads it, with the euro sign at 0x80, as CP936. A charset
    // that libiconv does not know is said to be one, not blamed on the bytes.
    if (!IconvDescriptor("UTF-8", charset.c_str()) &&
        !(equalsIgnoringAsciiCase(charset, "GBK") && IconvDescriptor("UTF-8", "CP936"))) {
      err << "i18nres: " << poPath << ": its header names the charset " << named(charset)
          << ", which the tools' libiconv does not know; convert it with msgconv -t UTF-8 "
             "first\n";
      return std::nullopt;
    }
    PoFile po = readPo(bytes, leadBytesOf(charset));
    // The file as read is not needed again: a PO file may be as large as memory allows.
    std::string().swap(bytes);
    if (!toUtf8(po, charset)) {
      // Where it fails, read again: the first line whose bytes are not of the charset.
      readFile(poPath, bytes);
      const std::string where = whereNotIn(charset, bytes);
      err << "i18nres: " << poPath << (where.empty() ? std::string(": a string") : where)
          << ": cannot convert it from " << charset
          << " to UTF-8; convert it with msgconv -t UTF-8 first\n";
      return std::nullopt;
    }
    // Read in full, its header entry must name what it was read in.
    if (!equalsIgnoringAsciiCase(po.charset(), charset)) {
      err << "i18nres: " << poPath << ": its header entry names the charset " << named(po.charset())
          << ", not " << named(charset) << "; nothing is imported from it\n";
      return std::nullopt;
    }
    return po;
  } catch (const PoError& error) {
    err << "i18nres: " << poPath << ":" << error.line << ": error: " << error.what() << '\n';
    return std::nullopt;
  }
}

// One line that says what became of a PO file's messages.
std::string summary(const std::string& poPath, const ImportCounts& c) {
  std::string line = poPath + ": " + std::to_string(c.updated) + " updated, " +
                     std::to_string(c.added) + " added, " + std::to_string(c.unchanged) +
                     " unchanged";
  const std::pair<std::size_t, const char*> skipped[] = {
      {c.fuzzy, "fuzzy"},
      {c.plural, "plural"},
      {c.obsolete, "obsolete"},
      {c.noContext, "without msgctxt"},
      {c.duplicate, "duplicate"},
      {c.invalid, "invalid"},
      {c.stale, "stale (its msgid is not the source text)"}};
  const char* separator = "; skipped: ";
  for (const auto& [count, reason] : skipped) {
    if (count == 0) continue;
    line += separator + std::to_string(count) + " " + reason;
    separator = ", ";
  }
  if (c.emptied > 0) {
    line += "; " + std::to_string(c.emptied) + " msgstr" + (c.emptied == 1 ? "" : "s") +
            " emptied, whose old text stays";
  }
  return line;
}

// Takes one PO file into the pending files; returns the exit status.
int importOne(const ImportOptions& options, const PlacedDirectory& placed, const PlacedFile* source,
              const FallbackTexts& fallback, std::map<std::string, Pending>& pending,
              const std::string& poPath, TextConverter& converter, const std::string& encoding,
              std::ostream& out, std::ostream& err) {
  const std::string& directory = options.directory;
  const std::optional<PoFile> po = readPoFile(poPath, err);
  if (!po) return kExitCannotRun;
  std::string why;
  std::vector<std::string_view> loaded;
  for (const PlacedFile& file : placed.files) loaded.emplace_back(file.language);
  std::sort(loaded.begin(), loaded.end());
  const std::optional<std::string> fromPo = poLanguage(fileNameOf(poPath), *po, why, loaded);
  if (!fromPo) {
    err << "i18nres: " << poPath << ": " << why << "; nothing is imported from it\n";
    return kExitCannotRun;
  }
  const std::string language = languageAsHostsName(placed, *fromPo);
  if (language != *fromPo) {
    err << "i18nres: " << poPath << ": language " << named(*fromPo) << " goes into "
        << named(language) << ", as hosts name it\n";
  } else if (placed.fileOf(language) == nullptr &&
             pending.count(joinPath(directory, "lang_" + language + ".properties")) == 0) {
    err << "i18nres: warning: " << poPath << ": creates the new language " << named(language)
        << "; the directory has " << languagesOf(placed) << '\n';
  }
  const PlacedFile* read = placed.fileOf(language);
  const std::string path =
      read != nullptr ? read->path : joinPath(directory, "lang_" + language + ".properties");
  if (pending.count(path) == 0) {
    // The loader leaves out a FIFO or a device; import neither opens nor replaces it.
    if (read == nullptr &&
        platform::pathKind(platform::pathFromNarrow(path)) == platform::PathKind::Other) {
      err << "i18nres: " << path << ": not a regular file; nothing is imported into it\n";
      return kExitCannotRun;
    }
    // A file for the language that the loader could not read is not replaced by a new one.
    for (const std::string& unreadable : placed.unreadable) {
      if (read == nullptr && languageFromFileName(fileNameOf(unreadable)) == language) {
        err << "i18nres: " << unreadable << " cannot be read; nothing is imported into it\n";
        return kExitCannotRun;
      }
    }
    std::optional<PlacedFile> record = readMadeFrom(madeFromPath(directory, language), language);
    if (!record) {
      err << "i18nres: " << shown(madeFromPath(directory, language))
          << " cannot be read; nothing is imported into " << path << '\n';
      return kExitCannotRun;
    }
    Pending adding = read != nullptr ? Pending{read->bytes, *read, false, {}, {}}
                                     : Pending{"", placeFile(path, language, ""), true, {}, {}};
    adding.madeFromOriginal = record->bytes;
    adding.madeFrom = std::move(*record);
    pending.emplace(path, std::move(adding));
  }
  Pending& target = pending.at(path);
  const ImportPlan plan = planImport(*po, poPath, &target.file, path,
                                     ImportSource{source, &target.madeFrom, options.acceptStale});
  if (!plan.madeFrom.empty()) {
    target.madeFrom =
        placeFile(target.madeFrom.path, language, madeFromBytes(target.madeFrom, plan.madeFrom));
  }
  CappedLines said(err, options.all);
  for (const ImportPlan::Said& line : plan.said) said.say(line.kind, line.line);
  // What the host will get: a text taken in that does not convert goes out as read; and
  // what check would say of it.
  for (const ImportPlan::Taken& taken : plan.taken) {
    const Conversion conversion = converter.convertEntryText(taken.text).conversion;
    if (!handsOutChosenEncoding(conversion)) {
      said.say(conversion == Conversion::TooLong ? "too-long" : "not-converted",
               path + ":" + std::to_string(taken.line) + ": warning: the text of " +
                   named(taken.key) + " goes out unconverted, in UTF-8: " +
                   (conversion == Conversion::TooLong
                        ? "its " + encoding + " form is longer than " +
                              std::to_string(kMostEncodedBytes) + " bytes"
                        : "it does not convert to " + encoding + " (i18nres check --encoding " +
                              encoding + " says why)"));
    }
    checkTaken(taken, path, language, fallback, said);
  }
  said.finish(poPath);
  if (plan.changes()) target.file = placeFile(path, language, plan.updated);
  out << summary(poPath, plan.counts) << '\n';
  if (options.verbose) {
    for (const std::string& note : plan.notes) out << note << '\n';
  }
  return plan.counts.skipped() == 0 ? kExitDone : kExitFound;
}

}  // namespace

int runImport(const ImportOptions& options, std::ostream& out, std::ostream& err) {
  if (!canReadDirectory(options.directory, err)) return kExitCannotRun;
  const std::optional<std::string> encoding =
      chosenEncoding(options.directory, options.encoding, err);
  if (!encoding) return kExitCannotRun;
  TextConverter converter(*encoding);
  const PlacedDirectory placed = placeDirectory(options.directory);
  // The msgids are the source language's texts, as export wrote them.
  const PlacedFile* source = nullptr;
  if (!findSource(placed, options.sourceLanguage, options.directory, false, source, err))
    return kExitCannotRun;
  FallbackTexts fallback;
  readFallback(placed, fallback);
  std::map<std::string, Pending> pending;
  int status = kExitDone;
  auto worst = [&status](int one) {
    if (one == kExitCannotRun || (one == kExitFound && status == kExitDone)) status = one;
  };
  for (const std::string& po : options.poFiles) {
    worst(
        importOne(options, placed, source, fallback, pending, po, converter, *encoding, out, err));
  }
  if (!options.followLinks) {
    std::vector<std::string> written;
    for (const auto& [path, file] : pending) {
      if (file.file.bytes != file.original) written.push_back(path);
      if (file.madeFrom.bytes != file.madeFromOriginal) written.push_back(file.madeFrom.path);
    }
    if (!staysInside(options.directory, written, err)) return kExitCannotRun;
  }
  // Each language file once, however many PO files went into it, and the record of what
  // its translations were made from; each says so where it is new.
  struct Write {
    const std::string& path;
    const std::string& original;
    const std::string& bytes;
    bool created;
    bool record;  // of what translations were made from, in its folder
  };
  std::vector<Write> writes;
  for (const auto& [path, file] : pending) {
    writes.push_back({path, file.original, file.file.bytes, file.created, false});
    writes.push_back({file.madeFrom.path, file.madeFromOriginal, file.madeFrom.bytes,
                      file.madeFromOriginal.empty(), true});
  }
  for (const Write& write : writes) {
    if (write.bytes == write.original) continue;
    const std::string folder = joinPath(options.directory, std::string(kMadeFromFolder));
    if (options.dryRun) {
      // A record's folder that is not there yet would be made in the directory.
      const bool made = write.record && platform::pathKind(platform::pathFromNarrow(folder)) ==
                                            platform::PathKind::Missing;
      if (const std::string problem = whyNotReplaceable(made ? folder : write.path);
          !problem.empty()) {
        err << "i18nres: " << write.path << ": would not be written: " << problem << '\n';
        worst(kExitCannotRun);
      } else {
        out << write.path << (write.created ? ": would be created\n" : ": would be written\n");
      }
      continue;
    }
    if (write.record) {
      std::error_code ignored;  // a folder that cannot be made shows as a file not written
      std::filesystem::create_directories(nativePath(folder), ignored);
    }
    if (const std::string problem = replaceFile(write.path, write.original, write.bytes);
        !problem.empty()) {
      err << "i18nres: " << write.path << ": " << problem << '\n';
      worst(kExitCannotRun);
      continue;
    }
    if (write.created) out << write.path << ": created\n";
  }
  return status;
}

}  // namespace i18nres::tool
