// Catalogs as earlier versions of the program wrote them, built in code.
#ifndef WARELOOM_TESTS_SUPPORT_OLD_CATALOGS_H_
#define WARELOOM_TESTS_SUPPORT_OLD_CATALOGS_H_

#include <string>

namespace wareloom::testing {

// A catalog of version "060": the current schema without everything the
// upgrade steps add, with the fields they rename under their old names, the
// fields they delete, and the sales tax rate still a text field. Its
// Preferences row has only "Version" set.
void BuildVersion060Catalog(const std::string& path);

}  // namespace wareloom::testing

#endif  // WARELOOM_TESTS_SUPPORT_OLD_CATALOGS_H_
