// SPDX-License-Identifier: MIT
#include "ReaderEvidence.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "DisagreementReason.h"
#include "JsonValue.h"
#include "PictureTypeName.h"

namespace readerviews {
namespace {

// Matches what each reader showed for a file with the places in the file's layout that could have
// supplied it, then reports where readers disagree. BuildEvidence parses the helper's report,
// collects the layout's field nodes as Candidates and indexes them by text. Each reader's values
// then become FieldEvidence, carrying the nodes that match or a note on how the value came about.
// AddFindings runs last, over the finished columns, and groups readers that show the same thing.
// Candidates are kept in order of preference, and the first match wins throughout.
constexpr std::array<std::string_view, kFieldCount> kNames = {
    "title", "artist", "album", "album_artist", "date", "track", "disc", "genre", "comment", "composer", "cover", "duration"};
constexpr std::array<std::string_view, kFieldCount> kLabels = {
    "Title", "Artist", "Album", "Album artist", "Date", "Track", "Disc", "Genre", "Comment", "Composer", "Cover", "Duration"};

// A node that holds a field, with the texts a reader could show for it.
struct Candidate {
  Field About;
  // The first entry is the node's whole trimmed value, which DurationEvidence relies on; the
  // others are alternative forms, such as a genre's number and name.
  std::vector<std::string> Texts;
  std::uint64_t Length = 0;  // for a picture: its bytes
  ValueSource Source;
};

// Text that is nothing but whitespace gives an empty string; the early return keeps npos out of
// the substr below.
std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

// Changes ASCII letters only, so the bytes of UTF-8 characters stay as they are whatever the
// locale.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// A field's stored bytes up to the first zero byte, as they are.
std::string StoredText(std::span<const std::uint8_t> bytes) {
  const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
  return std::string(bytes.begin(), end);
}

// Takes both the four-letter frame IDs and the three-letter ones of ID3v2.2, case-sensitively. A
// frame with another ID is no source for a shown field.
std::optional<Field> FrameField(std::string_view id) {
  struct Row { std::string_view ID; Field About; };
  static constexpr Row kRows[] = {
      {"TIT2", Field::Title}, {"TT2", Field::Title}, {"TPE1", Field::Artist}, {"TP1", Field::Artist},
      {"TALB", Field::Album}, {"TAL", Field::Album}, {"TPE2", Field::AlbumArtist}, {"TP2", Field::AlbumArtist},
      {"TDRC", Field::Date}, {"TYER", Field::Date}, {"TYE", Field::Date}, {"TRCK", Field::Track},
      {"TRK", Field::Track}, {"TPOS", Field::Disc}, {"TPA", Field::Disc}, {"TCON", Field::Genre},
      {"TCO", Field::Genre}, {"COMM", Field::Comment}, {"COM", Field::Comment}, {"TCOM", Field::Composer},
      {"TCM", Field::Composer}, {"APIC", Field::Cover}, {"PIC", Field::Cover}, {"TLEN", Field::Duration},
      {"TLE", Field::Duration}};
  for (const Row& row : kRows)
    if (row.ID == id) return row.About;
  return std::nullopt;
}

// ID3v1 field labels and APEv2 keys, both compared in lower case.
std::optional<Field> NamedField(std::string_view name) {
  struct Row { std::string_view Name; Field About; };
  static constexpr Row kRows[] = {
      {"title", Field::Title}, {"artist", Field::Artist}, {"album", Field::Album},
      {"album artist", Field::AlbumArtist}, {"albumartist", Field::AlbumArtist}, {"year", Field::Date},
      {"date", Field::Date}, {"track", Field::Track}, {"disc", Field::Disc}, {"genre", Field::Genre},
      {"comment", Field::Comment}, {"composer", Field::Composer}, {"cover art (front)", Field::Cover}};
  for (const Row& row : kRows)
    if (row.Name == name) return row.About;
  return std::nullopt;
}

// "(17) = Rock" and "17 Rock" also stand for the genre's name and its number.
std::vector<std::string> GenreTexts(std::string_view value, bool id3v1) {
  // The whole value comes first, then its parts: "(17) = Rock" gives "(17) = Rock", "(17)" and
  // "Rock".
  std::vector<std::string> texts{Trimmed(value)};
  if (const auto named = value.find(" = "); named != std::string_view::npos) {
    texts.push_back(Trimmed(value.substr(0, named)));
    // Skips the three characters of " = ".
    texts.push_back(Trimmed(value.substr(named + 3)));
  } else if (const auto space = value.find(' '); id3v1 && space != std::string_view::npos) {
    texts.push_back(Trimmed(value.substr(0, space)));
    texts.push_back(Trimmed(value.substr(space + 1)));
  }
  return texts;
}

std::string TagName(const taglayout::LayoutNode& tag) {
  std::string name = tag.Label;
  // "ID3v2.4 tag" becomes "ID3v2.4"; a label without that ending is kept whole.
  if (name.ends_with(" tag")) name.resize(name.size() - 4);
  return name;
}

// Adds one candidate for each value field inside a frame. path arrives holding the frame's indices
// and leaves unchanged, because each push below has its pop. Frames that were not decoded as such,
// or whose ID is not in FrameField, add nothing.
void AddFrameCandidates(const taglayout::LayoutNode& frame, const std::string& tag, std::vector<std::size_t>& path,
                        std::vector<Candidate>& out) {
  const std::optional<Field> about = frame.Frame ? FrameField(frame.Frame->ID) : std::nullopt;
  if (!about) return;
  for (std::size_t i = 0; i < frame.Children.size(); ++i) {
    const taglayout::LayoutNode& field = frame.Children[i];
    // A picture frame is represented by its image bytes, other frames by their text. A frame with
    // several values has several text fields, and each becomes a candidate of its own, so a
    // reader's joined values can be traced one by one.
    const bool wanted = *about == Field::Cover ? field.Label == "image"
                                               : field.Label == "text" || field.Label.starts_with("text ");
    if (!wanted) continue;
    path.push_back(i);
    // The path is copied with this field's index already on it, so it leads to the field and not
    // just to its frame.
    Candidate candidate{*about, {}, field.Length, {tag, frame.Frame->ID, field.Offset, path}};
    candidate.Texts = *about == Field::Genre ? GenreTexts(field.Value, false) : std::vector{Trimmed(field.Value)};
    out.push_back(std::move(candidate));
    path.pop_back();
  }
}

// Every node that holds a field: ID3v2 tags in file order, then APEv2, then ID3v1, the order
// in which every reader we run prefers them when two hold the same text.
std::vector<Candidate> Candidates(const taglayout::Layout& layout) {
  // Kept apart while walking, since the tags' order in the file need not be the order of
  // preference.
  std::vector<Candidate> id3v2, ape, id3v1;
  std::vector<std::size_t> path;
  const auto& tags = layout.Root.Children;
  for (std::size_t t = 0; t < tags.size(); ++t) {
    const taglayout::LayoutNode& tag = tags[t];
    // Starts the path afresh with this tag's index; the child's index is pushed and popped around
    // each step below.
    path.assign(1, t);
    const std::string name = TagName(tag);
    for (std::size_t i = 0; i < tag.Children.size(); ++i) {
      const taglayout::LayoutNode& child = tag.Children[i];
      path.push_back(i);
      if (tag.Kind == taglayout::NodeKind::Id3v2 && child.Kind == taglayout::NodeKind::Frame) {
        AddFrameCandidates(child, name, path, id3v2);
      } else if ((tag.Kind == taglayout::NodeKind::Id3v1 || tag.Kind == taglayout::NodeKind::Apev2) &&
                 child.Kind == taglayout::NodeKind::Field) {
        const std::optional<Field> about = NamedField(Lower(child.Label));
        if (about) {
          const bool v1 = tag.Kind == taglayout::NodeKind::Id3v1;
          Candidate candidate{*about, {}, child.Length, {name, child.Label, child.Offset, path}};
          candidate.Texts = *about == Field::Genre ? GenreTexts(child.Value, v1) : std::vector{Trimmed(child.Value)};
          // Some readers take an ID3v1 text that is valid UTF-8 as UTF-8, whatever the code page.
          if (v1 && *about != Field::Genre) candidate.Texts.push_back(Trimmed(StoredText(child.Bytes)));
          (v1 ? id3v1 : ape).push_back(std::move(candidate));
        }
      }
      path.pop_back();
    }
  }
  // This order decides ties: when an ID3v2 frame and an ID3v1 field both hold "Help!", the index
  // keeps the ID3v2 one.
  id3v2.insert(id3v2.end(), ape.begin(), ape.end());
  id3v2.insert(id3v2.end(), id3v1.begin(), id3v1.end());
  return id3v2;
}

// Reads the digits at the start and ignores the rest: "3/12" and "03" both give 3, while "" and
// "A1" give nullopt. Stopping at nine digits keeps the sum within a 32-bit long.
std::optional<long> LeadingNumber(std::string_view text) {
  long number = 0;
  std::size_t digits = 0;
  while (digits < text.size() && digits < 9 && text[digits] >= '0' && text[digits] <= '9')
    number = number * 10 + (text[digits++] - '0');
  if (digits == 0) return std::nullopt;
  return number;
}

// Decides whether two texts stand for the same value. Tracks and discs are equal when their
// leading numbers are, so "03" matches "3/12"; if either has no leading number they do not match.
// Dates match when one begins with the other; the remaining fields need equal text.
bool TextMatches(Field about, const std::string& shown, const std::string& stored) {
  if (shown == stored) return true;
  if (about == Field::Track || about == Field::Disc) {
    const auto a = LeadingNumber(shown), b = LeadingNumber(stored);
    return a && b && *a == *b;
  }
  // A date shown as its year, or a year shown as a date.
  if (about == Field::Date && shown.size() >= 4 && stored.size() >= 4)
    return shown.starts_with(stored) || stored.starts_with(shown);
  return false;
}

// The candidates by field, and by each of their texts the first that holds it, so that a
// reader's values are found in one look each, however many nodes a hostile file has.
struct CandidateIndex {
  // Holds a reference to the candidates and pointers to its elements, so the vector must outlive
  // the index and must not grow or be reordered meanwhile.
  explicit CandidateIndex(const std::vector<Candidate>& candidates) : All(candidates) {
    for (const Candidate& candidate : candidates)
      for (const std::string& text : candidate.Texts)
        ByText[static_cast<std::size_t>(candidate.About)].try_emplace(text, &candidate);
  }

  // Tries the exact text first, so a node that holds precisely what was shown wins over an earlier
  // one that matches only in part. The caller passes shown already trimmed, as the stored texts
  // are.
  const Candidate* FindText(Field about, const std::string& shown) const {
    const auto& texts = ByText[static_cast<std::size_t>(about)];
    if (const auto found = texts.find(shown); found != texts.end()) return found->second;
    // Numbers and dates also match in part: "3" is track "3/12", "2001" the date "2001-05-03".
    if (about != Field::Track && about != Field::Disc && about != Field::Date) return nullptr;
    // A walk over the candidates in order of preference, which the check above limits to the
    // fields where a partial match means something.
    for (const Candidate& candidate : All) {
      if (candidate.About != about) continue;
      for (const std::string& text : candidate.Texts)
        if (TextMatches(about, shown, text)) return &candidate;
    }
    return nullptr;
  }

  const std::vector<Candidate>& All;
  std::array<std::unordered_map<std::string, const Candidate*>, kFieldCount> ByText;
};

std::string SecondsText(double seconds) {
  char text[32];
  // The number comes first, 245.7 giving "245.700 s", so that SameShown can read it back with
  // atof.
  std::snprintf(text, sizeof text, "%.3f s", seconds);
  return text;
}

// A reader may give a field thousands of values; a cell shows the first of them.
constexpr std::size_t kMaxShownValues = 64;

// Joins a reader's values into one cell and looks up a source for each. Items that are not strings
// are skipped, and with no string at all the field stays absent. An empty string still counts as
// present.
FieldEvidence TextEvidence(Field about, const JsonValue& values, const CandidateIndex& candidates) {
  FieldEvidence evidence;
  std::size_t shown = 0;
  for (const JsonValue& item : values.Items) {
    if (item.Kind != JsonValue::Type::String) continue;
    // Tested before anything is added, so 64 strings are shown and the next one ends the loop: 100
    // strings end with "(36 more)".
    if (shown++ == kMaxShownValues) {
      evidence.Value += "; ... (" + std::to_string(values.Items.size() - kMaxShownValues) + " more)";
      break;
    }
    // Present is still false at the first value, so it also serves to place the separator.
    if (evidence.Present) evidence.Value += "; ";
    evidence.Present = true;
    evidence.Value += item.String;
    if (const Candidate* found = candidates.FindText(about, Trimmed(item.String)))
      evidence.Sources.push_back(found->Source);
    else
      evidence.Derived = kInNoTag;
  }
  return evidence;
}

// Describes the cover and finds its node by size: the reader reports how many bytes the picture
// has, and the first cover candidate of exactly that length is taken as the source. The bytes
// themselves are not compared.
FieldEvidence CoverEvidence(const JsonValue& cover, const std::vector<Candidate>& candidates,
                            const taglayout::Layout& layout) {
  FieldEvidence evidence;
  evidence.Present = true;
  const auto number = [&](std::string_view name) {
    const JsonValue* member = cover.Member(name);
    // A missing, negative or non-numeric member counts as 0, which for a width means unknown.
    return member && member->Kind == JsonValue::Type::Number && member->Number >= 0 ? static_cast<std::uint64_t>(member->Number) : 0;
  };
  std::string type = cover.Text("type");
  // A reader may give the type as a number instead of a name; the number wins when both are there.
  // Going through PictureTypeName gives 3 the same wording, "Cover (front)", for each such reader.
  if (const JsonValue* typeNumber = cover.Member("type_number"); typeNumber && typeNumber->Kind == JsonValue::Type::Number)
    type = PictureTypeName(static_cast<int>(typeNumber->Number));
  const std::uint64_t bytes = number("bytes");
  std::uint64_t width = number("width"), height = number("height");
  for (const Candidate& candidate : candidates) {
    if (candidate.About != Field::Cover || candidate.Length != bytes) continue;
    evidence.Sources.push_back(candidate.Source);
    // A reader that hands over the bytes undecoded gives no pixel size: the node's decoding does.
    const taglayout::LayoutNode* node = taglayout::NodeAt(layout.Root, candidate.Source.NodePath);
    // Only fills a gap: a size the reader reported itself is kept.
    if (width == 0 && node && node->Picture && node->Picture->Decoded) {
      width = node->Picture->Width;
      height = node->Picture->Height;
    }
    break;
  }
  if (evidence.Sources.empty()) evidence.Derived = kInNoTag;
  evidence.CoverType = type;
  evidence.CoverFormat = cover.Text("format");
  evidence.CoverBytes = bytes;
  // Reads for example "Cover (front), image/jpeg, 600x600, 48213 bytes". The parts are also stored
  // separately above, since SameShown must compare them without the pixel size.
  evidence.Value = (type.empty() ? std::string("picture") : type) + ", " + cover.Text("format") + ", " +
                   (width ? std::to_string(width) + "x" + std::to_string(height) : std::string("size unknown")) + ", " +
                   std::to_string(bytes) + " bytes";
  if (const std::uint64_t count = number("count"); count > 1) evidence.Value += " (first of " + std::to_string(count) + ")";
  return evidence;
}

// Gives the length with either a frame that agrees with it or the reader's own account of how it
// was found. Without a numeric "seconds" the field stays absent.
FieldEvidence DurationEvidence(const JsonValue& duration, const std::vector<Candidate>& candidates) {
  FieldEvidence evidence;
  const JsonValue* seconds = duration.Member("seconds");
  if (!seconds || seconds->Kind != JsonValue::Type::Number) return evidence;
  evidence.Present = true;
  evidence.Value = SecondsText(seconds->Number);
  // A TLEN frame in milliseconds that the reader's figure agrees with to the second.
  for (const Candidate& candidate : candidates) {
    if (candidate.About != Field::Duration) continue;
    const auto stored = LeadingNumber(candidate.Texts.front());
    // A stored "245000" is 245.0 s, which agrees with a shown 245.3 but not with 246.0, as the
    // difference must stay under one second.
    if (stored && std::fabs(*stored / 1000.0 - seconds->Number) < 1.0) {
      evidence.Sources.push_back(candidate.Source);
      return evidence;
    }
  }
  evidence.Derived = duration.Text("how");
  return evidence;
}

// A cover's format as the readers' different labels agree on it: "image/jpeg", "mjpeg" and
// "jpeg" are one.
std::string FormatWord(std::string format) {
  // The order matters: lower case first so that the prefix is recognised, then the prefix goes so
  // that the short names can be compared. "image/JPG" becomes "image/jpg", "jpg" and at last
  // "jpeg".
  format = Lower(std::move(format));
  if (format.starts_with("image/")) format.erase(0, 6);
  if (format == "mjpeg" || format == "jpg") format = "jpeg";
  return format;
}

// What a table's cell and a finding compare: the field as a listener would tell it apart.
bool SameShown(Field about, const FieldEvidence& a, const FieldEvidence& b) {
  // Showing nothing differs from showing something, even an empty string; two readers that both
  // show nothing agree.
  if (a.Present != b.Present) return false;
  if (!a.Present || a.Value == b.Value) return true;
  // The pixel size is left out, because one reader may know it where another does not.
  if (about == Field::Cover)
    return a.CoverType == b.CoverType && a.CoverBytes == b.CoverBytes && FormatWord(a.CoverFormat) == FormatWord(b.CoverFormat);
  // atof stops at the " s", so "245.700 s" is compared as 245.7.
  if (about == Field::Duration) return std::fabs(std::atof(a.Value.c_str()) - std::atof(b.Value.c_str())) < 1.0;
  // Dates are excluded here: "2001" may come from a node that holds "2001-05-03", but two readers
  // showing these do disagree. Tracks "3" and "3/12" count as the same.
  return TextMatches(about, Trimmed(a.Value), Trimmed(b.Value)) && about != Field::Date;
}

// The bracketed origin of a value within a finding. Derived is used only when there is no source.
std::string SourceText(const FieldEvidence& evidence) {
  if (!evidence.Present) return "";
  std::string text;
  for (const ValueSource& source : evidence.Sources) {
    text += text.empty() ? " (from " : ", ";
    text += source.Tag + " " + source.Frame + " at " + std::to_string(source.NodeOffset);
  }
  if (!text.empty()) return text + ")";
  return " (" + evidence.Derived + ")";
}

// Three readers give "A, B and C", two give "A and B".
std::string Names(const std::vector<const ReaderColumn*>& readers) {
  std::string text;
  for (std::size_t i = 0; i < readers.size(); ++i) {
    if (i > 0) text += i + 1 == readers.size() ? " and " : ", ";
    text += readers[i]->Reader;
  }
  return text;
}

// For each field, sorts the readers whose status is "ok" into groups that show the same, and
// writes a finding when there are two groups or more. The groups hold pointers into
// evidence.Readers, so that vector must be complete before this runs and must not change during
// it.
void AddFindings(PlayersEvidence& evidence, const taglayout::Layout& layout) {
  for (std::size_t f = 0; f < kFieldCount; ++f) {
    const auto about = static_cast<Field>(f);
    std::vector<std::vector<const ReaderColumn*>> groups;
    for (const ReaderColumn& column : evidence.Readers) {
      if (!column.Ok()) continue;
      auto group = groups.begin();
      for (; group != groups.end(); ++group)
        if (SameShown(about, group->front()->Fields[f], column.Fields[f])) break;
      if (group == groups.end())
        groups.push_back({&column});
      else
        group->push_back(&column);
    }
    if (groups.size() < 2) continue;
    ReadersFinding finding;
    finding.About = about;
    finding.Text = std::string(FieldLabel(about)) + ": ";
    std::vector<ShownAlike> alike;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      const FieldEvidence& shown = groups[g].front()->Fields[f];
      alike.push_back({Names(groups[g]), groups[g].size() > 1, &shown});
      if (g > 0) finding.Text += "; ";
      finding.Text += Names(groups[g]) + (groups[g].size() > 1 ? " show " : " shows ");
      finding.Text += shown.Present ? "\"" + shown.Value + "\"" + SourceText(shown) : "nothing";
      // The finding points at the first source of the earliest group that has one; if none has,
      // the path stays empty and means the root.
      if (finding.NodePath.empty() && !shown.Sources.empty()) {
        finding.NodePath = shown.Sources.front().NodePath;
        finding.NodeOffset = shown.Sources.front().NodeOffset;
      }
    }
    // The reason is optional: an empty one leaves the bare account of who shows what.
    if (const std::string reason = DisagreementReason(about, alike, layout); !reason.empty())
      finding.Text += ". Why: " + reason;
    evidence.Findings.push_back(std::move(finding));
  }
}

}  // namespace

// The enum's value is the index into both tables, so the enum, kNames, kLabels and kFieldCount
// have to change together. BuildEvidence also uses kNames to look up the report's members.
std::string_view FieldName(Field field) { return kNames[static_cast<std::size_t>(field)]; }
std::string_view FieldLabel(Field field) { return kLabels[static_cast<std::size_t>(field)]; }

std::optional<PlayersEvidence> BuildEvidence(std::string_view helperReport, const taglayout::Layout& layout) {
  const std::optional<JsonValue> report = ParseJson(helperReport);
  const JsonValue* readers = report ? report->Member("readers") : nullptr;
  if (!readers || readers->Kind != JsonValue::Type::Array) return std::nullopt;
  const std::vector<Candidate> candidates = Candidates(layout);
  // Built once and shared by all readers; it refers to candidates, which is const and declared
  // before it.
  const CandidateIndex index(candidates);
  PlayersEvidence evidence;
  for (const JsonValue& reader : readers->Items) {
    ReaderColumn column;
    column.Reader = reader.Text("reader");
    column.UsedBy = reader.Text("used_by");
    column.Status = reader.Text("status");
    const JsonValue* fields = reader.Member("report");
    if (fields != nullptr) {
      column.Version = fields->Text("version");
      // A problem replaces the helper's status, so Ok() turns false and the reader takes no part
      // in the findings.
      if (const std::string problem = fields->Text("problem"); !problem.empty()) column.Status = problem;
      if (const JsonValue* values = fields->Member("fields")) {
        // The fields before Cover are lists of strings under "fields". Cover and Duration are
        // objects beside it and are read separately below, so new text fields belong before Cover
        // in the enum.
        for (std::size_t f = 0; f < static_cast<std::size_t>(Field::Cover); ++f)
          if (const JsonValue* value = values->Member(kNames[f]); value && value->Kind == JsonValue::Type::Array)
            column.Fields[f] = TextEvidence(static_cast<Field>(f), *value, index);
      }
      if (const JsonValue* cover = fields->Member("cover"); cover && cover->Kind == JsonValue::Type::Object)
        column.Fields[static_cast<std::size_t>(Field::Cover)] = CoverEvidence(*cover, candidates, layout);
      if (const JsonValue* duration = fields->Member("duration"); duration && duration->Kind == JsonValue::Type::Object)
        column.Fields[static_cast<std::size_t>(Field::Duration)] = DurationEvidence(*duration, candidates);
    }
    // A reader without a report still gets its column, with its status and no fields.
    evidence.Readers.push_back(std::move(column));
  }
  AddFindings(evidence, layout);
  return evidence;
}

}  // namespace readerviews
