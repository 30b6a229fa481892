// SPDX-License-Identifier: MIT
#include "JsonValue.h"

#include <charconv>
#include <cstdint>

namespace readerviews {
namespace {

// Parses a JSON text by recursive descent into a tree of JsonValue. The methods share one cursor,
// At: each starts at it and moves it past what it accepts. A false from any of them ends the whole
// parse, so the caller gets a complete value or nothing. This limit bounds the recursion, and so
// the stack that nested input can use.
constexpr int kMaxDepth = 16;

// Keeps a view of the text, which must outlive the parser. The cursor is not reset, so one parser
// serves one Document call.
class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : Text(text) {}

  std::optional<JsonValue> Document() {
    JsonValue value;
    if (!Value(value, 0)) return std::nullopt;
    SkipSpace();
    // Anything but white space after the value fails the parse, so "1 2" is refused.
    if (At != Text.size()) return std::nullopt;
    return value;
  }

 private:
  void SkipSpace() {
    while (At < Text.size() && (Text[At] == ' ' || Text[At] == '\n' || Text[At] == '\r' || Text[At] == '\t')) ++At;
  }

  bool Literal(std::string_view word) {
    // substr gives a shorter piece near the end of the text, which then fails to match, so no
    // length check is needed. The cursor moves only on a match.
    if (Text.substr(At, word.size()) != word) return false;
    At += word.size();
    return true;
  }

  bool Value(JsonValue& value, int depth) {
    // The outermost value has depth 0, so 17 nested arrays pass and a value inside the 17th is
    // refused.
    if (depth > kMaxDepth) return false;
    SkipSpace();
    if (At >= Text.size()) return false;
    switch (Text[At]) {
      case '{': return Object(value, depth);
      case '[': return Array(value, depth);
      case '"': value.Kind = JsonValue::Type::String; return String(value.String);
      case 't': value.Kind = JsonValue::Type::Boolean; value.Boolean = true; return Literal("true");
      case 'f': value.Kind = JsonValue::Type::Boolean; return Literal("false");
      // Kind is not touched, so a null keeps the kind a fresh JsonValue has.
      case 'n': return Literal("null");
      default: return Number(value);
    }
  }

  bool Number(JsonValue& value) {
    const char* begin = Text.data() + At;
    // from_chars ignores the locale, so the decimal sign is a point everywhere. It also catches
    // characters that start no value, such as a stray bracket, and numbers out of range.
    const auto [end, error] = std::from_chars(begin, Text.data() + Text.size(), value.Number);
    if (error != std::errc() || end == begin) return false;
    value.Kind = JsonValue::Type::Number;
    At += static_cast<std::size_t>(end - begin);
    return true;
  }

  // Reads exactly four hex digits in either case: "20aC" gives 0x20AC. A failure may leave the
  // cursor inside them, which is harmless as the parse ends.
  bool Hex4(std::uint32_t& code) {
    if (Text.size() - At < 4) return false;
    code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = Text[At++];
      code <<= 4;
      if (c >= '0' && c <= '9') code |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') code |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') code |= static_cast<std::uint32_t>(c - 'A' + 10);
      else return false;
    }
    return true;
  }

  // Spreads the code point over one to four bytes, six bits in each continuation byte: 0x20AC
  // becomes E2 82 AC. Surrogates must be replaced beforehand, as they are not checked here.
  static void AppendUtf8(std::uint32_t code, std::string& out) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // The cursor must stand on the opening quote, which is skipped unseen. Unescaped bytes are
  // copied as they are, with no UTF-8 check. Running out of text before the closing quote is a
  // failure.
  bool String(std::string& out) {
    ++At;  // the opening quote
    while (At < Text.size()) {
      const char c = Text[At++];
      if (c == '"') return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (At >= Text.size()) return false;
      const char escaped = Text[At++];
      switch (escaped) {
        case '"': case '\\': case '/': out += escaped; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::uint32_t code = 0;
          if (!Hex4(code)) return false;
          // A surrogate pair is one code point; a lone half becomes U+FFFD.
          if (code >= 0xD800 && code <= 0xDBFF && Text.substr(At, 2) == "\\u") {
            At += 2;
            std::uint32_t low = 0;
            if (!Hex4(low)) return false;
            // Each half adds ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            code = (low >= 0xDC00 && low <= 0xDFFF) ? 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00) : 0xFFFD;
          } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
          }
          AppendUtf8(code, out);
          break;
        }
        default: return false;
      }
    }
    return false;
  }

  bool Array(JsonValue& value, int depth) {
    value.Kind = JsonValue::Type::Array;
    ++At;
    SkipSpace();
    // The empty array is settled before the loop. After a comma a value is required, so "[1,]"
    // fails.
    if (Literal("]")) return true;
    while (true) {
      JsonValue item;
      if (!Value(item, depth + 1)) return false;
      value.Items.push_back(std::move(item));
      SkipSpace();
      if (Literal("]")) return true;
      if (!Literal(",")) return false;
    }
  }

  bool Object(JsonValue& value, int depth) {
    value.Kind = JsonValue::Type::Object;
    ++At;
    SkipSpace();
    if (Literal("}")) return true;
    while (true) {
      SkipSpace();
      std::string name;
      // The quote is checked here because String skips its first byte without looking.
      if (At >= Text.size() || Text[At] != '"' || !String(name)) return false;
      SkipSpace();
      if (!Literal(":")) return false;
      JsonValue member;
      if (!Value(member, depth + 1)) return false;
      // A repeated name replaces the earlier member: {"a":1,"a":2} keeps 2.
      value.Members.insert_or_assign(std::move(name), std::move(member));
      SkipSpace();
      if (Literal("}")) return true;
      if (!Literal(",")) return false;
    }
  }

  std::string_view Text;
  // Never exceeds Text.size(), which keeps the substr calls from throwing and the remaining-length
  // subtraction from wrapping.
  std::size_t At = 0;
};

}  // namespace

// The pointer refers into Members, so it lasts only as long as this value and that entry do.
const JsonValue* JsonValue::Member(std::string_view name) const {
  const auto found = Members.find(name);
  return found == Members.end() ? nullptr : &found->second;
}

// A missing member, one of another type and an empty string all give the same empty result; use
// Member to tell them apart.
std::string JsonValue::Text(std::string_view name) const {
  const JsonValue* member = Member(name);
  return member && member->Kind == Type::String ? member->String : std::string();
}

// Strings are built up in the result's own storage, so text need not outlive the returned value.
std::optional<JsonValue> ParseJson(std::string_view text) { return JsonParser(text).Document(); }

}  // namespace readerviews
