// SPDX-License-Identifier: MIT
#include "FolderWalk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace libraryscan {
namespace {

constexpr std::string_view kMp3Suffix = ".mp3";

struct FolderID {
  dev_t Device;
  ino_t Inode;
  bool operator==(const FolderID&) const = default;
};

struct FolderCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

struct Name {
  std::string Text;
  unsigned char Type;  // the d_type readdir gave, DT_UNKNOWN when it did not say
};

bool HasMp3Suffix(std::string_view name) {
  if (name.size() < kMp3Suffix.size()) return false;
  const std::string_view tail = name.substr(name.size() - kMp3Suffix.size());
  return std::equal(tail.begin(), tail.end(), kMp3Suffix.begin(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + ('a' - 'A') : a) == b; });
}

std::string Join(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

class Walk {
 public:
  Walk(const WalkChoice& choice, ListEntries& entries) : Choice(choice), Entries(entries) {}

  void Folder(const std::string& path) {
    std::unique_ptr<DIR, FolderCloser> dir(opendir(path.c_str()));
    if (!dir) return Problem(path, std::strerror(errno));
    struct stat status {};
    if (fstat(dirfd(dir.get()), &status) != 0) return Problem(path, std::strerror(errno));
    const FolderID id{status.st_dev, status.st_ino};
    if (std::find(Ancestors.begin(), Ancestors.end(), id) != Ancestors.end())
      return Problem(path, "a folder that holds it, not walked again");

    std::vector<Name> names;
    for (errno = 0; const dirent* entry = readdir(dir.get()); errno = 0) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      names.push_back({std::string(name), entry->d_type});
    }
    if (errno != 0) return Problem(path, std::strerror(errno));
    // Closed before its folders are walked, so that the depth of a tree costs no descriptors.
    dir.reset();
    std::sort(names.begin(), names.end(), [](const Name& a, const Name& b) { return a.Text < b.Text; });

    Ancestors.push_back(id);
    for (const Name& name : names) Visit(Join(path, name.Text), name);
    Ancestors.pop_back();
  }

 private:
  void Visit(const std::string& path, const Name& name) {
    unsigned char type = name.Type;
    if (type == DT_UNKNOWN) {
      struct stat status {};
      if (lstat(path.c_str(), &status) != 0) return;
      type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISLNK(status.st_mode) ? DT_LNK : S_ISREG(status.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    if (type == DT_LNK) {
      struct stat target {};
      if (stat(path.c_str(), &target) != 0) return;  // a dangling link names nothing to list
      if (S_ISDIR(target.st_mode)) {
        if (Choice.FollowLinks) Folder(path);
        return;
      }
      type = S_ISREG(target.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    if (type == DT_DIR) return Folder(path);
    if (type == DT_REG && (Choice.AllFiles || HasMp3Suffix(name.Text))) Entries.push_back({path, ""});
  }

  void Problem(const std::string& path, std::string text) { Entries.push_back({path, std::move(text)}); }

  const WalkChoice& Choice;
  ListEntries& Entries;
  std::vector<FolderID> Ancestors;
};

}  // namespace

bool IsFolder(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void AppendFolderFiles(const std::string& folder, const WalkChoice& choice, ListEntries& entries) {
  Walk(choice, entries).Folder(folder);
}

}  // namespace libraryscan
