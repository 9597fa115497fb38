// Field names of the catalog format. A field name written in the code is a
// `Field`, checked against the schema table while compiling (without regard to
// case, as the engine compares names), so a misspelt field does not build.
// Names only known while running, such as those of a catalog's field list, are
// made with Field::Unchecked.
#ifndef WARELOOM_CORE_CATALOG_FIELD_H_
#define WARELOOM_CORE_CATALOG_FIELD_H_

#include <ostream>
#include <string_view>

#include "core/catalog/schema_table.h"

namespace wareloom {

namespace field_detail {

constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

template <size_t N>
constexpr bool Holds(const FieldSpec (&fields)[N], std::string_view name) {
  for (const FieldSpec& field : fields) {
    if (EqualsNoCase(field.name, name)) return true;
  }
  return false;
}

}  // namespace field_detail

// Whether a table of the current schema has a field of that name.
constexpr bool IsCurrentField(std::string_view name) {
  using field_detail::Holds;
  return Holds(kCategoriesFields, name) || Holds(kSubCategoriesFields, name) || Holds(kProductsFields, name) ||
         Holds(kOptionsAvailableFields, name) || Holds(kOptionsProductFields, name) ||
         Holds(kOrderFormFieldsFields, name) || Holds(kShippingFields, name) || Holds(kPreferencesFields, name);
}

class Field {
 public:
  // A field of the current schema; anything else stops the build.
  consteval Field(const char* name) : name_(name) {  // NOLINT: literals convert on purpose
    if (!IsCurrentField(name_)) throw "not a field of the catalog format";
  }

  // A name read while running; not checked.
  static constexpr Field Unchecked(std::string_view name) { return Field(name, kUnchecked); }

  constexpr std::string_view name() const { return name_; }
  constexpr operator std::string_view() const { return name_; }  // NOLINT: names are texts

  friend constexpr bool operator==(const Field& a, const Field& b) { return a.name_ == b.name_; }

 private:
  enum UncheckedTag { kUnchecked };
  constexpr Field(std::string_view name, UncheckedTag) : name_(name) {}

  std::string_view name_;
};

inline std::ostream& operator<<(std::ostream& out, const Field& field) { return out << field.name(); }

}  // namespace wareloom

#endif  // WARELOOM_CORE_CATALOG_FIELD_H_
