// SPDX-License-Identifier: MIT
#include "FrameFamilies.h"

#include <array>
#include <cstddef>

namespace taglayout {
namespace {

// The fields of each family, in the order of the documents.
constexpr FieldRule kText[] = {{Part::Encoding, "encoding"}, {Part::Values, "text"}};
// The 0 and Show::Hex repeat the defaults of FieldRule; they stand here to reach the role after
// them.
constexpr FieldRule kUserText[] = {
    {Part::Encoding, "encoding"}, {Part::Text, "description", 0, Show::Hex, kDescriptor}, {Part::UserValues, "value"}};
constexpr FieldRule kPeople[] = {{Part::Encoding, "encoding"}, {Part::Pairs, "involvement"}};
// No encoding byte comes first: the URL starts at the body's first byte and is ISO-8859-1.
constexpr FieldRule kUrl[] = {{Part::FinalLatin1, "URL", 0, Show::Hex, kValue}};
// The encoding byte governs the description alone; the URL after it is ISO-8859-1 whatever that
// byte says.
constexpr FieldRule kUserUrl[] = {{Part::Encoding, "encoding"},
                                  {Part::Text, "description", 0, Show::Hex, kDescriptor},
                                  {Part::FinalLatin1, "URL", 0, Show::Hex, kValue}};
// Language and description together tell comments apart, so two with one description but the
// languages "eng" and "deu" differ. The language is three bytes without a terminator.
constexpr FieldRule kComment[] = {{Part::Encoding, "encoding"},
                                  {Part::Fixed, "language", 3, Show::Latin1, kDescriptor},
                                  {Part::Text, "description", 0, Show::Hex, kDescriptor},
                                  {Part::FinalText, "text", 0, Show::Hex, kValue}};
// What stands before Repeat is read once; each entry after it is a syllable with its terminator
// and then a four-byte time stamp. The entries have no role, so the description also serves as the
// value.
constexpr FieldRule kSyncedLyrics[] = {{Part::Encoding, "encoding"},
                                       {Part::Fixed, "language", 3, Show::Latin1, kDescriptor},
                                       {Part::Fixed, "time stamp format", 1, Show::TimestampFormat},
                                       {Part::Fixed, "content type", 1, Show::ContentType},
                                       {Part::Text, "description", 0, Show::Hex, kBoth},
                                       {Part::Repeat, ""},
                                       {Part::Text, "syllable"},
                                       {Part::Fixed, "time stamp", 4, Show::Number}};
// The picture type is part of the value and not a descriptor: two pictures that differ in type
// alone have the same descriptor. Image runs to the end, so it has to be the last field.
constexpr FieldRule kPicture[] = {{Part::Encoding, "encoding"},
                                  {Part::Latin1, "MIME type", 0, Show::Hex, kValue},
                                  {Part::Fixed, "picture type", 1, Show::PictureType, kValue},
                                  {Part::Text, "description", 0, Show::Hex, kDescriptor},
                                  {Part::Image, "image", 0, Show::Hex, kValue}};
// Unlike the MIME type of kPicture, the image format is three bytes with no terminator; reading it
// as Latin1 would run on into the picture type and beyond.
constexpr FieldRule kOldPicture[] = {{Part::Encoding, "encoding"},
                                     {Part::Fixed, "image format", 3, Show::Latin1, kValue},
                                     {Part::Fixed, "picture type", 1, Show::PictureType, kValue},
                                     {Part::Text, "description", 0, Show::Hex, kDescriptor},
                                     {Part::Image, "image", 0, Show::Hex, kValue}};
// Three terminated texts come before the object, and only the last two follow the encoding byte;
// the MIME type is ISO-8859-1.
constexpr FieldRule kObject[] = {{Part::Encoding, "encoding"},
                                 {Part::Latin1, "MIME type", 0, Show::Hex, kValue},
                                 {Part::Text, "file name", 0, Show::Hex, kValue},
                                 {Part::Text, "description", 0, Show::Hex, kDescriptor},
                                 {Part::Rest, "object"}};
// The owner is both value and descriptor, since the identifier has no role of its own.
constexpr FieldRule kUniqueID[] = {{Part::Latin1, "owner", 0, Show::Hex, kBoth}, {Part::Rest, "identifier", 0, Show::TextOrHex}};
constexpr FieldRule kPrivate[] = {{Part::Latin1, "owner", 0, Show::Hex, kBoth}, {Part::Rest, "data"}};
// Rest and not Fixed, because the counter may take more than four bytes.
constexpr FieldRule kCounter[] = {{Part::Rest, "counter", 0, Show::Counter, kValue}};
// A body that ends right after the rating is complete: the counter is optional.
constexpr FieldRule kPopularimeter[] = {{Part::Latin1, "email", 0, Show::Hex, kDescriptor},
                                        {Part::Fixed, "rating", 1, Show::Number, kValue},
                                        {Part::Rest, "counter", 0, Show::Counter, kNoRole, true}};
constexpr FieldRule kCdIdentifier[] = {{Part::Rest, "CD table of contents"}};
// Each event takes 1 + 4 = 5 bytes after the single format byte, so a body of 11 bytes holds two
// events.
constexpr FieldRule kEventTiming[] = {{Part::Fixed, "time stamp format", 1, Show::TimestampFormat},
                                      {Part::Repeat, ""},
                                      {Part::Fixed, "event type", 1, Show::Number},
                                      {Part::Fixed, "time stamp", 4, Show::Number}};
// The fixed fields take 2 + 3 + 3 + 1 + 1 = 10 bytes. The deviations are packed by the two bit
// widths before them, not in whole bytes, so they stay one field.
constexpr FieldRule kLocationTable[] = {{Part::Fixed, "frames between reference", 2, Show::Number},
                                        {Part::Fixed, "bytes between reference", 3, Show::Number},
                                        {Part::Fixed, "milliseconds between reference", 3, Show::Number},
                                        {Part::Fixed, "bits for bytes deviation", 1, Show::Number},
                                        {Part::Fixed, "bits for milliseconds deviation", 1, Show::Number},
                                        {Part::Rest, "deviations", 0, Show::Hex, kNoRole, true}};
constexpr FieldRule kTempoCodes[] = {{Part::Fixed, "time stamp format", 1, Show::TimestampFormat}, {Part::Rest, "tempo data"}};
// Peak takes its length from the field right before it, so nothing may come between the two. With
// 16 bits the peak is 2 bytes and the whole entry 1 + 2 + 1 + 2 = 6; with 0 bits it is empty and
// the entry takes 4.
constexpr FieldRule kVolume2[] = {{Part::Latin1, "identification", 0, Show::Hex, kBoth},
                                  {Part::Repeat, ""},
                                  {Part::Fixed, "channel", 1, Show::Channel},
                                  {Part::Fixed, "volume adjustment", 2, Show::VolumeDb},
                                  {Part::Fixed, "bits representing peak", 1, Show::Number},
                                  {Part::Peak, "peak volume"}};
constexpr FieldRule kVolume[] = {{Part::Fixed, "increment or decrement", 1, Show::Hex},
                                 {Part::Fixed, "bits used for volume", 1, Show::Number},
                                 {Part::Rest, "adjustments"}};
// The identification comes second here, after the interpolation byte, where kVolume2 has it first.
// Each point after Repeat takes 2 + 2 = 4 bytes.
constexpr FieldRule kEqualisation2[] = {{Part::Fixed, "interpolation method", 1, Show::Interpolation},
                                        {Part::Latin1, "identification", 0, Show::Hex, kBoth},
                                        {Part::Repeat, ""},
                                        {Part::Fixed, "frequency", 2, Show::Number},
                                        {Part::Fixed, "volume adjustment", 2, Show::VolumeDb}};
constexpr FieldRule kEqualisation[] = {{Part::Fixed, "adjustment bits", 1, Show::Number}, {Part::Rest, "adjustments"}};
// Every field has a fixed length: two of 2 bytes and eight of 1 make a body of 12 bytes.
constexpr FieldRule kReverb[] = {{Part::Fixed, "reverb left (ms)", 2, Show::Number},
                                 {Part::Fixed, "reverb right (ms)", 2, Show::Number},
                                 {Part::Fixed, "reverb bounces, left", 1, Show::Number},
                                 {Part::Fixed, "reverb bounces, right", 1, Show::Number},
                                 {Part::Fixed, "feedback, left to left", 1, Show::Number},
                                 {Part::Fixed, "feedback, left to right", 1, Show::Number},
                                 {Part::Fixed, "feedback, right to right", 1, Show::Number},
                                 {Part::Fixed, "feedback, right to left", 1, Show::Number},
                                 {Part::Fixed, "premix left to right", 1, Show::Number},
                                 {Part::Fixed, "premix right to left", 1, Show::Number}};
// The body is 3 + 1 + 4 = 8 bytes, or 4 when it leaves out the offset.
constexpr FieldRule kBuffer[] = {{Part::Fixed, "buffer size", 3, Show::Number, kValue},
                                 {Part::Fixed, "embedded info flag", 1, Show::Number},
                                 {Part::Fixed, "offset to next tag", 4, Show::Number, kNoRole, true}};
constexpr FieldRule kAudioEncryption[] = {{Part::Latin1, "owner", 0, Show::Hex, kBoth},
                                          {Part::Fixed, "preview start", 2, Show::Number},
                                          {Part::Fixed, "preview length", 2, Show::Number},
                                          {Part::Rest, "encryption info", 0, Show::Hex, kNoRole, true}};
constexpr FieldRule kEncryptedMeta[] = {{Part::Latin1, "owner", 0, Show::Hex, kBoth},
                                        {Part::Latin1, "content", 0, Show::Hex, kValue},
                                        {Part::Rest, "encrypted data"}};
// Differs from kLink in the identifier's length alone: three bytes here, four there. With the
// wrong one, the URL would start a byte off.
constexpr FieldRule kLink22[] = {{Part::Fixed, "frame identifier", 3, Show::Latin1, kBoth},
                                 {Part::Latin1, "URL", 0, Show::Hex, kBoth},
                                 {Part::FinalLatin1, "additional data"}};
constexpr FieldRule kLink[] = {{Part::Fixed, "frame identifier", 4, Show::Latin1, kBoth},
                               {Part::Latin1, "URL", 0, Show::Hex, kBoth},
                               {Part::FinalLatin1, "additional data"}};
constexpr FieldRule kPosition[] = {{Part::Fixed, "time stamp format", 1, Show::TimestampFormat},
                                   {Part::Rest, "position", 0, Show::Counter, kValue}};
// With no description field, the language alone tells these frames apart.
constexpr FieldRule kTermsOfUse[] = {{Part::Encoding, "encoding"},
                                     {Part::Fixed, "language", 3, Show::Latin1, kDescriptor},
                                     {Part::FinalText, "text", 0, Show::Hex, kValue}};
// Only the seller follows the encoding byte. The date is eight bytes with no terminator, so the
// seller starts right after them.
constexpr FieldRule kOwnership[] = {{Part::Encoding, "encoding"},
                                    {Part::Latin1, "price paid", 0, Show::Hex, kValue},
                                    {Part::Fixed, "date of purchase", 8, Show::Date, kValue},
                                    {Part::FinalText, "seller", 0, Show::Hex, kValue}};
// The encoding byte comes first but is not used until the seller and the description. The body may
// end after the description, or after the picture's MIME type: both optional fields stand at the
// end, where leaving them out shifts no other field.
constexpr FieldRule kCommercial[] = {{Part::Encoding, "encoding"},
                                     {Part::Latin1, "price", 0, Show::Hex, kBoth},
                                     {Part::Fixed, "valid until", 8, Show::Date},
                                     {Part::Latin1, "contact URL"},
                                     {Part::Fixed, "received as", 1, Show::ReceivedAs},
                                     {Part::Text, "seller", 0, Show::Hex, kBoth},
                                     {Part::Text, "description", 0, Show::Hex, kBoth},
                                     {Part::Latin1, "picture MIME type", 0, Show::Hex, kNoRole, true},
                                     {Part::Rest, "seller logo", 0, Show::Hex, kNoRole, true}};
// The symbol, not the owner, is the descriptor: two frames that give one symbol to different
// owners share a descriptor and differ in value. kGroupID works the same way.
constexpr FieldRule kEncryptionMethod[] = {{Part::Latin1, "owner", 0, Show::Hex, kValue},
                                           {Part::Fixed, "method symbol", 1, Show::Number, kDescriptor},
                                           {Part::Rest, "encryption data", 0, Show::Hex, kNoRole, true}};
constexpr FieldRule kGroupID[] = {{Part::Latin1, "owner", 0, Show::Hex, kValue},
                                  {Part::Fixed, "group symbol", 1, Show::Number, kDescriptor},
                                  {Part::Rest, "group data", 0, Show::Hex, kNoRole, true}};
constexpr FieldRule kSignature[] = {{Part::Fixed, "group symbol", 1, Show::Number, kDescriptor}, {Part::Rest, "signature"}};
constexpr FieldRule kSeek[] = {{Part::Fixed, "offset to next tag", 4, Show::Number, kValue}};
// The fixed fields take 4 + 4 + 2 + 1 = 11 bytes, and the fractions are whatever follows.
constexpr FieldRule kSeekIndex[] = {{Part::Fixed, "indexed data start", 4, Show::Number},
                                    {Part::Fixed, "indexed data length", 4, Show::Number},
                                    {Part::Fixed, "index points", 2, Show::Number, kValue},
                                    {Part::Fixed, "bits per index point", 1, Show::Number},
                                    {Part::Rest, "fractions", 0, Show::Hex, kNoRole, true}};
// The four numbers take 16 bytes after the element ID's terminator; what is left of the body is
// embedded frames.
constexpr FieldRule kChapter[] = {{Part::Latin1, "element ID", 0, Show::Hex, kBoth},
                                  {Part::Fixed, "start time (ms)", 4, Show::Number},
                                  {Part::Fixed, "end time (ms)", 4, Show::Number},
                                  {Part::Fixed, "start offset", 4, Show::Number},
                                  {Part::Fixed, "end offset", 4, Show::Number},
                                  {Part::Frames, "embedded frames"}};
// Counted reads its number from the field right before it, so the entry count must stay there. A
// count of 3 means three terminated IDs, and the embedded frames start after the third.
constexpr FieldRule kTableOfContents[] = {{Part::Latin1, "element ID", 0, Show::Hex, kBoth},
                                          {Part::Fixed, "flags", 1, Show::FrameFlags},
                                          {Part::Fixed, "entry count", 1, Show::Number},
                                          {Part::Counted, "child element ID"},
                                          {Part::Frames, "embedded frames"}};

// Exactly one space goes between IDs: FamiliesByID splits at each one, and a second space would
// make an empty ID, whose key 0 marks a free slot. An ID that starts with T or W needs a row only
// when its fields differ from kText or kUrl.
constexpr Family kFamilies[] = {
    {"TXX TXXX", kUserText},
    {"IPL IPLS TIPL TMCL", kPeople},
    {"WXX WXXX", kUserUrl},
    {"COM COMM ULT USLT", kComment},
    {"SLT SYLT", kSyncedLyrics},
    {"APIC", kPicture},
    {"PIC", kOldPicture},
    {"GEO GEOB", kObject},
    {"UFI UFID", kUniqueID},
    {"PRIV", kPrivate},
    {"CNT PCNT", kCounter},
    {"POP POPM", kPopularimeter},
    {"MCI MCDI", kCdIdentifier},
    {"ETC ETCO", kEventTiming},
    {"MLL MLLT", kLocationTable},
    {"STC SYTC", kTempoCodes},
    {"RVA2", kVolume2},
    {"RVA RVAD", kVolume},
    {"EQU2", kEqualisation2},
    {"EQU EQUA", kEqualisation},
    {"REV RVRB", kReverb},
    {"BUF RBUF", kBuffer},
    {"CRA AENC", kAudioEncryption},
    {"CRM", kEncryptedMeta},
    {"LNK", kLink22},
    {"LINK", kLink},
    {"POSS", kPosition},
    {"USER", kTermsOfUse},
    {"OWNE", kOwnership},
    {"COMR", kCommercial},
    {"ENCR", kEncryptionMethod},
    {"GRID", kGroupID},
    {"SIGN", kSignature},
    {"SEEK", kSeek},
    {"ASPI", kSeekIndex},
    {"CHAP", kChapter},
    {"CTOC", kTableOfContents},
};

// Every other ID that starts with T or W is a text or URL frame.
constexpr Family kTextFamily{"T", kText};
constexpr Family kUrlFamily{"W", kUrl};

// Packs the characters with the first one highest: "TXX" gives 0x545858 and "TXXX" 0x54585858, so
// an ID of three letters never equals one of four. A fifth character would push the first out. The
// cast keeps a char above 0x7F from being sign-extended over the ones before it.
std::uint32_t IDKey(std::string_view id) {
  std::uint32_t key = 0;
  for (const char c : id) key = (key << 8) | static_cast<std::uint8_t>(c);
  return key;
}

// The families by ID in an open-addressed table, built once: a tag of 100,000 frames looks
// each one up, and a hashed map took a twentieth of its layout.
struct Slot {
  // 0 marks a free slot, where a search ends.
  std::uint32_t Key = 0;
  // Points into kFamilies, which lasts as long as the program.
  const Family* Of = nullptr;
};
// Tied to the shift in SlotOf, which leaves 8 bits, 0 to 255: change both together. Free slots
// must remain, or the search for an absent ID would not end.
constexpr std::size_t kSlots = 256;  // more than twice the IDs of the table

// The product wraps at 32 bits, and its top byte depends on every character of the key; its low
// byte would depend on the last character alone.
std::size_t SlotOf(std::uint32_t key) { return (key * 2654435761u) >> 24; }

const std::array<Slot, kSlots>& FamiliesByID() {
  // Built on the first call; the language makes other threads wait until it is done, and later
  // calls get the same table.
  static const auto slots = [] {
    std::array<Slot, kSlots> table{};
    for (const Family& family : kFamilies) {
      std::string_view ids = family.IDs;
      while (!ids.empty()) {
        // For "IPL IPLS TIPL TMCL" this is 3: "IPL" is taken and the rest starts at 4. At the last
        // ID it is npos, so substr takes all that is left and the loop ends.
        const std::size_t space = ids.find(' ');
        const std::uint32_t key = IDKey(ids.substr(0, space));
        // A taken slot sends the key on to the next one, from 255 back to 0. FamilyOf must step
        // the same way to find it.
        std::size_t at = SlotOf(key);
        while (table[at].Key != 0) at = (at + 1) % kSlots;
        table[at] = {key, &family};
        ids = space == std::string_view::npos ? std::string_view() : ids.substr(space + 1);
      }
    }
    return table;
  }();
  return slots;
}

}  // namespace

// Looks in the table first, then goes by the first letter: "TXXX" gives kUserText, "TIT2" is not
// in the table and gives kText, and "XYZ" gives nullptr. The size test makes the key fit 32 bits
// and id[0] valid.
const Family* FamilyOf(std::string_view id) {
  if (id.size() < 3 || id.size() > 4) return nullptr;
  const auto& slots = FamiliesByID();
  const std::uint32_t key = IDKey(id);
  // The first free slot proves the ID absent, since an insertion would have used it. An ID of zero
  // bytes has key 0 and matches nothing, as the loop stops before comparing it.
  for (std::size_t at = SlotOf(key); slots[at].Key != 0; at = (at + 1) % kSlots)
    if (slots[at].Key == key) return slots[at].Of;
  // Has to come after the search, or TXXX, TIPL and TMCL would be read as plain text frames.
  if (id[0] == 'T') return &kTextFamily;
  if (id[0] == 'W') return &kUrlFamily;
  return nullptr;
}

}  // namespace taglayout
