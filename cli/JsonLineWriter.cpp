// SPDX-License-Identifier: MIT
#include "JsonLineWriter.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "EscapedValue.h"
#include "FrameValueView.h"
#include "JsonLines.h"

namespace cli {
namespace {

constexpr std::string_view kFirstRecord = "{\"TagName\":\"";
constexpr std::string_view kNextRecord = ",{\"TagName\":\"";
constexpr std::string_view kTagID = "\",\"TagID\":\"";
constexpr std::string_view kSize = "\",\"Size\":\"";
constexpr std::string_view kEncoding = "\",\"Encoding\":\"";
constexpr std::string_view kAttribute = "\",\"Attribute\":\"";
constexpr std::string_view kData = "\",\"Data\":\"";
constexpr std::string_view kRecordEnd = "\"}";
constexpr std::size_t kMemberNames = kNextRecord.size() + kTagID.size() + kSize.size() + kEncoding.size() +
                                     kAttribute.size() + kData.size() + kRecordEnd.size();
// A body's base64 goes out in pieces of this many bytes' worth, a multiple of three, so
// that the line never holds a long body's whole base64 and its storage stays small enough
// to be used again.
constexpr std::size_t kDataPiece = 12 * 1024;

char* Put(std::string_view text, char* p) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

}  // namespace

void JsonLineWriter::Begin(std::string_view path, std::string& out, std::string_view codePage, const TextSpill& spill,
                           tagread::CodePage page) {
  Path = path;
  CodePageLabel = codePage;
  ByteText.SetPage(page);
  Out = &out;
  Spill = spill;
  Held.clear();
  Count = 0;
  HeadWritten = false;
}

void JsonLineWriter::WriteHead(int status) {
  std::string& out = *Out;
  out += '{';
  AppendPathMembers(Path, out);
  out += ",\"status\":";
  char digits[12];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, status).ptr);
  if (!CodePageLabel.empty()) {
    out += ",\"charset\":\"";
    const std::size_t start = out.size();
    out.resize(start + JsonEscapedRoom(CodePageLabel.size()));
    out.resize(static_cast<std::size_t>(PutJsonEscaped(CodePageLabel, out.data() + start) - out.data()));
    out += '"';
  }
  out += ",\"records\":[";
  out += Held;
  HeadWritten = true;
}

// A record is made in storage of its own that is never cleared, as its room is six times
// its text's bytes, and then appended whole.
char* JsonLineWriter::StartRecord(std::size_t room) {
  const std::size_t needed = kMemberNames + room;
  if (RecordRoom < needed) {
    Record = std::make_unique_for_overwrite<char[]>(needed);
    RecordRoom = needed;
  }
  return Put(Count++ == 0 ? kFirstRecord : kNextRecord, Record.get());
}

void JsonLineWriter::EndRecord(char* end, std::span<const std::uint8_t> data) {
  std::string& records = Records();
  if (!WithData) {
    end = Put(kRecordEnd, end);
    records.append(Record.get(), end);
    return OfferSpill();
  }
  end = Put(kData, end);
  records.append(Record.get(), end);
  for (std::size_t at = 0; at < data.size(); at += kDataPiece) {
    if (at > 0) OfferSpill();
    AppendBase64(data.subspan(at, std::min(kDataPiece, data.size() - at)), records);
  }
  records += kRecordEnd;
  OfferSpill();
}

void JsonLineWriter::OfferSpill() {
  if (HeadWritten) Spill.Offer(*Out);
}

// The ID, the size's digits and the encoding's label are ASCII that needs no escape: the
// walk takes only bytes 0x30 to 0x5A for an ID.
void JsonLineWriter::V1Text(std::string_view label, std::span<const std::uint8_t> bytes) {
  char* p = StartRecord(label.size() + ByteText.Room(bytes));
  p = Put(label, p);
  p = Put(kTagID, p);
  p = Put(kSize, p);
  p = Put(kEncoding, p);
  p = Put(kAttribute, p);
  EndRecord(ByteText.Put(bytes, p));
}

void JsonLineWriter::V1Number(std::string_view label, std::uint8_t value) {
  char* p = StartRecord(label.size() + 3);
  p = Put(label, p);
  p = Put(kTagID, p);
  p = Put(kSize, p);
  p = Put(kEncoding, p);
  p = Put(kAttribute, p);
  EndRecord(std::to_chars(p, p + 3, value).ptr);
}

void JsonLineWriter::FramesBegin(std::string_view versionLabel) {
  VersionLabel = versionLabel;
  WriteHead(0);
}

void JsonLineWriter::Frame(const tagread::WalkedFrame& frame) {
  const tagread::FrameValueView view = tagread::ViewFrameValue(frame.ID, frame.Window, frame.WindowLength);
  const std::string_view encoding = view.Encoding.Text();
  const bool byteText = view.ByteForByte && !view.Bytes.empty();
  const std::size_t valueRoom = byteText ? ByteText.Room(view.Bytes) : EscapedValueRoom(view.Bytes.size());
  char* p = StartRecord(VersionLabel.size() + JsonEscapedRoom(frame.Name.size()) + frame.ID.size() + 10 +
                        encoding.size() + valueRoom);
  p = Put(VersionLabel, p);
  p = IsPlainText(frame.Name, Escaping::Json) ? Put(frame.Name, p) : PutJsonEscaped(frame.Name, p);
  p = Put(kTagID, p);
  p = Put(frame.ID, p);
  p = Put(kSize, p);
  p = std::to_chars(p, p + 10, frame.Size).ptr;
  p = Put(kEncoding, p);
  p = Put(encoding, p);
  p = Put(kAttribute, p);
  EndRecord(byteText ? ByteText.Put(view.Bytes, p) : PutEscapedValue(view.Form, view.Bytes, Escaping::Json, p), frame.Body);
}

void JsonLineWriter::Finish(int status) {
  if (!HeadWritten) WriteHead(status);
  *Out += "]}\n";
}

void JsonLineWriter::Release() {
  Record.reset();
  RecordRoom = 0;
  Held.clear();
  Held.shrink_to_fit();
  ByteText.Release();
}

}  // namespace cli
