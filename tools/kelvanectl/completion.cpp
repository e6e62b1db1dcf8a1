#include "tools/kelvanectl/completion.h"

#include <stddef.h>

#include <string_view>
#include <vector>

#include "tools/kelvanectl/commands.h"
#include "tools/kelvanectl/options.h"

namespace kelvane::ctl {
namespace {

// The words of the completion are filled in where @NAME@ stands. Options
// may stand anywhere before "--", and a value follows its option as the
// next word or after "=" (which bash splits off as a word of its own).
constexpr char kScript[] = R"(# bash completion of kelvanectl, printed by "kelvanectl completion bash"
# from the tool's own commands and options.
_kelvanectl() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local -a words=()
  local i word ended=
  # The words that name the command and its paths: no options, no values.
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [ -z "$ended" ]; then
      case $word in
        --) ended=1; continue ;;
        @VALUED@) [ "${COMP_WORDS[i+1]}" = = ] && ((i++)); ((i++)); continue ;;
        -*) continue ;;
      esac
    fi
    words+=("$word")
  done
  [ "$prev" = = ] && prev=${COMP_WORDS[COMP_CWORD-2]}
  if [ -z "$ended" ]; then
    case $prev in
      @VALUED@) mapfile -t COMPREPLY < <(compgen -f -- "$cur"); return ;;
    esac
  fi

  local help= command= candidates= options= paths=
  [ "${words[0]}" = help ] && help=1 && words=("${words[@]:1}")
  [ ${#words[@]} -lt 2 ] && command=${words[0]} || command="${words[0]} ${words[1]}"
  case $command in
    "") candidates='@FIRST@' ;;
@CASES@    *) return ;;
  esac
  if [ -z "$ended" ] && [[ $cur == -* ]]; then
    candidates=${options:-'@ALL@'}
  elif [ -n "$options" ]; then
    [ -n "$paths" ] && [ -z "$help" ] && mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    return
  fi
  mapfile -t COMPREPLY < <(compgen -W "$candidates" -- "$cur")
}
complete -o filenames -F _kelvanectl kelvanectl
)";

void Replace(std::string* text, std::string_view placeholder, const std::string& words) {
  for (size_t at = text->find(placeholder); at != std::string::npos;
       at = text->find(placeholder, at + words.size())) {
    text->replace(at, placeholder.size(), words);
  }
}

// "object" of "object add"; empty for a command of one word.
std::string_view NounOf(std::string_view name) {
  const size_t space = name.find(' ');
  return space == std::string_view::npos ? std::string_view() : name.substr(0, space);
}

bool Contains(const std::vector<std::string_view>& words, std::string_view word) {
  for (std::string_view each : words) {
    if (each == word) return true;
  }
  return false;
}

// The names of the commands, in the order of their table.
const std::vector<std::string>& Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (size_t i = 0; i < kCommandCount; ++i) all.push_back(NameOf(kCommandTexts[i].subject));
    return all;
  }();
  return names;
}

// The words the tool takes first: each noun once, and the commands of one
// word.
std::vector<std::string_view> FirstWords() {
  std::vector<std::string_view> words;
  for (const std::string& each : Names()) {
    const std::string_view name = each;
    const std::string_view noun = NounOf(name);
    const std::string_view first = noun.empty() ? name : noun;
    if (!Contains(words, first)) words.push_back(first);
  }
  words.push_back("help");
  return words;
}

std::string Joined(const std::vector<std::string_view>& words, const char* separator) {
  std::string text;
  for (std::string_view word : words) {
    if (!text.empty()) text += separator;
    text += word;
  }
  return text;
}

// The option words that apply to `command`, or with null, to any command.
std::string OptionWords(const Subject* command) {
  std::vector<std::string_view> words;
  for (size_t i = 0; i < kOptionCount; ++i) {
    const Option& option = kOptions[i];
    if (command != nullptr && !option.appliesTo(*command)) continue;
    words.push_back(option.name);
    if (option.shortName != nullptr) words.push_back(option.shortName);
  }
  return Joined(words, " ");
}

std::string ValuedOptions() {
  std::vector<std::string_view> words;
  for (size_t i = 0; i < kOptionCount; ++i) {
    if (kOptions[i].value != nullptr) words.push_back(kOptions[i].name);
  }
  return Joined(words, "|");
}

// One branch of the case on the command so far: a noun offers its verbs, a
// command its options, and its paths when it takes any.
std::string Cases() {
  std::string text;
  std::vector<std::string_view> nouns;
  const std::vector<std::string>& names = Names();
  for (size_t i = 0; i < kCommandCount; ++i) {
    const Subject& command = kCommandTexts[i].subject;
    const std::string_view noun = NounOf(names[i]);
    if (!noun.empty() && !Contains(nouns, noun)) {
      nouns.push_back(noun);
      std::vector<std::string_view> verbs;
      for (size_t j = i; j < kCommandCount; ++j) {
        if (NounOf(names[j]) == noun) verbs.push_back(std::string_view(names[j]).substr(noun.size() + 1));
      }
      text += "    " + std::string(noun) + ") candidates='" + Joined(verbs, " ") + "' ;;\n";
    }
    // apply and validate take a file, as --from does.
    const bool files = TakesPaths(command) || command == Subject(Tool::kApply) ||
                       command == Subject(Tool::kValidate);
    text += "    \"" + names[i] + "\") options='" + OptionWords(&command) + "'" +
            (files ? " paths=1" : "") + " ;;\n";
  }
  return text;
}

}  // namespace

std::string BashCompletion() {
  std::string script = kScript;
  Replace(&script, "@VALUED@", ValuedOptions());
  Replace(&script, "@ALL@", OptionWords(nullptr));
  Replace(&script, "@CASES@", Cases());
  Replace(&script, "@FIRST@", Joined(FirstWords(), " "));
  return script;
}

}  // namespace kelvane::ctl
