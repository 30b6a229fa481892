#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "InputFile.h"
#include "TagRecord.h"

namespace tagread {

inline constexpr std::size_t kBodyWindowSize = 1044;
inline constexpr std::size_t kMaxWindowLength = 1023;
inline constexpr std::uint64_t kMinFileSize = 512;
inline constexpr std::size_t kMaxDeclaredIDText = 7999;
inline constexpr std::size_t kMaxDeclaredName = 255;
inline constexpr const char* kDeclaredIDListName = "DeclaredIDList.txt";

using BodyWindow = std::array<std::uint8_t, kBodyWindowSize>;

// "DeclaredIDList.txt" beside the running executable.
std::string DefaultDeclaredIDListPath();

// Reads one file's ID3v1 fields and ID3v2 frames into records. Make one per load.
class TagReader {
 public:
  explicit TagReader(std::string declaredIDListPath = DefaultDeclaredIDListPath(),
                     InputFileOpener opener = OpenInputFile);
  virtual ~TagReader() = default;

  // Appends the file's records to records and returns a status of ReadStatus.h.
  // File faults raise std::system_error, exhausted memory std::bad_alloc; the records
  // appended until then stay.
  int ReadTags(const std::string& path, RecordList& records);

  // 0 when the list was loaded, -1 when its file cannot be opened (the text stays).
  int LoadDeclaredIDList();

  // Appends the declared name of the four-character id, or "(Unknown ID)", to target.
  void AppendDeclaredName(std::string_view id, std::string& target) const;

  // Sets record.Encoding and record.Attribute from the first windowLength (0 to 1023)
  // bytes of the window. Rewrites the window up to index windowLength + 1.
  static void DecodeFrameValue(std::string_view id, BodyWindow& window, std::size_t windowLength,
                               TagRecord& record);

  // What the list file's text mode delivers: at most 7999 characters, CR LF as LF.
  const std::string& DeclaredIDText() const { return Text; }

 private:
  void IndexDeclaredIDText();
  std::size_t FindSlot(std::uint32_t key) const;
  // What AppendDeclaredName appends, so that a caller can size its text first.
  std::string_view DeclaredName(std::string_view id) const;

  std::string ListPath;
  InputFileOpener Opener;
  std::string Text;
  // The first line of each ID, found by open addressing; the same answers as scanning Text
  // line by line. Each slot names a run of Names; a Key of 0 marks a free slot, since an ID
  // never holds a NUL.
  struct NameSlot {
    std::uint32_t Key = 0;
    std::uint32_t Offset = 0;
    std::uint32_t Length = 0;
  };
  std::vector<NameSlot> NameSlots;
  std::string Names;
};

// 0 when all of buffer arrived, 1 when bytes were still outstanding after 100 reads.
int ReadBlock(InputFile& file, std::span<std::uint8_t> buffer);

}  // namespace tagread
