// SPDX-License-Identifier: MIT
// orvalis-readers FILE: what each library that players read tags through shows for the
// file, as one JSON object on stdout. Each reader runs in a child of its own.
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "ChildRun.h"
#include "JsonText.h"
#include "JsonValue.h"
#include "MutagenReader.h"
#include "ReaderFields.h"
#if ORVALIS_WITH_TAGLIB
#include "TagLibReader.h"
#endif
#if ORVALIS_WITH_FFMPEG
#include "FfmpegReader.h"
#endif
#if ORVALIS_WITH_GSTREAMER
#include "GstreamerReader.h"
#endif

namespace {

using ReadFunction = readerviews::ReaderFields (*)(const std::string&);

// One row of the reader table. A row stays in the table even when its library was left out of the
// build, so the output still lists that reader with its users and the status "not installed".
struct Reader {
  const char* Name;
  const char* UsedBy;
  ReadFunction Read;  // nullptr: built without it
};

// A reader function run in the child: its fields as JSON on stdout.
int PrintFields(ReadFunction read, const std::string& path) {
  // The child hands its result to the parent only through stdout, which comes back as
  // ChildEnd::Output. A short write makes the exit status 1.
  const std::string json = readerviews::FieldsJson(read(path));
  return std::fwrite(json.data(), 1, json.size(), stdout) == json.size() ? 0 : 1;
}

// Starts with a comma, so it can only follow a member already written to the same object. The name
// goes in unescaped and must be a plain literal; the value is quoted and escaped by
// AppendJsonString.
void AppendMember(std::string_view name, std::string_view value, std::string& out) {
  out += ",\"";
  out += name;
  out += "\":";
  readerviews::AppendJsonString(value, out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: orvalis-readers FILE\n", stderr);
    return 2;
  }
  const std::string path = argv[1];
  const std::vector<Reader> readers = {
#if ORVALIS_WITH_TAGLIB
      {"TagLib", "VLC, Amarok, Strawberry, Clementine, Elisa, KDE's file indexer", readerviews::ReadWithTagLib},
#else
      {"TagLib", "VLC, Amarok, Strawberry, Clementine, Elisa, KDE's file indexer", nullptr},
#endif
#if ORVALIS_WITH_FFMPEG
      {"FFmpeg", "mpv, ffplay, Kodi, Jellyfin and most converters", readerviews::ReadWithFfmpeg},
#else
      {"FFmpeg", "mpv, ffplay, Kodi, Jellyfin and most converters", nullptr},
#endif
#if ORVALIS_WITH_GSTREAMER
      {"GStreamer", "Rhythmbox, Totem, GNOME Music, Lollypop", readerviews::ReadWithGstreamer},
#else
      {"GStreamer", "Rhythmbox, Totem, GNOME Music, Lollypop", nullptr},
#endif
  };
  constexpr const char* kMutagenUsers = "Quod Libet, MusicBrainz Picard, beets";
  // Mutagen is looked for at run time, not at build time. This finds only the interpreter; a child
  // can still report "not_installed" itself, which is handled below.
  const bool havePython = access(readerviews::kSystemPython, X_OK) == 0;

  std::vector<readerviews::ChildJob> jobs;
  std::vector<std::string> names;
  for (const Reader& reader : readers) {
    if (reader.Read == nullptr) continue;
    // The function pointer is copied into the job, while path is held by reference and so must
    // outlive RunChildren.
    jobs.push_back({reader.Name, [read = reader.Read, &path] { return PrintFields(read, path); }});
    names.push_back(reader.Name);
  }
  if (havePython) {
    jobs.push_back({"mutagen", [&path] { return readerviews::ExecMutagen(path); }});
    names.push_back("mutagen");
  }
  std::vector<readerviews::ChildEnd> ends;
  try {
    // The lookups below rely on one end per job, in the order of jobs.
    ends = readerviews::RunChildren(jobs, readerviews::ChildLimits());
  } catch (const std::system_error& error) {
    // Nothing has gone to stdout yet, so a failure here leaves no half-written JSON behind.
    std::fprintf(stderr, "orvalis-readers: %s\n", error.what());
    return 1;
  } catch (const std::bad_alloc&) {
    std::fputs("orvalis-readers: out of memory\n", stderr);
    return 1;
  }

  std::string out = "{\"path\":";
  readerviews::AppendJsonString(path, out);
  out += ",\"readers\":[";
  bool first = true;
  // Appends one reader's object. A null end means no child was started: the status stays "not
  // installed" and there is no "seconds" member.
  const auto add = [&](std::string_view name, std::string_view usedBy, const readerviews::ChildEnd* end) {
    if (!first) out += ',';
    first = false;
    out += "{\"reader\":";
    readerviews::AppendJsonString(name, out);
    AppendMember("used_by", usedBy, out);
    std::string status = "not installed";
    std::string report;
    if (end != nullptr) {
      // A fault becomes the status word for word, and the child's output is then not parsed at
      // all.
      status = end->Fault;
      if (status.empty()) {
        const auto parsed = readerviews::ParseJson(end->Output);
        if (!parsed || parsed->Kind != readerviews::JsonValue::Type::Object) {
          status = std::string(name) + " printed no readable report";
        } else if (parsed->Member("not_installed")) {
          status = "not installed";
        } else {
          status = "ok";
          // The child's text is kept as it came rather than written anew from the parsed value.
          // Parsing it first is what allows it to be spliced in unquoted below.
          report = end->Output;
          while (!report.empty() && (report.back() == '\n' || report.back() == ' ')) report.pop_back();
        }
      }
      out += ",\"seconds\":" + std::to_string(end->Seconds);
    }
    AppendMember("status", status, out);
    if (!report.empty()) out += ",\"report\":" + report;
    out += '}';
  };
  // Indexes ends, which has no entry for a reader that was not built. With TagLib and GStreamer
  // built but not FFmpeg, they take ends[0] and ends[1], and mutagen takes ends[2].
  std::size_t next = 0;
  for (const Reader& reader : readers) {
    const bool ran = reader.Read != nullptr;
    add(reader.Name, reader.UsedBy, ran ? &ends[next] : nullptr);
    if (ran) ++next;
  }
  // The mutagen job was pushed last, so next now stands at its end.
  add("mutagen", kMutagenUsers, havePython ? &ends[next] : nullptr);
  out += "]}\n";
  // The exit status tells only whether the report was written; a reader that failed shows in its
  // own status.
  return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() ? 0 : 1;
}
