/*
 * Backs the Sales Tax dialog: SalesTaxFieldChoicesFor fills the related-field drop-down from the
 * catalog's order form fields, SalesTaxPercentageShown formats the draft's percentage, and
 * CheckSalesTax validates the typed boxes on OK. CheckSalesTax tests the values box for forbidden
 * characters, then its comma spacing through NormalizedTaxValues, then the percentage through
 * EnteredPercentage. It writes the converted values back into the draft only after all three
 * checks pass, so a refused draft keeps its texts as typed.
 */
#include "core/ordering/sales_tax_dialog_rules.h"

#include <algorithm>

#include "core/base/numbers.h"
#include "core/base/text.h"
#include "core/catalog/names.h"
#include "core/catalog/schema.h"

namespace wareloom {

namespace {

using sql::Value;

Refusal RefuseBox(std::string_view text, std::string_view title, Field box) {
  return Refuse(text, title, MessageIcon::kWarning, box);
}

}  // namespace

SalesTaxFieldChoices SalesTaxFieldChoicesFor(Catalog& catalog, std::string_view related_field) {
  SalesTaxFieldChoices choices;
  const std::string wanted = Trim(related_field);
  // Group divider rows are left out, and names come in the table's Order column.
  for (const Row& row : catalog.Select(kOrderFormFieldsTable, {{"Group Divider", Value(false)}}, "Order")) {
    choices.names.push_back(Trim(row.Text("Name")));
  }
  const auto found = std::find(choices.names.begin(), choices.names.end(), wanted);
  // Without a match, selected stays 0, the first entry; with duplicate names, the first one wins.
  if (found != choices.names.end()) choices.selected = static_cast<size_t>(found - choices.names.begin());
  choices.enabled = !choices.names.empty();
  return choices;
}

std::string SalesTaxPercentageShown(const PreferencesDraft& draft) {
  return ShownNumber(draft.Double(kSalesTaxPercentage));
}

std::optional<double> EnteredPercentage(std::string_view text) {
  std::string number = Trim(text);
  if (number.ends_with('%')) number.pop_back();
  return EnteredNumber(number, "");
}

std::optional<std::string> NormalizedTaxValues(std::string_view text) {
  std::string values;
  const std::string trimmed = Trim(text);
  size_t start = 0;
  // Because of `<=`, the text after the last comma is a value too: "MI,,Mich," splits into MI,
  // empty, Mich and empty, giving "MI,Mich". An empty text gives one empty piece and so an empty
  // string, not nothing.
  while (start <= trimmed.size()) {
    size_t comma = trimmed.find(',', start);
    if (comma == std::string::npos) comma = trimmed.size();
    const std::string_view value = std::string_view(trimmed).substr(start, comma - start);
    // A piece that differs from its trimmed self has whitespace at an edge, as in "MI, Mich".
    if (value != Trim(value)) return std::nullopt;
    if (!value.empty()) values += (values.empty() ? "" : ",") + std::string(value);
    start = comma + 1;
  }
  return values;
}

std::optional<Refusal> CheckSalesTax(PreferencesDraft& entered) {
  const std::string values = entered.Text(kSalesTaxValues);
  if (!IsCleanText(values)) {
    return RefuseBox(
        "Locations may not contain the following special characters: \n\n<   >   '   \\   /   \"  | | \n\n"
        "Please remove these special characters from the location.",
        "Illegal Characters", kSalesTaxValues);
  }
  const std::optional<std::string> normalized = NormalizedTaxValues(values);
  if (!normalized) {
    return RefuseBox(
        "Please remove the spaces before and after the commas in the list of values, for example "
        "MI,Michigan,Mich.",
        "Illegal Characters", kSalesTaxValues);
  }
  // A text that is no percentage is refused rather than read as 0, which
  // would quietly charge no tax.
  const std::optional<double> percentage = EnteredPercentage(entered.Text(kSalesTaxPercentage));
  // Both ends are accepted, so 0 and 1000 pass while 1000.5 is refused.
  if (!percentage || *percentage < 0 || *percentage > 1000) {
    return RefuseBox("Valid sales tax value range from 0% to 1000%, please correct the sales tax percentage value.",
                     "Illegal Characters", kSalesTaxPercentage);
  }
  entered.Set(kSalesTaxField, Value(Trim(entered.Text(kSalesTaxField))));
  entered.Set(kSalesTaxPercentage, Value(*percentage));
  entered.Set(kSalesTaxValues, Value(*normalized));
  return std::nullopt;
}

}  // namespace wareloom
