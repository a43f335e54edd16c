// Every kind of finding that check reports, in one table: a new finding is one row here
// and its detection in checker.cpp.
#pragma once

#include <cstdint>
#include <string_view>

namespace i18nres::tool {

enum class Severity { Error, Warning };

// The advice of the kinds that have none of their own.
constexpr const char* kSeeAll = "i18nres check --all lists every one";

enum class FindingKind : std::uint8_t {
  CannotOpen,
  NotAFile,
  LanguageAlreadyLoaded,
  ByteOrderMarkHidesEntry,
  ByteOrderMark,
  NoEquals,
  BlankBeforeHash,
  DuplicateKey,
  CrLf,
  MissingKeys,
  NoForm,
  MalformedUtf8,
  TruncatedUtf8,
  TooLong,
  NotConverted,
  WindowsShowsOtherwise,
  FormatMismatch,
  PositionalFormat,
  DotnetFormatMismatch,
  AcceleratorMismatch,
  NotInFallback,
  LongerThanAllowed,
  InvalidFormat,
  SeveralAccelerators,
};

// What every finding of one kind shares.
struct FindingType {
  FindingKind kind;
  const char* code;  // stable, for tools: JSON and --werror scripts match it
  Severity severity;
  const char* what;    // what the finding means, in one sentence
  const char* advice;  // what to do, on the line that sums up findings past those shown
  // The advice when the texts go to GB2312, whose lookalikes i18nres fix knows; null
  // when the advice is the same.
  const char* gb2312Advice;
  const char* anchor;  // the heading of docs/checker.md that explains it
};

// The row of a kind.
const FindingType& findingType(FindingKind kind) noexcept;

// Every row, in the table's order.
struct FindingTypes {
  const FindingType* first;
  const FindingType* last;
  const FindingType* begin() const noexcept { return first; }
  const FindingType* end() const noexcept { return last; }
};
FindingTypes allFindingTypes() noexcept;

const char* severityName(Severity severity) noexcept;

}  // namespace i18nres::tool
