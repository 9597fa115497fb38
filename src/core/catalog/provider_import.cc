/*
 * Reads a provider's INI file, checks it, and turns its "Server Configuration" section into one
 * Preferences edit. Import runs the steps in order: read each key of kKeys (cut to 255 characters,
 * trimmed, with the default when absent), refuse on an empty required key, run the path and
 * address checks, settle the secure server pair, settle the server type and script name, then
 * write the edit and the password. Each refusal shows a message and returns before anything is
 * written. ImportProviderConfiguration wraps Import so that its forced item page update runs
 * whatever Import did.
 */
#include "core/catalog/provider_import.h"

#include <map>

#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/catalog/publish_password.h"
#include "core/platform/files.h"
#include "core/platform/ini.h"

namespace wareloom {

namespace {

using sql::Value;

// The one INI section every key is read from.
constexpr std::string_view kSection = "Server Configuration";
constexpr std::string_view kInvalidTitle = "Invalid Configuration File";

// A key of the file, the text used when the file lacks it, and whether an empty value refuses the
// whole file.
struct ProviderKey {
  std::string_view key;
  std::string_view default_value;
  bool required;
};

// Only PathToPerl and PathToSendmail have defaults that are not empty, so a required key the file
// lacks reads as empty and refuses the file.
constexpr ProviderKey kKeys[] = {
    {"RemoteServer", "", true},
    {"LoginName", "", false},
    {"Password", "", false},
    {"PathToCatalogHTML", "", true},
    {"PathToCatalogCGI", "", true},
    {"PathToHTML", "", true},
    {"URLToHTML", "", true},
    {"URLToCatalogCGI", "", true},
    {"PathToSecureCGI", "", false},
    {"URLToSecureCGI", "", false},
    {"TruePathToCatHTML", "", false},
    {"ServerType", "", false},
    {"ServerScriptName", "", false},
    {"WinPathToCatalog", "", false},
    {"WinPathToCGI", "", false},
    {"PathToPerl", "/usr/bin/perl", false},
    {"PathToSendmail", "/usr/lib/sendmail", false},
};

// Either slash is accepted here because ServerPath later turns both into backslashes.
bool StartsWithSeparator(const std::string& path) { return !path.empty() && (path[0] == '/' || path[0] == '\\'); }

bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(std::string_view(text).substr(0, prefix.size()), prefix);
}

// A server path as the catalog stores it: backslashes, one at the end.
std::string ServerPath(const std::string& path) { return WithTrailingBackslash(ReplaceAll(path, "/", "\\")); }

// A web address as the catalog stores it: forward slashes, one at the end.
std::string WebAddress(const std::string& address) { return WithTrailingSlash(ReplaceAll(address, "\\", "/")); }

// A warning with an OK button only; Import ignores the answer.
void Warn(Ui& ui, std::string text, std::string_view title) {
  ui.Ask({std::move(text), std::string(title), MessageIcon::kWarning, MessageButtons::kOk, Answer::kOk});
}

// The checks and the edit; returns after the first refusal.
void Import(FileSystem& files, SecretStore& secrets, const std::string& path, Catalog& catalog, Ui& ui) {
  // An empty path or a file that does not exist returns with no message and no edit.
  if (Trim(path).empty() || !PathExists(files, false, path)) return;

  const IniFile file = IniFile::Load(files, path);
  std::map<std::string_view, std::string> v;
  for (const ProviderKey& key : kKeys) {
    // Every catalog field these values go to holds 255 characters.
    v[key.key] = Trim(CutToCharacters(file.Get(kSection, key.key).value_or(std::string(key.default_value)), 255));
  }
  // Every missing required key gets the same message, whichever key it was.
  for (const ProviderKey& key : kKeys) {
    if (key.required && v[key.key].empty()) {
      ui.Ask(
          {"The service provider configuration file you specified is either incomplete or not a valid "
           "configuration file, please select another file or contact the the organization who provided the "
           "configuration file.",
           std::string(kApplicationTitle), MessageIcon::kNone, MessageButtons::kOk, Answer::kOk});
      return;
    }
  }

  // Each pair is a test result and its message; all tests are evaluated first, then the loop below
  // shows only the first failure in this order. A URL shorter than 7 characters fails its length
  // test first, and the message is the same either way.
  const std::pair<bool, std::string_view> checks[] = {
      {StartsWithSeparator(v["PathToCatalogHTML"]),
       "The value specified as the path to the catalog HTML directory must be a full path from the server root, this "
       "setting must begin with either the / or the \\ character. This configuration file is invalid."},
      {StartsWithSeparator(v["PathToCatalogCGI"]),
       "The value specified as the 'path to the catalog cgi directory' must be a full path from the server root, "
       "this setting must begin with either the / or the \\ character. This configuration file is invalid."},
      {StartsWithSeparator(v["PathToHTML"]),
       "The value specified as the 'path to the HTML directory' must be a full path from the server root, this "
       "setting must begin with either the / or the \\ character. This configuration file is invalid."},
      {v["URLToHTML"].size() >= 7,
       "The value specified as the 'full URL to the HTML directory' is invalid.  This setting must begin with "
       "http://"},
      {StartsWithNoCase(v["URLToHTML"], "http://"),
       "The value specified as the  'full URL to the HTML directory' is invalid.  This setting must begin with "
       "http://"},
      {v["URLToCatalogCGI"].size() >= 7,
       "The value specified as the 'full URL to the catalog CGI' is invalid.  This setting must begin with http://"},
      {StartsWithNoCase(v["URLToCatalogCGI"], "http://"),
       "The value specified as the  'full URL to the catalog CGI' is invalid.  This setting must begin with "
       "http://"},
  };
  for (const auto& [passed, message] : checks) {
    if (!passed) {
      Warn(ui, std::string(message), kInvalidTitle);
      return;
    }
  }

  std::string& secure_path = v["PathToSecureCGI"];
  std::string& secure_address = v["URLToSecureCGI"];
  // The secure server needs both path and address: one without the other is only a warning, both
  // are blanked and the import goes on, so ServerPath and WebAddress later get empty texts.
  if (secure_path.empty() != secure_address.empty()) {
    Warn(ui,
         "This configuratiojn file does not contain complete information about the secure web server, the secure "
         "server setting will not be used.",
         "Incorrect Setting");
    secure_path.clear();
    secure_address.clear();
  } else if (!secure_path.empty()) {
    if (!StartsWithSeparator(secure_path)) {
      Warn(ui,
           "The value specified as the 'secure cgi directory' is invalid, this setting must begin with either the / "
           "or the \\ character.",
           kInvalidTitle);
      return;
    }
    if (secure_address.size() < 8 || !StartsWithNoCase(secure_address, "https://")) {
      Warn(ui,
           "The value specified as the 'full URL to the secure CGI directory' is invalid, this setting must begin "
           "with https://",
           kInvalidTitle);
      return;
    }
  }

  // The comparison is case-sensitive: "Windows" becomes the longer label, while "windows", an
  // empty value or anything else becomes "UNIX".
  std::string server_type = v["ServerType"];
  if (server_type == "Windows") {
    server_type = "Windows (NT,95,98)";
  } else if (server_type != "UNIX") {
    server_type = "UNIX";
  }
  std::string script_name = v["ServerScriptName"];
  // Any other script name, an empty one included, becomes wareloom.pl.
  if (script_name != "wareloom.cgi" && script_name != "wareloom.pl") script_name = "wareloom.pl";

  std::vector<FieldValue> edit = {
      {"Order Enabled", Value(true)},
      {"Preferences Set", Value(false)},
      {"Publish Remote Server", Value(ToLowerAscii(v["RemoteServer"]))},
      {"Publish Login Name", Value(v["LoginName"])},
      {"Publish Path To Catalog HTML", Value(ServerPath(v["PathToCatalogHTML"]))},
      {"Server Path To Catalog CGI", Value(ServerPath(v["PathToCatalogCGI"]))},
      {"Server Path To HTML", Value(ServerPath(v["PathToHTML"]))},
      {"Server Path To Secure CGI", Value(ServerPath(secure_path))},
      {"Server True Path To Cat HTML", Value(ServerPath(v["TruePathToCatHTML"]))},
      {"Server URL To HTML", Value(WebAddress(v["URLToHTML"]))},
      {"Server URL To Catalog CGI", Value(WebAddress(v["URLToCatalogCGI"]))},
      {"Server URL To Secure CGI", Value(WebAddress(secure_address))},
      {"Server Type", Value(server_type)},
      {"Server Script Name", Value(script_name)},
      {"Server Force CGI Update", Value(true)},
      {"Preferences Perl Path", Value(ReplaceAll(v["PathToPerl"], "\\", "/"))},
      {"Preferences Sendmail Path", Value(ReplaceAll(v["PathToSendmail"], "\\", "/"))},
  };
  // The Windows paths are written only when the file gives them, so a file without them leaves the
  // catalog's earlier values.
  if (!v["WinPathToCatalog"].empty()) edit.push_back({"Server NT Path To Catalog", Value(v["WinPathToCatalog"])});
  if (!v["WinPathToCGI"].empty()) edit.push_back({"Server NT Path To CGI", Value(v["WinPathToCGI"])});
  catalog.preferences().Set(edit);
  // The password goes to the desktop's secret store; only when none takes it
  // does it stay in the catalog, as it always did.
  // A file without a password clears the catalog's own but leaves the secret
  // store alone: its entry may serve other catalogs and programs.
  if (v["Password"].empty()) {
    // An empty password only blanks the catalog's own field, after the main edit has been written.
    catalog.preferences().Set("Publish Password", Value(""));
  } else {
    // Uses the same lowercased host as the edit, so the secret is filed under the server name the
    // record now holds; SavePublishPassword fills or blanks the record's field by whether the
    // store took it.
    SavePublishPassword(secrets, catalog.preferences(), ToLowerAscii(v["RemoteServer"]), v["LoginName"], v["Password"]);
  }

  // Reached only when no check refused the file.
  ui.Ask(
      {"Import of Service Provider Configuration File complete.  Before you will be able to generate HTML or "
       "publish this catalog you must check the catalog preferences to ensure company and email address "
       "information is correct.",
       "Configuration Complete", MessageIcon::kInformation, MessageButtons::kOk, Answer::kOk});
}

}  // namespace

void ImportProviderConfiguration(FileSystem& files, SecretStore& secrets, const std::string& path, Catalog& catalog,
                                 Ui& ui) {
  Import(files, secrets, path, catalog, ui);
  // Runs after Import whatever it returned, including its silent return for an empty path or a
  // missing file.
  catalog.preferences().Set("Preferences force item page update", Value(true));
}

}  // namespace wareloom
