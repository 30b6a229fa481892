// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CodePage.h"
#include "PageText.h"
#include "TagWalk.h"
#include "TextSpill.h"

namespace cli {

// Writes a file's JSON line (as AppendJsonLine writes it for the records) straight from the
// walk of its tags: each text escaped from its stored bytes in one pass, no record made.
// withData adds each body as "Data", from a walk that reads bodies whole. One writer serves
// file after file; its storage stays.
class JsonLineWriter final : public tagread::TagSink {
 public:
  explicit JsonLineWriter(bool withData = false) : WithData(withData) {}

  // Starts the line of path into out, a codePage that is not empty named as "charset";
  // spill may take the line away in pieces between records (and between the pieces of a
  // body's base64) once the status is known. The texts stored byte for byte are shown in
  // page. path and codePage are kept until Finish.
  void Begin(std::string_view path, std::string& out, std::string_view codePage = {}, const TextSpill& spill = {},
             tagread::CodePage page = {});
  // Ends the line with the walk's status.
  void Finish(int status);

  void V1Text(std::string_view label, std::span<const std::uint8_t> bytes) override;
  void V1Number(std::string_view label, std::uint8_t value) override;
  void FramesBegin(std::string_view versionLabel) override;
  void Frame(const tagread::WalkedFrame& frame) override;

  // Lets go of the storage, as after memory ran out.
  void Release();

 private:
  std::string& Records() { return HeadWritten ? *Out : Held; }
  void WriteHead(int status);
  char* StartRecord(std::size_t room);
  void EndRecord(char* end, std::span<const std::uint8_t> data = {});
  void OfferSpill();

  std::string_view Path, CodePageLabel;
  PageText ByteText{Escaping::Json};  // the texts stored byte for byte
  std::string* Out = nullptr;
  TextSpill Spill;
  std::string Held;  // the ID3v1 records, until the status that comes before them is known
  std::unique_ptr<char[]> Record;  // the record being made
  std::size_t RecordRoom = 0;
  std::string VersionLabel;
  std::size_t Count = 0;
  bool HeadWritten = false;
  bool WithData;
};

}  // namespace cli
