// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <string>

#include "CodePage.h"

namespace charsetguess {

// The bytes decoded with page as the listing shows them, as characters; only a page that
// joins a letter with the marks after it (Windows-1258, CP1255) keeps them apart here.
// Written into characters, whose room a guess keeps from one file to the next.
void DecodeForGuess(std::span<const std::uint8_t> bytes, tagread::CodePage page, std::u32string& characters);

// A set of the bytes 0x80 to 0xFF.
using HighByteSet = std::bitset<0x80>;

// True when pages a and b show every byte of texts that hold the bytes given alike: a
// single-byte page and another such page that give each of those bytes the same character,
// or a page and itself.
bool ReadAlike(const HighByteSet& bytes, tagread::CodePage a, tagread::CodePage b);

// The offered page at that position of kCodePageNames, without a search by name.
tagread::CodePage OfferedPage(std::size_t position);

// True for the pages whose characters may take more than one byte.
bool IsMultiBytePage(tagread::CodePage page);

// The offered pages and whether each is multi-byte, by position, for loops over every page.
const std::array<tagread::CodePage, tagread::kCodePageNames.size()>& OfferedPages();
const std::array<bool, tagread::kCodePageNames.size()>& MultiBytePages();

// How many sequences page surely cannot decode, from the shape of its byte sequences alone
// (lead and trail bytes), without decoding: no more than DecodeForGuess finds. A sequence
// that the end cuts short is not counted. 0 for single-byte pages.
std::size_t LeastFaults(std::span<const std::uint8_t> bytes, tagread::CodePage page);

}  // namespace charsetguess
