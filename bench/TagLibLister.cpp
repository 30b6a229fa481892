// SPDX-License-Identifier: MIT
// A small lister on a general tag library, the bar for orvalis-tags --json: for each file
// one JSON line with every ID3v2 frame (ID, size, text) and the ID3v1 fields. Built for the
// benchmark only; nothing of the product links it.
#include <taglib/id3v1tag.h>
#include <taglib/id3v2frame.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

void AppendField(std::string& out, const char* name, const TagLib::String& value) {
  out += ",\"";
  out += name;
  out += "\":";
  AppendJsonString(out, value.to8Bit(true));
}

void ListFile(const char* path, std::string& out) {
  // Tags only: the audio properties are not part of a listing.
  TagLib::MPEG::File file(path, false);
  out += "{\"path\":";
  AppendJsonString(out, path);
  out += ",\"frames\":[";
  if (TagLib::ID3v2::Tag* tag = file.ID3v2Tag()) {
    bool first = true;
    for (const TagLib::ID3v2::Frame* frame : tag->frameList()) {
      out += first ? "{\"id\":" : ",{\"id\":";
      first = false;
      const TagLib::ByteVector id = frame->frameID();
      AppendJsonString(out, std::string_view(id.data(), id.size()));
      out += ",\"size\":" + std::to_string(frame->size());
      AppendField(out, "text", frame->toString());
      out += '}';
    }
  }
  out += ']';
  if (TagLib::ID3v1::Tag* v1 = file.ID3v1Tag()) {
    AppendField(out, "title", v1->title());
    AppendField(out, "artist", v1->artist());
    AppendField(out, "album", v1->album());
    AppendField(out, "comment", v1->comment());
    out += ",\"year\":" + std::to_string(v1->year()) + ",\"track\":" + std::to_string(v1->track());
    AppendField(out, "genre", v1->genre());
  }
  out += "}\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  for (int i = 1; i < argc; ++i) {
    out.clear();
    ListFile(argv[i], out);
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
