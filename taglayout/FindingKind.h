// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

namespace taglayout {

// How much a finding matters: a fault in the file, a legal file that readers disagree on,
// or a note about how this program's list reads it.
enum class Severity : std::uint8_t { Fault, Warning, Note };

// "fault", "warning", "note".
std::string_view SeverityName(Severity severity);

// What a finding is about: a stable word that scripts and the library report count by.
struct FindingKind {
  std::string_view Name;
  Severity Level;
};

// Every kind a layout gives, so that the words stay stable and in one place.
namespace kinds {
// The tag's own header, extended header, footer and size.
inline constexpr FindingKind kTruncated{"truncated", Severity::Fault};
inline constexpr FindingKind kSizeNotSyncsafe{"size-not-syncsafe", Severity::Fault};
inline constexpr FindingKind kSizePastEnd{"size-past-end", Severity::Fault};
inline constexpr FindingKind kUnknownVersion{"unknown-version", Severity::Fault};
inline constexpr FindingKind kUndefinedFlags{"undefined-flags", Severity::Fault};
inline constexpr FindingKind kExtendedHeaderSize{"extended-header-size", Severity::Fault};
inline constexpr FindingKind kFooterMissing{"footer-missing", Severity::Fault};
inline constexpr FindingKind kPaddingNotZero{"padding-not-zero", Severity::Fault};
inline constexpr FindingKind kNotAFrame{"not-a-frame", Severity::Fault};
// Where tags stand in the file.
inline constexpr FindingKind kTagOutOfPlace{"tag-out-of-place", Severity::Warning};
inline constexpr FindingKind kSecondTag{"second-tag", Severity::Warning};
inline constexpr FindingKind kUnclaimedBytes{"unclaimed-bytes", Severity::Fault};
// Frames and their fields.
inline constexpr FindingKind kFrameTruncated{"frame-truncated", Severity::Fault};
inline constexpr FindingKind kEmptyText{"empty-text", Severity::Warning};
inline constexpr FindingKind kDataLengthMismatch{"data-length-mismatch", Severity::Fault};
inline constexpr FindingKind kDuplicateFrame{"duplicate-frame", Severity::Warning};
inline constexpr FindingKind kUnknownEncoding{"unknown-encoding", Severity::Fault};
inline constexpr FindingKind kEncodingFromOtherVersion{"encoding-other-version", Severity::Warning};
inline constexpr FindingKind kNoTerminator{"no-terminator", Severity::Fault};
inline constexpr FindingKind kUndecodableText{"undecodable-text", Severity::Fault};
inline constexpr FindingKind kPictureMissing{"picture-missing", Severity::Fault};
inline constexpr FindingKind kPictureUndecodable{"picture-undecodable", Severity::Warning};
// The blocks at the end.
inline constexpr FindingKind kApeHeader{"ape-header", Severity::Fault};
inline constexpr FindingKind kApeItemPastEnd{"ape-item-past-end", Severity::Fault};
inline constexpr FindingKind kLyrics3Junk{"lyrics3-junk", Severity::Fault};
// Stored values checked against the bytes: the extended header, compressed, encrypted and
// grouped frames, the families' own rules, values from another version.
inline constexpr FindingKind kCrcMismatch{"crc-mismatch", Severity::Fault};
inline constexpr FindingKind kCrcCoversPadding{"crc-covers-padding", Severity::Warning};
inline constexpr FindingKind kPaddingSizeMismatch{"padding-size-mismatch", Severity::Fault};
inline constexpr FindingKind kExtendedFlagBytes{"extended-flag-bytes", Severity::Fault};
inline constexpr FindingKind kCompressedSizeMismatch{"compressed-size-mismatch", Severity::Fault};
inline constexpr FindingKind kNotZlib{"not-zlib", Severity::Fault};
inline constexpr FindingKind kCompressedCut{"compressed-cut", Severity::Fault};
inline constexpr FindingKind kInflationCapped{"inflation-capped", Severity::Warning};
inline constexpr FindingKind kCompressionWithoutLength{"compression-without-length", Severity::Fault};
inline constexpr FindingKind kUnregisteredMethod{"unregistered-method", Severity::Fault};
inline constexpr FindingKind kUnregisteredGroup{"unregistered-group", Severity::Fault};
inline constexpr FindingKind kZeroSizeFrame{"zero-size-frame", Severity::Fault};
inline constexpr FindingKind kFrameFromOtherVersion{"frame-other-version", Severity::Warning};
inline constexpr FindingKind kInvalidLanguage{"invalid-language", Severity::Warning};
inline constexpr FindingKind kMarkInUtf16BigEndian{"bom-in-utf16be", Severity::Fault};
inline constexpr FindingKind kExtraTerminators{"extra-terminators", Severity::Warning};
inline constexpr FindingKind kFileIconNot32x32Png{"file-icon-not-32x32-png", Severity::Fault};
inline constexpr FindingKind kMimeMismatch{"mime-mismatch", Severity::Fault};
inline constexpr FindingKind kProgressiveJpeg{"progressive-jpeg", Severity::Warning};
inline constexpr FindingKind kFooterMismatch{"footer-mismatch", Severity::Fault};
inline constexpr FindingKind kPaddingWithFooter{"padding-with-footer", Severity::Fault};
// How this program checks the file: what it does not look for.
inline constexpr FindingKind kRepeatsUnchecked{"repeats-unchecked", Severity::Note};
// The audio frames.
inline constexpr FindingKind kAudioCrcMismatch{"crc-mismatch", Severity::Fault};
inline constexpr FindingKind kSyncLost{"sync-lost", Severity::Fault};
inline constexpr FindingKind kJunk{"junk", Severity::Fault};
inline constexpr FindingKind kTruncatedFrame{"truncated-frame", Severity::Fault};
inline constexpr FindingKind kXingCountMismatch{"xing-count-mismatch", Severity::Fault};
inline constexpr FindingKind kLameCrcMismatch{"lame-crc-mismatch", Severity::Fault};
inline constexpr FindingKind kMusicCrcMismatch{"music-crc-mismatch", Severity::Fault};
inline constexpr FindingKind kReservoirFault{"reservoir-fault", Severity::Fault};
inline constexpr FindingKind kStreamChange{"stream-change", Severity::Warning};
inline constexpr FindingKind kAudioAfterId3v1{"audio-after-id3v1", Severity::Fault};
inline constexpr FindingKind kTagInAudio{"tag-in-audio", Severity::Warning};
// How this program's list reads the file.
inline constexpr FindingKind kListWalkStops{"list-walk-stops", Severity::Note};
inline constexpr FindingKind kListFileTooShort{"list-file-too-short", Severity::Note};
}  // namespace kinds

}  // namespace taglayout
