// i18nres pseudo: a pseudo-language made from the source language, for the host's own faults.
#include "ascii.hpp"
#include "commands.hpp"
#include "convert.hpp"
#include "paths.hpp"
#include "pseudo.hpp"
#include "read_file.hpp"
#include "replace_file.hpp"
#include "resources.hpp"
#include "shown.hpp"

namespace i18nres::tool {

namespace {

// The first line of a file that pseudo wrote: a comment to the loader, which pseudo alone
// overwrites.
constexpr std::string_view kPseudoMark = "; Written by i18nres pseudo";

}  // namespace

int runPseudo(const PseudoOptions& options, std::ostream& out, std::ostream& err) {
  if (!canReadDirectory(options.directory, err)) return kExitCannotRun;
  const std::optional<std::string> encoding =
      chosenEncoding(options.directory, options.encoding, err);
  if (!encoding) return kExitCannotRun;
  const PlacedDirectory placed = placeDirectory(options.directory, *encoding);
  const std::string sourceLanguage = options.sourceLanguage.value_or("");
  const PlacedFile* source = nullptr;
  if (!findSource(placed, options.sourceLanguage, options.directory, true, source, err))
    return kExitCannotRun;
  // A name of letters, digits, '-' and '_' alone: it makes a file name in the directory.
  if (!isPlainTag(options.language) || options.language == sourceLanguage) {
    err << "i18nres: " << named(options.language)
        << " cannot be the pseudo-language: it takes letters, digits, '-' and '_', and is not "
           "the source language\n";
    return kExitCannotRun;
  }
  const std::string path = joinPath(options.directory, "lang_" + options.language + ".properties");
  std::string existing;
  if (readFile(path, existing) == ReadOutcome::Read && !existing.empty() &&
      existing.compare(0, kPseudoMark.size(), kPseudoMark) != 0) {
    err << "i18nres: " << shown(path) << " was not written by i18nres pseudo; not overwritten\n";
    return kExitCannotRun;
  }
  // The longest text goes near the limit, for hosts with fixed buffers.
  const PlacedEntry* longest = nullptr;
  for (const PlacedEntry& entry : source->entries) {
    if (longest == nullptr || source->text(entry).size() > source->text(*longest).size())
      longest = &entry;
  }
  const PseudoAlphabet alphabet = pseudoAlphabet(*encoding);
  std::string bytes = std::string(kPseudoMark) + " from " + shown(fileNameOf(source->path)) +
                      " for " + *encoding + "; run it again after the source changes\n";
  std::size_t written = 0;
  for (const PlacedEntry& entry : source->entries) {
    std::string_view text = source->text(entry);
    while (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    bytes += '#';
    bytes.append(source->key(entry)).append("=");
    bytes += pseudoText(text, alphabet, &entry == longest ? kMostEncodedBytes : 0);
    bytes += '\n';
    ++written;
  }
  if (existing != bytes) {
    if (const std::string problem = replaceFile(path, existing, bytes); !problem.empty()) {
      err << "i18nres: " << shown(path) << ": " << problem << '\n';
      return kExitCannotRun;
    }
  }
  out << path << ": " << written << " pseudo texts for " << *encoding << '\n';
  return kExitDone;
}

}  // namespace i18nres::tool
