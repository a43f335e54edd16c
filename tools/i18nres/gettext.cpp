#include "gettext.hpp"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "paths.hpp"
#include "platform/platform.hpp"
#include "po.hpp"
#include "read_file.hpp"
#include "reader.hpp"
#include "replace_file.hpp"
#include "resources.hpp"
#include "utf8.hpp"

namespace i18nres::tool {

namespace {

constexpr int kDone = 0;
constexpr int kCannotRun = 2;

// Whether PO can say bytes: UTF-8 throughout, and no NUL.
bool sayable(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto decoded = decodeUtf8(bytes, i);
    if (!decoded || decoded->first == 0) return false;
    i += decoded->second;
  }
  return true;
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
  const std::string shown = language.empty() ? "und" : language;
  std::string header = "# Exported by i18nres from " + project +
                       ".\n# Edit the msgstr lines; i18nres import takes them back.\n"
                       "msgid \"\"\nmsgstr \"\"\n";
  auto field = [&header](const char* name, const std::string& value) {
    header += "\"" + std::string(name) + ": " + value + "\\n\"\n";
  };
  field("Project-Id-Version", project);
  field("Report-Msgid-Bugs-To", "");
  field("POT-Creation-Date", date);
  field("PO-Revision-Date", date);
  field("Last-Translator", "i18nres export");
  field("Language-Team", shown);
  field("Language", shown);
  field("MIME-Version", "1.0");
  field("Content-Type", "text/plain; charset=UTF-8");
  field("Content-Transfer-Encoding", "8bit");
  return header;
}

std::string message(const std::string& reference, const std::string& key, std::string_view id,
                    std::string_view text) {
  return "\n#: " + reference + "\nmsgctxt " + poString(key) + "\nmsgid " + poString(id) +
         "\nmsgstr " + poString(text) + "\n";
}

std::string reference(const PlacedFile& file, const PlacedEntry& entry) {
  return file.path + ":" + std::to_string(entry.line);
}

bool writeWhole(const std::string& path, const std::string& bytes) {
  std::ofstream out(nativePath(path), std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int exportPo(const std::string& directory, const std::string& outDirectory,
             const std::optional<std::string>& sourceLanguage, std::ostream& out,
             std::ostream& err) {
  const PlacedDirectory placed = placeDirectory(directory);
  const std::string source = sourceLanguage.value_or("");
  const PlacedFile* sourceFile = placed.fileOf(source);
  if (sourceLanguage && sourceFile == nullptr) {
    err << "i18nres: the source language '" << source << "' is not loaded from " << directory
        << '\n';
    return kCannotRun;
  }
  // Every key any language has, unless PO cannot say it.
  std::set<std::string> keys;
  for (const PlacedFile& file : placed.files) {
    for (const PlacedEntry& entry : file.entries) {
      if (sayable(entry.key)) {
        keys.insert(entry.key);
      } else {
        err << reference(file, entry)
            << ": warning: the key is not valid UTF-8 or holds a NUL byte, which PO cannot "
               "say; it is left out of the export\n";
      }
    }
  }
  // The msgid of each key: the source text, without CRs (msgcat and msgmerge warn of one).
  std::map<std::string, std::string> ids;
  std::map<std::string, std::string> references;
  for (const std::string& key : keys) {
    const PlacedEntry* entry = sourceFile != nullptr ? sourceFile->find(key) : nullptr;
    std::string id = key;
    if (entry != nullptr && !unsayableText(*sourceFile, *entry)) {
      id.clear();
      for (const char c : sourceFile->text(*entry)) {
        if (c != '\r') id += c;
      }
      references[key] = reference(*sourceFile, *entry);
    }
    ids[key] = id;
    for (const PlacedFile& file : placed.files) {
      if (references.count(key) != 0) break;
      if (const PlacedEntry* found = file.find(key)) references[key] = reference(file, *found);
    }
  }

  std::error_code error;
  std::filesystem::create_directories(nativePath(outDirectory), error);
  const std::string project = fileNameOf(directory).empty() ? directory : fileNameOf(directory);
  int status = kDone;
  for (const PlacedFile& file : placed.files) {
    std::string po = header(project, file.language);
    std::size_t translated = 0;
    for (const std::string& key : keys) {
      const PlacedEntry* entry = file.find(key);
      if (entry == nullptr) {
        po += message(references[key], key, ids[key], "");
        continue;
      }
      if (const auto why = unsayableText(file, *entry)) {
        err << reference(file, *entry) << ": warning: the text of '" << key << "' " << *why
            << ", which PO cannot say; it is left out of the export\n";
        continue;
      }
      po += message(reference(file, *entry), key, ids[key], file.text(*entry));
      ++translated;
    }
    const std::string target = joinPath(outDirectory, "lang_" + file.language + ".po");
    if (!writeWhole(target, po)) {
      err << "i18nres: cannot write " << target << '\n';
      status = kCannotRun;
      continue;
    }
    out << target << ": " << translated << " of " << keys.size() << " texts\n";
  }
  std::string pot = header(project, source);
  for (const std::string& key : keys) pot += message(references[key], key, ids[key], "");
  const std::string templatePath = joinPath(outDirectory, "template.pot");
  if (!writeWhole(templatePath, pot)) {
    err << "i18nres: cannot write " << templatePath << '\n';
    return kCannotRun;
  }
  out << templatePath << ": " << keys.size() << " keys\n";
  return status;
}

namespace {

// Takes one PO file into the directory; returns the exit status.
int importOne(const std::string& directory, const std::string& poPath, std::ostream& out,
              std::ostream& err) {
  const std::string poName = fileNameOf(poPath);
  const std::optional<std::string_view> language = languageFromFileName(poName);
  if (!language) {
    err << "i18nres: " << poPath
        << ": the name gives no language (it should be lang_<language>.po)\n";
    return kCannotRun;
  }
  std::string poBytes;
  switch (readFile(poPath, poBytes)) {
    case ReadOutcome::Read:
      break;
    case ReadOutcome::NotRegular:
      err << "i18nres: " << poPath << ": not a regular file\n";
      return kCannotRun;
    case ReadOutcome::Missing:
    case ReadOutcome::CannotRead:
      err << "i18nres: cannot read " << poPath << '\n';
      return kCannotRun;
  }
  PoFile po;
  try {
    po = readPo(poBytes);
  } catch (const PoError& error) {
    err << poPath << ":" << error.what() << '\n';
    return kCannotRun;
  }
  const std::string charset = po.charset();
  if (!charset.empty() && charset != "UTF-8" && charset != "utf-8") {
    err << "i18nres: " << poPath << " is in " << charset << "; only UTF-8 PO files are taken\n";
    return kCannotRun;
  }

  const PlacedDirectory placed = placeDirectory(directory);
  const PlacedFile* file = placed.fileOf(*language);
  std::string path = file != nullptr ? file->path
                                     : directory + platform::kPathSeparator + "lang_" +
                                           std::string(*language) + ".properties";
  // The loader leaves out a FIFO or a device; import neither opens nor replaces it.
  if (file == nullptr && platform::pathKind(path) == platform::PathKind::Other) {
    err << "i18nres: " << path << ": not a regular file; nothing is imported into it\n";
    return kCannotRun;
  }
  // A file for the language that the loader could not read is not replaced by a new one.
  for (const std::string& unreadable : placed.unreadable) {
    if (file == nullptr && languageFromFileName(fileNameOf(unreadable)) == *language) {
      err << "i18nres: " << unreadable << " cannot be read; nothing is imported into it\n";
      return kCannotRun;
    }
  }
  const std::string original = file != nullptr ? file->bytes : std::string();

  // Text replacements in the file, in line order, then new entries at its end.
  std::map<std::size_t, std::pair<std::size_t, std::string>> replacements;  // begin: end, text
  std::string appended;
  std::set<std::string> taken;
  std::vector<std::string> notes;
  std::size_t nextLine = 1;
  for (const char c : original) nextLine += c == '\n';
  if (!original.empty() && original.back() != '\n') ++nextLine;
  for (const PoMessage& message : po.messages) {
    if (!message.hasContext) continue;  // the header, or not one of ours
    const std::string where = poPath + ":" + std::to_string(message.line);
    if (message.obsolete || message.fuzzy || message.text.empty() || message.plural) continue;
    const std::string& key = message.context;
    if (key.find_first_of(std::string("=\n\0", 3)) != std::string::npos) {
      err << where << ": warning: the key '" << key
          << "' holds '=', a line break or a NUL, which no key can; left out\n";
      continue;
    }
    if (message.text.find('\n') != std::string::npos ||
        message.text.find('\0') != std::string::npos) {
      err << where << ": warning: the text of '" << key
          << "' holds a line break or a NUL, which no text can; left out\n";
      continue;
    }
    if (!taken.insert(key).second) continue;  // the first message for a key wins
    const PlacedEntry* entry = file != nullptr ? file->find(key) : nullptr;
    if (entry != nullptr) {
      if (!entry->cutAtNul() && file->text(*entry) == message.text) continue;
      replacements[entry->textBegin] = {entry->lineEnd, message.text};
      notes.push_back(path + ":" + std::to_string(entry->line) + ": imported: the text of '" + key +
                      "'");
    } else {
      appended += "#" + key + "=" + message.text + "\n";
      notes.push_back(path + ":" + std::to_string(nextLine++) + ": imported: new entry '" + key +
                      "'");
    }
  }
  if (replacements.empty() && appended.empty()) return kDone;

  std::string updated;
  std::size_t copied = 0;
  for (const auto& [begin, replacement] : replacements) {
    updated.append(original, copied, begin - copied).append(replacement.second);
    copied = replacement.first;
  }
  updated.append(original, copied, std::string::npos);
  if (!appended.empty() && !updated.empty() && updated.back() != '\n') updated += '\n';
  updated += appended;
  if (const std::string problem = replaceFile(path, original, updated); !problem.empty()) {
    err << "i18nres: " << path << ": " << problem << '\n';
    return kCannotRun;
  }
  if (file == nullptr) out << path << ": created\n";
  for (const std::string& note : notes) out << note << '\n';
  return kDone;
}

}  // namespace

int importPo(const std::string& directory, const std::vector<std::string>& poFiles,
             std::ostream& out, std::ostream& err) {
  int status = kDone;
  for (const std::string& po : poFiles) {
    if (importOne(directory, po, out, err) != kDone) status = kCannotRun;
  }
  return status;
}

}  // namespace i18nres::tool
