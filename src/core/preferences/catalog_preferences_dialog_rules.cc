/*
 * Holds the catalog preferences dialog's rules around a PreferencesDraft. CheckPreferences runs
 * the OK checks in a fixed order and returns at the first failure, so the user fixes one field at
 * a time. WritePreferences then normalises the draft, sends the transaction key and publish
 * password to the secret store, and writes everything else in one edit of the record. The
 * remaining functions map stored font sizes to list entries and decide where the initial page
 * chooser starts and which names it accepts.
 */
#include "core/preferences/catalog_preferences_dialog_rules.h"

#include <stdexcept>
#include <vector>

#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/catalog/publish_password.h"
#include "core/catalog/setting_text.h"
#include "core/catalog/transaction_key.h"
#include "core/platform/files.h"
#include "core/preferences/themes.h"

namespace wareloom {

using sql::Value;

// The order is: name, initial page, admin email, the order email when ordering is on, then
// margins. All of the payment, secure server and server path checks further down run only while
// ordering is on.
std::optional<Refusal> CheckPreferences(FileSystem& files, const PreferencesDraft& draft, const Answers& answers) {
  constexpr MessageIcon kError = MessageIcon::kCritical;
  constexpr MessageIcon kWarning = MessageIcon::kWarning;

  if (Trim(draft.Text("Store Name")).empty()) {
    return Refuse("You must give this catalog a name.", kAdditionalInformation, kError, "Store Name");
  }
  const std::string page = Trim(draft.Text("HTML File"));
  if (page.empty()) {
    return Refuse("You must supply a path to the initial catalog page.", kAdditionalInformation, kError, "HTML File");
  }
  // The extension is compared exactly against the four lowercase names; any other result, an empty
  // one among them, is refused.
  const std::string extension = FileExtension(page);
  if (extension != "htm" && extension != "html" && extension != "asp" && extension != "shtml") {
    return Refuse(
        "The file specified for the initial catalog page must end with a valid HTML extension (.htm, "
        ".html,.asp,.shtml).",
        "Invalid File Name Supplied", kError, "HTML File");
  }
  // Only the directory part of the page path is tested, with a trailing slash added. The page file
  // itself does not have to exist yet.
  if (!PathExists(files, true, WithTrailingSlash(DirectoryPart(page)))) {
    return Refuse(
        "The path specified for the initial catalog page is invalid, please check the drive specified for "
        "this setting.",
        "Invalid Drive Specifiation", kError, "HTML File");
  }
  const std::string admin_email = Trim(draft.Text("Admin Email"));
  if (admin_email.empty() || EqualsNoCase(admin_email, kPlaceholderAdminEmail)) {
    return Refuse("You must supply a valid admin email address.", kAdditionalInformation, kWarning, "Admin Email");
  }
  // This only tests for an '@'. "a@" passes, while "admin.example.com" is refused.
  if (admin_email.find('@') == std::string::npos) {
    return Refuse(
        "The admin email address that you've specified does not appear to be a valid email address, please "
        "enter a valid email address (e.g. webmaster@example.com).",
        kAdditionalInformation, kWarning, "Admin Email");
  }
  // Read once, because it gates both the order email checks just below and the early return after
  // the margins.
  const bool ordering = draft.Bool("Order Enabled");
  if (ordering) {
    const std::string order_email = Trim(draft.Text("Order Email"));
    if (order_email.empty()) {
      return Refuse("Please enter an email address orders should be sent to", "Email Address Required", kWarning,
                    "Order Email");
    }
    if (order_email.find('@') == std::string::npos) {
      return Refuse(
          "The email address you've specified to send orders to does not appear to be a valid email "
          "address, please enter a valid email address (e.g. orders@example.com).",
          kAdditionalInformation, kWarning, "Order Email");
    }
  }
  // The allowed range is 0 to 1024 inclusive. A margin is checked only while its "Use" box is
  // ticked, so an out-of-range value under a cleared box passes.
  const auto bad_margin = [](std::int64_t margin) { return margin > 1024 || margin < 0; };
  if (draft.Bool("Margin Use Top") && bad_margin(draft.Int("Margin Top"))) {
    return Refuse("Margin values must be between 0 and 1024.", "Invalid Margin Settings", kWarning, "Margin Top");
  }
  if (draft.Bool("Margin Use Left") && bad_margin(draft.Int("Margin Left"))) {
    return Refuse("Margin values must be between 0 and 1024.", "Invalid Margin Settings", kWarning, "Margin Left");
  }
  // With ordering off, the server paths and addresses are never checked and may be left empty.
  if (!ordering) return std::nullopt;

  // A blank processor name, login or key is refused while a payment processor is in use.
  // open_order_options makes the caller open the Order Options dialog, where these values are set.
  if (draft.Bool("Order Use Payment Processor") &&
      (Trim(draft.Text("Order Processor To Use")).empty() || Trim(draft.Text("Order Processor Login Name")).empty() ||
       Trim(draft.Text("Order Processor Transaction Key")).empty())) {
    Refusal refusal = Refuse("When using a third party merchant service, you must specify account information.",
                             kIncorrectSetting, kWarning, "Order Processor To Use");
    refusal.open_order_options = true;
    return refusal;
  }
  // This is a notice rather than a plain refusal. It is returned only while AnswerTo finds no
  // answer for kSecureRedirectNotice, so a later call that carries that answer skips it and goes
  // on to the server path checks.
  if (draft.Bool("Use Quorvin Secure Server") && Trim(draft.Text("Order Quorvin Secure Redirect")).empty() &&
      !AnswerTo(answers, kSecureRedirectNotice)) {
    Refusal notice = Notice(
        kSecureRedirectNotice,
        "When using the Quorvin Network secure server, you must specify a valid customer redirection web address.",
        kIncorrectSetting, kWarning, "Order Quorvin Secure Redirect");
    notice.open_order_options = true;
    return notice;
  }
  const std::string html_path = Trim(draft.Text("Server Path To HTML"));
  // Both server paths must begin with a separator before the containment test below, which
  // compares them.
  if (!BeginsWithSeparator(html_path)) {
    return Refuse(
        "The path to the HTML directory must be a full path from the server root, this setting must begin "
        "with either the / or the \\ character.",
        kIncorrectSetting, kWarning, "Server Path To HTML");
  }
  const std::string publish_path = Trim(draft.Text("Publish Path To Catalog HTML"));
  if (!BeginsWithSeparator(publish_path)) {
    return Refuse(
        "When in shopping cart mode, the path to place catalog pages must be a full path from the server "
        "root, this setting must begin with either the / or the \\ character.",
        kIncorrectSetting, kWarning, "Publish Path To Catalog HTML");
  }
  if (!IsWebAddress(Trim(draft.Text("Server URL To Catalog CGI")))) {
    return Refuse(
        "The full URL to the CGI directory must be provided.  This setting must begin with http:// or "
        "https://",
        kIncorrectSetting, kWarning, "Server URL To Catalog CGI");
  }
  // Both paths are compared in their ServerPath forms, the same forms WritePreferences stores. The
  // test is a plain prefix test, so equal paths pass.
  if (!ServerPath(publish_path).starts_with(ServerPath(html_path))) {
    return Refuse(
        "When in shopping cart mode, the path to place catalog pages must be equal to or in a lower "
        "directory than the path to HTML directory on remote server.",
        kIncorrectSetting, kWarning, "Publish Path To Catalog HTML");
  }
  if (!IsWebAddress(Trim(draft.Text("Server URL To HTML")))) {
    return Refuse(
        "The full URL to the HTML directory must be provided.  This setting must begin with http:// or "
        "https://",
        kIncorrectSetting, kWarning, "Server URL To HTML");
  }
  return std::nullopt;
}

// The draft is taken by value, so the normalising below never reaches the caller's copy. The
// function throws before touching the record when the transaction key cannot be stored. Otherwise
// it returns true, or what SavePublishPassword returns.
bool WritePreferences(SecretStore& secrets, Preferences& record, PreferencesDraft draft,
                      const std::string& theme_directory) {
  // The normalised path is compared with the stored one before the draft is overwritten. A null
  // stored value also forces the item page update, as on the first save.
  const std::string publish_path = ServerPath(draft.Text("Publish Path To Catalog HTML"));
  const Value& stored_publish_path = record.Get("Publish Path To Catalog HTML");
  if (stored_publish_path.is_null() || stored_publish_path.AsText() != publish_path) {
    draft.Set("Preferences force item page update", true);
  }
  draft.Set("Publish Path To Catalog HTML", publish_path);
  draft.Set("Server Path To Catalog CGI", ServerPath(draft.Text("Server Path To Catalog CGI")));
  draft.Set("Server Path To HTML", ServerPath(draft.Text("Server Path To HTML")));
  draft.Set("Server URL To Catalog CGI", ServerUrl(draft.Text("Server URL To Catalog CGI")));
  draft.Set("Server URL To HTML", ServerUrl(draft.Text("Server URL To HTML")));
  // The server name is lowered and trimmed here, so the comparison with the equally lowered
  // old_server further down ignores case and blanks.
  draft.Set("Publish Remote Server", ToLowerAscii(Trim(draft.Text("Publish Remote Server"))));
  for (Field field :
       {Field("Store Name"), Field("HTML File"), Field("Admin Email"), Field("Company Name"), Field("Company Address"),
        Field("Company Address 2"), Field("Company City"), Field("Company State - Province"), Field("Company Zip Code"),
        Field("Company Country"), Field("Company Phone"), Field("Company Fax"), Field("Order Email"),
        Field("Publish Login Name"), Field("Publish Password")}) {
    TrimText(draft, field);
  }
  // Each theme graphic is replaced by what ValidateGraphic gives for it against the theme
  // directory.
  for (const ThemeElement& element : kThemeElements) {
    // Kept in its letter case: file names differ by case here.
    draft.Set(element.graphic, ValidateGraphic(draft.Text(element.graphic), theme_directory));
  }

  // The transaction key goes to the secret store first: when no store takes
  // it, nothing is written and the dialog stays open, for it is never kept in
  // the catalog file.
  const std::string key_login = Trim(draft.Text("Order Processor Login Name"));
  const std::string key = Trim(draft.Text("Order Processor Transaction Key"));
  // The key is stored when it differs from the one the dialog loaded. A non-empty key is also
  // stored when the login changed, so it moves to the new account. record still holds the old
  // login here, because record.Set comes later.
  if (key != draft.loaded_transaction_key ||
      (!key.empty() && key_login != Trim(record.Text("Order Processor Login Name")))) {
    if (!SaveProcessorTransactionKey(secrets, record, key_login, key)) {
      // This is thrown before record.Set, so the record stays exactly as it was.
      throw std::runtime_error(
          "The Authorize.net transaction key could not be kept in the desktop's keyring or in ~/.netrc (which takes "
          "no blanks or quotes), and Wareloom never keeps it in the catalog file. Please unlock the keyring and try "
          "again");
    }
  }

  // The password goes to the secret store, not into the catalog file.
  const std::string old_server = ToLowerAscii(Trim(record.Text("Publish Remote Server")));
  // The old server and login must be read before record.Set below replaces them. Read afterwards,
  // they would always equal the new ones, and an account change would never reach the secret
  // store.
  const std::string old_login = Trim(record.Text("Publish Login Name"));
  std::vector<FieldValue> values;
  // Two extra slots are reserved for the theme directory and "Preferences Set", which are appended
  // after the loop.
  values.reserve(draft.values().size() + 2);
  for (const FieldValue& value : draft.values()) {
    // An empty order email is left out of the edit instead of being written as empty. The password
    // and the transaction key are never part of the edit.
    if (EqualsNoCase(value.first.name(), "Order Email") && value.second.AsText().empty()) continue;
    if (EqualsNoCase(value.first.name(), "Publish Password")) continue;
    if (EqualsNoCase(value.first.name(), "Order Processor Transaction Key")) continue;
    values.push_back(value);
  }
  values.push_back({"Images Path To Theme Dir", theme_directory});
  values.push_back({"Preferences Set", true});
  // All the fields above go in as one call on the record.
  record.Set(values);

  // The store is touched only when the account changed or an older catalog
  // still holds the password itself: a password that could not be read (a
  // locked keyring) is not taken for one the user cleared, and the entries of
  // other catalogs and programs under the old account stay.
  const std::string server = draft.Text("Publish Remote Server");
  const std::string login = draft.Text("Publish Login Name");
  const std::string password = draft.Text("Publish Password");
  // The password here is the trimmed draft value. record still holds the old password, since it
  // was left out of the edit. So a catalog that keeps its password in the file always reaches
  // SavePublishPassword, even when nothing else changed.
  if (password == draft.loaded_password && server == old_server && login == old_login &&
      record.Text("Publish Password").empty()) {
    return true;
  }
  // Per the header, false means the password stayed in the record, and the caller warns.
  return SavePublishPassword(secrets, record, server, login, password);
}

namespace {

// The entry a stored font size selects: 1 to `entries` picks its own, anything
// else the second ("2 (10pt)").
int FontIndex(const sql::Value& stored, int entries) {
  // Worked examples: integer 3 gives index 2; text " 3 " trims to "3" and gives 2; "12" is longer
  // than one character, stays 0 and gives 1; integer 5 against 4 entries gives 1. Null and any
  // other type also give 1.
  std::int64_t number = 0;
  if (stored.is_integer()) {
    number = stored.AsInt();
  } else if (stored.is_text()) {
    const std::string text = Trim(stored.AsText());
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') number = text[0] - '0';
  }
  return number >= 1 && number <= entries ? static_cast<int>(number - 1) : 1;
}

}  // namespace

// There are 5 title entries and 4 text entries, so a stored 5 selects "5 (16 pt)" for titles but
// falls back to entry 1 for text.
int TitleFontIndex(const sql::Value& stored) { return FontIndex(stored, static_cast<int>(kTitleFontSizes.size())); }
int TextFontIndex(const sql::Value& stored) { return FontIndex(stored, static_cast<int>(kTextFontSizes.size())); }

// The chooser starts beside the current page only when the path is non-empty, has a directory part
// and that directory exists. Otherwise it starts in the program directory's "html/" with
// "index.htm".
InitialPageStart InitialPageChooserStart(FileSystem& files, const std::string& current_path,
                                         const std::string& program_directory) {
  const std::string current = Trim(current_path);
  const std::string directory = DirectoryPart(current);
  if (!current.empty() && !directory.empty() && files.IsDirectory(directory)) {
    return {.directory = WithTrailingSlash(directory), .name = FileNamePart(current)};
  }
  return {.directory = WithTrailingSlash(program_directory) + "html/", .name = "index.htm"};
}

// The name is trimmed and lowered before both the test and the result. So "Index.HTM" becomes
// ".../index.htm", and "Category.htm" and "Catalog.htm" are both refused for starting with "cat".
InitialPageChoice ChooseInitialPage(const std::string& directory, std::string_view name) {
  const std::string lower = ToLowerAscii(Trim(name));
  if (lower.empty()) return {};
  if (lower.starts_with("cat") || lower.starts_with("subcat") || lower.starts_with("order")) {
    return {.refusal = Message{.text = "Due to the naming convention of catalog pages, the initial catalog page may "
                                       "not be named similar to the "
                                       "following:\r\n\r\ncat*.htm\r\nsubcat*.htm\r\norder*.htm\r\n\r\nPlease select "
                                       "another name for the initial "
                                       "catalog page",
                               .title = "Invalid Name",
                               .icon = MessageIcon::kWarning}};
  }
  return {.path = WithTrailingSlash(directory) + lower};
}

}  // namespace wareloom
