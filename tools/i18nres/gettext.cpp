#include "gettext.hpp"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <set>
#include <unordered_set>

#include "ascii.hpp"
#include "fnv1a.hpp"
#include "key_hash.hpp"
#include "language_choice.hpp"
#include "placeholders.hpp"
#include "po.hpp"
#include "reader.hpp"
#include "shown.hpp"
#include "utf8.hpp"

namespace i18nres::tool {

namespace {

// Whether PO can say bytes: UTF-8 throughout, and no NUL.
bool sayable(std::string_view bytes) {
  return isValidUtf8(bytes) && bytes.find('\0') == std::string_view::npos;
}

// Why an entry's text cannot go into PO, or nothing.
std::optional<std::string> unsayableText(const PlacedFile& file, const PlacedEntry& entry) {
  if (entry.cutAtNul()) return "holds a NUL byte";
  if (!sayable(file.text(entry))) return "is not valid UTF-8";
  return std::nullopt;
}

std::string now() {
  const std::time_t t = std::time(nullptr);
  std::tm utc{};
#ifdef _WIN32
  gmtime_s(&utc, &t);
#else
  gmtime_r(&t, &utc);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M+0000", &utc);
  return text;
}

std::string header(const std::string& project, const std::string& language) {
  const std::string date = now();
  const std::string languageName = language.empty() ? "und" : language;
  // The folder's and the language's names as PO strings hold them: a quote, a backslash or
  // a line end in either cannot end the comment or the field and forge a line.
  std::string header = "# Exported by i18nres from " + shown(project) +
                       ".\n# Edit the msgstr lines; i18nres import takes them back.\n"
                       "msgid \"\"\nmsgstr \"\"\n";
  auto field = [&header](const char* name, const std::string& value) {
    const std::string quoted = poString(value);
    header += "\"" + std::string(name) + ": " + quoted.substr(1, quoted.size() - 2) + "\\n\"\n";
  };
  field("Project-Id-Version", project);
  field("Report-Msgid-Bugs-To", "");
  field("POT-Creation-Date", date);
  field("PO-Revision-Date", date);
  field("Last-Translator", "i18nres export");
  field("Language-Team", languageName);
  field("Language", languageName);
  field("MIME-Version", "1.0");
  field("Content-Type", "text/plain; charset=UTF-8");
  field("Content-Transfer-Encoding", "8bit");
  return header;
}

// One message; cFormat marks it "c-format", so that msgfmt -c checks its conversions.
// previous is the msgid that a fuzzy translation was made from, or null.
std::string message(const std::string& reference, const std::string& key, std::string_view id,
                    std::string_view text, bool cFormat,
                    const std::string_view* previous = nullptr) {
  std::string flags =
      previous != nullptr ? (cFormat ? "fuzzy, c-format" : "fuzzy") : (cFormat ? "c-format" : "");
  return "\n#: " + reference + (flags.empty() ? "" : "\n#, " + flags) +
         (previous != nullptr ? "\n#| msgid " + poString(*previous) : "") + "\nmsgctxt " +
         poString(key) + "\nmsgid " + poString(id) + "\nmsgstr " + poString(text) + "\n";
}

// Where an entry is, for a "#:" comment and for messages: a path with a line end in it is
// quoted, so that it cannot end the comment and forge the lines after it.
std::string reference(const PlacedFile& file, const PlacedEntry& entry) {
  return shown(file.path) + ":" + std::to_string(entry.line);
}

// Enough to tell an edited file from the one export wrote.
std::uint64_t digestOf(std::string_view bytes) {
  Fnv1a digest;
  digest.add(bytes);
  return digest.value();
}

constexpr std::string_view kDigestMark = "# i18nres export digest: ";

std::string hex16(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// The PO file's bytes with a first line that holds the digest of all that follows it.
std::string withDigest(const std::string& body) {
  return std::string(kDigestMark) + hex16(digestOf(body)) + "\n" + body;
}

}  // namespace

bool writtenByExport(std::string_view bytes) {
  if (bytes.substr(0, kDigestMark.size()) != kDigestMark) return false;
  const std::size_t lf = bytes.find('\n');
  if (lf == std::string_view::npos) return false;
  const std::string_view digest = bytes.substr(kDigestMark.size(), lf - kDigestMark.size());
  return digest == hex16(digestOf(bytes.substr(lf + 1)));
}

namespace {

// Every key that any language has, unless PO cannot say it; a warning for each that it
// cannot.
std::set<std::string> exportedKeys(const PlacedDirectory& placed,
                                   std::vector<std::string>& warnings) {
  std::set<std::string> keys;
  for (const PlacedFile& file : placed.files) {
    for (const PlacedEntry& entry : file.entries) {
      if (sayable(file.key(entry))) {
        keys.insert(std::string(file.key(entry)));
      } else {
        warnings.push_back(reference(file, entry) +
                           ": warning: the key is not valid UTF-8 or holds a NUL byte, "
                           "which PO cannot say; it is left out of the export");
      }
    }
  }
  return keys;
}

// What every language's message for a key shares: its msgid (the source text, without CRs,
// which msgcat and msgmerge warn of; the key where there is none) and its reference.
struct SharedMessage {
  std::string id;
  std::string reference;
  bool cFormat = false;     // the source text has printf conversions
  bool fromSource = false;  // id is the source text, not the key
};

}  // namespace

std::optional<std::string> sourceMsgid(const PlacedFile* source, std::string_view key) {
  const PlacedEntry* entry = source != nullptr ? source->find(key) : nullptr;
  if (entry == nullptr || unsayableText(*source, *entry)) return std::nullopt;
  std::string id;
  for (const char c : source->text(*entry)) {
    if (c != '\r') id += c;
  }
  return id;
}

namespace {

std::map<std::string, SharedMessage> sharedMessages(const PlacedDirectory& placed,
                                                    const PlacedFile* sourceFile,
                                                    const std::set<std::string>& keys) {
  std::map<std::string, SharedMessage> shared;
  for (const std::string& key : keys) {
    SharedMessage& message = shared[key];
    message.id = key;
    bool referenced = false;
    if (std::optional<std::string> id = sourceMsgid(sourceFile, key)) {
      message.id = std::move(*id);
      message.fromSource = true;
      message.reference = reference(*sourceFile, *sourceFile->find(key));
      message.cFormat =
          mayHoldPlaceholders(message.id) && placeholdersOf(message.id).printfCount > 0;
      referenced = true;
    }
    for (auto file = placed.files.begin(); !referenced && file != placed.files.end(); ++file) {
      if (const PlacedEntry* found = file->find(key)) {
        message.reference = reference(*file, *found);
        referenced = true;
      }
    }
  }
  return shared;
}

// A message for a key the program no longer has, as gettext writes one: obsolete ("#~"),
// which msgfmt leaves out and import skips.
std::string obsoleteMessage(const std::string& key, std::string_view text) {
  return "\n#~ msgctxt " + poString(key) + "\n#~ msgid " + poString(key) + "\n#~ msgstr " +
         poString(text) + "\n";
}

// One language's PO file; counts its texts that end in a CR into crTexts. The keys of
// obsolete that the language has follow, as obsolete messages.
// With untranslatedOnly, only the messages the language lacks: what is left to do.
PoOutput languagePo(const PlacedFile& file, const std::string& project,
                    const std::set<std::string>& keys, const std::set<std::string>& obsolete,
                    const std::map<std::string, SharedMessage>& shared, bool untranslatedOnly,
                    const PlacedFile* madeFrom, std::size_t& crTexts) {
  PoOutput po;
  po.language = file.language;
  po.bytes = header(project, file.language);
  for (const std::string& key : keys) {
    const SharedMessage& common = shared.at(key);
    const PlacedEntry* entry = file.find(key);
    if (entry == nullptr) {
      po.bytes += message(common.reference, key, common.id, "", common.cFormat);
      continue;
    }
    // Made from another source text than the one there is now: fuzzy, to be looked at.
    std::optional<std::string_view> previous;
    if (const PlacedEntry* made =
            madeFrom != nullptr && common.fromSource ? madeFrom->find(key) : nullptr;
        made != nullptr && madeFrom->text(*made) != common.id)
      previous = madeFrom->text(*made);
    if (untranslatedOnly && !previous) continue;
    if (const auto why = unsayableText(file, *entry)) {
      po.warnings.push_back(reference(file, *entry) + ": warning: the text of " + named(key) + " " +
                            *why + ", which PO cannot say; it is left out of the export");
      continue;
    }
    po.bytes += message(reference(file, *entry), key, common.id, file.text(*entry), common.cFormat,
                        previous ? &*previous : nullptr);
    ++po.translated;
    if (previous) ++po.fuzzy;
    if (!file.text(*entry).empty() && file.text(*entry).back() == '\r') ++crTexts;
  }
  for (const std::string& key : obsolete) {
    const PlacedEntry* entry = file.find(key);
    if (entry == nullptr || untranslatedOnly) continue;
    if (const auto why = unsayableText(file, *entry)) {
      po.warnings.push_back(reference(file, *entry) + ": warning: the text of " + named(key) + " " +
                            *why + ", which PO cannot say; it is left out of the export");
      continue;
    }
    po.bytes += obsoleteMessage(key, file.text(*entry));
    ++po.obsolete;
  }
  po.bytes = withDigest(po.bytes);
  return po;
}

}  // namespace

ExportPlan planExport(const PlacedDirectory& placed, const PlacedFile* sourceFile,
                      const std::string& sourceLanguage, const std::string& project,
                      bool untranslatedOnly, const std::map<std::string, PlacedFile>& madeFrom) {
  ExportPlan plan;
  std::set<std::string> keys = exportedKeys(placed, plan.warnings);
  // The program's keys are the source language's: the others are obsolete.
  std::set<std::string> obsolete;
  if (sourceFile != nullptr) {
    for (auto key = keys.begin(); key != keys.end();) {
      if (sourceFile->find(*key) == nullptr) {
        obsolete.insert(*key);
        key = keys.erase(key);
      } else {
        ++key;
      }
    }
  }
  plan.obsolete.assign(obsolete.begin(), obsolete.end());
  const std::map<std::string, SharedMessage> shared = sharedMessages(placed, sourceFile, keys);
  for (const PlacedFile& file : placed.files) {
    const auto record = madeFrom.find(file.language);
    plan.files.push_back(languagePo(file, project, keys, obsolete, shared, untranslatedOnly,
                                    record != madeFrom.end() ? &record->second : nullptr,
                                    plan.crTexts));
  }
  plan.templateBytes = header(project, sourceLanguage);
  for (const std::string& key : keys) {
    const SharedMessage& common = shared.at(key);
    plan.templateBytes += message(common.reference, key, common.id, "", common.cFormat);
  }
  plan.keys = keys.size();
  return plan;
}

bool nameOneLanguage(std::string_view a, std::string_view b,
                     const std::vector<std::string_view>& loaded) {
  if (a == b) return true;
  if (!isPlainTag(a) || !isPlainTag(b)) return false;
  if (chooseLanguage({b}, a) || chooseLanguage({a}, b)) return true;
  const std::optional<std::string_view> forA = chooseLanguage(loaded, a);
  return forA && !forA->empty() && forA == chooseLanguage(loaded, b);
}

std::optional<std::string> poLanguage(const std::string& fileName, const PoFile& po,
                                      std::string& why,
                                      const std::vector<std::string_view>& loaded) {
  std::optional<std::string> header = po.headerField("Language");
  if (header && *header == "und") header = "";
  if (startsWithIgnoringAsciiCase(fileName, "lang_")) {
    const std::string fromName(*languageFromFileName(fileName));
    if (header && !header->empty() && !nameOneLanguage(fromName, *header, loaded)) {
      why = "the name says the language is " + named(fromName) + " but the header's Language is " +
            named(*header);
      return std::nullopt;
    }
    return fromName;
  }
  const std::string stem = fileName.substr(0, fileName.rfind('.'));
  if (header && !header->empty() && nameOneLanguage(stem, *header, loaded)) return stem;
  why = header && !header->empty()
            ? "the name says the language is " + named(stem) + " but the header's Language is " +
                  named(*header)
            : "the name gives no language (it should be lang_<language>.po, or <language>.po "
              "with that Language in its header)";
  return std::nullopt;
}

namespace {

// Whether message is one that import leaves alone by its kind: untranslated, obsolete,
// without a key, fuzzy or plural; those with a text are counted.
bool skippedByKind(const PoMessage& message, ImportCounts& counts) {
  if (message.text.empty()) return true;  // untranslated
  if (message.obsolete) {
    ++counts.obsolete;
  } else if (!message.hasContext) {
    if (!message.id.empty()) ++counts.noContext;  // the header has an empty msgid
  } else if (message.fuzzy) {
    ++counts.fuzzy;
  } else if (message.plural) {
    ++counts.plural;
  } else {
    return false;
  }
  return true;
}

// Whether no language file can hold message's key and text; says why in plan.
bool cannotHold(const PoMessage& message, const std::string& where, ImportPlan& plan) {
  const std::string& key = message.context;
  if (key.find_first_of(std::string("=\n\0", 3)) != std::string::npos) {
    plan.said.push_back({"key-cannot-be-held",
                         where + ": warning: the key " + named(key) +
                             " holds '=', a line break or a NUL, which no key can; left out"});
    return true;
  }
  if (message.text.find('\n') != std::string::npos ||
      message.text.find('\0') != std::string::npos) {
    plan.said.push_back(
        {"text-cannot-be-held", where + ": warning: the text of " + named(key) +
                                    " holds a line break or a NUL, which no text can; left out"});
    return true;
  }
  // A PO file saved in another encoding, its header unchanged, must not put bytes that
  // are not UTF-8 into a language file.
  if (!isValidUtf8(key) || !isValidUtf8(message.text)) {
    plan.said.push_back({"malformed-utf8", where + ": error: the " +
                                               (isValidUtf8(key) ? "text" : "key") +
                                               " is not valid UTF-8 (was the file saved in "
                                               "another encoding?); left out"});
    return true;
  }
  return false;
}

// original with each replacement (from its begin to its end, by its text) made, and
// appended after it on a line of its own.
std::string edited(const std::string& original,
                   const std::map<std::size_t, std::pair<std::size_t, std::string>>& replacements,
                   const std::string& appended) {
  std::string updated;
  std::size_t copied = 0;
  for (const auto& [begin, replacement] : replacements) {
    updated.append(original, copied, begin - copied).append(replacement.second);
    copied = replacement.first;
  }
  updated.append(original, copied, std::string::npos);
  if (!appended.empty() && !updated.empty() && updated.back() != '\n') updated += '\n';
  return updated + appended;
}

}  // namespace

ImportPlan planImport(const PoFile& po, const std::string& poPath, const PlacedFile* file,
                      const std::string& path, const ImportSource& against) {
  ImportPlan plan;
  plan.original = file != nullptr ? file->bytes : std::string();
  // Text replacements in the file, in line order, then new entries at its end.
  std::map<std::size_t, std::pair<std::size_t, std::string>> replacements;  // begin: end, text
  std::string appended;
  std::unordered_set<std::string_view, KeyedHasher> taken;  // views of po's contexts
  std::size_t nextLine = 1;
  for (const char c : plan.original) nextLine += c == '\n';
  if (!plan.original.empty() && plan.original.back() != '\n') ++nextLine;
  ImportCounts& counts = plan.counts;
  for (const PoMessage& message : po.messages) {
    // A translator who empties a msgstr leaves the file's text as it is: say so.
    if (message.text.empty() && message.hasContext && !message.obsolete && file != nullptr) {
      const PlacedEntry* had = file->find(message.context);
      if (had != nullptr && !file->text(*had).empty()) ++counts.emptied;
    }
    if (skippedByKind(message, counts)) continue;
    const std::string& key = message.context;
    if (cannotHold(message, poPath + ":" + std::to_string(message.line), plan)) {
      ++counts.invalid;
      continue;
    }
    if (!taken.insert(key).second) {  // the first message for a key wins
      ++counts.duplicate;
      continue;
    }
    // Made for another source text than the key has now: the source changed since export.
    const std::optional<std::string> source = sourceMsgid(against.source, key);
    if (source && message.id != *source && !against.acceptStale) {
      ++counts.stale;
      plan.said.push_back({"stale", poPath + ":" + std::to_string(message.line) +
                                        ": warning: the msgid of " + named(key) +
                                        " is not its source text, " + poString(*source) +
                                        ": the translation was made for another (did the "
                                        "source change since the export?); it is "
                                        "left out (--accept-stale takes it in)"});
      continue;
    }
    // What the translation was made from, for export to tell when its source changes.
    const PlacedEntry* made = against.madeFrom != nullptr ? against.madeFrom->find(key) : nullptr;
    const bool recorded = made != nullptr && against.madeFrom->text(*made) == message.id;
    const PlacedEntry* entry = file != nullptr ? file->find(key) : nullptr;
    if (source && (made != nullptr || entry == nullptr || entry->cutAtNul() ||
                   file->text(*entry) != message.text)) {
      if (!recorded) plan.madeFrom[key] = message.id;
    }
    if (entry != nullptr) {
      if (!entry->cutAtNul() && file->text(*entry) == message.text) {
        ++counts.unchanged;
        continue;
      }
      ++counts.updated;
      replacements[entry->textBegin] = {entry->lineEnd, message.text};
      plan.notes.push_back(path + ":" + std::to_string(entry->line) + ": imported: the text of '" +
                           key + "'");
      plan.taken.push_back({entry->line, key, message.text});
    } else {
      ++counts.added;
      appended += "#" + key + "=" + message.text + "\n";
      plan.taken.push_back({nextLine, key, message.text});
      plan.notes.push_back(path + ":" + std::to_string(nextLine++) + ": imported: new entry '" +
                           key + "'");
    }
  }
  plan.updated = edited(plan.original, replacements, appended);
  return plan;
}

}  // namespace i18nres::tool
