/*
 * Validates and normalizes the entries of the catalog preferences dialogs, and writes them into
 * the catalog record. CheckPreferences runs the cross-tab checks at OK time and changes nothing.
 * Each per-page Check function reads one sub-dialog's draft, trims or rewrites its boxes in place,
 * and on a failed rule tells the user why and returns the box to focus. WritePreferences then
 * gives server paths backslash form and URLs slash form, and stores every draft value except the
 * publish password and the transaction key; those two go to the secret store. The rest are
 * helpers: time zones, font sizes, the initial page chooser, and shrinking stored product photos
 * after the import limits are lowered.
 */
#include "core/preferences/preference_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/catalog/names.h"
#include "core/catalog/publish_password.h"
#include "core/catalog/schema.h"
#include "core/catalog/transaction_key.h"
#include "core/editor/edit_result.h"
#include "core/editor/image_import.h"
#include "core/platform/files.h"
#include "core/platform/vips.h"
#include "core/preferences/themes.h"

namespace wareloom {

namespace {

using sql::Value;

// Dialog titles shared by several refusals below.
constexpr std::string_view kAdditionalInformation = "Additional information required";
constexpr std::string_view kIncorrectSetting = "Incorrect Setting";
constexpr std::string_view kInvalidSetting = "Invalid Setting";
constexpr std::string_view kInvalidPixels = "Invalid pixel specification";
// The Server Type text that selects the Windows path checks in CheckServerPreferences. It is
// compared exactly, letter case included.
constexpr std::string_view kWindowsServer = "Windows (NT,95,98)";

// True for a path from the server root in either separator style. Empty text never counts.
bool BeginsWithSeparator(std::string_view text) {
  return !text.empty() && (text.front() == '/' || text.front() == '\\');
}

// Text shorter than the prefix is refused before any comparison. The comparison ignores letter
// case.
bool BeginsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// A web address the pages and scripts can be reached at: plain or secure.
bool IsWebAddress(std::string_view text) {
  return text.size() >= 7 && (BeginsWithNoCase(text, "http://") || BeginsWithNoCase(text, "https://"));
}

// Both sides are lowered, so "/usr/bin/Perl" contains "perl".
bool ContainsNoCase(std::string_view text, std::string_view word) {
  return ToLowerAscii(text).find(ToLowerAscii(word)) != std::string::npos;
}

// "c:\" in any case.
bool IsDriveRoot(std::string_view text) {
  // The text must be exactly three characters: a letter, a colon and a backslash. "C:/" fails, and
  // so does "C:" because it is too short.
  return text.size() == 3 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' && text[2] == '\\';
}

// The user is told first, then the refusal names the tab and box to bring forward.
// open_order_options asks the caller to open the order options dialog as well.
std::optional<Refusal> Refuse(Ui& ui, std::string_view text, std::string_view title, MessageIcon icon,
                              PreferencesTab tab, Field box, bool open_order_options = false) {
  Tell(ui, text, title, icon);
  return Refusal{.tab = tab, .box = box, .open_order_options = open_order_options};
}

// The sub-dialog form of Refuse: only the box to focus goes back.
std::optional<Field> RefuseBox(Ui& ui, std::string_view text, std::string_view title, MessageIcon icon, Field box) {
  Tell(ui, text, title, icon);
  return box;
}

// Shows a warning with Yes and No buttons, Yes preselected. Only an explicit Yes gives true.
bool AskYes(Ui& ui, std::string_view text, std::string_view title) {
  return ui.Ask({.text = std::string(text),
                 .title = std::string(title),
                 .icon = MessageIcon::kWarning,
                 .buttons = MessageButtons::kYesNo,
                 .default_answer = Answer::kYes}) == Answer::kYes;
}

// Writes the trimmed text back into the draft, so later reads and the saved record see it.
void TrimText(PreferencesDraft& draft, Field field) { draft.Set(field, Trim(draft.Text(field))); }

}  // namespace

// Checks run in a fixed order and stop at the first failure, so the user fixes one box at a time.
// The order is administration, order email, margins, then the cart and publishing settings, which
// are checked only with ordering on. The draft is never changed here; nullopt means every check
// passed.
std::optional<Refusal> CheckPreferences(const PreferencesDraft& draft, Ui& ui,
                                        const std::function<void()>& open_order_options) {
  using enum PreferencesTab;
  constexpr MessageIcon kError = MessageIcon::kCritical;
  constexpr MessageIcon kWarning = MessageIcon::kWarning;

  if (Trim(draft.Text("Store Name")).empty()) {
    return Refuse(ui, "You must give this catalog a name.", kAdditionalInformation, kError, kAdministration,
                  "Store Name");
  }
  const std::string page = Trim(draft.Text("HTML File"));
  if (page.empty()) {
    return Refuse(ui, "You must supply a path to the initial catalog page.", kAdditionalInformation, kError,
                  kAdministration, "HTML File");
  }
  // Only these four extensions are accepted, compared exactly as FileExtension returns them.
  const std::string extension = FileExtension(page);
  if (extension != "htm" && extension != "html" && extension != "asp" && extension != "shtml") {
    return Refuse(ui,
                  "The file specified for the initial catalog page must end with a valid HTML extension (.htm, "
                  ".html,.asp,.shtml).",
                  "Invalid File Name Supplied", kError, kAdministration, "HTML File");
  }
  // The folder part of the page, given a trailing slash, must exist on this machine.
  if (!PathExists(true, WithTrailingSlash(DirectoryPart(page)))) {
    return Refuse(ui,
                  "The path specified for the initial catalog page is invalid, please check the drive specified for "
                  "this setting.",
                  "Invalid Drive Specifiation", kError, kAdministration, "HTML File");
  }
  const std::string admin_email = Trim(draft.Text("Admin Email"));
  // The placeholder address counts as blank in any letter case.
  if (admin_email.empty() || EqualsNoCase(admin_email, kPlaceholderAdminEmail)) {
    return Refuse(ui, "You must supply a valid admin email address.", kAdditionalInformation, kWarning, kAdministration,
                  "Admin Email");
  }
  // Only an @ is required, so "a@" passes.
  if (admin_email.find('@') == std::string::npos) {
    return Refuse(ui,
                  "The admin email address that you've specified does not appear to be a valid email address, please "
                  "enter a valid email address (e.g. webmaster@example.com).",
                  kAdditionalInformation, kWarning, kAdministration, "Admin Email");
  }
  // The order email is checked only with ordering on. The rest of the cart and publishing checks
  // wait until the margins pass.
  const bool ordering = draft.Bool("Order Enabled");
  if (ordering) {
    const std::string order_email = Trim(draft.Text("Order Email"));
    if (order_email.empty()) {
      return Refuse(ui, "Please enter an email address orders should be sent to", "Email Address Required", kWarning,
                    kShoppingCart, "Order Email");
    }
    if (order_email.find('@') == std::string::npos) {
      return Refuse(ui,
                    "The email address you've specified to send orders to does not appear to be a valid email "
                    "address, please enter a valid email address (e.g. orders@example.com).",
                    kAdditionalInformation, kWarning, kShoppingCart, "Order Email");
    }
  }
  // The range is inclusive: 0 and 1024 pass, -1 and 1025 fail. Each margin is checked only when
  // its use box is ticked.
  const auto bad_margin = [](std::int64_t margin) { return margin > 1024 || margin < 0; };
  if (draft.Bool("Margin Use Top") && bad_margin(draft.Int("Margin Top"))) {
    return Refuse(ui, "Margin values must be between 0 and 1024.", "Invalid Margin Settings", kWarning, kAppearance,
                  "Margin Top");
  }
  if (draft.Bool("Margin Use Left") && bad_margin(draft.Int("Margin Left"))) {
    return Refuse(ui, "Margin values must be between 0 and 1024.", "Invalid Margin Settings", kWarning, kAppearance,
                  "Margin Left");
  }
  // Without ordering, none of the cart or publishing settings below are checked.
  if (!ordering) return std::nullopt;

  // A blank in any one of the three account fields refuses. The refusal also asks the caller to
  // open the order options.
  if (draft.Bool("Order Use Payment Processor") &&
      (Trim(draft.Text("Order Processor To Use")).empty() || Trim(draft.Text("Order Processor Login Name")).empty() ||
       Trim(draft.Text("Order Processor Transaction Key")).empty())) {
    return Refuse(ui, "When using a third party merchant service, you must specify account information.",
                  kIncorrectSetting, kWarning, kShoppingCart, "Order Processor To Use", true);
  }
  // This is only a warning. The order options open when the caller gave a callback, but checking
  // goes on and this case alone never refuses.
  if (draft.Bool("Use Quorvin Secure Server") && Trim(draft.Text("Order Quorvin Secure Redirect")).empty()) {
    Tell(ui, "When using the Quorvin Network secure server, you must specify a valid customer redirection web address.",
         kIncorrectSetting, kWarning);
    if (open_order_options) open_order_options();
  }
  // Both server paths must start at the root. They are compared further down after ServerPath has
  // normalized them.
  const std::string html_path = Trim(draft.Text("Server Path To HTML"));
  if (!BeginsWithSeparator(html_path)) {
    return Refuse(ui,
                  "The path to the HTML directory must be a full path from the server root, this setting must begin "
                  "with either the / or the \\ character.",
                  kIncorrectSetting, kWarning, kPublishing, "Server Path To HTML");
  }
  const std::string publish_path = Trim(draft.Text("Publish Path To Catalog HTML"));
  if (!BeginsWithSeparator(publish_path)) {
    return Refuse(ui,
                  "When in shopping cart mode, the path to place catalog pages must be a full path from the server "
                  "root, this setting must begin with either the / or the \\ character.",
                  kIncorrectSetting, kWarning, kPublishing, "Publish Path To Catalog HTML");
  }
  if (!IsWebAddress(Trim(draft.Text("Server URL To Catalog CGI")))) {
    return Refuse(ui,
                  "The full URL to the CGI directory must be provided.  This setting must begin with http:// or "
                  "https://",
                  kIncorrectSetting, kWarning, kPublishing, "Server URL To Catalog CGI");
  }
  // Containment is tested by prefix after both paths end in a backslash. With HTML path "/www" and
  // publish path "/www/shop" the forms are "\www\" and "\www\shop\", which passes. "/wwwx" becomes
  // "\wwwx\", and the trailing backslash makes it fail.
  if (!ServerPath(publish_path).starts_with(ServerPath(html_path))) {
    return Refuse(ui,
                  "When in shopping cart mode, the path to place catalog pages must be equal to or in a lower "
                  "directory than the path to HTML directory on remote server.",
                  kIncorrectSetting, kWarning, kPublishing, "Publish Path To Catalog HTML");
  }
  if (!IsWebAddress(Trim(draft.Text("Server URL To HTML")))) {
    return Refuse(ui,
                  "The full URL to the HTML directory must be provided.  This setting must begin with http:// or "
                  "https://",
                  kIncorrectSetting, kWarning, kPublishing, "Server URL To HTML");
  }
  return std::nullopt;
}

std::string ServerPath(std::string_view text) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) return {};
  return WithTrailingBackslash(ReplaceAll(trimmed, "/", "\\"));
}

std::string ServerUrl(std::string_view text) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) return {};
  return WithTrailingSlash(ReplaceAll(trimmed, "\\", "/"));
}

// The draft is taken by value, so the normalizing here leaves the caller's copy untouched. If the
// transaction key cannot be saved, it throws before anything is written to the record. Otherwise
// the result is whether the publish password reached the secret store.
bool WritePreferences(Preferences& record, PreferencesDraft draft, const std::string& theme_directory) {
  const std::string publish_path = ServerPath(draft.Text("Publish Path To Catalog HTML"));
  const Value& stored_publish_path = record.Get("Publish Path To Catalog HTML");
  // The comparison uses the normalized path, so retyping the same path with other separators does
  // not set the flag. A null stored value always sets it.
  if (stored_publish_path.is_null() || stored_publish_path.AsText() != publish_path) {
    draft.Set("Preferences force item page update", true);
  }
  draft.Set("Publish Path To Catalog HTML", publish_path);
  draft.Set("Server Path To Catalog CGI", ServerPath(draft.Text("Server Path To Catalog CGI")));
  draft.Set("Server Path To HTML", ServerPath(draft.Text("Server Path To HTML")));
  draft.Set("Server URL To Catalog CGI", ServerUrl(draft.Text("Server URL To Catalog CGI")));
  draft.Set("Server URL To HTML", ServerUrl(draft.Text("Server URL To HTML")));
  // The server name is kept in lower case. The password test below compares it with the stored
  // name, lowered the same way.
  draft.Set("Publish Remote Server", ToLowerAscii(Trim(draft.Text("Publish Remote Server"))));
  for (Field field :
       {Field("Store Name"), Field("HTML File"), Field("Admin Email"), Field("Company Name"), Field("Company Address"),
        Field("Company Address 2"), Field("Company City"), Field("Company State - Province"), Field("Company Zip Code"),
        Field("Company Country"), Field("Company Phone"), Field("Company Fax"), Field("Order Email"),
        Field("Publish Login Name"), Field("Publish Password")}) {
    TrimText(draft, field);
  }
  // Each theme graphic name is passed through ValidateGraphic, which checks it against the theme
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
  // The key is saved when it differs from the one loaded with the dialog, or when a non-blank key
  // now belongs to another login. An unchanged key under the same login leaves the store alone.
  if (key != draft.loaded_transaction_key ||
      (!key.empty() && key_login != Trim(record.Text("Order Processor Login Name")))) {
    // A failed save raises the error below, so record.Set further down is never reached.
    if (!SaveProcessorTransactionKey(record, key_login, key)) {
      throw std::runtime_error(
          "The Authorize.net transaction key could not be kept in the desktop's keyring or in ~/.netrc (which takes "
          "no blanks or quotes), and Wareloom never keeps it in the catalog file. Please unlock the keyring and try "
          "again");
    }
  }

  // The password goes to the secret store, not into the catalog file.
  const std::string old_server = ToLowerAscii(Trim(record.Text("Publish Remote Server")));
  // The old server and login are read before record.Set overwrites them.
  const std::string old_login = Trim(record.Text("Publish Login Name"));
  std::vector<FieldValue> values;
  // The extra two slots are for the theme directory and the preferences-set flag appended below.
  values.reserve(draft.values().size() + 2);
  for (const FieldValue& value : draft.values()) {
    // A blank order email is skipped, so the stored one stays. The password and the transaction
    // key are never written to the record.
    if (EqualsNoCase(value.first.name(), "Order Email") && value.second.AsText().empty()) continue;
    if (EqualsNoCase(value.first.name(), "Publish Password")) continue;
    if (EqualsNoCase(value.first.name(), "Order Processor Transaction Key")) continue;
    values.push_back(value);
  }
  values.push_back({"Images Path To Theme Dir", theme_directory});
  values.push_back({"Preferences Set", true});
  // A single Set writes every kept value, the theme directory and the flag marking preferences as
  // saved.
  record.Set(values);

  // The store is touched only when the account changed or an older catalog
  // still holds the password itself: a password that could not be read (a
  // locked keyring) is not taken for one the user cleared, and the entries of
  // other catalogs and programs under the old account stay.
  const std::string server = draft.Text("Publish Remote Server");
  const std::string login = draft.Text("Publish Login Name");
  const std::string password = draft.Text("Publish Password");
  // The store is skipped only when all four hold. If only the login changes, for example, the test
  // fails and the password is saved under the new account.
  if (password == draft.loaded_password && server == old_server && login == old_login &&
      record.Text("Publish Password").empty()) {
    return true;
  }
  return SavePublishPassword(record, server, login, password);
}

// Offsets are stored as signed hours, and the dialog shows them with a later/earlier choice. hours
// keeps the stored sign: -5 gives hours -5 with later false, and 0 also gives later false.
TimeZoneEntry TimeZoneShown(std::int64_t offset) { return {.hours = offset, .later = offset > 0}; }

// The reverse of TimeZoneShown. The sign of hours is dropped and later alone decides it, so (-5,
// true) gives 5 and (5, false) gives -5.
std::int64_t TimeZoneOffset(std::int64_t hours, bool later) {
  const std::int64_t size = hours < 0 ? -hours : hours;
  return later ? size : -size;
}

namespace {

// The entry a stored font size selects: 1 to `entries` picks its own, anything
// else the second ("2 (10pt)").
int FontIndex(const sql::Value& stored, int entries) {
  // Only an integer value or a single digit in text counts. Text "3" gives index 2, while "10",
  // blank text or 0 fall back to 1.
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

// The length of each list bounds the sizes it accepts.
int TitleFontIndex(const sql::Value& stored) { return FontIndex(stored, static_cast<int>(kTitleFontSizes.size())); }
int TextFontIndex(const sql::Value& stored) { return FontIndex(stored, static_cast<int>(kTextFontSizes.size())); }

// Both fields are trimmed before checking. When one fails, focus goes to the description if it is
// the bad one, otherwise to the keywords. The trimmed text is written back only when both pass.
std::optional<Field> CheckMetaTags(PreferencesDraft& entered, Ui& ui) {
  const std::string description = Trim(entered.Text("Preferences META description"));
  const std::string keywords = Trim(entered.Text("Preferences META keywords"));
  if (!IsCleanText(description) || !IsCleanText(keywords)) {
    return RefuseBox(
        ui,
        "Description and keywords may not contain the following special characters: "
        "\r\n\r\n<   >   '   \\   /   \"  | \r\n\r\nPlease remove these special characters from the META "
        "tag information.",
        "Illegal Characters", MessageIcon::kWarning,
        IsCleanText(description) ? Field("Preferences META keywords") : Field("Preferences META description"));
  }
  entered.Set("Preferences META description", description);
  entered.Set("Preferences META keywords", keywords);
  return std::nullopt;
}

std::optional<Field> CheckInitialPagePreferences(PreferencesDraft& entered, const PreferencesDraft& before, Ui& ui) {
  const std::int64_t columns = entered.Int("Preferences number of columns");
  // The column count is checked only for table layout; other layouts accept any number. The format
  // is compared in lower case.
  if (ToLowerAscii(entered.Text("Preferences category display format")) == "table" && (columns < 1 || columns > 50)) {
    return RefuseBox(ui, "When categories are displayed in a table format, you must specify from 1 to 50 columns",
                     kInvalidSetting, MessageIcon::kWarning, "Preferences number of columns");
  }
  // The integer that was read is stored back in the box.
  entered.Set("Preferences number of columns", columns);
  TrimText(entered, "Preferences Welcome Message");
  TrimText(entered, "Preferences Search Form Statement");
  // Changing the alphabetical sort only sets the restart flag; it is never a reason to refuse.
  if (entered.Bool("Preferences Sort Cats Alphabetically") != before.Bool("Preferences Sort Cats Alphabetically")) {
    entered.restart_needed = true;
  }
  return std::nullopt;
}

std::optional<Field> CheckCategoryPagePreferences(PreferencesDraft& entered, Ui& ui) {
  // Height is checked before width, so focus lands on the first bad one. 50 and 150 themselves
  // pass.
  const auto bad_thumbnail = [](std::int64_t pixels) { return pixels < 50 || pixels > 150; };
  for (Field box : {Field("Preferences item thumbnail max height"), Field("Preferences item thumbnail max width")}) {
    if (bad_thumbnail(entered.Int(box))) {
      return RefuseBox(ui, "Valid pixel dimensions for thumbnail images must be between 50 and 150", kInvalidPixels,
                       MessageIcon::kInformation, box);
    }
  }
  const std::int64_t columns = entered.Int("Preferences number of subcat columns");
  if (ToLowerAscii(entered.Text("Preferences Subcategory display format")) == "table" &&
      (columns < 1 || columns > 50)) {
    return RefuseBox(ui, "When subcategories are displayed in a table format, you must specify from 1 to 50 columns",
                     kInvalidSetting, MessageIcon::kWarning, "Preferences number of subcat columns");
  }
  return std::nullopt;
}

std::optional<Field> CheckItemPagePreferences(PreferencesDraft& entered, Ui& ui) {
  // With resampling off, the item image limits are not checked at all.
  if (!entered.Bool("Preferences resample item images")) return std::nullopt;
  for (Field box : {Field("Preferences item image  max height"), Field("Preferences item image  max width")}) {
    const std::int64_t pixels = entered.Int(box);
    if (pixels < 50 || pixels > 600) {
      return RefuseBox(ui, "Valid pixel dimensions for item images must be between 50 and 600", kInvalidPixels,
                       MessageIcon::kInformation, box);
    }
  }
  return std::nullopt;
}

// Both sides must be 100 to 600, inclusive. Lowering either side below its previous value sets
// images_shrunk, even when the other side was raised.
std::optional<Field> CheckImagePreferences(PreferencesDraft& entered, const PreferencesDraft& before, Ui& ui) {
  const Field height = "Preferences import images max height";
  const Field width = "Preferences import images max width";
  for (Field box : {height, width}) {
    const std::int64_t pixels = entered.Int(box);
    if (pixels < 100 || pixels > 600) {
      return RefuseBox(ui, "Valid pixel dimensions for imported item image resizing must be between 100 and 600",
                       kInvalidPixels, MessageIcon::kInformation, box);
    }
  }
  if (entered.Int(height) < before.Int(height) || entered.Int(width) < before.Int(width)) {
    entered.images_shrunk = true;
  }
  // Both limits are stored back as integers after they pass.
  entered.Set(height, entered.Int(height));
  entered.Set(width, entered.Int(width));
  return std::nullopt;
}

namespace {

// The Unix server's Perl or Sendmail location: one trailing separator dropped,
// then it must be a full path naming the program.
std::optional<Field> CheckUnixProgram(PreferencesDraft& entered, Ui& ui, Field box, std::string_view missing,
                                      std::string_view not_full, std::string_view word, std::string_view not_named) {
  // Only one trailing separator is dropped: "/usr/bin/perl/" becomes "/usr/bin/perl", and "/usr//"
  // becomes "/usr/". The path is written back even when a check below refuses.
  std::string path = entered.Text(box);
  if (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  entered.Set(box, path);
  // The checks run in order: blank, then not from the root, then missing the program's word. Only
  // the first failure is reported.
  if (path.empty()) return RefuseBox(ui, missing, kIncorrectSetting, MessageIcon::kWarning, box);
  if (!BeginsWithSeparator(path)) return RefuseBox(ui, not_full, kIncorrectSetting, MessageIcon::kWarning, box);
  if (!ContainsNoCase(path, word)) return RefuseBox(ui, not_named, kIncorrectSetting, MessageIcon::kWarning, box);
  return std::nullopt;
}

// A catalog path of three characters or fewer passes only as a drive root such as "C:\", and only
// if the user confirms it. A longer path must start with a drive root. The CGI path follows the
// same scheme. Both boxes are converted only after both pass.
std::optional<Field> CheckWindowsPaths(PreferencesDraft& entered, Ui& ui) {
  const Field catalog_box = "Server NT Path To Catalog";
  const Field cgi_box = "Server NT Path To CGI";
  constexpr MessageIcon kWarning = MessageIcon::kWarning;

  const std::string catalog = entered.Text(catalog_box);
  // "C:" and empty text are refused here. Only a bare drive root goes on to the question.
  if (catalog.size() <= 3) {
    if (!IsDriveRoot(catalog)) {
      return RefuseBox(ui,
                       "The Windows path to catalog directory you've specificed in invalid, this value must be a full "
                       "DOS style path (C:\\example\\catalog)'",
                       kInvalidSetting, kWarning, catalog_box);
    }
    // A No returns the box to focus without a second message.
    if (!AskYes(ui,
                "The Windows path to catalog directory you've specificed may be incorrect, this value must be a full "
                "DOS style path (C:\\example\\catalog)', check with your system administrator to verify this setting. "
                "Do you wish to use the current value you've specified?",
                kInvalidSetting)) {
      return catalog_box;
    }
  } else if (!IsDriveRoot(std::string_view(catalog).substr(0, 3))) {
    return RefuseBox(ui,
                     "The Windows path to catalog directory you've specificed in invalid, this value must be a full "
                     "DOS style path (C:\\example\\catalog)",
                     kInvalidSetting, kWarning, catalog_box);
  }

  const std::string cgi = entered.Text(cgi_box);
  constexpr std::string_view kCgiInvalid =
      "The Windows path to catalog cgi directory you've specificed in invalid, this value must be a full DOS style "
      "path (C:\\example\\cgi-bin)'";
  // Exactly three characters can pass only as a confirmed drive root. Zero to two characters fall
  // to the next branch and are refused.
  if (cgi.size() == 3) {
    if (!IsDriveRoot(cgi)) {
      return RefuseBox(ui,
                       "The Windows path to catalog cgi directory you've specificed in invalid, this value must be a "
                       "full DOS style path (C:\\example\\catalog)'",
                       kInvalidSetting, kWarning, cgi_box);
    }
    if (!AskYes(ui,
                "The Windows path to catalog cgi directory you've specificed may be incorrect, this value must be a "
                "full DOS style path (C:\\example\\catalog)', check with your system administrator to verify this "
                "setting. Do you wish to use the current value you've specified?",
                kInvalidSetting)) {
      return cgi_box;
    }
  } else if (cgi.size() < 4 || !IsDriveRoot(std::string_view(cgi).substr(0, 3))) {
    return RefuseBox(ui, kCgiInvalid, kInvalidSetting, kWarning, cgi_box);
  }

  // ServerPath also trims and ends each path in a backslash, so "C:\shop" becomes "C:\shop\".
  entered.Set(catalog_box, ServerPath(catalog));
  entered.Set(cgi_box, ServerPath(cgi));
  return std::nullopt;
}

}  // namespace

// The five path boxes are trimmed first, so every check and stored value sees trimmed text. A
// Windows server gets default program paths and the drive-path checks. Any other type needs real
// Perl and Sendmail paths and keeps the Windows paths as they were before the dialog.
std::optional<Field> CheckServerPreferences(PreferencesDraft& entered, const PreferencesDraft& before, Ui& ui) {
  const Field perl = "Preferences Perl Path";
  const Field sendmail = "Preferences Sendmail Path";
  const Field true_path = "Server True Path To Cat HTML";
  for (Field box : {perl, sendmail, Field("Server NT Path To Catalog"), Field("Server NT Path To CGI"), true_path}) {
    TrimText(entered, box);
  }
  // The true path may be blank. When it is given, it must start at the server root.
  if (!entered.Text(true_path).empty() && !BeginsWithSeparator(entered.Text(true_path))) {
    return RefuseBox(ui,
                     "The true path to catalog HTML directory on remote server must be a full path from the server "
                     "root, this setting must begin with either the / or the \\ character.",
                     kIncorrectSetting, MessageIcon::kWarning, true_path);
  }

  if (entered.Text("Server Type") == kWindowsServer) {
    // The offer is made whenever the name is not already "wareloom.pl". A No keeps the name as
    // typed.
    if (entered.Text("Server Script Name") != "wareloom.pl" &&
        AskYes(ui,
               "Windows servers generally require 'wareloom.pl' as the name of the main CGI script, however the name "
               "is currently set at 'wareloom.cgi', would you like to automatically correct this?",
               "CGI Name Confirmation")) {
      entered.Set("Server Script Name", "wareloom.pl");
    }
    // Values shorter than five or nine characters, blank included, are replaced by the default
    // program paths without asking.
    if (entered.Text(perl).size() < 5) entered.Set(perl, "/usr/bin/perl");
    if (entered.Text(sendmail).size() < 9) entered.Set(sendmail, "/usr/lib/sendmail");
    if (auto refused = CheckWindowsPaths(entered, ui)) return refused;
  } else {
    if (auto refused = CheckUnixProgram(
            entered, ui, perl, "You must specify the path to the Perl interpreter.",
            "The path to the Perl interpreter must be a full path from the server root, this setting must begin with "
            "either the / or the \\ character.",
            "perl",
            "The path to the Perl interpreter you specified is invalid, this setting must contain the word "
            "'perl' .")) {
      return refused;
    }
    if (auto refused = CheckUnixProgram(
            entered, ui, sendmail, "You must specify the path to Sendmail.",
            "The path to Sendmail interpreter must be a full path from the server root, this setting must begin with "
            "either the / or the \\ character.",
            "sendmail",
            "The path to Sendmail interpreter you specified is invalid, this setting must contain the word "
            "'sendmail' .")) {
      return refused;
    }
    // Any edits to the Windows paths are replaced with their earlier values, so a non-Windows
    // server never saves changes to them.
    entered.Set("Server NT Path To Catalog", before.Get("Server NT Path To Catalog"));
    entered.Set("Server NT Path To CGI", before.Get("Server NT Path To CGI"));
  }

  // Program paths are always stored with forward slashes, whatever the server type.
  entered.Set(perl, ReplaceAll(entered.Text(perl), "\\", "/"));
  entered.Set(sendmail, ReplaceAll(entered.Text(sendmail), "\\", "/"));
  // A new script name sets the item page update flag. A new server type or program path sets the
  // CGI update flag.
  if (entered.Text("Server Script Name") != before.Text("Server Script Name")) {
    entered.Set("Preferences force item page update", true);
  }
  if (entered.Text("Server Type") != before.Text("Server Type") || entered.Text(perl) != before.Text(perl) ||
      entered.Text(sendmail) != before.Text(sendmail)) {
    entered.Set("Server Force CGI Update", true);
  }
  entered.Set(true_path, ServerPath(entered.Text(true_path)));
  return std::nullopt;
}

// Both blank means no secure server, and both boxes are cleared. Exactly one blank refuses and
// focuses that box.
std::optional<Field> CheckSecureServerPreferences(PreferencesDraft& entered, Ui& ui) {
  const Field path_box = "Server Path To Secure CGI";
  const Field address_box = "Server URL To Secure CGI";
  const std::string path = Trim(entered.Text(path_box));
  const std::string address = Trim(entered.Text(address_box));
  constexpr MessageIcon kWarning = MessageIcon::kWarning;
  if (path.empty() && address.empty()) {
    entered.Set(path_box, "");
    entered.Set(address_box, "");
    return std::nullopt;
  }
  if (path.empty() || address.empty()) {
    return RefuseBox(ui,
                     "When using a secure server, both of these settings must be provided, if you don't wish to use a "
                     "secure server leave these fields blank",
                     kIncorrectSetting, kWarning, path.empty() ? path_box : address_box);
  }
  if (!BeginsWithSeparator(path)) {
    return RefuseBox(ui,
                     "The path to the secure cgi must be a full path from the server root, this setting must begin "
                     "with either the / or the \\ character.",
                     kIncorrectSetting, kWarning, path_box);
  }
  if (address.size() < 8 || !BeginsWithNoCase(address, "https://")) {
    return RefuseBox(ui,
                     "The full URL to the secure CGI directory must be provided.  This setting must begin with "
                     "https://",
                     kIncorrectSetting, kWarning, address_box);
  }
  entered.Set(path_box, ServerPath(path));
  // Only a trailing slash is added; unlike ServerUrl, any backslashes in the address stay.
  entered.Set(address_box, WithTrailingSlash(address));
  return std::nullopt;
}

// The chooser starts in the current page's folder when it still exists, with the current file
// name. Otherwise it starts in the program's html folder with index.htm.
InitialPageStart InitialPageChooserStart(const std::string& current_path, const std::string& program_directory) {
  const std::string current = Trim(current_path);
  const std::string directory = DirectoryPart(current);
  if (!current.empty() && !directory.empty() && IsDirectory(directory)) {
    return {.directory = WithTrailingSlash(directory), .name = FileNamePart(current)};
  }
  return {.directory = WithTrailingSlash(program_directory) + "html/", .name = "index.htm"};
}

// Returns the full path or nothing. The name is lowered before the prefix test, so "Catalog.htm"
// is refused as well as "cat1.htm". Blank names give nothing without a message.
std::optional<std::string> InitialPageChoice(const std::string& directory, std::string_view name, Ui& ui) {
  const std::string lower = ToLowerAscii(Trim(name));
  if (lower.empty()) return std::nullopt;
  if (lower.starts_with("cat") || lower.starts_with("subcat") || lower.starts_with("order")) {
    Tell(ui,
         "Due to the naming convention of catalog pages, the initial catalog page may not be named similar to the "
         "following:\r\n\r\ncat*.htm\r\nsubcat*.htm\r\norder*.htm\r\n\r\nPlease select another name for the initial "
         "catalog page",
         "Invalid Name", MessageIcon::kWarning);
    return std::nullopt;
  }
  // The kept name is lower case, whatever was typed.
  return WithTrailingSlash(directory) + lower;
}

namespace {

// A stored photo's size under lowered limits: wider than high and wider than
// the maximum width, it becomes that wide; otherwise, higher than the maximum
// height, that high; the other side follows. Nothing when it already fits.
std::optional<imaging::Size> ShrunkSize(imaging::Size size, int max_width, int max_height) {
  // A non-positive size is left alone.
  if (size.width <= 0 || size.height <= 0) return std::nullopt;
  double factor = 0;
  // With limits of 400 wide and 300 high, 800x600 gives factor 0.5 and so 400x300. A square photo
  // takes the height branch: 500x500 gives 0.6 and so 300x300.
  if (size.width > size.height && size.width > max_width) {
    factor = static_cast<double>(max_width) / size.width;
  } else if (size.height > max_height) {
    factor = static_cast<double>(max_height) / size.height;
  } else {
    return std::nullopt;
  }
  // Each side is rounded and kept at 1 or more, so a very thin photo never reaches zero.
  return imaging::Size{std::max(1, static_cast<int>(std::lround(size.width * factor))),
                       std::max(1, static_cast<int>(std::lround(size.height * factor)))};
}

}  // namespace

// Goes over every product with a photo and re-encodes only those larger than the current import
// limits, at the stored quality. Returns how many photos were looked at, which is fewer than all
// when the user cancels. A cancel also skips the completion message.
int ShrinkStoredImages(Catalog& catalog, Ui& ui) {
  imaging::StartImaging();
  const Preferences& preferences = catalog.preferences();
  const int max_width = static_cast<int>(preferences.Int("Preferences import images max width"));
  const int max_height = static_cast<int>(preferences.Int("Preferences import images max height"));
  const int quality = static_cast<int>(preferences.Int("Image Store Quality"));

  // The photos' lengths first, so that the list does not hold every picture.
  std::vector<std::int64_t> with_photo;
  // Only row ids are kept here. Each photo is read again one row at a time in the loop below.
  for (const Row& row : catalog.Select(kProductsTable, {}, {}, true)) {
    if (row.Int("Photo") > 0) with_photo.push_back(row.rowid());
  }

  int looked_at = 0;
  const int total = static_cast<int>(with_photo.size());
  for (std::int64_t rowid : with_photo) {
    // Cancel is checked before each photo, so the count covers only the photos reached.
    if (ui.CancelRequested()) return looked_at;
    ++looked_at;
    ui.SetStatus("Checking image " + std::to_string(looked_at) + " of " + std::to_string(total));
    const auto rows = catalog.Select(kProductsTable, {{"Counter", Value(rowid)}});
    // A vanished row or a zero limit skips the photo but still counts it and advances the
    // progress.
    if (!rows.empty() && max_width > 0 && max_height > 0) {
      const imaging::Photo photo(rows.front().Get("Photo").AsBlob());
      const auto size = photo.PixelSize();
      // Only photos that are actually made smaller are stored again: encoding
      // an untouched photo once more would only lose quality.
      const auto smaller = size ? ShrunkSize(*size, max_width, max_height) : std::nullopt;
      if (smaller) {
        // When re-encoding fails, the stored photo stays as it was.
        if (auto encoded = photo.Resampled(*smaller, quality)) {
          catalog.Update(kProductsTable, rowid, {{"Photo", Value(std::move(*encoded))}});
        }
      }
    }
    // The percent uses integer division: 3 of 8 gives 37.
    ui.SetProgress(total == 0 ? 100 : looked_at * 100 / total);
    ui.Yield();
  }
  Tell(ui, "Image convertion complete!", {}, MessageIcon::kInformation);
  return looked_at;
}

}  // namespace wareloom
