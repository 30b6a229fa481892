// SPDX-License-Identifier: MIT
#include "FolderWalk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace libraryscan {
namespace {

constexpr std::string_view kMp3Suffix = ".mp3";

struct FolderID {
  dev_t Device = 0;
  ino_t Inode = 0;
  bool operator==(const FolderID&) const = default;
};

struct FolderCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

struct Name {
  std::string Text;
  unsigned char Type;  // the d_type readdir gave, DT_UNKNOWN when it did not say
};

// A folder's place in the listing: its entries and its folders, each in its place among
// them, filled by whichever thread reads the folder.
struct FolderNode {
  struct Item {
    ListEntry Entry;
    std::unique_ptr<FolderNode> Folder;  // set for a folder, whose entries stand here
  };
  explicit FolderNode(const FolderNode* parent) : Parent(parent) {}

  const FolderNode* Parent;
  FolderID ID;  // set once the folder is open, before any folder inside it is read
  std::vector<Item> Items;
};

struct FolderTask {
  std::string Path;
  FolderNode* Node;
  bool Named = false;  // a path given to walk: a folder through links, else listed itself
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

// Reads one folder into its node; the folders found in it are handed back to be read.
class FolderReader {
 public:
  FolderReader(const WalkChoice& choice, std::vector<FolderTask>& found) : Choice(choice), Found(found) {}

  void Read(const FolderTask& task) {
    Node = task.Node;
    const std::string& path = task.Path;
    if (task.Named && !IsFolder(path)) {
      Node->Items.push_back({{path, ""}, nullptr});
      return;
    }
    std::unique_ptr<DIR, FolderCloser> dir(opendir(path.c_str()));
    if (!dir) return Problem(path, std::strerror(errno));
    struct stat status {};
    if (fstat(dirfd(dir.get()), &status) != 0) return Problem(path, std::strerror(errno));
    const FolderID id{status.st_dev, status.st_ino};
    for (const FolderNode* above = Node->Parent; above != nullptr; above = above->Parent)
      if (above->ID == id) return Problem(path, "a folder that holds it, not walked again");
    Node->ID = id;

    std::vector<Name> names;
    for (errno = 0; const dirent* entry = readdir(dir.get()); errno = 0) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      names.push_back({std::string(name), entry->d_type});
    }
    if (errno != 0) return Problem(path, std::strerror(errno));
    // Closed before its folders are read, so that the depth of a tree costs no descriptors.
    dir.reset();
    std::sort(names.begin(), names.end(), [](const Name& a, const Name& b) { return a.Text < b.Text; });
    Node->Items.reserve(names.size());
    for (const Name& name : names) Visit(Join(path, name.Text), name);
  }

 private:
  void Visit(std::string path, const Name& name) {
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
        if (Choice.FollowLinks) Folder(std::move(path));
        return;
      }
      type = S_ISREG(target.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    if (type == DT_DIR) return Folder(std::move(path));
    if (type == DT_REG && (Choice.AllFiles || HasMp3Suffix(name.Text))) Node->Items.push_back({{std::move(path), ""}, nullptr});
  }

  void Folder(std::string path) {
    auto& item = Node->Items.emplace_back(FolderNode::Item{{}, std::make_unique<FolderNode>(Node)});
    Found.push_back({std::move(path), item.Folder.get()});
  }

  void Problem(const std::string& path, std::string text) { Node->Items.push_back({{path, std::move(text)}, nullptr}); }

  const WalkChoice& Choice;
  std::vector<FolderTask>& Found;
  FolderNode* Node = nullptr;
};

// Folders waiting to be read, shared by the threads of one walk; it ends when none is
// waiting and none is being read. The calling thread starts helpers as folders wait for
// them, so that a tree of one folder costs no thread.
class FolderQueue {
 public:
  // The tasks are read first to last.
  FolderQueue(const WalkChoice& choice, std::vector<FolderTask> tasks)
      : Choice(choice), MostHelpers(std::max<std::size_t>(choice.Threads, 1) - 1), Waiting(std::move(tasks)),
        Unfinished(Waiting.size()) {
    std::reverse(Waiting.begin(), Waiting.end());
  }

  // Returns once every folder is read, or rethrows what a thread met.
  void Walk() {
    Work(true);
    Helpers.clear();  // joins them
    if (Failure) std::rethrow_exception(Failure);
  }

 private:
  void Work(bool calling) {
    std::vector<FolderTask> found;
    FolderReader reader(Choice, found);
    for (;;) {
      FolderTask task;
      {
        std::unique_lock lock(Mutex);
        Changed.wait(lock, [&] { return !Waiting.empty() || Unfinished == 0 || Failure; });
        if (Waiting.empty() || Failure) return;
        task = std::move(Waiting.back());
        Waiting.pop_back();
      }
      std::size_t waiting = 0;
      try {
        reader.Read(task);
        const std::lock_guard lock(Mutex);
        // Taken last in, first out: the folders of one folder are read near each other.
        for (auto next = found.rbegin(); next != found.rend(); ++next) Waiting.push_back(std::move(*next));
        Unfinished += found.size();
        --Unfinished;
        if (!found.empty() || Unfinished == 0) Changed.notify_all();
        waiting = Waiting.size();
      } catch (...) {
        const std::lock_guard lock(Mutex);
        if (!Failure) Failure = std::current_exception();
        Changed.notify_all();
        return;
      }
      found.clear();
      if (calling) StartHelpers(waiting);
    }
  }

  // A thread the system refuses leaves the folders to those that started.
  void StartHelpers(std::size_t waiting) {
    try {
      while (Helpers.size() < std::min(MostHelpers, waiting)) Helpers.emplace_back([this] { Work(false); });
    } catch (const std::system_error&) {
      MostHelpers = Helpers.size();
    } catch (const std::bad_alloc&) {
      MostHelpers = Helpers.size();
    }
  }

  const WalkChoice& Choice;
  std::size_t MostHelpers;
  std::vector<std::jthread> Helpers;  // touched by the calling thread alone
  std::mutex Mutex;
  std::condition_variable Changed;
  std::vector<FolderTask> Waiting;
  std::size_t Unfinished;  // folders waiting or being read
  std::exception_ptr Failure;
};

// Appends the node's entries in their order, its folders' entries in their places.
void AppendNode(FolderNode& node, ListEntries& entries) {
  for (FolderNode::Item& item : node.Items) {
    if (item.Folder)
      AppendNode(*item.Folder, entries);
    else
      entries.push_back(std::move(item.Entry));
  }
  node.Items.clear();
  node.Items.shrink_to_fit();
}

std::size_t CountEntries(const FolderNode& node) {
  std::size_t count = 0;
  for (const FolderNode::Item& item : node.Items) count += item.Folder ? CountEntries(*item.Folder) : 1;
  return count;
}

}  // namespace

bool IsFolder(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

namespace {

// Lists the tree of folders that the tasks begin, each task's entries in its node.
ListEntries WalkTasks(const WalkChoice& choice, FolderNode& top, std::vector<FolderTask> tasks) {
  FolderQueue(choice, std::move(tasks)).Walk();
  ListEntries entries;
  entries.reserve(CountEntries(top));
  AppendNode(top, entries);
  return entries;
}

}  // namespace

void AppendFolderFiles(const std::string& folder, const WalkChoice& choice, ListEntries& entries) {
  FolderNode root(nullptr);
  ListEntries found = WalkTasks(choice, root, {{folder, &root}});
  // Grown as push_back grows it, so that many folders walked one after another stay linear.
  const std::size_t needed = entries.size() + found.size();
  if (needed > entries.capacity()) entries.reserve(std::max(needed, 2 * entries.capacity()));
  std::move(found.begin(), found.end(), std::back_inserter(entries));
}

ListEntries ExpandFolders(ListEntries named, const WalkChoice& choice) {
  FolderNode top(nullptr);
  top.Items.reserve(named.size());
  std::vector<FolderTask> tasks;
  for (ListEntry& entry : named) {
    if (!entry.Problem.empty()) {
      top.Items.push_back({std::move(entry), nullptr});
      continue;
    }
    // Each named folder is a tree of its own: a link inside it back to another named one is
    // walked again, as when each is named alone.
    const FolderNode::Item& item = top.Items.emplace_back(FolderNode::Item{{}, std::make_unique<FolderNode>(nullptr)});
    tasks.push_back({std::move(entry.Path), item.Folder.get(), true});
  }
  return WalkTasks(choice, top, std::move(tasks));
}

}  // namespace libraryscan
