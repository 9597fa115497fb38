/*
 * Checks the Server Preferences dialog when OK is pressed: it normalises `entered` in place and
 * compares it with `before`, the draft as the dialog found it. CheckServerPreferences trims the
 * path boxes and checks the true HTML path, then branches on the server type. A Windows server
 * goes through the script name question, default Perl and Sendmail paths and CheckWindowsPaths;
 * any other type goes through CheckUnixProgram for Perl and Sendmail. A question is returned
 * through AskYesNo under its name while `answers` holds no answer to it; once an answer is
 * present, the same step uses it instead of asking.
 */
#include "core/preferences/server_preferences_dialog_rules.h"

#include <string>

#include "core/base/text.h"
#include "core/catalog/setting_text.h"

namespace wareloom {

namespace {

// Only this exact Server Type text selects the Windows branch; every other value is checked as a
// Unix server.
constexpr std::string_view kWindowsServer = "Windows (NT,95,98)";

// The Unix server's Perl or Sendmail location: one trailing separator dropped,
// then it must be a full path naming the program.
std::optional<Refusal> CheckUnixProgram(PreferencesDraft& entered, Field box, std::string_view missing,
                                        std::string_view not_full, std::string_view word, std::string_view not_named) {
  // The path is written back without one trailing slash before any test, so a refusal still leaves
  // that form in the copy. For example, "/usr/bin/perl/" becomes "/usr/bin/perl".
  std::string path = entered.Text(box);
  if (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  entered.Set(box, path);
  if (path.empty()) return Refuse(missing, kIncorrectSetting, MessageIcon::kWarning, box);
  if (!BeginsWithSeparator(path)) return Refuse(not_full, kIncorrectSetting, MessageIcon::kWarning, box);
  // The word test ignores letter case, so "/usr/bin/Perl5" passes for perl.
  if (!ContainsNoCase(path, word)) return Refuse(not_named, kIncorrectSetting, MessageIcon::kWarning, box);
  return std::nullopt;
}

std::optional<Refusal> CheckWindowsPaths(PreferencesDraft& entered, const Answers& answers) {
  const Field catalog_box = "Server NT Path To Catalog";
  const Field cgi_box = "Server NT Path To CGI";
  constexpr MessageIcon kWarning = MessageIcon::kWarning;

  const std::string catalog = entered.Text(catalog_box);
  // A catalog path of at most three characters is accepted only as a drive root, and only after
  // the user answers Yes. A longer path must have a drive root as its first three characters.
  if (catalog.size() <= 3) {
    if (!IsDriveRoot(catalog)) {
      return Refuse(
          "The Windows path to catalog directory you've specificed in invalid, this value must be a full "
          "DOS style path (C:\\example\\catalog)'",
          kInvalidSetting, kWarning, catalog_box);
    }
    const std::optional<Answer> use = AnswerTo(answers, kCatalogRootQuestion);
    if (!use) {
      return AskYesNo(kCatalogRootQuestion,
                      "The Windows path to catalog directory you've specificed may be incorrect, this value must be a "
                      "full DOS style path (C:\\example\\catalog)', check with your system administrator to verify "
                      "this setting. Do you wish to use the current value you've specified?",
                      kInvalidSetting, catalog_box);
    }
    // Any answer other than Yes stops OK at the catalog box without a further message.
    if (*use != Answer::kYes) return FocusOnly(catalog_box);
  } else if (!IsDriveRoot(std::string_view(catalog).substr(0, 3))) {
    return Refuse(
        "The Windows path to catalog directory you've specificed in invalid, this value must be a full "
        "DOS style path (C:\\example\\catalog)",
        kInvalidSetting, kWarning, catalog_box);
  }

  const std::string cgi = entered.Text(cgi_box);
  constexpr std::string_view kCgiInvalid =
      "The Windows path to catalog cgi directory you've specificed in invalid, this value must be a full DOS style "
      "path (C:\\example\\cgi-bin)'";
  // Only a CGI path of exactly three characters leads to the question. A shorter one falls to the
  // refusal below through the size test: "C:" has size 2, which is less than 4, so it gets
  // kCgiInvalid.
  if (cgi.size() == 3) {
    if (!IsDriveRoot(cgi)) {
      return Refuse(
          "The Windows path to catalog cgi directory you've specificed in invalid, this value must be a "
          "full DOS style path (C:\\example\\catalog)'",
          kInvalidSetting, kWarning, cgi_box);
    }
    const std::optional<Answer> use = AnswerTo(answers, kCgiRootQuestion);
    if (!use) {
      return AskYesNo(kCgiRootQuestion,
                      "The Windows path to catalog cgi directory you've specificed may be incorrect, this value must "
                      "be a full DOS style path (C:\\example\\catalog)', check with your system administrator to "
                      "verify this setting. Do you wish to use the current value you've specified?",
                      kInvalidSetting, cgi_box);
    }
    if (*use != Answer::kYes) return FocusOnly(cgi_box);
  } else if (cgi.size() < 4 || !IsDriveRoot(std::string_view(cgi).substr(0, 3))) {
    return Refuse(kCgiInvalid, kInvalidSetting, kWarning, cgi_box);
  }

  // Both paths are converted only after both have passed. ServerPath turns "C:/web/cat" into
  // "C:\web\cat\".
  entered.Set(catalog_box, ServerPath(catalog));
  entered.Set(cgi_box, ServerPath(cgi));
  return std::nullopt;
}

}  // namespace

std::optional<Refusal> CheckServerPreferences(PreferencesDraft& entered, const PreferencesDraft& before,
                                              const Answers& answers) {
  const Field perl = "Preferences Perl Path";
  const Field sendmail = "Preferences Sendmail Path";
  const Field true_path = "Server True Path To Cat HTML";
  // Trimming comes first, so every later size and prefix test sees the text without surrounding
  // blanks.
  for (Field box : {perl, sendmail, Field("Server NT Path To Catalog"), Field("Server NT Path To CGI"), true_path}) {
    TrimText(entered, box);
  }
  // An empty true path is allowed; a path that is given must begin with a separator.
  if (!entered.Text(true_path).empty() && !BeginsWithSeparator(entered.Text(true_path))) {
    return Refuse(
        "The true path to catalog HTML directory on remote server must be a full path from the server "
        "root, this setting must begin with either the / or the \\ character.",
        kIncorrectSetting, MessageIcon::kWarning, true_path);
  }

  if (entered.Text("Server Type") == kWindowsServer) {
    // Any script name other than wareloom.pl leads to the question. Yes replaces the name, while
    // No keeps it and the checks go on.
    if (entered.Text("Server Script Name") != "wareloom.pl") {
      const std::optional<Answer> correct = AnswerTo(answers, kScriptNameQuestion);
      if (!correct) {
        return AskYesNo(kScriptNameQuestion,
                        "Windows servers generally require 'wareloom.pl' as the name of the main CGI script, however "
                        "the name is currently set at 'wareloom.cgi', would you like to automatically correct this?",
                        "CGI Name Confirmation", "Server Script Name");
      }
      if (*correct == Answer::kYes) entered.Set("Server Script Name", "wareloom.pl");
    }
    // A Perl entry shorter than 5 characters or a Sendmail entry shorter than 9 takes the usual
    // location. For example, "perl" (4 characters) becomes "/usr/bin/perl".
    if (entered.Text(perl).size() < 5) entered.Set(perl, "/usr/bin/perl");
    if (entered.Text(sendmail).size() < 9) entered.Set(sendmail, "/usr/lib/sendmail");
    if (auto refused = CheckWindowsPaths(entered, answers)) return refused;
  } else {
    if (auto refused = CheckUnixProgram(
            entered, perl, "You must specify the path to the Perl interpreter.",
            "The path to the Perl interpreter must be a full path from the server root, this setting must begin with "
            "either the / or the \\ character.",
            "perl",
            "The path to the Perl interpreter you specified is invalid, this setting must contain the word "
            "'perl' .")) {
      return refused;
    }
    if (auto refused = CheckUnixProgram(
            entered, sendmail, "You must specify the path to Sendmail.",
            "The path to Sendmail interpreter must be a full path from the server root, this setting must begin with "
            "either the / or the \\ character.",
            "sendmail",
            "The path to Sendmail interpreter you specified is invalid, this setting must contain the word "
            "'sendmail' .")) {
      return refused;
    }
    // For a Unix server the Windows paths go back to their values in `before`, undoing the
    // trimming above, so only the Windows branch changes them.
    entered.Set("Server NT Path To Catalog", before.Get("Server NT Path To Catalog"));
    entered.Set("Server NT Path To CGI", before.Get("Server NT Path To CGI"));
  }

  // Both program paths are stored with forward slashes, after checks that accept either separator.
  entered.Set(perl, ReplaceAll(entered.Text(perl), "\\", "/"));
  entered.Set(sendmail, ReplaceAll(entered.Text(sendmail), "\\", "/"));
  // The update flags are compared on the normalised values: a new script name marks the item
  // pages, and a change of server type, Perl or Sendmail marks the CGI scripts.
  if (entered.Text("Server Script Name") != before.Text("Server Script Name")) {
    entered.Set("Preferences force item page update", true);
  }
  if (entered.Text("Server Type") != before.Text("Server Type") || entered.Text(perl) != before.Text(perl) ||
      entered.Text(sendmail) != before.Text(sendmail)) {
    entered.Set("Server Force CGI Update", true);
  }
  // The true path is stored last, in ServerPath's form; an empty path stays empty.
  entered.Set(true_path, ServerPath(entered.Text(true_path)));
  return std::nullopt;
}

}  // namespace wareloom
