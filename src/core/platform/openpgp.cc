/*
 * Wraps gpgme for the two OpenPGP operations. Each one builds a fresh context through NewContext,
 * feeds the armored text in through FromText, and gives every gpgme object back through the
 * unique_ptr aliases, whatever path it returns by. Every gpgme error becomes an OpenPgpFailure
 * through EngineFailure, which turns the common codes into sentences the merchant can act on and
 * passes the rest through as GnuPG's own text. Nothing is kept between calls except the one-time
 * library initialisation.
 */
#include "core/platform/openpgp.h"

#include <gpgme.h>

#include <memory>
#include <mutex>
#include <vector>

namespace wareloom {

namespace {

// Each deleter gives its object back with the gpgme call that matches how it was obtained; keys
// are reference-counted, hence unref.
struct ContextDeleter {
  void operator()(gpgme_ctx_t context) const { gpgme_release(context); }
};
struct DataDeleter {
  void operator()(gpgme_data_t data) const { gpgme_data_release(data); }
};
struct KeyDeleter {
  void operator()(gpgme_key_t key) const { gpgme_key_unref(key); }
};
using Context = std::unique_ptr<gpgme_context, ContextDeleter>;
using Data = std::unique_ptr<gpgme_data, DataDeleter>;
using Key = std::unique_ptr<_gpgme_key, KeyDeleter>;

OpenPgpFailure Because(std::string cause) { return {std::move(cause)}; }

OpenPgpFailure EngineFailure(gpgme_error_t error) {
  // Several codes share one sentence: any malformed or truncated input reads the same to the
  // merchant.
  switch (gpgme_err_code(error)) {
    case GPG_ERR_NO_SECKEY:
      return Because("no secret key for it is in your keyring");
    case GPG_ERR_NO_DATA:
    case GPG_ERR_BAD_DATA:
    case GPG_ERR_INV_DATA:
    case GPG_ERR_INV_PACKET:
    case GPG_ERR_CHECKSUM:
    case GPG_ERR_INV_ARMOR:
      return Because("the block is damaged or incomplete; please copy it again, from its first line to its last");
    case GPG_ERR_CANCELED:
    case GPG_ERR_FULLY_CANCELED:
      return Because("the passphrase of your secret key was not entered");
    case GPG_ERR_BAD_PASSPHRASE:
      return Because("the passphrase of your secret key was wrong");
    case GPG_ERR_INV_ENGINE:
    case GPG_ERR_ENOENT:
      return Because("GnuPG (gpg) is not installed");
    default:
      return Because(std::string("GnuPG says: ") + gpgme_strerror(error));
  }
}

// A context for OpenPGP, or the reason there is none.
std::variant<Context, OpenPgpFailure> NewContext() {
  static std::once_flag initialised;
  // gpgme needs gpgme_check_version called before its other calls; call_once keeps that to a
  // single call across threads.
  std::call_once(initialised, [] { gpgme_check_version(nullptr); });
  if (gpgme_engine_check_version(GPGME_PROTOCOL_OpenPGP) != 0) return Because("GnuPG (gpg) is not installed");
  gpgme_ctx_t raw = nullptr;
  if (const gpgme_error_t error = gpgme_new(&raw); error != 0) return EngineFailure(error);
  // The context is owned before set_protocol, so a failure there still releases it.
  Context context(raw);
  if (const gpgme_error_t error = gpgme_set_protocol(raw, GPGME_PROTOCOL_OpenPGP); error != 0) {
    return EngineFailure(error);
  }
  return context;
}

std::variant<Data, OpenPgpFailure> FromText(std::string_view text) {
  gpgme_data_t raw = nullptr;
  // Copied (the last argument), so the text need not outlive the data.
  if (const gpgme_error_t error = gpgme_data_new_from_mem(&raw, text.data(), text.size(), 1); error != 0) {
    return EngineFailure(error);
  }
  return Data(raw);
}

// For example, "ABCD1234EF" becomes "ABCD 1234 EF": a blank goes before every fourth character
// after the first.
std::string Grouped(std::string_view fingerprint) {
  std::string grouped;
  for (size_t i = 0; i < fingerprint.size(); ++i) {
    if (i > 0 && i % 4 == 0) grouped += ' ';
    grouped += fingerprint[i];
  }
  return grouped;
}

// A subkey counts only when it is marked for encryption and none of revoked, expired, disabled or
// invalid is set.
bool CanEncryptNow(const _gpgme_subkey& subkey) {
  return subkey.can_encrypt && !subkey.revoked && !subkey.expired && !subkey.disabled && !subkey.invalid;
}

}  // namespace

std::variant<std::string, OpenPgpFailure> GpgmeOpenPgp::Decrypt(std::string_view armored) {
  auto context = NewContext();
  if (auto* failure = std::get_if<OpenPgpFailure>(&context)) return *failure;
  gpgme_ctx_t ctx = std::get<Context>(context).get();
  auto cipher = FromText(armored);
  if (auto* failure = std::get_if<OpenPgpFailure>(&cipher)) return *failure;
  gpgme_data_t plain_raw = nullptr;
  if (const gpgme_error_t error = gpgme_data_new(&plain_raw); error != 0) return EngineFailure(error);
  Data plain(plain_raw);

  const gpgme_error_t error = gpgme_op_decrypt(ctx, std::get<Data>(cipher).get(), plain_raw);
  if (error != 0) {
    // GnuPG often says only "decryption failed"; the recipients tell why.
    if (gpgme_err_code(error) == GPG_ERR_DECRYPT_FAILED || gpgme_err_code(error) == GPG_ERR_NO_SECKEY) {
      // A missing secret key is given as the cause only when every listed recipient reports one,
      // as with a message to two keys neither of which is here. The `any` flag keeps an empty
      // recipient list from counting as that case.
      if (gpgme_decrypt_result_t result = gpgme_op_decrypt_result(ctx); result != nullptr) {
        bool any = false;
        bool all_without_key = true;
        for (gpgme_recipient_t r = result->recipients; r != nullptr; r = r->next) {
          any = true;
          if (gpgme_err_code(r->status) != GPG_ERR_NO_SECKEY) all_without_key = false;
        }
        if (any && all_without_key) return EngineFailure(gpg_error(GPG_ERR_NO_SECKEY));
      }
    }
    return EngineFailure(error);
  }
  size_t length = 0;
  // release() hands the data object to gpgme, which frees it and returns its buffer, so the
  // unique_ptr must not free it again; the buffer itself goes back through gpgme_free.
  char* bytes = gpgme_data_release_and_get_mem(plain.release(), &length);
  std::string text(bytes == nullptr ? "" : std::string(bytes, length));
  gpgme_free(bytes);
  return text;
}

std::variant<PublicKeySummary, OpenPgpFailure> GpgmeOpenPgp::ReadPublicKey(std::string_view armored) {
  auto context = NewContext();
  if (auto* failure = std::get_if<OpenPgpFailure>(&context)) return *failure;
  gpgme_ctx_t ctx = std::get<Context>(context).get();
  auto data = FromText(armored);
  if (auto* failure = std::get_if<OpenPgpFailure>(&data)) return *failure;

  // This lists the keys found in the data without importing them into any keyring.
  if (const gpgme_error_t error = gpgme_op_keylist_from_data_start(ctx, std::get<Data>(data).get(), 0); error != 0) {
    return EngineFailure(error);
  }
  std::vector<Key> keys;
  for (;;) {
    gpgme_key_t raw = nullptr;
    const gpgme_error_t error = gpgme_op_keylist_next(ctx, &raw);
    // EOF ends the listing normally. Each key listed is owned by `keys`, so an early return unrefs
    // it.
    if (gpgme_err_code(error) == GPG_ERR_EOF) break;
    if (error != 0) {
      // The listing is ended on the error path too, before the context is released.
      gpgme_op_keylist_end(ctx);
      return EngineFailure(error);
    }
    keys.emplace_back(raw);
  }
  gpgme_op_keylist_end(ctx);

  // The checks run in this order, so a block with two keys is refused for the count before either
  // key's flags are looked at.
  if (keys.empty()) return Because("it holds no public key");
  if (keys.size() > 1) return Because("it holds more than one key; please give only the key of the order mailbox");
  const _gpgme_key& key = *keys.front();
  if (key.secret) return Because("it holds a secret key, which must never leave your computer");
  if (key.revoked) return Because("the key has been revoked");
  if (key.expired) return Because("the key has expired");
  bool can_encrypt = false;
  for (gpgme_subkey_t subkey = key.subkeys; subkey != nullptr; subkey = subkey->next) {
    if (CanEncryptNow(*subkey)) can_encrypt = true;
  }
  if (!can_encrypt) return Because("the key has no subkey that can encrypt");
  PublicKeySummary summary;
  if (key.uids != nullptr && key.uids->uid != nullptr) summary.user_id = key.uids->uid;
  // This takes the primary key's fingerprint, or failing that the first subkey's; it stays empty
  // when neither is given.
  const char* fingerprint = key.fpr != nullptr ? key.fpr : (key.subkeys != nullptr ? key.subkeys->fpr : nullptr);
  if (fingerprint != nullptr) summary.fingerprint = Grouped(fingerprint);
  return summary;
}

}  // namespace wareloom
