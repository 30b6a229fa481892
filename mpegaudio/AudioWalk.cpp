// SPDX-License-Identifier: MIT
#include "AudioWalk.h"

#include <algorithm>
#include <cstdio>

#include "AudioStart.h"
#include "LameCrc.h"

namespace mpegaudio {
namespace {

// The reservoir can reach back 511 bytes at most; counting further only risks overflow.
constexpr std::uint32_t kReservoirCount = 1u << 16;

// The mask keeps the text at four digits, so it takes 7 of the 8 bytes with its terminator.
std::string Hex16(std::uint32_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFF);
  return text;
}

// Moves At through the audio once, by a frame or a gap at a time, and tells the visitor as it
// goes. Reference is the header that later ones must match to belong to the stream; FreeLength and
// Held describe that same stream and are reset with it. Walk() moves Summary out at its end, so a
// Walker serves for one walk.
class Walker {
 public:
  Walker(std::span<const std::uint8_t> file, std::uint64_t begin, std::uint64_t end, AudioVisitor& visitor)
      : File(file), End(end), At(begin), Visitor(visitor) {}

  AudioSummary Walk() {
    while (At < End) {
      const std::optional<FrameHeader> header = HeaderAt(At);
      if (header && (!Reference || SameStream(*header, *Reference))) {
        TakeFrame(*header);
      } else if (header && CanChangeTo(*header) && ConfirmedBy(At, *header)) {
        // At stays where it is: the next round finds this header equal to the new Reference and
        // takes its frame.
        Report(Issue::StreamChange, At,
               "the stream changes to " + Describe(*header) + " from " + Describe(*Reference));
        Reference = *header;
        FreeLength = 0;
        // The new stream's frames cannot draw on main data of the old one, so the count starts
        // again from nothing.
        Held = 0;
      } else {
        TakeGap();
      }
    }
    Finish();
    return std::move(Summary);
  }

 private:
  std::optional<FrameHeader> HeaderAt(std::uint64_t offset) const {
    if (offset + 4 > End) return std::nullopt;
    return DecodeFrameHeader(File.subspan(static_cast<std::size_t>(offset), 4));
  }

  bool Matches(const std::uint8_t* p, const char* text, std::size_t length) const {
    return std::equal(p, p + length, reinterpret_cast<const std::uint8_t*>(text));
  }

  // The length of an ID3v2 tag whose header stands at offset; 0 when none does.
  std::uint64_t Id3v2LengthAt(std::uint64_t offset) const {
    if (offset + 10 > End) return 0;
    const std::uint8_t* p = File.data() + offset;
    if (!Matches(p, "ID3", 3) || p[3] < 2 || p[3] > 4 || p[4] == 0xFF) return 0;
    // Each size byte carries 7 bits, so a set top bit means this is no tag.
    if ((p[6] | p[7] | p[8] | p[9]) & 0x80) return 0;
    // Size bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, hence a length of 267 with the 10-byte header,
    // or 277 when a version 4 tag also has a footer.
    const std::uint64_t size = ((p[6] * 128ull + p[7]) * 128 + p[8]) * 128 + p[9];
    const std::uint64_t length = 10 + size + (p[3] == 4 && (p[5] & 0x10) ? 10 : 0);
    return offset + length <= End ? length : 0;
  }

  bool Id3v1At(std::uint64_t offset) const {
    // Three letters alone turn up in junk by chance, so the block must also end the audio or be
    // followed by a valid frame header, of whichever stream.
    return offset + 128 <= End && Matches(File.data() + offset, "TAG", 3) &&
           (offset + 128 == End || HeaderAt(offset + 128));
  }

  // Another stream is taken only at a fixed bitrate: measuring a free-format frame is a
  // search, and junk full of false free-format headers would make one at every byte.
  bool CanChangeTo(const FrameHeader& header) const { return header.BitrateIndex != 0; }

  // A header of the stream at offset whose frame ends at the audio's end or at another one.
  bool ConfirmedBy(std::uint64_t offset, const FrameHeader& header) {
    // A copy of the measured length, so that probing a header that may be false leaves the walk's
    // own FreeLength unchanged.
    std::uint32_t freeLength = Reference && SameStream(header, *Reference) ? FreeLength : 0;
    const std::uint32_t length = LocateFrameLength(File, offset, End, header, freeLength);
    if (length == 0) return false;
    // A frame that ends exactly at End needs no successor; one that would run past it finds no
    // header there and is not confirmed.
    if (offset + length == End) return true;
    const std::optional<FrameHeader> next = HeaderAt(offset + length);
    return next && SameStream(*next, header);
  }

  void Report(Issue issue, std::uint64_t offset, std::string text) {
    ++Summary.IssueCounts[static_cast<std::size_t>(issue)];
    Visitor.OnIssue({issue, offset, std::move(text)});
  }

  void TakeFrame(const FrameHeader& header) {
    if (!Reference) {
      Reference = header;
      Summary.First = header;
      Summary.FirstOffset = At;
    }
    std::uint32_t declared = LocateFrameLength(File, At, End, header, FreeLength);
    // A free-format frame with no later header to measure it by takes all the bytes left, and so
    // is not reported as truncated.
    if (declared == 0) declared = static_cast<std::uint32_t>(std::min<std::uint64_t>(End - At, UINT32_MAX));
    WalkedFrame frame;
    frame.Index = Summary.Frames;
    frame.Offset = At;
    frame.DeclaredLength = declared;
    frame.Length = static_cast<std::uint32_t>(std::min<std::uint64_t>(declared, End - At));
    frame.Header = header;
    const std::span<const std::uint8_t> bytes = File.subspan(static_cast<std::size_t>(At), frame.Length);
    if (frame.Length < declared)
      Report(Issue::TruncatedFrame, At,
             "the last frame is cut: " + std::to_string(frame.Length) + " of its " + std::to_string(declared) + " bytes");
    frame.Crc = CheckFrameCrc(header, bytes);
    if (frame.Crc && frame.Crc->Stored != frame.Crc->Computed)
      Report(Issue::CrcMismatch, At,
             "frame " + std::to_string(frame.Index) + ": the stored CRC is " + Hex16(frame.Crc->Stored) +
                 ", its bytes give " + Hex16(frame.Crc->Computed));
    // This has to come before the reservoir and the totals: a first frame with an encoder header
    // carries no audio and is left out of both, though it still counts in Frames.
    if (frame.Index == 0) ReadEncoder(header, bytes, frame);
    const bool audio = frame.Encoder == nullptr;
    if (header.Layer == 3) TakeReservoir(header, bytes, frame, audio);
    if (audio) Count(header, frame.Length);
    ++Summary.Frames;
    if (frame.Index == 0) FirstLength = frame.Length;
    // An ID3v1 block is in place at the end of the audio, so it becomes an issue only here, once a
    // frame has followed it. The issue carries the block's offset, not the frame's.
    if (PendingId3v1) {
      Report(Issue::AudioAfterId3v1, *PendingId3v1, "audio frames follow the ID3v1 block at offset " + std::to_string(*PendingId3v1));
      PendingId3v1.reset();
    }
    At += frame.Length;
    Visitor.OnFrame(frame);
  }

  void ReadEncoder(const FrameHeader& header, std::span<const std::uint8_t> bytes, WalkedFrame& frame) {
    Summary.Encoder = ReadEncoderHeader(header, bytes);
    if (!Summary.Encoder) return;
    // Points into this walker's Summary, which is moved out when the walk ends, so a visitor must
    // copy what it wants to keep.
    frame.Encoder = &*Summary.Encoder;
    if (const std::optional<LameTag>& lame = Summary.Encoder->Lame; lame && lame->TagCrc != lame->ComputedTagCrc)
      Report(Issue::LameCrcMismatch, At,
             "the LAME tag's CRC is " + Hex16(lame->TagCrc) + ", its bytes give " + Hex16(lame->ComputedTagCrc));
  }

  void TakeReservoir(const FrameHeader& header, std::span<const std::uint8_t> bytes, WalkedFrame& frame, bool audio) {
    const std::size_t side = 4 + (header.Protected ? 2 : 0);
    const std::size_t sideLength = static_cast<std::size_t>(SideInfoLength(header));
    // A frame cut this short keeps MainDataBegin at -1 and adds nothing to Held.
    if (bytes.size() < side + 2) return;
    // The field has 9 bits in MPEG-1 and 8 in the others: bytes 0x80 0x80 give 257 in MPEG-1 and
    // 128 otherwise.
    frame.MainDataBegin = header.Version == MpegVersion::Mpeg1 ? (bytes[side] << 1 | bytes[side + 1] >> 7) : bytes[side];
    frame.ReservoirHeld = Held;
    if (!audio) return;
    // Compared before this frame's own bytes are added, since a frame can only reach back into
    // those before it.
    if (static_cast<std::uint32_t>(frame.MainDataBegin) > Held)
      Report(Issue::ReservoirFault, At,
             "frame " + std::to_string(frame.Index) + " takes " + std::to_string(frame.MainDataBegin) +
                 " bytes from the reservoir; the frames before it hold " + std::to_string(Held));
    // An unprotected frame of 417 bytes with 32 bytes of side info adds 417 - 4 - 32 = 381. A
    // frame cut inside its side info adds 0 rather than wrapping around.
    const std::size_t mainData = bytes.size() > side + sideLength ? bytes.size() - side - sideLength : 0;
    Held = static_cast<std::uint32_t>(std::min<std::uint64_t>(Held + mainData, kReservoirCount));
  }

  void Count(const FrameHeader& header, std::uint32_t length) {
    const int samples = SamplesPerFrame(header);
    Summary.Samples += static_cast<std::uint64_t>(samples);
    // Added frame by frame because the sample rate may differ after a stream change.
    Summary.Seconds += static_cast<double>(samples) / header.SampleRate;
    Summary.AudioBytes += length;
    if (Summary.MinBitrate == 0 || header.Bitrate < Summary.MinBitrate) Summary.MinBitrate = header.Bitrate;
    Summary.MaxBitrate = std::max(Summary.MaxBitrate, header.Bitrate);
  }

  // Bytes where a frame should be: a tag inside the audio, or junk up to where sync returns.
  void TakeGap() {
    if (const std::uint64_t tag = Id3v2LengthAt(At); tag > 0) {
      Visitor.OnGap({GapKind::Id3v2Tag, At, tag});
      Report(Issue::TagInAudio, At, "an ID3v2 tag of " + std::to_string(tag) + " bytes inside the audio");
      At += tag;
      return;
    }
    if (Id3v1At(At)) {
      Visitor.OnGap({GapKind::Id3v1Block, At, 128});
      PendingId3v1 = At;
      At += 128;
      return;
    }
    const std::uint64_t lost = At;
    // Starting one byte on makes each gap at least one byte long, so the walk moves forward even
    // when nothing is found.
    std::uint64_t found = At + 1;
    while (found < End && !ResumesAt(found)) ++found;
    Visitor.OnGap({GapKind::Junk, lost, found - lost});
    Report(Issue::SyncLost, lost,
           found < End ? "sync lost at offset " + std::to_string(lost) + ", regained at " + std::to_string(found)
                       : "sync lost at offset " + std::to_string(lost) + " and not regained before the audio ends");
    Report(Issue::Junk, lost, std::to_string(found - lost) + " bytes of junk between frames");
    At = found;
  }

  bool ResumesAt(std::uint64_t offset) {
    const std::uint8_t b = File[static_cast<std::size_t>(offset)];
    if (b == 0xFF) {
      const std::optional<FrameHeader> header = HeaderAt(offset);
      // Stricter than Walk(), which takes a matching header right after a frame as it stands:
      // within junk, a chance header must also lead to another one or to the end of the audio.
      return header && (!Reference || SameStream(*header, *Reference) || CanChangeTo(*header)) &&
             ConfirmedBy(offset, *header);
    }
    if (b == 'I') return Id3v2LengthAt(offset) > 0;
    if (b == 'T') return Id3v1At(offset);
    return false;
  }

  void Finish() {
    if (!Summary.Encoder) return;
    // The encoder's count leaves out its own frame: a count of 1000 agrees with 1001 walked
    // frames.
    if (const std::optional<std::uint32_t> counted = Summary.Encoder->Frames; counted && *counted != Summary.Frames - 1)
      Report(Issue::XingCountMismatch, Summary.FirstOffset,
             "the " + Summary.Encoder->Name + " header counts " + std::to_string(*counted) + " frames; the walk finds " +
                 std::to_string(Summary.Frames - 1) + " after it");
    const std::optional<LameTag>& lame = Summary.Encoder->Lame;
    if (!lame || lame->MusicLength == 0) return;
    const std::uint64_t firstEnd = Summary.FirstOffset + FirstLength;
    // MusicLength is counted from the start of the first frame, but the CRC covers only what
    // follows that frame. With FirstOffset 1000, FirstLength 417 and MusicLength 5000, it runs
    // over [1417, 6000), or up to End if that comes sooner.
    const std::uint64_t musicEnd = std::min(End, Summary.FirstOffset + lame->MusicLength);
    if (musicEnd <= firstEnd) return;
    Summary.ComputedMusicCrc =
        LameCrc(File.subspan(static_cast<std::size_t>(firstEnd), static_cast<std::size_t>(musicEnd - firstEnd)));
    if (*Summary.ComputedMusicCrc != lame->MusicCrc)
      Report(Issue::MusicCrcMismatch, Summary.FirstOffset,
             "the LAME tag's music CRC is " + Hex16(lame->MusicCrc) + ", the music gives " + Hex16(*Summary.ComputedMusicCrc));
  }

  std::span<const std::uint8_t> File;
  std::uint64_t End;
  std::uint64_t At;
  AudioVisitor& Visitor;
  AudioSummary Summary;
  std::optional<FrameHeader> Reference;
  std::uint32_t FreeLength = 0;
  std::uint32_t Held = 0;
  std::uint32_t FirstLength = 0;
  std::optional<std::uint64_t> PendingId3v1;
};

}  // namespace

std::string_view IssueName(Issue issue) {
  // Indexed by the value of Issue, so the words must stay in the order of the enum; a missing word
  // would leave an empty name at the end.
  static constexpr std::string_view kNames[kIssueCount] = {
      "crc-mismatch",  "sync-lost",          "junk",           "truncated-frame", "xing-count-mismatch", "lame-crc-mismatch",
      "music-crc-mismatch", "reservoir-fault", "stream-change", "audio-after-id3v1", "tag-in-audio"};
  return kNames[static_cast<std::size_t>(issue)];
}

AudioSummary WalkAudio(std::span<const std::uint8_t> file, std::uint64_t begin, std::uint64_t end, AudioVisitor& visitor) {
  return Walker(file, begin, end, visitor).Walk();
}

}  // namespace mpegaudio
