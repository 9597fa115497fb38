#include "core/platform/secrets.h"

#include <libsecret/secret.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "core/base/text.h"
#include "core/platform/files.h"

namespace wareloom {

// ---- The Secret Service ----

namespace {

const SecretSchema* PublishSchema() {
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = "org.wareloom.Publish";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0] = {"server", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {"login", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &schema;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

// Whether a session bus is known at all. Without one, GLib would try to start
// a bus of its own (and wait for it); there is no keyring to reach then.
bool SessionBusKnown() {
  if (!Environment("DBUS_SESSION_BUS_ADDRESS").empty()) return true;
  const std::string runtime = Environment("XDG_RUNTIME_DIR");
  struct stat info {};
  return !runtime.empty() && ::stat((runtime + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Frees a GError on every path; `ok()` tells whether the call succeeded.
struct ErrorHolder {
  GError* error = nullptr;
  ~ErrorHolder() {
    if (error != nullptr) g_error_free(error);
  }
  bool ok() const { return error == nullptr; }
};

}  // namespace

std::optional<std::string> LibsecretStore::Lookup(const std::string& server, const std::string& login) {
  if (!SessionBusKnown()) return std::nullopt;
  ErrorHolder failure;
  gchar* found = secret_password_lookup_sync(PublishSchema(), nullptr, &failure.error, "server", server.c_str(),
                                             "login", login.c_str(), nullptr);
  if (found == nullptr || !failure.ok()) {
    if (found != nullptr) secret_password_free(found);
    return std::nullopt;
  }
  std::string password(found);
  secret_password_free(found);
  return password;
}

bool LibsecretStore::Store(const std::string& server, const std::string& login, const std::string& password) {
  if (!SessionBusKnown()) return false;
  const std::string label = "Wareloom publishing password for " + login + " on " + server;
  ErrorHolder failure;
  const gboolean stored =
      secret_password_store_sync(PublishSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(), nullptr,
                                 &failure.error, "server", server.c_str(), "login", login.c_str(), nullptr);
  return stored && failure.ok();
}

bool LibsecretStore::Erase(const std::string& server, const std::string& login) {
  if (!SessionBusKnown()) return false;
  ErrorHolder failure;
  // False without an error only says there was nothing to remove.
  secret_password_clear_sync(PublishSchema(), nullptr, &failure.error, "server", server.c_str(), "login", login.c_str(),
                             nullptr);
  return failure.ok();
}

// ---- The netrc file ----

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// A word of the file: its text (without quotes and escapes) and where it
// stands.
struct Token {
  std::string text;
  size_t begin = 0, end = 0;
};

// One "machine" or "default" entry.
struct Entry {
  bool is_default = false;
  std::string machine;
  std::optional<Token> login, password;
  size_t begin = 0, end = 0;  // from its first word to the end of its last
};

struct NetrcFile {
  std::vector<Entry> entries;
  bool ends_in_macro = false;  // the last macro definition lacks its blank line
};

class NetrcReader {
 public:
  explicit NetrcReader(const std::string& text) : s_(text) {}

  // The next word; comments (lines whose first word begins with "#") are
  // skipped, as readers do. Quoted words may hold blanks and \" escapes.
  std::optional<Token> Next() {
    for (;;) {
      while (at_ < s_.size() && (IsBlank(s_[at_]) || s_[at_] == '\n')) {
        if (s_[at_] == '\n') line_start_ = true;
        ++at_;
      }
      if (at_ >= s_.size()) return std::nullopt;
      if (s_[at_] == '#' && line_start_) {
        while (at_ < s_.size() && s_[at_] != '\n') ++at_;
        continue;
      }
      break;
    }
    line_start_ = false;
    Token token;
    token.begin = at_;
    if (s_[at_] == '"') {
      ++at_;
      while (at_ < s_.size() && s_[at_] != '"') {
        if (s_[at_] == '\\' && at_ + 1 < s_.size()) ++at_;
        token.text += s_[at_++];
      }
      if (at_ < s_.size()) ++at_;
    } else {
      while (at_ < s_.size() && !IsBlank(s_[at_]) && s_[at_] != '\n') token.text += s_[at_++];
    }
    token.end = at_;
    return token;
  }

  // After "macdef NAME": the macro's lines up to and including the first blank
  // line. False when the file ends first.
  bool SkipMacroBody() {
    while (at_ < s_.size() && s_[at_] != '\n') ++at_;
    while (at_ < s_.size()) {
      if (++at_ == s_.size()) return false;  // past the newline: nothing follows
      const size_t line = at_;
      while (at_ < s_.size() && s_[at_] != '\n') ++at_;
      if (at_ - line == 0 || (at_ - line == 1 && s_[line] == '\r')) {
        line_start_ = true;
        if (at_ < s_.size()) ++at_;
        return true;
      }
    }
    return false;
  }

 private:
  const std::string& s_;
  size_t at_ = 0;
  bool line_start_ = true;
};

NetrcFile ParseNetrc(const std::string& text) {
  NetrcFile file;
  NetrcReader reader(text);
  Entry* current = nullptr;
  while (std::optional<Token> token = reader.Next()) {
    if (token->text == "machine" || token->text == "default") {
      Entry& entry = file.entries.emplace_back();
      entry.is_default = token->text == "default";
      entry.begin = token->begin;
      entry.end = token->end;
      current = &entry;
      if (!entry.is_default) {
        if (std::optional<Token> name = reader.Next()) {
          entry.machine = name->text;
          entry.end = name->end;
        }
      }
    } else if (token->text == "macdef") {
      current = nullptr;
      reader.Next();  // the macro's name
      file.ends_in_macro = !reader.SkipMacroBody();
    } else if (current != nullptr) {
      current->end = token->end;
      if (token->text == "login" || token->text == "password" || token->text == "account") {
        std::optional<Token> value = reader.Next();
        if (!value) break;
        current->end = value->end;
        if (token->text == "login") current->login = *value;
        if (token->text == "password") current->password = *value;
      }
    }
  }
  return file;
}

// The first entry for `login` on `server`.
const Entry* FindEntry(const NetrcFile& file, const std::string& server, const std::string& login) {
  for (const Entry& entry : file.entries) {
    if (!entry.is_default && EqualsNoCase(entry.machine, server) && entry.login && entry.login->text == login) {
      return &entry;
    }
  }
  return nullptr;
}

// Whether `word` can be written as it is and read back alike by every netrc
// reader.
bool PlainWord(const std::string& word) {
  if (word.empty()) return false;
  for (const char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f || c == '"' || c == '\\') return false;
  }
  return true;
}

bool LineStartsAt(const std::string& text, size_t at) {
  while (at > 0 && IsBlank(text[at - 1])) --at;
  return at == 0 || text[at - 1] == '\n';
}

// The file's text with `entry` taken out, along with its line when the entry
// had it to itself.
std::string WithoutEntry(const std::string& text, const Entry& entry) {
  size_t begin = entry.begin, end = entry.end;
  while (end < text.size() && IsBlank(text[end])) ++end;
  if (LineStartsAt(text, begin) && (end == text.size() || text[end] == '\n')) {
    while (begin > 0 && IsBlank(text[begin - 1])) --begin;
    if (end < text.size()) ++end;
  } else {
    end = entry.end;
  }
  return text.substr(0, begin) + text.substr(end);
}

}  // namespace

std::string NetrcStore::path() const {
  std::string path = path_;
  if (path.empty()) {
    const std::string home = HomeDirectory();
    if (home.empty()) return "";
    path = home + (home.ends_with('/') ? "" : "/") + ".netrc";
  }
  // A netrc kept elsewhere and linked from the home directory is changed
  // where it is, not replaced by a file in the link's place.
  if (std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free); real) {
    return real.get();
  }
  return path;
}

std::optional<std::string> NetrcStore::Lookup(const std::string& server, const std::string& login) {
  const std::string file = path();
  if (file.empty()) return std::nullopt;
  const auto text = files_.ReadFile(file);
  if (!text) return std::nullopt;
  const NetrcFile netrc = ParseNetrc(*text);
  const Entry* entry = FindEntry(netrc, server, login);
  if (entry == nullptr || !entry->password) return std::nullopt;
  return entry->password->text;
}

bool NetrcStore::Store(const std::string& server, const std::string& login, const std::string& password) {
  if (!PlainWord(server) || !PlainWord(login) || !PlainWord(password)) return false;
  const std::string file = path();
  if (file.empty() || !files_.MakePrivateFile(file)) return false;
  const auto read = files_.ReadFile(file);
  if (!read) return false;
  std::string text = *read;
  const NetrcFile netrc = ParseNetrc(text);
  if (const Entry* entry = FindEntry(netrc, server, login); entry != nullptr) {
    if (entry->password && entry->password->text == password) return true;
    if (entry->password) {
      text.replace(entry->password->begin, entry->password->end - entry->password->begin, password);
    } else {
      text.insert(entry->login->end, " password " + password);
    }
  } else {
    std::string line = "machine " + server + " login " + login + " password " + password + "\n";
    size_t at = text.size();
    for (const Entry& other : netrc.entries) {
      if (other.is_default) {
        at = other.begin;
        break;
      }
    }
    if (at == text.size()) {
      if (netrc.ends_in_macro) line = "\n" + line;  // the blank line that ends the macro
      if (!text.empty() && !text.ends_with('\n')) line = "\n" + line;
    } else if (!LineStartsAt(text, at)) {
      line = "\n" + line;
    }
    text.insert(at, line);
  }
  return files_.WriteFileAtomically(file, text, Flush::kToDisk).ok();
}

bool NetrcStore::Erase(const std::string& server, const std::string& login) {
  const std::string file = path();
  if (file.empty()) return true;
  if (!files_.IsRegularFile(file)) return true;
  const auto read = files_.ReadFile(file);
  if (!read) return false;
  std::string text = *read;
  for (;;) {
    const NetrcFile netrc = ParseNetrc(text);
    const Entry* entry = FindEntry(netrc, server, login);
    if (entry == nullptr) break;
    text = WithoutEntry(text, *entry);
  }
  return text == *read || files_.WriteFileAtomically(file, text, Flush::kToDisk);
}

// ---- Both ----

std::optional<std::string> FallbackSecretStore::Lookup(const std::string& server, const std::string& login) {
  if (std::optional<std::string> found = first_.Lookup(server, login)) return found;
  return fallback_.Lookup(server, login);
}

bool FallbackSecretStore::Store(const std::string& server, const std::string& login, const std::string& password) {
  if (first_.Store(server, login, password)) {
    fallback_.Erase(server, login);
    return true;
  }
  return fallback_.Store(server, login, password);
}

bool FallbackSecretStore::Erase(const std::string& server, const std::string& login) {
  const bool first_erased = first_.Erase(server, login) || !first_.Lookup(server, login);
  const bool fallback_erased = fallback_.Erase(server, login);
  return first_erased && fallback_erased;
}

}  // namespace wareloom
