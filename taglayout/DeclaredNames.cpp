#include "DeclaredNames.h"

#include <memory>

#include "TagReader.h"

namespace taglayout {

std::optional<DeclaredNameLookup> LoadDeclaredNames(const std::string& listPath) {
  auto reader = std::make_shared<tagread::TagReader>(listPath);
  if (reader->LoadDeclaredIDList() != 0) return std::nullopt;
  return [reader](std::string_view id) {
    std::string name;
    reader->AppendDeclaredName(id, name);
    return name;
  };
}

}  // namespace taglayout
