// SPDX-License-Identifier: MIT
#include "FileScanner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>

namespace libraryscan {
namespace {

// Turns one file on disk into a summary of its tags, first picture, findings and texts. A scan
// opens and checks the path, then lays the bytes out from memory or from a mapping, depending on
// size. The layout is condensed into the summary before its findings are moved out to the result,
// and the texts come last, from a separate read by the tag reader. Scans share one record list and
// one byte buffer, so a scanner must not run two at once.
constexpr std::string_view kV1Prefix = "[v1]";

// A finding of a folded run stands for count copies.
void Tally(std::string_view kind, taglayout::Severity level, std::uint32_t count, FileSummary& summary) {
  switch (level) {
    case taglayout::Severity::Fault: summary.Faults += count; break;
    case taglayout::Severity::Warning: summary.Warnings += count; break;
    case taglayout::Severity::Note: summary.Notes += count; break;
  }
  // Kinds stay in the order first met and keep the level they first came with: a warning with
  // count 3 adds 3 to Warnings but makes one entry here.
  for (FindingTally& tally : summary.Findings) {
    if (tally.Kind == kind) {
      tally.Count += count;
      return;
    }
  }
  summary.Findings.push_back({kind, count, level});
}

void MarkUnreadable(std::string text, ScannedFile& file) {
  Tally(kUnreadable.Name, kUnreadable.Level, 1, file.Summary);
  taglayout::Finding finding;
  finding.Kind = kUnreadable.Name;
  finding.Level = kUnreadable.Level;
  finding.Text = std::move(text);
  file.Findings.push_back(std::move(finding));
}

PictureFormat FormatOf(std::string_view name) {
  if (name == "JPEG") return PictureFormat::Jpeg;
  if (name == "PNG") return PictureFormat::Png;
  if (name == "GIF") return PictureFormat::Gif;
  return PictureFormat::Other;
}

// Clamps instead of truncating: 70000 becomes 65535, where a bare cast would give 4464.
std::uint16_t Cut16(std::uint32_t value) {
  return static_cast<std::uint16_t>(std::min<std::uint32_t>(value, std::numeric_limits<std::uint16_t>::max()));
}

// The first picture of the tree, depth first: the one a player shows.
const taglayout::LayoutNode* FirstPicture(const taglayout::LayoutNode& node) {
  if (node.Picture) return &node;
  for (const taglayout::LayoutNode& child : node.Children)
    if (const taglayout::LayoutNode* found = FirstPicture(child)) return found;
  return nullptr;
}

// A node shorter than expected reads as zero there, so a cut block gives version 0 rather than a
// read past its end.
std::uint8_t ByteAt(const taglayout::LayoutNode& node, std::size_t at) {
  return at < node.Bytes.size() ? node.Bytes[at] : 0;
}

void AddTag(const taglayout::LayoutNode& node, FileSummary& summary) {
  if (summary.Tags.size() >= kMaxTagsKept) return;
  TagPresence tag;
  tag.Offset = node.Offset;
  switch (node.Kind) {
    case taglayout::NodeKind::Id3v2:
      tag.Kind = TagKind::Id3v2;
      tag.Major = ByteAt(node, 3);
      tag.Minor = ByteAt(node, 4);
      break;
    case taglayout::NodeKind::Apev2:
      tag.Kind = TagKind::Apev2;
      tag.Major = 2;
      break;
    case taglayout::NodeKind::Lyrics3:
      tag.Kind = TagKind::Lyrics3;
      tag.Major = node.Label.ends_with('2') ? 2 : 1;
      break;
    case taglayout::NodeKind::Id3v1:
      tag.Kind = TagKind::Id3v1;
      tag.Major = 1;
      // ID3v1.1: a zero byte 125 and a track number in byte 126.
      tag.Minor = ByteAt(node, 125) == 0 && ByteAt(node, 126) != 0 ? 1 : 0;
      break;
    default:
      return;
  }
  summary.Tags.push_back(tag);
}

// The list's text for the frame, else for the ID3v1 field, else empty.
std::string_view ListText(const tagread::RecordList& records, std::string_view v2ID, std::string_view v1Name) {
  // Holds the ID3v1 text while the search goes on, since a matching frame may still follow and
  // wins.
  std::string_view fromV1;
  for (const tagread::TagRecord& record : records) {
    // The first matching frame wins even when its text is empty; ID3v1 is not consulted then.
    if (record.TagID == v2ID) return record.Attribute;
    // For title the name must be exactly [v1]title, on a record without a frame ID. An empty text
    // does not stop a later match from replacing it.
    if (fromV1.empty() && record.TagID.empty() && record.TagName.starts_with(kV1Prefix) &&
        std::string_view(record.TagName).substr(kV1Prefix.size()) == v1Name)
      fromV1 = record.Attribute;
  }
  return fromV1;
}

}  // namespace

ScannedFile UnreadableFile(std::string path, std::string why) {
  ScannedFile file;
  file.Summary.Path = std::move(path);
  MarkUnreadable(std::move(why), file);
  return file;
}

// Adds to what the summary already holds, so a second call on the same summary would list the tags
// twice and count the findings again.
void SummariseLayout(const taglayout::Layout& layout, FileSummary& summary) {
  // Only blocks directly under the root count as tags, while the picture is searched for through
  // the whole tree.
  for (const taglayout::LayoutNode& node : layout.Root.Children) AddTag(node, summary);
  summary.Tags.shrink_to_fit();
  if (const taglayout::LayoutNode* picture = FirstPicture(layout.Root)) {
    summary.Picture = FormatOf(picture->Picture->Format);
    summary.PictureBytes = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(picture->Length, std::numeric_limits<std::uint32_t>::max()));
    summary.PictureWidth = Cut16(picture->Picture->Width);
    summary.PictureHeight = Cut16(picture->Picture->Height);
  }
  for (const taglayout::Finding& finding : layout.Findings)
    Tally(finding.Kind, finding.Level, static_cast<std::uint32_t>(std::min<std::uint64_t>(finding.Count, std::numeric_limits<std::uint32_t>::max())),
          summary);
  summary.Findings.shrink_to_fit();
}

FileScanner::FileScanner(const taglayout::DeclaredNameLookup& names, ScanChoice choice)
    : Names(names),
      Choice(choice),
      Reader(tagread::DefaultDeclaredIDListPath(), tagread::OpenInputFileInSmallReads, tagread::BodyRead::ShownBytes,
             tagread::ListReload::WhenChanged) {}

ScannedFile FileScanner::Scan(const ListEntry& entry) {
  ScannedFile file;
  file.Summary.Path = entry.Path;
  if (!entry.Problem.empty()) {
    MarkUnreadable(entry.Problem, file);
    return file;
  }
  // O_NONBLOCK keeps a FIFO without a writer from holding up the scan here; the type is checked on
  // the open descriptor afterwards.
  const int fd = open(entry.Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    MarkUnreadable(std::strerror(errno), file);
    return file;
  }
  struct stat status {};
  const bool regular = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  if (!regular) {
    close(fd);
    MarkUnreadable(S_ISDIR(status.st_mode) ? "a folder, not a file" : "not a regular file", file);
    return file;
  }
  file.Summary.Size = static_cast<std::uint64_t>(status.st_size);
  file.Summary.ModifiedSeconds = status.st_mtim.tv_sec;
  try {
    // The limit is inclusive: 262144 bytes are read whole, 262145 are mapped.
    if (file.Summary.Size <= kReadWholeSize) {
      const bool read = ReadWhole(fd, file.Summary.Size);
      close(fd);
      if (!read) {
        MarkUnreadable(std::strerror(errno), file);
        return file;
      }
      Summarise(taglayout::LayOut(Buffer, Names), file);
    } else {
      close(fd);
      std::optional<taglayout::FileLayout> layout = taglayout::LayOutFile(entry.Path, Names);
      if (!layout) {
        MarkUnreadable("the file could not be opened", file);
        return file;
      }
      // Tested after the layout, as the file can shrink while its pages are read, and before
      // Summarise, so that nothing of a cut layout reaches the summary.
      if (layout->Mapping.Cut()) {
        MarkUnreadable("the file changed while it was read: it was cut short", file);
        return file;
      }
      Summarise(std::move(layout->Layout), file);
    }
    if (Choice.WithTexts) ReadTexts(entry.Path, file.Summary);
  } catch (const std::system_error& error) {
    MarkUnreadable(error.what(), file);
  }
  return file;
}

void FileScanner::Summarise(taglayout::Layout layout, ScannedFile& file) {
  // Must come before the move below, as it counts layout.Findings.
  SummariseLayout(layout, file.Summary);
  file.Findings = std::move(layout.Findings);
}

bool FileScanner::ReadWhole(int fd, std::uint64_t size) {
  Buffer.resize(static_cast<std::size_t>(size));
  std::size_t done = 0;
  while (done < Buffer.size()) {
    const ssize_t n = pread(fd, Buffer.data() + done, Buffer.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;  // cut short since the stat: laid out as it now is
    done += static_cast<std::size_t>(n);
  }
  // Drops the unread end of the buffer: 1000 bytes expected and 600 read leaves 600.
  Buffer.resize(done);
  return true;
}

void FileScanner::ReadTexts(const std::string& path, FileSummary& summary) {
  Records.clear();
  // A status other than 0 leaves what the list shows, which is what the summary keeps.
  Reader.ReadTags(path, Records);
  // ListText gives views into Records; SetTexts copies them into the summary, so the next file may
  // clear the list.
  summary.SetTexts(ListText(Records, "TIT2", "title"), ListText(Records, "TPE1", "artist"),
                   ListText(Records, "TALB", "album"), ListText(Records, "TRCK", "track"));
}

}  // namespace libraryscan
