// "Ordering Options": which ways of taking billing information can be chosen.
#ifndef WARELOOM_CORE_ORDERING_ORDERING_OPTIONS_DIALOG_RULES_H_
#define WARELOOM_CORE_ORDERING_ORDERING_OPTIONS_DIALOG_RULES_H_

namespace wareloom {

// What "Ordering Options" enables. The merchant service and the secure server
// exclude each other: while one box is ticked the other cannot be changed.
struct OrderingOptionsEnabling {
  bool final_and_post_forms = true;         // their captions and buttons
  bool final_and_post_explanations = true;  // their one-line explanations
  bool merchant_box = true;
  bool merchant_service = false;  // the merchant note and "Merchant Service..."
  bool secure_box = true;
  bool secure_service = false;  // the secure server note and "Secure Service..."
  friend bool operator==(const OrderingOptionsEnabling&, const OrderingOptionsEnabling&) = default;
};

// A click on the merchant service box or on the secure server box, with the
// box's new state.
void MerchantBoxClicked(OrderingOptionsEnabling& enabling, bool ticked);
void SecureBoxClicked(OrderingOptionsEnabling& enabling, bool ticked);

// On opening, from the working copies. Both notes and their buttons start
// disabled until a rule enables them.
OrderingOptionsEnabling OpeningEnabling(bool use_merchant_service, bool use_secure_server);

}  // namespace wareloom

#endif  // WARELOOM_CORE_ORDERING_ORDERING_OPTIONS_DIALOG_RULES_H_
