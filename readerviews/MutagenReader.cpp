// SPDX-License-Identifier: MIT
#include "MutagenReader.h"

#include <unistd.h>

namespace readerviews {
namespace {

// Reads a file's tags with mutagen by turning the calling process into a Python one that runs the
// script below. The script prints one JSON object on standard output and exits with 0, also when
// mutagen is missing or cannot read the file, so the outcome is in the JSON. It opens the file
// twice: easy=True gives common key names for the text fields, the plain open gives the ID3 frames
// behind the comment and the pictures.
constexpr const char* kScript = R"PY(
import json, sys
out = {"version": "", "problem": "", "fields": {}}
try:
    import mutagen
    from mutagen.id3 import ID3
except ImportError:
    print(json.dumps({"not_installed": True}))
    sys.exit(0)
out["version"] = mutagen.version_string
keys = [("title", "title"), ("artist", "artist"), ("album", "album"), ("album_artist", "albumartist"),
        ("date", "date"), ("track", "tracknumber"), ("disc", "discnumber"), ("genre", "genre"),
        ("composer", "composer")]
try:
    easy = mutagen.File(sys.argv[1], easy=True)
    full = mutagen.File(sys.argv[1])
except Exception as error:
    out["problem"] = "mutagen could not read the file: %s: %s" % (type(error).__name__, error)
    print(json.dumps(out))
    sys.exit(0)
if easy is None:
    out["problem"] = "mutagen.File does not know the file's type"
else:
    tags = easy.tags or {}
    for name, key in keys:
        if key in tags:
            out["fields"][name] = [str(v) for v in tags[key]]
    id3 = full.tags if full is not None and isinstance(full.tags, ID3) else None
    if id3 is not None:
        comments = id3.getall("COMM")
        if comments:
            out["fields"]["comment"] = [str(t) for t in comments[0].text]
        pictures = id3.getall("APIC")
        if pictures:
            first = pictures[0]
            out["cover"] = {"type_number": int(first.type), "format": first.mime, "bytes": len(first.data),
                            "count": len(pictures)}
    info = getattr(easy, "info", None)
    if info is not None and getattr(info, "length", 0):
        how = "from the Xing or VBRI header" if getattr(info, "bitrate_mode", 0) else \
              "from a Xing or VBRI header when there is one, else estimated from the bitrate and the audio's size"
        if getattr(info, "sketchy", False):
            how += " (mutagen calls the audio sketchy)"
        out["duration"] = {"seconds": round(info.length, 3), "how": how}
print(json.dumps(out))
)PY";

}  // namespace

int ExecMutagen(const std::string& path) {
  // -I: no user site, no PYTHON* variables, no current folder on the module path.
  const char* arguments[] = {kSystemPython, "-I", "-c", kScript, path.c_str(), nullptr};
  // With -c, Python puts the path, the argument after the script, in sys.argv[1]. The list must
  // end in nullptr. The cast only fits execv's older signature, which does not change the strings.
  execv(kSystemPython, const_cast<char* const*>(arguments));
  // Reached only when execv failed; 127 is the shell's exit code for a command that was not found.
  return 127;
}

}  // namespace readerviews
