// GB2312 for the checker: how long a text's whole GB2312 form is, and GB2312 shown as UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace i18nres::checker {

// The length of the whole GB2312 form of a UTF-8 text, however long; nothing when some
// part of it has no GB2312 form or the converter cannot be opened.
std::optional<std::size_t> gb2312Length(std::string_view utf8);

// A GB2312 text in UTF-8, for a terminal; nothing when it is not GB2312.
std::optional<std::string> gb2312ToUtf8(std::string_view gb2312);

}  // namespace i18nres::checker
