/*
 * Keeps a tree in memory as one sorted map from absolute path keys to nodes, each a file,
 * directory or symbolic link, guarded by one mutex. Each public call locks the mutex, turns its
 * path into a key with Resolve (which follows every link) or Entry (which follows links in the
 * parent only, for calls that act on a link itself), then reads or changes nodes. The *Locked
 * helpers expect the lock to be held already. Keys sort by path, so all keys under "dir/" form one
 * contiguous run, which Children and CopyMissingFiles walk.
 */
#include "tests/support/memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <deque>

#include "core/base/paths.h"

namespace wareloom::testing {

namespace {

// The key a path stands for: its normal form from "/", without a final "/".
std::string Key(const std::string& path) {
  // An empty path gives an empty key, which callers treat as no entry. A relative path is taken
  // from "/", so "site/a" and "/site/a" name the same node.
  if (path.empty()) return "";
  std::string key = NormalPath(path.front() == '/' ? path : "/" + path);
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
}

// The key of the directory holding `key`; empty for "/".
std::string ParentKey(const std::string& key) {
  // For example, "/a/b" gives "/a", "/a" gives "/" (its slash is at 0), and "/" gives "".
  const size_t slash = key.rfind('/');
  if (key == "/" || slash == std::string::npos) return "";
  return slash == 0 ? "/" : key.substr(0, slash);
}

// For example, "/a/b" gives "b".
std::string NameOf(const std::string& key) { return key.substr(key.rfind('/') + 1); }

// The key of `name` in the directory `key`.
std::string Join(const std::string& key, const std::string& name) { return key == "/" ? "/" + name : key + "/" + name; }

Status Failure(int error, const std::string& path) { return Status::FromErrno(error, path); }

}  // namespace

// The root directory exists from the start, and RemoveFile refuses to remove it.
MemoryFileSystem::MemoryFileSystem() { nodes_["/"] = Node{EntryKind::kDirectory, "", 0, 0755}; }

Result<std::string> MemoryFileSystem::Resolve(const std::string& path) const {
  const std::string key = Key(path);
  if (key.empty()) return key;
  std::deque<std::string> steps;  // what is left to walk, from `walked`
  // Splits the key into names: "/a/b" gives the steps "a" and "b".
  for (size_t start = 1; start < key.size();) {
    const size_t slash = std::min(key.find('/', start), key.size());
    steps.push_back(key.substr(start, slash - start));
    start = slash + 1;
  }
  std::string walked = "/";
  // A name that is missing or not a link is simply appended. A path under a missing directory
  // therefore still yields a key, and callers report ENOENT when they look it up.
  for (int hops = 0; !steps.empty();) {
    const std::string next = Join(walked, steps.front());
    steps.pop_front();
    const auto it = nodes_.find(next);
    if (it == nodes_.end() || it->second.kind != EntryKind::kLink) {
      walked = next;
      continue;
    }
    // Counts every link followed during the whole walk; after 40, the walk fails with ELOOP, which
    // ends a link to itself or a cycle.
    if (++hops > 40) return Failure(ELOOP, path);
    // The link's target takes its place, and the walk starts again from "/".
    const std::string& target = it->second.content;
    // A relative target is taken from the directory holding the link: link "/a/l" to "../b", with
    // "c" still to walk, becomes "/a/../b/c", which Key normalizes before the walk restarts.
    std::string rest = target.starts_with('/') ? target : Join(walked, target);
    for (const std::string& step : steps) rest += "/" + step;
    steps.clear();
    const std::string restart = Key(rest);
    for (size_t start = 1; start < restart.size();) {
      const size_t slash = std::min(restart.find('/', start), restart.size());
      steps.push_back(restart.substr(start, slash - start));
      start = slash + 1;
    }
    walked = "/";
  }
  // The key names the final node whether or not it exists; a link in the last position is followed
  // too, so a node found here is never a link.
  return walked;
}

Result<std::string> MemoryFileSystem::Entry(const std::string& path) const {
  const std::string key = Key(path);
  // Only the parent is resolved, so a link in the last position stays itself.
  if (key.empty() || key == "/") return key;
  const Result<std::string> parent = Resolve(ParentKey(key));
  if (!parent) return parent.status();
  return Join(*parent, NameOf(key));
}

MemoryFileSystem::Node* MemoryFileSystem::Find(const std::string& key) {
  const auto it = nodes_.find(key);
  return it == nodes_.end() ? nullptr : &it->second;
}

// After following links, the directory holding `key` must exist and be a directory; an empty key
// is ENOENT.
Status MemoryFileSystem::ParentExists(const std::string& key, const std::string& path) const {
  if (key.empty()) return Failure(ENOENT, path);
  const Result<std::string> parent = Resolve(ParentKey(key));
  if (!parent) return parent.status();
  const auto it = nodes_.find(*parent);
  if (it == nodes_.end()) return Failure(ENOENT, path);
  if (it->second.kind != EntryKind::kDirectory) return Failure(ENOTDIR, path);
  return Status();
}

std::vector<std::string> MemoryFileSystem::Children(const std::string& key) const {
  std::vector<std::string> children;
  // Every key except the root gets a trailing "/", so "/ab" does not count as under "/a".
  const std::string prefix = key == "/" ? "/" : key + "/";
  // Starting just past the prefix skips the directory itself, and the loop stops at the first key
  // outside the prefix.
  for (auto it = nodes_.upper_bound(prefix); it != nodes_.end() && it->first.starts_with(prefix); ++it) {
    // Only direct children are kept: names with no further "/" after the prefix.
    if (it->first.find('/', prefix.size()) == std::string::npos) children.push_back(it->first);
  }
  return children;
}

std::string MemoryFileSystem::Put(const std::string& path, const std::string& content) {
  std::lock_guard lock(mutex_);
  // Missing parents are created first. Both steps ignore their errors, and the given path is
  // returned as is.
  MakeDirectoriesLocked(ParentKey(Key(path)));
  WriteLocked(path, content, nullptr);
  return path;
}

Status MemoryFileSystem::MakeSymbolicLink(const std::string& target, const std::string& path) {
  std::lock_guard lock(mutex_);
  const Result<std::string> key = Entry(path);
  if (!key) return key.status();
  if (Status parent = ParentExists(*key, path); !parent.ok()) return parent;
  // Any existing entry at that name, even a dangling link, fails with EEXIST.
  if (Find(*key) != nullptr) return Failure(EEXIST, path);
  // The target is stored unchanged as the link's content and is resolved only when a later walk
  // passes through it.
  nodes_[*key] = Node{EntryKind::kLink, target, Tick(), 0777};
  return Status();
}

unsigned MemoryFileSystem::Mode(const std::string& path) {
  std::lock_guard lock(mutex_);
  const Result<std::string> key = Resolve(path);
  const Node* node = key ? Find(*key) : nullptr;
  // Returns 0 for a missing node, a directory or a path that cannot resolve, so 0 also means "not
  // a file".
  return node != nullptr && node->kind == EntryKind::kFile ? node->mode : 0;
}

Result<std::string> MemoryFileSystem::ReadFile(const std::string& path) {
  std::lock_guard lock(mutex_);
  const Result<std::string> key = Resolve(path);
  if (!key) return key.status();
  const Node* node = Find(*key);
  if (node == nullptr) return Failure(ENOENT, path);
  if (node->kind == EntryKind::kDirectory) return Failure(EISDIR, path);
  return node->content;
}

// Called with mutex_ held. A null `mode` keeps an existing file's bits, or gives a new file 0644.
Status MemoryFileSystem::WriteLocked(const std::string& path, const std::string& content, const unsigned* mode) {
  const Result<std::string> key = Resolve(path);
  if (!key) return key.status();
  if (Status parent = ParentExists(*key, path); !parent.ok()) return parent;
  Node* node = Find(*key);
  if (node != nullptr && node->kind == EntryKind::kDirectory) return Failure(EISDIR, path);
  // The new content takes the name in one step; an existing file keeps its
  // permission bits unless a copy brings the source's.
  Node written{EntryKind::kFile, content, Tick(), node != nullptr ? node->mode : 0644};
  // A copy passes the source's bits here, and MakePrivateFile passes 0600.
  if (mode != nullptr) written.mode = *mode;
  nodes_[*key] = std::move(written);
  return Status();
}

// The flush argument is ignored because nothing is written to disk.
Status MemoryFileSystem::WriteFileAtomically(const std::string& path, const std::string& content, Flush) {
  std::lock_guard lock(mutex_);
  return WriteLocked(path, content, nullptr);
}

Status MemoryFileSystem::CopyFileAtomically(const std::string& from, const std::string& to) {
  std::lock_guard lock(mutex_);
  const Result<std::string> source = Resolve(from);
  if (!source) return source.status();
  const Node* node = Find(*source);
  if (node == nullptr) return Failure(ENOENT, from);
  // A directory source fails with EISDIR, reported against the destination path.
  if (node->kind == EntryKind::kDirectory) return Failure(EISDIR, to);
  // WriteLocked gets the content and mode of a local copy rather than references into the map
  // entry it may overwrite.
  const Node copy = *node;
  return WriteLocked(to, copy.content, &copy.mode);
}

// The spare path is unused. The two nodes trade places in the map, and Entry makes a link swap
// itself rather than its target. If either is missing, the call fails with ENOENT for `a`.
Status MemoryFileSystem::SwapFiles(const std::string& a, const std::string& b, const std::string&) {
  std::lock_guard lock(mutex_);
  const Result<std::string> first_key = Entry(a);
  const Result<std::string> second_key = Entry(b);
  Node* first = first_key ? Find(*first_key) : nullptr;
  Node* second = second_key ? Find(*second_key) : nullptr;
  if (first == nullptr || second == nullptr) return Failure(ENOENT, a);
  std::swap(*first, *second);
  return Status();
}

// There is nothing to flush; the call succeeds only when the path resolves to an existing node.
Status MemoryFileSystem::SyncToDisk(const std::string& path) {
  std::lock_guard lock(mutex_);
  const Result<std::string> key = Resolve(path);
  if (!key) return key.status();
  return Find(*key) != nullptr ? Status() : Failure(ENOENT, path);
}

Status MemoryFileSystem::RenameFile(const std::string& from, const std::string& to) {
  std::lock_guard lock(mutex_);
  const Result<std::string> source_key = Entry(from);
  const Result<std::string> target_key = Entry(to);
  // Entry fails only when Resolve does, which is always ELOOP here.
  if (!source_key || !target_key) return Failure(ELOOP, to);
  const std::string& source = *source_key;
  const std::string& target = *target_key;
  const Node* node = Find(source);
  if (node == nullptr) return Failure(ENOENT, to);
  if (Status parent = ParentExists(target, to); !parent.ok()) return parent;
  // Renaming an entry onto itself succeeds without change once the checks above pass.
  if (source == target) return Status();
  const Node* replaced = Find(target);
  if (node->kind != EntryKind::kDirectory) {
    if (replaced != nullptr && replaced->kind == EntryKind::kDirectory) return Failure(EISDIR, to);
    // A file or link is copied to the new key, replacing any file there, and the old key is
    // erased.
    nodes_[target] = *node;
    nodes_.erase(source);
    return Status();
  }
  // A directory moves with everything under it, onto nothing or an empty directory.
  if (target.starts_with(source + "/")) return Failure(EINVAL, to);
  // The target must be missing or an empty directory: a non-empty directory gives ENOTEMPTY, and
  // anything else gives ENOTDIR.
  if (replaced != nullptr && (replaced->kind != EntryKind::kDirectory || !Children(target).empty())) {
    return Failure(replaced->kind == EntryKind::kDirectory ? ENOTEMPTY : ENOTDIR, to);
  }
  std::map<std::string, Node> moved;
  // Each key taken is rebased onto the target: with source "/a" and target "/b", "/a/x" becomes
  // "/b/x".
  for (auto it = nodes_.lower_bound(source); it != nodes_.end();) {
    if (it->first != source && !it->first.starts_with(source + "/")) break;
    moved[target + it->first.substr(source.size())] = std::move(it->second);
    it = nodes_.erase(it);
  }
  // The empty target is erased first, because merge skips keys that are already present and would
  // otherwise leave the moved root behind.
  nodes_.erase(target);
  nodes_.merge(moved);
  return Status();
}

Status MemoryFileSystem::AppendToFile(const std::string& path, const std::string& text) {
  std::lock_guard lock(mutex_);
  const Result<std::string> key = Resolve(path);
  if (!key) return key.status();
  Node* node = Find(*key);
  // Appending to a missing file creates it with the text and mode 0644.
  if (node == nullptr) return WriteLocked(path, text, nullptr);
  if (node->kind == EntryKind::kDirectory) return Failure(EISDIR, path);
  // Appends in place, so the file's mode is kept and only its time changes.
  node->content += text;
  node->modified = Tick();
  return Status();
}

bool MemoryFileSystem::IsRegularFile(const std::string& path) {
  std::lock_guard lock(mutex_);
  const Result<std::string> key = Resolve(path);
  const Node* node = key ? Find(*key) : nullptr;
  return node != nullptr && node->kind == EntryKind::kFile;
}

bool MemoryFileSystem::IsDirectory(const std::string& path) {
  std::lock_guard lock(mutex_);
  const Result<std::string> key = Resolve(path);
  const Node* node = key ? Find(*key) : nullptr;
  return node != nullptr && node->kind == EntryKind::kDirectory;
}

// Directory modes are not checked; every directory counts as writable.
bool MemoryFileSystem::IsWritableDirectory(const std::string& path) { return IsDirectory(path); }

Status MemoryFileSystem::MakeDirectoryLocked(const std::string& path) {
  const Result<std::string> key = Resolve(path);
  if (!key) return key.status();
  if (const Node* node = Find(*key); node != nullptr) {
    return node->kind == EntryKind::kDirectory ? Status() : Failure(EEXIST, path);
  }
  if (Status parent = ParentExists(*key, path); !parent.ok()) return parent;
  nodes_[*key] = Node{EntryKind::kDirectory, "", Tick(), 0755};
  return Status();
}

Status MemoryFileSystem::MakeDirectory(const std::string& path) {
  std::lock_guard lock(mutex_);
  return MakeDirectoryLocked(path);
}

Status MemoryFileSystem::MakeDirectoriesLocked(const std::string& path) {
  const std::string key = Key(path);
  if (key.empty()) return Failure(ENOENT, path);
  // Makes each ancestor in turn: "/a/b/c" makes "/a", then "/a/b", then the key itself. Existing
  // directories pass, while a file in the way stops the loop, and its error code is reported for
  // the full path.
  for (size_t slash = key.find('/', 1); slash != std::string::npos; slash = key.find('/', slash + 1)) {
    if (Status made = MakeDirectoryLocked(key.substr(0, slash)); !made.ok()) return Failure(made.system_code(), path);
  }
  return MakeDirectoryLocked(key);
}

Status MemoryFileSystem::MakeDirectories(const std::string& path) {
  std::lock_guard lock(mutex_);
  return MakeDirectoriesLocked(path);
}

Status MemoryFileSystem::RemoveFile(const std::string& path) {
  std::lock_guard lock(mutex_);
  const Result<std::string> entry = Entry(path);
  if (!entry) return entry.status();
  const std::string& key = *entry;
  const Node* node = Find(key);
  // Removing a missing entry succeeds. Entry makes a link get removed, not its target.
  if (node == nullptr) return Status();
  if (key == "/") return Failure(EBUSY, path);
  // Only empty directories can be removed.
  if (node->kind == EntryKind::kDirectory && !Children(key).empty()) return Failure(ENOTEMPTY, path);
  nodes_.erase(key);
  return Status();
}

Result<std::vector<DirectoryEntry>> MemoryFileSystem::ListDirectory(const std::string& directory) {
  std::lock_guard lock(mutex_);
  const Result<std::string> key = Resolve(directory);
  if (!key) return key.status();
  const Node* node = Find(*key);
  if (node == nullptr) return Failure(ENOENT, directory);
  if (node->kind != EntryKind::kDirectory) return Failure(ENOTDIR, directory);
  std::vector<DirectoryEntry> entries;
  // Entries come in key order, so they are sorted by name; links are listed as links, not
  // followed.
  for (const std::string& child : Children(*key)) entries.push_back({NameOf(child), nodes_.at(child).kind});
  return entries;
}

Result<std::vector<std::string>> MemoryFileSystem::ListFiles(const std::string& directory) {
  std::lock_guard lock(mutex_);
  const Result<std::vector<DirectoryEntry>> entries = ListDirectory(directory);
  if (!entries) return entries.status();
  const std::string key = *Resolve(directory);
  std::vector<std::string> names;
  for (const DirectoryEntry& entry : *entries) {
    // The kind is checked after following links, so a link to a file is listed as a file.
    if (IsRegularFile(Join(key, entry.name))) names.push_back(entry.name);
  }
  return names;
}

Result<std::uintmax_t> MemoryFileSystem::FileLength(const std::string& path) {
  const Result<std::string> content = ReadFile(path);
  if (!content) return content.status();
  // The length is the content's size in bytes.
  return std::uintmax_t{content->size()};
}

Result<std::int64_t> MemoryFileSystem::ModifiedNanoseconds(const std::string& path) {
  std::lock_guard lock(mutex_);
  const Result<std::string> key = Resolve(path);
  if (!key) return key.status();
  const Node* node = Find(*key);
  if (node == nullptr) return Failure(ENOENT, path);
  return node->modified;
}

Status MemoryFileSystem::CopyMissingFiles(const std::string& from, const std::string& to) {
  std::lock_guard lock(mutex_);
  const Result<std::string> source = Resolve(from);
  // The source must resolve to a directory; otherwise the call fails with ENOTDIR.
  if (!source || !IsDirectory(*source)) return Failure(ENOTDIR, from);
  // Copies what it can; the first failure is the one reported.
  Status status = MakeDirectoriesLocked(to);
  const std::string target = Resolve(to).value_or(Key(to));
  std::vector<std::string> under;  // parents before what they hold, as the keys sort
  for (auto it = nodes_.upper_bound(*source + "/"); it != nodes_.end() && it->first.starts_with(*source + "/"); ++it) {
    under.push_back(it->first);
  }
  for (const std::string& key : under) {
    // For example, with source "/s" and target "/t", "/s/d/f" becomes "/t/d/f".
    const std::string copy = Join(target, key.substr(source->size() + 1));
    Status next;
    if (nodes_.at(key).kind == EntryKind::kDirectory) {
      next = MakeDirectoriesLocked(copy);
    } else if (Find(copy) == nullptr) {
      next = CopyFileAtomically(key, copy);
    }
    if (status.ok()) status = std::move(next);
  }
  return status;
}

Status MemoryFileSystem::MakePrivateFile(const std::string& path) {
  std::lock_guard lock(mutex_);
  const Result<std::string> key = Resolve(path);
  if (!key) return key.status();
  Node* node = Find(*key);
  if (node == nullptr) {
    // A missing file is created empty with mode 0600.
    const unsigned mode = 0600;
    return WriteLocked(path, "", &mode);
  }
  if (node->kind != EntryKind::kFile) return Failure(EISDIR, path);
  // An existing file keeps its content; only its mode becomes 0600.
  node->mode = 0600;
  return Status();
}

Result<std::string> MemoryFileSystem::ReadSymbolicLink(const std::string& path) {
  std::lock_guard lock(mutex_);
  const Result<std::string> key = Entry(path);
  if (!key) return key.status();
  const Node* node = Find(*key);
  if (node == nullptr) return Failure(ENOENT, path);
  // Only the last name is left unresolved, so a non-link there gives EINVAL, and a link returns
  // its target text exactly as stored.
  if (node->kind != EntryKind::kLink) return Failure(EINVAL, path);
  return node->content;
}

}  // namespace wareloom::testing
