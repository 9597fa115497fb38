/*
 * Tests DecryptBillingText, which turns billing information pasted from an order mail back into
 * plain text. It accepts three forms: shifted bytes as hexadecimal pairs, shifted bytes as
 * characters under the old heading, and OpenPGP blocks handed to an OpenPgp implementation.
 * Shifted values use the first schedule of BillingSchedules, or the second for old-heading mails.
 * Labels stay in front of their decoded values. Every failure comes back as a ShiftRefusal whose
 * message is what the user reads.
 */
#include "core/billing/decoder.h"

#include <gtest/gtest.h>

#include "core/platform/openpgp.h"
#include "tests/support/gpg_home.h"
#include "tests/support/shift_vectors.h"

namespace wareloom {
namespace {

// Old mails: the shifted bytes as characters of those codes, in UTF-8.
std::string AsMailText(const std::string& bytes) {
  // Builds the old mail form, where each byte is one character.
  std::string text;
  for (char c : bytes) {
    // The unsigned cast makes bytes above 0x7F shift and compare as 128 to 255, not as negative
    // values.
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x80) {
      text += c;
    } else {
      // Bytes from 0x80 up become two UTF-8 bytes. For example, 0xE9 gives 0xC0|3 = 0xC3 followed
      // by 0x80|0x29 = 0xA9.
      text += static_cast<char>(0xC0 | (code >> 6));
      text += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return text;
}

// New mails: the shifted bytes as upper-case hexadecimal digit pairs.
std::string AsHex(const std::string& bytes) {
  // The high four bits pick the first digit and the low four the second, so byte 0x4E gives "4E".
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (char c : bytes) {
    hex += kDigits[static_cast<unsigned char>(c) >> 4];
    hex += kDigits[static_cast<unsigned char>(c) & 0xF];
  }
  return hex;
}

std::string ToLowerHex(std::string hex) {
  // Feeds lower-case digits in, to show that the decoder accepts them too.
  for (char& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return hex;
}

// std::get throws if ShiftText refuses, so only text it accepts may be passed here.
std::string Shifted(const std::string& plain, std::string_view schedule) {
  return std::get<std::string>(ShiftText(ShiftDirection::kEncode, plain, ParseShiftSchedule(schedule)));
}

// The first schedule in Decrypted's default BillingSchedules, used to shift the hexadecimal test
// values.
constexpr std::string_view kCatalogSchedule = "17,40,3,64,9,22,31,5,12,48,1,27,36,8,55,14";

// Decrypted through GnuPG unless `openpgp` names another implementation.
std::string Decrypted(std::string_view pasted,
                      BillingSchedules schedules = {std::string(kCatalogSchedule), std::string(kDefaultShiftSchedule)},
                      OpenPgp* openpgp = nullptr) {
  // The GnuPG implementation is used only when openpgp is null.
  GpgmeOpenPgp gnupg;
  const auto result = DecryptBillingText(openpgp != nullptr ? *openpgp : gnupg, pasted, schedules);
  // Refusals become text with a "refused: " prefix, so each case compares one string.
  if (const auto* refusal = std::get_if<ShiftRefusal>(&result)) return "refused: " + refusal->message;
  return std::get<std::string>(result);
}

// What the order scripts shift (the vectors their own tests check too) comes
// back from either form of the mail, blanks and line ends around it.
TEST(DecryptBillingTextTest, UndoesTheOrderScriptsShiftInBothForms) {
  // Both schedules are set to the vectors' own, so either mail form decodes with it.
  const testing::ShiftVectors vectors = testing::ReadShiftVectors();
  const BillingSchedules schedules{vectors.schedule, vectors.schedule};
  for (const auto& pair : vectors.pairs) {
    // An empty shifted value is skipped.
    if (pair.shifted.empty()) continue;
    SCOPED_TRACE(AsHex(pair.plain));
    // Blanks, a tab and CR LF around the hexadecimal text must be trimmed away.
    EXPECT_EQ(Decrypted(" \t" + AsHex(pair.shifted) + " \r\n", schedules), pair.plain);
    const std::string old_mail = AsMailText(pair.shifted);
    // Control characters, which no order form sends, can shift to a line end.
    if (TrimPasted(old_mail) != old_mail || old_mail.find('\n') != std::string::npos) continue;
    EXPECT_EQ(Decrypted(std::string(kOldShiftedHeading) + "\n" + old_mail, schedules), pair.plain);
  }
  // Only refusals in the decode direction apply: text the scripts refuse to decode must be refused
  // here as well.
  for (const auto& refusal : vectors.refusals) {
    if (!refusal.encode) {
      EXPECT_TRUE(Decrypted(AsHex(refusal.text), schedules).starts_with("refused: "));
    }
  }
}

// Line structure and labels survive, and CR LF becomes "\n". Headings, blank lines and trailing
// line ends are dropped. An empty label keeps "Label: " with nothing after it, and a lone value
// decodes without a label.
TEST(DecryptBillingTextTest, BlocksKeepTheirLabels) {
  const std::string name = AsHex(Shifted("Sylvia Wexley", kCatalogSchedule));
  const std::string card = AsHex(Shifted("4111 1111 1111 1111", kCatalogSchedule));
  const std::string old_name = AsMailText(Shifted("Sylvia Wexley", kDefaultShiftSchedule));
  const struct {
    const char* what;
    std::string pasted;
    std::string result;
  } cases[] = {
      {"a hexadecimal block as mailed",
       std::string(kHexadecimalHeading) + "\r\n\r\nName On Card: " + name + "\r\nCard Number: " + card + "\r\n",
       "Name On Card: Sylvia Wexley\nCard Number: 4111 1111 1111 1111"},
      {"lower-case digits and blanks around", "  Name On Card:   " + ToLowerHex(name) + "  \n\n",
       "Name On Card: Sylvia Wexley"},
      {"a label left empty", std::string(kHexadecimalHeading) + "\nFax:\nName On Card: " + name,
       "Fax: \nName On Card: Sylvia Wexley"},
      {"a single value", name, "Sylvia Wexley"},
      {"an old block, with the settings' schedule",
       std::string(kOldShiftedHeading) + "\nName On Card: " + old_name + "\n", "Name On Card: Sylvia Wexley"},
  };
  // The default schedules are used, so the old block decodes with the second one,
  // kDefaultShiftSchedule.
  for (const auto& c : cases) EXPECT_EQ(Decrypted(c.pasted), c.result) << c.what;
}

// Each message says where decoding stopped: "the text" for a single line, "line N" within a block,
// or a 1-based character position. Positions count characters, not bytes, so the three-byte
// character after "ab" is position 3. An empty first schedule refuses even valid hexadecimal.
TEST(DecryptBillingTextTest, RefusesWhatIsNotShiftedBillingInformation) {
  const std::string not_hexadecimal =
      " is not shifted billing information, whose values are pairs of hexadecimal digits (0 to 9 and A to F). Please "
      "paste the billing information exactly as the order mail shows it; for an order mailed by older order scripts, "
      "with its heading \"Billing information (shifted):\".";
  const std::string other_catalog =
      " does not decode to readable text with the open catalog's shift schedule. Please open the catalog the order was "
      "placed in.";
  const struct {
    const char* what;
    std::string pasted;
    BillingSchedules schedules;
    std::string message;
  } cases[] = {
      {"a word",
       "hello",
       {std::string(kCatalogSchedule), ""},
       "This text cannot be decoded: the text" + not_hexadecimal},
      {"an odd number of digits",
       "Card: 4E6F7",
       {std::string(kCatalogSchedule), ""},
       "This text cannot be decoded: the text" + not_hexadecimal},
      {"a line of a mail that is not billing information",
       "Name On Card: 4E6F\nThanks for your order",
       {std::string(kCatalogSchedule), ""},
       "This text cannot be decoded: line 2" + not_hexadecimal},
      {"a value shifted below 0",
       "Card: 0001",
       {"7,3", ""},
       "This text cannot be decoded: the character at position 1 would fall outside the character set. Please check "
       "that the whole text was pasted."},
      {"bytes no form sends", "Card: FFFE", {"1", ""}, "This text cannot be decoded: the text" + other_catalog},
      {"no catalog schedule yet",
       "Card: 4E6F",
       {"", std::string(kDefaultShiftSchedule)},
       "This text cannot be decoded: the open catalog has no billing shift schedule yet. A catalog gets its own when "
       "its order scripts are first generated; please open the catalog the order was placed in."},
      {"an old value above the byte range",
       std::string(kOldShiftedHeading) + "\nCard: ab\xE2\x82\xAC",
       {"", ""},
       "This text cannot be decoded: the character at position 3 is not part of shifted billing information. Please "
       "paste the text exactly as the order mail shows it."},
  };
  // Every case must be refused, with its exact message after the prefix.
  for (const auto& c : cases) EXPECT_EQ(Decrypted(c.pasted, c.schedules), "refused: " + c.message) << c.what;
}

// The decrypt and copy commands are available only when text remains after blanks, tabs and line
// ends are trimmed.
TEST(DecryptBillingTextTest, ButtonsFollowTheTrimmedTexts) {
  const struct {
    const char* text;
    bool available;
  } cases[] = {{"", false}, {"   ", false}, {" \r\n\t ", false}, {"x", true}, {"  x  ", true}};
  for (const auto& c : cases) {
    EXPECT_EQ(CanDecrypt(c.text), c.available) << '"' << c.text << '"';
    EXPECT_EQ(CanCopyResult(c.text), c.available) << '"' << c.text << '"';
  }
}

// The command is offered with a secure server, or when ordering is on and mails carry either
// shifted values or a public key. Without ordering, the shift and key settings alone do not offer
// it.
TEST(DecryptBillingTextTest, TheCommandIsOfferedWhileMailsCarryBillingInformation) {
  const struct {
    bool secure_server, ordering, shifted, public_key, offered;
  } cases[] = {
      {true, false, false, false, true},  {false, true, true, false, true},  {false, true, false, true, true},
      {false, true, false, false, false}, {false, false, true, true, false}, {false, false, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BillingDecoderAvailable(c.secure_server, c.ordering, c.shifted, c.public_key), c.offered)
        << c.secure_server << c.ordering << c.shifted << c.public_key;
  }
}

// An OpenPGP implementation that fails as told.
class FailingOpenPgp : public OpenPgp {
 public:
  // Both methods fail with the same reason, so the test can check that an implementation's own
  // failure text reaches the message.
  std::variant<std::string, OpenPgpFailure> Decrypt(std::string_view) override {
    return OpenPgpFailure{"GnuPG (gpg) is not installed"};
  }
  std::variant<PublicKeySummary, OpenPgpFailure> ReadPublicKey(std::string_view) override {
    return OpenPgpFailure{"GnuPG (gpg) is not installed"};
  }
};

// The armour line that starts an OpenPGP message.
constexpr std::string_view kBegin = "-----BEGIN PGP MESSAGE-----";

// The real thing: a key made for the test in its own GnuPG home, a block
// encrypted to it by gpg as the order scripts do, decrypted through gpgme.
TEST(DecryptBillingTextTest, OpenPgpRoundTripThroughGnuPg) {
  testing::GpgHome home;
  home.MakeKey("test@example.com");
  const std::string billing = "Name On Card: Sylvia Wexley\nCard Number: 4111 1111 1111 1111\n";
  const std::string block = home.Encrypt("test@example.com", billing);
  ASSERT_TRUE(block.starts_with(kBegin));

  // As pasted from a mail: the heading, CR LF line ends, blanks around.
  std::string mailed = "  " + std::string(kOpenPgpHeading) + "\r\n\r\n";
  // Each "\n" of the armour becomes CR LF, as text pasted from a mail can arrive. The decrypted
  // result is compared without its final line end.
  for (char c : block) mailed += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(Decrypted(mailed), "Name On Card: Sylvia Wexley\nCard Number: 4111 1111 1111 1111");

  const size_t cut = block.find("-----END PGP MESSAGE-----");
  std::string damaged = block;
  // find("\n\n") + 2 is the start of the armoured body. Five characters before the end of its
  // first line, one bit is flipped, so the block still looks whole but no longer decrypts.
  damaged[block.find('\n', block.find("\n\n") + 2) - 5] ^= 0x01;
  const struct {
    const char* what;
    std::string pasted;
    std::string message;
  } cases[] = {
      {"the last line missing", block.substr(0, cut),
       "The OpenPGP message could not be decrypted: its last line (-----END PGP MESSAGE-----) is missing. Please copy "
       "the whole block from the order mail, from its first line to its last."},
      {"a damaged block", damaged,
       "The OpenPGP message could not be decrypted: the block is damaged or incomplete; please copy it again, from its "
       "first line to its last."},
  };
  for (const auto& c : cases) EXPECT_EQ(Decrypted(c.pasted), "refused: " + c.message) << c.what;

  // With the secret key gone, the same block must be refused as having no key in the keyring.
  home.DeleteSecretKey("test@example.com");
  EXPECT_EQ(Decrypted(block),
            "refused: The OpenPGP message could not be decrypted: no secret key for it is in your keyring.");

  // An implementation's own failure text becomes the reason in the message, with a full stop
  // added.
  FailingOpenPgp failing;
  EXPECT_EQ(Decrypted(block, {std::string(kCatalogSchedule), std::string(kDefaultShiftSchedule)}, &failing),
            "refused: The OpenPGP message could not be decrypted: GnuPG (gpg) is not installed.");
}

}  // namespace
}  // namespace wareloom
