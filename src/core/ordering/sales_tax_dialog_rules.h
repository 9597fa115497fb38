// Sales tax: the rules of the "Sales Tax" dialog of the catalog preferences.
// It edits working copies of the preferences dialog's draft, which reach the
// catalog only on that dialog's OK.
#ifndef WARELOOM_CORE_ORDERING_SALES_TAX_DIALOG_RULES_H_
#define WARELOOM_CORE_ORDERING_SALES_TAX_DIALOG_RULES_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalog/catalog.h"
#include "core/catalog/field.h"
#include "core/catalog/preferences_draft.h"
#include "core/catalog/refusal.h"

namespace wareloom {

inline constexpr Field kSalesTaxPercentage = "Order Sales Tax Percentage";
inline constexpr Field kSalesTaxValues = "Order Sales Tax Charge From";
inline constexpr Field kSalesTaxField = "Order Sales Tax Related Field";

// The percentage box takes at most this many characters.
inline constexpr int kSalesTaxPercentageLength = 4;

// The related field's drop-down: the trimmed Name of every order form field
// row that is no group heading, of both forms, in ascending Order; the entry
// equal to the working related field (both trimmed) is selected, else the
// first. Without any such row the drop-down and OK are disabled.
struct SalesTaxFieldChoices {
  std::vector<std::string> names;
  size_t selected = 0;
  bool enabled = false;
};
SalesTaxFieldChoices SalesTaxFieldChoicesFor(Catalog& catalog, std::string_view related_field);

// What the percentage box shows for the working percentage: its shortest form.
std::string SalesTaxPercentageShown(const PreferencesDraft& draft);

// A percentage as typed: a number as EnteredNumber reads it, "%" after it
// allowed ("6%" is 6), an empty box 0. Nothing for anything else.
std::optional<double> EnteredPercentage(std::string_view text);

// The list of values as the order scripts compare them: trimmed, empty values
// dropped ("MI,,Mich," gives "MI,Mich"). Nothing when a blank stands beside a
// comma, since the scripts would then look for a value with a blank in it.
std::optional<std::string> NormalizedTaxValues(std::string_view text);

// OK of "Sales Tax". `entered` is a copy of the working copies holding the
// dialog's texts as typed: the percentage box in kSalesTaxPercentage, the
// values box in kSalesTaxValues and the drop-down's text in kSalesTaxField.
// The first refused box is given back; otherwise the copy holds the
// percentage as a number, the normalised values and the trimmed field.
std::optional<Refusal> CheckSalesTax(PreferencesDraft& entered);

}  // namespace wareloom

#endif  // WARELOOM_CORE_ORDERING_SALES_TAX_DIALOG_RULES_H_
