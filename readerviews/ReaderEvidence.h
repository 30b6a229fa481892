// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LayoutNode.h"

namespace readerviews {

// The fields that players show, in the order every table and line gives them.
enum class Field { Title, Artist, Album, AlbumArtist, Date, Track, Disc, Genre, Comment, Composer, Cover, Duration };
inline constexpr std::size_t kFieldCount = 12;
// Their names in JSON: "title", ..., "album_artist", ..., "cover", "duration".
std::string_view FieldName(Field field);
// Their names in a table's header: "Title", ..., "Album artist", ...
std::string_view FieldLabel(Field field);

// A node of the layout whose decoded value a reader showed.
struct ValueSource {
  std::string Tag;    // "ID3v2.4", "ID3v1", "APEv2"
  std::string Frame;  // the frame ID, the ID3v1 field or the APEv2 key
  std::uint64_t NodeOffset = 0;
  std::vector<std::size_t> NodePath;  // child indices from the layout's root
};

struct FieldEvidence {
  bool Present = false;
  std::string Value;                 // as the reader gives it, several values joined by "; "
  std::vector<ValueSource> Sources;  // one for each value the reader joined
  std::string Derived;               // how a value no node holds came about; empty when sources hold it
  // A cover's parts, which Value joins: compared one by one.
  std::string CoverType, CoverFormat;
  std::uint64_t CoverBytes = 0;
};

inline constexpr std::string_view kInNoTag = "in no tag";

struct ReaderColumn {
  std::string Reader, Version, UsedBy;
  std::string Status;  // "ok", "not installed", a problem or a fault
  std::array<FieldEvidence, kFieldCount> Fields;
  bool Ok() const { return Status == "ok"; }
};

// Readers that show a field differently: who shows what, and from which nodes.
struct ReadersFinding {
  Field About = Field::Title;
  std::string Text;
  std::uint64_t NodeOffset = 0;
  std::vector<std::size_t> NodePath;  // the node the first reader's value came from; empty: the root
};

struct PlayersEvidence {
  std::vector<ReaderColumn> Readers;  // in the helper's order
  std::vector<ReadersFinding> Findings;
};

inline constexpr std::string_view kReadersDisagree = "readers-disagree";

// The readers' view of a file: the helper's report matched with the nodes of the file's
// layout, by comparing each value a reader shows with the decoded values of the nodes that
// hold that field. nullopt when the report is not the helper's.
std::optional<PlayersEvidence> BuildEvidence(std::string_view helperReport, const taglayout::Layout& layout);

}  // namespace readerviews
