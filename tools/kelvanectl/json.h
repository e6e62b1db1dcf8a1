// A small JSON writer for the tool's documents: objects and arrays nest,
// commas come by themselves, strings are escaped. Text is UTF-8.
#ifndef KELVANECTL_JSON_H
#define KELVANECTL_JSON_H

#include <string>
#include <string_view>
#include <vector>

namespace kelvanectl {

class Json {
 public:
  Json& BeginObject() { return Open('{'); }
  Json& EndObject() { return Close('}'); }
  Json& BeginArray() { return Open('['); }
  Json& EndArray() { return Close(']'); }

  // The key of the next value in an object.
  Json& Key(std::string_view key);
  Json& String(std::string_view text);
  Json& Number(long long number);
  Json& Bool(bool value);
  Json& Null();

  // A key and its value, in an object.
  Json& StringField(std::string_view key, std::string_view text) { return Key(key).String(text); }
  Json& NumberField(std::string_view key, long long number) { return Key(key).Number(number); }

  const std::string& text() const { return text_; }

 private:
  Json& Open(char bracket);
  Json& Close(char bracket);
  void BeforeValue();
  void Quote(std::string_view text);

  std::string text_;
  std::vector<bool> empty_;  // per open bracket: nothing in it yet
  bool afterKey_ = false;
};

}  // namespace kelvanectl

#endif  // KELVANECTL_JSON_H
