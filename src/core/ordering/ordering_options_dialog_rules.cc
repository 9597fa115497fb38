#include "core/ordering/ordering_options_dialog_rules.h"

namespace wareloom {

void MerchantBoxClicked(OrderingOptionsEnabling& enabling, bool ticked) {
  enabling.final_and_post_forms = !ticked;
  enabling.final_and_post_explanations = !ticked;
  enabling.secure_box = !ticked;
  enabling.merchant_service = ticked;
  // Ticked, the secure server's note and button go off; cleared, they keep
  // what the secure server box gave them.
  if (ticked) enabling.secure_service = false;
}

void SecureBoxClicked(OrderingOptionsEnabling& enabling, bool ticked) {
  enabling.final_and_post_forms = !ticked;
  enabling.final_and_post_explanations = !ticked;
  enabling.merchant_box = !ticked;
  enabling.secure_service = ticked;
}

OrderingOptionsEnabling OpeningEnabling(bool use_merchant_service, bool use_secure_server) {
  OrderingOptionsEnabling enabling;
  if (use_merchant_service) {
    MerchantBoxClicked(enabling, true);
    return enabling;
  }
  if (!use_secure_server) MerchantBoxClicked(enabling, false);
  SecureBoxClicked(enabling, use_secure_server);
  return enabling;
}

}  // namespace wareloom
