// The messages a person reads, in the user's language. English is the
// source language: each message is its own key in the catalogue (po/),
// where xgettext finds it by the calls below. On Linux GNU gettext reads
// the catalogue at run time and follows LANGUAGE, LC_ALL, LC_MESSAGES and
// LANG; on Windows the messages are string tables in the program's
// resources, made from the same catalogue, in the user's UI language.
// JSON, exit codes, command and option names, paths and the driver's
// replies are never translated.
#ifndef KELVANE_FRONTEND_TRANSLATION_H
#define KELVANE_FRONTEND_TRANSLATION_H

#include <string>
#include <system_error>

#include "base/format.h"
#include "base/gettext/mark.h"
#include "base/text/shown_text.h"

namespace kelvane::frontend {

// Chooses the user's language, once, before the first message.
void StartTranslation();

// `message` in the user's language, or `message` itself.
const char* Tr(const char* message) __attribute__((format_arg(1)));

// The form of a message for `count` things: "1 path", "2 paths".
const char* TrPlural(const char* singular, const char* plural, unsigned long count)
    __attribute__((format_arg(1), format_arg(2)));

using kelvane::Format;

// A message twice: in English, as JSON keeps it whatever the language,
// and as shown to the user.
struct Message {
  Message() = default;
  // Text that is the same in every language: a path, a library's words.
  Message(std::string text) : english(text), shown(std::move(text)) {}  // NOLINT: implicit
  Message(const char* text) : Message(std::string(text)) {}             // NOLINT: implicit
  Message(std::string inEnglish, std::string asShown)
      : english(std::move(inEnglish)), shown(std::move(asShown)) {}

  std::string english;
  std::string shown;
};

// Text from outside (a policy file, a list, a reply) among a message's
// values: shown escaped in both forms, as every such text is (ShownText).
struct Outside {
  explicit Outside(std::string_view text) : shown(ShownText(text)) {}
  std::string shown;
};

namespace said {
template <typename T>
const T& English(const T& value) {
  return value;
}
inline const char* English(const std::string& text) { return text.c_str(); }
inline const char* English(const Message& message) { return message.english.c_str(); }
inline const char* English(const Outside& text) { return text.shown.c_str(); }
template <typename T>
const T& Shown(const T& value) {
  return value;
}
inline const char* Shown(const std::string& text) { return text.c_str(); }
inline const char* Shown(const Message& message) { return message.shown.c_str(); }
inline const char* Shown(const Outside& text) { return text.shown.c_str(); }
}  // namespace said

// The system's words for an errno value, in English and in the user's
// language.
Message ErrorText(int error);
Message ErrorText(const std::error_code& error);

// A message of the catalogue with its values filled in, in both forms:
// Say("%s holds no path", name). A value that is a Message goes in as
// each form has it; strings go in as they are.
template <typename... Values>
Message Say(const char* format, const Values&... values) {
  if constexpr (sizeof...(values) == 0) {
    return {format, Tr(format)};
  } else {
    return {Format(format, said::English(values)...), Format(Tr(format), said::Shown(values)...)};
  }
}

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_TRANSLATION_H
