// SPDX-License-Identifier: MIT
#include "FrameNames.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace taglayout {
namespace {

// The frames of ID3v2.2, the chapter frames, and the frames that other writers commonly add
// to ID3v2.3 and 2.4, sorted by ID.
constexpr std::pair<std::string_view, std::string_view> kNames[] = {
    {"BUF", "Recommended buffer size"},
    {"CHAP", "Chapter"},
    {"CNT", "Play counter"},
    {"COM", "Comments"},
    {"CRA", "Audio encryption"},
    {"CRM", "Encrypted meta frame"},
    {"CTOC", "Table of contents"},
    {"EQU", "Equalization"},
    {"ETC", "Event timing codes"},
    {"GEO", "General encapsulated object"},
    {"GRP1", "Grouping"},
    {"IPL", "Involved people list"},
    {"LNK", "Linked information"},
    {"MCI", "Music CD Identifier"},
    {"MLL", "MPEG location lookup table"},
    {"MVIN", "Movement number"},
    {"MVNM", "Movement name"},
    {"PCST", "Podcast"},
    {"PIC", "Attached picture"},
    {"POP", "Popularimeter"},
    {"REV", "Reverb"},
    {"RVA", "Relative volume adjustment"},
    {"SLT", "Synchronized lyric/text"},
    {"STC", "Synced tempo codes"},
    {"TAL", "Album/Movie/Show title"},
    {"TBP", "BPM (Beats Per Minute)"},
    {"TCM", "Composer"},
    {"TCMP", "Part of a compilation"},
    {"TCO", "Content type"},
    {"TCR", "Copyright message"},
    {"TDA", "Date"},
    {"TDES", "Podcast description"},
    {"TDY", "Playlist delay"},
    {"TEN", "Encoded by"},
    {"TFT", "File type"},
    {"TGID", "Podcast identifier"},
    {"TIM", "Time"},
    {"TKE", "Initial key"},
    {"TKWD", "Podcast keywords"},
    {"TLA", "Language(s)"},
    {"TLE", "Length"},
    {"TMT", "Media type"},
    {"TOA", "Original artist(s)/performer(s)"},
    {"TOF", "Original filename"},
    {"TOL", "Original Lyricist(s)/text writer(s)"},
    {"TOR", "Original release year"},
    {"TOT", "Original album/Movie/Show title"},
    {"TP1", "Lead artist(s)/Lead performer(s)/Soloist(s)/Performing group"},
    {"TP2", "Band/Orchestra/Accompaniment"},
    {"TP3", "Conductor/Performer refinement"},
    {"TP4", "Interpreted, remixed, or otherwise modified by"},
    {"TPA", "Part of a set"},
    {"TPB", "Publisher"},
    {"TRC", "ISRC (International Standard Recording Code)"},
    {"TRD", "Recording dates"},
    {"TRK", "Track number/Position in set"},
    {"TSI", "Size"},
    {"TSO2", "Album artist sort order"},
    {"TSOC", "Composer sort order"},
    {"TSS", "Software/hardware and settings used for encoding"},
    {"TT1", "Content group description"},
    {"TT2", "Title/Songname/Content description"},
    {"TT3", "Subtitle/Description refinement"},
    {"TXT", "Lyricist/text writer"},
    {"TXX", "User defined text information frame"},
    {"TYE", "Year"},
    {"UFI", "Unique file identifier"},
    {"ULT", "Unsychronized lyric/text transcription"},
    {"WAF", "Official audio file webpage"},
    {"WAR", "Official artist/performer webpage"},
    {"WAS", "Official audio source webpage"},
    {"WCM", "Commercial information"},
    {"WCP", "Copyright/Legal information"},
    {"WFED", "Podcast feed"},
    {"WPB", "Publishers official webpage"},
    {"WXX", "User defined URL link frame"},
};

}  // namespace

// Looks the ID up by binary search, matching it whole and by exact case. TagWalker::Frame asks
// here when the declared list gave no name or its unknown-ID text, and for every ID3v2.2 frame, as
// it does not consult that list for them. An empty result leaves the name it already had. The view
// returned points at a string literal, so it stays valid for the whole run and the caller need not
// copy it.
std::string_view DocumentFrameName(std::string_view id) {
  // The search relies on kNames being in plain byte order: digits come before letters, and a
  // shorter ID before a longer one that begins with it, so TCM, TCMP, TCO and TP4, TPA. An entry
  // added out of order can make itself or its neighbours impossible to find, with no error at
  // build or run time.
  const auto found = std::lower_bound(std::begin(kNames), std::end(kNames), id,
                                      [](const auto& entry, std::string_view key) { return entry.first < key; });
  // The search yields the first entry not less than the ID, which need not be equal to it: TIT2
  // lands on TKE and gives an empty view. An ID past WXX lands on the end, so that test must come
  // before the entry is read.
  return found != std::end(kNames) && found->first == id ? found->second : std::string_view();
}

}  // namespace taglayout
