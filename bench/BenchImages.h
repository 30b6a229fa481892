// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

using Bytes = std::vector<std::uint8_t>;

// An hour of MPEG-1 Layer III at 320 kbit/s (144 MB, 137,812 frames, their data random)
// behind an Info frame whose LAME tag's music CRC covers all of them; no tags.
Bytes HourOfAudioImage();

// image followed by about five seconds of MPEG audio, so that every player library reads it.
Bytes WithAudio(Bytes image);

// A typical song: 15 text frames in all four encodings, COMM, USLT and a 100 KB APIC.
Bytes TypicalSongImage();

// 100,000 small frames (texts, comments, private data, ratings, URLs, a few unknown IDs).
Bytes ManyFramesImage();

// One APIC frame whose body is 16 MiB.
Bytes LargePictureImage();
// The 16 MiB picture of LargePictureImage compressed in its frame, as ID3v2.3 allows.
Bytes CompressedPictureImage();

// The index-th song of a listing corpus: 15 to 20 frames and a 30 to 100 KB picture, all
// chosen from the index, so every run lists the same files.
Bytes CorpusSongImage(std::size_t index);

// The index-th song of a library of many: title, artist, album, track and a 2 KB picture,
// about 7 KB in all with the audio and ID3v1. The picture's bytes are no image a decoder
// reads, and every tenth song repeats its title frame: two kinds of warning for the
// library's report to count.
Bytes LibrarySongImage(std::size_t index);

}  // namespace bench
